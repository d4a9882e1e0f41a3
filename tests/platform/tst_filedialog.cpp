/*
 * Checks how a "description|pattern" filter string becomes Qt name filters, and what setAction
 * returns and leaves in fileName after a choice or a cancel. Qt Test runs a method once for each
 * row that its _data partner adds, and QFETCH finds a row's values by column name. No real dialog
 * opens: ScriptedFileDialog takes its answers from a list filled beforehand and records what it
 * was asked to show.
 */
#include "platform/base/errors.h"
#include "platform/desktop/filedialog.h"
#include "support/scriptedfiledialog.h"

#include <QTest>

using namespace gv;

class TestFileDialog : public QObject
{
    Q_OBJECT
private slots:
    void qtNameFilters_data();
    void qtNameFilters();
    void actionResult_data();
    void actionResult();
};

void TestFileDialog::qtNameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("qtFilters");

    // Qt shows the part before the last parenthesis; the descriptions come through whole,
    // the unbalanced "All(*.*" included, and "*.*" means every file as it does on Windows.
    QTest::newRow("sample files") << "Font Samples(*.gvs)|*.gvs|All(*.*|*.*"
                                  << QStringList{"Font Samples(*.gvs) (*.gvs)", "All(*.* (*)"};
    // Patterns are split at semicolons and joined with blanks, as Qt wants them.
    QTest::newRow("several patterns") << "Fonts|*.ttf;*.fon" << QStringList{"Fonts (*.ttf *.fon)"};
    QTest::newRow("description without pattern") << "Anything" << QStringList{"Anything (*)"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestFileDialog::qtNameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, qtFilters);
    QCOMPARE(FileDialog::qtNameFilters(filter), qtFilters);
}

void TestFileDialog::actionResult_data()
{
    QTest::addColumn<bool>("cancelError");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<Err>("result");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("chosen") << true << false << Err::None << "/tmp/chosen.gvs";
    // A cancel keeps the old name in both rows; cancelError decides only whether it is reported as
    // an error.
    QTest::newRow("cancel with cancelError") << true << true << Err::Cancel << "old.gvs";
    QTest::newRow("cancel without cancelError") << false << true << Err::None << "old.gvs";
}

void TestFileDialog::actionResult()
{
    QFETCH(bool, cancelError);
    QFETCH(bool, cancel);
    QFETCH(Err, result);
    QFETCH(QString, fileName);

    ScriptedFileDialog dialog;
    dialog.cancelError = cancelError;
    dialog.fileName = QStringLiteral("old.gvs");
    // An empty optional plays the user's cancel, a string the chosen file.
    if (cancel)
        dialog.answers.push_back(std::nullopt);
    else
        dialog.answers.push_back(QStringLiteral("/tmp/chosen.gvs"));
    QCOMPARE(dialog.setAction(FileDialog::SaveAction), result);
    QCOMPARE(dialog.fileName, fileName);
    QCOMPARE(dialog.shown.size(), std::size_t(1));
    QCOMPARE(dialog.shown[0].action, 2);
    QCOMPARE(dialog.shown[0].fileName, QStringLiteral("old.gvs"));
}

QTEST_GUILESS_MAIN(TestFileDialog)
#include "tst_filedialog.moc"

#include "main/qtfiledialog.h"
#include "platform/base/errors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

using namespace gv;

namespace {

const QString SampleFilter = QStringLiteral("Font Samples(*.gvs)|*.gvs|All(*.*|*.*");

// Acts on the file dialog once it is up, from a timer that keeps running while the
// dialog's own loop runs. A message box that Qt puts over the dialog (a question about
// overwriting, a complaint about a missing file) is answered No and remembered; a dialog
// still up after the action refused the name and is cancelled. So a wrong option shows
// as a failure, not a hang.
class DialogDriver : public QObject
{
public:
    std::function<void(QFileDialog *)> act;
    bool sawMessageBox = false;
    bool refused = false;
    QStringList filterTexts;
    QString startDirectory;

    explicit DialogDriver(std::function<void(QFileDialog *)> action) : act(std::move(action))
    {
        connect(&m_timer, &QTimer::timeout, this, &DialogDriver::tick);
        m_timer.start(20);
    }

private:
    void tick()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            sawMessageBox = true;
            if (QAbstractButton *no = box->button(QMessageBox::No))
                no->click();
            else
                box->reject();
            return;
        }
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return;
        if (m_acted) {
            refused = true;
            dialog->reject();
            return;
        }
        m_acted = true;
        if (auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))) {
            for (int i = 0; i < combo->count(); ++i)
                filterTexts << combo->itemText(i);
        }
        startDirectory = dialog->directory().absolutePath();
        // Acting may open a nested loop (a message box); run it outside this tick, as a
        // timer does not fire again while its last tick still runs.
        QTimer::singleShot(0, dialog, [this, dialog] { act(dialog); });
    }

    QTimer m_timer;
    bool m_acted = false;
};

// Types the path into the name box, as a user would, and presses the default button.
void choose(QFileDialog *dialog, const QString &path)
{
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(path);
    QMetaObject::invokeMethod(dialog, "accept");
}

} // namespace

class TestQtFileDialog : public QObject
{
    Q_OBJECT
private slots:
    void showsFiltersAsTheyStand();
    void flagsZeroAcceptsAnyName_data();
    void flagsZeroAcceptsAnyName();
    void cancel();
    void columnsShowWhole_data();
    void columnsShowWhole();

private:
    QTemporaryDir m_dir;
};

void TestQtFileDialog::showsFiltersAsTheyStand()
{
    QtFileDialog dialog;
    dialog.cancelError = true;
    dialog.filter = SampleFilter;
    dialog.initDir = m_dir.path() + "/";
    DialogDriver driver([](QFileDialog *d) { d->reject(); });
    QCOMPARE(dialog.setAction(FileDialog::OpenAction), Err::Cancel);
    QCOMPARE(driver.filterTexts, (QStringList{"Font Samples(*.gvs)", "All(*.*"}));
    QCOMPARE(driver.startDirectory, m_dir.path());
}

void TestQtFileDialog::flagsZeroAcceptsAnyName_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("name");
    QTest::newRow("save over an existing file, no question") << 2 << "existing.gvs";
    QTest::newRow("open a name that does not exist") << 1 << "nothing-here.gvs";
    QTest::newRow("save a new name") << 2 << "new.gvs";
}

void TestQtFileDialog::flagsZeroAcceptsAnyName()
{
    QFETCH(int, action);
    QFETCH(QString, name);
    QFile existing(m_dir.filePath(QStringLiteral("existing.gvs")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();

    QtFileDialog dialog;
    dialog.cancelError = true;
    dialog.flags = 0;
    dialog.filter = SampleFilter;
    dialog.initDir = QDir::rootPath();
    // The last name chosen brings the dialog back to its folder.
    dialog.fileName = m_dir.filePath(QStringLiteral("last.gvs"));
    const QString path = m_dir.filePath(name);
    DialogDriver driver([&](QFileDialog *d) { choose(d, path); });
    QCOMPARE(dialog.setAction(action), Err::None);
    QVERIFY(!driver.sawMessageBox);
    QVERIFY(!driver.refused);
    QCOMPARE(driver.startDirectory, m_dir.path());
    QCOMPARE(dialog.fileName, path);
}

void TestQtFileDialog::cancel()
{
    QtFileDialog dialog;
    dialog.cancelError = true;
    dialog.fileName = QStringLiteral("kept.gvs");
    DialogDriver driver([](QFileDialog *d) { d->reject(); });
    QCOMPARE(dialog.setAction(FileDialog::SaveAction), Err::Cancel);
    QCOMPARE(dialog.fileName, QStringLiteral("kept.gvs"));
}

void TestQtFileDialog::columnsShowWhole_data()
{
    QTest::addColumn<int>("action");
    QTest::newRow("Open") << int(FileDialog::OpenAction);
    QTest::newRow("Save As") << int(FileDialog::SaveAction);
}

void TestQtFileDialog::columnsShowWhole()
{
    QFETCH(int, action);
    QFile existing(m_dir.filePath(QStringLiteral("existing.gvs")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();

    QtFileDialog dialog;
    dialog.cancelError = true;
    dialog.filter = SampleFilter;
    dialog.initDir = m_dir.path() + "/";
    QRect frame;
    QStringList cut;
    int overflow = -1;
    DialogDriver driver([&](QFileDialog *d) {
        d->setViewMode(QFileDialog::Detail);
        QCoreApplication::processEvents();
        frame = d->frameGeometry();
        auto *view = d->findChild<QTreeView *>(QStringLiteral("treeView"));
        if (view) {
            QHeaderView *header = view->header();
            overflow = view->horizontalScrollBar()->maximum();
            for (int i = 0; i < header->count(); ++i) {
                if (header->isSectionHidden(i))
                    continue;
                const int needed =
                    std::max(header->sectionSizeHint(i),
                             static_cast<QAbstractItemView *>(view)->sizeHintForColumn(i));
                if (header->sectionSize(i) < needed)
                    cut << QStringLiteral("%1: %2 < %3")
                               .arg(header->model()->headerData(i, Qt::Horizontal).toString())
                               .arg(header->sectionSize(i))
                               .arg(needed);
            }
        }
        d->reject();
    });
    QCOMPARE(dialog.setAction(action), Err::Cancel);
    // The view is scrolled sideways by nothing, and every column is as wide as its title and
    // its entries; the dialog lies on the screen.
    QCOMPARE(overflow, 0);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(frame));
}

QTEST_MAIN(TestQtFileDialog)
#include "tst_qtfiledialog.moc"

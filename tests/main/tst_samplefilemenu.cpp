/*
 * Drives Save As and Open in the main window's File menu and checks the file's bytes, the sample
 * table, the boxes and the drawn picture. A test queues a file name in the scripted dialog's
 * answers, triggers the menu entry, then reads what the dialog and the message service recorded;
 * with no answer queued the dialog counts as cancelled. Files go to one temporary folder shared by
 * the tests. The current font and the code page are global state, so cleanup() drops the first and
 * a scope object limits the second.
 */
#include "main/mainwindow.h"
#include "main/picturebox.h"
#include "main/qtfiledialog.h"

#include "collection/samplefile.h"
#include "collection/sampletable.h"
#include "font/display.h"
#include "platform/base/codepage.h"
#include "platform/desktop/filedialog.h"
#include "platform/desktop/uiservices.h"
#include "platform/gdi/fontmapper.h"
#include "platform/gdi/ftface.h"
#include "support/files.h"
#include "support/ink.h"
#include "support/mainwindowfixture.h"
#include "support/scripteduiservices.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace gv;
using namespace gv::test;

namespace {

// Adds a sample through the window's own controls, as a user would: face, size and text are set
// first, because the button click that comes last puts them in the table.
struct Fixture : test::MainWindowFixture
{
    void addSample(int listIndex, const QString &size, const QString &sample)
    {
        list1(window)->setCurrentRow(listIndex);
        fontsizebox(window)->setEditText(size);
        samplebox(window)->setText(sample);
        collectionbutton(window, 0)->click();
    }
};

} // namespace

class TestSampleFileMenu : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this after each test function and each data row, so no current font is carried
    // into the next one.
    void cleanup();
    void theWindowHasQtsDialog();
    void saveAsThenOpenThroughTheFileMenu();
    void theUsersLanguageIsTypedSavedAndDrawn_data();
    void theUsersLanguageIsTypedSavedAndDrawn();
    void failedOpenLeavesTheWindowAsItWas();
    void cancelShowsAndChangesNothing();
    void installedCopyStartsDialogsAtHome();

private:
    // Deleted with the test object. Since the tests share it, none may write missing.gvs or
    // last.gvs, whose absence two of them rely on.
    QTemporaryDir m_dir;
};

void TestSampleFileMenu::cleanup()
{
    releaseCurrentFont();
}

void TestSampleFileMenu::theWindowHasQtsDialog()
{
    ScriptedUiServices ui;
    RecordingProgramStarter starter;
    ExternalFontsState externalFonts;
    MainWindow window({test::programPathsIn(m_dir.path()), ui, starter, externalFonts});
    QVERIFY(dynamic_cast<QtFileDialog *>(&window.dialogcontrol()));
}

void TestSampleFileMenu::saveAsThenOpenThroughTheFileMenu()
{
    Fixture f;
    MainWindow &w = f.window;
    QVERIFY(list1(w)->count() >= 2);
    // The saved file separates its fields with tabs, so a tab inside the sample checks that the
    // text still comes back as one cell.
    f.addSample(0, QStringLiteral("12"), QStringLiteral("first\tsample"));
    f.addSample(1, QStringLiteral("20"), QStringLiteral("second"));
    const SampleTable saved = w.sampleTable();
    QCOMPARE(saved.collectionSize(), 2);

    // The name is given without an extension, and the file must appear as pair.gvs.
    f.dialog->answers.push_back(m_dir.filePath(QStringLiteral("pair")));
    QVERIFY(f.trigger("mnuSaveas"));
    const QString path = m_dir.filePath(QStringLiteral("pair.gvs"));
    QCOMPARE(test::fileBytes(path), writeSampleFile(saved));
    QCOMPARE(f.dialog->shown.at(0).action, 2);
    QCOMPARE(f.dialog->shown.at(0).initDir, f.paths.startFolder);

    // Clear All (answered Yes), then Open brings the samples back as texts and redraws.
    collectionbutton(w, 2)->click();
    QCOMPARE(w.sampleTable().collectionSize(), 0);
    QVERIFY(!test::hasInk(picture1(w)->surface().image(), 0, 100));
    // Set to values other than 0, so that the zeros checked after Open show that it reset both
    // boxes.
    widthbox(w)->setText(QStringLiteral("7"));
    spacingbox(w)->setText(QStringLiteral("3"));
    // Counted after Clear All, which asks its own question, so that the comparison below covers
    // Open alone.
    const std::size_t messages = f.ui.messages.size();

    f.dialog->answers.push_back(path);
    QVERIFY(f.trigger("mnuOpen"));
    QCOMPARE(f.ui.messages.size(), messages);
    QCOMPARE(f.dialog->shown.at(1).action, 1);
    QCOMPARE(f.dialog->shown.at(1).fileName, path);
    QCOMPARE(w.sampleTable().collectionSize(), 2);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < SampleTable::Columns; ++c)
            QCOMPARE(w.sampleTable().cell(r, c).text(), saved.cell(r, c).text());
    }
    QCOMPARE(widthbox(w)->text(), QStringLiteral("0"));
    QCOMPARE(spacingbox(w)->text(), QStringLiteral("0"));
    QVERIFY(test::hasInk(picture1(w)->surface().image(), 0, 100));
}

// On a desktop in another language, what the user types is kept in that language's code
// page: the file holds its bytes, and the page and preview line draw its letters.
void TestSampleFileMenu::theUsersLanguageIsTypedSavedAndDrawn_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // The expected bytes are written out rather than taken from the encoder. Here 10 characters
    // give 10 bytes; the three Japanese ones below give 6, two for each.
    QTest::newRow("ru_RU.UTF-8") << QByteArray("ru_RU.UTF-8") << "DejaVu Sans"
                                 << QStringLiteral(u"Привет мир")
                                 << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0");
    QTest::newRow("el_GR") << QByteArray("el_GR") << "DejaVu Sans" << QStringLiteral(u"Γειά σου")
                           << QByteArray("\xc3\xe5\xe9\xdc \xf3\xef\xf5");
    QTest::newRow("ja_JP.UTF-8") << QByteArray("ja_JP.UTF-8") << "Noto Sans CJK JP"
                                 << QStringLiteral(u"日本語")
                                 << QByteArray("\x93\xfa\x96\x7b\x8c\xea");
}

void TestSampleFileMenu::theUsersLanguageIsTypedSavedAndDrawn()
{
    QFETCH(QByteArray, locale);
    QFETCH(QString, face);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    // The program chooses its code page from the locale's name, installed or not.
    const QByteArray savedLcAll = qgetenv("LC_ALL");
    // Tells an unset variable from one set to an empty string, so that the restore can unset it
    // again.
    const bool lcAllWasSet = qEnvironmentVariableIsSet("LC_ALL");
    qputenv("LC_ALL", locale);
    const CodePage page = CodePage::fromEnvironment();
    // Restored before the next check, because a failed QVERIFY returns from the function at once.
    if (lcAllWasSet)
        qputenv("LC_ALL", savedLcAll);
    else
        qunsetenv("LC_ALL");
    QVERIFY(page.number() != 1252);
    // Declared before the fixture and so destroyed after it: the window spends its whole life
    // under this code page.
    const ScopedCodePage scope(page);

    Fixture f;
    MainWindow &w = f.window;
    const QList<QListWidgetItem *> entries = list1(w)->findItems(face, Qt::MatchExactly);
    if (entries.isEmpty())
        QSKIP("the face is not installed");
    list1(w)->setCurrentItem(entries.first());
    fontsizebox(w)->setEditText(QStringLiteral("24"));
    QLineEdit *box = samplebox(w);
    box->clear();
    box->setFocus();
    // Each letter travels as the text of a key event with no real key code, so no keyboard layout
    // for the language is needed. One QChar is one character in all three texts.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(box->text(), text);
    collectionbutton(w, 0)->click();
    QCOMPARE(w.sampleTable().collectionSize(), 1);

    f.dialog->answers.push_back(m_dir.filePath(QStringLiteral("language")));
    QVERIFY(f.trigger("mnuSaveas"));
    const QByteArray file = test::fileBytes(m_dir.filePath(QStringLiteral("language.gvs")));
    // One line of tab-separated fields: face, size 24, three zeros, the face's row in the list and
    // the sample, then the line's end and an empty line. Face and sample are in the code page's
    // bytes, not UTF-8.
    QCOMPARE(file, page.encode(face) + "\t24\t0\t0\t0\t" +
                       QByteArray::number(list1(w)->currentRow()) + '\t' + bytes + "\r\n\r\n");

    // Drawn in its own letters: the page's ink is the text's, not that of as many '?'.
    const QImage drawn = picture1(w)->surface().image();
    QVERIFY(test::hasInk(drawn, 0, 60));
    const FontObject *font = fontForHandle(CurrentFont());
    QVERIFY(font);
    QCOMPARE(font->family(), face);
    // A surface of the same size gets as many question marks as the text has characters, in the
    // same font; for the Russian row that is a space and 10 marks. An equal picture would mean the
    // letters were lost in encoding.
    DrawingSurface questions(drawn.size());
    SelectObject(questions, CurrentFont());
    const QByteArray marks = ' ' + QByteArray(text.size(), '?');
    TextOutA(questions, 1, 1, marks.constData(), int(marks.size()));
    SelectObject(questions, 0);
    QVERIFY(questions.image() != drawn.copy());
    // Glyph 0 is the font's missing-glyph shape. A row of those would also differ from question
    // marks, so the picture comparison alone does not prove that the letters were drawn.
    for (const char32_t c : text.toUcs4())
        QVERIFY(font->face->ft->glyphIndex(c) != 0);

    // Opened again, the sample reads back as typed.
    collectionbutton(w, 2)->click();
    f.dialog->answers.push_back(m_dir.filePath(QStringLiteral("language.gvs")));
    QVERIFY(f.trigger("mnuOpen"));
    QCOMPARE(w.sampleTable().cell(0, Column::Sample).text(), text);
    QCOMPARE(w.sampleTable().cell(0, Column::Face).text(), face);
}

void TestSampleFileMenu::failedOpenLeavesTheWindowAsItWas()
{
    Fixture f;
    MainWindow &w = f.window;
    f.addSample(0, QStringLiteral("14"), QStringLiteral("kept"));
    // A successful Open sets both boxes to 0, so 7 and 3 would reveal a reset made before the file
    // was read.
    widthbox(w)->setText(QStringLiteral("7"));
    spacingbox(w)->setText(QStringLiteral("3"));
    const SampleTable before = w.sampleTable();
    const QImage page = picture1(w)->surface().image();
    // The page must show something, or finding it unchanged later would prove little.
    QVERIFY(test::hasInk(page, 0, 50));

    f.dialog->answers.push_back(m_dir.filePath(QStringLiteral("missing.gvs")));
    QVERIFY(f.trigger("mnuOpen"));
    QVERIFY(!f.ui.messages.empty());
    QCOMPARE(f.ui.messages.back().prompt, QStringLiteral("File not found"));
    QCOMPARE(f.ui.messages.back().style, MsgStyle::OkOnly);
    QCOMPARE(f.ui.messages.back().title, QStringLiteral("Glyvarin"));
    QCOMPARE(w.sampleTable(), before);
    QCOMPARE(widthbox(w)->text(), QStringLiteral("7"));
    QCOMPARE(spacingbox(w)->text(), QStringLiteral("3"));
    QCOMPARE(picture1(w)->surface().image(), page);
}

void TestSampleFileMenu::cancelShowsAndChangesNothing()
{
    Fixture f;
    MainWindow &w = f.window;
    f.addSample(0, QStringLiteral("14"), QStringLiteral("kept"));
    const SampleTable before = w.sampleTable();
    const std::size_t messages = f.ui.messages.size();
    // A name is already in the dialog, so a cancelled Save As that ignored the cancel could write
    // there; the last check looks for that file.
    f.dialog->fileName = m_dir.filePath(QStringLiteral("last.gvs"));

    QVERIFY(f.trigger("mnuSaveas")); // no answer scripted: Cancel
    QVERIFY(f.trigger("mnuOpen"));
    QCOMPARE(f.dialog->shown.size(), std::size_t(2));
    QCOMPARE(f.ui.messages.size(), messages);
    QCOMPARE(w.sampleTable(), before);
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("last.gvs"))));
}

void TestSampleFileMenu::installedCopyStartsDialogsAtHome()
{
    // A program folder that cannot be written: the dialogs start in the user's home folder,
    // which the paths the window is given name, not in the program folder.
    UserFolders user;
    user.home = m_dir.filePath(QStringLiteral("home"));
    user.configHome = user.home + QStringLiteral("/.config");
    user.cacheHome = user.home + QStringLiteral("/.cache");
    // The predicate answers false for every folder, so the outcome depends on neither real
    // permissions nor the user running the test.
    const ProgramPaths paths = ProgramPaths::locate(m_dir.filePath(QStringLiteral("bin/glyvarin")),
                                                    user, [](const QString &) { return false; });
    QCOMPARE(paths.startFolder, user.home + u'/');
    ScriptedUiServices ui;
    RecordingProgramStarter starter;
    ExternalFontsState externalFonts;
    MainWindow window({paths, ui, starter, externalFonts});
    auto dialog = std::make_unique<ScriptedFileDialog>();
    // Taken before the move, since the window owns the dialog afterwards and the test still reads
    // its record.
    ScriptedFileDialog &shown = *dialog;
    window.setDialogcontrol(std::move(dialog));

    for (const char *entry : {"mnuSaveas", "mnuOpen"})
        window.findChild<QAction *>(QLatin1String(entry))->trigger();
    QCOMPARE(shown.shown.size(), std::size_t(2));
    for (const auto &dialogShown : shown.shown)
        QCOMPARE(dialogShown.initDir, user.home + u'/');
}

QTEST_MAIN(TestSampleFileMenu)
#include "tst_samplefilemenu.moc"

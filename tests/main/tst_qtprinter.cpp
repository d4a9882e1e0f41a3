/*
 * Prints font sample tables to real PDF files and checks the result from outside, with pdftotext,
 * pdffonts and pdfinfo, and through the file system. Direct tests build a table, wrap a QPrinter
 * in a device and a printer, and hand them to printCollection with scripted dialog and message
 * services. Window tests trigger the Print menu action instead, and a polling helper answers the
 * real Qt dialog while its modal loop blocks the test. Failures are forced midway, by a cell that
 * is no number, a lowered file-size limit or a removed folder. File-size limit and umask belong to
 * the whole process, so a test that changes one has to put it back.
 */
#include "main/printsupport/qtprinterdevice.h"
#include "main/qtprinter.h"

#include "collection/collectionpage.h"
#include "collection/printcollection.h"
#include "collection/sampletable.h"
#include "font/display.h"
#include "platform/base/errors.h"
#include "platform/gdi/text.h"
#include "platform/print/pageprinter.h"
#include "support/mainwindowfixture.h"
#include "support/samples.h"
#include "support/scriptedprintdialog.h"
#include "support/scripteduiservices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>
#include <QTimer>

#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace gv;
using test::addSample;

// The print command through QPrinter to PDF files, and the Qt print dialog.
class TestQtPrinter : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs these slots in the order of declaration. A slot whose name ends in _data is not
    // a test of its own: it fills the rows for the slot of the same name without the ending, which
    // then runs once per row.
    void printsThreeFacesToPdf();
    void printedFaceIsTheScreenFace_data();
    void printedFaceIsTheScreenFace();
    void longCollectionFlowsOntoNewPages();
    void failedPrintLeavesNoDocument_data();
    void failedPrintLeavesNoDocument();
    void pdfOnFullDiskKeepsOldFile();
    void pdfModeFollowsUmaskOrOldFile();
    void qtDialogKeepsThePdfPrinter();
    void printMenuPrintsTheWindowsCollection();
    void pdfNotWrittenIsReported_data();
    void pdfNotWrittenIsReported();
    void secondPrintWhilePrintingIsRefused();
    void printModuleLoadsFromTheProgramFolderOnly();
};

namespace {

// Runs a command-line tool; skips the test when the tool is not installed.
#define RUN_TOOL(output, program, args)                                                            \
    do {                                                                                           \
        const QString path = QStandardPaths::findExecutable(program);                              \
        if (path.isEmpty())                                                                        \
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(program)));                 \
        QProcess process;                                                                          \
        process.start(path, args);                                                                 \
        QVERIFY(process.waitForFinished(60000));                                                   \
        QCOMPARE(process.exitCode(), 0);                                                           \
        output = QString::fromUtf8(process.readAllStandardOutput());                               \
    } while (false)

// Answers the next print dialog that shows, while a modal loop runs.
class PrintDialogAnswer
{
public:
    // Has to be constructed before the call that opens the dialog, since that call does not return
    // until the dialog closes; the timer fires inside the dialog's own event loop. The object must
    // also outlive that call. The callback captures this without a context object, which holds
    // because the timer is a member and its connection ends with it.
    explicit PrintDialogAnswer(std::function<void(QPrintDialog *)> answer)
        : m_answer(std::move(answer))
    {
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto *shown = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            // The cast gives null both when no modal widget is up and when it is some other kind
            // of window, so polling goes on until a print dialog shows.
            if (!shown)
                return;
            // Stopped before the answer runs, so one object answers one dialog. A test that
            // expects a further dialog needs a further PrintDialogAnswer.
            m_poll.stop();
            m_answered = true;
            m_answer(shown);
        });
        m_poll.start();
    }
    // Tells whether a dialog showed. Tests check it for true after a print, and one checks it for
    // false to show that no second dialog appeared.
    bool answered() const { return m_answered; }

private:
    std::function<void(QPrintDialog *)> m_answer;
    QTimer m_poll;
    bool m_answered = false;
};

// Picks the PDF printer in a shown print dialog, types the file name and prints.
void choosePdf(QPrintDialog *shown, const QString &file)
{
    // The two widgets are found by the object names they have inside Qt's own dialog. If either is
    // absent, the dialog is rejected so that the modal loop ends and the caller fails on its
    // result instead of hanging.
    auto *combo = shown->findChild<QComboBox *>(QStringLiteral("printers"));
    auto *name = shown->findChild<QLineEdit *>(QStringLiteral("filename"));
    if (!combo || !name) {
        shown->reject();
        return;
    }
    // There is no break, so the last entry with PDF in its text would win.
    // qtDialogKeepsThePdfPrinter checks that just one entry matches.
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).contains(QStringLiteral("PDF")))
            combo->setCurrentIndex(i);
    }
    name->setText(file);
    shown->accept();
}

// Reads the page count from the output of pdfinfo, where a line such as "Pages:   5" gives 5. The
// multiline option lets ^ match at the start of each line, not just at the start of the text.
// Without such a line the result is -1, which no expected count equals.
int pageCount(const QString &pdfinfo)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(pdfinfo);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Splits at line feeds and also at form feeds, as pdftotext ends each page with one. Blank lines
// are dropped and the rest trimmed, so "a\n\n b\f" gives "a" and "b", and the comparisons do not
// depend on vertical spacing or page breaks.
QStringList nonEmptyLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("[\\n\\f]")))) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    return lines;
}

} // namespace

void TestQtPrinter::printsThreeFacesToPdf()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("collection.pdf"));
    QPrinter qprinter(QPrinter::HighResolution);
    qprinter.setOutputFormat(QPrinter::PdfFormat);
    qprinter.setOutputFileName(file);

    SampleTable table;
    // Of the three trailing numbers the first is bold and the last italic. The middle one, set for
    // the third sample, is not expected to change the face.
    addSample(table, 0, "DejaVu Sans", "14", "Sans sample one", 1, 0, 0);
    addSample(table, 1, "DejaVu Serif", "12", "Serif sample two");
    table.setCell(1, Column::Italic, Cell("1")); // as a loaded file holds it
    addSample(table, 2, "Liberation Mono", "10", "Mono sample three", 0, 1, 0);

    ScriptedPrintDialog dialog;
    ScriptedUiServices ui;
    QtPrinterDevice device(qprinter);
    QtPrinter printer(device);
    QCOMPARE(printCollection(table, dialog, printer, ui), Err::None);
    // The device and the printer are still alive here, so the document has to be in place when
    // printCollection returns, not just after their destructors have run.
    QVERIFY(QFile::exists(file));
    // Hidden files are listed too, so a temporary file left beside the document would fail the
    // test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"collection.pdf"});
    // The printer must still name the chosen file after printing, so that it can be used for
    // another print.
    QCOMPARE(qprinter.outputFileName(), file);

    QString text;
    // RUN_TOOL is a macro because QSKIP, QVERIFY and QCOMPARE return from the function they stand
    // in, which must be the test itself. A missing tool skips the rest of the test, so the checks
    // that need no tool come first.
    RUN_TOOL(text, "pdftotext", (QStringList{file, "-"}));
    // Each sample is followed by its caption, the font name with the size in brackets.
    QCOMPARE(nonEmptyLines(text),
             QStringList({"Sans sample one", "DejaVu Sans (14)", "Serif sample two",
                          "DejaVu Serif (12)", "Mono sample three", "Liberation Mono (10)"}));

    QString fonts;
    RUN_TOOL(fonts, "pdffonts", QStringList{file});
    // Searched as substrings because an embedded subset is listed with a tag before its name, as
    // in ABCDEF+DejaVuSans-Bold.
    for (const char *face : {"DejaVuSans-Bold", "DejaVuSerif-Italic", "LiberationMono",
                             "LiberationSans" /* the caption's Arial */})
        QVERIFY2(fonts.contains(QLatin1String(face)),
                 qPrintable(face + QStringLiteral("\n") + fonts));

    QString info;
    RUN_TOOL(info, "pdfinfo", QStringList{file});
    QCOMPARE(pageCount(info), 1);
}

namespace {

// A collection page that only holds its drawing.
class FakePrintPage : public CollectionPage
{
public:
    // Page height and scroll range are ignored: the test wants just the font that the preview
    // selects while it draws.
    void setPageHeight(float) override {}
    void setScrollMax(int) override {}
    DrawingSurface &surface() override { return m_surface; }

private:
    DrawingSurface m_surface{QSize(600, 100)};
};

// The PostScript name (name ID 6) of a TrueType or OpenType file.
QString postScriptName(const QString &path)
{
    // Walks the font file by hand. The table directory follows a 12-byte header, with the number
    // of tables at byte 4 and 16 bytes for each entry: the tag first, the table's offset 8 bytes
    // in. Entry 2 thus starts at 12 + 32 = 44 and holds its offset at 52. A file that cannot be
    // opened, or has no matching record, gives an empty string, on which the caller skips.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray font = file.readAll();
    // Font files store their numbers with the high byte first, whatever the machine's own order.
    const auto u16 = [&](qsizetype at) { return qFromBigEndian<quint16>(font.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromBigEndian<quint32>(font.constData() + at); };
    for (int t = 0; t < u16(4); ++t) {
        if (font.mid(12 + 16 * t, 4) != "name")
            continue;
        const qsizetype table = u32(12 + 16 * t + 8);
        // In the name table the record count is at byte 2 and the start of the string storage at
        // byte 4, counted from the start of the table. String offsets in the records count from
        // that storage, not from the table.
        const qsizetype strings = table + u16(table + 4);
        for (int r = 0; r < u16(table + 2); ++r) {
            // Records of 12 bytes follow the 6-byte table header. Within one, the platform is at
            // 0, the name ID at 6, the string's length in bytes at 8 and its offset at 10.
            // Platform 3 is Windows, whose names are stored as UTF-16, which the loop below relies
            // on.
            const qsizetype record = table + 6 + 12 * r;
            if (u16(record) == 3 && u16(record + 6) == 6) {
                const QByteArray utf16 = font.mid(strings + u16(record + 10), u16(record + 8));
                QString name;
                // Joins two bytes into one character, high byte first, so 0x00 0x44 gives "D". The
                // casts to quint8 keep a byte of 0x80 or more from being sign-extended where char
                // is signed. An odd last byte is left out.
                for (qsizetype i = 0; i + 1 < utf16.size(); i += 2)
                    name += QChar(quint16(quint8(utf16[i]) << 8 | quint8(utf16[i + 1])));
                return name;
            }
        }
    }
    return {};
}

} // namespace

void TestQtPrinter::printedFaceIsTheScreenFace_data()
{
    // The rows give no expected face name. The test takes it from the font file the screen picks,
    // so each row holds for whatever file the name resolves to.
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("bold");
    QTest::addColumn<int>("italic");

    QTest::newRow("DejaVu Sans") << "DejaVu Sans" << 0 << 0;
    QTest::newRow("DejaVu Sans bold") << "DejaVu Sans" << 1 << 0;
    QTest::newRow("other case") << "dejavu sans" << 0 << 0;
    QTest::newRow("DejaVu Serif italic") << "DejaVu Serif" << 0 << 1;
    QTest::newRow("synthesized bold") << "DejaVu Sans Light" << 1 << 0;
    QTest::newRow("foundry tag") << "C059 [urw]" << 0 << 0;
}

// The PDF carries the face the screen draws for the sample, embedded, and its text once.
void TestQtPrinter::printedFaceIsTheScreenFace()
{
    QFETCH(QString, face);
    QFETCH(int, bold);
    QFETCH(int, italic);
    SampleTable table;
    addSample(table, 0, face, "14", "Sample line", bold, 0, italic);
    FakePrintPage page;
    // Drawing the preview leaves the sample's font as the current one, which the next line asks
    // for its file.
    QCOMPARE(preview(table, "0", "0", 15.0f, page), 1);
    // The path is copied out before the font is released; after that the handle must not be used.
    const QString screenFile = fontForHandle(CurrentFont())->face->face.file;
    releaseCurrentFont();
    const QString expected = postScriptName(screenFile);
    if (expected.isEmpty())
        QSKIP("the face is not installed");

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sample.pdf"));
    // Prints through a QPdfWriter and PagePrinter directly, without QPrinter or its device, so
    // this test covers the choice of face and not the handling of the output file.
    QPdfWriter writer(file);
    PagePrinter printer(writer);
    ScriptedPrintDialog dialog;
    ScriptedUiServices ui;
    QCOMPARE(printCollection(table, dialog, printer, ui), Err::None);

    QString fonts;
    RUN_TOOL(fonts, "pdffonts", QStringList{file});
    QStringList names;
    // The first two lines of pdffonts are the heading and its rule. The first column of the others
    // is the name: ABCDEF+DejaVuSans becomes DejaVuSans. Without a plus sign indexOf gives -1, so
    // mid(0) keeps the whole name.
    for (const QString &line : fonts.split(u'\n').mid(2)) {
        const QString name = line.section(u' ', 0, 0, QString::SectionSkipEmpty);
        if (!name.isEmpty())
            names << name.mid(name.indexOf(u'+') + 1); // without a subset tag
    }
    QVERIFY2(names.contains(expected), qPrintable(expected + u'\n' + fonts));
    for (const QString &name : names)
        QVERIFY2(name == expected || name.startsWith(QStringLiteral("LiberationSans")),
                 qPrintable(fonts)); // the sample's face and the caption's, nothing else
    QString text;
    RUN_TOOL(text, "pdftotext", (QStringList{file, "-"}));
    // value(0) gives an empty string when no text was found, so the test then fails by comparison
    // instead of reading past the end of the list.
    QCOMPARE(nonEmptyLines(text).value(0), QStringLiteral("Sample line"));
}

void TestQtPrinter::longCollectionFlowsOntoNewPages()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("long.pdf"));
    QPrinter qprinter(QPrinter::HighResolution);
    qprinter.setOutputFormat(QPrinter::PdfFormat);
    qprinter.setOutputFileName(file);
    // A set paper size keeps the page count from depending on the system's default paper.
    qprinter.setPageSize(QPageSize(QPageSize::A4));

    SampleTable table;
    // Fills the whole table. Row numbers are padded to two digits, so row 7 prints as Line07 and
    // each sample stays a single word that shows its place in the order.
    for (int row = 0; row < SampleTable::Rows; ++row)
        addSample(table, row, "DejaVu Sans", "72",
                  QStringLiteral("Line%1").arg(row, 2, 10, QChar('0')));

    ScriptedPrintDialog dialog;
    ScriptedUiServices ui;
    QtPrinterDevice device(qprinter);
    QtPrinter printer(device);
    QCOMPARE(printCollection(table, dialog, printer, ui), Err::None);

    QString info;
    RUN_TOOL(info, "pdfinfo", QStringList{file});
    // An A4 page is about 11.7 inches high, and 55 / 11.7 is 4.7, so at least five pages are
    // needed even with no margins.
    const int pages = pageCount(info);
    // 37 lines of 72 points with their captions need about 55 inches of paper.
    QVERIFY2(pages >= 5, qPrintable(info));

    // Every word lies wholly on its page, and the samples come in order.
    QString html;
    // With -bbox pdftotext writes markup instead of plain text: a page element with its size, and
    // in it a word element with the four edges of its box, in the same unit as the page size.
    RUN_TOOL(html, "pdftotext", (QStringList{"-bbox", file, "-"}));
    const QRegularExpression pageRe(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    const QRegularExpression wordRe(
        QStringLiteral("<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" "
                       "yMax=\"([-\\d.]+)\">([^<]*)</word>"));
    // The size of the first page serves for all of them, as the paper is set once for the whole
    // document.
    const QRegularExpressionMatch page = pageRe.match(html);
    QVERIFY(page.hasMatch());
    const double width = page.captured(1).toDouble();
    const double height = page.captured(2).toDouble();
    QStringList words;
    int pagesWithWords = 0;
    // Cutting at each page tag leaves one piece per page; mid(1) drops what stands before the
    // first. The cut removes the tag's start, which is why the page size was read from the uncut
    // text.
    for (const QString &pageHtml : html.split(QStringLiteral("<page ")).mid(1)) {
        bool any = false;
        for (auto it = wordRe.globalMatch(pageHtml); it.hasNext();) {
            const QRegularExpressionMatch w = it.next();
            QVERIFY2(w.captured(1).toDouble() >= 0 && w.captured(3).toDouble() <= width &&
                         w.captured(2).toDouble() >= 0 && w.captured(4).toDouble() <= height,
                     qPrintable(w.captured(0)));
            words << w.captured(5);
            any = true;
        }
        // The bool adds 0 or 1, so the sum is the number of pages with text. Comparing it with the
        // page count shows that no blank page was put out, at the end or between.
        pagesWithWords += any;
    }
    QCOMPARE(pagesWithWords, pages);
    // A caption such as "DejaVu Sans (72)" comes back as three words, so each row adds four to the
    // list. Comparing whole lists catches lost, repeated and reordered samples alike.
    QStringList expected;
    for (int row = 0; row < SampleTable::Rows; ++row)
        expected << QStringLiteral("Line%1").arg(row, 2, 10, QChar('0')) << "DejaVu"
                 << "Sans"
                 << "(72)";
    QCOMPARE(words, expected);
}

void TestQtPrinter::failedPrintLeavesNoDocument_data()
{
    QTest::addColumn<bool>("fileExisted");
    QTest::newRow("new file") << false;
    QTest::newRow("file already there") << true;
}

// The second sample's size, "big", is no number, so printing fails with a type mismatch when the
// document has already been started. Nothing may remain of it: a new file must not appear, and an
// existing one must keep its content.
void TestQtPrinter::failedPrintLeavesNoDocument()
{
    QFETCH(bool, fileExisted);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("collection.pdf"));
    if (fileExisted) {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older document");
    }
    QPrinter qprinter(QPrinter::HighResolution);
    qprinter.setOutputFormat(QPrinter::PdfFormat);
    qprinter.setOutputFileName(file);

    SampleTable table;
    addSample(table, 0, "DejaVu Sans", "12", "printed before the failure");
    addSample(table, 1, "DejaVu Sans", "big", "never printed");
    ScriptedPrintDialog dialog;
    ScriptedUiServices ui;
    {
        // The inner block destroys the printer and then the device before the folder is looked at,
        // so what they do at the end of their lives is covered by the check too.
        QtPrinterDevice device(qprinter);
        QtPrinter printer(device);
        QCOMPARE(printCollection(table, dialog, printer, ui), Err::TypeMismatch);
    }
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    if (fileExisted) {
        QCOMPARE(left, QStringList{"collection.pdf"});
        QFile old(file);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("an older document"));
    } else {
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
    }
    // The failure comes back as the return value alone; printCollection shows no message for it.
    QVERIFY(ui.messages.empty());
}

void TestQtPrinter::qtDialogKeepsThePdfPrinter()
{
    QPrinter qprinter(QPrinter::HighResolution);
    QtPrinterDevice device(qprinter);
    QtPrintDialog dialog(device, nullptr);
    dialog.cancelError = true;
    dialog.flags = PrintCommandFlags;

    QString name;
    QAbstractPrintDialog::PrintDialogOptions options;
    QStringList printers;
    // The callback just copies what it needs out of the dialog. The checks come after showPrinter,
    // because a failed QCOMPARE inside the lambda would return from the lambda and leave the
    // dialog open.
    PrintDialogAnswer answer([&](QPrintDialog *shown) {
        name = shown->objectName();
        options = shown->options();
        if (auto *combo = shown->findChild<QComboBox *>(QStringLiteral("printers"))) {
            for (int i = 0; i < combo->count(); ++i)
                printers << combo->itemText(i);
        }
        shown->reject();
    });
    QCOMPARE(dialog.showPrinter(), Err::Cancel);
    QVERIFY(answer.answered());

    QCOMPARE(name, "dialogcontrol2");
    QVERIFY(options.testFlag(QAbstractPrintDialog::PrintToFile));
    QVERIFY(!options.testFlag(QAbstractPrintDialog::PrintPageRange));
    QVERIFY(!options.testFlag(QAbstractPrintDialog::PrintSelection));
    // choosePdf depends on this: it selects by the text PDF and needs one single match.
    QVERIFY2(printers.filter(QStringLiteral("PDF")).size() == 1, qPrintable(printers.join(u'|')));

    // Without CancelError a cancelled dialog is no error.
    dialog.cancelError = false;
    // The first answer has stopped its timer, so this second dialog would stay open for good
    // without an answer of its own.
    PrintDialogAnswer cancelAgain([](QPrintDialog *shown) { shown->reject(); });
    QCOMPARE(dialog.showPrinter(), Err::None);

    // Choosing the PDF printer and a file leaves the printer writing that file.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("chosen.pdf"));
    dialog.cancelError = true;
    PrintDialogAnswer toPdf([&](QPrintDialog *shown) { choosePdf(shown, file); });
    QCOMPARE(dialog.showPrinter(), Err::None);
    QCOMPARE(qprinter.outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(qprinter.outputFileName(), file);
}

void TestQtPrinter::printMenuPrintsTheWindowsCollection()
{
    test::MainWindowFixture f;
    MainWindow &window = f.window;
    ScriptedUiServices &ui = f.ui;
    // The window is shown and waited for before its menu is used, so the dialog opens over a live
    // window as it does in the program.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    addSample(window.sampleTable(), 0, "DejaVu Serif", "16", "From the window", 0, 0, 1);
    addSample(window.sampleTable(), 1, "Liberation Mono", "9", "Second one");

    auto *print = window.findChild<QAction *>(QStringLiteral("mnuPrint"));
    QVERIFY(print);
    QCOMPARE(print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));

    // Cancel: no document, no message.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("window.pdf"));
    {
        PrintDialogAnswer cancel([](QPrintDialog *shown) { shown->reject(); });
        // trigger() returns once the dialog has closed and any printing is over, so the outcome
        // can be checked on the next line.
        print->trigger();
        QVERIFY(cancel.answered());
    }
    QVERIFY(QDir(dir.path()).isEmpty());
    // The count of event runs shows that a cancelled dialog stops the command before a sample is
    // laid out.
    QCOMPARE(ui.doEventsCalls, 0);

    // The PDF printer chosen in the dialog gets the collection, events let run per sample.
    {
        PrintDialogAnswer toPdf([&](QPrintDialog *shown) { choosePdf(shown, file); });
        print->trigger();
        QVERIFY(toPdf.answered());
    }
    QVERIFY(QFile::exists(file));
    QCOMPARE(ui.doEventsCalls, 2);
    QVERIFY(ui.messages.empty());

    QString text;
    RUN_TOOL(text, "pdftotext", (QStringList{file, "-"}));
    QCOMPARE(nonEmptyLines(text), QStringList({"From the window", "DejaVu Serif (16)", "Second one",
                                               "Liberation Mono (9)"}));
}

void TestQtPrinter::pdfNotWrittenIsReported_data()
{
    // The reason is the end of the message the user sees, so each row checks the wording as well
    // as the failure.
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<QString>("reason");
    QTest::newRow("disk full") << true << "Disk full";
    QTest::newRow("folder gone meanwhile") << false << "Path not found";
}

void TestQtPrinter::pdfNotWrittenIsReported()
{
    QFETCH(bool, diskFull);
    QFETCH(QString, reason);
    test::MainWindowFixture f;
    MainWindow &window = f.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    addSample(window.sampleTable(), 0, "DejaVu Sans", "14", "Never on the disk");
    auto *print = window.findChild<QAction *>(QStringLiteral("mnuPrint"));
    QVERIFY(print);

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("chosen"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/collection.pdf");
    // The limit is read before anything changes it; both the lowering in the callback and the
    // restoring below start from this copy.
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    // While the sample is laid out, after the dialog: the disk fills up (a file-size limit
    // stands in for it) or the folder goes away.
    f.ui.onDoEvents = [&] {
        // Runs from inside printing, after the file was chosen, so the failure strikes when the
        // folder and the room for the file were fine at the time of the dialog. 4096 bytes are too
        // few for a PDF with embedded fonts.
        if (diskFull) {
            rlimit small = saved;
            small.rlim_cur = 4096;
            setrlimit(RLIMIT_FSIZE, &small);
        } else {
            QDir(folder).removeRecursively();
        }
    };
    {
        PrintDialogAnswer toPdf([&](QPrintDialog *shown) { choosePdf(shown, file); });
        print->trigger();
        QVERIFY(toPdf.answered());
    }
    // Restored before the checks that follow, since a failed check returns at once and would leave
    // the low limit to the later tests in this process. In the row that removes the folder it
    // changes nothing.
    QVERIFY(setrlimit(RLIMIT_FSIZE, &saved) == 0);
    QVERIFY(!QFile::exists(file));
    QCOMPARE(f.ui.messages.size(), std::size_t(1));
    // The two-argument arg() fills both places in one pass, so a percent sign in the file's path
    // is not taken for a place marker.
    QCOMPARE(f.ui.messages[0].prompt,
             QStringLiteral("The PDF file %1 could not be written: %2.").arg(file, reason));
    QCOMPARE(f.ui.messages[0].style, MsgStyle::OkExclamation);
}

void TestQtPrinter::secondPrintWhilePrintingIsRefused()
{
    test::MainWindowFixture f;
    MainWindow &window = f.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    addSample(window.sampleTable(), 0, "DejaVu Sans", "14", "First sample");
    addSample(window.sampleTable(), 1, "DejaVu Serif", "12", "Second sample");
    auto *print = window.findChild<QAction *>(QStringLiteral("mnuPrint"));
    QVERIFY(print);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("collection.pdf"));
    // Print chosen again while the first sample is laid out; should a second dialog show,
    // it is cancelled.
    std::unique_ptr<PrintDialogAnswer> second;
    // Called once per sample, so twice here. The first call creates the second answer and triggers
    // Print again from within the running print; the next call sees it and returns. Without that
    // guard the command would be refused twice and the beep count below would be 2.
    f.ui.onDoEvents = [&] {
        if (second)
            return;
        second = std::make_unique<PrintDialogAnswer>([](QPrintDialog *shown) { shown->reject(); });
        print->trigger();
    };
    {
        PrintDialogAnswer toPdf([&](QPrintDialog *shown) { choosePdf(shown, file); });
        print->trigger();
        QVERIFY(toPdf.answered());
    }
    QVERIFY(second);
    // The refusal comes before any dialog: nothing to answer, one beep and no message.
    QVERIFY(!second->answered());
    QCOMPARE(f.ui.beeps, 1);
    QVERIFY(f.ui.messages.empty());

    QString text;
    RUN_TOOL(text, "pdftotext", (QStringList{file, "-"}));
    // The print already running is not disturbed by the refused one and puts out both samples.
    QCOMPARE(nonEmptyLines(text), QStringList({"First sample", "DejaVu Sans (14)", "Second sample",
                                               "DejaVu Serif (12)"}));
}

void TestQtPrinter::pdfOnFullDiskKeepsOldFile()
{
    // The PDF engine ends "successfully" even when its writes failed; a cut-short document
    // must not take the place of the one already there. A file-size limit stands in for a
    // full disk (only the soft limit is lowered, so it can be raised again).
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("collection.pdf"));
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older document");
    }
    QPrinter qprinter(QPrinter::HighResolution);
    qprinter.setOutputFormat(QPrinter::PdfFormat);
    qprinter.setOutputFileName(file);
    SampleTable table;
    addSample(table, 0, "DejaVu Sans", "14", "Sans sample one");
    addSample(table, 1, "DejaVu Serif", "12", "Serif sample two");
    ScriptedPrintDialog dialog;
    ScriptedUiServices ui;

    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    // Just the soft limit in the copy is changed. The limit is lowered after the old document is
    // written and before the device exists, so all of the printing runs under it.
    rlimit small = saved;
    small.rlim_cur = 4096;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    Err result = Err::None;
    {
        QtPrinterDevice device(qprinter);
        QtPrinter printer(device);
        // The result is kept and compared after the limit is back, because a failed QCOMPARE would
        // leave the function with the limit still low.
        result = printCollection(table, dialog, printer, ui);
    }
    QVERIFY(setrlimit(RLIMIT_FSIZE, &saved) == 0);

    QCOMPARE(result, Err::DiskFull);
    // The unfinished output must be gone as well, hidden files included, and the name must lead to
    // the old 17 bytes.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"collection.pdf"});
    QFile old(file);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("an older document"));
    QCOMPARE(qprinter.outputFileName(), file);

    // With room again the same printer prints whole documents again.
    QtPrinterDevice device(qprinter);
    QtPrinter printer(device);
    QCOMPARE(printCollection(table, dialog, printer, ui), Err::None);
    // The old document had 17 bytes, so a size above 1000 shows that it was replaced by a new one
    // this time.
    QVERIFY(QFileInfo(file).size() > 1000);
}

void TestQtPrinter::pdfModeFollowsUmaskOrOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The mask 07777 keeps the permission bits and drops the file type that st_mode also holds. A
    // file that cannot be examined gives 0, which matches neither expected mode.
    const auto modeOf = [](const QString &path) {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    };
    // Each call uses a fresh printer and device, both destroyed on return, so the modes are read
    // from finished files.
    const auto print = [](const QString &file) {
        QPrinter qprinter(QPrinter::HighResolution);
        qprinter.setOutputFormat(QPrinter::PdfFormat);
        qprinter.setOutputFileName(file);
        SampleTable table;
        addSample(table, 0, "DejaVu Sans", "14", "Sans sample one");
        ScriptedPrintDialog dialog;
        ScriptedUiServices ui;
        QtPrinterDevice device(qprinter);
        QtPrinter printer(device);
        return printCollection(table, dialog, printer, ui);
    };
    // A new file normally gets 0666 less the mask, and 0666 without 077 is 0600. The mask holds
    // for the whole process, so it is put back before the first check, which may leave the
    // function.
    const mode_t oldMask = ::umask(077);
    const Err fresh = print(dir.filePath(QStringLiteral("new.pdf")));
    ::umask(oldMask);
    QCOMPARE(fresh, Err::None);
    QCOMPARE(modeOf(dir.filePath(QStringLiteral("new.pdf"))), 0600u);

    const QString existing = dir.filePath(QStringLiteral("old.pdf"));
    // The unnamed QFile is destroyed at the end of the statement, which closes it and leaves an
    // empty file.
    QVERIFY(QFile(existing).open(QIODevice::WriteOnly));
    // chmod is not subject to the mask. 0640 differs from the 0644 that a new file gets under the
    // common mask 022, so finding it afterwards shows that the mode was carried over from the old
    // file.
    QVERIFY(::chmod(QFile::encodeName(existing).constData(), 0640) == 0);
    QCOMPARE(print(existing), Err::None);
    QCOMPARE(modeOf(existing), 0640u);
}

// The print module is loaded from the program's folder (or the installed library folder
// found from it) and nowhere else; a folder without it gives a reason, not a crash.
void TestQtPrinter::printModuleLoadsFromTheProgramFolderOnly()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    QLibrary none;
    QString error;
    // On failure the returned pointer is null and the reason is in error; the library object is
    // left unloaded.
    QVERIFY(!loadPrinterDevice(none, empty.path(), AppTitle, error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!none.isLoaded());

    QLibrary module;
    error.clear();
    // The device's code comes from the loaded module. The device is declared after it and so
    // destroyed first.
    const std::unique_ptr<PrinterDevice> device =
        loadPrinterDevice(module, QStringLiteral(GLYVARIN_BIN_DIR), AppTitle, error);
    QVERIFY2(device, qPrintable(error));
    QVERIFY(module.isLoaded());
    // A file name ending in .pdf makes it a PDF printer.
    QTemporaryDir dir;
    device->setOutputFileName(dir.filePath(QStringLiteral("module.pdf")));
    QVERIFY(device->printsToPdf());
    QCOMPARE(device->outputFileName(), dir.filePath(QStringLiteral("module.pdf")));

    // The print command without its module says so, and prints nothing.
    DesktopPrinting printing(nullptr, empty.path());
    SampleTable table;
    addSample(table, 0, "DejaVu Sans", "12", "Not printed");
    ScriptedUiServices ui;
    // The failure is both returned and shown to the user, in a single message that starts with
    // fixed words, with the reason after them.
    QCOMPARE(printing.print(table, ui), Err::PrinterError);
    QCOMPARE(ui.messages.size(), std::size_t(1));
    QVERIFY(ui.messages[0].prompt.startsWith(QStringLiteral("Printing is not available: ")));
    QCOMPARE(ui.messages[0].style, MsgStyle::OkExclamation);
}

// Supplies main() with a QApplication, which the windows and dialogs need. The moc output is
// included below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestQtPrinter)
#include "tst_qtprinter.moc"

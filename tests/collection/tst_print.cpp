#include "collection/printcollection.h"
#include "collection/sampletable.h"
#include "main/mainwindow.h"
#include "main/qtprinter.h"
#include "platform/errors.h"
#include "platform/printdialog.h"
#include "platform/printer.h"
#include "platform/uiservices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace gv;

class TestPrint : public QObject
{
    Q_OBJECT
private slots:
    // The command against the recording printer.
    void emptyCollectionPrintsTheSpaceLineAlone();
    void oneSampleInOrder();
    void fullTableGivesOneDocumentOf112Lines();
    void stopsAtTheFirstFreeRow();
    void sizeIsTakenAsANumberAndCaptionedAsTyped_data();
    void sizeIsTakenAsANumberAndCaptionedAsTyped();
    void styleNumbersAndTextsPrintAlike_data();
    void styleNumbersAndTextsPrintAlike();
    void emptyStyleCellsAreOff();
    void badCellStopsAtThatSample_data();
    void badCellStopsAtThatSample();
    void printerFailureEndsTheCommandSilently_data();
    void printerFailureEndsTheCommandSilently();
    void cancelPrintsNothingAndShowsNothing();
    void cellsAreReadWhenUsed();

    // Through QPrinter to a PDF file.
    void printsThreeFacesToPdf();
    void longCollectionFlowsOntoNewPages();
    void failedPrintLeavesNoDocument_data();
    void failedPrintLeavesNoDocument();
    void pdfOnFullDiskKeepsOldFile();
    void pdfModeFollowsUmaskOrOldFile();
    void qtDialogKeepsThePdfPrinter();
    void printMenuPrintsTheWindowsCollection();
};

namespace {

Cell cellFrom(const QVariant &value)
{
    if (!value.isValid())
        return Cell();
    if (value.typeId() == QMetaType::Int)
        return Cell(static_cast<std::int16_t>(value.toInt()));
    return Cell(value.toString());
}

// A sample as Add stores it: texts for face, size and sample, integers for the switches.
void addSample(SampleTable &table, int row, const QString &face, const QString &size,
               const QString &text, int bold = 0, int underline = 0, int italic = 0)
{
    table.setRow(row,
                 {Cell(face), Cell(size), Cell(std::int16_t(bold)), Cell(std::int16_t(underline)),
                  Cell(std::int16_t(italic)), Cell(std::int16_t(row)), Cell(text)});
}

const QStringList origin = {"ScaleLeft -720", "ScaleTop -720", "CurrentX 0", "CurrentY 0"};
const QStringList captionFont = {"FontName Arial", "FontSize 12", "FontBold False",
                                 "FontUnderline False", "FontItalic False"};

struct Run
{
    ScriptedPrintDialog dialog;
    RecordingPrinter printer;
    ScriptedUiServices ui;

    int print(const SampleTable &table) { return printCollection(table, dialog, printer, ui); }
};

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
    explicit PrintDialogAnswer(std::function<void(QPrintDialog *)> answer)
        : m_answer(std::move(answer))
    {
        m_poll.setInterval(20);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto *shown = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            if (!shown)
                return;
            m_poll.stop();
            m_answered = true;
            m_answer(shown);
        });
        m_poll.start();
    }
    bool answered() const { return m_answered; }

private:
    std::function<void(QPrintDialog *)> m_answer;
    QTimer m_poll;
    bool m_answered = false;
};

// Picks the PDF printer in a shown print dialog, types the file name and prints.
void choosePdf(QPrintDialog *shown, const QString &file)
{
    auto *combo = shown->findChild<QComboBox *>(QStringLiteral("printers"));
    auto *name = shown->findChild<QLineEdit *>(QStringLiteral("filename"));
    if (!combo || !name) {
        shown->reject();
        return;
    }
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).contains(QStringLiteral("PDF")))
            combo->setCurrentIndex(i);
    }
    name->setText(file);
    shown->accept();
}

int pageCount(const QString &pdfinfo)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(pdfinfo);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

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

void TestPrint::emptyCollectionPrintsTheSpaceLineAlone()
{
    SampleTable table;
    addSample(table, 1, "DejaVu Sans", "12", "behind a free row");
    Run run;
    QCOMPARE(run.print(table), 0);
    QCOMPARE(run.printer.operations, origin + QStringList({"Print \" \"", "EndDoc"}));
    QCOMPARE(run.ui.doEventsCalls, 0);
    QCOMPARE(run.dialog.shown.size(), std::size_t(1));
    QCOMPARE(run.dialog.shown[0].cancelError, true);
    QCOMPARE(run.dialog.shown[0].flags, 0x10000C);
}

void TestPrint::oneSampleInOrder()
{
    SampleTable table;
    addSample(table, 0, "DejaVu Serif", "10.5", "The quick brown fox", 1, 0, 1);
    Run run;
    QCOMPARE(run.print(table), 0);
    const QStringList expected =
        origin +
        QStringList{"Print \" \"",
                    "FontName DejaVu Serif",
                    "FontSize 10.5",
                    "FontBold True",
                    "FontUnderline False",
                    "FontItalic True",
                    "Print \"The quick brown fox\""} +
        captionFont + QStringList{"Print \"DejaVu Serif (10.5)\"", "Print \"\"", "EndDoc"};
    QCOMPARE(run.printer.operations, expected);
    QCOMPARE(run.ui.doEventsCalls, 1);
    QVERIFY(run.ui.messages.empty());
}

void TestPrint::fullTableGivesOneDocumentOf112Lines()
{
    SampleTable table;
    for (int row = 0; row < SampleTable::Rows; ++row)
        addSample(table, row, QStringLiteral("Face %1").arg(row), QString::number(8 + row),
                  QStringLiteral("Sample %1").arg(row), row % 2, row % 3 == 0, row % 5 == 0);
    Run run;
    QCOMPARE(run.print(table), 0);

    const QStringList lines = run.printer.printedLines();
    QCOMPARE(lines.size(), 1 + 3 * 37);
    QCOMPARE(lines.first(), " ");
    for (int row = 0; row < SampleTable::Rows; ++row) {
        QCOMPARE(lines[1 + 3 * row], QStringLiteral("Sample %1").arg(row));
        QCOMPARE(lines[2 + 3 * row], QStringLiteral("Face %1 (%2)").arg(row).arg(8 + row));
        QCOMPARE(lines[3 + 3 * row], QString());
    }
    QCOMPARE(run.ui.doEventsCalls, 37);
    QCOMPARE(run.printer.operations.count("EndDoc"), 1);
    QCOMPARE(run.printer.operations.last(), "EndDoc");
    // The last sample's own font comes right before its line.
    const qsizetype last = run.printer.operations.indexOf("Print \"Sample 36\"");
    QCOMPARE(run.printer.operations.mid(last - 5, 5),
             QStringList({"FontName Face 36", "FontSize 44", "FontBold False", "FontUnderline True",
                          "FontItalic False"}));
}

void TestPrint::stopsAtTheFirstFreeRow()
{
    SampleTable table;
    addSample(table, 0, "A", "12", "first");
    addSample(table, 1, "B", "12", "second");
    table.setRow(2, {Cell(QString()), Cell("12"), Cell("1"), Cell("1"), Cell("1"), Cell("-1"),
                     Cell("leftover of a free row")});
    addSample(table, 3, "C", "12", "behind the gap");
    Run run;
    QCOMPARE(run.print(table), 0);
    QCOMPARE(run.printer.printedLines(),
             QStringList({" ", "first", "A (12)", "", "second", "B (12)", ""}));
}

void TestPrint::sizeIsTakenAsANumberAndCaptionedAsTyped_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("fontSize");

    QTest::newRow("whole") << "12"
                           << "FontSize 12";
    QTest::newRow("decimal") << "10.5"
                             << "FontSize 10.5";
    QTest::newRow("blanks around") << " 14 "
                                   << "FontSize 14";
    QTest::newRow("exponent") << "1E1"
                              << "FontSize 10";
    QTest::newRow("hexadecimal") << "&H10"
                                 << "FontSize 16";
    QTest::newRow("zero") << "0"
                          << "FontSize 0";
}

void TestPrint::sizeIsTakenAsANumberAndCaptionedAsTyped()
{
    QFETCH(QString, size);
    QFETCH(QString, fontSize);
    SampleTable table;
    addSample(table, 0, "DejaVu Sans", size, "x");
    Run run;
    QCOMPARE(run.print(table), 0);
    QCOMPARE(run.printer.operations[6], fontSize);
    QCOMPARE(run.printer.printedLines()[2], QStringLiteral("DejaVu Sans (%1)").arg(size));
}

void TestPrint::styleNumbersAndTextsPrintAlike_data()
{
    QTest::addColumn<QVariantList>("numbers");
    QTest::addColumn<QVariantList>("texts");
    QTest::addColumn<QStringList>("styles");

    QTest::newRow("0 1 0") << QVariantList{0, 1, 0} << QVariantList{"0", "1", "0"}
                           << QStringList{"FontBold False", "FontUnderline True",
                                          "FontItalic False"};
    QTest::newRow("1 0 1") << QVariantList{1, 0, 1} << QVariantList{"1", "0", "1"}
                           << QStringList{"FontBold True", "FontUnderline False",
                                          "FontItalic True"};
    QTest::newRow("grayed 2") << QVariantList{2, 2, 2} << QVariantList{"2", "2", "2"}
                              << QStringList{"FontBold True", "FontUnderline True",
                                             "FontItalic True"};
    QTest::newRow("texts with blanks and decimals")
        << QVariantList{1, 0, -1} << QVariantList{" 1 ", "0.0", "-1"}
        << QStringList{"FontBold True", "FontUnderline False", "FontItalic True"};
}

void TestPrint::styleNumbersAndTextsPrintAlike()
{
    QFETCH(QVariantList, numbers);
    QFETCH(QVariantList, texts);
    QFETCH(QStringList, styles);

    QStringList operations[2];
    const QVariantList *kinds[2] = {&numbers, &texts};
    for (int k = 0; k < 2; ++k) {
        SampleTable table;
        addSample(table, 0, "DejaVu Sans", "12", "styled");
        for (int c = 0; c < 3; ++c)
            table.setCell(0, Column::Bold + c, cellFrom(kinds[k]->at(c)));
        Run run;
        QCOMPARE(run.print(table), 0);
        operations[k] = run.printer.operations;
    }
    QCOMPARE(operations[1], operations[0]);
    QCOMPARE(operations[0].mid(7, 3), styles);
}

void TestPrint::emptyStyleCellsAreOff()
{
    SampleTable table;
    table.setRow(0,
                 {Cell("DejaVu Sans"), Cell("12"), Cell(), Cell(), Cell(), Cell(), Cell("plain")});
    Run run;
    QCOMPARE(run.print(table), 0);
    QCOMPARE(run.printer.operations.mid(7, 3),
             QStringList({"FontBold False", "FontUnderline False", "FontItalic False"}));
}

void TestPrint::badCellStopsAtThatSample_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("error");
    QTest::addColumn<QStringList>("fontSetBeforeFailing");

    const QStringList name = {"FontName Second"};
    QTest::newRow("size with unit") << Column::Size << "12pt" << int(Err::TypeMismatch) << name;
    QTest::newRow("size as a word") << Column::Size << "twelve" << int(Err::TypeMismatch) << name;
    QTest::newRow("empty size text") << Column::Size << "" << int(Err::TypeMismatch) << name;
    QTest::newRow("size beyond single") << Column::Size << "1E39" << int(Err::Overflow) << name;
    QTest::newRow("bold as a word")
        << Column::Bold << "yes" << int(Err::TypeMismatch) << name + QStringList{"FontSize 12"};
    QTest::newRow("underline True") << Column::Underline << "True" << int(Err::TypeMismatch)
                                    << name + QStringList{"FontSize 12", "FontBold False"};
    QTest::newRow("italic empty text")
        << Column::Italic << "" << int(Err::TypeMismatch)
        << name + QStringList{"FontSize 12", "FontBold False", "FontUnderline False"};
}

void TestPrint::badCellStopsAtThatSample()
{
    QFETCH(int, column);
    QFETCH(QString, value);
    QFETCH(int, error);
    QFETCH(QStringList, fontSetBeforeFailing);

    SampleTable table;
    addSample(table, 0, "First", "12", "first sample");
    addSample(table, 1, "Second", "12", "second sample");
    addSample(table, 2, "Third", "12", "third sample");
    table.setCell(1, column, Cell(value));
    Run run;
    QCOMPARE(run.print(table), error);

    QCOMPARE(run.printer.printedLines(), QStringList({" ", "first sample", "First (12)", ""}));
    const QStringList &ops = run.printer.operations;
    QVERIFY(!ops.contains("EndDoc"));
    const qsizetype afterFirst = ops.lastIndexOf("Print \"\"") + 1;
    QCOMPARE(ops.mid(afterFirst), fontSetBeforeFailing + QStringList{"KillDoc"});
    QCOMPARE(run.ui.doEventsCalls, 1);
    QVERIFY(run.ui.messages.empty());
}

void TestPrint::printerFailureEndsTheCommandSilently_data()
{
    QTest::addColumn<int>("failAt");

    // One sample: 4 origin settings, the space line, 5 font settings, the sample line,
    // 5 caption settings, the caption, the empty line, EndDoc.
    QTest::newRow("first operation: no printer") << 0;
    QTest::newRow("the space line") << 4;
    QTest::newRow("sample font size") << 6;
    QTest::newRow("sample line") << 10;
    QTest::newRow("caption font name") << 11;
    QTest::newRow("empty line") << 17;
    QTest::newRow("EndDoc") << 18;
}

void TestPrint::printerFailureEndsTheCommandSilently()
{
    QFETCH(int, failAt);
    SampleTable table;
    addSample(table, 0, "DejaVu Sans", "12", "sample");
    Run run;
    run.printer.failAt = failAt;
    run.printer.failCode = Err::DeviceIO;
    QCOMPARE(run.print(table), int(Err::DeviceIO));
    QCOMPARE(run.printer.operations.size(), failAt + 1);
    QVERIFY(!run.printer.operations.contains("EndDoc"));
    QCOMPARE(run.printer.operations.last(), "KillDoc");
    QVERIFY(run.ui.messages.empty());
}

void TestPrint::cancelPrintsNothingAndShowsNothing()
{
    SampleTable table;
    addSample(table, 0, "DejaVu Sans", "12", "sample");
    Run run;
    run.dialog.cancel = true;
    QCOMPARE(run.print(table), int(Err::Cancel));
    QVERIFY(run.printer.operations.isEmpty());
    QCOMPARE(run.ui.doEventsCalls, 0);
    QVERIFY(run.ui.messages.empty());
    QCOMPARE(run.dialog.shown.size(), std::size_t(1));

    // A dialog that cannot be shown at all ends the command the same way.
    Run broken;
    broken.dialog.failCode = Err::PrinterError;
    QCOMPARE(broken.print(table), int(Err::PrinterError));
    QVERIFY(broken.printer.operations.isEmpty());
}

void TestPrint::cellsAreReadWhenUsed()
{
    SampleTable table;
    addSample(table, 0, "DejaVu Sans", "12", "before");
    addSample(table, 1, "DejaVu Serif", "14", "removed meanwhile");
    Run run;
    run.ui.onDoEvents = [&] {
        // A handler that runs while events are let through edits the table.
        table.setCell(0, Column::Sample, Cell("after"));
        table.setCell(0, Column::Face, Cell("Liberation Mono"));
        table.setCell(0, Column::Size, Cell("99"));
        table.clearRow(1);
    };
    QCOMPARE(run.print(table), 0);
    QCOMPARE(run.printer.printedLines(), QStringList({" ", "after", "Liberation Mono (99)", ""}));
    QVERIFY(run.printer.operations.contains("FontName DejaVu Sans")); // set before the events ran
    QCOMPARE(run.ui.doEventsCalls, 1);
}

void TestPrint::printsThreeFacesToPdf()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("collection.pdf"));
    QPrinter qprinter(QPrinter::HighResolution);
    qprinter.setOutputFormat(QPrinter::PdfFormat);
    qprinter.setOutputFileName(file);

    SampleTable table;
    addSample(table, 0, "DejaVu Sans", "14", "Sans sample one", 1, 0, 0);
    addSample(table, 1, "DejaVu Serif", "12", "Serif sample two");
    table.setCell(1, Column::Italic, Cell("1")); // as a loaded file holds it
    addSample(table, 2, "Liberation Mono", "10", "Mono sample three", 0, 1, 0);

    ScriptedPrintDialog dialog;
    ScriptedUiServices ui;
    QtPrinter printer(qprinter);
    QCOMPARE(printCollection(table, dialog, printer, ui), 0);
    QVERIFY(QFile::exists(file));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"collection.pdf"});
    QCOMPARE(qprinter.outputFileName(), file);

    QString text;
    RUN_TOOL(text, "pdftotext", (QStringList{file, "-"}));
    QCOMPARE(nonEmptyLines(text),
             QStringList({"Sans sample one", "DejaVu Sans (14)", "Serif sample two",
                          "DejaVu Serif (12)", "Mono sample three", "Liberation Mono (10)"}));

    QString fonts;
    RUN_TOOL(fonts, "pdffonts", QStringList{file});
    for (const char *face : {"DejaVuSans-Bold", "DejaVuSerif-Italic", "LiberationMono",
                             "LiberationSans" /* the caption's Arial */})
        QVERIFY2(fonts.contains(QLatin1String(face)),
                 qPrintable(face + QStringLiteral("\n") + fonts));

    QString info;
    RUN_TOOL(info, "pdfinfo", QStringList{file});
    QCOMPARE(pageCount(info), 1);
}

void TestPrint::longCollectionFlowsOntoNewPages()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("long.pdf"));
    QPrinter qprinter(QPrinter::HighResolution);
    qprinter.setOutputFormat(QPrinter::PdfFormat);
    qprinter.setOutputFileName(file);
    qprinter.setPageSize(QPageSize(QPageSize::A4));

    SampleTable table;
    for (int row = 0; row < SampleTable::Rows; ++row)
        addSample(table, row, "DejaVu Sans", "72",
                  QStringLiteral("Line%1").arg(row, 2, 10, QChar('0')));

    ScriptedPrintDialog dialog;
    ScriptedUiServices ui;
    QtPrinter printer(qprinter);
    QCOMPARE(printCollection(table, dialog, printer, ui), 0);

    QString info;
    RUN_TOOL(info, "pdfinfo", QStringList{file});
    const int pages = pageCount(info);
    // 37 lines of 72 points with their captions need about 55 inches of paper.
    QVERIFY2(pages >= 5, qPrintable(info));

    // Every word lies wholly on its page, and the samples come in order.
    QString html;
    RUN_TOOL(html, "pdftotext", (QStringList{"-bbox", file, "-"}));
    const QRegularExpression pageRe(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    const QRegularExpression wordRe(
        QStringLiteral("<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" "
                       "yMax=\"([-\\d.]+)\">([^<]*)</word>"));
    const QRegularExpressionMatch page = pageRe.match(html);
    QVERIFY(page.hasMatch());
    const double width = page.captured(1).toDouble();
    const double height = page.captured(2).toDouble();
    QStringList words;
    int pagesWithWords = 0;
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
        pagesWithWords += any;
    }
    QCOMPARE(pagesWithWords, pages);
    QStringList expected;
    for (int row = 0; row < SampleTable::Rows; ++row)
        expected << QStringLiteral("Line%1").arg(row, 2, 10, QChar('0')) << "DejaVu"
                 << "Sans"
                 << "(72)";
    QCOMPARE(words, expected);
}

void TestPrint::failedPrintLeavesNoDocument_data()
{
    QTest::addColumn<bool>("fileExisted");
    QTest::newRow("new file") << false;
    QTest::newRow("file already there") << true;
}

void TestPrint::failedPrintLeavesNoDocument()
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
        QtPrinter printer(qprinter);
        QCOMPARE(printCollection(table, dialog, printer, ui), int(Err::TypeMismatch));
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
    QVERIFY(ui.messages.empty());
}

void TestPrint::qtDialogKeepsThePdfPrinter()
{
    QPrinter qprinter(QPrinter::HighResolution);
    QtPrintDialog dialog(qprinter, nullptr);
    dialog.cancelError = true;
    dialog.flags = PrintCommandFlags;

    QString name;
    QAbstractPrintDialog::PrintDialogOptions options;
    QStringList printers;
    PrintDialogAnswer answer([&](QPrintDialog *shown) {
        name = shown->objectName();
        options = shown->options();
        if (auto *combo = shown->findChild<QComboBox *>(QStringLiteral("printers"))) {
            for (int i = 0; i < combo->count(); ++i)
                printers << combo->itemText(i);
        }
        shown->reject();
    });
    QCOMPARE(dialog.showPrinter(), int(Err::Cancel));
    QVERIFY(answer.answered());

    QCOMPARE(name, "dialogcontrol2");
    QVERIFY(options.testFlag(QAbstractPrintDialog::PrintToFile));
    QVERIFY(!options.testFlag(QAbstractPrintDialog::PrintPageRange));
    QVERIFY(!options.testFlag(QAbstractPrintDialog::PrintSelection));
    QVERIFY2(printers.filter(QStringLiteral("PDF")).size() == 1, qPrintable(printers.join(u'|')));

    // Without CancelError a cancelled dialog is no error.
    dialog.cancelError = false;
    PrintDialogAnswer cancelAgain([](QPrintDialog *shown) { shown->reject(); });
    QCOMPARE(dialog.showPrinter(), 0);

    // Choosing the PDF printer and a file leaves the printer writing that file.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("chosen.pdf"));
    dialog.cancelError = true;
    PrintDialogAnswer toPdf([&](QPrintDialog *shown) { choosePdf(shown, file); });
    QCOMPARE(dialog.showPrinter(), 0);
    QCOMPARE(qprinter.outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(qprinter.outputFileName(), file);
}

void TestPrint::printMenuPrintsTheWindowsCollection()
{
    ScriptedUiServices ui;
    MainWindow window(ui);
    window.setEndProgram([] {});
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
        print->trigger();
        QVERIFY(cancel.answered());
    }
    QVERIFY(QDir(dir.path()).isEmpty());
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

void TestPrint::pdfOnFullDiskKeepsOldFile()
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
    rlimit small = saved;
    small.rlim_cur = 4096;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    int result = 0;
    {
        QtPrinter printer(qprinter);
        result = printCollection(table, dialog, printer, ui);
    }
    QVERIFY(setrlimit(RLIMIT_FSIZE, &saved) == 0);

    QCOMPARE(result, int(Err::DiskFull));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"collection.pdf"});
    QFile old(file);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("an older document"));
    QCOMPARE(qprinter.outputFileName(), file);

    // With room again the same printer prints whole documents again.
    QtPrinter printer(qprinter);
    QCOMPARE(printCollection(table, dialog, printer, ui), 0);
    QVERIFY(QFileInfo(file).size() > 1000);
}

void TestPrint::pdfModeFollowsUmaskOrOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto modeOf = [](const QString &path) {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    };
    const auto print = [](const QString &file) {
        QPrinter qprinter(QPrinter::HighResolution);
        qprinter.setOutputFormat(QPrinter::PdfFormat);
        qprinter.setOutputFileName(file);
        SampleTable table;
        addSample(table, 0, "DejaVu Sans", "14", "Sans sample one");
        ScriptedPrintDialog dialog;
        ScriptedUiServices ui;
        QtPrinter printer(qprinter);
        return printCollection(table, dialog, printer, ui);
    };
    const mode_t oldMask = ::umask(077);
    const int fresh = print(dir.filePath(QStringLiteral("new.pdf")));
    ::umask(oldMask);
    QCOMPARE(fresh, 0);
    QCOMPARE(modeOf(dir.filePath(QStringLiteral("new.pdf"))), 0600u);

    const QString existing = dir.filePath(QStringLiteral("old.pdf"));
    QVERIFY(QFile(existing).open(QIODevice::WriteOnly));
    QVERIFY(::chmod(QFile::encodeName(existing).constData(), 0640) == 0);
    QCOMPARE(print(existing), 0);
    QCOMPARE(modeOf(existing), 0640u);
}

QTEST_MAIN(TestPrint)
#include "tst_print.moc"

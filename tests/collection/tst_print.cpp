/*
 * Runs printCollection against a scripted dialog, a printer that records its operations as text,
 * and scripted UI services. A test fills a SampleTable, hands it to a fresh Run, then compares the
 * returned Err, the recorded operations and, where it matters, the number of doEvents calls.
 * Several tests rely on fixed positions in the record: the origin settings at 0 to 3, the space
 * line at 4, the first sample's font at 5 to 9 and its line at 10. Functions ending in _data
 * supply the rows for which Qt Test repeats the function of the same name.
 */
#include "collection/printcollection.h"
#include "collection/sampletable.h"
#include "platform/base/errors.h"
#include "support/recordingprinter.h"
#include "support/samples.h"
#include "support/scriptedprintdialog.h"
#include "support/scripteduiservices.h"

#include <QTest>

using namespace gv;
using test::addSample;

// Qt Test finds the tests through the private slots, so a new test has to be declared there, and a
// data function must carry its test's exact name plus _data.
class TestPrint : public QObject
{
    Q_OBJECT
private slots:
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
    void changesWhilePrintingLeaveTheDocumentAsItBegan();
};

namespace {

// Keeps the kind of the value: an int becomes a 16-bit number cell, an invalid QVariant an empty
// cell, and the rest a text cell. styleNumbersAndTextsPrintAlike depends on this, as it sets the
// number 1 against the text "1".
Cell cellFrom(const QVariant &value)
{
    if (!value.isValid())
        return Cell();
    if (value.typeId() == QMetaType::Int)
        return Cell(static_cast<std::int16_t>(value.toInt()));
    return Cell(value.toString());
}

// Operations 0 to 3 of a document. Tests that use fixed indexes, such as 6 for the first font
// size, count on these four coming first.
const QStringList origin = {"ScaleLeft -720", "ScaleTop -720", "CurrentX 0", "CurrentY 0"};
// Names all five font properties, so nothing of a sample's own font carries over into its caption.
const QStringList captionFont = {"FontName Arial", "FontSize 12", "FontBold False",
                                 "FontUnderline False", "FontItalic False"};

// One print command with its own fakes. A new Run starts with an empty record, so a test that
// prints twice makes two of them.
struct Run
{
    ScriptedPrintDialog dialog;
    RecordingPrinter printer;
    ScriptedUiServices ui;

    Err print(const SampleTable &table) { return printCollection(table, dialog, printer, ui); }
};

} // namespace

// Row 0 stays free, so the sample in row 1 does not belong to the collection. The command still
// makes a document, but without a sample it makes no doEvents call.
void TestPrint::emptyCollectionPrintsTheSpaceLineAlone()
{
    SampleTable table;
    addSample(table, 1, "DejaVu Sans", "12", "behind a free row");
    Run run;
    QCOMPARE(run.print(table), Err::None);
    QCOMPARE(run.printer.operations, origin + QStringList({"Print \" \"", "EndDoc"}));
    QCOMPARE(run.ui.doEventsCalls, 0);
    QCOMPARE(run.dialog.shown.size(), std::size_t(1));
    QCOMPARE(run.dialog.shown[0].cancelError, true);
    QCOMPARE(run.dialog.shown[0].flags, 0x10000C);
}

// Order counts as much as content: the sample's font must be set before its line, and the
// caption's font after that line but before the caption.
void TestPrint::oneSampleInOrder()
{
    SampleTable table;
    addSample(table, 0, "DejaVu Serif", "10.5", "The quick brown fox", 1, 0, 1);
    Run run;
    QCOMPARE(run.print(table), Err::None);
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

// A sample takes three lines (text, caption, empty line) and the space line comes once, so 37 rows
// give 1 + 3 * 37 = 112 lines.
void TestPrint::fullTableGivesOneDocumentOf112Lines()
{
    SampleTable table;
    for (int row = 0; row < SampleTable::Rows; ++row)
        addSample(table, row, QStringLiteral("Face %1").arg(row), QString::number(8 + row),
                  QStringLiteral("Sample %1").arg(row), row % 2, row % 3 == 0, row % 5 == 0);
    Run run;
    QCOMPARE(run.print(table), Err::None);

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
    // For row 36 the size is 8 + 36 = 44; 36 % 2 is 0, so bold is off; 36 % 3 is 0, so underline
    // is on; 36 % 5 is 1, so italic is off.
    QCOMPARE(run.printer.operations.mid(last - 5, 5),
             QStringList({"FontName Face 36", "FontSize 44", "FontBold False", "FontUnderline True",
                          "FontItalic False"}));
}

void TestPrint::stopsAtTheFirstFreeRow()
{
    SampleTable table;
    addSample(table, 0, "A", "12", "first");
    addSample(table, 1, "B", "12", "second");
    // An empty face text makes the row free although its other cells are filled. Neither these
    // leftovers nor the sample in row 3 may reach the printer.
    table.setRow(2, {Cell(QString()), Cell("12"), Cell("1"), Cell("1"), Cell("1"), Cell("-1"),
                     Cell("leftover of a free row")});
    addSample(table, 3, "C", "12", "behind the gap");
    Run run;
    QCOMPARE(run.print(table), Err::None);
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

// The font gets the number while the caption keeps the stored text: " 14 " sets FontSize 14 but
// prints "DejaVu Sans ( 14 )".
void TestPrint::sizeIsTakenAsANumberAndCaptionedAsTyped()
{
    QFETCH(QString, size);
    QFETCH(QString, fontSize);
    SampleTable table;
    addSample(table, 0, "DejaVu Sans", size, "x");
    Run run;
    QCOMPARE(run.print(table), Err::None);
    // Operation 6 follows the four origin settings, the space line and FontName. In the printed
    // lines the caption is at 2, after the space line and the sample.
    QCOMPARE(run.printer.operations[6], fontSize);
    QCOMPARE(run.printer.printedLines()[2], QStringLiteral("DejaVu Sans (%1)").arg(size));
}

// A style is on when its number is not zero, so 2 and -1 print like 1, and the text "0.0" prints
// like 0.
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

    // Index 0 keeps the record made from number cells, index 1 the one made from text cells. The
    // tables are otherwise equal, so the whole records can be compared.
    QStringList operations[2];
    const QVariantList *kinds[2] = {&numbers, &texts};
    for (int k = 0; k < 2; ++k) {
        SampleTable table;
        addSample(table, 0, "DejaVu Sans", "12", "styled");
        // Stepping from Column::Bold by c relies on bold, underline and italic being neighbouring
        // columns in that order.
        for (int c = 0; c < 3; ++c)
            table.setCell(0, Column::Bold + c, cellFrom(kinds[k]->at(c)));
        Run run;
        QCOMPARE(run.print(table), Err::None);
        operations[k] = run.printer.operations;
    }
    QCOMPARE(operations[1], operations[0]);
    QCOMPARE(operations[0].mid(7, 3), styles);
}

// A cell without a value counts as off. An empty text is something else: badCellStopsAtThatSample
// expects a type mismatch for it.
void TestPrint::emptyStyleCellsAreOff()
{
    SampleTable table;
    table.setRow(0,
                 {Cell("DejaVu Sans"), Cell("12"), Cell(), Cell(), Cell(), Cell(), Cell("plain")});
    Run run;
    QCOMPARE(run.print(table), Err::None);
    QCOMPARE(run.printer.operations.mid(7, 3),
             QStringList({"FontBold False", "FontUnderline False", "FontItalic False"}));
}

// The last column lists what the second sample has already set when its bad cell is reached. Cells
// are converted one by one in the order name, size, bold, underline, italic, so a bad underline
// still leaves name, size and bold in the record. The text 1E39 is a proper number but exceeds the
// largest single, about 3.4E38, and so gives Overflow.
void TestPrint::badCellStopsAtThatSample_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<Err>("error");
    QTest::addColumn<QStringList>("fontSetBeforeFailing");

    const QStringList name = {"FontName Second"};
    QTest::newRow("size with unit") << Column::Size << "12pt" << Err::TypeMismatch << name;
    QTest::newRow("size as a word") << Column::Size << "twelve" << Err::TypeMismatch << name;
    QTest::newRow("empty size text") << Column::Size << "" << Err::TypeMismatch << name;
    QTest::newRow("size beyond single") << Column::Size << "1E39" << Err::Overflow << name;
    QTest::newRow("bold as a word")
        << Column::Bold << "yes" << Err::TypeMismatch << name + QStringList{"FontSize 12"};
    QTest::newRow("underline True") << Column::Underline << "True" << Err::TypeMismatch
                                    << name + QStringList{"FontSize 12", "FontBold False"};
    QTest::newRow("italic empty text")
        << Column::Italic << "" << Err::TypeMismatch
        << name + QStringList{"FontSize 12", "FontBold False", "FontUnderline False"};
}

// The bad sample stands between two good ones: the first is printed in full, the second gives no
// line and the third is not reached.
void TestPrint::badCellStopsAtThatSample()
{
    QFETCH(int, column);
    QFETCH(QString, value);
    QFETCH(Err, error);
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
    // An empty line closes a sample, so whatever follows the last one belongs to the failing
    // sample. Comparing the whole rest also shows that nothing comes after KillDoc.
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

// The failing operation is not recorded and KillDoc takes its place, so the record has failAt
// entries plus one. With failAt 0, KillDoc is the sole entry.
void TestPrint::printerFailureEndsTheCommandSilently()
{
    QFETCH(int, failAt);
    SampleTable table;
    addSample(table, 0, "DejaVu Sans", "12", "sample");
    Run run;
    run.printer.failAt = failAt;
    run.printer.failCode = Err::DeviceIO;
    QCOMPARE(run.print(table), Err::DeviceIO);
    QCOMPARE(run.printer.operations.size(), failAt + 1);
    QVERIFY(!run.printer.operations.contains("EndDoc"));
    QCOMPARE(run.printer.operations.last(), "KillDoc");
    QVERIFY(run.ui.messages.empty());
}

// The printer's record must stay empty, without even the origin settings, so the dialog has to be
// answered before the printer is touched.
void TestPrint::cancelPrintsNothingAndShowsNothing()
{
    SampleTable table;
    addSample(table, 0, "DejaVu Sans", "12", "sample");
    Run run;
    run.dialog.cancel = true;
    QCOMPARE(run.print(table), Err::Cancel);
    QVERIFY(run.printer.operations.isEmpty());
    QCOMPARE(run.ui.doEventsCalls, 0);
    QVERIFY(run.ui.messages.empty());
    QCOMPARE(run.dialog.shown.size(), std::size_t(1));

    // A dialog that cannot be shown at all ends the command the same way.
    Run broken;
    broken.dialog.failCode = Err::PrinterError;
    QCOMPARE(broken.print(table), Err::PrinterError);
    QVERIFY(broken.printer.operations.isEmpty());
}

// The first doEvents call comes before the second sample is printed. Its text can still appear
// after the table is cleared only if the command took the cells it needs beforehand, so reading
// the table again inside the loop would break this test.
void TestPrint::changesWhilePrintingLeaveTheDocumentAsItBegan()
{
    SampleTable table;
    addSample(table, 0, "DejaVu Sans", "12", "before");
    addSample(table, 1, "DejaVu Serif", "14", "removed meanwhile");
    Run run;
    run.ui.onDoEvents = [&] {
        // Handlers that run while events are let through edit the table and clear it.
        table.setCell(0, Column::Sample, Cell("after"));
        table.setCell(0, Column::Face, Cell("Liberation Mono"));
        table.setCell(0, Column::Size, Cell("99"));
        table.clearRow(1);
        table.clear();
    };
    QCOMPARE(run.print(table), Err::None);
    QCOMPARE(run.printer.printedLines(),
             QStringList({" ", "before", "DejaVu Sans (12)", "", "removed meanwhile",
                          "DejaVu Serif (14)", ""}));
    QVERIFY(!run.printer.operations.contains("FontName Liberation Mono"));
    QCOMPARE(run.ui.doEventsCalls, 2);
}

// The moc file is included at the end because the Q_OBJECT class is defined in a source file and
// not in a header.
QTEST_MAIN(TestPrint)
#include "tst_print.moc"

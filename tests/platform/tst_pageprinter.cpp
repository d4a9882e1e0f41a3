#include "platform/base/errors.h"
#include "platform/print/pageprinter.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTest>

using namespace gv;

// The page printer over a PDF writer: layout in twips, page breaks, and nothing written
// before EndDoc.
class TestPagePrinter : public QObject
{
    Q_OBJECT
private slots:
    void lineMovesDownOneLineHeight();
    void lineRunningPastTheBottomStartsANewPage();
    void documentReachesTheDeviceOnlyAtEndDoc();
    void fontSizeSettlesWithinRange_data();
    void fontSizeSettlesWithinRange();
};

namespace {

struct Pdf
{
    QBuffer buffer;
    QPdfWriter writer{&buffer};
    Pdf()
    {
        buffer.open(QIODevice::WriteOnly);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    }
};

} // namespace

void TestPagePrinter::lineMovesDownOneLineHeight()
{
    Pdf pdf;
    PagePrinter printer(pdf.writer);
    QCOMPARE(printer.setScaleTop(-720), 0);
    QCOMPARE(printer.setCurrentX(1000), 0);
    QCOMPARE(printer.setFontName(QStringLiteral("DejaVu Sans")), 0);
    QCOMPARE(printer.setFontSize(12), 0);
    QCOMPARE(printer.printLine(QStringLiteral("First")), 0);
    const double oneLine = printer.currentY();
    QCOMPARE(printer.currentX(), 0.0);
    // 12 points are 240 twips; a line of DejaVu Sans is a little taller than its size.
    QVERIFY2(oneLine > 240 && oneLine < 360, qPrintable(QString::number(oneLine)));

    QCOMPARE(printer.printLine(QString()), 0);
    QCOMPARE(printer.currentY(), 2 * oneLine);

    QCOMPARE(printer.setFontSize(24), 0);
    QCOMPARE(printer.printLine(QStringLiteral("Twice as tall")), 0);
    QVERIFY(qAbs((printer.currentY() - 2 * oneLine) - 2 * oneLine) < 20);
    QCOMPARE(printer.pageCount(), 1);
}

void TestPagePrinter::lineRunningPastTheBottomStartsANewPage()
{
    Pdf pdf;
    PagePrinter printer(pdf.writer);
    printer.setScaleTop(-720);
    printer.setFontName(QStringLiteral("DejaVu Serif"));
    printer.setFontSize(72);

    // A4 with 10 mm margins leaves about 10.9 inches: nine lines of 72 points fit with the
    // half inch above them, the tenth goes to the next page.
    const double pageTwips = pdf.writer.height() * 1440.0 / pdf.writer.logicalDpiY();
    double before = 0;
    int lines = 0;
    while (printer.pageCount() < 2) {
        before = printer.currentY();
        QCOMPARE(printer.printLine(QStringLiteral("Line %1").arg(++lines)), 0);
        QVERIFY(lines < 100);
    }
    const double height = printer.currentY();   // the first line of page 2 starts at 0
    QVERIFY(before + 720 + height > pageTwips); // it did not fit on page 1
    QVERIFY(before + 720 <= pageTwips);
    QVERIFY2(lines >= 8 && lines <= 11, qPrintable(QString::number(lines)));

    QCOMPARE(printer.endDoc(), 0);
    QVERIFY(pdf.buffer.data().startsWith("%PDF"));
    const QString text = QString::fromLatin1(pdf.buffer.data());
    QCOMPARE(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))), 2);
}

void TestPagePrinter::documentReachesTheDeviceOnlyAtEndDoc()
{
    Pdf pdf;
    {
        PagePrinter printer(pdf.writer);
        QCOMPARE(printer.printLine(QStringLiteral("abandoned")), 0);
        QVERIFY(pdf.buffer.data().isEmpty());
        QCOMPARE(printer.killDoc(), 0);
        QCOMPARE(printer.pageCount(), 0);
        QCOMPARE(printer.endDoc(), 0); // no document begun: nothing to hand over
        QVERIFY(pdf.buffer.data().isEmpty());

        QCOMPARE(printer.printLine(QStringLiteral("left unfinished")), 0);
    } // going away without EndDoc abandons the document too
    QVERIFY(pdf.buffer.data().isEmpty());

    PagePrinter printer(pdf.writer);
    QCOMPARE(printer.printLine(QStringLiteral("kept")), 0);
    QCOMPARE(printer.endDoc(), 0);
    QVERIFY(pdf.buffer.data().startsWith("%PDF"));
    QCOMPARE(printer.currentY(), 0.0);
}

void TestPagePrinter::fontSizeSettlesWithinRange_data()
{
    QTest::addColumn<double>("requested");
    QTest::addColumn<int>("error");
    QTest::addColumn<double>("settled");

    QTest::newRow("ordinary") << 10.5 << 0 << 10.5;
    QTest::newRow("zero") << 0.0 << 0 << PagePrinter::MinFontSize;
    QTest::newRow("negative") << -12.0 << 0 << PagePrinter::MinFontSize;
    QTest::newRow("huge") << 1e6 << 0 << PagePrinter::MaxFontSize;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << int(Err::Overflow)
                              << PagePrinter::DefaultFontSize;
}

void TestPagePrinter::fontSizeSettlesWithinRange()
{
    QFETCH(double, requested);
    QFETCH(int, error);
    QFETCH(double, settled);
    Pdf pdf;
    PagePrinter printer(pdf.writer);
    QCOMPARE(printer.setFontSize(requested), error);
    QCOMPARE(printer.fontSize(), settled);
}

QTEST_MAIN(TestPagePrinter)
#include "tst_pageprinter.moc"

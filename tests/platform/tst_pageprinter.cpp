/*
 * Prints through the page printer into PDF writers and checks the cursor, the page breaks, the
 * moment of output and the drawn ink. The layout tests read positions back in twips, and the
 * output tests look at the PDF bytes held in memory. Two further tests have pdftoppm turn the PDF
 * into pixels, and are skipped where that tool or the font is absent. The main function prepares a
 * private font directory before the application object exists, since the fonts must be in place
 * when they are first looked up.
 */
#include "platform/base/errors.h"
#include "platform/print/pageprinter.h"

#include "platform/gdi/fonts.h"
#include "platform/gdi/text.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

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
    void namedInstancesPrintAsThemselves();
    void everyFacesLineReachesThePage_data();
    void everyFacesLineReachesThePage();
};

namespace {

// An A4 PDF device that writes to memory. The buffer is declared ahead of the writer because the
// writer is constructed with its address and must be destroyed first. Tests likewise declare their
// Pdf before the printer, which works on its writer.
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
    QCOMPARE(printer.setScaleTop(-720), Err::None);
    // A starting X other than 0 makes the return to the left edge after the line visible.
    QCOMPARE(printer.setCurrentX(1000), Err::None);
    QCOMPARE(printer.setFontName(QStringLiteral("DejaVu Sans")), Err::None);
    QCOMPARE(printer.setFontSize(12), Err::None);
    QCOMPARE(printer.printLine(QStringLiteral("First")), Err::None);
    const double oneLine = printer.currentY();
    QCOMPARE(printer.currentX(), 0.0);
    // 12 points are 240 twips; a line of DejaVu Sans is a little taller than its size.
    QVERIFY2(oneLine > 240 && oneLine < 360, qPrintable(QString::number(oneLine)));

    // An empty text still advances by a full line of the current font.
    QCOMPARE(printer.printLine(QString()), Err::None);
    QCOMPARE(printer.currentY(), 2 * oneLine);

    QCOMPARE(printer.setFontSize(24), Err::None);
    QCOMPARE(printer.printLine(QStringLiteral("Twice as tall")), Err::None);
    // The cursor stood at two lines of 12 points, and one line of 24 points should add as much
    // again: with a line of 280 twips, Y goes from 560 to about 1120. The 20 twips of slack, one
    // point, absorb rounding of font metrics.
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
    // When the loop ends, before holds the Y at which the line that opened page 2 would have
    // started on page 1. The limit of 100 lines ends the test if no break ever comes.
    while (printer.pageCount() < 2) {
        before = printer.currentY();
        QCOMPARE(printer.printLine(QStringLiteral("Line %1").arg(++lines)), Err::None);
        QVERIFY(lines < 100);
    }
    const double height = printer.currentY();   // the first line of page 2 starts at 0
    QVERIFY(before + 720 + height > pageTwips); // it did not fit on page 1
    // That line would still have begun on the page, so no earlier line had run past the bottom
    // without a break. The 720 is the scale top: Y 0 lies half an inch below the top of the
    // printable area.
    QVERIFY(before + 720 <= pageTwips);
    QVERIFY2(lines >= 8 && lines <= 11, qPrintable(QString::number(lines)));

    QCOMPARE(printer.endDoc(), Err::None);
    QVERIFY(pdf.buffer.data().startsWith("%PDF"));
    // Latin-1 turns each byte into one character, so binary streams in the PDF cannot upset the
    // conversion.
    const QString text = QString::fromLatin1(pdf.buffer.data());
    // The lookahead keeps the page tree node, /Type /Pages, out of the count, leaving one match
    // for each page object.
    QCOMPARE(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))), 2);
}

void TestPagePrinter::documentReachesTheDeviceOnlyAtEndDoc()
{
    Pdf pdf;
    {
        PagePrinter printer(pdf.writer);
        QCOMPARE(printer.printLine(QStringLiteral("abandoned")), Err::None);
        // The printed line is held back by the printer; even the PDF header has not been written
        // yet.
        QVERIFY(pdf.buffer.data().isEmpty());
        QCOMPARE(printer.killDoc(), Err::None);
        QCOMPARE(printer.pageCount(), 0);
        QCOMPARE(printer.endDoc(), Err::None); // no document begun: nothing to hand over
        QVERIFY(pdf.buffer.data().isEmpty());

        // The inner scope destroys this printer with a document open, while the writer and buffer
        // live on to be inspected.
        QCOMPARE(printer.printLine(QStringLiteral("left unfinished")), Err::None);
    } // going away without EndDoc abandons the document too
    QVERIFY(pdf.buffer.data().isEmpty());

    // A new printer on the same writer shows that the abandoned documents left the device usable
    // and empty.
    PagePrinter printer(pdf.writer);
    QCOMPARE(printer.printLine(QStringLiteral("kept")), Err::None);
    QCOMPARE(printer.endDoc(), Err::None);
    QVERIFY(pdf.buffer.data().startsWith("%PDF"));
    QCOMPARE(printer.currentY(), 0.0);
}

void TestPagePrinter::fontSizeSettlesWithinRange_data()
{
    QTest::addColumn<double>("requested");
    QTest::addColumn<Err>("error");
    QTest::addColumn<double>("settled");

    QTest::newRow("ordinary") << 10.5 << Err::None << 10.5;
    // Finite sizes out of range are clamped and still report success. Infinity is refused with
    // Overflow, and the new printer keeps its default size.
    QTest::newRow("zero") << 0.0 << Err::None << PagePrinter::MinFontSize;
    QTest::newRow("negative") << -12.0 << Err::None << PagePrinter::MinFontSize;
    QTest::newRow("huge") << 1e6 << Err::None << PagePrinter::MaxFontSize;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << Err::Overflow
                              << PagePrinter::DefaultFontSize;
}

void TestPagePrinter::fontSizeSettlesWithinRange()
{
    QFETCH(double, requested);
    QFETCH(Err, error);
    QFETCH(double, settled);
    Pdf pdf;
    PagePrinter printer(pdf.writer);
    QCOMPARE(printer.setFontSize(requested), error);
    QCOMPARE(printer.fontSize(), settled);
}

// Named instances of a variable font, which the toolkit's fonts cannot select, print as
// their own outlines: the page of "Inter Black" carries far more ink than that of "Inter
// Thin", and neither is empty.
void TestPagePrinter::namedInstancesPrintAsThemselves()
{
    if (!QFile::exists(QStringLiteral("/usr/share/fonts/truetype/inter-vf/Inter.var.ttf")))
        QSKIP("fonts-inter-variable is not installed");
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    QTemporaryDir dir;
    // Returns the summed darkness of the page printed in the given family, or -1 when a step
    // fails. Since -1 is neither above 0 nor above three times a positive amount, the checks below
    // catch such a failure.
    const auto inkOfPage = [&](const QString &family) -> qint64 {
        Pdf pdf;
        PagePrinter printer(pdf.writer);
        printer.setFontName(family);
        printer.setFontSize(36);
        printer.printLine(QStringLiteral("Hamburgefonstiv"));
        if (printer.endDoc() != Err::None)
            return -1;
        const QString pdfFile = dir.filePath(family + QStringLiteral(".pdf"));
        QFile out(pdfFile);
        if (!out.open(QIODevice::WriteOnly) || out.write(pdf.buffer.data()) < 0)
            return -1;
        // Closing flushes the file, so that pdftoppm, a separate process, finds all of it.
        out.close();
        const QString stem = dir.filePath(family);
        // With -singlefile the image is named after the stem plus .png, without a page number. The
        // low 50 dots an inch are enough for comparing amounts of ink.
        if (QProcess::execute(pdftoppm,
                              {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                               QStringLiteral("-singlefile"), pdfFile, stem}) != 0)
            return -1;
        const QImage page(stem + QStringLiteral(".png"));
        // White adds 0 and black 255 per pixel, with grey edges in between. An image that failed
        // to load has no rows and gives 0, which fails the check on the thin face.
        qint64 ink = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                ink += 255 - qGray(page.pixel(x, y));
        return ink;
    };
    const qint64 thin = inkOfPage(QStringLiteral("Inter Thin"));
    const qint64 black = inkOfPage(QStringLiteral("Inter Black"));
    QVERIFY(thin > 0);
    QVERIFY2(black > 3 * thin, qPrintable(QStringLiteral("%1 against %2").arg(black).arg(thin)));
}

void TestPagePrinter::everyFacesLineReachesThePage_data()
{
    QTest::addColumn<QString>("face");
    QTest::newRow("ordinary") << "DejaVu Sans";
    // Installed for this test (main, below): outlines 44 ems tall on an em of 16 units.
    QTest::newRow("em of 16 units, TrueType") << "Glyvarin Seed";
    QTest::newRow("em of 16 units, CFF") << "Glyvarin Seed CFF";
}

void TestPagePrinter::everyFacesLineReachesThePage()
{
    QFETCH(QString, face);
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        QSKIP("pdftoppm is not installed");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.pdf"));
    const QByteArray text("HH");
    QRectF expected; // where the glyphs' ink lies on the page, in the writer's pixels
    double dpi = 0;
    QRectF page;
    {
        // The block ends the lives of the printer and the writer before pdftoppm opens the file.
        QPdfWriter writer(file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // Without margins the writer's origin is the corner of the paper, so the expected
        // positions can be compared with the rendered page without an offset.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        dpi = writer.logicalDpiY();
        page = QRectF(0, 0, writer.width(), writer.height());
        PagePrinter printer(writer);
        printer.setScaleTop(-720);
        printer.setFontName(face);
        printer.setFontSize(24);
        const std::shared_ptr<const FontObject> font = printer.fontObject();
        QVERIFY(font);
        // A substitute font would make the measurements meaningless, so a family other than the
        // requested one skips the row.
        if (font->family() != face)
            QSKIP("the face is not installed");
        // The scale top of -720 twips is half an inch, hence dpi / 2; the baseline lies one ascent
        // below that.
        const double baseline = dpi / 2 + font->ascent;
        // Repeats the layout of the line apart from the printer and unites the box of each glyph
        // outline, moved to its pen position. The limits of 1e9 on either side lie far beyond the
        // page.
        layOutLine(
            *font, ansiCodePage(), 0, text.constData(), text.size(), 0, -1e9, 1e9,
            [&](quint32 code, double pen) {
                expected |=
                    font->outline(font->glyph(code)).boundingRect().translated(pen, baseline);
            });
        QCOMPARE(printer.printLine(QString::fromLatin1(text)), Err::None);
        QCOMPARE(printer.endDoc(), Err::None);
    }
    // Ink beyond the paper cannot be rendered. Glyphs 44 ems tall at 24 points measure 1056
    // points, more than the 842 of an A4 page, so the expected box is cut to the page too.
    expected &= page;
    QVERIFY(!expected.isEmpty());

    // The first page as a reader shows it, at 30 dots an inch: the ink where the glyphs are.
    const int shownDpi = 30;
    QProcess render;
    // With no output name given, pdftoppm writes the image to standard output; -gray makes it a
    // PGM with one byte per pixel.
    render.start(pdftoppm, {QStringLiteral("-r"), QString::number(shownDpi),
                            QStringLiteral("-gray"), QStringLiteral("-f"), QStringLiteral("1"),
                            QStringLiteral("-l"), QStringLiteral("1"), file});
    QVERIFY(render.waitForFinished(60000));
    QCOMPARE(render.exitCode(), 0);
    const QByteArray pgm = render.readAllStandardOutput();
    // The header fields are separated by whitespace: P5, width, height and the maximum value. The
    // first 64 bytes are enough to hold them.
    const QList<QByteArray> header = pgm.left(64).simplified().split(' ');
    QVERIFY(header.size() >= 4 && header[0] == "P5");
    const int width = header[1].toInt();
    const int height = header[2].toInt();
    // Taking the pixels from the end avoids having to find where the header stops; the size check
    // below notices output that is too short.
    const QByteArray pixels = pgm.right(qsizetype(width) * height);
    QCOMPARE(pixels.size(), qsizetype(width) * height);
    QRect ink;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixels darker than middle grey count as ink, which leaves out faint antialiased
            // edges. The box starts null, and uniting it with the first pixel yields that pixel
            // alone.
            if (uchar(pixels[y * width + x]) < 128)
                ink |= QRect(x, y, 1, 1);
        }
    }
    // Scales writer pixels to rendered ones: at 1200 dots an inch the factor is 30 / 1200 = 0.025,
    // and the half inch of 600 pixels becomes 15.
    const double toShown = shownDpi / dpi;
    const QRect wanted = QRectF(expected.topLeft() * toShown, expected.size() * toShown).toRect();
    // Two pixels at 30 dots an inch, a fifteenth of an inch, allow for rounding and for the edges
    // lost to the threshold.
    const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
    QVERIFY2(near(ink.left(), wanted.left()) && near(ink.top(), wanted.top()) &&
                 near(ink.right(), wanted.right()) && near(ink.bottom(), wanted.bottom()),
             qPrintable(QStringLiteral("ink %1,%2 %3x%4, glyphs %5,%6 %7x%8")
                            .arg(ink.x())
                            .arg(ink.y())
                            .arg(ink.width())
                            .arg(ink.height())
                            .arg(wanted.x())
                            .arg(wanted.y())
                            .arg(wanted.width())
                            .arg(wanted.height())));
}

// The faces made from scratch are installed for a user of the test's own before the font
// databases are read.
int main(int argc, char **argv)
{
    // Declared before the application object, so the directory is removed after the application
    // has gone.
    QTemporaryDir home;
    const QString fonts = home.filePath(QStringLiteral("data/fonts"));
    QDir().mkpath(fonts);
    for (const char *seed : {"ttf-units-per-em-16", "otf-units-per-em-16"}) {
        QFile::copy(QStringLiteral(GLYVARIN_FUZZ_CORPUS "/fontview_truetype/") + seed,
                    fonts + '/' + seed);
    }
    // Font lookup searches the fonts directory below XDG_DATA_HOME, so both variables must be set
    // before QGuiApplication is constructed. The separate cache keeps the temporary fonts out of
    // the user's own.
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toLocal8Bit());
    QGuiApplication app(argc, argv);
    TestPagePrinter test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_pageprinter.moc"

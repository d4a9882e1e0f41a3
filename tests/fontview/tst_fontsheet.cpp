// Drawing a font file's samples: sizes, ink where the text is, bitmap faces, and fonts
// whose directory holds together but whose contents are garbage.

#include "fontview/charactermap.h"
#include "fontview/fontfile.h"
#include "fontview/fontsheet.h"
#include "fontview/glyphtext.h"

#include "../support/fontfixtures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace gv;

namespace {

// Pixels darker than mid-grey inside the rectangle.
int inkIn(const QImage &image, const QRect &rect)
{
    int ink = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                ++ink;
        }
    }
    return ink;
}

QImage paintWhole(const FontSheet &sheet)
{
    QImage image(sheet.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    sheet.paint(painter, image.rect());
    return image;
}

// The page painted on a device of that many device pixels per pixel, as a screen's
// backing store holds it.
QImage paintAtScale(const FontSheet &sheet, double scale)
{
    QImage image((QSizeF(sheet.size()) * scale).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    sheet.paint(painter, QRect(QPoint(0, 0), sheet.size()));
    return image;
}

// A line's band of the page in device pixels.
QRect deviceBand(const QImage &image, const FontSheet::Line &line, double scale)
{
    const int top = int(line.top * scale);
    const int bottom = int(std::ceil((line.top + line.height) * scale));
    return QRect(0, top, image.width(), bottom - top).intersected(image.rect());
}

// How the steps between neighbouring columns (edges of glyphs) fall on the column phases
// modulo period: the smallest phase's share of them all. An image enlarged by n/d changes
// value only on some phases of n columns (none at all on one); one drawn at device pixels
// on all of them about evenly.
double weakestEdgePhase(const QImage &image, const QRect &band, int period)
{
    std::vector<int> edges(size_t(period), 0);
    int all = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left() + 1; x <= band.right(); ++x) {
            if (std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(x - 1, y))) >= 64) {
                ++edges[size_t(x % period)];
                ++all;
            }
        }
    }
    if (all == 0)
        return 0;
    return double(*std::min_element(edges.begin(), edges.end())) / all;
}

// The ink of the band: how much darker than white it is, summed.
qint64 inkSum(const QImage &image, const QRect &band)
{
    qint64 sum = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x)
            sum += 255 - qGray(image.pixel(x, y));
    }
    return sum;
}

// FreeType's own rendering of the characters at that many device pixels per em, summed:
// what the line's ink must be when its glyphs do not overlap.
qint64 freetypeInk(FT_Face face, double ppem, QStringView text)
{
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(ppem * 64)), 72, 72) != 0)
        return -1;
    qint64 sum = 0;
    for (const char32_t c : text.toUcs4()) {
        if (FT_Load_Char(face, c, FT_LOAD_DEFAULT | FT_LOAD_RENDER) != 0)
            return -1;
        const FT_Bitmap &bitmap = face->glyph->bitmap;
        for (unsigned r = 0; r < bitmap.rows; ++r) {
            for (unsigned col = 0; col < bitmap.width; ++col)
                sum += bitmap.buffer[qsizetype(r) * bitmap.pitch + col];
        }
    }
    return sum;
}

// The font with the bytes of one table replaced by noise.
QByteArray withTableGarbled(QByteArray font, const char *tableTag)
{
    const quint16 numTables = fixtures::u16(font, 4);
    for (int t = 0; t < numTables; ++t) {
        const qsizetype record = 12 + 16 * t;
        if (font.mid(record, 4) != tableTag)
            continue;
        const quint32 offset = fixtures::u32(font, record + 8);
        const quint32 length = fixtures::u32(font, record + 12);
        font.replace(offset, length, fixtures::randomBytes(length, offset));
    }
    return font;
}

} // namespace

class TestFontSheet : public QObject
{
    Q_OBJECT
private slots:
    void outlineFaceWaterfall();
    void partOfThePageFirst();
    void linesDrawnAheadPaintAlike_data();
    void linesDrawnAheadPaintAlike();
    void bitmapFaceDrawsItsOwnSizes();
    void bitmapZoomIsPixelForPixel_data();
    void bitmapZoomIsPixelForPixel();
    void ansiCodesForBitmapFaces();
    void outlinesAtDevicePixels_data();
    void outlinesAtDevicePixels();
    void bitmapFacesInWholeDevicePixels_data();
    void bitmapFacesInWholeDevicePixels();
    void paintedAnewAtAnotherScale();
    void characterGridAtDevicePixels();
    void collectionHasAPartPerFace();
    void garbledFontsDrawWithoutHarm_data();
    void garbledFontsDrawWithoutHarm();
    void madeFontsDraw_data();
    void madeFontsDraw();
    void fuzzSeedsDrawWithoutHarm_data();
    void fuzzSeedsDrawWithoutHarm();
};

void TestFontSheet::outlineFaceWaterfall()
{
    const FontLoad load = loadFontFile(fixtures::DejaVuSans);
    QVERIFY(load.ok());
    const FontSheet sheet(*load.value(), 96, QApplication::font());

    // A heading, the character set in three lines, then the sentence at the seven sizes,
    // growing, each labelled in points.
    const auto &lines = sheet.lines();
    QCOMPARE(lines.size(), size_t(11));
    QCOMPARE(lines[0].kind, FontSheet::Line::Heading);
    QCOMPARE(lines[0].text, QStringLiteral("DejaVu Sans Book"));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(lines[size_t(1 + i)].text, CharacterLines[i]);
        QCOMPARE(lines[size_t(1 + i)].size.pixelSize, 32); // 24 pt at 96 dpi
        QVERIFY(lines[size_t(1 + i)].label.isEmpty());
    }
    const int expectedPixels[] = {16, 24, 32, 48, 64, 80, 96};
    for (int i = 0; i < 7; ++i) {
        const FontSheet::Line &line = lines[size_t(4 + i)];
        QCOMPARE(line.text, SampleSentence);
        QCOMPARE(line.label, QStringLiteral("%1 pt").arg(WaterfallPoints[i]));
        QCOMPARE(line.size.pixelSize, expectedPixels[i]);
        QVERIFY(line.top > lines[size_t(3 + i)].top);
        if (i > 0) {
            QVERIFY(line.height > lines[size_t(3 + i)].height);
            QVERIFY(line.width > lines[size_t(3 + i)].width);
        }
        // The measured width is what drawing uses, give or take hinting.
        const RenderedText &text = sheet.rendered(int(4 + i));
        QVERIFY(!text.image.isNull());
        QVERIFY2(qAbs(text.advance - line.width) <= line.width / 20 + 2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(text.advance).arg(line.width)));
    }
    // The page is as wide as its widest line: the window can show it whole.
    QVERIFY(sheet.size().width() >= lines[10].width);
    QVERIFY(sheet.size().height() > lines[10].top + lines[10].height);
    // On a narrower screen the page is as wide as the widest line that still fits.
    QCOMPARE(sheet.widthWithin(100000), sheet.size().width());
    QCOMPARE(sheet.widthWithin(lines[7].right), lines[7].right);
    QCOMPARE(sheet.widthWithin(lines[8].right - 1), lines[7].right);

    // Ink lands in each text line's band, and scales with the size.
    const QImage page = paintWhole(sheet);
    int previous = 0;
    for (size_t i = 4; i < lines.size(); ++i) {
        const QRect band(0, lines[i].top, page.width(), lines[i].height);
        const int ink = inkIn(page, band);
        QVERIFY2(ink > previous, qPrintable(QString::number(ink)));
        previous = ink;
    }
}

void TestFontSheet::partOfThePageFirst()
{
    // A window shows the left part of the long lines first; scrolled to the right later, the
    // page is what it would have been drawn whole at once.
    const FontLoad load = loadFontFile(fixtures::DejaVuSans);
    QVERIFY(load.ok());
    const FontSheet sheet(*load.value(), 96, QApplication::font());
    QImage image(sheet.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    const auto expose = [&](const QRect &rect) {
        painter.setClipRect(rect); // as a widget's painter is clipped to what is exposed
        sheet.paint(painter, rect);
    };
    expose(QRect(0, 0, 400, image.height()));
    QVERIFY(inkIn(image, QRect(100, 0, 300, image.height())) > 0);
    for (const int left : {400, 1000, 1700})
        expose(QRect(left, 0, image.width() - left, image.height()));
    painter.end();
    const FontSheet fresh(*load.value(), 96, QApplication::font());
    QCOMPARE(image, paintWhole(fresh));
    QCOMPARE(sheet.rendered(10).advance, fresh.rendered(10).advance);
}

void TestFontSheet::linesDrawnAheadPaintAlike_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("zoom");
    QTest::newRow("outline face, as wide as a screen") << fixtures::DejaVuSans << 1280 << 1;
    QTest::newRow("outline face, narrower than the window") << fixtures::DejaVuSans << 150 << 1;
    QTest::newRow("collection: the second face is drawn when painted") << QString() << 1280 << 1;
    QTest::newRow("bitmap faces, zoomed")
        << QStringLiteral("/usr/share/wine/fonts/sserife.fon") << 1280 << 2;
}

// The first face's lines drawn ahead on a thread of their own paint exactly as the lines
// drawn when painted, in the part first exposed and after scrolling on.
void TestFontSheet::linesDrawnAheadPaintAlike()
{
    QFETCH(QString, file);
    QFETCH(int, width);
    QFETCH(int, zoom);
    QTemporaryDir dir;
    if (file.isEmpty()) {
        file = dir.filePath("pair.ttc");
        QVERIFY(fixtures::writeAll(
            file, fixtures::makeCollection({fixtures::readAll(fixtures::DejaVuSans),
                                            fixtures::readAll(fixtures::DejaVuSerif)})));
    }
    if (!QFile::exists(file))
        QSKIP("the font file is not installed");
    const FontLoad load = loadFontFile(file);
    QVERIFY2(load.ok(), qPrintable(load.error()));
    auto ahead = std::make_shared<LinesAhead>(load.value()->data(), 96, width);
    const FontSheet sheet(*load.value(), 96, QApplication::font(), zoom, ahead);
    QImage image(sheet.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    for (const int left : {0, 400, 1000}) {
        const QRect rect(left, 0, left == 0 ? 400 : image.width() - left, image.height());
        painter.setClipRect(rect);
        sheet.paint(painter, rect);
    }
    painter.end();
    const FontSheet fresh(*load.value(), 96, QApplication::font(), zoom);
    QCOMPARE(image, paintWhole(fresh));
    // Each line is handed over once; another face or size gets nothing.
    QVERIFY(!ahead->take(0, sheet.lines()[1].size, sheet.lines()[1].text));
    QVERIFY(!ahead->take(1, sheet.lines()[1].size, sheet.lines()[1].text));
}

void TestFontSheet::bitmapFaceDrawsItsOwnSizes()
{
    const FontLoad load = loadFontFile("/usr/share/wine/fonts/sserife.fon");
    QVERIFY2(load.ok(), qPrintable(load.error()));
    const FontSheet sheet(*load.value(), 96, QApplication::font());
    // Per face: a heading with its size, the character set, the sentence at its one size.
    QCOMPARE(sheet.lines().size(), size_t(3 * 5));
    const QImage page = paintWhole(sheet);
    for (const FontSheet::Line &line : sheet.lines()) {
        if (line.kind != FontSheet::Line::Text) {
            const Strike &strike = load.value()->info(line.face).strikes[0];
            QVERIFY2(line.text.contains(QStringLiteral("%1 px, %2 pt")
                                            .arg(strike.pixelSize)
                                            .arg(QString::number(strike.points, 'g', 3))),
                     qPrintable(line.text));
            continue;
        }
        QVERIFY(line.size.strike >= 0);
        QVERIFY(line.label.isEmpty() || line.label.endsWith(" pt"));
        const QRect textBand(60, line.top, page.width() - 60, line.height);
        QVERIFY(inkIn(page, textBand) > 50);
    }
}

void TestFontSheet::bitmapZoomIsPixelForPixel_data()
{
    QTest::addColumn<int>("zoom");
    QTest::newRow("2x") << 2;
    QTest::newRow("3x") << 3;
}

void TestFontSheet::bitmapZoomIsPixelForPixel()
{
    QFETCH(int, zoom);
    const FontLoad load = loadFontFile(fixtures::WineCourier);
    QVERIFY(load.ok());
    const FontSheet plain(*load.value(), 96, QApplication::font(), 1);
    const FontSheet zoomed(*load.value(), 96, QApplication::font(), zoom);
    QCOMPARE(zoomed.bitmapZoom(), zoom);
    QCOMPARE(plain.lines().size(), zoomed.lines().size());
    const QImage a = paintWhole(plain);
    const QImage b = paintWhole(zoomed);
    for (size_t i = 0; i < plain.lines().size(); ++i) {
        const FontSheet::Line &small = plain.lines()[i];
        const FontSheet::Line &large = zoomed.lines()[i];
        if (small.kind != FontSheet::Line::Text)
            continue;
        QCOMPARE(large.zoom, zoom);
        QCOMPARE(large.width, small.width * zoom);
        // Each pixel of the glyphs becomes a square of pixels: zoom squared as much ink,
        // and no shades between black and the size label's grey (no smoothing).
        const int smallInk = inkIn(a, QRect(0, small.top, a.width(), small.height));
        const QRect band(0, large.top, b.width(), large.height);
        int largeInk = 0, grey = 0;
        for (int y = band.top(); y <= band.bottom(); ++y) {
            for (int x = 0; x < b.width(); ++x) {
                const int g = qGray(b.pixel(x, y));
                largeInk += g < 128;
                grey += g > 0 && g < 128;
            }
        }
        QVERIFY(smallInk > 0);
        QCOMPARE(largeInk, smallInk * zoom * zoom);
        QCOMPARE(grey, 0);
    }
}

void TestFontSheet::ansiCodesForBitmapFaces()
{
    const FontLoad load = loadFontFile(fixtures::WineCourier);
    QVERIFY(load.ok());
    FT_Face face = load.value()->face(0);
    const CodeMode codes = load.value()->info(0).codes;
    QCOMPARE(codes, CodeMode::Ansi);
    // Letters are found by their 1252 bytes, and are different glyphs.
    const FT_UInt a = glyphIndexFor(face, codes, U'A');
    const FT_UInt b = glyphIndexFor(face, codes, U'B');
    QVERIFY(a != 0);
    QVERIFY(b != 0);
    QVERIFY(a != b);
    QCOMPARE(glyphIndexFor(face, codes, U'A'), FT_Get_Char_Index(face, 0x41));
    // é is byte 0xE9 in 1252, € 0x80; a character 1252 lacks becomes "?", as in any
    // text the program turns into 1252.
    QCOMPARE(glyphIndexFor(face, codes, U'\u00E9'), FT_Get_Char_Index(face, 0xE9));
    QCOMPARE(glyphIndexFor(face, codes, U'\u20AC'), FT_Get_Char_Index(face, 0x80));
    QCOMPARE(glyphIndexFor(face, codes, U'\u4E00'), FT_Get_Char_Index(face, '?'));
}

void TestFontSheet::outlinesAtDevicePixels_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("period"); // device columns of one step of an enlargement by scale
    QTest::newRow("2x") << 2.0 << 2;
    QTest::newRow("1.5x") << 1.5 << 3;
    QTest::newRow("1.25x") << 1.25 << 5;
}

void TestFontSheet::outlinesAtDevicePixels()
{
    QFETCH(double, scale);
    QFETCH(int, period);
    const FontLoad load = loadFontFile(fixtures::DejaVuSans);
    QVERIFY(load.ok());
    const FontSheet plain(*load.value(), 96, QApplication::font());
    const FontSheet sheet(*load.value(), 96, QApplication::font(), 1, nullptr, scale);
    // The page is laid out in pixels, as at 1x.
    QCOMPARE(sheet.size(), plain.size());
    QCOMPARE(sheet.lines().size(), plain.lines().size());
    for (size_t i = 0; i < sheet.lines().size(); ++i)
        QCOMPARE(sheet.lines()[i].top, plain.lines()[i].top);

    const QImage page = paintAtScale(sheet, scale);
    // The 1x page enlarged, as a toolkit would show a page drawn at logical pixels.
    const QImage enlarged =
        paintWhole(plain).scaled(page.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    for (const int index : {1, 2, 6}) { // small letters, capitals, the waterfall at 24 pt
        const FontSheet::Line &line = sheet.lines()[size_t(index)];
        const QRect band = deviceBand(page, line, scale);
        // Glyph edges on every phase of the device's columns; the enlarged page misses one.
        QVERIFY2(weakestEdgePhase(page, band, period) > 0.5 / period,
                 qPrintable(QString::number(weakestEdgePhase(page, band, period))));
        QVERIFY(weakestEdgePhase(enlarged, band, period) < 0.2 / period);
    }
    // The ink is FreeType's rendering of the face at the device's size.
    FT_Face face = load.value()->face(0);
    for (const int index : {1, 2}) {
        const FontSheet::Line &line = sheet.lines()[size_t(index)];
        const qint64 expected = freetypeInk(face, line.size.pixelSize * scale, line.text);
        const qint64 drawn = inkSum(page, deviceBand(page, line, scale));
        QVERIFY2(std::abs(drawn - expected) <= expected / 100,
                 qPrintable(QStringLiteral("%1 drawn, %2 by FreeType").arg(drawn).arg(expected)));
    }
}

void TestFontSheet::bitmapFacesInWholeDevicePixels_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("factor"); // device pixels for each of the font's pixels
    QTest::newRow("2x") << 2.0 << 1 << 2;
    QTest::newRow("2x, zoom 3") << 2.0 << 3 << 6;
    QTest::newRow("1.5x") << 1.5 << 1 << 2;
    QTest::newRow("1.5x, zoom 2") << 1.5 << 2 << 3;
    QTest::newRow("1.25x") << 1.25 << 1 << 1;
}

void TestFontSheet::bitmapFacesInWholeDevicePixels()
{
    QFETCH(double, scale);
    QFETCH(int, zoom);
    QFETCH(int, factor);
    QCOMPARE(bitmapFactor(scale, zoom), factor);
    const FontLoad load = loadFontFile(fixtures::WineCourier);
    QVERIFY(load.ok());
    const FontSheet plain(*load.value(), 96, QApplication::font(), 1);
    const FontSheet sheet(*load.value(), 96, QApplication::font(), zoom, nullptr, scale);
    const QImage small = paintWhole(plain);
    const QImage page = paintAtScale(sheet, scale);
    for (size_t i = 0; i < sheet.lines().size(); ++i) {
        const FontSheet::Line &line = sheet.lines()[i];
        if (line.kind != FontSheet::Line::Text)
            continue;
        // Each of the font's pixels a block of factor x factor device pixels, black, all
        // within the line's room; no shade between black and the size label's grey.
        const FontSheet::Line &one = plain.lines()[i];
        const int smallInk = inkIn(small, QRect(0, one.top, small.width(), one.height));
        const QRect band = deviceBand(page, line, scale);
        int ink = 0, grey = 0;
        for (int y = band.top(); y <= band.bottom(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const int g = qGray(page.pixel(x, y));
                ink += g < 128;
                grey += g > 0 && g < 128;
            }
        }
        QVERIFY(smallInk > 0);
        QCOMPARE(ink, smallInk * factor * factor);
        QCOMPARE(grey, 0);
    }
}

void TestFontSheet::paintedAnewAtAnotherScale()
{
    // A window moved to a screen of other device pixels paints the same page there: each
    // line is drawn anew for them, never the lines drawn for the first screen enlarged.
    const FontLoad load = loadFontFile(fixtures::DejaVuSans);
    QVERIFY(load.ok());
    const FontSheet moved(*load.value(), 96, QApplication::font());
    const QImage first = paintWhole(moved);
    const FontSheet fresh(*load.value(), 96, QApplication::font(), 1, nullptr, 2.0);
    QCOMPARE(paintAtScale(moved, 2.0), paintAtScale(fresh, 2.0));
    QCOMPARE(paintWhole(moved), first); // and back
}

void TestFontSheet::characterGridAtDevicePixels()
{
    const FontLoad load = loadFontFile(fixtures::DejaVuSans);
    QVERIFY(load.ok());
    const CharacterGrid grid(*load.value(), 0, 1);
    const int width = grid.cellSize().width() * 16;
    const QRect rows(0, 0, width, grid.cellSize().height() * 8);
    const auto paintGrid = [&](double scale) {
        QImage image((QSizeF(rows.size()) * scale).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        QPainter painter(&image);
        grid.paint(painter, rows, width, -1);
        return image;
    };
    const QImage plain = paintGrid(1.0);
    const QImage sharp = paintGrid(2.0);
    const QImage enlarged =
        plain.scaled(sharp.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QVERIFY(weakestEdgePhase(sharp, sharp.rect(), 2) > 0.25);
    QVERIFY(weakestEdgePhase(enlarged, enlarged.rect(), 2) < 0.1);
    // The glyphs at twice the size: about four times the ink (the cell lines as they were).
    const double ratio = double(inkSum(sharp, sharp.rect())) / inkSum(plain, plain.rect());
    QVERIFY2(ratio > 3.5 && ratio < 4.5, qPrintable(QString::number(ratio)));

    // The large character is as many device pixels as the screen has for it.
    const QImage large = grid.large(40, 100, 2.0);
    QCOMPARE(large.size(), QSize(200, 200));
    QCOMPARE(large.devicePixelRatio(), 2.0);
    QCOMPARE(grid.large(40, 100).size(), QSize(100, 100));
    const double largeRatio =
        double(inkSum(large, large.rect())) / inkSum(grid.large(40, 100), QRect(0, 0, 100, 100));
    QVERIFY2(largeRatio > 3.5 && largeRatio < 4.5, qPrintable(QString::number(largeRatio)));
}

void TestFontSheet::collectionHasAPartPerFace()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("pair.ttc");
    QVERIFY(fixtures::writeAll(
        file, fixtures::makeCollection({fixtures::readAll(fixtures::DejaVuSans),
                                        fixtures::readAll(fixtures::DejaVuSerif)})));
    const FontLoad load = loadFontFile(file);
    QVERIFY(load.ok());
    const FontSheet sheet(*load.value(), 96, QApplication::font());
    QCOMPARE(sheet.lines().size(), size_t(22));
    QVERIFY(sheet.lines()[0].text.startsWith("DejaVu Sans Book"));
    QVERIFY(sheet.lines()[0].text.contains("face 1 of 2"));
    QVERIFY(sheet.lines()[11].text.startsWith("DejaVu Serif Book"));
    // The two faces draw differently.
    QVERIFY(sheet.rendered(2).image != sheet.rendered(13).image);
}

void TestFontSheet::garbledFontsDrawWithoutHarm_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray ttf = fixtures::readAll(fixtures::DejaVuSans);
    for (const char *tag : {"glyf", "loca", "hmtx", "hhea", "cmap", "maxp", "head", "OS/2", "kern",
                            "name", "post", "GPOS"})
        QTest::newRow(tag) << withTableGarbled(ttf, tag);
    QByteArray all = ttf;
    for (const char *tag : {"glyf", "loca", "hmtx", "cmap"})
        all = withTableGarbled(all, tag);
    QTest::newRow("glyf loca hmtx cmap") << all;
}

void TestFontSheet::garbledFontsDrawWithoutHarm()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString file = dir.filePath("garbled.ttf");
    QVERIFY(fixtures::writeAll(file, content));
    // Either the file is refused with a message, or it draws; it never brings the viewer down.
    const FontLoad load = loadFontFile(file);
    if (!load.ok()) {
        QVERIFY(!load.error().isEmpty());
        return;
    }
    const FontSheet sheet(*load.value(), 96, QApplication::font());
    QVERIFY(sheet.size().width() <= 100000);
    QVERIFY(sheet.size().height() <= 100000);
    const QImage page = paintWhole(sheet);
    QVERIFY(!page.isNull());
    for (size_t i = 0; i < sheet.lines().size(); ++i) {
        const QImage &image = sheet.rendered(int(i)).image;
        QVERIFY(image.width() <= 20000 && image.height() <= 2000);
    }
}

// The whole fonts that fuzz/make_seeds.py makes: they must load and draw, or fuzzing
// would start from files that FreeType refuses at once.
void TestFontSheet::madeFontsDraw_data()
{
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("faces");

    const auto row = [](const char *seed, const char *family, const char *style, const char *format,
                        int faces) {
        QTest::newRow(seed) << QString::fromLatin1(seed) << family << style << format << faces;
    };
    row("fontview_truetype/ttf", "Glyvarin Seed", "Regular", "TrueType", 1);
    row("fontview_truetype/ttf-long-loca", "Glyvarin Seed Long", "Bold", "TrueType", 1);
    row("fontview_truetype/ttf-apple", "Glyvarin Seed Mac", "Regular", "TrueType (Macintosh)", 1);
    row("fontview_truetype/otf", "Glyvarin Seed CFF", "Regular", "OpenType (PostScript outlines)",
        1);
    row("fontview_truetype/ttc", "Glyvarin Seed", "Regular", "TrueType Collection", 2);
    row("fontview_truetype/ttc-v2", "Glyvarin Seed", "Regular", "TrueType Collection", 2);
    row("fontview_truetype/woff", "Glyvarin Seed", "Regular", "WOFF", 1);
    row("fontview_truetype/woff-otf", "Glyvarin Seed CFF", "Regular", "WOFF", 1);
    row("fontview_bitmap/fnt-v3", "Glyvarin Seed", "Regular", "Windows bitmap font (.fnt)", 1);
    row("fontview_bitmap/fnt-v2", "Glyvarin Seed Two", "Regular", "Windows bitmap font (.fnt)", 1);
    row("fontview_bitmap/fon-one", "Glyvarin Seed", "Regular", "Windows bitmap font (.fon)", 1);
    row("fontview_bitmap/fon-two-sizes", "Glyvarin Seed", "Regular", "Windows bitmap font (.fon)",
        2);
}

void TestFontSheet::madeFontsDraw()
{
    QFETCH(QString, seed);
    QFETCH(QString, family);
    QFETCH(QString, style);
    QFETCH(QString, format);
    QFETCH(int, faces);

    const QByteArray bytes = fixtures::readAll(QStringLiteral(GLYVARIN_FUZZ_CORPUS "/") + seed);
    QVERIFY(!bytes.isEmpty());
    const FontLoad load = loadFontData(bytes, seed);
    QVERIFY2(load.ok(), qPrintable(load.error()));
    const FontDocument &doc = *load.value();
    QCOMPARE(doc.faceCount(), faces);
    QCOMPARE(doc.info(0).family, family);
    QCOMPARE(doc.info(0).style, style);
    QCOMPARE(doc.info(0).format, format);

    // Every line of samples has ink: the glyphs are read and drawn, not just the tables.
    const FontSheet sheet(doc, 96, QApplication::font());
    int textLines = 0;
    for (size_t i = 0; i < sheet.lines().size(); ++i) {
        if (sheet.lines()[i].kind != FontSheet::Line::Text)
            continue;
        ++textLines;
        const QImage &image = sheet.rendered(int(i)).image;
        QVERIFY2(!image.isNull(), qPrintable(sheet.lines()[i].label));
        int ink = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                ink += qAlpha(image.pixel(x, y)) > 128;
        }
        QVERIFY2(ink > 0, qPrintable(sheet.lines()[i].label));
    }
    QVERIFY(textLines >= 2 * faces);
}

// Every seed of the font fuzz targets, whole, broken, or found by fuzzing to have done harm
// once (kept as "crash-*" files), is refused with a message or drawn.
void TestFontSheet::fuzzSeedsDrawWithoutHarm_data()
{
    QTest::addColumn<QString>("file");
    for (const char *target : {"fontview_truetype", "fontview_bitmap"}) {
        const QDir dir(QStringLiteral(GLYVARIN_FUZZ_CORPUS "/") + QLatin1String(target));
        const QStringList names = dir.entryList(QDir::Files, QDir::Name);
        QVERIFY(!names.isEmpty());
        for (const QString &name : names)
            QTest::newRow(qPrintable(target + (u'/' + name))) << dir.filePath(name);
    }
}

void TestFontSheet::fuzzSeedsDrawWithoutHarm()
{
    QFETCH(QString, file);
    const FontLoad load = loadFontData(fixtures::readAll(file), file);
    if (!load.ok()) {
        QVERIFY(!load.error().isEmpty());
        return;
    }
    const FontSheet sheet(*load.value(), 96, QApplication::font());
    QVERIFY(!paintWhole(sheet).isNull());
}

QTEST_MAIN(TestFontSheet)
#include "tst_fontsheet.moc"

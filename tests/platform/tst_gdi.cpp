#include "platform/base/codepage.h"
#include "platform/gdi/fontlist.h"
#include "platform/gdi/fontmapper.h"
#include "platform/gdi/ftface.h"
#include "platform/gdi/shaping.h"
#include "platform/gdi/text.h"
#include "support/fontfixtures.h"
#include "support/glyphrun.h"
#include "support/ink.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <climits>
#include <cstring>
#include <functional>
#include <thread>

using namespace gv;

namespace {

LOGFONT request(const QByteArray &face, int height, int width = 0, int weight = 400,
                bool italic = false)
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    std::memcpy(lf.lfFaceName.data(), face.constData(),
                std::min<size_t>(face.size(), lf.lfFaceName.size() - 1));
    return lf;
}

using gv::test::inkBounds;

bool isBlank(const QImage &image)
{
    return inkBounds(image).isNull();
}

// Draws with a fresh font and deletes it again; the surface keeps the drawing.
QRect drawAndMeasure(DrawingSurface &surface, const LOGFONT &lf, int x, int y,
                     const QByteArray &text, int extra = 0)
{
    surface.clear();
    const HFONT font = CreateFontIndirectA(lf);
    if (font == 0)
        return {};
    const HFONT old = SelectObject(surface, font);
    SetTextCharacterExtra(surface, extra);
    TextOutA(surface, x, y, text.constData(), int(text.size()));
    SelectObject(surface, old);
    DeleteObject(font);
    return inkBounds(surface.image());
}

// The font's own tables, read here independently of the mapper.
struct FileMetrics
{
    int unitsPerEm = 0;
    int winAscent = 0;
    int winDescent = 0;
    int avgCharWidth = 0;
    int underlinePosition = 0;
    int underlineThickness = 0;
};

QByteArray sfntTable(const QByteArray &font, const char *tag)
{
    using fixtures::u16;
    using fixtures::u32;
    const int tables = u16(font, 4);
    for (int i = 0; i < tables; ++i) {
        const qsizetype record = 12 + 16 * i;
        if (std::memcmp(font.constData() + record, tag, 4) == 0)
            return font.mid(u32(font, record + 8), u32(font, record + 12));
    }
    return {};
}

FileMetrics fileMetrics(const QString &path)
{
    const QByteArray font = fixtures::readAll(path);
    FileMetrics m;
    const QByteArray head = sfntTable(font, "head");
    const QByteArray os2 = sfntTable(font, "OS/2");
    const QByteArray post = sfntTable(font, "post");
    if (head.size() < 20 || os2.size() < 78 || post.size() < 12)
        return m;
    m.unitsPerEm = fixtures::u16(head, 18);
    m.avgCharWidth = qint16(fixtures::u16(os2, 2));
    m.winAscent = fixtures::u16(os2, 74);
    m.winDescent = fixtures::u16(os2, 76);
    m.underlinePosition = qint16(fixtures::u16(post, 8));
    m.underlineThickness = qint16(fixtures::u16(post, 10));
    return m;
}

// What the toolkit draws from exactly this file at this pixel size, glyph after glyph on
// whole-pixel advances.
QImage referenceDrawing(QSize size, const QString &path, int pixelSize, int x, int baseline,
                        const QString &text)
{
    return test::glyphsOnWhite(size, QRawFont(fixtures::readAll(path), pixelSize),
                               QPointF(x, baseline), text);
}

// Pixels whose grey differs by more than a trace.
int differingPixels(const QImage &a, const QImage &b)
{
    int differing = 0;
    for (int row = 0; row < a.height(); ++row) {
        for (int column = 0; column < a.width(); ++column) {
            if (std::abs(qGray(a.pixel(column, row)) - qGray(b.pixel(column, row))) > 8)
                ++differing;
        }
    }
    return differing;
}

// How much ink: the sum of every pixel's darkness.
qint64 inkAmount(const QImage &image)
{
    qint64 sum = 0;
    for (int row = 0; row < image.height(); ++row) {
        for (int column = 0; column < image.width(); ++column)
            sum += 255 - qGray(image.pixel(column, row));
    }
    return sum;
}

// What the toolkit draws from exactly this file at ppem x ratio device pixels: glyph after
// glyph on the whole-pixel advances of the logical size, each origin on the nearest device
// pixel; with an underline as the post table places it at the device size, when asked.
QImage deviceReferenceDrawing(QSize deviceSize, const QString &path, int pixelSize, double ratio,
                              int x, int baseline, const QString &text, int extra, bool underline)
{
    QImage image(deviceSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QByteArray data = fixtures::readAll(path);
    const QRawFont logical(data, pixelSize);
    const QRawFont device(data, pixelSize * ratio);
    const QList<quint32> glyphs = logical.glyphIndexesForString(text);
    const QList<QPointF> advances = logical.advancesForGlyphIndexes(glyphs);
    const auto onDevice = [ratio](double v) { return std::floor(v * ratio + 0.5); };
    QList<QPointF> positions;
    double pen = x;
    for (const QPointF &advance : advances) {
        positions.append(QPointF(onDevice(pen), onDevice(baseline)));
        pen += std::lround(advance.x()) + extra;
    }
    QPainter painter(&image);
    test::drawGlyphs(painter, device, glyphs, positions);
    if (underline) {
        const FileMetrics m = fileMetrics(path);
        const double scale = pixelSize * ratio / m.unitsPerEm;
        const double top = std::max(1.0, std::round(-m.underlinePosition * scale));
        const double thickness = std::max(1.0, std::round(m.underlineThickness * scale));
        painter.fillRect(
            QRectF(onDevice(x), onDevice(baseline) + top, onDevice(pen) - onDevice(x), thickness),
            Qt::black);
    }
    return image;
}

const QString Dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
const QString Liberation = QStringLiteral("/usr/share/fonts/truetype/liberation2/");
const QString Urw = QStringLiteral("/usr/share/fonts/opentype/urw-base35/");

// A copy of a TrueType file whose naming table names another family. The new table goes
// at the end of the file and the table directory points at it; FreeType does not check
// table checksums.
QByteArray renamedFont(const QString &path, const QString &family)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray font = file.readAll();
    const auto u16 = [](QByteArray &out, quint16 v) {
        out.append(char(v >> 8)).append(char(v & 0xFF));
    };
    struct Name
    {
        quint16 id;
        QString text;
    };
    const QList<Name> names = {{1, family},
                               {2, QStringLiteral("Regular")},
                               {4, family},
                               {6, QString(family).remove(u' ')}};
    QByteArray strings;
    QByteArray table;
    u16(table, 0);
    u16(table, quint16(names.size()));
    u16(table, quint16(6 + 12 * names.size()));
    for (const Name &name : names) {
        QByteArray utf16;
        for (QChar c : name.text)
            u16(utf16, c.unicode());
        u16(table, 3);     // Windows
        u16(table, 1);     // Unicode BMP
        u16(table, 0x409); // English (United States)
        u16(table, name.id);
        u16(table, quint16(utf16.size()));
        u16(table, quint16(strings.size()));
        strings += utf16;
    }
    table += strings;
    while (font.size() % 4 != 0)
        font.append('\0');
    const quint32 offset = quint32(font.size());
    font += table;
    const int tables = qFromBigEndian<quint16>(font.constData() + 4);
    for (int i = 0; i < tables; ++i) {
        char *record = font.data() + 12 + 16 * i;
        if (std::memcmp(record, "name", 4) == 0) {
            qToBigEndian<quint32>(offset, record + 8);
            qToBigEndian<quint32>(quint32(table.size()), record + 12);
            return font;
        }
    }
    return {};
}

// Debian's fonts-inter-variable: one file with every named instance, upright and italic.
const QString InterFile = QStringLiteral("/usr/share/fonts/truetype/inter-vf/Inter.var.ttf");

// What FreeType draws of a face (fontconfig's index: a named instance in its upper 16 bits)
// at a pixel size, each glyph unhinted, at the pens the font object gives.
QImage freetypeDrawing(QSize size, const QString &file, long index, const FontObject &font,
                       const QByteArray &text, int x, int baseline)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return image;
    if (FT_New_Face(library, QFile::encodeName(file).constData(), index, &face) == 0) {
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(font.pixelSize));
        int pen = x;
        for (const char c : text) {
            const FT_UInt glyph = FT_Get_Char_Index(face, uchar(c));
            if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) == 0) {
                const FT_Bitmap &bitmap = face->glyph->bitmap;
                for (unsigned row = 0; row < bitmap.rows; ++row) {
                    for (unsigned column = 0; column < bitmap.width; ++column) {
                        const QPoint at(pen + face->glyph->bitmap_left + int(column),
                                        baseline - face->glyph->bitmap_top + int(row));
                        const int cover = bitmap.buffer[row * bitmap.pitch + column];
                        if (cover > 0 && image.rect().contains(at)) {
                            const int grey = std::max(0, qGray(image.pixel(at)) - cover);
                            image.setPixel(at, qRgb(grey, grey, grey));
                        }
                    }
                }
            }
            pen += font.advance(uchar(c));
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return image;
}

// The toolkit's raw font of the very face the mapper chose, found by the names its font
// database gives that face (a collection's bytes would give only its first face); invalid
// when the database answers with another face.
QRawFont toolkitFace(const FontObject &font)
{
    QFont request(font.face->qtFamily);
    request.setStyleName(font.face->styleName);
    request.setPixelSize(font.pixelSize);
    request.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont raw = QRawFont::fromFont(request);
    const FtFace *exact = font.face->ft.get();
    if (exact == nullptr || !raw.isValid() || raw.fontTable("head") != exact->table("head") ||
        raw.fontTable("name") != exact->table("name"))
        return {};
    return raw;
}

// The largest difference in grey between two images of one size.
int largestGreyDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int row = 0; row < a.height(); ++row) {
        for (int column = 0; column < a.width(); ++column)
            largest = std::max(largest,
                               std::abs(qGray(a.pixel(column, row)) - qGray(b.pixel(column, row))));
    }
    return largest;
}

// The surface draws what the toolkit draws of the same glyphs at the same places. CFF
// glyphs are darkened and blended as the toolkit does, but by our own arithmetic: within
// one grey level of it.
void compareWithToolkit(const FontObject &font, const QImage &drawn, const QImage &expected)
{
    QCOMPARE(drawn.size(), expected.size());
    const int allowed = font.face->ft != nullptr && font.face->ft->gammaBlended() ? 1 : 0;
    const int largest = largestGreyDifference(drawn, expected);
    QVERIFY2(largest <= allowed, qPrintable(QStringLiteral("grey differs by %1").arg(largest)));
}

const char *const DejaVuSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char *const DejaVuSerifFile = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

// The heights the size list asks for (sizes 8 to 72 over 0.6).
const int SizeListHeights[] = {13, 15, 17, 18, 20, 23, 27, 30, 33, 37, 40, 43, 47, 60, 80, 120};

} // namespace

class TestGdi : public QObject
{
    Q_OBJECT
private slots:
    void handleTable();
    void creationFailsBeyondLargestSize_data();
    void creationFailsBeyondLargestSize();
    void pixelSizeAndInkFollowTheMetrics_data();
    void pixelSizeAndInkFollowTheMetrics();
    void emAndDefaultHeights();
    void membersOfAWindowsFamily_data();
    void membersOfAWindowsFamily();
    void drawnInkIsTheChosenFile_data();
    void drawnInkIsTheChosenFile();
    void syntheticStyles();
    void widthScalesToTheAverage_data();
    void widthScalesToTheAverage();
    void faceNames_data();
    void faceNames();
    void cutFaceNameTakesFirstFamilyWithThatPrefix();
    void fontListIsWindowsFamilies();
    // Before any test that starts the configuration ahead: it finds nothing started.
    void namedInstancesAreFamiliesOfTheirOwn_data();
    void namedInstancesAreFamiliesOfTheirOwn();
    void hostileOutlinesAreRasterizedWithinWhatIsSeen();
    void listNames_data();
    void listNames();
    void everyListedNameDrawsItsOwnFamily();
    void aMapperOfItsOwnHoldsItsFaces();
    void workAheadOfTheConfigurationRunsFirstOnItsThread();
    void fontListReadAheadIsTheSame();
    void listBoxOrder();
    void selectObject();
    void textCellTopAtYFirstCharacterAtX();
    void extraSpacingAfterEveryCharacter_data();
    void extraSpacingAfterEveryCharacter();
    void underlineFollowsThePostTable();
    void largeGlyphsDrawAsTheToolkitDraws_data();
    void largeGlyphsDrawAsTheToolkitDraws();
    void textIsDecodedFromTheCodePage_data();
    void textIsDecodedFromTheCodePage();
    void textInTheUsersCodePageIsDrawn_data();
    void textInTheUsersCodePageIsDrawn();
    void shapedScriptsJoinAndRunRightToLeft_data();
    void shapedScriptsJoinAndRunRightToLeft();
    void longLineDrawsOnlyWhatIsSeen();
    void wildCoordinatesAndSpacingAreSafe();
    void surfaceKeepsDrawingOnResize();
    void drawingInPartsEqualsDrawingAtOnce_data();
    void drawingInPartsEqualsDrawingAtOnce();
    void redrawingAfterClearLooksAsDrawnAfresh_data();
    void redrawingAfterClearLooksAsDrawnAfresh();
    void glyphsAreRasterizedAtTheDeviceSize_data();
    void glyphsAreRasterizedAtTheDeviceSize();
    void newRatioDrawsAgainAtTheNewResolution_data();
    void newRatioDrawsAgainAtTheNewResolution();
};

void TestGdi::handleTable()
{
    const int before = liveFontCount();
    const LOGFONT lf = request("DejaVu Sans", 20);
    const HFONT a = CreateFontIndirectA(lf);
    const HFONT b = CreateFontIndirectA(lf);
    const HFONT c = CreateFontIndirectA(request("", 0));
    QVERIFY(a != 0 && b != 0 && c != 0);
    QVERIFY(a != b && b != c && a != c); // the same record still gives a fresh font
    QCOMPARE(liveFontCount(), before + 3);
    QVERIFY(fontForHandle(a) != nullptr);

    QVERIFY(DeleteObject(b));
    QVERIFY(!DeleteObject(b));
    QVERIFY(!DeleteObject(0));
    QCOMPARE(fontForHandle(b), nullptr);
    QCOMPARE(liveFontCount(), before + 2);

    const HFONT d = CreateFontIndirectA(lf);
    QVERIFY(d != 0 && d != b); // a deleted handle is not handed out again at once
    QVERIFY(DeleteObject(a));
    QVERIFY(DeleteObject(c));
    QVERIFY(DeleteObject(d));
    QCOMPARE(liveFontCount(), before);
}

void TestGdi::creationFailsBeyondLargestSize_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("created");

    QTest::newRow("cell 32767") << 32767 << 0 << true;
    QTest::newRow("cell 32768") << 32768 << 0 << false;
    QTest::newRow("em 32767") << -32767 << 0 << true;
    QTest::newRow("em 32768") << -32768 << 0 << false;
    QTest::newRow("largest int") << INT_MAX << 0 << false;
    QTest::newRow("smallest int") << INT_MIN << 0 << false;
    QTest::newRow("width 32767") << 20 << 32767 << true;
    QTest::newRow("width 32768") << 20 << 32768 << false;
    QTest::newRow("width -32768") << 20 << -32768 << false;
    QTest::newRow("width smallest int") << 20 << INT_MIN << false;
}

void TestGdi::creationFailsBeyondLargestSize()
{
    QFETCH(int, height);
    QFETCH(int, width);
    QFETCH(bool, created);
    const int before = liveFontCount();
    const HFONT font = CreateFontIndirectA(request("DejaVu Sans", height, width));
    QCOMPARE(font != 0, created);
    QCOMPARE(liveFontCount(), before + (created ? 1 : 0));
    if (font != 0)
        DeleteObject(font);
}

void TestGdi::pixelSizeAndInkFollowTheMetrics_data()
{
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("height");

    const QList<std::pair<const char *, QString>> faces = {
        {"DejaVu Sans", Dejavu + "DejaVuSans.ttf"},
        {"DejaVu Serif", Dejavu + "DejaVuSerif.ttf"},
        {"DejaVu Sans Mono", Dejavu + "DejaVuSansMono.ttf"},
        {"DejaVu Sans Condensed", Dejavu + "DejaVuSansCondensed.ttf"},
        {"DejaVu Sans Light", Dejavu + "DejaVuSans-ExtraLight.ttf"},
        {"Liberation Sans", Liberation + "LiberationSans-Regular.ttf"},
        {"Liberation Serif", Liberation + "LiberationSerif-Regular.ttf"},
        {"Liberation Mono", Liberation + "LiberationMono-Regular.ttf"},
        {"C059", Urw + "C059-Roman.otf"},
        {"Nimbus Sans", Urw + "NimbusSans-Regular.otf"},
    };
    for (const auto &[face, file] : faces) {
        if (!QFile::exists(file))
            continue;
        for (const int height : SizeListHeights)
            QTest::addRow("%s %d", face, height) << QByteArray(face) << file << height;
    }
}

// The pixel size is computed from the font's own cell, not probed, and the ink of a letter
// sits where the cell's ascent puts the baseline.
void TestGdi::pixelSizeAndInkFollowTheMetrics()
{
    QFETCH(QByteArray, face);
    QFETCH(QString, file);
    QFETCH(int, height);
    const FileMetrics m = fileMetrics(file);
    QVERIFY(m.unitsPerEm > 0);
    const int pixelSize =
        int(std::lround(double(height) * m.unitsPerEm / (m.winAscent + m.winDescent)));
    const int ascent = int(std::lround(double(m.winAscent) * pixelSize / m.unitsPerEm));

    const HFONT handle = CreateFontIndirectA(request(face, height));
    const FontObject *font = fontForHandle(handle);
    QVERIFY(font);
    QCOMPARE(font->face->face.file, file);
    QCOMPARE(font->pixelSize, pixelSize);
    QCOMPARE(font->ascent, ascent);
    QVERIFY(std::abs(font->cellHeight() - height) <= 1);

    DrawingSurface surface(QSize(4 * height, 3 * height));
    SelectObject(surface, handle);
    const int y = height / 2;
    QVERIFY(TextOutA(surface, 5, y, "H", 1));
    SelectObject(surface, 0);
    DeleteObject(handle);
    const QRawFont raw(fixtures::readAll(file), pixelSize);
    const QRectF outline = raw.boundingRect(raw.glyphIndexesForString(QStringLiteral("H"))[0]);
    const QRect ink = inkBounds(surface.image());
    QVERIFY(!ink.isNull());
    // The bottom of "H" stands on the baseline, its top is the outline's height above.
    QVERIFY2(
        std::abs(ink.bottom() + 1 - (y + ascent)) <= 1,
        qPrintable(QStringLiteral("ink bottom %1, baseline %2").arg(ink.bottom()).arg(y + ascent)));
    QVERIFY2(std::abs(ink.top() - (y + ascent + outline.top())) <= 1.0,
             qPrintable(QStringLiteral("ink top %1, outline top %2")
                            .arg(ink.top())
                            .arg(y + ascent + outline.top())));
}

void TestGdi::emAndDefaultHeights()
{
    const HFONT em = CreateFontIndirectA(request("DejaVu Sans", -33));
    QCOMPARE(fontForHandle(em)->pixelSize, 33);
    const HFONT standard = CreateFontIndirectA(request("DejaVu Sans", 0));
    QVERIFY(fontForHandle(standard)->pixelSize > 0);
    const HFONT again = CreateFontIndirectA(request("Liberation Serif", 0));
    QCOMPARE(fontForHandle(again)->pixelSize, fontForHandle(standard)->pixelSize);
    DeleteObject(em);
    DeleteObject(standard);
    DeleteObject(again);
}

void TestGdi::membersOfAWindowsFamily_data()
{
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("syntheticBold");
    QTest::addColumn<bool>("syntheticItalic");

    // Weight 100 is what a sample without Bold asks for: it takes the regular member, never
    // the lighter faces of the typographic family (those are families of their own).
    QTest::newRow("DejaVu Sans 100")
        << QByteArray("DejaVu Sans") << 100 << false << Dejavu + "DejaVuSans.ttf" << false << false;
    QTest::newRow("DejaVu Sans 0")
        << QByteArray("DejaVu Sans") << 0 << false << Dejavu + "DejaVuSans.ttf" << false << false;
    QTest::newRow("DejaVu Sans 549")
        << QByteArray("DejaVu Sans") << 549 << false << Dejavu + "DejaVuSans.ttf" << false << false;
    QTest::newRow("DejaVu Sans 550") << QByteArray("DejaVu Sans") << 550 << false
                                     << Dejavu + "DejaVuSans-Bold.ttf" << false << false;
    QTest::newRow("DejaVu Sans 700") << QByteArray("DejaVu Sans") << 700 << false
                                     << Dejavu + "DejaVuSans-Bold.ttf" << false << false;
    QTest::newRow("DejaVu Sans italic") << QByteArray("DejaVu Sans") << 100 << true
                                        << Dejavu + "DejaVuSans-Oblique.ttf" << false << false;
    QTest::newRow("DejaVu Sans bold italic")
        << QByteArray("DejaVu Sans") << 700 << true << Dejavu + "DejaVuSans-BoldOblique.ttf"
        << false << false;
    QTest::newRow("DejaVu Sans Condensed bold")
        << QByteArray("DejaVu Sans Condensed") << 700 << false
        << Dejavu + "DejaVuSansCondensed-Bold.ttf" << false << false;
    QTest::newRow("DejaVu Sans Light") << QByteArray("DejaVu Sans Light") << 100 << false
                                       << Dejavu + "DejaVuSans-ExtraLight.ttf" << false << false;
    QTest::newRow("DejaVu Sans Light bold italic")
        << QByteArray("DejaVu Sans Light") << 700 << true << Dejavu + "DejaVuSans-ExtraLight.ttf"
        << true << true;
    QTest::newRow("DejaVu Serif bold") << QByteArray("DejaVu Serif") << 900 << false
                                       << Dejavu + "DejaVuSerif-Bold.ttf" << false << false;
    QTest::newRow("Liberation Mono italic")
        << QByteArray("Liberation Mono") << 400 << true << Liberation + "LiberationMono-Italic.ttf"
        << false << false;
    // The OpenType copy of a family that also comes as Type 1.
    QTest::newRow("C059") << QByteArray("C059") << 100 << false << Urw + "C059-Roman.otf" << false
                          << false;
    QTest::newRow("C059 bold") << QByteArray("C059") << 700 << false << Urw + "C059-Bold.otf"
                               << false << false;
    // A family of one regular face: bold is synthesized.
    QTest::newRow("D050000L bold")
        << QByteArray("D050000L") << 700 << false << Urw + "D050000L.otf" << true << false;
    // A family of one italic face: it is drawn as it is, upright requests included.
    QTest::newRow("Z003 upright") << QByteArray("Z003") << 100 << false
                                  << Urw + "Z003-MediumItalic.otf" << false << false;
    // Light and Demi are the regular and bold members here.
    QTest::newRow("URW Bookman") << QByteArray("URW Bookman") << 100 << false
                                 << Urw + "URWBookman-Light.otf" << false << false;
    QTest::newRow("URW Bookman bold") << QByteArray("URW Bookman") << 700 << false
                                      << Urw + "URWBookman-Demi.otf" << false << false;
}

void TestGdi::membersOfAWindowsFamily()
{
    QFETCH(QByteArray, face);
    QFETCH(int, weight);
    QFETCH(bool, italic);
    QFETCH(QString, file);
    QFETCH(bool, syntheticBold);
    QFETCH(bool, syntheticItalic);
    if (!QFile::exists(file))
        QSKIP("the font is not installed");
    const HFONT handle = CreateFontIndirectA(request(face, 40, 0, weight, italic));
    const FontObject *font = fontForHandle(handle);
    QVERIFY(font);
    QCOMPARE(font->family(), QString::fromLatin1(face));
    QCOMPARE(font->face->face.file, file);
    QCOMPARE(font->face->face.index, 0);
    QCOMPARE(font->syntheticBold, syntheticBold);
    QCOMPARE(font->syntheticItalic, syntheticItalic);
    DeleteObject(handle);
}

void TestGdi::drawnInkIsTheChosenFile_data()
{
    QTest::addColumn<int>("weight");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("other");

    QTest::newRow("regular, not extra-light")
        << 100 << Dejavu + "DejaVuSans.ttf" << Dejavu + "DejaVuSans-ExtraLight.ttf";
    QTest::newRow("bold") << 700 << Dejavu + "DejaVuSans-Bold.ttf" << Dejavu + "DejaVuSans.ttf";
}

// The ink on the surface is that of the chosen file, glyph for glyph.
void TestGdi::drawnInkIsTheChosenFile()
{
    QFETCH(int, weight);
    QFETCH(QString, file);
    QFETCH(QString, other);
    if (!QFile::exists(file) || !QFile::exists(other))
        QSKIP("the DejaVu fonts are not installed");
    const QByteArray text = " Hamburgefonstiv";
    DrawingSurface surface(QSize(600, 70));
    const HFONT handle = CreateFontIndirectA(request("DejaVu Sans", 47, 0, weight));
    const FontObject &font = *fontForHandle(handle);
    SelectObject(surface, handle);
    QVERIFY(TextOutA(surface, 1, 1, text.constData(), int(text.size())));
    SelectObject(surface, 0);
    const QImage drawn = surface.image();
    const int baseline = 1 + font.ascent;
    const int pixelSize = font.pixelSize;
    DeleteObject(handle);

    const QString string = QString::fromLatin1(text);
    const QImage same = referenceDrawing(drawn.size(), file, pixelSize, 1, baseline, string);
    const QImage different = referenceDrawing(drawn.size(), other, pixelSize, 1, baseline, string);
    QVERIFY(!isBlank(drawn));
    QCOMPARE(differingPixels(drawn, same), 0);
    QVERIFY(differingPixels(drawn, different) > 200);
}

void TestGdi::syntheticStyles()
{
    if (!QFile::exists(Dejavu + "DejaVuSans-ExtraLight.ttf"))
        QSKIP("fonts-dejavu-extra is not installed");
    // "DejaVu Sans Light" has one member: bold and italic are made from it.
    DrawingSurface surface(QSize(700, 80));
    const QByteArray text = "IIII";
    const QRect plain = drawAndMeasure(surface, request("DejaVu Sans Light", 47), 10, 5, text);
    const qint64 plainInk = inkAmount(surface.image());
    const QRect bold =
        drawAndMeasure(surface, request("DejaVu Sans Light", 47, 0, 700), 10, 5, text);
    const qint64 boldInk = inkAmount(surface.image());
    const QRect italic =
        drawAndMeasure(surface, request("DejaVu Sans Light", 47, 0, 400, true), 10, 5, text);

    QVERIFY2(boldInk > plainInk * 5 / 4,
             qPrintable(QStringLiteral("%1 %2").arg(boldInk).arg(plainInk)));
    QVERIFY(bold.width() > plainInk * 0 + plain.width()); // wider strokes and advances
    QCOMPARE(bold.top(), plain.top());
    QCOMPARE(bold.bottom(), plain.bottom());
    // Slanted to the right about the baseline: the tops move right, the feet stay.
    QCOMPARE(italic.top(), plain.top());
    QVERIFY(italic.right() > plain.right() + 5);
    QVERIFY(std::abs(italic.left() - plain.left()) <= 2);
}

void TestGdi::widthScalesToTheAverage_data()
{
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("width");

    for (const auto &[face, file] :
         {std::pair{"DejaVu Sans", Dejavu + "DejaVuSans.ttf"},
          std::pair{"Liberation Sans", Liberation + "LiberationSans-Regular.ttf"},
          std::pair{"Liberation Serif", Liberation + "LiberationSerif-Regular.ttf"}}) {
        for (int width : {4, 10, 19, 40, 100})
            QTest::addRow("%s %d", face, width) << QByteArray(face) << file << width;
    }
}

void TestGdi::widthScalesToTheAverage()
{
    QFETCH(QByteArray, face);
    QFETCH(QString, file);
    QFETCH(int, width);
    const FileMetrics m = fileMetrics(file);
    DrawingSurface surface(QSize(3000, 80));
    const QByteArray text = "The quick brown fox";
    const QRect natural = drawAndMeasure(surface, request(face, 47), 0, 5, text);
    const QRect scaled = drawAndMeasure(surface, request(face, 47, width), 0, 5, text);

    const HFONT handle = CreateFontIndirectA(request(face, 47, width));
    const FontObject &font = *fontForHandle(handle);
    const double average = double(m.avgCharWidth) * font.pixelSize / m.unitsPerEm;
    QCOMPARE(font.xScale, width / average);
    DeleteObject(handle);
    // Height stays, the line narrows or widens with the scale.
    QCOMPARE(scaled.top(), natural.top());
    QCOMPARE(scaled.bottom(), natural.bottom());
    const double ratio = double(scaled.width()) / natural.width();
    QVERIFY2(std::abs(ratio / (width / average) - 1.0) < 0.15, qPrintable(QString::number(ratio)));
}

void TestGdi::faceNames_data()
{
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<QString>("family");

    QTest::newRow("installed") << QByteArray("DejaVu Serif") << "DejaVu Serif";
    QTest::newRow("other case") << QByteArray("liberation MONO") << "Liberation Mono";
    QTest::newRow("lower case") << QByteArray("dejavu sans") << "DejaVu Sans";
    QTest::newRow("fontconfig alias") << QByteArray("Arial") << "Liberation Sans";
    QTest::newRow("fontconfig alias 2") << QByteArray("Times New Roman") << "Liberation Serif";
    if (QFile::exists(Urw + "C059-Roman.otf")) {
        // Names the toolkit's font list gave, saved in files by earlier versions.
        QTest::newRow("foundry tag") << QByteArray("C059 [urw]") << "C059";
        QTest::newRow("foundry tag 2") << QByteArray("C059 [UKWN]") << "C059";
        QTest::newRow("foundry with blank") << QByteArray("D050000L [URW ]") << "D050000L";
    }
    // No family given: whatever fontconfig answers for the name on this machine (DejaVu Sans
    // on a bare one, Noto Sans where that is installed).
    QTest::newRow("empty is fontconfig's sans-serif") << QByteArray() << QString();
    QTest::newRow("unknown goes to fontconfig") << QByteArray("No Such Font At All") << QString();
    // A short name is never completed to a longer family.
    QTest::newRow("not completed") << QByteArray("DejaVu Sans Mo") << QString();
}

void TestGdi::faceNames()
{
    QFETCH(QByteArray, face);
    QFETCH(QString, family);
    const HFONT handle = CreateFontIndirectA(request(face, 20));
    QVERIFY(handle != 0);
    if (family.isEmpty()) {
        const auto match = fontmapper::fontconfigMatch(QString::fromLatin1(face));
        QVERIFY(match);
        QCOMPARE(fontForHandle(handle)->face->face.file, match->file);
    } else {
        QCOMPARE(fontForHandle(handle)->family(), family);
    }
    DeleteObject(handle);
}

void TestGdi::cutFaceNameTakesFirstFamilyWithThatPrefix()
{
    if (!QFile::exists(DejaVuSansFile) || !QFile::exists(DejaVuSerifFile))
        QSKIP("the DejaVu fonts are not installed");
    // Make sure the family index is built before the fonts arrive, so the test also shows
    // that it follows changes of the font database.
    DeleteObject(CreateFontIndirectA(request("DejaVu Sans", 20)));

    const QString zeta = QStringLiteral("Glyvarin Long Family Name For Tests Zeta");
    const QString alpha = QStringLiteral("Glyvarin Long Family Name For Tests Alpha");
    QTemporaryDir dir;
    const QString zetaFile = dir.filePath(QStringLiteral("zeta.ttf"));
    const QString alphaFile = dir.filePath(QStringLiteral("alpha.ttf"));
    QVERIFY(fixtures::writeAll(zetaFile, renamedFont(DejaVuSansFile, zeta)));
    QVERIFY(fixtures::writeAll(alphaFile, renamedFont(DejaVuSerifFile, alpha)));
    const int zetaId = QFontDatabase::addApplicationFont(zetaFile);
    const int alphaId = QFontDatabase::addApplicationFont(alphaFile);
    QVERIFY(zetaId >= 0 && alphaId >= 0);
    // Too long for the record, the family is listed by a shorter name of its own.
    QVERIFY(!displayFontFamilies().contains(zeta));
    QCOMPARE(displayFontFamilies().filter(QStringLiteral("Zeta")).size(), 1);

    const QByteArray cut = toAnsi(zeta).left(31);
    QCOMPARE(cut.size(), 31);
    const HFONT handle = CreateFontIndirectA(request(cut, 20));
    // "...Alpha" sorts first.
    QCOMPARE(fontForHandle(handle)->family(), displayFontFamilies().filter(u"Alpha").value(0));
    QCOMPARE(fontForHandle(handle)->face->face.file, alphaFile);
    DeleteObject(handle);

    // The full name of a family that is installed wins over the prefix rule.
    const HFONT exact = CreateFontIndirectA(request("DejaVu Sans", 20));
    QCOMPARE(fontForHandle(exact)->family(), QStringLiteral("DejaVu Sans"));
    DeleteObject(exact);

    // 31 bytes that begin no family go to fontconfig like any other name.
    const HFONT none = CreateFontIndirectA(request("Glyvarin No Such Family Name 31", 20));
    QVERIFY(none != 0);
    QVERIFY(!fontForHandle(none)->family().startsWith(QStringLiteral("Glyvarin Long")));
    DeleteObject(none);

    QFontDatabase::removeApplicationFont(zetaId);
    QFontDatabase::removeApplicationFont(alphaId);
    QVERIFY(displayFontFamilies().filter(QStringLiteral("Zeta")).isEmpty());
    const HFONT gone = CreateFontIndirectA(request(cut, 20));
    QVERIFY(fontForHandle(gone)->face->face.file != alphaFile);
    DeleteObject(gone);
}

void TestGdi::fontListIsWindowsFamilies()
{
    const QStringList families = displayFontFamilies();
    QCOMPARE(QSet<QString>(families.begin(), families.end()).size(), families.size());
    for (const QString &family : families) {
        QVERIFY2(!family.contains(u'['), qPrintable(family));
        QVERIFY2(family == family.trimmed() && !family.isEmpty(), qPrintable(family));
    }
    for (const char *alias : {"Sans Serif", "Serif", "Monospace", "sans-serif"})
        QVERIFY2(!families.contains(QString::fromLatin1(alias)), alias);
    QVERIFY(families.contains(QStringLiteral("DejaVu Sans")));
    QVERIFY(families.contains(QStringLiteral("DejaVu Sans Mono")));
    QVERIFY(families.contains(QStringLiteral("Liberation Sans")));
    if (QFile::exists(Dejavu + "DejaVuSans-ExtraLight.ttf")) {
        QVERIFY(families.contains(QStringLiteral("DejaVu Sans Light")));
        QVERIFY(families.contains(QStringLiteral("DejaVu Sans Condensed")));
    }
    if (QFile::exists(Urw + "C059-Roman.otf")) {
        // Type 1 and OpenType copies make one entry.
        QCOMPARE(families.count(QStringLiteral("C059")), 1);
        QVERIFY(families.contains(QStringLiteral("URW Bookman")));
    }
}

void TestGdi::namedInstancesAreFamiliesOfTheirOwn_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("style"); // of the instance drawn

    QTest::newRow("Thin") << "Inter Thin" << 400 << false << "Thin";
    QTest::newRow("Thin Italic") << "Inter Thin" << 400 << true << "Thin Italic";
    QTest::newRow("Extra Light") << "Inter Extra Light" << 400 << false << "Extra Light";
    QTest::newRow("Light") << "Inter Light" << 400 << false << "Light";
    QTest::newRow("Medium") << "Inter Medium" << 400 << false << "Medium";
    QTest::newRow("Semi Bold") << "Inter Semi Bold" << 400 << false << "Semi Bold";
    QTest::newRow("Extra Bold Italic") << "Inter Extra Bold" << 400 << true << "Extra Bold Italic";
    QTest::newRow("Black") << "Inter Black" << 400 << false << "Black";
    // The four styles of a family are one family's members: bold is the Bold instance.
    QTest::newRow("Regular") << "Inter" << 400 << false << "Regular";
    QTest::newRow("Bold") << "Inter" << 700 << false << "Bold";
    QTest::newRow("Italic") << "Inter" << 400 << true << "Italic";
    QTest::newRow("Bold Italic") << "Inter" << 700 << true << "Bold Italic";
}

// The named instances of a variable font are listed as a Windows font list lists them, and
// each draws at its own axis coordinates: its ink is FreeType's for that very instance.
void TestGdi::namedInstancesAreFamiliesOfTheirOwn()
{
    QFETCH(QString, family);
    QFETCH(int, weight);
    QFETCH(bool, italic);
    QFETCH(QString, style);
    if (!QFile::exists(InterFile))
        QSKIP("fonts-inter-variable is not installed");
    QVERIFY2(displayFontFamilies().contains(family), qPrintable(family));

    const HFONT handle = CreateFontIndirectA(request(toAnsi(family), -40, 0, weight, italic));
    QVERIFY(handle != 0);
    const FontObject &font = *fontForHandle(handle);
    QCOMPARE(font.face->styleName, style);
    QVERIFY(!font.syntheticBold);
    QVERIFY(!font.syntheticItalic);

    const QSize size(360, 70);
    const QByteArray text("Hamburg 1");
    DrawingSurface surface(size);
    SelectObject(surface, handle);
    TextOutA(surface, 4, 4, text.constData(), int(text.size()));
    SelectObject(surface, 0);
    const QImage drawn = surface.image();
    const QImage expected = freetypeDrawing(size, font.face->face.file, font.face->face.index, font,
                                            text, 4, 4 + font.ascent);
    const QRect a = inkBounds(drawn);
    const QRect b = inkBounds(expected);
    QVERIFY(!b.isNull());
    QVERIFY2((a.topLeft() - b.topLeft()).manhattanLength() <= 2 &&
                 (a.bottomRight() - b.bottomRight()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2 %3x%4 against %5,%6 %7x%8")
                            .arg(a.x())
                            .arg(a.y())
                            .arg(a.width())
                            .arg(a.height())
                            .arg(b.x())
                            .arg(b.y())
                            .arg(b.width())
                            .arg(b.height())));
    const double ratio = double(inkAmount(drawn)) / double(inkAmount(expected));
    QVERIFY2(std::abs(ratio - 1.0) < 0.06, qPrintable(QString::number(ratio)));
    DeleteObject(handle);
}

// A face whose glyph is hostile (thousands of contours reaching far beyond the em, as fuzzed
// or malicious files have them) is rasterized within what can be seen, however large and
// however emboldened and slanted it is drawn: the work follows the surface, not the outline.
void TestGdi::hostileOutlinesAreRasterizedWithinWhatIsSeen()
{
    if (!QFile::exists(DejaVuSansFile))
        QSKIP("DejaVu Sans is not installed");
    const FtLibrary library = makeFtLibrary();
    const quint32 h = FtFace::open(library, DejaVuSansFile, 0)->glyphIndex(U'H');
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("hostile.ttf"));
    QVERIFY(fixtures::writeAll(
        file, fixtures::withHostileGlyph(renamedFont(DejaVuSansFile, "Glyvarin Hostile"), h, 3000,
                                         16000)));
    const std::shared_ptr<FtFace> face = FtFace::open(library, file, 0);
    QVERIFY(face);
    QVERIFY(face->outline(h, 100).elementCount() >= 12000);

    GlyphStyle style;
    style.pixelSize = 3000;
    style.slant = SyntheticSlant;
    style.emboldening = 125;
    style.hinted = false;
    QVERIFY(face->render(h, style).tooLarge); // whole, it is never rasterized
    const QRect seen(2000, -150, 300, 200);
    const GlyphCoverage part = face->render(h, style, seen);
    QVERIFY(!part.coverage.isNull());
    QVERIFY(part.coverage.pixelColor(part.coverage.width() / 2, 100).alpha() == 255);
    // What is seen, and the emboldening's reach into it from the left.
    QVERIFY(QRect(seen.left() - 125, seen.top(), seen.width() + 2 * 125, seen.height())
                .contains(QRect(part.offset, part.coverage.size())));

    // Through the GDI calls, bold and italic at the largest size the size box takes.
    const int id = QFontDatabase::addApplicationFont(file);
    QVERIFY(id >= 0);
    DrawingSurface surface(QSize(300, 200));
    const HFONT font = CreateFontIndirectA(request("Glyvarin Hostile", 3333, 0, 700, true));
    QVERIFY(font != 0);
    QCOMPARE(fontForHandle(font)->face->face.file, file);
    SelectObject(surface, font);
    QVERIFY(TextOutA(surface, -2000, -1500, "HH", 2));
    QVERIFY(!isBlank(surface.image()));
    SelectObject(surface, 0);
    DeleteObject(font);
    QFontDatabase::removeApplicationFont(id);
}

void TestGdi::listNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("listed");
    QTest::newRow("kept") << "DejaVu Sans" << QStringList() << "DejaVu Sans";
    QTest::newRow("31 bytes kept")
        << "Glyvarin Probe Family Name 31 b" << QStringList() << "Glyvarin Probe Family Name 31 b";
    QTest::newRow("tab") << "Tab\tFamily" << QStringList() << "Tab Family";
    QTest::newRow("line breaks") << "Two\r\nLines\nThree" << QStringList() << "Two Lines Three";
    QTest::newRow("too long") << "Glyvarin Probe Family Name Long Bold" << QStringList()
                              << "Glyvarin Probe Family~Long Bold";
    QTest::newRow("too long, taken")
        << "Glyvarin Probe Family Name Long Bold" << QStringList{"glyvarin probe family~long bold"}
        << "Glyvarin Probe Fami~2~Long Bold";
    QTest::newRow("outside the code page")
        << QString::fromUtf8("Шрифт Ω") << QStringList() << QStringLiteral("????? ?");
    QTest::newRow("outside the code page, taken")
        << QString::fromUtf8("Шрифт Ω") << QStringList{"????? ?"} << QStringLiteral("????? ?~?");
}

// A list name fits the record whole, comes back out of the 8-bit code page as it went in,
// and is none of the names taken.
void TestGdi::listNames()
{
    QFETCH(QString, name);
    QFETCH(QStringList, taken);
    QFETCH(QString, listed);
    const QString got = fontmapper::listName(name, QSet<QString>(taken.cbegin(), taken.cend()));
    QCOMPARE(got, listed);
    QVERIFY(toAnsi(got).size() <= 31);
    QCOMPARE(fromAnsi(toAnsi(got)), got);
}

// Families whose names cannot go into the record as they are: each list entry, put into the
// record as the sample text box's font does, draws its own file, and the name a sample file
// keeps of it reads back to the same family.
void TestGdi::everyListedNameDrawsItsOwnFamily()
{
    if (!QFile::exists(DejaVuSansFile) || !QFile::exists(DejaVuSerifFile))
        QSKIP("the DejaVu fonts are not installed");
    const QStringList names = {
        QStringLiteral("Glyvarin Probe Family Name Long Bold"),
        QStringLiteral("Glyvarin Probe Family Name Long Light"),
        QStringLiteral("Glyvarin\tTab\r\nFamily"),
        QString::fromUtf8("Glyvarin Шрифт"),
        QString::fromUtf8("Glyvarin Щрифт"),
    };
    QTemporaryDir dir;
    QList<int> ids;
    QStringList files;
    const QStringList before = displayFontFamilies();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString file = dir.filePath(QStringLiteral("probe%1.ttf").arg(i));
        QVERIFY(fixtures::writeAll(
            file, renamedFont(i % 2 ? DejaVuSerifFile : DejaVuSansFile, names[i])));
        ids.append(QFontDatabase::addApplicationFont(file));
        QVERIFY(ids.last() >= 0);
        files.append(file);
    }
    QStringList added;
    for (const QString &family : displayFontFamilies()) {
        if (!before.contains(family))
            added.append(family);
    }
    QCOMPARE(added.size(), names.size());
    QVERIFY(added.contains(QStringLiteral("Glyvarin Tab Family")));
    for (const QString &entry : added) {
        QVERIFY2(toAnsi(entry).size() <= 31, qPrintable(entry));
        QCOMPARE(fromAnsi(toAnsi(entry)), entry);
        const HFONT handle = CreateFontIndirectA(request(toAnsi(entry), 20));
        QVERIFY(handle != 0);
        const FontObject *font = fontForHandle(handle);
        QCOMPARE(font->family(), entry);
        files.removeOne(font->face->face.file);
        DeleteObject(handle);
    }
    QVERIFY2(files.isEmpty(), qPrintable(files.join(u' '))); // each file drawn once
    for (const int id : ids)
        QFontDatabase::removeApplicationFont(id);
}

// A mapper made by its caller serves the GDI calls it is given to; a change of the font
// database drops its faces and the caches made from them, while the fonts made stay usable.
void TestGdi::aMapperOfItsOwnHoldsItsFaces()
{
    if (!QFile::exists(DejaVuSerifFile))
        QSKIP("DejaVu Serif is not installed");
    FontMapper own;
    FontMapper *before = useFontMapper(&own);
    QCOMPARE(own.store().faceCount(), 0);
    const HFONT handle = CreateFontIndirectA(request("DejaVu Serif", 30));
    QVERIFY(handle != 0);
    QCOMPARE(own.store().faceCount(), 1);
    QCOMPARE(fontForHandle(handle)->face->face.file, QString::fromLatin1(DejaVuSerifFile));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("own.ttf"));
    QVERIFY(fixtures::writeAll(file, renamedFont(DejaVuSerifFile, QStringLiteral("Glyvarin Own"))));
    const int id = QFontDatabase::addApplicationFont(file);
    QVERIFY(id >= 0);
    QCOMPARE(own.store().faceCount(), 0);
    QVERIFY(own.families().contains(QStringLiteral("Glyvarin Own")));
    DrawingSurface surface(QSize(200, 60));
    SelectObject(surface, handle);
    TextOutA(surface, 2, 2, "Hamburg", 7);
    QVERIFY(!isBlank(surface.image()));
    DeleteObject(handle);
    QFontDatabase::removeApplicationFont(id);

    QCOMPARE(useFontMapper(before), &own);
    QVERIFY(!fontmapper::families().contains(QStringLiteral("Glyvarin Own")));
}

void TestGdi::workAheadOfTheConfigurationRunsFirstOnItsThread()
{
    const std::thread::id here = std::this_thread::get_id();
    std::thread::id ranOn;
    fontmapper::loadConfigurationAhead([&] { ranOn = std::this_thread::get_id(); });
    // Awaiting the configuration awaits the work ahead of it too.
    fontmapper::awaitConfiguration();
    QVERIFY(ranOn != std::thread::id());
    QVERIFY(ranOn != here);

    // Once started, more work runs at once, on the caller's thread.
    std::thread::id laterOn;
    fontmapper::loadConfigurationAhead([&] { laterOn = std::this_thread::get_id(); });
    QCOMPARE(laterOn, here);
}

// Read ahead on a thread of its own (fontconfig's configuration loaded there first), the
// list and the default face are those read when first needed; a list dropped while it is
// being read is read anew.
void TestGdi::fontListReadAheadIsTheSame()
{
    fontmapper::invalidate();
    const QStringList direct = fontmapper::families();
    const QString defaultFamily = fontmapper::resolveFamily(QString(), false);
    QVERIFY(!direct.isEmpty());

    fontmapper::invalidate();
    fontmapper::readAhead();
    fontmapper::readAhead(); // once is enough
    // The toolkit's first text waits for the configuration the read-ahead loads, as often
    // as it asks.
    fontmapper::awaitConfiguration();
    fontmapper::awaitConfiguration();
    QCOMPARE(fontmapper::families(), direct);
    QCOMPARE(fontmapper::resolveFamily(QString(), false), defaultFamily);
    QCOMPARE(fontmapper::resolveFamily(QStringLiteral("dejavu sans"), false),
             QStringLiteral("DejaVu Sans"));

    fontmapper::invalidate();
    fontmapper::readAhead();
    fontmapper::invalidate();
    QCOMPARE(fontmapper::families(), direct);
}

void TestGdi::listBoxOrder()
{
    QStringList names = {"b", "Zed", "a b", "_x", "éa", "ab", "A", "10", "9", "fa"};
    sortLikeListBox(names);
    const QStringList expected = {"10", "9", "A", "Zed", "_x", "a b", "ab", "b", "fa", "éa"};
    QCOMPARE(names, expected);
}

void TestGdi::selectObject()
{
    DrawingSurface surface(QSize(200, 60));
    const HFONT a = CreateFontIndirectA(request("DejaVu Sans", 20));
    const HFONT b = CreateFontIndirectA(request("DejaVu Serif", 20));
    QCOMPARE(SelectObject(surface, a), HFONT(0));
    QCOMPARE(SelectObject(surface, b), a);
    QCOMPARE(SelectObject(surface, 0), b); // back to the default font
    QCOMPARE(surface.selectedFont(), HFONT(0));
    SelectObject(surface, a);
    QVERIFY(DeleteObject(b));
    QCOMPARE(SelectObject(surface, b), HFONT(0)); // not live: nothing changes
    QCOMPARE(surface.selectedFont(), a);

    // A selected font that is deleted later draws as the default font.
    QVERIFY(DeleteObject(a));
    QVERIFY(TextOutA(surface, 1, 1, "Hi", 2));
    const QImage withDeleted = surface.image();
    surface.clear();
    SelectObject(surface, 0);
    QVERIFY(TextOutA(surface, 1, 1, "Hi", 2));
    QVERIFY(!isBlank(withDeleted));
    QCOMPARE(withDeleted, surface.image());
}

void TestGdi::textCellTopAtYFirstCharacterAtX()
{
    DrawingSurface surface(QSize(300, 160));
    const LOGFONT lf = request("DejaVu Sans", 60);
    const QRect at = drawAndMeasure(surface, lf, 20, 30, "H");
    const QRect moved = drawAndMeasure(surface, lf, 27, 35, "H");
    QVERIFY(!at.isNull());
    QCOMPARE(moved, at.translated(7, 5));

    // The ink of "H" sits where its outline lies below the top of the cell.
    const HFONT handle = CreateFontIndirectA(lf);
    const FontObject &font = *fontForHandle(handle);
    const QRectF outline = font.outline(font.glyph('H')).boundingRect();
    QVERIFY2(std::abs(at.top() - (30 + font.ascent + outline.top())) <= 1.0,
             qPrintable(QString::number(at.top())));
    QVERIFY2(std::abs(at.left() - (20 + outline.left())) <= 1.0,
             qPrintable(QString::number(at.left())));

    // Ascenders and descenders stay inside the cell.
    const QRect tall = drawAndMeasure(surface, lf, 20, 30, "Hgjy|");
    QVERIFY(tall.top() >= 30);
    QVERIFY(tall.bottom() <= 30 + font.cellHeight()); // a fractional descent may shade one more row
    DeleteObject(handle);
}

void TestGdi::extraSpacingAfterEveryCharacter_data()
{
    QTest::addColumn<int>("extra");
    QTest::newRow("3") << 3;
    QTest::newRow("10") << 10;
    QTest::newRow("-2") << -2;
}

void TestGdi::extraSpacingAfterEveryCharacter()
{
    QFETCH(int, extra);
    DrawingSurface surface(QSize(500, 80));
    const LOGFONT lf = request("DejaVu Sans", 40);
    const QRect plain = drawAndMeasure(surface, lf, 30, 10, "HHHH");
    const QRect spaced = drawAndMeasure(surface, lf, 30, 10, "HHHH", extra);
    QCOMPARE(spaced.left(), plain.left());
    QCOMPARE(spaced.right(), plain.right() + 3 * extra); // three characters before the last
    QCOMPARE(spaced.top(), plain.top());
    QCOMPARE(spaced.bottom(), plain.bottom());

    // The underline runs to the end of the last character's extra space.
    LOGFONT underlined = lf;
    underlined.lfUnderline = 1;
    const QRect line = drawAndMeasure(surface, underlined, 30, 10, "....");
    const QRect spacedLine = drawAndMeasure(surface, underlined, 30, 10, "....", extra);
    if (extra > 0)
        QCOMPARE(spacedLine.right(), line.right() + 4 * extra);
}

void TestGdi::underlineFollowsThePostTable()
{
    DrawingSurface surface(QSize(300, 80));
    LOGFONT lf = request("DejaVu Sans", 40);
    const QRect plain = drawAndMeasure(surface, lf, 10, 10, "xxx");
    lf.lfUnderline = 1;
    const QRect underlined = drawAndMeasure(surface, lf, 10, 10, "xxx");

    const FileMetrics m = fileMetrics(QString::fromLatin1(DejaVuSansFile));
    const HFONT handle = CreateFontIndirectA(lf);
    const FontObject &font = *fontForHandle(handle);
    const double scale = double(font.pixelSize) / m.unitsPerEm;
    const int baseline = 10 + font.ascent;
    const int advance = 3 * font.advance('x');
    DeleteObject(handle);
    // The line's top lies where the post table puts it (a pixel below the baseline at
    // least), as thick as it says.
    const double thickness = std::max(1.0, std::round(m.underlineThickness * scale));
    const double top = baseline + std::max(1.0, std::round(-m.underlinePosition * scale));
    QVERIFY(plain.bottom() <= baseline + 1);
    QCOMPARE(underlined.bottom(), int(top + thickness) - 1);
    QCOMPARE(underlined.left(), 10);
    QCOMPARE(underlined.right(), 10 + advance - 1);
    // Only the line is added below the letters.
    QImage lettersOnly = surface.image().copy(0, 0, 300, plain.bottom() + 1);
    QCOMPARE(inkBounds(lettersOnly).top(), plain.top());
    QCOMPARE(inkBounds(surface.image(), int(top), int(top + thickness)).width(), advance);
}

void TestGdi::largeGlyphsDrawAsTheToolkitDraws_data()
{
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<int>("height");

    QTest::newRow("small") << QByteArray("DejaVu Sans") << 30;
    QTest::newRow("large") << QByteArray("DejaVu Sans") << 120;
    QTest::newRow("large serif") << QByteArray("Liberation Serif") << 150;
    QTest::newRow("beyond the kept size") << QByteArray("DejaVu Sans") << 1500;
}

// Large glyphs are kept as images between drawings; they must look as the toolkit's own
// glyph drawing makes them, the first time and when drawn again from what was kept.
void TestGdi::largeGlyphsDrawAsTheToolkitDraws()
{
    QFETCH(QByteArray, face);
    QFETCH(int, height);
    const HFONT handle = CreateFontIndirectA(request(face, height));
    const FontObject &font = *fontForHandle(handle);
    DrawingSurface surface(QSize(700, 260));
    SelectObject(surface, handle);
    const int y = height > 300 ? -height / 2 : 3;
    QVERIFY(TextOutA(surface, 3, y, "Ag&Wq", 5));
    const QImage first = surface.image();
    surface.clear();
    QVERIFY(TextOutA(surface, 3, y, "Ag&Wq", 5));
    QCOMPARE(surface.image(), first);
    SelectObject(surface, 0);

    const QImage expected = referenceDrawing(surface.size(), font.face->face.file, font.pixelSize,
                                             3, y + font.ascent, QStringLiteral("Ag&Wq"));
    DeleteObject(handle);
    QVERIFY(!isBlank(expected));
    QCOMPARE(differingPixels(expected, first), 0);
}

void TestGdi::textIsDecodedFromTheCodePage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("euro") << QByteArray("\x80") << QStringLiteral("\u20AC");
    QTest::newRow("e acute") << QByteArray("caf\xE9") << QStringLiteral("caf\u00E9");
    QTest::newRow("Y diaeresis") << QByteArray("\x9F") << QStringLiteral("\u0178");
    QTest::newRow("quotes and dash") << QByteArray("\x93x\x94\x97") << QStringLiteral("“x”—");
}

void TestGdi::textIsDecodedFromTheCodePage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    DrawingSurface surface(QSize(200, 60));
    const HFONT handle = CreateFontIndirectA(request("DejaVu Sans", 30));
    const FontObject &font = *fontForHandle(handle);
    SelectObject(surface, handle);
    QVERIFY(TextOutA(surface, 5, 5, bytes.constData(), int(bytes.size())));
    SelectObject(surface, 0);
    const QImage expected = referenceDrawing(surface.size(), font.face->face.file, font.pixelSize,
                                             5, 5 + font.ascent, text);
    DeleteObject(handle);
    QVERIFY(!isBlank(expected));
    QCOMPARE(surface.image(), expected);
}

// Under another language's code page the same calls draw that language's letters: each
// character, one or two bytes, is one glyph on a whole-pixel advance, with the extra
// spacing after each.
void TestGdi::textInTheUsersCodePageIsDrawn_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("extra");

    QTest::newRow("1251 Cyrillic")
        << 1251 << QByteArray("DejaVu Sans") << QStringLiteral(u"Привет мир") << 0;
    QTest::newRow("1251 Cyrillic, spaced")
        << 1251 << QByteArray("DejaVu Sans") << QStringLiteral(u"Привет") << 3;
    QTest::newRow("1253 Greek") << 1253 << QByteArray("DejaVu Sans")
                                << QStringLiteral(u"Καλημέρα κόσμε") << 0;
    QTest::newRow("1250 Polish") << 1250 << QByteArray("DejaVu Sans")
                                 << QStringLiteral(u"Zażółć gęślą") << 0;
    QTest::newRow("932 Japanese") << 932 << QByteArray("Noto Sans CJK JP")
                                  << QStringLiteral(u"日本語のテキストｱ") << 0;
    QTest::newRow("932 Japanese, spaced")
        << 932 << QByteArray("Noto Sans CJK JP") << QStringLiteral(u"日本a語") << 2;
    QTest::newRow("936 Chinese") << 936 << QByteArray("Noto Sans CJK SC")
                                 << QStringLiteral(u"中文字体") << 0;
    QTest::newRow("949 Korean") << 949 << QByteArray("Noto Sans CJK KR")
                                << QStringLiteral(u"한국어 글꼴") << 0;
}

void TestGdi::textInTheUsersCodePageIsDrawn()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, face);
    QFETCH(QString, text);
    QFETCH(int, extra);
    if (!fontmapper::families().contains(QString::fromLatin1(face)))
        QSKIP("the face is not installed");
    const std::optional<CodePage> page = CodePage::load(codePage);
    QVERIFY(page);
    const ScopedCodePage scope(*page);

    const QByteArray bytes = page->encode(text);
    QVERIFY(!bytes.contains('?'));
    DrawingSurface surface(QSize(600, 60));
    const HFONT handle = CreateFontIndirectA(request(face, 30));
    const FontObject &font = *fontForHandle(handle);
    QCOMPARE(font.family(), QString::fromLatin1(face));
    SelectObject(surface, handle);
    SetTextCharacterExtra(surface, extra);
    QVERIFY(TextOutA(surface, 5, 5, bytes.constData(), int(bytes.size())));
    SelectObject(surface, 0);

    // The face has every letter: none is drawn as '?' or as the missing glyph, and each is
    // the glyph the toolkit finds for it in that face.
    const QRawFont raw = toolkitFace(font);
    QVERIFY(raw.isValid());
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    QCOMPARE(glyphs.size(), text.size());
    const quint32 question = raw.glyphIndexesForString(QStringLiteral("?")).value(0);
    QList<quint32> looked;
    for (qsizetype at = 0; at < bytes.size();) {
        const AnsiCharacter one = page->characterAt(bytes, at);
        looked.append(font.glyph(one.code));
        at += one.length;
    }
    QCOMPARE(looked, glyphs);
    for (const quint32 glyph : glyphs)
        QVERIFY(glyph != 0 && glyph != question);

    QImage expected(surface.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter painter(&expected);
    test::drawGlyphs(painter, raw, glyphs,
                     test::wholePixelPens(raw, glyphs, QPointF(5, 5 + font.ascent), extra));
    painter.end();
    DeleteObject(handle);
    QVERIFY(!isBlank(expected));
    compareWithToolkit(font, surface.image(), expected);
}

// Arabic and Hebrew are drawn as they are read: right to left, Arabic letters joined, and
// a Latin word before them stays on the left; Thai marks sit over their consonants.
void TestGdi::shapedScriptsJoinAndRunRightToLeft_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word"); // its first letter is drawn right of its last
    QTest::addColumn<bool>("joins");

    QTest::newRow("ar_EG Arabic") << QByteArray("ar_EG") << QByteArray("Noto Sans Arabic")
                                  << QStringLiteral(u" سلام عليكم") << QStringLiteral(u"سلام")
                                  << true;
    QTest::newRow("ar_EG Arabic after Latin")
        << QByteArray("ar_EG") << QByteArray("Noto Sans Arabic") << QStringLiteral(u" abc سلام")
        << QStringLiteral(u"سلام") << true;
    QTest::newRow("he_IL Hebrew") << QByteArray("he_IL") << QByteArray("Noto Sans Hebrew")
                                  << QStringLiteral(u" שלום עולם") << QStringLiteral(u"שלום")
                                  << false;
    QTest::newRow("th_TH Thai") << QByteArray("th_TH.UTF-8") << QByteArray("Noto Sans Thai")
                                << QStringLiteral(u" น้ำใจ") << QString() << false;
}

void TestGdi::shapedScriptsJoinAndRunRightToLeft()
{
    QFETCH(QByteArray, locale);
    QFETCH(QByteArray, face);
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(bool, joins);
    if (!fontmapper::families().contains(QString::fromLatin1(face)))
        QSKIP("the face is not installed");
    const int codePage = CodePage::numberForLocale(locale);
    const std::optional<CodePage> page = CodePage::load(codePage);
    QVERIFY(page);
    const ScopedCodePage scope(*page);
    QVERIFY(shapesText(*page));
    QVERIFY(needsShaping(text));

    const QByteArray bytes = page->encode(text);
    QCOMPARE(bytes.size(), text.size());
    QVERIFY(!bytes.contains('?'));
    const HFONT handle = CreateFontIndirectA(request(face, 40));
    const FontObject &font = *fontForHandle(handle);
    QCOMPARE(font.family(), QString::fromLatin1(face));
    std::vector<PlacedGlyph> placed;
    const double end = shapeLine(font, text, bytes, 5, 0, placed);
    QVERIFY(!placed.empty());
    QVERIFY(end > 5);
    const auto glyphOf = [&](qsizetype cluster) {
        for (const PlacedGlyph &g : placed) {
            if (g.cluster == cluster)
                return g;
        }
        return PlacedGlyph{0, -1, 0, -1};
    };

    if (!word.isEmpty()) {
        const qsizetype first = text.indexOf(word);
        const qsizetype last = first + word.size() - 1;
        QVERIFY(glyphOf(first).x > glyphOf(last).x);
        // The leading space and any Latin stay at the left, in their own order.
        QCOMPARE(glyphOf(0).x, 5.0);
        if (const qsizetype a = text.indexOf(u'a'); a > 0)
            QVERIFY(glyphOf(a).x < glyphOf(text.indexOf(u'c')).x &&
                    glyphOf(text.indexOf(u'c')).x < glyphOf(last).x);
    }
    if (joins) {
        // The first letter takes its initial form, not the one the character map gives alone.
        const qsizetype first = text.indexOf(word);
        QVERIFY(glyphOf(first).glyph != font.glyph(static_cast<unsigned char>(bytes[first])));
    }
    if (codePage == 874) {
        // The tone mark over the first consonant does not move the pen on.
        const PlacedGlyph consonant = glyphOf(1);
        const PlacedGlyph afterIt = glyphOf(4);
        QVERIFY(afterIt.x > consonant.x);
        for (const PlacedGlyph &g : placed) {
            if (g.cluster == 2)
                QVERIFY(g.x < afterIt.x);
        }
    }

    // TextOutA draws just these glyphs at these places.
    DrawingSurface surface(QSize(500, 80));
    SelectObject(surface, handle);
    QVERIFY(TextOutA(surface, 5, 5, bytes.constData(), int(bytes.size())));
    SelectObject(surface, 0);
    QImage expected(surface.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    QList<quint32> glyphs;
    QList<QPointF> positions;
    // Each glyph's origin on the nearest whole pixel, as for every glyph TextOutA draws: a
    // mark's offset may be a fraction of one.
    const auto whole = [](double v) { return std::floor(v + 0.5); };
    for (const PlacedGlyph &g : placed) {
        glyphs.append(g.glyph);
        positions.append(QPointF(whole(g.x), whole(5 + font.ascent - g.rise)));
    }
    const QRawFont raw = toolkitFace(font);
    QVERIFY(raw.isValid());
    QPainter painter(&expected);
    test::drawGlyphs(painter, raw, glyphs, positions);
    painter.end();
    QVERIFY(!isBlank(expected));
    compareWithToolkit(font, surface.image(), expected);

    // On a surface of twice the pixels the shaped line is drawn at the device size: as much
    // ink for each logical pixel.
    DrawingSurface fine(surface.size());
    fine.setDevicePixelRatio(2.0);
    SelectObject(fine, handle);
    QVERIFY(TextOutA(fine, 5, 5, bytes.constData(), int(bytes.size())));
    SelectObject(fine, 0);
    DeleteObject(handle);
    const double ink = inkAmount(fine.image()) / 4.0;
    const double inkAtOne = double(inkAmount(surface.image()));
    QVERIFY2(std::abs(ink - inkAtOne) < 0.15 * inkAtOne,
             qPrintable(QStringLiteral("%1 %2").arg(ink).arg(inkAtOne)));
}

// A line of megabytes draws what a short line draws: only its start can be seen.
void TestGdi::longLineDrawsOnlyWhatIsSeen()
{
    const QByteArray start = "A long sample line, underlined ";
    QByteArray text = start;
    while (text.size() < 10 * 1024 * 1024)
        text += "and on and on ";
    LOGFONT lf = request("DejaVu Sans", 47);
    lf.lfUnderline = 1;
    for (const int extra : {0, 2, -1}) {
        DrawingSurface surface(QSize(500, 60));
        const QRect longInk = drawAndMeasure(surface, lf, 1, 1, text, extra);
        const QImage longLine = surface.image();
        drawAndMeasure(surface, lf, 1, 1, text.left(200), extra);
        QCOMPARE(longLine, surface.image());
        QCOMPARE(longInk.right(), 499); // the underline runs off the surface
    }
}

void TestGdi::wildCoordinatesAndSpacingAreSafe()
{
    DrawingSurface surface(QSize(200, 60));
    const HFONT handle = CreateFontIndirectA(request("DejaVu Sans", 30));
    SelectObject(surface, handle);
    QVERIFY(!TextOutA(surface, 0, 0, "x", -1));
    QVERIFY(!TextOutA(surface, 0, 0, nullptr, 3));
    QVERIFY(TextOutA(surface, 0, 0, nullptr, 0));
    QVERIFY(isBlank(surface.image()));

    // Far off the surface, whichever way the spacing pushes the characters.
    struct Far
    {
        QPoint at;
        int extra;
    };
    for (const Far far :
         {Far{{INT_MAX, 0}, 0}, Far{{INT_MAX, 0}, INT_MAX}, Far{{INT_MIN, 0}, 0},
          Far{{INT_MIN, 0}, INT_MIN}, Far{{0, INT_MAX}, INT_MIN}, Far{{0, INT_MIN}, INT_MAX},
          Far{{INT_MIN, INT_MIN}, INT_MAX}, Far{{-100000, 0}, 1000}}) {
        SetTextCharacterExtra(surface, far.extra);
        QVERIFY(TextOutA(surface, far.at.x(), far.at.y(), "Wide text", 9));
    }
    QVERIFY(isBlank(surface.image()));
    // Characters come back into view when the spacing brings them there; the pen moves in
    // wide arithmetic, not in wrapped 32-bit integers.
    SetTextCharacterExtra(surface, 5000);
    QVERIFY(TextOutA(surface, -10000, 5, "WWWW", 4));
    QVERIFY(!isBlank(surface.image()));
    surface.clear();

    // Huge spacing pushes every character after the first off the surface.
    SetTextCharacterExtra(surface, INT_MAX);
    QVERIFY(TextOutA(surface, 1, 1, "WW", 2));
    const QRect ink = inkBounds(surface.image());
    surface.clear();
    SetTextCharacterExtra(surface, 0);
    QVERIFY(TextOutA(surface, 1, 1, "W", 1));
    QCOMPARE(ink, inkBounds(surface.image()));
    SelectObject(surface, 0);
    DeleteObject(handle);

    // The largest font draws without trouble, bold and slanted too.
    LOGFONT largest = request("DejaVu Sans Light", 32767, 32767, 700, true);
    const HFONT huge = CreateFontIndirectA(largest);
    QVERIFY(huge != 0);
    SelectObject(surface, huge);
    QVERIFY(TextOutA(surface, -2000, -2000, "W", 1));
    SelectObject(surface, 0);
    DeleteObject(huge);
}

void TestGdi::surfaceKeepsDrawingOnResize()
{
    DrawingSurface surface(QSize(100, 40));
    QVERIFY(TextOutA(surface, 2, 2, "Hi", 2));
    const QImage before = surface.image();
    surface.resize(QSize(150, 60));
    QCOMPARE(surface.size(), QSize(150, 60));
    QCOMPARE(surface.image().copy(0, 0, 100, 40), before);
    QVERIFY(isBlank(surface.image().copy(100, 0, 50, 60)));
    QVERIFY(isBlank(surface.image().copy(0, 40, 150, 20)));
    surface.resize(QSize(10, 10));
    QCOMPARE(surface.image(), before.copy(0, 0, 10, 10));
    surface.clear();
    QVERIFY(isBlank(surface.image()));
}

namespace {

// A family none of whose members is bold or italic: both are synthesized.
QByteArray familyWithOneMember()
{
    for (const QString &family : displayFontFamilies()) {
        const std::optional<FontChoice> choice = fontmapper::choose(family, 700, true);
        if (choice && choice->syntheticBold && choice->syntheticItalic &&
            toAnsi(family).size() < 31)
            return toAnsi(family);
    }
    return {};
}

// A page that takes every way of drawing: small and large glyphs, glyphs kept as images
// (scaled, slanted, emboldened) and glyphs too large to keep, underline and strikeout, lines
// that overlap their neighbours, lines partly off the surface. After each line, look(line)
// runs; the surface's whole image is looked at and returned at the end, unless not asked for.
QImage drawPage(DrawingSurface &surface, const std::function<void(int)> &look, int variant = 0,
                bool lookAtTheEnd = true)
{
    struct Line
    {
        LOGFONT font;
        int x, y, extra;
        QByteArray text;
    };
    LOGFONT underlined = request("DejaVu Sans", 12);
    underlined.lfUnderline = 1;
    LOGFONT struck = request("DejaVu Serif", 20, 19);
    struck.lfStrikeOut = 1;
    const QByteArray single = familyWithOneMember();
    std::vector<Line> lines{
        {underlined, 1, 1, 0, "Underlined, with descenders: gjpqy"},
        {request("DejaVu Sans", 28, 0, 700), 1, 30, 0, "Bold member \xc9\xe9\xc5"},
        {request(single.isEmpty() ? "DejaVu Serif" : single, 47, 0, 700, true), 3, 55, 2,
         "Synthetic styles"},
        {request("DejaVu Serif", 90), -20, 90, 0, "Kept large glyphs"},
        {struck, 5, 150, 1, "Scaled across and struck through"},
        {request("DejaVu Sans", 30), 40, 160, -9, "Overlapping"},
        {request("DejaVu Sans", 1300), -150, -700, 0, "W"},
        {request("DejaVu Sans Mono", 24, 0, 400, true), 10, 280, 0, "Below the foot"},
    };
    if (variant == 1)
        lines.pop_back();
    if (variant == 2)
        lines.push_back({request("DejaVu Sans", 16), 200, 200, 0, "One more"});
    if (variant == 3)
        ++lines[1].y;
    if (variant == 4)
        lines[4].font.lfHeight = 21;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line &line = lines[i];
        const HFONT font = CreateFontIndirectA(line.font);
        if (font == 0)
            return {};
        SelectObject(surface, font);
        SetTextCharacterExtra(surface, line.extra);
        TextOutA(surface, line.x, line.y, line.text.constData(), int(line.text.size()));
        SelectObject(surface, 0);
        DeleteObject(font);
        look(int(i));
    }
    return lookAtTheEnd ? surface.image() : QImage();
}

} // namespace

// The surface puts text into its image only where the image is looked at; however it is
// looked at, in whatever parts and order, every pixel comes out as if each line had been
// drawn into the image at once.
void TestGdi::drawingInPartsEqualsDrawingAtOnce_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("whole, at the end") << 0;
    QTest::newRow("in strips from the foot up, at the end") << 1;
    QTest::newRow("a strip after each line") << 2;
    QTest::newRow("small patches after each line") << 3;
    QTest::newRow("resized between lines") << 4;
}

void TestGdi::drawingInPartsEqualsDrawingAtOnce()
{
    QFETCH(int, way);
    const QSize size(420, 300);
    DrawingSurface atOnce(size);
    // Looking at the whole image after every line draws each line into it at once.
    const QImage expected = drawPage(atOnce, [&](int line) {
        atOnce.image();
        if (way == 4 && line == 2)
            atOnce.resize(QSize(300, 120));
        if (way == 4 && line == 4)
            atOnce.resize(size);
    });
    QVERIFY(!expected.isNull());
    QVERIFY(!isBlank(expected));

    DrawingSurface inParts(size);
    const QImage drawn = drawPage(inParts, [&](int line) {
        switch (way) {
        case 1:
            if (line == 7) {
                for (int top = size.height() - 25; top > -25; top -= 25)
                    inParts.image(QRect(0, top, size.width(), 25));
            }
            break;
        case 2:
            inParts.image(QRect(0, 40 * line, size.width(), 40));
            break;
        case 3:
            for (int k = 0; k < 5; ++k)
                inParts.image(QRect((97 * (line + k)) % 400, (53 * (line + 2 * k)) % 280, 31, 17));
            break;
        case 4:
            inParts.image(QRect(0, 30 * line, 200, 30));
            if (line == 2)
                inParts.resize(QSize(300, 120));
            if (line == 4)
                inParts.resize(size);
            break;
        default:
            break;
        }
    });
    QCOMPARE(drawn.size(), expected.size());
    QCOMPARE(differingPixels(drawn, expected), 0);
}

// A page cleared and drawn again unchanged keeps the image as it is; drawn again with any
// change, it is drawn afresh. Either way it looks as if drawn on a new surface, including the
// parts that were not looked at before the clear.
void TestGdi::redrawingAfterClearLooksAsDrawnAfresh_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<bool>("lookedAtWholeBefore");
    QTest::addColumn<int>("clears");
    QTest::newRow("unchanged, seen whole before") << 0 << true << 1;
    QTest::newRow("unchanged, seen in part before") << 0 << false << 1;
    QTest::newRow("unchanged, cleared twice") << 0 << false << 2;
    QTest::newRow("last line left out") << 1 << false << 1;
    QTest::newRow("a line more") << 2 << true << 1;
    QTest::newRow("a line a pixel lower") << 3 << false << 1;
    QTest::newRow("a line in another size") << 4 << true << 2;
}

void TestGdi::redrawingAfterClearLooksAsDrawnAfresh()
{
    QFETCH(int, variant);
    QFETCH(bool, lookedAtWholeBefore);
    QFETCH(int, clears);
    const QSize size(420, 300);
    DrawingSurface fresh(size);
    const QImage expected = drawPage(
        fresh, [](int) {}, variant);
    QVERIFY(!isBlank(expected));

    DrawingSurface surface(size);
    drawPage(
        surface, [](int) {}, 0, lookedAtWholeBefore);
    if (!lookedAtWholeBefore)
        surface.image(QRect(0, 100, size.width(), 60)); // a window onto part of it
    for (int i = 0; i < clears; ++i)
        surface.clear();
    // A page that is looked at only now, scrolled through in parts; only a changed one needs
    // repainting.
    drawPage(
        surface, [](int) {}, variant, false);
    QCOMPARE(surface.redrawnAsShown(), variant == 0);
    for (int top = 0; top < size.height(); top += 70)
        surface.image(QRect(0, top, size.width(), 70));
    QCOMPARE(differingPixels(surface.image(), expected), 0);

    // Cleared without drawing again, it is white.
    surface.clear();
    QVERIFY(isBlank(surface.image()));
}

void TestGdi::glyphsAreRasterizedAtTheDeviceSize_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("extra");
    QTest::addColumn<bool>("underline");

    QTest::newRow("1x") << 1.0 << 37 << 0 << true;
    QTest::newRow("1.25x") << 1.25 << 37 << 1 << false;
    QTest::newRow("1.5x") << 1.5 << 37 << 0 << true;
    QTest::newRow("1.75x, small") << 1.75 << 17 << 2 << false;
    QTest::newRow("2x") << 2.0 << 37 << 0 << true;
    QTest::newRow("2x, glyphs kept as images") << 2.0 << 60 << 3 << true;
}

// At a device pixel ratio the line keeps its logical layout, and its glyphs are the face's
// own at the device size, not the logical drawing enlarged.
void TestGdi::glyphsAreRasterizedAtTheDeviceSize()
{
    QFETCH(double, ratio);
    QFETCH(int, height);
    QFETCH(int, extra);
    QFETCH(bool, underline);
    if (!QFile::exists(QString::fromLatin1(DejaVuSansFile)))
        QSKIP("the DejaVu fonts are not installed");
    const QSize logical(560, 90);
    const QByteArray text = "Hamburgefonstiv";
    LOGFONT lf = request("DejaVu Sans", height);
    lf.lfUnderline = underline ? 1 : 0;
    const HFONT handle = CreateFontIndirectA(lf);
    const FontObject &font = *fontForHandle(handle);
    const auto draw = [&](DrawingSurface &surface) {
        SelectObject(surface, handle);
        SetTextCharacterExtra(surface, extra);
        QVERIFY(TextOutA(surface, 3, 4, text.constData(), int(text.size())));
        SelectObject(surface, 0);
    };
    DrawingSurface surface(logical);
    surface.setDevicePixelRatio(ratio);
    draw(surface);
    DrawingSurface atOne(logical);
    draw(atOne);
    const QImage drawn = surface.image();
    const int pixelSize = font.pixelSize;
    const int baseline = 4 + font.ascent;
    DeleteObject(handle);

    QCOMPARE(surface.size(), logical);
    QCOMPARE(drawn.size(), QSize(int(std::ceil(logical.width() * ratio)),
                                 int(std::ceil(logical.height() * ratio))));
    QCOMPARE(drawn.devicePixelRatio(), ratio);
    const QImage expected =
        deviceReferenceDrawing(drawn.size(), QString::fromLatin1(DejaVuSansFile), pixelSize, ratio,
                               3, baseline, QString::fromLatin1(text), extra, underline);
    QVERIFY(!isBlank(expected));
    // Glyphs, positions and the underline's place and thickness.
    QCOMPARE(differingPixels(drawn, expected), 0);
    // As much ink for each logical pixel as at a ratio of 1.
    const double ink = inkAmount(drawn) / (ratio * ratio);
    const double inkAtOne = double(inkAmount(atOne.image()));
    QVERIFY2(std::abs(ink - inkAtOne) < 0.1 * inkAtOne,
             qPrintable(QStringLiteral("%1 %2").arg(ink).arg(inkAtOne)));
    // Edges fall on every device column and row: nothing repeats a logical pixel.
    const int period = gv::test::ratioPeriod(ratio);
    if (period > 1) {
        for (const bool byRows : {false, true}) {
            const QList<int> edges = gv::test::edgesByPhase(drawn, period, byRows);
            QString counts;
            for (const int n : edges)
                counts += QString::number(n) + u' ';
            QVERIFY2(!edges.contains(0), qPrintable((byRows ? "rows: " : "columns: ") + counts));
        }
    }
}

void TestGdi::newRatioDrawsAgainAtTheNewResolution_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<bool>("lookedAtWholeBefore");
    QTest::newRow("1x to 2x, seen whole") << 1.0 << 2.0 << true;
    QTest::newRow("2x to 1.5x, seen in part") << 2.0 << 1.5 << false;
    QTest::newRow("1.25x to 1x, seen in part") << 1.25 << 1.0 << false;
}

// A new ratio (the window moved to another screen) draws what the surface shows again at the
// new resolution, exactly as a surface drawn there at once; drawn again unchanged
// afterwards, it stands.
void TestGdi::newRatioDrawsAgainAtTheNewResolution()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(bool, lookedAtWholeBefore);
    const QSize size(420, 300);
    DrawingSurface fresh(size);
    fresh.setDevicePixelRatio(to);
    const QImage expected = drawPage(fresh, [](int) {});
    QVERIFY(!isBlank(expected));

    DrawingSurface surface(size);
    surface.setDevicePixelRatio(from);
    drawPage(
        surface, [](int) {}, 0, lookedAtWholeBefore);
    if (!lookedAtWholeBefore)
        surface.image(QRect(0, 100, size.width(), 60));
    surface.setDevicePixelRatio(to);
    QCOMPARE(surface.size(), size);
    QCOMPARE(surface.devicePixelRatio(), to);
    for (int top = 0; top < size.height(); top += 7)
        surface.image(QRect(0, top, size.width(), 7));
    QCOMPARE(differingPixels(surface.image(), expected), 0);
    QCOMPARE(surface.image().devicePixelRatio(), to);

    surface.clear();
    drawPage(
        surface, [](int) {}, 0, false);
    QVERIFY(surface.redrawnAsShown());
    QCOMPARE(differingPixels(surface.image(), expected), 0);
}

QTEST_MAIN(TestGdi)
#include "tst_gdi.moc"

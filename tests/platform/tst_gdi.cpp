#include "platform/codepage.h"
#include "platform/fontlist.h"
#include "platform/gdi.h"
#include "support/ink.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>
#include <QtEndian>
#include <QTest>

#include <climits>
#include <cstring>

using namespace gv;

namespace {

LOGFONT request(const QByteArray &face, int height, int width = 0, int weight = 400)
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfWeight = weight;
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

const char *const DejaVuSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char *const DejaVuSerifFile = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

} // namespace

class TestGdi : public QObject
{
    Q_OBJECT
private slots:
    void handleTable();
    void creationFailsBeyondLargestSize_data();
    void creationFailsBeyondLargestSize();
    void cellHeightIsTheClosest_data();
    void cellHeightIsTheClosest();
    void emAndDefaultHeights();
    void widthStretchesToTheAverage_data();
    void widthStretchesToTheAverage();
    void weightAndStyle();
    void faceNames_data();
    void faceNames();
    void cutFaceNameTakesFirstFamilyWithThatPrefix();
    void fontListLeavesOutAliases();
    void listBoxOrder();
    void selectObject();
    void textCellTopAtYFirstCharacterAtX();
    void extraSpacingAfterEveryCharacter_data();
    void extraSpacingAfterEveryCharacter();
    void underlineSpansTheWholeAdvance();
    void largeGlyphsDrawAsTheToolkitDraws_data();
    void largeGlyphsDrawAsTheToolkitDraws();
    void textIsDecodedFromTheCodePage_data();
    void textIsDecodedFromTheCodePage();
    void wildCoordinatesAndSpacingAreSafe();
    void surfaceKeepsDrawingOnResize();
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

    QTest::newRow("cell 16384") << 16384 << 0 << true;
    QTest::newRow("cell 16385") << 16385 << 0 << false;
    QTest::newRow("em 16384") << -16384 << 0 << true;
    QTest::newRow("em 16385") << -16385 << 0 << false;
    QTest::newRow("largest int") << INT_MAX << 0 << false;
    QTest::newRow("smallest int") << INT_MIN << 0 << false;
    QTest::newRow("width 16384") << 20 << 16384 << true;
    QTest::newRow("width 16385") << 20 << 16385 << false;
    QTest::newRow("width -16385") << 20 << -16385 << false;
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

void TestGdi::cellHeightIsTheClosest_data()
{
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<int>("cell");

    for (const char *face : {"DejaVu Sans", "Liberation Sans", "DejaVu Serif", "Liberation Mono"}) {
        for (int cell : {1, 13, 20, 40, 47, 120, 1000}) {
            QTest::addRow("%s %d", face, cell) << QByteArray(face) << cell;
        }
    }
}

void TestGdi::cellHeightIsTheClosest()
{
    QFETCH(QByteArray, face);
    QFETCH(int, cell);
    const HFONT handle = CreateFontIndirectA(request(face, cell));
    QVERIFY(handle != 0);
    const QFont font = *fontForHandle(handle);
    DeleteObject(handle);
    QCOMPARE(QFontInfo(font).family(), QString::fromLatin1(face));

    const auto cellAt = [&](int pixels) {
        QFont f = font;
        f.setPixelSize(pixels);
        return QFontMetrics(f).height();
    };
    const int chosen = font.pixelSize();
    const int miss = std::abs(cellAt(chosen) - cell);
    if (cell >= 13)
        QVERIFY2(miss <= 1, qPrintable(QStringLiteral("cell %1").arg(cellAt(chosen))));
    for (int pixels = std::max(1, chosen - 4); pixels <= chosen + 4; ++pixels)
        QVERIFY2(std::abs(cellAt(pixels) - cell) >= miss, qPrintable(QString::number(pixels)));
}

void TestGdi::emAndDefaultHeights()
{
    const HFONT em = CreateFontIndirectA(request("DejaVu Sans", -33));
    QCOMPARE(fontForHandle(em)->pixelSize(), 33);
    const HFONT standard = CreateFontIndirectA(request("DejaVu Sans", 0));
    QCOMPARE(fontForHandle(standard)->pixelSize(), QFontInfo(QFont()).pixelSize());
    DeleteObject(em);
    DeleteObject(standard);
}

void TestGdi::widthStretchesToTheAverage_data()
{
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<int>("width");

    for (const char *face : {"DejaVu Sans", "Liberation Sans", "Liberation Serif"}) {
        for (int width : {4, 10, 19, 40, 100})
            QTest::addRow("%s %d", face, width) << QByteArray(face) << width;
    }
}

void TestGdi::widthStretchesToTheAverage()
{
    QFETCH(QByteArray, face);
    QFETCH(int, width);
    const HFONT natural = CreateFontIndirectA(request(face, 47));
    const HFONT handle = CreateFontIndirectA(request(face, 47, width));
    const QFont plain = *fontForHandle(natural);
    const QFont font = *fontForHandle(handle);
    DeleteObject(natural);
    DeleteObject(handle);

    QCOMPARE(font.pixelSize(), plain.pixelSize()); // width does not change the height
    const double average = QFontMetricsF(font).averageCharWidth();
    QVERIFY2(std::abs(average - width) <= std::max(1.0, 0.05 * width),
             qPrintable(QString::number(average)));
    // What is drawn narrows or widens with it.
    const QString text = QStringLiteral("The quick brown fox");
    const double ratio =
        QFontMetricsF(font).horizontalAdvance(text) / QFontMetricsF(plain).horizontalAdvance(text);
    const double expected = width / QFontMetricsF(plain).averageCharWidth();
    QVERIFY2(std::abs(ratio / expected - 1.0) < 0.12, qPrintable(QString::number(ratio)));
}

void TestGdi::weightAndStyle()
{
    struct Case
    {
        int weight;
        int expected;
    };
    for (const Case c : {Case{0, 400}, Case{100, 100}, Case{400, 400}, Case{700, 700},
                         Case{900, 900}, Case{1000, 900}, Case{-5, 100}}) {
        const HFONT handle = CreateFontIndirectA(request("Liberation Sans", 20, 0, c.weight));
        QCOMPARE(int(fontForHandle(handle)->weight()), c.expected);
        DeleteObject(handle);
    }
    LOGFONT lf = request("Liberation Sans", 20, 0, 700);
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    const HFONT handle = CreateFontIndirectA(lf);
    const QFontInfo info(*fontForHandle(handle));
    QVERIFY(info.bold());
    QVERIFY(info.italic());
    QVERIFY(info.underline());
    QCOMPARE(info.styleName(), QStringLiteral("Bold Italic"));
    DeleteObject(handle);
}

void TestGdi::faceNames_data()
{
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<QString>("family");

    QTest::newRow("installed") << QByteArray("DejaVu Serif") << "DejaVu Serif";
    QTest::newRow("other case") << QByteArray("liberation MONO") << "Liberation Mono";
    QTest::newRow("fontconfig alias") << QByteArray("Arial") << "Liberation Sans";
    QTest::newRow("fontconfig alias 2") << QByteArray("Times New Roman") << "Liberation Serif";
    QTest::newRow("empty is the default sans-serif")
        << QByteArray() << QFontInfo(QFont(QStringLiteral("Sans Serif"))).family();
}

void TestGdi::faceNames()
{
    QFETCH(QByteArray, face);
    QFETCH(QString, family);
    const HFONT handle = CreateFontIndirectA(request(face, 20));
    QCOMPARE(QFontInfo(*fontForHandle(handle)).family(), family);
    DeleteObject(handle);

    // A short name is never completed to a longer family.
    const HFONT part = CreateFontIndirectA(request("DejaVu Sans Mo", 20));
    QVERIFY(QFontInfo(*fontForHandle(part)).family() != QStringLiteral("DejaVu Sans Mono"));
    DeleteObject(part);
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
    const int zetaId = QFontDatabase::addApplicationFontFromData(renamedFont(DejaVuSansFile, zeta));
    const int alphaId =
        QFontDatabase::addApplicationFontFromData(renamedFont(DejaVuSerifFile, alpha));
    QVERIFY(zetaId >= 0 && alphaId >= 0);
    QVERIFY(displayFontFamilies().contains(zeta));

    const QByteArray cut = toAnsi(zeta).left(31);
    QCOMPARE(cut.size(), 31);
    const HFONT handle = CreateFontIndirectA(request(cut, 20));
    QCOMPARE(fontForHandle(handle)->family(), alpha); // "...Alpha" sorts first
    QCOMPARE(QFontInfo(*fontForHandle(handle)).family(), alpha);
    DeleteObject(handle);

    // The full name of a family that is installed wins over the prefix rule.
    const HFONT exact = CreateFontIndirectA(request("DejaVu Sans", 20));
    QCOMPARE(QFontInfo(*fontForHandle(exact)).family(), QStringLiteral("DejaVu Sans"));
    DeleteObject(exact);

    // 31 bytes that begin no family go to fontconfig like any other name.
    const HFONT none = CreateFontIndirectA(request("Glyvarin No Such Family Name 31", 20));
    QVERIFY(none != 0);
    QVERIFY(!fontForHandle(none)->family().startsWith(QStringLiteral("Glyvarin Long")));
    DeleteObject(none);

    QFontDatabase::removeApplicationFont(zetaId);
    QFontDatabase::removeApplicationFont(alphaId);
    const HFONT gone = CreateFontIndirectA(request(cut, 20));
    QVERIFY(fontForHandle(gone)->family() != alpha);
    DeleteObject(gone);
}

void TestGdi::fontListLeavesOutAliases()
{
    const QStringList families = displayFontFamilies();
    QVERIFY(families.contains(QStringLiteral("DejaVu Sans")));
    QVERIFY(families.contains(QStringLiteral("Liberation Sans")));
    for (const char *alias : {"Sans Serif", "Serif", "Monospace", ""})
        QVERIFY2(!families.contains(QString::fromLatin1(alias)), alias);
    QCOMPARE(QSet<QString>(families.begin(), families.end()).size(), families.size());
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
    const QFont font = *fontForHandle(handle);
    DeleteObject(handle);
    const QRawFont raw = QRawFont::fromFont(font);
    const QRectF outline = raw.boundingRect(raw.glyphIndexesForString(QStringLiteral("H"))[0]);
    const double ascent = QFontMetricsF(font).ascent();
    QVERIFY2(std::abs(at.top() - (30 + ascent + outline.top())) <= 1.0,
             qPrintable(QString::number(at.top())));
    QVERIFY2(std::abs(at.left() - (20 + outline.left())) <= 1.0,
             qPrintable(QString::number(at.left())));

    // Ascenders and descenders stay inside the cell
    const QRect tall = drawAndMeasure(surface, lf, 20, 30, "Hgjy|");
    QVERIFY(tall.top() >= 30);
    // (a fractional descent may shade one more row)
    QVERIFY(tall.bottom() <= 30 + QFontMetrics(font).height());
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

void TestGdi::underlineSpansTheWholeAdvance()
{
    DrawingSurface surface(QSize(300, 80));
    LOGFONT lf = request("DejaVu Sans", 40);
    const QRect plain = drawAndMeasure(surface, lf, 10, 10, "xxx");
    lf.lfUnderline = 1;
    const QRect underlined = drawAndMeasure(surface, lf, 10, 10, "xxx");

    const HFONT handle = CreateFontIndirectA(lf);
    const QFontMetricsF metrics(*fontForHandle(handle));
    DeleteObject(handle);
    const double baseline = 10 + metrics.ascent();
    QVERIFY(plain.bottom() <= baseline + 1);
    QVERIFY(underlined.bottom() > baseline + 1);
    QVERIFY(underlined.bottom() < 10 + metrics.height());
    QCOMPARE(underlined.left(), 10);
    QVERIFY(std::abs(underlined.right() + 1 - (10 + metrics.horizontalAdvance("xxx"))) <= 1.0);
    // Only the line is added below the letters.
    QImage lettersOnly = surface.image().copy(0, 0, 300, plain.bottom() + 1);
    QCOMPARE(inkBounds(lettersOnly).top(), plain.top());
}

void TestGdi::largeGlyphsDrawAsTheToolkitDraws_data()
{
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("italic");

    QTest::newRow("small") << QByteArray("DejaVu Sans") << 30 << 0 << false;
    QTest::newRow("large") << QByteArray("DejaVu Sans") << 120 << 0 << false;
    QTest::newRow("large serif italic") << QByteArray("Liberation Serif") << 150 << 0 << true;
    // Stretched advances put the characters between whole pixels.
    QTest::newRow("large stretched") << QByteArray("Liberation Sans") << 200 << 37 << false;
    QTest::newRow("beyond the kept size") << QByteArray("DejaVu Sans") << 1500 << 0 << false;
}

// Large glyphs are kept as images between drawings; they must look as the toolkit's own
// text drawing makes them, the first time and when drawn again from what was kept.
void TestGdi::largeGlyphsDrawAsTheToolkitDraws()
{
    QFETCH(QByteArray, face);
    QFETCH(int, height);
    QFETCH(int, width);
    QFETCH(bool, italic);
    LOGFONT lf = request(face, height, width);
    lf.lfItalic = italic ? 1 : 0;
    const HFONT handle = CreateFontIndirectA(lf);
    const QFont font = *fontForHandle(handle);
    DrawingSurface surface(QSize(700, 260));
    SelectObject(surface, handle);
    const int y = height > 300 ? -height / 2 : 3;
    QVERIFY(TextOutA(surface, 3, y, "Ag&Wq", 5));
    const QImage first = surface.image();
    surface.clear();
    QVERIFY(TextOutA(surface, 3, y, "Ag&Wq", 5));
    QCOMPARE(surface.image(), first);
    SelectObject(surface, 0);
    DeleteObject(handle);

    QImage expected(surface.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter painter(&expected);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(3, y + QFontMetricsF(font).ascent()), QStringLiteral("Ag&Wq"));
    painter.end();
    QVERIFY(!isBlank(expected));
    int differing = 0;
    for (int row = 0; row < expected.height(); ++row) {
        for (int column = 0; column < expected.width(); ++column) {
            if (std::abs(qGray(expected.pixel(column, row)) - qGray(first.pixel(column, row))) > 8)
                ++differing;
        }
    }
    QCOMPARE(differing, 0);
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
    QFont font = *fontForHandle(handle);
    SelectObject(surface, handle);
    QVERIFY(TextOutA(surface, 5, 5, bytes.constData(), int(bytes.size())));
    SelectObject(surface, 0);
    DeleteObject(handle);

    QImage expected(surface.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter painter(&expected);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(5, 5 + QFontMetricsF(font).ascent()), text);
    painter.end();
    QVERIFY(!isBlank(expected));
    QCOMPARE(surface.image(), expected);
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

    // The largest font draws without trouble.
    const HFONT huge = CreateFontIndirectA(request("DejaVu Sans", 16384, 16384));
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

QTEST_MAIN(TestGdi)
#include "tst_gdi.moc"

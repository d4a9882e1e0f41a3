// The character map and the details of a face, without a window: which characters a face
// maps, what is said of one, the grid's geometry and drawing, and the details' texts.

#include "fontview/charactermap.h"
#include "fontview/charactersearch.h"
#include "fontview/fontdetails.h"
#include "fontview/fontfile.h"

#include "../support/fontfixtures.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>

#include <algorithm>

using namespace gv;

namespace {

// Gives the value of the first entry with this key, or a null string if there is none. An absent
// entry and an empty one therefore look alike here; tests that must tell them apart use
// findDetail.
QString detail(const QList<Detail> &details, const QString &key)
{
    for (const Detail &d : details) {
        if (d.key == key)
            return d.value;
    }
    return QString();
}

// The pointer leads into the caller's list, so it is good only while that list lives unchanged. It
// is null when no entry has the key.
const Detail *findDetail(const QList<Detail> &details, const QString &key)
{
    for (const Detail &d : details) {
        if (d.key == key)
            return &d;
    }
    return nullptr;
}

// Counts pixels with a grey value below 128. The rectangle is cut to the image first, so one that
// reaches over the edge is counted in part and one wholly outside gives 0: an empty QRect has its
// bottom above its top and the loops do not run.
int inkIn(const QImage &image, const QRect &rect)
{
    int ink = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    }
    return ink;
}

// The build must define the macro as a string literal, since QStringLiteral accepts nothing else.
const QString SeedFolder = QStringLiteral(GLYVARIN_FUZZ_CORPUS);

} // namespace

// QTest runs each private slot as a test, and a slot ending in _data fills the table for the slot
// of the same name, which then runs once per row. The class has no fields and each test that needs
// a font loads its own, so tests can be run alone or in another order. A new test must be declared
// under private slots to be run.
class TestFontPages : public QObject
{
    Q_OBJECT
private slots:
    void mapsEveryCharacterInOrder();
    void bitmapFaceMapsAnsiBytes();
    void unicodeNames_data();
    void unicodeNames();
    void describesCharacters_data();
    void describesCharacters();
    void findsCharacters_data();
    void findsCharacters();
    void gridCellsAndPoints();
    void gridArithmeticOfHugeGrids_data();
    void gridArithmeticOfHugeGrids();
    void gridPaintsOnlyWhatIsAsked();
    void largeRendering();
    void embedding_data();
    void embedding();
    void detailsOfAnOutlineFont();
    void detailsOfABitmapFont();
    void detailsOfMadeFonts_data();
    void detailsOfMadeFonts();
    void languagesLeaveTheCharmapAlone();
    void languageNames_data();
    void languageNames();
    void fuzzSeedsWithoutHarm_data();
    void fuzzSeedsWithoutHarm();
};

void TestFontPages::mapsEveryCharacterInOrder()
{
    const FontLoad load = loadFontFile(fixtures::DejaVuSans);
    QVERIFY(load.ok());
    FT_Face face = load.value()->face(0);
    const std::vector<MappedCharacter> characters = mappedCharacters(face, CodeMode::Unicode);
    // DejaVu Sans maps thousands of characters; each is listed once, in order, with the
    // glyph the face draws it with.
    QVERIFY(characters.size() > 3000);
    bool sawA = false;
    for (size_t i = 0; i < characters.size(); ++i) {
        // Strictly greater, so one comparison rules out both a wrong order and a character listed
        // twice.
        if (i > 0)
            QVERIFY(characters[i].code > characters[i - 1].code);
        // Glyph 0 is what FreeType returns for a character the face does not map, so such a
        // character must not be in the list.
        QVERIFY(characters[i].glyph != 0);
        // FT_Get_Char_Index looks in whichever charmap is selected on the face, so this holds only
        // while that is the Unicode one.
        QCOMPARE(characters[i].glyph, FT_Get_Char_Index(face, characters[i].code));
        sawA = sawA || characters[i].code == U'A';
    }
    QVERIFY(sawA);
}

void TestFontPages::bitmapFaceMapsAnsiBytes()
{
    const FontLoad load = loadFontFile(fixtures::WineCourier);
    QVERIFY(load.ok());
    // The face's own code mode is passed, not Unicode, so the codes that come back are bytes of
    // code page 1252.
    const std::vector<MappedCharacter> characters =
        mappedCharacters(load.value()->face(0), load.value()->info(0).codes);
    QVERIFY(characters.size() >= 190);
    // A byte has 256 values, so a longer list would have to repeat a code or hold something that
    // is no byte.
    QVERIFY(characters.size() <= 256);
    bool sawE = false;
    for (const MappedCharacter &c : characters) {
        QVERIFY(c.code <= 0xFF);
        // Byte 0xE9 is é in 1252, which shows that the upper half of the page is listed and not
        // just ASCII.
        sawE = sawE || c.code == 0xE9;
    }
    QVERIFY(sawE);
}

void TestFontPages::unicodeNames_data()
{
    QTest::addColumn<uint>("character");
    QTest::addColumn<QString>("name");
    QTest::newRow("A") << 0x41u << "LATIN CAPITAL LETTER A";
    QTest::newRow("e acute") << 0xE9u << "LATIN SMALL LETTER E WITH ACUTE";
    QTest::newRow("euro") << 0x20ACu << "EURO SIGN";
    QTest::newRow("beyond the BMP") << 0x1F600u << "GRINNING FACE";
    // A character without a name of its own gives an empty string. The descriptions tested further
    // down put a text in brackets in its place.
    QTest::newRow("control: none") << 0x0Au << "";
    QTest::newRow("private use") << 0xE000u << "";
    // The last code point is 0x10FFFF, so this is the first value past the end.
    QTest::newRow("past Unicode") << 0x110000u << "";
}

void TestFontPages::unicodeNames()
{
    QFETCH(uint, character);
    QFETCH(QString, name);
    QCOMPARE(unicodeName(char32_t(character)), name);
}

void TestFontPages::describesCharacters_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<int>("codes");
    QTest::addColumn<QString>("codePoint");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("byte");
    // The modes travel through the table as int and are turned back into CodeMode in the test.
    const int unicode = int(CodeMode::Unicode), ansi = int(CodeMode::Ansi),
              symbol = int(CodeMode::Symbol);
    QTest::newRow("unicode A") << 0x41u << unicode << "U+0041"
                               << "LATIN CAPITAL LETTER A"
                               << "";
    QTest::newRow("unicode, 5 digits") << 0x1F600u << unicode << "U+1F600"
                                       << "GRINNING FACE"
                                       << "";
    QTest::newRow("1252 byte E9") << 0xE9u << ansi << "U+00E9"
                                  << "LATIN SMALL LETTER E WITH ACUTE"
                                  << "1252 byte 0xE9: \u00E9";
    // The byte and the code point differ where 1252 is not Latin-1.
    QTest::newRow("1252 byte 80") << 0x80u << ansi << "U+20AC"
                                  << "EURO SIGN"
                                  << "1252 byte 0x80: \u20AC";
    // The low byte of 0xF041 is 0x41, which is A in 1252. The code point itself stays in the
    // private use area, so it has no Unicode name and the byte text says which key types it.
    QTest::newRow("symbol font") << 0xF041u << symbol << "U+F041"
                                 << "(private use)"
                                 << "byte 0x41, typed as 1252 A";
    // unicodeName gives an empty string for this character; the description must say why there is
    // no name.
    QTest::newRow("control") << 0x0Au << unicode << "U+000A"
                             << "(control character)"
                             << "";
    QTest::newRow("unassigned") << 0x0378u << unicode << "U+0378"
                                << "(not assigned in Unicode)"
                                << "";
}

void TestFontPages::describesCharacters()
{
    QFETCH(uint, code);
    QFETCH(int, codes);
    QFETCH(QString, codePoint);
    QFETCH(QString, name);
    QFETCH(QString, byte);
    const CharacterFacts facts = describeCharacter(char32_t(code), CodeMode(codes));
    QCOMPARE(facts.codePoint, codePoint);
    QCOMPARE(facts.name, name);
    QCOMPARE(facts.byte, byte);
}

void TestFontPages::findsCharacters_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("query");
    QTest::addColumn<uint>("first"); // the code of the first match
    QTest::addColumn<int>("count");  // how many match; -1: one or more
    const QString cjk = QStringLiteral("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf");
    // Stands in the rows that expect no match. The test returns before it reads the first code
    // there, so the value is never compared.
    const uint none = 0xFFFFFFFF;
    const QString dejaVu = fixtures::DejaVuSans;
    QTest::newRow("code point") << dejaVu << "U+0416" << 0x416u << 1;
    QTest::newRow("code point, small letters, short") << dejaVu << "u+416" << 0x416u << 1;
    QTest::newRow("code point as 0x") << dejaVu << "0x0416" << 0x416u << 1;
    QTest::newRow("the character") << dejaVu << QStringLiteral("\u0416") << 0x416u << 1;
    // The letter is also a hex digit, but a query of one character means that character, so U+000A
    // must not be what is found.
    QTest::newRow("a letter is itself, not hex") << dejaVu << "a" << uint('a') << 1;
    QTest::newRow("whole name") << dejaVu << "CYRILLIC CAPITAL LETTER ZHE" << 0x416u << -1;
    QTest::newRow("words in any order and case") << dejaVu << " zhe  capital " << 0x416u << -1;
    QTest::newRow("bare hex, then names") << dejaVu << "416" << 0x416u << 1;
    QTest::newRow("whole words before word starts") << dejaVu << "cyr cap zhe" << 0x416u << -1;
    QTest::newRow("word starts") << dejaVu << "cyr cap zh" << 0x416u << -1;
    // The words are out of order and one has a hyphen. The test splits the query and the names at
    // hyphens too, so DOUBLE and STRUCK count as two words.
    QTest::newRow("name beyond the BMP")
        << dejaVu << "double-struck capital a mathematical" << 0x1D538u << 1;
    QTest::newRow("no such name") << dejaVu << "zhe quux" << none << 0;
    // The letters do occur in LATIN, but not at its start, and a match has to begin a word.
    QTest::newRow("inside a word is not the start of one") << dejaVu << "atin capital" << none << 0;
    QTest::newRow("code point not mapped") << dejaVu << "U+4E2D" << none << 0;
    QTest::newRow("past Unicode") << dejaVu << "U+110000" << none << 0;
    QTest::newRow("not hex after U+") << dejaVu << "U+ZZ" << none << 0;
    QTest::newRow("blank") << dejaVu << "   " << none << 0;
    QTest::newRow("non-ASCII words are in no name")
        << dejaVu << QStringLiteral("\u0416\u0416") << none << 0;
    // A face without a Unicode map is searched by what its bytes stand for.
    QTest::newRow("1252 byte by its character's code")
        << fixtures::WineCourier << "U+20AC" << 0x80u << 1;
    QTest::newRow("1252 byte by name") << fixtures::WineCourier << "e acute small" << 0xE9u << 1;
    // The name of this character holds the same digits, as the next row shows. A count of 1
    // therefore also means that it is not listed a second time for its name.
    QTest::newRow("CJK by code") << cjk << "4E2D" << 0x4E2Du << 1;
    QTest::newRow("CJK by name") << cjk << "ideograph 4e2d" << 0x4E2Du << 1;
}

void TestFontPages::findsCharacters()
{
    QFETCH(QString, file);
    QFETCH(QString, query);
    QFETCH(uint, first);
    QFETCH(int, count);
    // The CJK font may be missing on a machine, which is no failure of the search, so the row is
    // skipped.
    if (!QFile::exists(file))
        QSKIP(qPrintable(file + " is not installed"));
    const FontLoad load = loadFontFile(file);
    QVERIFY(load.ok());
    const CodeMode codes = load.value()->info(0).codes;
    const std::vector<MappedCharacter> characters = mappedCharacters(load.value()->face(0), codes);
    const std::vector<int> found = findCharacters(characters, codes, query);
    if (count >= 0)
        QCOMPARE(int(found.size()), count);
    else
        QVERIFY(!found.empty());
    if (found.empty())
        return;
    // The search returns positions in the list of characters, best match first, not codes. The
    // code has to be looked up through the position.
    QCOMPARE(uint(characters[size_t(found.front())].code), first);
    // Each once, and in every name found each word begins a word.
    std::vector<int> sorted = found;
    // Sorting brings equal positions side by side, where adjacent_find sees them. It is done on a
    // copy because found keeps its order by rank.
    std::sort(sorted.begin(), sorted.end());
    QVERIFY(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
    // Only a query of several words is surely a search by name. A single word may be a code or the
    // character itself, and then the name need not contain it. Blanks at the ends do not count as
    // a separator.
    if (query.trimmed().contains(u' ')) {
        // Names are in capitals, so the query is raised to match, and empty parts are dropped so
        // that doubled blanks make no word. For example, "cyr cap zhe" becomes CYR, CAP and ZHE,
        // which begin words of CYRILLIC CAPITAL LETTER ZHE.
        const QStringList words =
            query.toUpper().replace(u'-', u' ').split(u' ', Qt::SkipEmptyParts);
        // The list holds the face's own codes, while names belong to code points. In a 1252 face
        // the code 0x80 must first become U+20AC, or the name looked up would be that of a control
        // character.
        for (const int index : found) {
            const QString name =
                unicodeName(unicodeCharacter(characters[size_t(index)].code, codes));
            // replace() changes the string it is called on, so it works on a copy and the name
            // stays whole for the failure message.
            const QStringList nameWords = QString(name).replace(u'-', u' ').split(u' ');
            for (const QString &word : words) {
                QVERIFY2(std::any_of(nameWords.begin(), nameWords.end(),
                                     [&](const QString &w) { return w.startsWith(word); }),
                         qPrintable(name));
            }
        }
    }
}

void TestFontPages::gridCellsAndPoints()
{
    const FontLoad load = loadFontFile(fixtures::DejaVuSans);
    QVERIFY(load.ok());
    const CharacterGrid grid(*load.value(), 0, 1);
    // Ten cells and five spare pixels: the spare strip must not become a column, and it gives the
    // test a place right of the last cell to point at.
    const int width = 10 * grid.cellSize().width() + 5;
    QCOMPARE(grid.columns(width), 10);
    // The rows are rounded up, so a last row that is partly filled still gets its full height: 23
    // characters in 10 columns make (23 + 9) / 10 = 3 rows.
    QCOMPARE(grid.height(width), (grid.count() + 9) / 10 * grid.cellSize().height());
    // The indices take in both sides of a row break, 9 and 10, a cell far down, and the last cell,
    // whose row may be partly filled.
    for (const int index : {0, 9, 10, 11, 1234, grid.count() - 1}) {
        const QRect cell = grid.cellRect(index, width);
        QCOMPARE(grid.indexAt(cell.center(), width), index);
        QCOMPARE(grid.indexAt(cell.topLeft(), width), index);
        // bottomRight() of a QRect is the last pixel inside it, so this point still belongs to the
        // cell and not to its neighbour.
        QCOMPARE(grid.indexAt(cell.bottomRight(), width), index);
    }
    // Right of the last column, past the last cell, or above the grid: no cell.
    QCOMPARE(grid.indexAt(QPoint(width - 2, 1), width), -1);
    QCOMPARE(grid.indexAt(QPoint(1, grid.height(width) + 1), width), -1);
    QCOMPARE(grid.indexAt(QPoint(1, -1), width), -1);
}

void TestFontPages::gridArithmeticOfHugeGrids_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("cellSide");
    QTest::addColumn<qint64>("height"); // the true height, which may pass the extent
    // 500 / 50 gives 10 columns, so 100 characters fill 10 rows of 50 pixels.
    QTest::newRow("small") << qint64(100) << 500 << 50 << qint64(500);
    QTest::newRow("empty") << qint64(0) << 500 << 50 << qint64(0);
    // 10 / 50 would give no column at all. One is kept, and the three cells stand below each
    // other: 3 * 50 = 150.
    QTest::newRow("narrower than a cell") << qint64(3) << 10 << 50 << qint64(150);
    // 4700 / 4616 leaves one column, so the true height is 1114112 * 4616 = 5142740992 pixels,
    // more than an int holds. The count is made 64 bits wide before the multiplication for that
    // reason.
    QTest::newRow("all of Unicode, 3x bitmap cells")
        << qint64(0x110000) << 4700 << 4616 << qint64(0x110000) * 4616;
    QTest::newRow("a million in one column past 2^31")
        << qint64(1000000) << 3000 << 3000 << qint64(3000000000);
    // The expected height counts on 12 of the largest cells fitting in 100000 pixels, with the
    // rows rounded up: (1114112 + 11) / 12 = 92843. Changing MaxCellSide may change that 12.
    QTest::newRow("largest cells, all of Unicode")
        << qint64(0x110000) << 100000 << MaxCellSide << (qint64(0x110000) + 11) / 12 * MaxCellSide;
    // One column whose height is exactly the extent, the largest grid that is not cut. This works
    // out only while MaxGridExtent is a multiple of 64.
    QTest::newRow("just within the extent")
        << qint64(MaxGridExtent / 64) << 64 << 64 << qint64(MaxGridExtent);
}

void TestFontPages::gridArithmeticOfHugeGrids()
{
    QFETCH(qint64, count);
    QFETCH(int, width);
    QFETCH(int, cellSide);
    QFETCH(qint64, height);
    const QSize cell(cellSide, cellSide);
    const int columns = gridColumns(width, cellSide);
    QVERIFY(columns >= 1);
    // The variable has the name of the function and hides it from its own initializer on, so the
    // call needs the namespace in front.
    const int gridHeight = gv::gridHeight(count, columns, cellSide);
    // A grid taller than the extent is given the extent as its height, which keeps the result
    // within an int.
    QCOMPARE(qint64(gridHeight), std::min<qint64>(height, MaxGridExtent));
    if (count == 0)
        return;
    // Every cell lies within the grid, the last one included, and a point in a cell that
    // lies where it belongs finds that cell again.
    for (const qint64 index : {qint64(0), count / 2, count - 1}) {
        const QRect rect = gridCellRect(index, columns, cell);
        QVERIFY(rect.top() >= 0);
        // A cell whose true row lies past the extent must still get a rectangle inside the grid.
        // The sum is taken in 64 bits so that the check itself cannot overflow.
        QVERIFY(qint64(rect.top()) + cellSide <= std::max<qint64>(gridHeight, cellSide));
        // Where the grid is narrower than a cell, the one column sticks out: at width 10 and side
        // 50 the right edge is 49, which is measured against 50.
        QVERIFY(rect.left() >= 0 && rect.right() < std::max(width, cellSide));
        // For a cell moved back inside the extent this may be another cell's index, but it must be
        // one that exists.
        const qint64 found = gridIndexAt(rect.center(), columns, cell, count);
        QVERIFY(found >= 0 && found < count);
        // index / columns is the row, so this asks whether the row's true bottom edge is within
        // the extent. For the last of a million cells of 3000 in one column the edge would be at
        // 3000000000, so the way back to the same index is not demanded.
        if (index / columns * qint64(cellSide) + cellSide <= MaxGridExtent)
            QCOMPARE(found, index);
    }
    // The point is at the left edge, on the first line past the extent. A grid that ends there or
    // earlier has no cell at it. One that was cut still answers with the first cell of the row
    // that its true layout has at this height, the row number times the columns.
    QCOMPARE(gridIndexAt(QPoint(0, MaxGridExtent), columns, cell, count),
             height > MaxGridExtent ? MaxGridExtent / cellSide * qint64(columns) : qint64(-1));
}

void TestFontPages::gridPaintsOnlyWhatIsAsked()
{
    const FontLoad load = loadFontFile(fixtures::DejaVuSans);
    QVERIFY(load.ok());
    const CharacterGrid grid(*load.value(), 0, 1);
    const int width = 12 * grid.cellSize().width();
    // A strip deep in the grid, as a scrolled view paints it: its cells have ink, the
    // selected one is highlighted, and nothing is drawn outside the strip.
    const int firstIndex = 3000 / 12 * 12;
    // Two rows of 12 columns, so the strip covers the 24 cells that are counted below.
    const QRect strip(0, grid.cellRect(firstIndex, width).top(), width,
                      2 * grid.cellSize().height());
    // The image reaches a little below the strip, so that there are pixels under it to look at.
    QImage image(width, grid.height(width) > 0 ? strip.bottom() + 40 : 1, QImage::Format_RGB32);
    // Red marks what has not been painted, as it differs from the white that the cells have as
    // their ground.
    image.fill(Qt::red);
    QPainter painter(&image);
    grid.paint(painter, strip, width, firstIndex + 1);
    painter.end();
    QCOMPARE(image.pixel(0, strip.top() - 1), QColor(Qt::red).rgb());
    // bottom() is the last line inside the strip, so the line after it is the first that must keep
    // the fill.
    QCOMPARE(image.pixel(0, strip.bottom() + 1), QColor(Qt::red).rgb());
    int cellsWithInk = 0;
    // Each cell is shrunk by a pixel on all sides, so that lines drawn along its border are not
    // taken for the ink of a character.
    for (int i = firstIndex; i < firstIndex + 24; ++i)
        cellsWithInk += inkIn(image, grid.cellRect(i, width).adjusted(1, 1, -1, -1)) > 0;
    // Four of the 24 cells may be without ink, since a character can be blank or too faint to be
    // counted.
    QVERIFY2(cellsWithInk >= 20, qPrintable(QString::number(cellsWithInk)));
    const QRect selected = grid.cellRect(firstIndex + 1, width);
    // Two pixels in from the corner is the cell's ground, inside its border and away from the
    // glyph. It must be coloured in the selected cell and still white in the next one.
    QVERIFY(image.pixel(selected.left() + 2, selected.top() + 2) != QColor(Qt::white).rgb());
    const QRect other = grid.cellRect(firstIndex + 2, width);
    QCOMPARE(image.pixel(other.left() + 2, other.top() + 2), QColor(Qt::white).rgb());
}

void TestFontPages::largeRendering()
{
    // One outline face and one bitmap face, since the picture must fit its frame for both.
    for (const QString &file : {fixtures::DejaVuSans, fixtures::WineCourier}) {
        const FontLoad load = loadFontFile(file);
        QVERIFY(load.ok());
        const CharacterGrid grid(*load.value(), 0, 1);
        int index = -1;
        for (int i = 0; i < grid.count(); ++i) {
            // The codes may be code points or 1252 bytes, but M is 0x4D in both, so one comparison
            // serves the two fonts.
            if (grid.at(i).code == U'M')
                index = i;
        }
        QVERIFY(index >= 0);
        // At least 150 * 150 / 40 = 562 dark pixels are wanted, which an M drawn at the small size
        // of a grid cell would hardly reach.
        const QImage large = grid.large(index, 150);
        QCOMPARE(large.size(), QSize(150, 150));
        // A large M, within the picture (not cut at its edges).
        QVERIFY2(inkIn(large, large.rect()) > 150 * 150 / 40, qPrintable(file));
        // The outer two pixels on each side, 0 to 1 and 148 to 149, must have no ink. A glyph that
        // was too large or out of place would run into them.
        QCOMPARE(inkIn(large, QRect(0, 0, 150, 2)), 0);
        QCOMPARE(inkIn(large, QRect(0, 148, 150, 2)), 0);
        QCOMPARE(inkIn(large, QRect(0, 0, 2, 150)), 0);
        QCOMPARE(inkIn(large, QRect(148, 0, 2, 150)), 0);
    }
}

void TestFontPages::embedding_data()
{
    // The embedding bits of the font's OS/2 table. Several can be set at once, so some rows
    // combine a permission with a further limit.
    QTest::addColumn<int>("fsType");
    QTest::addColumn<QString>("starts");
    QTest::addColumn<QString>("ends");
    QTest::newRow("installable") << 0 << "Installable"
                                 << "machines";
    QTest::newRow("restricted") << 2 << "Restricted"
                                << "permission";
    QTest::newRow("preview & print") << 4 << "Preview & Print"
                                     << "only";
    QTest::newRow("editable") << 8 << "Editable"
                              << "there";
    // 0x0E is 8 + 4 + 2, so editable, preview and restricted are all set, and the text must name
    // the one that allows most.
    QTest::newRow("least restrictive wins") << 0x0E << "Editable"
                                            << "there";
    // 0x0104 is the preview bit 4 with 0x0100 added. The limit is put after the permission and
    // does not replace it.
    QTest::newRow("no subsetting") << 0x0104 << "Preview & Print"
                                   << "; no subsetting";
    QTest::newRow("bitmaps only") << 0x0202 << "Restricted"
                                  << "; bitmaps only";
}

void TestFontPages::embedding()
{
    QFETCH(int, fsType);
    QFETCH(QString, starts);
    QFETCH(QString, ends);
    const QString text = embeddingText(quint16(fsType));
    // Only the start and the end of the text are fixed, so the wording between them can change
    // without breaking the test.
    QVERIFY2(text.startsWith(starts) && text.endsWith(ends), qPrintable(text));
}

void TestFontPages::detailsOfAnOutlineFont()
{
    const FontLoad load = loadFontFile(fixtures::DejaVuSans);
    QVERIFY(load.ok());
    const QList<Detail> details = faceDetails(*load.value(), 0);
    QCOMPARE(detail(details, "Family"), QStringLiteral("DejaVu Sans"));
    QCOMPARE(detail(details, "Style"), QStringLiteral("Book"));
    QCOMPARE(detail(details, "FullName"), QStringLiteral("DejaVu Sans"));
    QVERIFY(detail(details, "Version").startsWith("Version 2"));
    QVERIFY(detail(details, "Copyright").contains("Bitstream"));
    // The expected text is formatted with the system locale as well, so the digit grouping agrees
    // wherever the test runs.
    QCOMPARE(detail(details, "Glyphs"),
             QLocale::system().toString(qlonglong(load.value()->face(0)->num_glyphs)));
    QCOMPARE(detail(details, "Format"), QStringLiteral("TrueType"));
    QCOMPARE(detail(details, "Outlines"), QStringLiteral("TrueType outlines (quadratic curves)"));
    QVERIFY2(detail(details, "Embedding").startsWith("Installable"),
             qPrintable(detail(details, "Embedding")));
    QVERIFY(detail(details, "Languages").contains("English (en)"));
    QVERIFY(detail(details, "File").startsWith(fixtures::DejaVuSans));
    // The licence keeps its paragraphs; its address is a link.
    const Detail *licence = findDetail(details, "Licence");
    // QVERIFY leaves the test when the pointer is null, so the lines after it can use the entry.
    QVERIFY(licence);
    QCOMPARE(licence->kind, Detail::Paragraphs);
    QVERIFY(licence->value.contains(u'\n'));
    const Detail *licenceUrl = findDetail(details, "LicenceUrl");
    QVERIFY(licenceUrl);
    QCOMPARE(licenceUrl->kind, Detail::Link);
    QVERIFY(licenceUrl->value.startsWith("http"));
    // Nothing the font does not say: no empty lines.
    for (const Detail &d : details)
        QVERIFY2(!d.value.isEmpty(), qPrintable(d.key));
}

void TestFontPages::detailsOfABitmapFont()
{
    const FontLoad load = loadFontFile(fixtures::WineCourier);
    QVERIFY(load.ok());
    const QList<Detail> details = faceDetails(*load.value(), 0);
    QCOMPARE(detail(details, "Family"), QStringLiteral("Courier"));
    QCOMPARE(detail(details, "Format"), QStringLiteral("Windows bitmap font (.fon)"));
    QCOMPARE(detail(details, "Outlines"), QStringLiteral("Bitmaps only"));
    // The expected size comes from the loaded face itself, so the test compares the text with the
    // data and holds no size of its own.
    const Strike &strike = load.value()->info(0).strikes[0];
    QVERIFY(detail(details, "Sizes").startsWith(QStringLiteral("%1 px").arg(strike.pixelSize)));
    QCOMPARE(detail(details, "CharacterSet"), QStringLiteral("Windows ANSI (code page 1252)"));
    QVERIFY(detail(details, "Embedding").startsWith("Not stated"));
    QVERIFY(findDetail(details, "Languages"));
    // Looked up with findDetail, because the entry must be absent and detail() would give the same
    // answer for an empty one.
    QVERIFY(!findDetail(details, "Licence"));
}

void TestFontPages::detailsOfMadeFonts_data()
{
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QString>("outlines");
    QTest::newRow("ttf") << "fontview_truetype/ttf"
                         << "TrueType outlines (quadratic curves)";
    // fontconfig makes this face's full name itself, from a style that starts with a tab.
    QTest::newRow("ttf, style after a tab, no full name")
        << "fontview_truetype/ttf-style-tab-no-full-name"
        << "TrueType outlines (quadratic curves)";
    QTest::newRow("otf") << "fontview_truetype/otf"
                         << "PostScript outlines (CFF, cubic curves)";
    QTest::newRow("fnt") << "fontview_bitmap/fnt-v3"
                         << "Bitmaps only";
}

void TestFontPages::detailsOfMadeFonts()
{
    QFETCH(QString, seed);
    QFETCH(QString, outlines);
    // The seed is loaded from bytes in memory, with its relative path passed along as the name.
    const FontLoad load = loadFontData(fixtures::readAll(SeedFolder + u'/' + seed), seed);
    QVERIFY2(load.ok(), qPrintable(load.error()));
    const QList<Detail> details = faceDetails(*load.value(), 0);
    QCOMPARE(detail(details, "Outlines"), outlines);
    QVERIFY(!detail(details, "Glyphs").isEmpty());
    // Made fonts say little: what they do not say is left out, not shown empty.
    for (const Detail &d : details)
        QVERIFY2(!d.value.isEmpty(), qPrintable(d.key));
}

void TestFontPages::languagesLeaveTheCharmapAlone()
{
    // fontconfig reads every map of a face; the viewer draws through the one it chose.
    for (const QString &file : {fixtures::WineCourier, fixtures::DejaVuSans}) {
        const FontLoad load = loadFontFile(file);
        QVERIFY(load.ok());
        FT_Face face = load.value()->face(0);
        const CodeMode codes = load.value()->info(0).codes;
        const FT_CharMap before = face->charmap;
        const FT_UInt a = glyphIndexFor(face, codes, U'\u00E9');
        // Without this check a lookup that failed both before and after would compare 0 with 0 and
        // pass.
        QVERIFY(a != 0);
        // The result is not used. The call is made for what it might do to the face, whose
        // selected charmap decides what later lookups find.
        fontconfigLanguages(face, file, 0);
        QCOMPARE(face->charmap, before);
        // The same pointer is not taken as enough: the lookup that drawing depends on must also
        // still give the same glyph.
        QCOMPARE(glyphIndexFor(face, codes, U'\u00E9'), a);
    }
}

void TestFontPages::languageNames_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("de") << "de"
                        << "German (de)";
    QTest::newRow("zh-cn") << "zh-cn"
                           << "Chinese, China (zh-cn)";
    // A code with no known name is shown as it is, without brackets.
    QTest::newRow("unknown") << "qq-zz"
                             << "qq-zz";
}

void TestFontPages::languageNames()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QCOMPARE(languageName(code), name);
}

// Every seed of the font fuzz targets, whole or broken: its details are read and its
// characters drawn, small and large, without harm.
void TestFontPages::fuzzSeedsWithoutHarm_data()
{
    QTest::addColumn<QString>("file");
    // The rows are read from the folders when the test runs, so a new seed file is tested without
    // a change here.
    for (const char *target : {"fontview_truetype", "fontview_bitmap"}) {
        const QDir dir(SeedFolder + u'/' + QLatin1String(target));
        const QStringList names = dir.entryList(QDir::Files, QDir::Name);
        // A folder that is missing or empty also gives an empty list. It fails here instead of
        // leaving the test without rows for that target.
        QVERIFY(!names.isEmpty());
        for (const QString &name : names)
            QTest::newRow(qPrintable(target + (u'/' + name))) << dir.filePath(name);
    }
}

void TestFontPages::fuzzSeedsWithoutHarm()
{
    QFETCH(QString, file);
    const FontLoad load = loadFontData(fixtures::readAll(file), file);
    // A broken seed may be refused, and that counts as a pass; what follows is for the files that
    // do load.
    if (!load.ok())
        return;
    for (int face = 0; face < load.value()->faceCount(); ++face) {
        for (const Detail &d : faceDetails(*load.value(), face))
            QVERIFY2(!d.value.isEmpty(), qPrintable(d.key));
        const CharacterGrid grid(*load.value(), face, 3);
        // The image is not filled first and its pixels are not looked at, since this test is about
        // the drawing coming to its end.
        QImage cells(400, 300, QImage::Format_RGB32);
        QPainter painter(&cells);
        grid.paint(painter, cells.rect(), cells.width(), 0);
        painter.end();
        // Draws about eight large characters spread over the face, as drawing them all would take
        // long. With 1000 characters the step is 125. Below 8 the division gives 0, and without
        // the lower limit of 1 the loop would never advance.
        for (int i = 0; i < grid.count(); i += std::max(1, grid.count() / 8))
            QCOMPARE(grid.large(i, 100).size(), QSize(100, 100));
    }
}

// Supplies main() with the application object that fonts and painting need. The .moc file has to
// be included after it because a class with Q_OBJECT is defined in this source and not in a
// header.
QTEST_MAIN(TestFontPages)
#include "tst_fontpages.moc"

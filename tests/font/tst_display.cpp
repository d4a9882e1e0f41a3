/*
 * Checks how size, width and spacing given as text turn into a LOGFONT, and where display() then
 * puts ink on a DrawingSurface. The makefont tests look at the returned fields alone; the others
 * draw a PreviewLine and measure the image with inkBounds. Both kinds meet in the process-wide
 * current font: display() leaves its font live behind CurrentFont(), so a test can look it up
 * afterwards and compute the expected pixels from its metrics. That font must be released between
 * tests, or the live font counts would depend on their order.
 */
#include "font/display.h"
#include "font/makefont.h"
#include "platform/base/codepage.h"
#include "support/ink.h"

#include "platform/gdi/text.h"

#include <QRawFont>
#include <QTest>

#include <climits>

using namespace gv;

namespace {

using gv::test::inkBounds;

// The default sample is made of capital H because its flat top gives a clear first ink row, which
// lineSitsAtY24OrY1 compares with the font's metrics.
PreviewLine line(const QString &size, const QString &sample = QStringLiteral("HHHH"),
                 const QString &spacing = QString())
{
    PreviewLine l;
    l.faceName = QStringLiteral("DejaVu Sans");
    l.sizeText = size;
    l.sampleText = sample;
    l.spacingText = spacing;
    return l;
}

// The preview box at its designed size on a 96 dpi screen.
QSize previewBoxSize()
{
    return {511, 83};
}

} // namespace

class TestDisplay : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void makefontHeights_data();
    void makefontHeights();
    void makefontFields();
    void makefontFaceName_data();
    void makefontFaceName();
    void makefontFaceNameInOtherCodePages_data();
    void makefontFaceNameInOtherCodePages();
    void makefontWidth_data();
    void makefontWidth();
    void lineSitsAtY24OrY1_data();
    void lineSitsAtY24OrY1();
    void leadingSpaceComesFirst();
    void spacingAfterEveryCharacter();
    void emptySampleLeavesTheBoxWhite();
    void stylesReachTheFont();
    void oneFontLiveAfterManyDisplays();
    void badSizesLeaveTheBoxBlank_data();
    void badSizesLeaveTheBoxBlank();
    void earlierDrawingIsCleared();
};

void TestDisplay::init()
{
    // Qt Test runs this before each test function and each data row, so a font left by an aborted
    // row cannot be taken for the next one's.
    releaseCurrentFont();
}

void TestDisplay::cleanup()
{
    releaseCurrentFont();
    // With the current font released nothing may be left, so a font leaked by any row fails here
    // even if the row itself didn't count fonts.
    QCOMPARE(liveFontCount(), 0);
}

void TestDisplay::makefontHeights_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("y");

    // Heights are the size times 5/3, rounded half to even: 12 gives 20, 10 gives 16.67 and so 17,
    // 24.3 gives 40.5 and so 40, 24.6 gives 41. The y value changes between those last two: up to
    // 40 pixels the line sits at 24, from 41 on at 1. Text without a number counts as 0, blanks
    // inside a number are skipped (" 1 2" is 12), D works as an exponent letter, and results
    // beyond an int stop at INT_MAX or INT_MIN.
    const struct
    {
        const char *size;
        int height;
        int y;
    } rows[] = {
        {"8", 13, 24},          {"9", 15, 24},          {"10", 17, 24},
        {"11", 18, 24},         {"12", 20, 24},         {"14", 23, 24},
        {"16", 27, 24},         {"18", 30, 24},         {"20", 33, 24},
        {"22", 37, 24},         {"24", 40, 24},         {"26", 43, 1},
        {"28", 47, 1},          {"36", 60, 1},          {"48", 80, 1},
        {"72", 120, 1},         {"24.3", 40, 24},       {"24.6", 41, 1},
        {"1.5", 2, 24},         {"0.3", 0, 24},         {"", 0, 24},
        {"abc", 0, 24},         {" 1 2", 20, 24},       {"-5", -8, 24},
        {"1D2", 167, 1},        {"1e9", 1666666667, 1}, {"&HFFFFFFFF", INT_MAX, 1},
        {"-1e12", INT_MIN, 24},
    };
    // The quotes keep the row for the empty size recognisable in the test log.
    for (const auto &row : rows)
        QTest::addRow("\"%s\"", row.size) << QString::fromLatin1(row.size) << row.height << row.y;
}

void TestDisplay::makefontHeights()
{
    QFETCH(QString, size);
    QFETCH(int, height);
    QFETCH(int, y);
    const LOGFONT lf = makefont(QStringLiteral("Arial"), size, false, false, false, QString());
    QCOMPARE(lf.lfHeight, height);
    QCOMPARE(previewLineY(lf), y);
}

void TestDisplay::makefontFields()
{
    LOGFONT expected;
    // Size 28 times 5/3 is 46.67, hence 47.
    expected.lfHeight = 47;
    expected.lfWidth = 12;
    expected.lfWeight = 700;
    expected.lfItalic = 1;
    expected.lfUnderline = 1;
    expected.lfCharSet = 1;
    const QByteArray name("Liberation Serif");
    std::copy(name.begin(), name.end(), expected.lfFaceName.begin());
    // The structs are compared whole, so fields not set above count too: makefont must leave them
    // as a fresh LOGFONT has them.
    QCOMPARE(makefont(QStringLiteral("Liberation Serif"), QStringLiteral("28"), true, true, true,
                      QStringLiteral("12")),
             expected);

    // Unset flags: weight 100, not the usual 400.
    const LOGFONT plain = makefont(QString(), QStringLiteral("12"), false, false, false, {});
    QCOMPARE(plain.lfWeight, 100);
    QCOMPARE(plain.lfItalic, 0);
    QCOMPARE(plain.lfUnderline, 0);
    QCOMPARE(plain.lfWidth, 0);
    QCOMPARE(plain.lfCharSet, 1);
    QCOMPARE(plain.lfFaceName, (std::array<char, 32>{}));
    // The three flags are adjacent bools and easy to swap without a compile error. Setting just
    // the last one pins it to italic; the call with all three set could not tell them apart.
    const LOGFONT italicOnly = makefont(QString(), QStringLiteral("12"), false, false, true, {});
    QCOMPARE(italicOnly.lfItalic, 1);
    QCOMPARE(italicOnly.lfUnderline, 0);
    QCOMPARE(italicOnly.lfWeight, 100);
}

void TestDisplay::makefontFaceName_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("plain") << "DejaVu Sans" << QByteArray("DejaVu Sans");
    // One byte per character, as in Windows-1252: E9 for the accented e, 80 for the euro sign.
    QTest::newRow("code page") << QStringLiteral("Caf\u00E9 \u20AC") << QByteArray("Caf\xE9 \x80");
    QTest::newRow("no byte for it") << QStringLiteral("A\u4E00B") << QByteArray("A?B");
    QTest::newRow("31 bytes") << QString(31, u'x') << QByteArray(31, 'x');
    // The name has 40 characters; the first 31 end after the T of "Tests".
    QTest::newRow("cut at 31 bytes") << "Glyvarin Long Family Name For Tests Zeta"
                                     << QByteArray("Glyvarin Long Family Name For T");
}

void TestDisplay::makefontFaceName()
{
    QFETCH(QString, face);
    QFETCH(QByteArray, bytes);
    const LOGFONT lf = makefont(face, QStringLiteral("12"), false, false, false, {});
    // Zero-filled, so the comparison also demands zeros in every byte after the name.
    std::array<char, 32> expected{};
    std::copy(bytes.begin(), bytes.end(), expected.begin());
    QCOMPARE(lf.lfFaceName, expected);
    // The array has 32 bytes and a name may use 31 at most. The last one stays zero, so code
    // reading the name as a C string finds its end.
    QCOMPARE(lf.lfFaceName.back(), '\0');
}

void TestDisplay::makefontFaceNameInOtherCodePages_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("face");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("1251 Cyrillic")
        << 1251 << QStringLiteral(u"Шрифт") << QByteArray("\xd8\xf0\xe8\xf4\xf2");
    // One byte per letter here, so 31 of the 40 letters fit.
    QTest::newRow("1251 cut at 31 bytes") << 1251 << QString(40, u'Ж') << QByteArray(31, '\xc6');
    // One byte for the "a" and 15 characters of two bytes make exactly 31, so nothing is lost to
    // the rule in the next row.
    QTest::newRow("932 fills the 31 bytes") << 932 << (QStringLiteral(u"a") + QString(20, u'日'))
                                            << "a" + QByteArray("\x93\xfa").repeated(15);
    // The 15th two-byte character would end past byte 31: it stays out whole.
    QTest::newRow("932 cut before a character it would halve")
        << 932 << (QStringLiteral(u"ab") + QString(20, u'本'))
        << "ab" + QByteArray("\x96\x7b").repeated(14);
}

void TestDisplay::makefontFaceNameInOtherCodePages()
{
    QFETCH(int, codePage);
    QFETCH(QString, face);
    QFETCH(QByteArray, bytes);
    const std::optional<CodePage> page = CodePage::load(codePage);
    QVERIFY(page);
    // makefont has no code page parameter and encodes with the one in force, so the page is set
    // for this scope. Leaving the function ends the scope, also when a failed check returns early,
    // and later tests get the former page back.
    const ScopedCodePage scope(*page);
    const LOGFONT lf = makefont(face, QStringLiteral("12"), false, false, false, {});
    std::array<char, 32> expected{};
    std::copy(bytes.begin(), bytes.end(), expected.begin());
    QCOMPARE(lf.lfFaceName, expected);
    // Whatever is kept reads back as the start of the name.
    QVERIFY(face.startsWith(page->decode(QByteArrayView(lf.lfFaceName.data()))));
}

void TestDisplay::makefontWidth_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<int>("expected");

    QTest::newRow("empty") << "" << 0;
    QTest::newRow("no number") << "wide" << 0;
    // A half goes to the even neighbour, as with heights: 12.5 down to 12, 13.5 up to 14. Two rows
    // are needed, since either one alone would also pass with plain rounding down or up.
    QTest::newRow("12.5 to even") << "12.5" << 12;
    QTest::newRow("13.5 to even") << "13.5" << 14;
    QTest::newRow("negative") << "-3" << -3;
    QTest::newRow("beyond 32 bits") << "1e12" << INT_MAX;
}

void TestDisplay::makefontWidth()
{
    QFETCH(QString, width);
    QFETCH(int, expected);
    QCOMPARE(makefont(QString(), QStringLiteral("12"), false, false, false, width).lfWidth,
             expected);
}

void TestDisplay::lineSitsAtY24OrY1_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("y");

    QTest::newRow("12: y 24") << "12" << 24;
    QTest::newRow("24: y 24") << "24" << 24;
    QTest::newRow("24.3: y 24") << "24.3" << 24;
    QTest::newRow("24.6: y 1") << "24.6" << 1;
    QTest::newRow("28: y 1") << "28" << 1;
    // Height 0 asks the font mapper for its default size, so there is still ink to measure.
    QTest::newRow("no number: default size at y 24") << "abc" << 24;
    // A negative lfHeight gives the em height instead of the cell height. Here it is -8, which is
    // below 41 and so keeps the line at 24.
    QTest::newRow("negative: em height at y 24") << "-5" << 24;
}

void TestDisplay::lineSitsAtY24OrY1()
{
    QFETCH(QString, size);
    QFETCH(int, y);
    DrawingSurface picture3(previewBoxSize());
    display(line(size), picture3);
    QVERIFY(CurrentFont() != 0);
    QCOMPARE(picture3.selectedFont(), HFONT(0)); // the display font is not left selected

    // The handle was checked above, because the lookup is dereferenced at once. The font is still
    // live after display() returned.
    const FontObject &font = *fontForHandle(CurrentFont());
    const QRect ink = inkBounds(picture3.image());
    QVERIFY(!ink.isNull());
    // y is the top of the character cell and adding the ascent leads down to the baseline. The
    // first ink row of H is counted from there, so it is negative. One pixel of slack below covers
    // rounding.
    const double expectedTop = y + font.ascent + font.inkRows('H').first;
    QVERIFY2(std::abs(ink.top() - expectedTop) <= 1.0,
             qPrintable(QStringLiteral("ink top %1, expected %2").arg(ink.top()).arg(expectedTop)));
}

void TestDisplay::leadingSpaceComesFirst()
{
    DrawingSurface picture3(previewBoxSize());
    display(line(QStringLiteral("28"), QStringLiteral("H")), picture3);
    const FontObject &font = *fontForHandle(CurrentFont());
    const QRect withSpace = inkBounds(picture3.image());

    DrawingSurface bare(previewBoxSize());
    // Draws the same H with the very font display() made, at x 1 and y 1. Size 28 gives height 47,
    // which puts the preview line at y 1 too, so the two images differ only by the leading space.
    SelectObject(bare, CurrentFont());
    TextOutA(bare, 1, 1, "H", 1);
    SelectObject(bare, 0);
    const QRect withoutSpace = inkBounds(bare.image());

    const double space = font.advance(' ');
    // The next check allows one pixel of error; with a space that narrow it would pass even if no
    // space were drawn.
    QVERIFY(space > 1);
    QVERIFY2(std::abs(withSpace.left() - withoutSpace.left() - space) <= 1.0,
             qPrintable(QString::number(withSpace.left() - withoutSpace.left())));
    QCOMPARE(withSpace.top(), withoutSpace.top());
}

void TestDisplay::spacingAfterEveryCharacter()
{
    DrawingSurface picture3(previewBoxSize());
    PreviewLine l = line(QStringLiteral("20"));
    display(l, picture3);
    const QRect plain = inkBounds(picture3.image());
    l.spacingText = QStringLiteral("3");
    display(l, picture3);
    const QRect spaced = inkBounds(picture3.image());
    // The leading space is followed by 3 pixels too; then three more gaps up to the last H.
    QCOMPARE(spaced.left(), plain.left() + 3);
    // The space moves the first H by 3 and the last H by 4 times 3, so the ink between them grows
    // by 9.
    QCOMPARE(spaced.width(), plain.width() + 3 * 3);

    // Underlined, the line runs on through the space after the last character: five
    // characters, five gaps.
    l.underline = true;
    l.spacingText = QString();
    display(l, picture3);
    const QRect underlined = inkBounds(picture3.image());
    l.spacingText = QStringLiteral("2.5"); // rounds to 2
    display(l, picture3);
    const QRect underlinedSpaced = inkBounds(picture3.image());
    // The underline also runs below the leading space, so ink begins at x 1, where the line
    // starts, and not at the first H.
    QCOMPARE(underlined.left(), 1);
    QCOMPARE(underlinedSpaced.left(), 1);
    QCOMPARE(underlinedSpaced.right(), underlined.right() + 5 * 2);
}

void TestDisplay::emptySampleLeavesTheBoxWhite()
{
    DrawingSurface picture3(previewBoxSize());
    display(line(QStringLiteral("28"), QStringLiteral("HH")), picture3);
    // Makes sure there is ink to remove; otherwise the blank box below would prove nothing.
    QVERIFY(!inkBounds(picture3.image()).isNull());
    display(line(QStringLiteral("28"), QString()), picture3);
    QVERIFY(inkBounds(picture3.image()).isNull());
    QVERIFY(CurrentFont() != 0); // a font was still made for the single space
}

void TestDisplay::stylesReachTheFont()
{
    DrawingSurface picture3(previewBoxSize());
    PreviewLine l = line(QStringLiteral("12"));
    l.faceName = QStringLiteral("Liberation Sans");
    l.bold = true;
    l.italic = true;
    l.widthText = QStringLiteral("20");
    display(l, picture3);
    const FontObject *font = fontForHandle(CurrentFont());
    QCOMPARE(font->family(), QStringLiteral("Liberation Sans"));
    QVERIFY(font->face->bold);
    QVERIFY(font->face->italic);
    const FaceMetrics &m = font->face->metrics;
    const double average = m.avgCharWidth * font->pixelSize / double(m.unitsPerEm);
    // Font units times pixelSize over unitsPerEm give the natural average width in pixels. xScale
    // must stretch exactly that to the 20 asked for.
    QVERIFY(std::abs(average * font->xScale - 20) < 1e-9);

    l.bold = false;
    l.italic = false;
    l.widthText = QString();
    display(l, picture3);
    // Looked up anew, because the second display() replaced the font that the pointer above refers
    // to.
    QVERIFY(!fontForHandle(CurrentFont())->face->bold);
    QVERIFY(!fontForHandle(CurrentFont())->face->italic);
    QCOMPARE(fontForHandle(CurrentFont())->xScale, 1.0);
}

void TestDisplay::oneFontLiveAfterManyDisplays()
{
    DrawingSurface picture3(previewBoxSize());
    // "1e9" creates no font, so the loop also covers going from a font to none and back. The last
    // round, 999, takes index 7, the empty size, which does create one; a list ending in "1e9"
    // would break the check after the loop.
    const QStringList sizes = {"8", "12", "28", "72", "abc", "1e9", "24.3", ""};
    for (int i = 0; i < 1000; ++i)
        display(line(sizes[i % sizes.size()]), picture3);
    QVERIFY(CurrentFont() != 0);
    QCOMPARE(liveFontCount(), 1);
    QVERIFY(fontForHandle(CurrentFont()) != nullptr);
    releaseCurrentFont();
    QCOMPARE(CurrentFont(), HFONT(0));
    QCOMPARE(liveFontCount(), 0);
}

void TestDisplay::badSizesLeaveTheBoxBlank_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("spacing");
    // Whether a font results and whether ink shows are separate questions: a font can exist while
    // its letters fall outside the box.
    QTest::addColumn<bool>("created");
    QTest::addColumn<bool>("inked");

    QTest::newRow("no number") << "abc"
                               << ""
                               << "" << true << true;
    QTest::newRow("empty") << ""
                           << ""
                           << "" << true << true;
    QTest::newRow("negative") << "-5"
                              << ""
                              << "" << true << true;
    QTest::newRow("1e9") << "1e9"
                         << ""
                         << "" << false << false;
    QTest::newRow("&HFFFFFFFF") << "&HFFFFFFFF"
                                << ""
                                << "" << false << false;
    QTest::newRow("-1e12") << "-1e12"
                           << ""
                           << "" << false << false;
    // 19661 times 5/3 rounds to 32768 and is refused, while 19660 gives 32767 and is still
    // accepted.
    QTest::newRow("just too tall") << "19661"
                                   << ""
                                   << "" << false << false; // 32768 pixels
    // 32767 pixels: the letters begin far below the box.
    QTest::newRow("tallest") << "19660"
                             << ""
                             << "" << true << false;
    QTest::newRow("width too wide") << "12"
                                    << "32768"
                                    << "" << false << false;
    QTest::newRow("width 1e300") << "12"
                                 << "1e300"
                                 << "" << false << false;
    // The leading space stays in view, the letters are pushed out of it.
    QTest::newRow("huge spacing") << "12"
                                  << ""
                                  << "1e300" << true << false;
    QTest::newRow("huge negative spacing") << "12"
                                           << ""
                                           << "-1e300" << true << false;
}

void TestDisplay::badSizesLeaveTheBoxBlank()
{
    QFETCH(QString, size);
    QFETCH(QString, width);
    QFETCH(QString, spacing);
    QFETCH(bool, created);
    QFETCH(bool, inked);
    DrawingSurface picture3(previewBoxSize());
    PreviewLine l = line(QStringLiteral("28"));
    // A good line first, so that a font is live and the box has ink before the bad values arrive.
    display(l, picture3);
    QVERIFY(CurrentFont() != 0);

    l.sizeText = size;
    l.widthText = width;
    l.spacingText = spacing;
    display(l, picture3);
    QCOMPARE(CurrentFont() != 0, created);
    // When creation fails the font from the first line must be gone as well, so the count is 0 and
    // not 1.
    QCOMPARE(liveFontCount(), created ? 1 : 0);
    // Blank here also means that the first line's ink was wiped although no new font could be
    // made.
    QCOMPARE(!inkBounds(picture3.image()).isNull(), inked);
}

void TestDisplay::earlierDrawingIsCleared()
{
    DrawingSurface picture3(previewBoxSize());
    display(line(QStringLiteral("72"), QStringLiteral("WWWWWWWWWW")), picture3);
    const QRect wide = inkBounds(picture3.image());
    display(line(QStringLiteral("8"), QStringLiteral("i")), picture3);
    const QRect narrow = inkBounds(picture3.image());
    // Any rest of the wide line would stretch the bounds far beyond one small "i".
    QVERIFY(narrow.width() < 10);
    QVERIFY(wide.width() > 200);
}

QTEST_MAIN(TestDisplay)
#include "tst_display.moc"

/*
 * Checks the text-to-number parsers, the rounding helpers and the ANSI codepage conversion against
 * known answers. Qt Test runs a slot once for each row that its _data partner adds, and QFETCH
 * reads the columns back by name, so names and types must agree between the two. The lenient
 * parser takes the number at the front of a text and gives 0 when there is none, while the strict
 * one gives an empty optional unless the whole text is a number. Several texts therefore stand in
 * both tables with different outcomes.
 */
#include "platform/base/codepage.h"
#include "platform/base/numeric.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace gv;

class TestNumeric : public QObject
{
    Q_OBJECT
private slots:
    void numericValue_data();
    void numericValue();
    void strictNumericValue_data();
    void strictNumericValue();
    void roundToInt32_data();
    void roundToInt32();
    void roundToInt16_data();
    void roundToInt16();
    void codepageRoundTripsEveryByte();
    void codepageMapsKnownCharacters_data();
    void codepageMapsKnownCharacters();
};

void TestNumeric::numericValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("integer") << "28" << 28.0;
    QTest::newRow("decimal") << "24.3" << 24.3;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("no number") << "abc" << 0.0;
    // Blanks, tabs and line feeds are skipped even between digits, so " 1 2" reads as 12. A
    // carriage return is not among them: it ends the number, and "1\r2" gives 1.
    QTest::newRow("blanks inside digits") << " 1 2" << 12.0;
    QTest::newRow("tabs and line feeds") << "\t1\n2 .5" << 12.5;
    QTest::newRow("carriage return stops") << "1\r2" << 1.0;
    QTest::newRow("trailing garbage") << "12pt" << 12.0;
    QTest::newRow("second period stops") << "1.2.3" << 1.2;
    QTest::newRow("leading period") << ".5" << 0.5;
    QTest::newRow("minus leading period exponent") << "-.5e1" << -5.0;
    QTest::newRow("plus sign") << "+7" << 7.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("double sign") << "--5" << 0.0;
    QTest::newRow("D exponent") << "1D2" << 100.0;
    QTest::newRow("e exponent negative") << "25e-1" << 2.5;
    // An exponent mark counts only with digits after it. Without them the part already read
    // stands, so "3E" and "3e+x" both give 3.
    QTest::newRow("exponent without digits") << "3E" << 3.0;
    QTest::newRow("exponent sign without digits") << "3e+x" << 3.0;
    QTest::newRow("large") << "1e9" << 1e9;
    QTest::newRow("hex") << "&HFF" << 255.0;
    QTest::newRow("hex lower case") << "&hff" << 255.0;
    // Eight hex digits give the unsigned value 4294967295, not the -1 that a signed 32-bit reading
    // would produce.
    QTest::newRow("hex 32 bit") << "&HFFFFFFFF" << 4294967295.0;
    QTest::newRow("hex stops at non-digit") << "&H1G" << 1.0;
    QTest::newRow("hex without digits") << "&H" << 0.0;
    QTest::newRow("octal") << "&O17" << 15.0;
    QTest::newRow("octal stops at 8") << "&O18" << 1.0;
    QTest::newRow("ampersand alone") << "&" << 0.0;
    QTest::newRow("comma is not a decimal point") << "10,5" << 10.0;
    QTest::newRow("negative") << "-5" << -5.0;
    // U+0663 is a digit by Unicode category, but just the ASCII digits count here, so reading
    // stops after the 1.
    QTest::newRow("non-ASCII digit stops") << QString::fromUtf8("1\u0663") << 1.0;
}

void TestNumeric::numericValue()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    // QCOMPARE allows doubles a small relative error, which suits decimals such as 24.3; where 0.0
    // is expected, the result has to be exactly zero.
    QCOMPARE(gv::numericValue(text), expected);
}

void TestNumeric::strictNumericValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("expected");

    QTest::newRow("integer") << "12" << true << 12.0;
    QTest::newRow("decimal") << "10.5" << true << 10.5;
    QTest::newRow("blanks and tabs around") << " \t14 " << true << 14.0;
    QTest::newRow("sign and exponent") << "-2.5E1" << true << -25.0;
    QTest::newRow("D exponent") << "1d2" << true << 100.0;
    QTest::newRow("leading period") << ".5" << true << 0.5;
    QTest::newRow("trailing period") << "5." << true << 5.0;
    QTest::newRow("hex") << "&H10" << true << 16.0;
    QTest::newRow("octal") << "&o17" << true << 15.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blanks only") << "   " << false << 0.0;
    QTest::newRow("trailing letters") << "12pt" << false << 0.0;
    // Whitespace is accepted around the number but not within it: the lenient parser makes 12 of
    // this text, the strict one rejects it.
    QTest::newRow("blank inside") << "1 2" << false << 0.0;
    QTest::newRow("second period") << "1.2.3" << false << 0.0;
    QTest::newRow("exponent without digits") << "3E" << false << 0.0;
    QTest::newRow("sign alone") << "-" << false << 0.0;
    QTest::newRow("comma") << "10,5" << false << 0.0;
    QTest::newRow("hex without digits") << "&H" << false << 0.0;
    QTest::newRow("hex with a bad digit") << "&H1G" << false << 0.0;
    QTest::newRow("octal with 8") << "&O18" << false << 0.0;
    QTest::newRow("word") << "True" << false << 0.0;
    QTest::newRow("line feed inside") << "1\n2" << false << 0.0;
}

void TestNumeric::strictNumericValue()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, expected);
    const std::optional<double> value = gv::strictNumericValue(text);
    // A mismatch here leaves the function, so the optional is dereferenced below only when it
    // holds a value. Rows that are not numbers carry 0.0 merely to fill the column.
    QCOMPARE(value.has_value(), isNumber);
    if (isNumber)
        QCOMPARE(*value, expected);
}

void TestNumeric::roundToInt32_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");

    // Ties go to the even neighbour: 40.5 falls to 40 while 41.5 rises to 42. Rounding halves away
    // from zero would give 41 for the first.
    QTest::newRow("40.5 to even") << 40.5 << 40;
    QTest::newRow("41.5 to even") << 41.5 << 42;
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("1.5") << 1.5 << 2;
    QTest::newRow("0.5") << 0.5 << 0;
    QTest::newRow("-0.5") << -0.5 << 0;
    QTest::newRow("-1.5") << -1.5 << -2;
    QTest::newRow("41.000001") << 41.000001 << 41;
    // On paper these quotients are 40.5, 41, 2.5 and 0.5, so three of them sit at a tie, where the
    // slightest change in the arithmetic could alter the result.
    QTest::newRow("size 24.3 / 0.6") << 24.3 / 0.6 << 40;
    QTest::newRow("size 24.6 / 0.6") << 24.6 / 0.6 << 41;
    QTest::newRow("size 1.5 / 0.6") << 1.5 / 0.6 << 2;
    QTest::newRow("size 0.3 / 0.6") << 0.3 / 0.6 << 0;
    // Values outside the int range saturate at the nearest limit, infinity included, and NaN
    // becomes 0. The 16-bit variant reports failure instead.
    QTest::newRow("clamped high") << 1e12 << std::numeric_limits<int>::max();
    QTest::newRow("clamped low") << -1e12 << std::numeric_limits<int>::min();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity()
                              << std::numeric_limits<int>::max();
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0;
}

void TestNumeric::roundToInt32()
{
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(gv::roundToInt32(value), expected);
}

void TestNumeric::roundToInt16_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("expected");

    QTest::newRow("1") << 1.0 << true << 1;
    QTest::newRow("2.5") << 2.5 << true << 2;
    QTest::newRow("-1") << -1.0 << true << -1;
    QTest::newRow("32767") << 32767.0 << true << 32767;
    // The range test applies to the rounded value. 32767.5 ties to the even 32768, which is one
    // too many, whereas -32768.5 ties to -32768, the lowest value that fits.
    QTest::newRow("32767.5 rounds out") << 32767.5 << false << 0;
    QTest::newRow("-32768.5 to even fits") << -32768.5 << true << -32768;
    QTest::newRow("-32769") << -32769.0 << false << 0;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << false << 0;
}

void TestNumeric::roundToInt16()
{
    QFETCH(double, value);
    QFETCH(bool, fits);
    QFETCH(int, expected);
    const auto result = gv::roundToInt16(value);
    QCOMPARE(result.has_value(), fits);
    if (fits)
        QCOMPARE(int(*result), expected);
}

void TestNumeric::codepageRoundTripsEveryByte()
{
    // The array starts uninitialized, so the loop has to fill all 256 positions before the
    // conversion reads them.
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QString text = fromAnsi(all);
    // One character per byte: a byte dropped or expanded into several characters would show here
    // before the way back is tried.
    QCOMPARE(text.size(), 256);
    QCOMPARE(toAnsi(text), all);
}

void TestNumeric::codepageMapsKnownCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ascii") << "Arial" << QByteArray("Arial");
    QTest::newRow("euro") << QString(QChar(0x20AC)) << QByteArray("\x80");
    // Byte 0x81 has no character of its own and maps to the control code of equal value, which
    // lets it survive the round trip.
    QTest::newRow("undefined 0x81 kept") << QString(QChar(0x81)) << QByteArray("\x81");
    QTest::newRow("latin-1 e acute") << QString(QChar(0xE9)) << QByteArray("\xE9");
    QTest::newRow("curly quotes") << QString::fromUtf8("\u201Cq\u201D") << QByteArray("\x93q\x94");
    QTest::newRow("no byte for CJK") << QString::fromUtf8("\u4E2D") << QByteArray("?");
    // Byte 0x80 already belongs to the euro sign, so U+0080 has no byte left and becomes a
    // question mark, as the CJK character does.
    QTest::newRow("unmapped C1 0x80 gives ?") << QString(QChar(0x80)) << QByteArray("?");
}

void TestNumeric::codepageMapsKnownCharacters()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(toAnsi(text), bytes);
}

// None of these tests needs an application object, so the generated main creates none.
QTEST_APPLESS_MAIN(TestNumeric)
#include "tst_numeric.moc"

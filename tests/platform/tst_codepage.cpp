/*
 * Checks how CodePage picks a page number from locale names and environment variables, how it
 * converts text to bytes and back, and where it cuts a byte string. The conversion tests load a
 * page by number, then compare against hand-written bytes or send every byte and every defined
 * pair through decode and encode. Page 1252 has a test of its own, because it treats characters
 * outside the plane differently from the others. The environment test changes variables of the
 * whole process and puts them back before it compares.
 */
#include "platform/base/codepage.h"

#include <QTest>

#include <optional>

using namespace gv;

class TestCodePage : public QObject
{
    Q_OBJECT
private slots:
    void localeNamesChooseCodePages_data();
    void localeNamesChooseCodePages();
    void environmentPrecedence_data();
    void environmentPrecedence();
    void everyDefinedByteSurvives_data();
    void everyDefinedByteSurvives();
    void knownTexts_data();
    void knownTexts();
    void cp1252IsTheFastPathUnchanged();
    void cutsKeepDoubleByteCharactersWhole_data();
    void cutsKeepDoubleByteCharactersWhole();
};

void TestCodePage::localeNamesChooseCodePages_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<int>("number");

    // The language decides, not the charset after the dot: ja_JP.UTF-8 and ja_JP.eucJP both give
    // 932. Chinese also needs the region, 936 for CN and SG but 950 for TW and HK, and a modifier
    // can change the script, as sr_RS gives 1251 and sr_RS@latin 1250. Case does not matter, and
    // an empty name gives 1252.
    const std::pair<const char *, int> rows[] = {
        {"C", 1252},
        {"POSIX", 1252},
        {"C.UTF-8", 1252},
        {"en_US", 1252},
        {"de_DE.UTF-8", 1252},
        {"fr_FR@euro", 1252},
        {"pl_PL", 1250},
        {"cs_CZ.UTF-8", 1250},
        {"hu_HU", 1250},
        {"hr_HR", 1250},
        {"sr_RS@latin", 1250},
        {"bs_BA", 1250},
        {"ru_RU.UTF-8", 1251},
        {"uk_UA", 1251},
        {"bg_BG.CP1251", 1251},
        {"sr_RS", 1251},
        {"kk_KZ", 1251},
        {"uz_UZ@cyrillic", 1251},
        {"el_GR", 1253},
        {"el_GR.UTF-8", 1253},
        {"tr_TR", 1254},
        {"az_AZ", 1254},
        {"he_IL", 1255},
        {"yi_US", 1255},
        {"ar_EG", 1256},
        {"fa_IR.UTF-8", 1256},
        {"ur_PK", 1256},
        {"et_EE", 1257},
        {"lv_LV", 1257},
        {"lt_LT.UTF-8", 1257},
        {"vi_VN", 1258},
        {"th_TH.UTF-8", 874},
        {"ja_JP.UTF-8", 932},
        {"ja_JP.eucJP", 932},
        {"zh_CN", 936},
        {"zh_SG.GBK", 936},
        {"zh_TW", 950},
        {"zh_HK.UTF-8", 950},
        {"ko_KR", 949},
        {"", 1252},
        {"RU_RU", 1251},
    };
    for (const auto &[locale, number] : rows)
        QTest::newRow(*locale ? locale : "empty") << QByteArray(locale) << number;
}

void TestCodePage::localeNamesChooseCodePages()
{
    QFETCH(QByteArray, locale);
    QFETCH(int, number);
    QCOMPARE(CodePage::numberForLocale(locale), number);
}

void TestCodePage::environmentPrecedence_data()
{
    // Unset variables are given as nullptr; an empty one counts as unset.
    QTest::addColumn<QByteArray>("lcAll");
    QTest::addColumn<QByteArray>("lcCtype");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QByteArray>("override");
    QTest::addColumn<int>("number");

    // A default QByteArray is null, while QByteArray("") is empty but not null; the test unsets
    // the variable for the first and sets it to nothing for the second.
    const QByteArray unset;
    QTest::newRow("nothing set") << unset << unset << unset << unset << 1252;
    QTest::newRow("LANG alone") << unset << unset << QByteArray("ru_RU.UTF-8") << unset << 1251;
    QTest::newRow("LC_CTYPE over LANG")
        << unset << QByteArray("el_GR") << QByteArray("ru_RU") << unset << 1253;
    QTest::newRow("LC_ALL over both")
        << QByteArray("ja_JP.UTF-8") << QByteArray("el_GR") << QByteArray("ru_RU") << unset << 932;
    QTest::newRow("empty LC_ALL is unset")
        << QByteArray("") << QByteArray("tr_TR") << QByteArray("ru_RU") << unset << 1254;
    // C is a real choice and ends the search, so the Russian LANG is not consulted.
    QTest::newRow("C in LC_ALL wins")
        << QByteArray("C") << unset << QByteArray("ru_RU") << unset << 1252;
    QTest::newRow("override over LC_ALL")
        << QByteArray("ru_RU") << unset << unset << QByteArray("1256") << 1256;
    QTest::newRow("override to 1252")
        << QByteArray("ja_JP") << unset << unset << QByteArray("1252") << 1252;
    // An override that names no supported page falls through to the locale, here Polish and so
    // 1250, rather than to 1252.
    QTest::newRow("unknown override ignored")
        << QByteArray("pl_PL") << unset << unset << QByteArray("437") << 1250;
    QTest::newRow("garbage override ignored")
        << QByteArray("pl_PL") << unset << unset << QByteArray("cyrillic") << 1250;
}

void TestCodePage::environmentPrecedence()
{
    QFETCH(QByteArray, lcAll);
    QFETCH(QByteArray, lcCtype);
    QFETCH(QByteArray, lang);
    QFETCH(QByteArray, override);
    QFETCH(int, number);

    // The two arrays run in parallel: values[i] is for names[i], so their order must match.
    const char *names[] = {"LC_ALL", "LC_CTYPE", "LANG", "GLYVARIN_CODEPAGE"};
    const QByteArray values[] = {lcAll, lcCtype, lang, override};
    // An empty optional records that the variable was unset, which the restore must reproduce.
    std::optional<QByteArray> saved[4];
    for (int i = 0; i < 4; ++i) {
        if (qEnvironmentVariableIsSet(names[i]))
            saved[i] = qgetenv(names[i]);
        if (values[i].isNull())
            qunsetenv(names[i]);
        else
            qputenv(names[i], values[i]);
    }
    // The number alone and the loaded page must agree, so both are read under the same
    // environment.
    const int chosen = CodePage::numberFromEnvironment();
    const int loaded = CodePage::fromEnvironment().number();
    // Restored before the comparisons, since a failing QCOMPARE returns and would leave the
    // changed variables to later rows.
    for (int i = 0; i < 4; ++i) {
        if (saved[i])
            qputenv(names[i], *saved[i]);
        else
            qunsetenv(names[i]);
    }
    QCOMPARE(chosen, number);
    QCOMPARE(loaded, number);
}

void TestCodePage::everyDefinedByteSurvives_data()
{
    QTest::addColumn<int>("number");
    for (const int number :
         {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258})
        QTest::newRow(QByteArray::number(number).constData()) << number;
}

void TestCodePage::everyDefinedByteSurvives()
{
    QFETCH(int, number);
    const std::optional<CodePage> page = CodePage::load(number);
    QVERIFY(page);
    QCOMPARE(page->number(), number);

    // Every single byte, each on its own: undefined ones too.
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, char(b));
        const QString text = page->decode(byte);
        // Even an undefined byte, or a lead byte with no trail, must become exactly one character
        // that encodes to the same byte, so stray bytes in a text are not lost.
        QCOMPARE(text.size(), 1);
        QCOMPARE(page->encode(text), byte);
        // The lower half is ASCII on every page, 932 included: 0x5C must decode to a backslash
        // there too.
        if (b < 0x80)
            QCOMPARE(text[0].unicode(), char16_t(b));
    }
    // Every two-byte character the page defines, one after another.
    if (page->isDoubleByte()) {
        QByteArray all;
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            if (!page->isLeadByte(uchar(lead)))
                continue;
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                const char pair[2] = {char(lead), char(trail)};
                // A pair the page defines decodes to one character; any other result leaves the
                // pair out of the run.
                const QString one = page->decode(QByteArrayView(pair, 2));
                if (one.size() == 1)
                    all.append(pair, 2);
            }
        }
        QVERIFY(all.size() > 2 * 7000);
        // Decoding the whole run at once checks that the decoder steps by two throughout: a single
        // wrong step would shift the pairs after it and spoil the count.
        const QString text = page->decode(all);
        QCOMPARE(text.size(), all.size() / 2);
        // The same character can have two codes (932's NEC and IBM rows): the page writes
        // one of them, which reads back as the same character.
        const QByteArray again = page->encode(text);
        QCOMPARE(again.size(), all.size());
        QCOMPARE(page->decode(again), text);
    }
}

void TestCodePage::knownTexts_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("1251 Russian") << 1251 << QStringLiteral(u"Привет мир")
                                  << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0");
    QTest::newRow("1253 Greek") << 1253 << QStringLiteral(u"Γειά σου")
                                << QByteArray("\xc3\xe5\xe9\xdc \xf3\xef\xf5");
    // The d is spelled \x64 because a plain d after \xf3 would be read as another digit of that
    // escape.
    QTest::newRow("1250 Polish") << 1250 << QStringLiteral(u"Łódź")
                                 << QByteArray("\xa3\xf3\x64\x9f");
    QTest::newRow("1254 Turkish") << 1254 << QStringLiteral(u"ğış") << QByteArray("\xf0\xfd\xfe");
    QTest::newRow("1255 Hebrew") << 1255 << QStringLiteral(u"שלום")
                                 << QByteArray("\xf9\xec\xe5\xed");
    QTest::newRow("1256 Arabic") << 1256 << QStringLiteral(u"سلام")
                                 << QByteArray("\xd3\xe1\xc7\xe3");
    QTest::newRow("1257 Baltic") << 1257 << QStringLiteral(u"Ąž") << QByteArray("\xc0\xfe");
    QTest::newRow("874 Thai") << 874 << QStringLiteral(u"ไทย") << QByteArray("\xe4\xb7\xc2");
    // Three characters of two bytes, three ASCII letters and one half-width kana of one byte make
    // 10 bytes. The literal is split because abc straight after \xea would be read as more hex
    // digits.
    QTest::newRow("932 Japanese") << 932 << QStringLiteral(u"日本語abcｱ")
                                  << QByteArray("\x93\xfa\x96\x7b\x8c\xea"
                                                "abc\xb1");
    QTest::newRow("936 Chinese") << 936 << QStringLiteral(u"中文")
                                 << QByteArray("\xd6\xd0\xce\xc4");
    QTest::newRow("950 Chinese") << 950 << QStringLiteral(u"中文")
                                 << QByteArray("\xa4\xa4\xa4\xe5");
    QTest::newRow("949 Korean") << 949 << QStringLiteral(u"한국어")
                                << QByteArray("\xc7\xd1\xb1\xb9\xbe\xee");
    QTest::newRow("1251 has no Greek") << 1251 << QStringLiteral(u"Ωa") << QByteArray("?a");
    QTest::newRow("932 has no Hangul") << 932 << QStringLiteral(u"한x") << QByteArray("?x");
    // This character is two UTF-16 units, a surrogate pair, but must give one question mark, not
    // two.
    QTest::newRow("one ? for a character outside the plane")
        << 1251 << QStringLiteral(u"\U0001F600") << QByteArray("?");
}

void TestCodePage::knownTexts()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const std::optional<CodePage> page = CodePage::load(number);
    QVERIFY(page);
    QCOMPARE(page->encode(text), bytes);
    QCOMPARE(page->encodeAfterSpace(text), ' ' + bytes);
    // A character replaced by a question mark cannot be recovered, so those rows are checked in
    // one direction only.
    if (!bytes.contains('?'))
        QCOMPARE(page->decode(bytes), text);
}

void TestCodePage::cp1252IsTheFastPathUnchanged()
{
    const CodePage page;
    QCOMPARE(page.number(), 1252);
    QVERIFY(!page.isDoubleByte());
    QCOMPARE(CodePage::load(1252), page);
    // Code unit by code unit, as ever: a character outside the plane is two '?'.
    const QString text = QStringLiteral(u"Æ€\u0081x\U0001F600Ж");
    QCOMPARE(page.encode(text), toAnsi(text));
    // Seven UTF-16 units give seven bytes: C6 for Æ, 80 for €, 81 for U+0081, x itself, then two
    // question marks for the surrogate pair and one for the Cyrillic letter.
    QCOMPARE(page.encode(text), QByteArray("\xc6\x80\x81x???"));
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    QCOMPARE(page.decode(all), fromAnsi(all));
    // On a single-byte page every position is a character boundary, so the limit comes back as it
    // is.
    QCOMPARE(page.wholeCharacters(all, 31), 31);
}

void TestCodePage::cutsKeepDoubleByteCharactersWhole_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("most");
    QTest::addColumn<int>("length");

    QTest::newRow("932 cut between characters") << 932 << QStringLiteral(u"日本語") << 4 << 4;
    // The text is 6 bytes long and a limit of 5 falls inside the third character, so the cut moves
    // back to 4.
    QTest::newRow("932 cut inside one") << 932 << QStringLiteral(u"日本語") << 5 << 4;
    // The bytes are 1 + 1 + 2, so a limit of 3 would split the last character and 2 remain.
    // Counting the kana as two bytes would go wrong here.
    QTest::newRow("932 half-width kana is one byte") << 932 << QStringLiteral(u"aｱ日") << 3 << 2;
    QTest::newRow("936 odd limit") << 936 << QStringLiteral(u"a中文") << 4 << 3;
    // A limit beyond the end gives the text's own length, not the limit.
    QTest::newRow("949 short text kept") << 949 << QStringLiteral(u"한") << 31 << 2;
    QTest::newRow("1251 cuts anywhere") << 1251 << QStringLiteral(u"Привет") << 5 << 5;
}

void TestCodePage::cutsKeepDoubleByteCharactersWhole()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    QFETCH(int, most);
    QFETCH(int, length);
    const std::optional<CodePage> page = CodePage::load(number);
    QVERIFY(page);
    // The limit and the result count bytes of the encoded text, not characters, so the text is
    // encoded first.
    const QByteArray bytes = page->encode(text);
    QCOMPARE(page->wholeCharacters(bytes, most), qsizetype(length));
    // What is kept reads back as the first characters of the text.
    QVERIFY(text.startsWith(page->decode(bytes.left(length))));
}

QTEST_APPLESS_MAIN(TestCodePage)
#include "tst_codepage.moc"

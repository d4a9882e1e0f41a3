/*
 * Checks GetPrivateProfileStringA and WritePrivateProfileStringA, which read and write one key in
 * a section of an INI file, against real files in a temporary folder. Typically makeFile puts
 * known bytes in place, the call runs on that path, and the filled buffer or the file is compared
 * byte for byte with what is expected. The _data slots hold tables of cases, one rule to a row;
 * the other tests cover buffer limits, failed writes and large or odd files. Each test makes its
 * own folder, so no file passes from one to the next. Where no code page is chosen, the expected
 * bytes are those of 1252.
 */
#include "platform/base/codepage.h"
#include "platform/base/profile.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

using namespace gv;

namespace {

// A file of these bytes; a null array means no file at all.
QString makeFile(const QTemporaryDir &dir, const QByteArray &contents)
{
    // The path is returned whether or not the file is made, so a test can also name a file that is
    // not there yet.
    const QString path = dir.filePath(QStringLiteral("glyvarin.ini"));
    // Null and empty differ here: QByteArray() leaves the path without a file, while
    // QByteArray("") makes a file of 0 bytes. The tables use both.
    if (!contents.isNull()) {
        // The file object ends with this block, which closes and flushes the file before the path
        // is handed back to be read.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
            qFatal("cannot write the test file");
    }
    return path;
}

// Reads as the External Fonts window does: a buffer of 100 spaces, size 100.
QString readDir(const QString &path)
{
    QByteArray buffer(100, ' ');
    GetPrivateProfileStringA(QStringLiteral("Settings"), QStringLiteral("Dir"), QString(), buffer,
                             100, path);
    // Cuts at the terminator: "/ab" comes back as 3 characters, a 0 and 96 untouched spaces, and
    // gives "/ab". Without a 0 the whole buffer is taken, so a lost terminator shows up as extra
    // spaces and fails the comparison.
    const qsizetype zero = buffer.indexOf('\0');
    return fromAnsi(buffer.first(zero < 0 ? buffer.size() : zero));
}

} // namespace

// Qt Test runs these slots in the order declared. A slot whose name ends in _data is no test of
// its own: it fills the table for its partner, which then runs once for each row.
class TestProfile : public QObject
{
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void readLeavesTheRestOfTheBuffer();
    void readNeverWritesPastTheBuffer();
    void namesAndValuesInOtherCodePages_data();
    void namesAndValuesInOtherCodePages();
    void write_data();
    void write();
    void roundTrip_data();
    void roundTrip();
    void writeRefusesWhatALineCannotHold_data();
    void writeRefusesWhatALineCannotHold();
    void writeLeavesOtherKeysAsTheyRead_data();
    void writeLeavesOtherKeysAsTheyRead();
    void folderInsteadOfAFile();
    void writeIntoAMissingFolderFails();
    void garbageFile();
    void writeOnFullDiskKeepsOldFile();
    void manyLinesOneKeyChanged();
};

// Rows for read(): the file's bytes, the names to look up, the default, and the bytes that must
// land in the buffer. A default of "d" or "none" shows whether the lookup failed, since none of
// these files holds such a value.
void TestProfile::read_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("defaultValue");
    QTest::addColumn<QByteArray>("expected");

    const QString settings = QStringLiteral("Settings");
    const QString dir = QStringLiteral("Dir");
    const QByteArray plain = "[Settings]\r\nDir=/home/ann/fonts\r\n";
    // With a buffer of 100, 99 characters are the most that fit beside the terminator. In v150 the
    // letter changes exactly there, so a correct cut leaves only a's and one character too many
    // would show as a b.
    const QByteArray v99(99, 'x');
    const QByteArray v150 = QByteArray(99, 'a') + QByteArray(51, 'b');

    QTest::newRow("missing file") << QByteArray() << settings << dir << QString() << QByteArray();
    QTest::newRow("missing file, default")
        << QByteArray() << settings << dir << QStringLiteral("none") << QByteArray("none");
    // Only the trailing blanks go: " x  " becomes " x", with its leading blank kept.
    QTest::newRow("default loses trailing blanks")
        << QByteArray() << settings << dir << QStringLiteral(" x  ") << QByteArray(" x");
    QTest::newRow("empty file") << QByteArray("") << settings << dir << QString() << QByteArray();
    QTest::newRow("found") << plain << settings << dir << QString()
                           << QByteArray("/home/ann/fonts");
    QTest::newRow("missing section")
        << plain << QStringLiteral("Other") << dir << QStringLiteral("d") << QByteArray("d");
    QTest::newRow("missing key") << plain << settings << QStringLiteral("Size")
                                 << QStringLiteral("d") << QByteArray("d");
    QTest::newRow("key in another section")
        << QByteArray("[Other]\nDir=/a\n[Settings]\nSize=3\n") << settings << dir
        << QStringLiteral("d") << QByteArray("d");
    // An entry above the first header belongs to no section, so it must not be found under
    // Settings.
    QTest::newRow("key before any section")
        << QByteArray("Dir=/a\n[Settings]\n") << settings << dir << QString() << QByteArray();
    QTest::newRow("case-insensitive names")
        << QByteArray("[sETTINGS]\ndIR=/x\n") << settings << dir << QString() << QByteArray("/x");
    QTest::newRow("lookup names case-insensitive")
        << plain << QStringLiteral("SETTINGS") << QStringLiteral("dir") << QString()
        << QByteArray("/home/ann/fonts");
    QTest::newRow("blanks around names and value")
        << QByteArray("  [ Settings ]  \n  Dir  =   /a b/c \t \n") << settings << dir << QString()
        << QByteArray("/a b/c");
    // A key that is present with nothing after the = counts as found: the result is empty, not the
    // default "d".
    QTest::newRow("empty value") << QByteArray("[Settings]\nDir=\n") << settings << dir
                                 << QStringLiteral("d") << QByteArray();
    QTest::newRow("value with =") << QByteArray("[Settings]\nDir=a=b\n") << settings << dir
                                  << QString() << QByteArray("a=b");
    // Blanks are trimmed outside the quotes only. The quotes go, the blanks within them stay, and
    // that is what lets a value begin or end in a blank.
    QTest::newRow("quotes removed") << QByteArray("[Settings]\nDir=\" /a \"\n") << settings << dir
                                    << QString() << QByteArray(" /a ");
    QTest::newRow("single quotes removed")
        << QByteArray("[Settings]\nDir='x'\n") << settings << dir << QString() << QByteArray("x");
    // Quotes are removed only as a matching pair, so a value that opens with one kind and closes
    // with the other is left as it is.
    QTest::newRow("unmatched quote kept") << QByteArray("[Settings]\nDir=\"x'\n") << settings << dir
                                          << QString() << QByteArray("\"x'");
    QTest::newRow("backslashes as written")
        << QByteArray("[Settings]\nDir=C:\\FONTS\\\n") << settings << dir << QString()
        << QByteArray("C:\\FONTS\\");
    QTest::newRow("commented-out key ignored")
        << QByteArray("[Settings]\n;Dir=/old\nDir=/new\n") << settings << dir << QString()
        << QByteArray("/new");
    QTest::newRow("first of two keys") << QByteArray("[Settings]\nDir=/1\nDir=/2\n") << settings
                                       << dir << QString() << QByteArray("/1");
    // The lookup ends with the first section of that name. Dir stands only in the second
    // [Settings], so the default comes back; the two sections are not merged.
    QTest::newRow("first of two sections")
        << QByteArray("[Settings]\nA=1\n[Other]\n[Settings]\nDir=/2\n") << settings << dir
        << QStringLiteral("d") << QByteArray("d");
    QTest::newRow("last line without line end")
        << QByteArray("[Settings]\nDir=/end") << settings << dir << QString() << QByteArray("/end");
    // A CR at the very end of the file counts as part of the line end, not of the value, although
    // no LF follows it.
    QTest::newRow("last line ends in CR") << QByteArray("[Settings]\nDir=/end\r") << settings << dir
                                          << QString() << QByteArray("/end");
    // A header without its closing bracket still opens the section. The writer's refusal of keys
    // that start with [ goes with this rule.
    QTest::newRow("section without ]")
        << QByteArray("[Settings\nDir=/x\n") << settings << dir << QString() << QByteArray("/x");
    // In 1252 the bytes E9 and 80 are é and the euro sign. They must pass through the reader
    // unchanged.
    QTest::newRow("1252 bytes") << QByteArray("[Settings]\nDir=/caf\xe9\x80\n") << settings << dir
                                << QString() << QByteArray("/caf\xe9\x80");
    QTest::newRow("99 characters")
        << QByteArray("[Settings]\nDir=" + v99 + "\n") << settings << dir << QString() << v99;
    QTest::newRow("150 characters cut to 99") << QByteArray("[Settings]\nDir=" + v150 + "\n")
                                              << settings << dir << QString() << v150.first(99);
}

// Runs one lookup and checks the count, the text and the terminator. The count excludes the
// terminator, so for a full value it is 99 and the 0 stands at index 99, the last byte of the
// buffer.
void TestProfile::read()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, defaultValue);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = makeFile(dir, contents);

    QByteArray buffer(100, ' ');
    const std::uint32_t count =
        GetPrivateProfileStringA(section, key, defaultValue, buffer, 100, path);
    // Comes before the checks that use count as a length and an index: a wrong count ends the test
    // here instead of reaching outside the buffer.
    QCOMPARE(count, static_cast<std::uint32_t>(expected.size()));
    QCOMPARE(buffer.first(count), expected);
    QCOMPARE(buffer.at(count), '\0');
    // The caller's buffer is filled in place and must keep its size, not shrink to the text.
    QCOMPARE(buffer.size(), 100);
}

// Only the text and its terminator are written. The spaces behind them show whether the reader
// pads or clears the rest.
void TestProfile::readLeavesTheRestOfTheBuffer()
{
    QTemporaryDir dir;
    const QString path = makeFile(dir, "[Settings]\nDir=/ab\n");
    QByteArray buffer(10, ' ');
    QCOMPARE(GetPrivateProfileStringA("Settings", "Dir", "", buffer, 10, path), 3u);
    // Three characters, the 0 and six spaces make 10 bytes. The length is given outright because a
    // plain string literal would end at the 0.
    QCOMPARE(buffer, QByteArray("/ab\0      ", 10));

    // Size 0 copies nothing, not even the 0.
    QByteArray untouched(5, ' ');
    QCOMPARE(GetPrivateProfileStringA("Settings", "Dir", "", untouched, 0, path), 0u);
    QCOMPARE(untouched, QByteArray(5, ' '));
}

void TestProfile::readNeverWritesPastTheBuffer()
{
    // A size larger than the buffer is held to the buffer.
    QTemporaryDir dir;
    const QString path = makeFile(dir, "[Settings]\nDir=/abcdefgh\n");
    QByteArray buffer(4, ' ');
    // The caller claims 100 bytes but the array has 4, so 3 characters and the terminator fit, and
    // the count reports the 3 copied, not the 9 in the file.
    QCOMPARE(GetPrivateProfileStringA("Settings", "Dir", "", buffer, 100, path), 3u);
    QCOMPARE(buffer, QByteArray("/ab\0", 4));
}

// Rows for code pages other than 1252. Section names are given as Unicode text and stand in the
// file as bytes of the page, so a match needs the right conversion between the two.
void TestProfile::namesAndValuesInOtherCodePages_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QByteArray>("expected");

    // The file spells the name with one capital and small letters, the lookup uses capitals only.
    // Ignoring case for A to Z alone would not find it.
    QTest::newRow("1251 section matched without regard to case")
        << 1251 << QByteArray("[\xcd\xe0\xf1\xf2\xf0\xee\xe9\xea\xe8]\nDir=/x\n")
        << QStringLiteral(u"НАСТРОЙКИ") << QByteArray("/x");
    QTest::newRow("932 section") << 932 << QByteArray("[\x90\xdd\x92\xe8]\nDir=/y\n")
                                 << QStringLiteral(u"設定") << QByteArray("/y");
    // 50 two-byte characters: the 50th would end at byte 100, past the 99 that fit.
    QTest::newRow("932 value cut before a character it would halve")
        << 932 << "[Settings]\nDir=" + QByteArray("\x93\xfa").repeated(50) + "\n"
        << QStringLiteral("Settings") << QByteArray("\x93\xfa").repeated(49);
    // Each character is one byte in 1251, so nothing can be halved and the cut falls at the full
    // 99, unlike the 98 bytes of the row above.
    QTest::newRow("1251 value cut at 99 bytes")
        << 1251 << "[Settings]\nDir=" + QByteArray(120, '\xc6') + "\n"
        << QStringLiteral("Settings") << QByteArray(99, '\xc6');
}

void TestProfile::namesAndValuesInOtherCodePages()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, contents);
    QFETCH(QString, section);
    QFETCH(QByteArray, expected);
    const std::optional<CodePage> page = CodePage::load(codePage);
    QVERIFY(page);
    // Has to be set up before the first read and to last until the end of the test, because the
    // write and the second read below must use the same page.
    const ScopedCodePage scope(*page);
    QTemporaryDir dir;
    const QString path = makeFile(dir, contents);
    QByteArray buffer(100, ' ');
    const auto count =
        GetPrivateProfileStringA(section, QStringLiteral("Dir"), QString(), buffer, 100, path);
    // For the halved-character row this is 98, not 99: 49 characters of two bytes each. The
    // terminator then stands at index 98.
    QCOMPARE(qsizetype(count), expected.size());
    QCOMPARE(buffer.first(count), expected);
    QCOMPARE(buffer[count], '\0');

    // Written back through the same code page, the value reads back whole.
    const QString value = page->decode(expected);
    // Writes the value as it was cut, so the new entry fits the buffer and the second read must
    // give the same bytes and length.
    QVERIFY(WritePrivateProfileStringA(section, QStringLiteral("Dir"), value, path));
    QByteArray again(100, ' ');
    GetPrivateProfileStringA(section, QStringLiteral("Dir"), QString(), again, 100, path);
    QCOMPARE(again.first(count), expected);
}

// Rows for write(): the file before, the entry to set, and the whole file after. Comparing whole
// files also catches changes to comments, blank lines, line ends and other sections.
void TestProfile::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    const QString settings = QStringLiteral("Settings");
    const QString dir = QStringLiteral("Dir");

    QTest::newRow("new file") << QByteArray() << settings << dir << QStringLiteral("/a")
                              << QByteArray("[Settings]\nDir=/a\n");
    QTest::newRow("empty file") << QByteArray("") << settings << dir << QStringLiteral("/a")
                                << QByteArray("[Settings]\nDir=/a\n");
    // The line ends already in the file are kept: a file with CR LF does not end up with a lone LF
    // on the changed line.
    QTest::newRow("replace, CR LF kept")
        << QByteArray("[Settings]\r\nDir=/old\r\n") << settings << dir << QStringLiteral("/new")
        << QByteArray("[Settings]\r\nDir=/new\r\n");
    // Section and key keep their spelling, but the changed line is written afresh: "  dir = /old
    // " becomes "dir=/new", without the indent and the blanks around the =. Dir in [Other] shows
    // that the section decides which key is meant.
    QTest::newRow("replace keeps the file's spelling and everything else")
        << QByteArray("; my settings\r\n[Other]\r\nDir=/other\r\nx = 1\r\n\r\n"
                      "[SETTINGS]\r\n; the folder\r\n  dir = /old  \r\nSize=3\r\n")
        << settings << dir << QStringLiteral("/new")
        << QByteArray("; my settings\r\n[Other]\r\nDir=/other\r\nx = 1\r\n\r\n"
                      "[SETTINGS]\r\n; the folder\r\ndir=/new\r\nSize=3\r\n");
    // The new line goes straight behind Size=3, ahead of the blank line and the comment, so a
    // comment that introduces the next section stays next to it.
    QTest::newRow("new key goes after the section's last entry")
        << QByteArray("[Settings]\nSize=3\n\n; next\n[Other]\nA=1\n") << settings << dir
        << QStringLiteral("/a")
        << QByteArray("[Settings]\nSize=3\nDir=/a\n\n; next\n[Other]\nA=1\n");
    QTest::newRow("new key in an empty section")
        << QByteArray("[Settings]\n[Other]\nA=1\n") << settings << dir << QStringLiteral("/a")
        << QByteArray("[Settings]\nDir=/a\n[Other]\nA=1\n");
    // The last line has no line end, so one is added first. Without it the text would run on as
    // "A=1[Settings]". Then come the blank line, the header and the entry.
    QTest::newRow("new section appended after a blank line")
        << QByteArray("; comment\n[Other]\nA=1") << settings << dir << QStringLiteral("/a")
        << QByteArray("; comment\n[Other]\nA=1\n\n[Settings]\nDir=/a\n");
    // The final CR is completed with an LF to make one CR LF. The new line itself ends in LF, as
    // the file's first line does.
    QTest::newRow("new key after a last line that ends in CR")
        << QByteArray("[Settings]\nSize=3\r") << settings << dir << QStringLiteral("/a")
        << QByteArray("[Settings]\nSize=3\r\nDir=/a\n");
    QTest::newRow("new section after a last line that ends in CR")
        << QByteArray("[Other]\r\nA=1\r") << settings << dir << QStringLiteral("/a")
        << QByteArray("[Other]\r\nA=1\r\n\r\n[Settings]\r\nDir=/a\r\n");
    // The file has no complete line end to copy, so the added lines use LF. The CR after A=1 only
    // gains its LF and does not make CR LF the file's style.
    QTest::newRow("a lone CR is no line end for new lines")
        << QByteArray("A=1\r") << settings << dir << QStringLiteral("/a")
        << QByteArray("A=1\r\n\n[Settings]\nDir=/a\n");
    QTest::newRow("replace in a last line that ends in CR")
        << QByteArray("[Settings]\nDir=/old\r") << settings << dir << QStringLiteral("/new")
        << QByteArray("[Settings]\nDir=/new\r");
    QTest::newRow("section header without line end")
        << QByteArray("[Settings]") << settings << dir << QStringLiteral("/a")
        << QByteArray("[Settings]\nDir=/a\n");
    // A null string sets the key to nothing and leaves its line in place; it does not remove the
    // key.
    QTest::newRow("empty value") << QByteArray("[Settings]\nDir=/old\n") << settings << dir
                                 << QString() << QByteArray("[Settings]\nDir=\n");
    QTest::newRow("backslashes not escaped")
        << QByteArray() << settings << dir << QStringLiteral("C:\\FONTS\\")
        << QByteArray("[Settings]\nDir=C:\\FONTS\\\n");
    // The reader trims blanks around a value, so "/a " has to be quoted in the file to come back
    // with its last blank.
    QTest::newRow("outer blanks quoted") << QByteArray() << settings << dir << QStringLiteral("/a ")
                                         << QByteArray("[Settings]\nDir=\"/a \"\n");
    QTest::newRow("1252 bytes") << QByteArray() << settings << dir
                                << QString::fromUtf8("/caf\u00e9\u20ac")
                                << QByteArray("[Settings]\nDir=/caf\xe9\x80\n");
}

// Compares the complete file after one write. In rows with a null "before" there is no file yet,
// so the write has to create it.
void TestProfile::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    QTemporaryDir dir;
    const QString path = makeFile(dir, before);
    QVERIFY(WritePrivateProfileStringA(section, key, value, path));
    QCOMPARE(test::fileBytes(path), after);
}

// Values that must read back exactly as given. The hard ones are those the reader would alter if
// they were written bare: outer blanks, which it trims, and a matching pair of quotes, which it
// removes.
void TestProfile::roundTrip_data()
{
    QTest::addColumn<QString>("value");

    QTest::newRow("folder with /") << QStringLiteral("/home/ann/my fonts");
    QTest::newRow("root") << QStringLiteral("/");
    QTest::newRow("backslashes") << QStringLiteral("C:\\FONTS\\new\\");
    QTest::newRow("double backslash") << QStringLiteral("\\\\server\\share");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks around") << QStringLiteral("  /a b  ");
    QTest::newRow("in double quotes") << QStringLiteral("\"/quoted\"");
    QTest::newRow("in single quotes") << QStringLiteral("'x'");
    QTest::newRow("one quote") << QStringLiteral("\"");
    QTest::newRow("semicolon and brackets") << QStringLiteral("/a;b/[c]=d");
    QTest::newRow("1252 text") << QString::fromUtf8("/\u00c0\u00ff/\u0152\u2122");
    // The longest value that readDir can return whole, as its buffer of 100 also holds the
    // terminator.
    QTest::newRow("99 characters") << QString(99, u'q');
}

void TestProfile::roundTrip()
{
    QFETCH(QString, value);
    QTemporaryDir dir;
    const QString path = makeFile(dir, "[Settings]\nDir=/old\n");
    QVERIFY(WritePrivateProfileStringA("Settings", "Dir", value, path));
    QCOMPARE(readDir(path), value);
    // Written twice, still one entry.
    QVERIFY(WritePrivateProfileStringA("Settings", "Dir", value, path));
    // None of the values contains "Dir=", so the count is the number of entries. A second entry
    // would go unnoticed by readDir, which finds the first.
    QCOMPARE(test::fileBytes(path).count("Dir="), 1);
    QCOMPARE(readDir(path), value);
}

// Rows with names or values that would change meaning once written as a line. Written bare, the
// line feed row would start a section [Other], and the key "D=ir" would read back as key D with
// the value "ir=/a".
void TestProfile::writeRefusesWhatALineCannotHold_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("line feed in value") << "Settings"
                                        << "Dir"
                                        << "/a\n[Other]";
    QTest::newRow("carriage return in value") << "Settings"
                                              << "Dir"
                                              << "/a\rb";
    // The length of 4 keeps the zero and the b behind it; without it the string would end at "/a"
    // and be a valid value.
    QTest::newRow("0 in value") << "Settings"
                                << "Dir" << QString::fromLatin1("/a\0b", 4);
    QTest::newRow("= in key") << "Settings"
                              << "D=ir"
                              << "/a";
    QTest::newRow("key looks like a section") << "Settings"
                                              << "[Dir"
                                              << "/a";
    QTest::newRow("key looks like a comment") << "Settings"
                                              << ";Dir"
                                              << "/a";
    QTest::newRow("] in section") << "Set]tings"
                                  << "Dir"
                                  << "/a";
    // The key is a single blank. Blanks around names do not count, so nothing would be left to
    // find it by.
    QTest::newRow("empty key") << "Settings"
                               << " "
                               << "/a";
    QTest::newRow("empty section") << ""
                                   << "Dir"
                                   << "/a";
}

// A refusal must come before the file is touched: the call returns false and the old bytes are all
// still there.
void TestProfile::writeRefusesWhatALineCannotHold()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QTemporaryDir dir;
    const QByteArray before = "[Settings]\nDir=/old\n";
    const QString path = makeFile(dir, before);
    QVERIFY(!WritePrivateProfileStringA(section, key, value, path));
    QCOMPARE(test::fileBytes(path), before);
}

void TestProfile::writeLeavesOtherKeysAsTheyRead_data()
{
    QTest::addColumn<QByteArray>("before");
    // Dir is added behind A, so a line now follows the CR that ended the file. A must read "qr"
    // both before and after.
    QTest::newRow("entry of the section, CR at the end") << QByteArray("[Settings]\nA=qr\r");
    QTest::newRow("entry of another section, CR at the end") << QByteArray("[Other]\nKey=v\r");
    // Found by fuzz_profile: a value that lost its CR once a line was put behind it.
    QTest::newRow("fuzzing: settings with zeros, CR at the end")
        << QByteArray::fromBase64("OQg7LS10VC9hCltTZXR0aW5ncwoAAAAAAAAAACAAAAAAAAAAAAAAwQA7QXR0aW"
                                  "6djF0KQT1xcgAIAAAAAAAAADAAyWAN");
}

// Writing one key changes no other key's value, whatever the file holds.
void TestProfile::writeLeavesOtherKeysAsTheyRead()
{
    QFETCH(QByteArray, before);
    QTemporaryDir dir;
    const QString path = makeFile(dir, before);
    const auto read = [&](const char *section, const char *key) {
        // The default "-" makes a missing key visible, so the comparisons below also catch a key
        // that appears or vanishes through the write. In the first row [Other] does not exist, and
        // Key has to read "-" both times.
        QByteArray buffer(100, ' ');
        const std::uint32_t count = GetPrivateProfileStringA(
            QString::fromLatin1(section), QString::fromLatin1(key), "-", buffer, 100, path);
        return buffer.first(count);
    };
    // Both values have to be read before the write, as the file offers no other record of how they
    // read.
    const QByteArray a = read("Settings", "A");
    const QByteArray key = read("Other", "Key");
    QVERIFY(WritePrivateProfileStringA("Settings", "Dir", "/fonts", path));
    QCOMPARE(readDir(path), QStringLiteral("/fonts"));
    QCOMPARE(read("Settings", "A"), a);
    QCOMPARE(read("Other", "Key"), key);
}

// With a folder at the path, reading falls back to the default and writing fails. The folder must
// remain, and remain empty, so no half-made file may be left inside it, hidden ones included.
void TestProfile::folderInsteadOfAFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("glyvarin.ini"));
    QVERIFY(QDir().mkdir(path));
    QByteArray buffer(100, ' ');
    QCOMPARE(GetPrivateProfileStringA("Settings", "Dir", "d", buffer, 100, path), 1u);
    QCOMPARE(buffer.first(2), QByteArray("d\0", 2));
    QVERIFY(!WritePrivateProfileStringA("Settings", "Dir", "/a", path));
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

// The write does not create missing parent folders; whoever chooses the path has to make them
// first.
void TestProfile::writeIntoAMissingFolderFails()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no such folder/glyvarin.ini"));
    QVERIFY(!WritePrivateProfileStringA("Settings", "Dir", "/a", path));
    QVERIFY(!QFileInfo::exists(path));
}

void TestProfile::garbageFile()
{
    // Bytes of every value, 0 and lone CRs included, but no line that names the section.
    QByteArray garbage;
    // 7919 is odd, so 256 steps in a row run through all 256 byte values, and 4096 steps do so 16
    // times. Each [ is swapped for an x, so no line can be a header.
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919 + 13) % 256 == '[' ? 'x' : (i * 7919 + 13) % 256);
    QTemporaryDir dir;
    const QString path = makeFile(dir, garbage);

    QCOMPARE(readDir(path), QString());

    // Writing keeps what was there and adds the key, which then reads back.
    QVERIFY(WritePrivateProfileStringA("Settings", "Dir", "/fonts", path));
    const QByteArray after = test::fileBytes(path);
    // The old bytes must come first and unchanged. Zeros and lone CRs in them may be neither
    // dropped nor tidied.
    QVERIFY(after.startsWith(garbage));
    QCOMPARE(readDir(path), QStringLiteral("/fonts"));
}

void TestProfile::writeOnFullDiskKeepsOldFile()
{
    // The rewrite needs more than the file-size limit allows, as on a full disk: the write
    // must fail, and the old file stay whole, not be replaced by a cut-short copy.
    QTemporaryDir dir;
    // Comes to 7721 bytes, well over the limit of 4096 set below, so no complete copy can be
    // written.
    QByteArray old = "[Other]\r\n";
    for (int i = 0; i < 200; ++i)
        old += "Key" + QByteArray::number(i) + "=some value that fills the file\r\n";
    old += "[Settings]\r\nDir=/old\r\n";
    const QString path = makeFile(dir, old);

    // The limit holds for a whole process and, with the hard limit lowered too, could not be
    // raised again without privilege. A child takes it on, and the test program can go on writing
    // files of any size.
    const pid_t pid = fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
        // The default action of this signal ends the process, and an ignored signal would be
        // inherited from the parent. Resetting it makes sure that the write itself has to cope
        // with the signal.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(2);
        // Exit code 0 means the write failed as it should, 1 that it claimed success, 2 that the
        // limit could not be set. _exit skips the destructors, which matters because the child's
        // copy of dir would otherwise delete the folder the parent still checks.
        _exit(WritePrivateProfileStringA("Settings", "Dir", "/new/folder", path) ? 1 : 0);
    }
    int status = 0;
    QCOMPARE(waitpid(pid, &status, 0), pid);
    QVERIFY2(WIFEXITED(status), "the child was ended by a signal");
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(test::fileBytes(path), old);
    // Also lists hidden files, so a partly written copy left beside the old file fails the test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"glyvarin.ini"});
}

void TestProfile::manyLinesOneKeyChanged()
{
    // A large file of many short lines: found at its end, changed there, the rest kept.
    QByteArray lines;
    // Makes 600,000 lines, about 2.6 MB. The DIR entries all belong to [Other] and must be passed
    // over although the key's name matches.
    for (int i = 0; i < 200000; ++i)
        lines += "k=v\nDIR=x\n;c\n";
    const QByteArray old = "[Other]\n" + lines + "[settings]\nDir=/a\n[Settings]\nDir=/b\n";
    QTemporaryDir dir;
    const QString path = makeFile(dir, old);
    QCOMPARE(readDir(path), QStringLiteral("/a"));
    QVERIFY(WritePrivateProfileStringA("Settings", "Dir", "/c", path));
    QByteArray expected = old;
    // Only the first of the two matching sections changes. The lower-case header occurs once, so
    // this replacement touches one place and Dir=/b stays.
    expected.replace("[settings]\nDir=/a\n", "[settings]\nDir=/c\n");
    QCOMPARE(test::fileBytes(path), expected);
}

// A core application is enough for these tests, so they run without a display.
QTEST_GUILESS_MAIN(TestProfile)
#include "tst_profile.moc"

/*
 * Checks the small text file that names a scalable font: CreateScalableFontResourceA writes it,
 * and parseFontResource reads it back. The first test runs font data, good and damaged, through
 * identifySfnt and then through the writer, and asks that both agree on what is a scalable font.
 * The next ones cover targets that must not be overwritten, how relative names are resolved, and a
 * name full of awkward bytes. The last ones feed the reader hand-made content. init gives each run
 * a fresh folder, so a resource left by one row cannot block the next.
 */
#include "platform/desktop/filenames.h"
#include "platform/fontfile/fontresource.h"
#include "platform/fontfile/sfnt.h"

#include "../support/fontfixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace gv;

class TestFontResource : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void createsForScalableFontsOnly_data();
    void createsForScalableFontsOnly();
    void refusesExistingTarget();
    void resolvesRelativeNames();
    void keepsAwkwardFileNames();
    void readerRefusesBrokenFiles_data();
    void readerRefusesBrokenFiles();
    void readerIgnoresUnknownKeys();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestFontResource::init()
{
    // Qt Test calls init before each row as well as each plain test. The assignment deletes the
    // previous folder with its contents.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFontResource::createsForScalableFontsOnly_data()
{
    using namespace fixtures;
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");

    const QByteArray ttf = readAll(DejaVuSans);
    QVERIFY(!ttf.isEmpty());
    const QByteArray fon = readAll(WineCourier);
    QVERIFY(!fon.isEmpty());

    // The same bytes under three names: the kind comes from the content, not the extension.
    QTest::newRow("ttf") << ttf << "a.ttf" << int(SfntKind::TrueType);
    QTest::newRow("ttf named .fon") << ttf << "a.fon" << int(SfntKind::TrueType);
    QTest::newRow("ttf without extension") << ttf << "a" << int(SfntKind::TrueType);
    QTest::newRow("otf directory")
        << openTypeDirectoryOnly() << "a.otf" << int(SfntKind::OpenTypeCff);
    QTest::newRow("collection") << makeCollection({ttf, readAll(DejaVuSerif)}) << "a.ttc"
                                << int(SfntKind::Collection);
    QByteArray apple = ttf;
    apple.replace(0, 4, "true");
    QTest::newRow("apple") << apple << "a.ttf" << int(SfntKind::AppleTrueType);

    QTest::newRow("bitmap fon") << fon << "a.fon" << int(SfntKind::None);
    QTest::newRow("random bytes named .ttf") << randomBytes(5000) << "a.ttf" << int(SfntKind::None);
    QTest::newRow("empty") << QByteArray() << "a.ttf" << int(SfntKind::None);
    QTest::newRow("header only") << ttf.first(12) << "a.ttf" << int(SfntKind::None);
    // The header takes 12 bytes and a table record 16, so 100 bytes end halfway through the sixth
    // record.
    QTest::newRow("cut in the directory") << ttf.first(100) << "a.ttf" << int(SfntKind::None);
    QTest::newRow("cut in the tables")
        << ttf.first(ttf.size() / 2) << "a.ttf" << int(SfntKind::None);
    // Byte 12 of a record is the table's length, byte 8 its offset. In 32 bits an offset of 0x100
    // plus this length wraps to 0xF0 and would seem to lie inside the file, so a check of the
    // 32-bit sum would let it pass.
    QTest::newRow("huge table lengths")
        << withEveryTableField(ttf, 12, 0xFFFFFFF0u) << "a.ttf" << int(SfntKind::None);
    QTest::newRow("offsets past the end")
        << withEveryTableField(ttf, 8, quint32(ttf.size() + 16)) << "a.ttf" << int(SfntKind::None);
    QByteArray noTables = ttf.first(12);
    // Byte 4 holds the table count. With 0 the directory is complete, so the refusal comes from
    // the lack of tables; in "header only" above the count stays and the records are missing.
    put16(noTables, 4, 0);
    QTest::newRow("no tables") << noTables << "a.ttf" << int(SfntKind::None);
    QByteArray tooMany = ttf;
    put16(tooMany, 4, 0xFFFF);
    QTest::newRow("65535 tables") << tooMany << "a.ttf" << int(SfntKind::None);
    QByteArray noHead = ttf;
    for (int t = 0; t < u16(ttf, 4); ++t) {
        // The new tag has the same length, so no record moves and the missing tag is the one
        // change.
        if (noHead.mid(12 + 16 * t, 4) == "head")
            noHead.replace(12 + 16 * t, 4, "hexd");
    }
    QTest::newRow("no head table") << noHead << "a.ttf" << int(SfntKind::None);
    QByteArray badCollection = makeCollection({ttf});
    // Byte 12 holds the first font's offset. The value fits a signed 32-bit number, but adding 16
    // to it overflows one.
    put32(badCollection, 12, 0x7FFFFFF0u);
    QTest::newRow("collection font past the end")
        << badCollection << "a.ttc" << int(SfntKind::None);
    QByteArray hugeCollection = makeCollection({ttf});
    // Byte 8 holds the font count. Four bytes for each offset make 0x3FFFFFFFC bytes, of which 32
    // bits keep 0xFFFFFFFC.
    put32(hugeCollection, 8, 0xFFFFFFFFu);
    QTest::newRow("collection count huge") << hugeCollection << "a.ttc" << int(SfntKind::None);
}

void TestFontResource::createsForScalableFontsOnly()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QFETCH(int, kind);

    QCOMPARE(int(identifySfnt(content, content.size())), kind);

    const QString font = path(name);
    QVERIFY(fixtures::writeAll(font, content));
    const QString resource = path("Testfont.fon");
    const bool made = CreateScalableFontResourceA(0, resource, font, QString());
    QCOMPARE(made, kind != int(SfntKind::None));
    QCOMPARE(QFileInfo::exists(resource), made);
    if (made) {
        const FontResourceRead read = parseFontResource(fixtures::readAll(resource));
        QVERIFY2(read.resource, qPrintable(read.error));
        QCOMPARE(read.resource->fontFile, font);
        QCOMPARE(read.resource->hidden, false);
    }
}

void TestFontResource::refusesExistingTarget()
{
    const QString resource = path("Testfont.fon");
    QVERIFY(fixtures::writeAll(resource, "old"));
    QVERIFY(!CreateScalableFontResourceA(0, resource, fixtures::DejaVuSans, QString()));
    QCOMPARE(fixtures::readAll(resource), QByteArray("old"));

    // A missing font file or folder fails as well, and leaves nothing behind.
    QVERIFY(!CreateScalableFontResourceA(0, path("new.fon"), path("missing.ttf"), QString()));
    QVERIFY(!CreateScalableFontResourceA(0, path("new.fon"), m_dir->path(), QString()));
    QVERIFY(!CreateScalableFontResourceA(0, path("no/folder/new.fon"), fixtures::DejaVuSans, {}));
    QVERIFY(!QFileInfo::exists(path("new.fon")));
}

void TestFontResource::resolvesRelativeNames()
{
    QVERIFY(QFile::copy(fixtures::DejaVuSans, path("Bare.ttf")));

    // From the given current path.
    QVERIFY(CreateScalableFontResourceA(1, path("r1.fon"), "Bare.ttf", m_dir->path()));
    FontResourceRead read = parseFontResource(fixtures::readAll(path("r1.fon")));
    QVERIFY(read.resource);
    QCOMPARE(read.resource->fontFile, path("Bare.ttf"));
    QCOMPARE(read.resource->hidden, true);

    // From the process's current folder when no current path is given.
    const QString old = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const bool made = CreateScalableFontResourceA(0, path("r2.fon"), "Bare.ttf", QString());
    // The current folder belongs to the whole process, so it is put back before made is checked,
    // as a failed check returns at once.
    QDir::setCurrent(old);
    QVERIFY(made);
    read = parseFontResource(fixtures::readAll(path("r2.fon")));
    QVERIFY(read.resource);
    // The current folder may come back with symlinks resolved, so the two names are compared in
    // canonical form.
    QCOMPARE(QFileInfo(read.resource->fontFile).canonicalFilePath(),
             QFileInfo(path("Bare.ttf")).canonicalFilePath());
    QVERIFY(read.resource->fontFile.startsWith('/'));
}

void TestFontResource::keepsAwkwardFileNames()
{
    const QByteArray folder = QFile::encodeName(m_dir->path());
    // %41 would be read back as A if the writer left the percent sign as it is.
    const QByteArray name = folder + "/caf\xe9 %41 \"q\" ;$(x)\nline 2.ttf";
    // QFile would turn the byte \xe9 into U+FFFD; write the file under its exact name.
    const QByteArray ttf = fixtures::readAll(fixtures::DejaVuSans);
    FILE *f = std::fopen(name.constData(), "wb");
    QVERIFY(f);
    QCOMPARE(std::fwrite(ttf.constData(), 1, size_t(ttf.size()), f), size_t(ttf.size()));
    std::fclose(f);
    const QString resource = path("Testfont.fon");
    QVERIFY(CreateScalableFontResourceA(0, resource, decodeFileName(name), QString()));
    const QByteArray content = fixtures::readAll(resource);
    QCOMPARE(content.count('\n'), 3); // the name's line break is encoded
    const FontResourceRead read = parseFontResource(content);
    QVERIFY(read.resource);
    QCOMPARE(encodeFileName(read.resource->fontFile), name);
    ::unlink(name.constData()); // QTemporaryDir cannot remove a name that is not UTF-8
}

void TestFontResource::readerRefusesBrokenFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray good = formatFontResource("/a/b.ttf", false);
    // If this did not parse, the two rows built from it below would be refused for the wrong
    // reason.
    QVERIFY(parseFontResource(good).resource);

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("other magic") << QByteArray("FontResource 1\nfont /a.ttf\n");
    QTest::newRow("magic only") << QByteArray("GlyvarinFontResource");
    QTest::newRow("no version") << QByteArray("GlyvarinFontResource \nfont /a.ttf\n");
    QTest::newRow("version 2") << QByteArray("GlyvarinFontResource 2\nfont /a.ttf\n");
    // Too big for 32 bits; it must not wrap to an accepted version.
    QTest::newRow("version huge") << QByteArray("GlyvarinFontResource 99999999999999\nfont /a\n");
    QTest::newRow("no font line") << QByteArray("GlyvarinFontResource 1\nhidden 0\n");
    QTest::newRow("empty font") << QByteArray("GlyvarinFontResource 1\nfont \n");
    QTest::newRow("relative font") << QByteArray("GlyvarinFontResource 1\nfont a.ttf\n");
    QTest::newRow("two fonts") << QByteArray("GlyvarinFontResource 1\nfont /a\nfont /b\n");
    QTest::newRow("bad escape") << QByteArray("GlyvarinFontResource 1\nfont /a%4\n");
    QTest::newRow("bad escape digits") << QByteArray("GlyvarinFontResource 1\nfont /a%zz.ttf\n");
    // A NUL would end the name early in system calls.
    QTest::newRow("escaped nul") << QByteArray("GlyvarinFontResource 1\nfont /a%00b\n");
    QTest::newRow("raw space") << QByteArray("GlyvarinFontResource 1\nfont /a b\n");
    QTest::newRow("raw byte") << QByteArray("GlyvarinFontResource 1\nfont /a\xe9\n");
    QTest::newRow("bad hidden") << QByteArray("GlyvarinFontResource 1\nhidden 2\nfont /a\n");
    // The reader skips blank lines, so the size alone can be the reason for refusal.
    QTest::newRow("too large") << good + QByteArray(FontResourceMaxBytes, '\n');
    QTest::newRow("cut") << good.first(good.size() - 8);
}

void TestFontResource::readerRefusesBrokenFiles()
{
    QFETCH(QByteArray, content);
    const FontResourceRead read = parseFontResource(content);
    QVERIFY(!read.resource);
    QVERIFY(!read.error.isEmpty());
}

void TestFontResource::readerIgnoresUnknownKeys()
{
    // Line ends with a carriage return, an unknown key, a blank line and a missing hidden line are
    // all accepted, while the percent escapes are decoded to bytes and then read as UTF-8.
    const FontResourceRead read = parseFontResource(
        "GlyvarinFontResource 1\r\nnote made by hand\r\n\r\nfont /x/%C3%A9%20y.ttf\r\n");
    QVERIFY2(read.resource, qPrintable(read.error));
    QCOMPARE(read.resource->fontFile, QString::fromUtf8("/x/\xc3\xa9 y.ttf"));
}

QTEST_GUILESS_MAIN(TestFontResource)
#include "tst_fontresource.moc"

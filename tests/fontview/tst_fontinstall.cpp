// Installing a font into the user's font folder.

#include "fontview/fontinstall.h"
#include "platform/base/errors.h"
#include "platform/desktop/filenames.h"
#include "platform/fs/io.h"

#include "../support/fontfixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace gv;

class TestFontInstall : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void followsXdgDataHome();
    void installsIntoNewFolder();
    void neverOverwrites_data();
    void neverOverwrites();
    void refusesBadNamesAndFolders();
    void findsTheSameContent();
    void findsFilesNamedInAnyBytes();
    void listsInstalledFonts();

private:
    // Replaced in init() for each test and data row. Dropping the old object deletes its folder,
    // so names taken in one row are free again in the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFontInstall::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFontInstall::followsXdgDataHome()
{
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->path()));
    // The folder is asked for twice with the variable changed in between, so userFontsFolder()
    // must read the environment on each call and not remember its first answer.
    const QString folder = userFontsFolder();
    qunsetenv("XDG_DATA_HOME");
    const QString fallback = userFontsFolder();
    // An unset variable reads as a null array and stays unset. It is restored before the
    // comparisons, since a failing QCOMPARE returns at once and would leave the environment
    // changed for later tests.
    if (!old.isNull())
        qputenv("XDG_DATA_HOME", old);
    QCOMPARE(folder, m_dir->path() + "/fonts");
    QCOMPARE(fallback, QDir::homePath() + "/.local/share/fonts");
}

void TestFontInstall::installsIntoNewFolder()
{
    // Neither "share" nor "fonts" exists yet, so both levels have to be created.
    const QString folder = m_dir->path() + "/share/fonts";
    const QByteArray data = fixtures::readAll(fixtures::DejaVuSans);
    const InstallResult result = installFontFile(data, "DejaVuSans.ttf", folder);
    // Must come before result-> is used: the value is there only on success, and a failure here
    // ends the test.
    QCOMPARE(result.error(), Err::None);
    QCOMPARE(result->path, folder + "/DejaVuSans.ttf");
    QVERIFY(!result->alreadyThere);
    QCOMPARE(fixtures::readAll(result->path), data);
    QVERIFY(QFileInfo(result->path).permissions() & QFile::ReadOther);

    // Installing it again finds it there and copies nothing.
    const InstallResult again = installFontFile(data, "DejaVuSans.ttf", folder);
    QCOMPARE(again.error(), Err::None);
    QVERIFY(again->alreadyThere);
    QCOMPARE(again->path, result->path);
    // Hidden files are listed too, so a leftover temporary file with a leading dot would show up
    // as well as a second copy.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"DejaVuSans.ttf"});
}

void TestFontInstall::neverOverwrites_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("expected");
    // Counting starts at 2 and the number goes before the last dot. A dot at the very start does
    // not begin an extension, so ".hidden" gets its number at the end.
    QTest::newRow("second") << "a.ttf" << QStringList{"a.ttf"} << "a (2).ttf";
    QTest::newRow("third") << "a.ttf" << QStringList{"a.ttf", "a (2).ttf"} << "a (3).ttf";
    QTest::newRow("no extension") << "font" << QStringList{"font"} << "font (2)";
    QTest::newRow("leading dot") << ".hidden" << QStringList{".hidden"} << ".hidden (2)";
    QTest::newRow("two dots") << "a.b.fon" << QStringList{"a.b.fon"} << "a.b (2).fon";
}

void TestFontInstall::neverOverwrites()
{
    QFETCH(QString, name);
    QFETCH(QStringList, taken);
    QFETCH(QString, expected);
    const QString folder = m_dir->path();
    // The content must differ from the font being installed; with equal bytes the file would count
    // as already there and no numbered name would be tried.
    for (const QString &other : taken)
        QVERIFY(fixtures::writeAll(folder + u'/' + other, "someone else's font"));

    const QByteArray data = fixtures::readAll(fixtures::WineCourier);
    const InstallResult result = installFontFile(data, name, folder);
    QCOMPARE(result.error(), Err::None);
    QCOMPARE(result->path, folder + u'/' + expected);
    QCOMPARE(fixtures::readAll(result->path), data);
    for (const QString &other : taken)
        QCOMPARE(fixtures::readAll(folder + u'/' + other), QByteArray("someone else's font"));
}

void TestFontInstall::refusesBadNamesAndFolders()
{
    const QByteArray data = "x";
    QCOMPARE(installFontFile(data, "", m_dir->path()).error(), Err::BadFileNameOrNumber);
    // The name is joined to the folder, so a slash or ".." would lead to another place; both are
    // refused just like an empty name.
    QCOMPARE(installFontFile(data, "a/b.ttf", m_dir->path()).error(), Err::BadFileNameOrNumber);
    QCOMPARE(installFontFile(data, "..", m_dir->path()).error(), Err::BadFileNameOrNumber);

    // A file where the folder should be.
    QVERIFY(fixtures::writeAll(m_dir->filePath("plain"), "x"));
    const InstallResult result = installFontFile(data, "a.ttf", m_dir->filePath("plain/fonts"));
    // Only the failure is checked, not which error it is.
    QVERIFY(failed(result.error()));
    QVERIFY(!result.ok());
    QCOMPARE(fixtures::readAll(m_dir->filePath("plain")), QByteArray("x"));
}

void TestFontInstall::findsTheSameContent()
{
    const QByteArray font = fixtures::readAll(fixtures::DejaVuSans);
    QByteArray oneByteOff = font;
    // Flips one bit and keeps the size, so this file can be told apart only by comparing bytes;
    // the shorter one already differs in size.
    oneByteOff[1000] = char(oneByteOff[1000] ^ 0x40);
    const QString folder = m_dir->path();
    QVERIFY(fixtures::writeAll(folder + "/shorter.ttf", font.first(font.size() - 1)));
    QVERIFY(fixtures::writeAll(folder + "/same size.ttf", oneByteOff));
    QVERIFY(QDir().mkdir(folder + "/folder.ttf"));
    // Opening a FIFO for reading blocks until someone writes to it, so a search that opened it in
    // the ordinary way would hang here.
    QVERIFY(fixtures::makeFifo(folder + "/fifo.ttf"));
    const QStringList others = {folder + "/missing.ttf", folder + "/shorter.ttf",
                                folder + "/same size.ttf", folder + "/folder.ttf",
                                folder + "/fifo.ttf"};
    QCOMPARE(fileWithContent(font, others), QString());
    // Whatever its name, the copy with the same bytes is found.
    QVERIFY(fixtures::writeAll(folder + "/b copy", font));
    // The match stands last, so each unsuitable path before it has to be passed over without
    // ending the search.
    QCOMPARE(fileWithContent(font, others + QStringList{folder + "/b copy"}), folder + "/b copy");
    // Only regular files are listed, without the folder and the FIFO, and sorted by name although
    // they were written in another order.
    QCOMPARE(filesInFolder(folder),
             (QStringList{folder + "/b copy", folder + "/same size.ttf", folder + "/shorter.ttf"}));
}

void TestFontInstall::findsFilesNamedInAnyBytes()
{
    // A name that is not UTF-8 (Latin-1 "café"), listed and found by its own bytes.
    const QString folder = m_dir->filePath("fonts");
    QVERIFY(QDir().mkdir(folder));
    // The path is put together as bytes and then decoded, because E9 followed by a dot is not
    // valid UTF-8. The decoded name must encode back to the same bytes, or the file could not be
    // opened again.
    const QString latin1 = decodeFileName(encodeFileName(folder) + "/caf\xE9.ttf");
    const QByteArray font = fixtures::readAll(fixtures::DejaVuSans);
    QCOMPARE(fs::createNewFile(latin1, font), Err::None);
    QVERIFY(fixtures::writeAll(folder + "/other.ttf", "x"));
    QCOMPARE(filesInFolder(folder), (QStringList{latin1, folder + "/other.ttf"}));
    QCOMPARE(fileWithContent(font, filesInFolder(folder)), latin1);
    ::unlink(encodeFileName(latin1).constData()); // QTemporaryDir reads names as UTF-8
}

void TestFontInstall::listsInstalledFonts()
{
    // The fonts CI installs are among them, each once.
    const QStringList files = installedFontFiles();
    QVERIFY(files.contains(fixtures::DejaVuSans));
    // Font folders can overlap or be reached twice, so being in the list is not enough.
    QCOMPARE(files.count(fixtures::DejaVuSans), 1);
}

// Needs just a QCoreApplication, so it runs without a display.
QTEST_GUILESS_MAIN(TestFontInstall)
#include "tst_fontinstall.moc"

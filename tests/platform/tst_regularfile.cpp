/*
 * Checks reading a file up to a byte limit and creating a file whose name must still be free,
 * using real files in a temporary folder. Reading has to return the bytes, the full size and an
 * error number, and to refuse folders, FIFOs and devices without hanging. Writing has to leave
 * alone whatever already bears the name. init() provides a new folder for each test function and
 * data row, so names can be used again.
 */
#include "platform/errors.h"
#include "platform/filenames.h"
#include "platform/regularfile.h"

#include "../support/fontfixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace gv;

class TestRegularFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void readsWholeFileAndPrefix();
    void refusesWhatIsNoRegularFile_data();
    void refusesWhatIsNoRegularFile();
    void keepsBytesOfNonUtf8Names();
    void writeNewFileCreatesWithContent();
    void writeNewFileNeverReplaces_data();
    void writeNewFileNeverReplaces();
    void writeNewFileReportsMissingFolder();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Creates nothing, so it can also name files that are meant to be missing.
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestRegularFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestRegularFile::readsWholeFileAndPrefix()
{
    QVERIFY(fixtures::writeAll(path("f"), "0123456789"));
    const FileBytes whole = readRegularFile(path("f"), 100);
    QCOMPARE(whole.error, 0);
    QCOMPARE(whole.data, QByteArray("0123456789"));
    QVERIFY(whole.complete());

    // A limit of 4 on ten bytes gives "0123", while size still says 10; complete() is false
    // because six bytes were left unread.
    const FileBytes prefix = readRegularFile(path("f"), 4);
    QCOMPARE(prefix.error, 0);
    QCOMPARE(prefix.data, QByteArray("0123"));
    QCOMPARE(prefix.size, 10);
    QVERIFY(!prefix.complete());

    // An empty file is a success: error 0, and complete because there is nothing left to read.
    QVERIFY(fixtures::writeAll(path("empty"), {}));
    const FileBytes empty = readRegularFile(path("empty"), 100);
    QCOMPARE(empty.error, 0);
    QVERIFY(empty.complete());
}

void TestRegularFile::refusesWhatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("problem");
    QTest::addColumn<int>("error");
    QTest::newRow("missing") << "missing" << int(FileProblem::Missing) << Err::FileNotFound;
    // "file" is a regular file, so nothing can lie below it. That counts as a missing path, unlike
    // a name that is merely absent from an existing folder.
    QTest::newRow("missing folder on the way")
        << "file/inside" << int(FileProblem::Missing) << Err::PathNotFound;
    QTest::newRow("empty name") << "" << int(FileProblem::Missing) << Err::FileNotFound;
    QTest::newRow("folder") << "folder" << int(FileProblem::Folder) << Err::PathFileAccess;
    QTest::newRow("fifo") << "fifo" << int(FileProblem::NotRegular) << Err::PathFileAccess;
    // Reading this device never reaches an end, so it has to be refused by its kind and not by its
    // content.
    QTest::newRow("device") << "/dev/zero" << int(FileProblem::NotRegular) << Err::PathFileAccess;
}

void TestRegularFile::refusesWhatIsNoRegularFile()
{
    QFETCH(QString, what);
    QFETCH(int, problem);
    QFETCH(int, error);
    QVERIFY(QDir(m_dir->path()).mkdir("folder"));
    QVERIFY(fixtures::makeFifo(path("fifo")));
    QVERIFY(fixtures::writeAll(path("file"), "x"));

    // A FIFO without a writer would block an ordinary open for good; this must return.
    const QString target = what.isEmpty() ? QString() : what.startsWith('/') ? what : path(what);
    // The limit of 1048576 bytes keeps the read finite even if the device were accepted; the check
    // for empty data would then fail.
    const FileBytes read = readRegularFile(target, 1 << 20);
    QCOMPARE(int(read.problem), problem);
    QCOMPARE(read.error, error);
    QVERIFY(read.data.isEmpty());
}

void TestRegularFile::keepsBytesOfNonUtf8Names()
{
    // The byte e9 followed by a space is not valid UTF-8. The file is created through fopen() with
    // the raw bytes, so its name does not depend on the decoding that is tested below.
    const QByteArray name = QFile::encodeName(m_dir->path()) + "/caf\xe9 $(x).ttf";
    FILE *f = std::fopen(name.constData(), "wb");
    QVERIFY(f);
    std::fputs("abc", f);
    std::fclose(f);
    const FileBytes read = readRegularFile(decodeFileName(name), 10);
    QCOMPARE(read.error, 0);
    QCOMPARE(read.data, QByteArray("abc"));
    ::unlink(name.constData()); // QTemporaryDir cannot remove a name that is not UTF-8
}

void TestRegularFile::writeNewFileCreatesWithContent()
{
    // The bytes come from a fixed seed, so a failure can be repeated with the same data.
    const QByteArray data = fixtures::randomBytes(100000);
    QCOMPARE(writeNewFile(path("new"), data), 0);
    QCOMPARE(fixtures::readAll(path("new")), data);
    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"new"});
}

void TestRegularFile::writeNewFileNeverReplaces_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("file") << "file";
    // QFileInfo::exists() follows links and would call this name free, although the link itself
    // occupies it.
    QTest::newRow("dangling symlink") << "dangling symlink";
    QTest::newRow("folder") << "folder";
}

void TestRegularFile::writeNewFileNeverReplaces()
{
    QFETCH(QString, kind);
    const QString target = path("target");
    if (kind == "file")
        QVERIFY(fixtures::writeAll(target, "old"));
    else if (kind == "dangling symlink")
        QVERIFY(QFile::link(path("nowhere"), target));
    else
        QVERIFY(QDir(m_dir->path()).mkdir("target"));

    QCOMPARE(writeNewFile(target, "new"), Err::FileAlreadyExists);
    if (kind == "file")
        QCOMPARE(fixtures::readAll(target), QByteArray("old"));
    // The symlink was not followed: nothing was created where it points.
    QVERIFY(!QFileInfo::exists(path("nowhere")));
    // QDir lists a dangling symlink only when System is given; without it that row would find an
    // empty folder.
    QCOMPARE(QDir(m_dir->path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
             QStringList{"target"});
}

// The first path lacks several folders, the second has a plain file where a folder is needed. The
// test asks for a failure but leaves open which error it is.
void TestRegularFile::writeNewFileReportsMissingFolder()
{
    QVERIFY(writeNewFile(path("no/such/folder/file"), "x") != 0);
    QVERIFY(fixtures::writeAll(path("plain"), "x"));
    QVERIFY(writeNewFile(path("plain/file"), "x") != 0);
}

QTEST_GUILESS_MAIN(TestRegularFile)
#include "tst_regularfile.moc"

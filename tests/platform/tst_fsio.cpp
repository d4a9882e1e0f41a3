/*
 * Checks file reading and writing on real files in a temporary folder that init makes anew for
 * every test and row. Reading has a size cap and takes regular files alone. Writing comes in two
 * forms: replaceFile puts new content under a name through a temporary file beside it, and
 * createNewFile refuses a name that is taken. After a write or a refusal the tests often compare
 * the folder's entries, so that a left-over temporary file shows. PendingFile is the stepwise
 * form: open, write, then commit, with the target unchanged when commit is not reached.
 */
#include "platform/base/errors.h"
#include "platform/desktop/filenames.h"
#include "platform/fs/io.h"

#include "../support/fontfixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

using namespace gv;
using fs::FileProblem;

namespace {

// Gives the permission bits, with set-user-ID, set-group-ID and sticky, and drops the file type: a
// regular file of mode 0640 has st_mode 0100640. A name that cannot be examined gives 0, which
// equals no mode expected in these tests.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Runs body in a child process that keeps the default signal dispositions (a write past
// the file-size limit would end it) and returns its exit code, or 1000 + the signal that
// ended it.
int runInChild(const std::function<int()> &body, rlim_t fileSizeLimit)
{
    // A hard limit cannot be raised again without privilege and SIGXFSZ may end the process, so
    // both are kept to a child.
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        // An ignored signal stays ignored across fork, so the default is set here; the code under
        // test must cope by itself.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        // 250 marks a limit that could not be set. _exit skips the exit handlers and the stdio
        // buffers copied from the parent, whose output could otherwise appear twice.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(250);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    // The exit status carries eight bits, so body must return 0 to 255, and 1000 and above can
    // only mean a signal; SIGXFSZ, 25 on x86 Linux, gives 1025.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// Sets the umask for one scope.
class UmaskScope
{
public:
    explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
    // Runs also when a failed QCOMPARE returns from the test early, so the mask, which belongs to
    // the whole process, does not leak into later tests.
    ~UmaskScope() { ::umask(m_old); }

private:
    mode_t m_old;
};

} // namespace

class TestFsIo : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void readsWholeFileAndPrefix();
    void readsLargeFilesWhole_data();
    void readsLargeFilesWhole();
    void refusesWhatIsNoRegularFile_data();
    void refusesWhatIsNoRegularFile();
    void refusesTooLargeBeforeReading();
    void keepsBytesOfNonUtf8Names();
    void nameBytes_data();
    void nameBytes();

    void replaceWritesAndKeepsMode();
    void newFilesFollowTheUmask();
    void replaceRefusesReadOnlyFileEvenForRoot();
    void replaceRefuses_data();
    void replaceRefuses();
    void replaceFollowsSymlinks();
    void replacedHardLinkKeepsOldContentUnderOtherName();
    void fileSizeLimitFailsAsDiskFull_data();
    void fileSizeLimitFailsAsDiskFull();
    void pendingFileKeepsFirstErrorAndCleansUp();

    void createNewFileCreatesWithContent();
    void createNewFileNeverReplaces_data();
    void createNewFileNeverReplaces();
    void createNewFileReportsMissingFolder();
    void makeFoldersMakesWhatIsMissing();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QStringList entries() const
    {
        // Hidden shows temporary files whose names start with a dot; System shows FIFOs and
        // dangling symlinks, which QDir leaves out otherwise.
        return QDir(m_dir->path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                       QDir::Name);
    }
};

void TestFsIo::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFsIo::readsWholeFileAndPrefix()
{
    QVERIFY(fixtures::writeAll(path("f"), "0123456789"));
    const auto whole = fs::readFile(path("f"), 100);
    QVERIFY(whole.ok());
    QCOMPARE(*whole, QByteArray("0123456789"));

    const auto prefix = fs::readFileStart(path("f"), 4);
    QVERIFY(prefix.ok());
    QCOMPARE(prefix->bytes, QByteArray("0123"));
    QCOMPARE(prefix->size, 10);

    QVERIFY(fixtures::writeAll(path("empty"), {}));
    const auto empty = fs::readFile(path("empty"), 100);
    QVERIFY(empty.ok());
    QVERIFY(empty->isEmpty());
}

void TestFsIo::readsLargeFilesWhole_data()
{
    // Around the size from which the buffer's pages are mapped ahead, and sizes that end
    // inside a page.
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("prefix");
    QTest::newRow("below") << 256 * 1024 - 1 << 4096;
    QTest::newRow("at") << 256 * 1024 << 256 * 1024;
    // The prefix asked for, 307193 bytes, is longer than the file of 262145, so the whole file
    // must come back.
    QTest::newRow("above, odd") << 256 * 1024 + 1 << 300 * 1024 - 7;
    QTest::newRow("megabytes") << 3 * 1024 * 1024 + 123 << 1024 * 1024 + 5;
}

void TestFsIo::readsLargeFilesWhole()
{
    QFETCH(int, size);
    QFETCH(int, prefix);
    // Every page different, so that a page read to the wrong place shows.
    QByteArray bytes(size, Qt::Uninitialized);
    // 131 * 4096 is a multiple of 256, so without i / 4096 each page would repeat the first; with
    // it byte 0 is 0 and byte 4096 is 1. The largest product, 3145850 * 131 = 412106350, fits an
    // int.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 4096) & 0xff);
    QVERIFY(fixtures::writeAll(path("large"), bytes));

    const auto whole = fs::readFile(path("large"), size);
    QVERIFY(whole.ok());
    QVERIFY(*whole == bytes);

    const auto start = fs::readFileStart(path("large"), prefix);
    QVERIFY(start.ok());
    QCOMPARE(start->size, qint64(size));
    QVERIFY(start->bytes == bytes.left(prefix));
}

void TestFsIo::refusesWhatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("problem");
    QTest::addColumn<Err>("error");
    QTest::newRow("missing") << "missing" << int(FileProblem::Missing) << Err::FileNotFound;
    // "file" is a regular file made by the test, so the path runs through something that is no
    // folder. The problem is still Missing, but the error speaks of the path, not the file.
    QTest::newRow("missing folder on the way")
        << "file/inside" << int(FileProblem::Missing) << Err::PathNotFound;
    QTest::newRow("empty name") << "" << int(FileProblem::Missing) << Err::FileNotFound;
    QTest::newRow("folder") << "folder" << int(FileProblem::Folder) << Err::PathFileAccess;
    QTest::newRow("fifo") << "fifo" << int(FileProblem::NotRegular) << Err::PathFileAccess;
    QTest::newRow("device") << "/dev/zero" << int(FileProblem::NotRegular) << Err::PathFileAccess;
}

void TestFsIo::refusesWhatIsNoRegularFile()
{
    QFETCH(QString, what);
    QFETCH(int, problem);
    QFETCH(Err, error);
    QVERIFY(QDir(m_dir->path()).mkdir("folder"));
    QVERIFY(fixtures::makeFifo(path("fifo")));
    QVERIFY(fixtures::writeAll(path("file"), "x"));

    // A FIFO without a writer would block an ordinary open for good; this must return.
    const QString target = what.isEmpty() ? QString() : what.startsWith('/') ? what : path(what);
    const auto read = fs::readFile(target, 1 << 20);
    QVERIFY(!read.ok());
    QCOMPARE(int(read.error().problem), problem);
    QCOMPARE(read.error().error, error);
}

void TestFsIo::keepsBytesOfNonUtf8Names()
{
    // fopen takes the bytes as they are; a QString given to QFile would not keep \xe9. readFile
    // must reach the same file through the decoded name.
    const QByteArray name = QFile::encodeName(m_dir->path()) + "/caf\xe9 $(x).ttf";
    FILE *f = std::fopen(name.constData(), "wb");
    QVERIFY(f);
    std::fputs("abc", f);
    std::fclose(f);
    const auto read = fs::readFile(decodeFileName(name), 10);
    QVERIFY(read.ok());
    QCOMPARE(*read, QByteArray("abc"));
    ::unlink(name.constData()); // QTemporaryDir cannot remove a name that is not UTF-8
}

void TestFsIo::createNewFileCreatesWithContent()
{
    const QByteArray data = fixtures::randomBytes(100000);
    QCOMPARE(fs::createNewFile(path("new"), data), Err::None);
    QCOMPARE(fixtures::readAll(path("new")), data);
    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"new"});
}

void TestFsIo::createNewFileNeverReplaces_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("file") << "file";
    // A check that follows links finds nothing here, yet the name is taken.
    QTest::newRow("dangling symlink") << "dangling symlink";
    QTest::newRow("folder") << "folder";
}

void TestFsIo::createNewFileNeverReplaces()
{
    QFETCH(QString, kind);
    const QString target = path("target");
    if (kind == "file")
        QVERIFY(fixtures::writeAll(target, "old"));
    else if (kind == "dangling symlink")
        QVERIFY(QFile::link(path("nowhere"), target));
    else
        QVERIFY(QDir(m_dir->path()).mkdir("target"));

    QCOMPARE(fs::createNewFile(target, "new"), Err::FileAlreadyExists);
    if (kind == "file")
        QCOMPARE(fixtures::readAll(target), QByteArray("old"));
    // The symlink was not followed: nothing was created where it points.
    QVERIFY(!QFileInfo::exists(path("nowhere")));
    QCOMPARE(QDir(m_dir->path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
             QStringList{"target"});
}

void TestFsIo::createNewFileReportsMissingFolder()
{
    QVERIFY(failed(fs::createNewFile(path("no/such/folder/file"), "x")));
    QVERIFY(fixtures::writeAll(path("plain"), "x"));
    QVERIFY(failed(fs::createNewFile(path("plain/file"), "x")));
}

void TestFsIo::refusesTooLargeBeforeReading()
{
    // A sparse file far beyond the cap: refused from its size, so nothing is read or kept.
    const QString big = path("big");
    {
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Growing a file past its end leaves a hole that takes no disk space on common file
        // systems. 3221225472 bytes also do not fit a signed 32-bit number, so the size reported
        // below must be kept in 64 bits.
        QVERIFY(file.resize(qint64(3) << 30));
    }
    const auto read = fs::readFile(big, 1 << 20);
    QVERIFY(!read.ok());
    QCOMPARE(int(read.error().problem), int(FileProblem::TooLarge));
    QCOMPARE(read.error().error, Err::OutOfMemory);
    QCOMPARE(read.error().size, qint64(3) << 30);

    // At the cap itself the file is read whole.
    QVERIFY(fixtures::writeAll(path("ten"), "0123456789"));
    QCOMPARE(fs::readFile(path("ten"), 10).value(), QByteArray("0123456789"));
    QCOMPARE(int(fs::readFile(path("ten"), 9).error().problem), int(FileProblem::TooLarge));
}

void TestFsIo::nameBytes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Err>("error");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << QStringLiteral("/tmp/a b") << Err::None << QByteArray("/tmp/a b");
    QTest::newRow("escaped byte") << decodeFileName("/x/caf\xe9") << Err::None
                                  << QByteArray("/x/caf\xe9");
    // nameBytes calls an empty name PathFileAccess, while readFile above reports FileNotFound for
    // it.
    QTest::newRow("empty") << QString() << Err::PathFileAccess << QByteArray();
    // The system would take only "/tmp": such a name is refused, never cut.
    QTest::newRow("NUL") << QStringLiteral("/tmp") + QChar(0) + QStringLiteral("/../x")
                         << Err::BadFileNameOrNumber << QByteArray("/tmp\0/../x", 10);
}

void TestFsIo::nameBytes()
{
    QFETCH(QString, name);
    QFETCH(Err, error);
    QFETCH(QByteArray, bytes);
    const Result<QByteArray> got = fs::nameBytes(name);
    QCOMPARE(got.error(), error);
    if (got)
        QCOMPARE(*got, bytes);
    // The names that pass are not written to: "/tmp/a b" lies outside the test folder. For a
    // refused name the functions that take one must refuse too, replaceFile with the same error.
    if (failed(error)) {
        QCOMPARE(fs::replaceFile(name, "x"), error);
        QVERIFY(!fs::canOpenForReading(name));
    }
}

void TestFsIo::replaceWritesAndKeepsMode()
{
    const QString target = path("samples.gvs");
    QVERIFY(fixtures::writeAll(target, "old"));
    // 0640 is not what a new file gets under the common umask 022, which is 0644, so there the
    // mode must have come from the old file.
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0640) == 0);
    const QByteArray data = fixtures::randomBytes(300000);
    QCOMPARE(fs::replaceFile(target, data), Err::None);
    QCOMPARE(fixtures::readAll(target), data);
    QCOMPARE(modeOf(target), mode_t(0640));
    // No temporary file is left beside it.
    QCOMPARE(entries(), QStringList{"samples.gvs"});
}

void TestFsIo::newFilesFollowTheUmask()
{
    // The masks give 0644, 0600 and 0664.
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
        const UmaskScope scope(mask);
        // The octal mask in the names keeps the passes apart: a second replaceFile on one name
        // would keep the first file's mode, and createNewFile would refuse.
        const QString replaced = path(QStringLiteral("replaced-%1").arg(mask, 0, 8));
        const QString created = path(QStringLiteral("created-%1").arg(mask, 0, 8));
        QCOMPARE(fs::replaceFile(replaced, "x"), Err::None);
        QCOMPARE(fs::createNewFile(created, "x"), Err::None);
        QCOMPARE(modeOf(replaced), mode_t(0666 & ~mask));
        QCOMPARE(modeOf(created), mode_t(0666 & ~mask));
    }
}

void TestFsIo::replaceRefusesReadOnlyFileEvenForRoot()
{
    // Renaming over a file needs no right to write it, and root may write anything: a
    // file that its owner made read-only must still not be replaced.
    const QString target = path("locked.gvs");
    QVERIFY(fixtures::writeAll(target, "keep me"));
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0444) == 0);
    QCOMPARE(fs::replaceFile(target, "new"), Err::PermissionDenied);
    QCOMPARE(fixtures::readAll(target), QByteArray("keep me"));
    QCOMPARE(modeOf(target), mode_t(0444));
    QCOMPARE(entries(), QStringList{"locked.gvs"});
}

void TestFsIo::replaceRefuses_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<Err>("error");
    QTest::newRow("folder") << "folder" << Err::PathFileAccess;
    // A rename would put a regular file where the FIFO or device was, so the type has to be
    // checked first.
    QTest::newRow("fifo") << "fifo" << Err::PathFileAccess;
    QTest::newRow("device") << "/dev/null" << Err::PathFileAccess;
    QTest::newRow("missing folder") << "no/such/file" << Err::PathNotFound;
    QTest::newRow("file as folder") << "plain/file" << Err::PathNotFound;
}

void TestFsIo::replaceRefuses()
{
    QFETCH(QString, what);
    QFETCH(Err, error);
    QVERIFY(QDir(m_dir->path()).mkdir("folder"));
    QVERIFY(fixtures::makeFifo(path("fifo")));
    QVERIFY(fixtures::writeAll(path("plain"), "x"));
    const QStringList before = entries();
    QCOMPARE(fs::replaceFile(what.startsWith('/') ? what : path(what), "new"), error);
    QCOMPARE(entries(), before);
}

void TestFsIo::replaceFollowsSymlinks()
{
    QVERIFY(QDir(m_dir->path()).mkdir("real"));
    QVERIFY(fixtures::writeAll(path("real/glyvarin.ini"), "old"));
    // The link holds a relative path, which counts from the link's own folder and not from the
    // process's current one.
    QVERIFY(QFile::link(QStringLiteral("real/glyvarin.ini"), path("link")));
    QVERIFY(QFile::link(path("link"), path("link2"))); // a link to a link
    // A rename onto link2 would replace the link itself; the chain has to be followed to the real
    // file first.
    QCOMPARE(fs::replaceFile(path("link2"), "new"), Err::None);
    QVERIFY(QFileInfo(path("link")).isSymLink());
    QVERIFY(QFileInfo(path("link2")).isSymLink());
    QCOMPARE(fixtures::readAll(path("real/glyvarin.ini")), QByteArray("new"));

    // A link to a file not yet there creates that file.
    QVERIFY(QFile::link(QStringLiteral("real/later"), path("dangling")));
    QCOMPARE(fs::replaceFile(path("dangling"), "made"), Err::None);
    QVERIFY(QFileInfo(path("dangling")).isSymLink());
    QCOMPARE(fixtures::readAll(path("real/later")), QByteArray("made"));
}

void TestFsIo::replacedHardLinkKeepsOldContentUnderOtherName()
{
    // What the README says: the replaced name gets a new file, the other name keeps the old.
    QVERIFY(fixtures::writeAll(path("a"), "old"));
    // Both names share one file. Writing into it would change b too; a rename moves only the name
    // a to a new one.
    QVERIFY(::link(QFile::encodeName(path("a")).constData(),
                   QFile::encodeName(path("b")).constData()) == 0);
    QCOMPARE(fs::replaceFile(path("a"), "new"), Err::None);
    QCOMPARE(fixtures::readAll(path("a")), QByteArray("new"));
    QCOMPARE(fixtures::readAll(path("b")), QByteArray("old"));
}

void TestFsIo::fileSizeLimitFailsAsDiskFull_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("replacing a file") << true;
    QTest::newRow("new file") << false;
}

void TestFsIo::fileSizeLimitFailsAsDiskFull()
{
    // Under a file-size limit a write past it must fail and be reported, not end the
    // program (SIGXFSZ), and the old file must stay whole.
    QFETCH(bool, existing);
    const QString target = path("target");
    if (existing)
        QVERIFY(fixtures::writeAll(target, "old content"));
    // 256 KiB against a limit of 64 KiB: the first part can be written before the failure, so a
    // half-filled temporary has to be cleaned up.
    const QByteArray data = fixtures::randomBytes(256 * 1024);
    const int replaced =
        runInChild([&] { return errorNumber(fs::replaceFile(target, data)); }, 64 * 1024);
    QCOMPARE(replaced, errorNumber(Err::DiskFull));
    const int created = runInChild(
        [&] { return errorNumber(fs::createNewFile(path("created"), data)); }, 64 * 1024);
    QCOMPARE(created, errorNumber(Err::DiskFull));
    if (existing)
        QCOMPARE(fixtures::readAll(target), QByteArray("old content"));
    QCOMPARE(entries(), existing ? QStringList{"target"} : QStringList{});
}

void TestFsIo::pendingFileKeepsFirstErrorAndCleansUp()
{
    QVERIFY(fixtures::writeAll(path("t"), "old"));
    {
        fs::PendingFile file;
        // Not open: a write and a commit fail, and nothing changes.
        QCOMPARE(file.write("x"), Err::BadFileNameOrNumber);
        QCOMPARE(file.commit(), Err::BadFileNameOrNumber);
        // A new open starts afresh: its own error takes the place of the one for an unopened file,
        // and the later write and commit repeat it.
        QCOMPARE(file.open(path("missing/t")), Err::PathNotFound);
        QCOMPARE(file.write("x"), Err::PathNotFound);
        QCOMPARE(file.commit(), Err::PathNotFound);
        QCOMPARE(fixtures::readAll(path("t")), QByteArray("old"));
    }
    {
        // Dropped without commit: the target is untouched and no temporary remains.
        fs::PendingFile file;
        QCOMPARE(file.open(path("t")), Err::None);
        QCOMPARE(file.write("new"), Err::None);
        QVERIFY(QFileInfo::exists(file.temporaryPath()));
        // A rename works only within one file system, so the temporary has to lie in the target's
        // folder.
        QVERIFY(QFileInfo(file.temporaryPath()).absolutePath() == m_dir->path());
    }
    QCOMPARE(fixtures::readAll(path("t")), QByteArray("old"));
    QCOMPARE(entries(), QStringList{"t"});
    {
        // A writer that opens the file by name (as the PDF engine does) fills it; commit
        // puts it in place.
        fs::PendingFile file;
        QCOMPARE(file.open(path("t")), Err::None);
        // file.write is never called here, so commit must not judge by what went through it.
        QVERIFY(fixtures::writeAll(file.temporaryPath(), "written by name"));
        QCOMPARE(file.commit(), Err::None);
    }
    QCOMPARE(fixtures::readAll(path("t")), QByteArray("written by name"));
    QCOMPARE(entries(), QStringList{"t"});
}

void TestFsIo::makeFoldersMakesWhatIsMissing()
{
    // The expected modes depend on the umask, so it is fixed whatever the caller has set.
    const UmaskScope scope(022);
    QVERIFY(QDir().mkdir(path("old")));
    // Gives 0705, unlike both the default 0755 and the 0750 asked for below, so a change to the
    // old folder would show.
    QVERIFY(QFile::setPermissions(path("old"), QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ExeOwner | QFile::ReadOther |
                                                   QFile::ExeOther));
    // Two levels are missing and the name ends in a slash. 022 takes nothing from 0750, so both
    // get exactly that.
    QCOMPARE(fs::makeFolders(path("old/new/newer/"), 0750), Err::None);
    QCOMPARE(modeOf(path("old")), mode_t(0705)); // there already: left as it was
    QCOMPARE(modeOf(path("old/new")), mode_t(0750 & ~022));
    QCOMPARE(modeOf(path("old/new/newer")), mode_t(0750 & ~022));
    QCOMPARE(fs::makeFolders(path("old/new/newer"), 0700), Err::None); // all there: fine

    QVERIFY(fixtures::writeAll(path("plain"), "x"));
    // A regular file where a folder should be is refused, as the last part or on the way.
    QCOMPARE(fs::makeFolders(path("plain"), 0700), Err::PathNotFound);
    QCOMPARE(fs::makeFolders(path("plain/below"), 0700), Err::PathNotFound);
    QCOMPARE(fs::makeFolders(QString(), 0700), Err::PathFileAccess);
}

QTEST_GUILESS_MAIN(TestFsIo)
#include "tst_fsio.moc"

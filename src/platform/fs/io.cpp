#include "platform/fs/io.h"

#include "platform/base/errors.h"
#include "platform/desktop/filenames.h"

#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace gv::fs {

namespace {

constexpr int MaxLinkHops = 40;

int openRetrying(const char *name, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::open(name, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A write past the file-size limit (RLIMIT_FSIZE) raises SIGXFSZ, which by default ends
// the program and loses whatever was not saved. Ignored, the write fails with EFBIG and is
// reported like a full disk. A handler someone else installed is left alone. Checked at
// each file opened for writing, so a default restored meanwhile is caught too.
void letFileSizeLimitFail()
{
    struct sigaction current = {};
    if (::sigaction(SIGXFSZ, nullptr, &current) != 0)
        return;
    if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL) {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, nullptr);
    }
}

// Writes all of bytes; returns 0 or an errno.
int writeAll(int fd, QByteArrayView bytes)
{
    const char *p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        p += n;
        left -= n;
    }
    return 0;
}

// Flushes to the disk (where a full disk can first show on some file systems) and closes,
// returning the first errno. A file system that cannot sync (EINVAL) is not an error.
int syncAndClose(int fd)
{
    int err = 0;
    if (::fsync(fd) != 0 && errno != EINVAL)
        err = errno;
    if (::close(fd) != 0 && errno != EINTR && err == 0)
        err = errno;
    return err;
}

// Makes the rename that put a file in place last across a crash; a failure loses nothing.
void syncFolder(const QByteArray &folder)
{
    const int fd = openRetrying(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QByteArray folderOf(const QByteArray &name)
{
    const qsizetype slash = name.lastIndexOf('/');
    if (slash < 0)
        return ".";
    if (slash == 0)
        return "/";
    return name.left(slash);
}

QByteArray baseOf(const QByteArray &name)
{
    return name.mid(name.lastIndexOf('/') + 1);
}

// The classic number for a failed open of name: a missing file is 53, but 76 when its
// folder is missing.
Err openError(int err, const QByteArray &name)
{
    if (err == ENOENT) {
        struct stat st;
        const QByteArray folder = folderOf(name);
        if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return Err::PathNotFound;
    }
    return errorFromErrno(err);
}

// Creates a new, empty file with a fresh name beside `name` and returns its descriptor
// (or -1 with errno set); its name goes to `created`. The mode is filtered through the
// umask by the system, as for any new file.
int createTemporary(const QByteArray &name, mode_t mode, QByteArray &created)
{
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QByteArray folder = folderOf(name);
    const QByteArray prefix = (folder == "/" ? folder : folder + '/') + '.';
    bool shortName = false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray tag(8, 'x');
        for (char &c : tag)
            c = Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
        // ".name.Xa81bQ0z.part"; a name near the length limit gets a short one instead.
        const QByteArray candidate =
            prefix + (shortName ? QByteArray("glyvarin") : baseOf(name)) + '.' + tag + ".part";
        const int fd = openRetrying(candidate.constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0) {
            created = candidate;
            return fd;
        }
        if (errno == ENAMETOOLONG && !shortName) {
            shortName = true;
            continue;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

struct Opened
{
    int fd = -1;
    qint64 size = 0;
    Err error = Err::None;
    FileProblem problem = FileProblem::None;
};

Opened refusal(Err error, FileProblem problem)
{
    Opened opened;
    opened.error = error;
    opened.problem = problem;
    return opened;
}

Opened openRegular(QStringView path)
{
    if (path.isEmpty())
        return refusal(Err::FileNotFound, FileProblem::Missing);
    const Result<QByteArray> named = nameBytes(path);
    if (!named)
        return refusal(named.error(), FileProblem::Missing);
    const QByteArray &name = *named;

    struct stat st;
    if (::stat(name.constData(), &st) != 0) {
        const int err = errno;
        const bool missing = err == ENOENT || err == ENOTDIR;
        return refusal(openError(err, name),
                       missing ? FileProblem::Missing : FileProblem::Unreadable);
    }
    if (S_ISDIR(st.st_mode))
        return refusal(Err::PathFileAccess, FileProblem::Folder);
    if (!S_ISREG(st.st_mode))
        return refusal(Err::PathFileAccess, FileProblem::NotRegular);

    // O_NONBLOCK: should the name have been swapped for a FIFO since the check, opening it
    // returns at once instead of waiting for a writer; fstat then refuses it.
    const int fd = openRetrying(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        return refusal(openError(err, name),
                       err == ENOENT ? FileProblem::Missing : FileProblem::Unreadable);
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refusal(Err::PathFileAccess, FileProblem::NotRegular);
    }
    Opened opened;
    opened.fd = fd;
    opened.size = st.st_size;
    return opened;
}

// Maps a large buffer's pages in one call before it is filled. A page fault for each page as
// read() fills it costs more than the copy itself: a 20 MB font took 55 ms to read into fresh
// memory and 34 ms this way. Best effort: a kernel without it (before 5.14) faults as before.
void mapPagesAhead(QByteArray &bytes)
{
#ifdef MADV_POPULATE_WRITE
    constexpr qsizetype Worthwhile = 256 * 1024;
    if (bytes.size() < Worthwhile)
        return;
    const auto page = quintptr(::sysconf(_SC_PAGESIZE));
    const auto start = quintptr(bytes.data());
    const quintptr first = (start + page - 1) & ~(page - 1);
    const quintptr end = (start + quintptr(bytes.size())) & ~(page - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(bytes);
#endif
}

// Reads up to `wanted` bytes from fd and closes it.
Result<FileStart, ReadError> readAndClose(const Opened &opened, qint64 wanted)
{
    FileStart result;
    result.size = opened.size;
    result.bytes.resize(qsizetype(wanted));
    mapPagesAhead(result.bytes);
    qint64 got = 0;
    while (got < wanted) {
        const ssize_t n = ::read(opened.fd, result.bytes.data() + got, size_t(wanted - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(opened.fd);
            return ReadError{err == EISDIR ? Err::PathFileAccess : errorFromErrno(err),
                             FileProblem::Unreadable};
        }
        if (n == 0)
            break; // the file shrank while it was read: keep what is there
        got += n;
    }
    ::close(opened.fd);
    result.bytes.truncate(qsizetype(got));
    if (got < wanted)
        result.size = got;
    return result;
}

ReadError fromRefusal(const Opened &opened)
{
    return ReadError{opened.error, opened.problem};
}

} // namespace

Result<QByteArray> nameBytes(QStringView path)
{
    QByteArray bytes = encodeFileName(path);
    if (bytes.isEmpty())
        return Err::PathFileAccess;
    if (bytes.contains('\0'))
        return Err::BadFileNameOrNumber;
    return bytes;
}

Result<QByteArray, ReadError> readFile(QStringView path, qint64 maxBytes)
{
    const Opened opened = openRegular(path);
    if (opened.fd < 0)
        return fromRefusal(opened);
    if (opened.size > maxBytes) {
        ::close(opened.fd);
        return ReadError{Err::OutOfMemory, FileProblem::TooLarge, opened.size};
    }
    Result<FileStart, ReadError> read = readAndClose(opened, opened.size);
    if (!read)
        return read.error();
    return std::move(read->bytes);
}

Result<FileStart, ReadError> readFileStart(QStringView path, qint64 count)
{
    const Opened opened = openRegular(path);
    if (opened.fd < 0)
        return fromRefusal(opened);
    return readAndClose(opened, qBound<qint64>(0, count, opened.size));
}

Err InputFile::open(QStringView path)
{
    close();
    const Opened opened = openRegular(path);
    if (opened.fd < 0)
        return opened.error;
    m_fd = opened.fd;
    return Err::None;
}

Err InputFile::read(QByteArray &chunk, qsizetype max)
{
    if (m_fd < 0) {
        chunk.clear();
        return Err::BadFileNameOrNumber;
    }
    chunk.resize(max);
    ssize_t got;
    do {
        got = ::read(m_fd, chunk.data(), static_cast<size_t>(max));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        const int err = errno;
        chunk.clear();
        return err != 0 ? errorFromErrno(err) : Err::DeviceIO;
    }
    chunk.resize(got);
    return Err::None;
}

void InputFile::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool canOpenForReading(QStringView path)
{
    InputFile file;
    return file.open(path) == Err::None;
}

bool isTakenByAFile(QStringView path)
{
    const Result<QByteArray> name = nameBytes(path);
    if (!name)
        return false;
    struct stat info;
    if (::stat(name->constData(), &info) == 0)
        return !S_ISDIR(info.st_mode);
    return ::lstat(name->constData(), &info) == 0;
}

PendingFile::~PendingFile()
{
    abandon();
}

Err PendingFile::open(QStringView target)
{
    abandon();
    m_error = Err::None;
    const Result<QByteArray> named = nameBytes(target);
    if (!named)
        return m_error = named.error();
    QByteArray name = *named;
    letFileSizeLimitFail();

    // Follow links to the file they name: that file is replaced, the links stay links.
    struct stat st;
    bool exists = false;
    for (int hops = 0;; ++hops) {
        if (::lstat(name.constData(), &st) != 0) {
            if (errno == ENOENT)
                break; // a new file (or the missing target of a link)
            return m_error = openError(errno, name);
        }
        if (!S_ISLNK(st.st_mode)) {
            exists = true;
            break;
        }
        if (hops == MaxLinkHops)
            return m_error = Err::PathFileAccess;
        QByteArray link(4096, '\0');
        const ssize_t length = ::readlink(name.constData(), link.data(), size_t(link.size()));
        if (length <= 0 || length >= link.size())
            return m_error = Err::PathFileAccess;
        link.truncate(length);
        name = link.startsWith('/') ? link : folderOf(name) + '/' + link;
    }

    if (exists) {
        if (!S_ISREG(st.st_mode))
            return m_error = Err::PathFileAccess;
        // Renaming over a file needs no right to write it: refuse what no one may write,
        // root included, as writing into it would be refused.
        if ((st.st_mode & 0222) == 0 || ::access(name.constData(), W_OK) != 0)
            return m_error = Err::PermissionDenied;
    }
    struct stat folder;
    const QByteArray folderName = folderOf(name);
    if (::stat(folderName.constData(), &folder) != 0)
        return m_error =
                   errno == ENOENT || errno == ENOTDIR ? Err::PathNotFound : errorFromErrno(errno);
    if (!S_ISDIR(folder.st_mode))
        return m_error = Err::PathNotFound;

    const int fd = createTemporary(name, exists ? 0600 : 0666, m_temporary);
    if (fd < 0)
        return m_error = errorFromErrno(errno);
    m_fd = fd;
    m_target = name;
    if (exists) {
        // The replacement keeps the old file's owner where that is allowed, and its mode.
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Only root may give a file away; the caller's own file stays the caller's.
        }
        if (::fchmod(fd, st.st_mode & 07777) != 0) {
            const int err = errno;
            abandon();
            return m_error = errorFromErrno(err);
        }
    }
    return Err::None;
}

Err PendingFile::write(QByteArrayView bytes)
{
    if (m_error != Err::None)
        return m_error;
    if (m_fd < 0)
        return m_error = Err::BadFileNameOrNumber;
    if (const int err = writeAll(m_fd, bytes))
        m_error = errorFromErrno(err);
    return m_error;
}

QString PendingFile::temporaryPath() const
{
    return decodeFileName(m_temporary);
}

Err PendingFile::commit()
{
    if (m_fd < 0)
        return m_error != Err::None ? m_error : Err::BadFileNameOrNumber;
    if (m_error != Err::None) {
        abandon();
        return m_error;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (const int err = syncAndClose(fd)) {
        abandon();
        return m_error = errorFromErrno(err);
    }
    if (::rename(m_temporary.constData(), m_target.constData()) != 0) {
        const int err = errno;
        abandon();
        return m_error = err == EISDIR ? Err::PathFileAccess : errorFromErrno(err);
    }
    m_temporary.clear();
    syncFolder(folderOf(m_target));
    return Err::None;
}

void PendingFile::abandon()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(m_temporary.constData());
        m_temporary.clear();
    }
}

Err replaceFile(QStringView path, QByteArrayView bytes)
{
    PendingFile file;
    if (const Err err = file.open(path); err != Err::None)
        return err;
    if (const Err err = file.write(bytes); err != Err::None)
        return err;
    return file.commit();
}

Err createNewFile(QStringView path, QByteArrayView bytes)
{
    const Result<QByteArray> named = nameBytes(path);
    if (!named)
        return named.error() == Err::PathFileAccess ? Err::BadFileNameOrNumber : named.error();
    const QByteArray &name = *named;
    letFileSizeLimitFail();

    // Write the content under a temporary name beside the target, then link it to the
    // target's name: link() fails when the name is taken, and the file appears whole.
    QByteArray temporary;
    const int tfd = createTemporary(name, 0666, temporary);
    if (tfd < 0)
        return openError(errno, name);
    if (const int err = [&] {
            const int written = writeAll(tfd, bytes);
            const int closed = syncAndClose(tfd);
            return written != 0 ? written : closed;
        }()) {
        ::unlink(temporary.constData());
        return errorFromErrno(err);
    }
    const int linked = ::link(temporary.constData(), name.constData());
    const int linkErr = errno;
    ::unlink(temporary.constData());
    if (linked == 0) {
        syncFolder(folderOf(name));
        return Err::None;
    }
    if (linkErr == EEXIST)
        return Err::FileAlreadyExists;

    // The file system has no hard links (or refuses them): create the file exclusively
    // and write it in place.
    const int fd =
        openRetrying(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return errno == EEXIST ? Err::FileAlreadyExists : openError(errno, name);
    const int written = writeAll(fd, bytes);
    const int closed = syncAndClose(fd);
    if (const int err = written != 0 ? written : closed) {
        ::unlink(name.constData()); // ours: created above
        return errorFromErrno(err);
    }
    return Err::None;
}

Err makeFolders(QStringView folder, unsigned mode)
{
    const Result<QByteArray> named = nameBytes(folder);
    if (!named)
        return named.error();
    const QByteArray &bytes = *named;
    for (qsizetype end = 1; end <= bytes.size(); ++end) {
        if (end < bytes.size() && bytes.at(end) != '/')
            continue;
        if (::mkdir(bytes.left(end).constData(), mode) != 0 && errno != EEXIST)
            return errorFromErrno(errno);
    }
    struct stat st
    {};
    if (::stat(bytes.constData(), &st) != 0)
        return errorFromErrno(errno);
    return S_ISDIR(st.st_mode) ? Err::None : Err::PathNotFound;
}

} // namespace gv::fs

#include "regularfile.h"

#include "errors.h"
#include "filenames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace gv {

namespace {

int openRetrying(const char *path, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Writes all of data; returns 0 or an errno.
int writeAll(int fd, const QByteArray &data)
{
    const char *p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += n;
        left -= n;
    }
    return 0;
}

// Closes and reports a failed close, which is where some file systems report a full disk.
int closeChecked(int fd)
{
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

FileBytes failure(int err, FileProblem problem)
{
    FileBytes result;
    result.error = err;
    result.problem = problem;
    return result;
}

} // namespace

FileBytes readRegularFile(const QString &path, qint64 maxBytes)
{
    const QByteArray name = encodeFileName(path);
    if (name.isEmpty())
        return failure(Err::FileNotFound, FileProblem::Missing);
    if (name.contains('\0'))
        return failure(Err::BadFileNameOrNumber, FileProblem::Missing);

    struct stat st;
    if (::stat(name.constData(), &st) != 0) {
        const int err = errno;
        const bool missing = err == ENOENT || err == ENOTDIR;
        return failure(errorFromErrno(err),
                       missing ? FileProblem::Missing : FileProblem::Unreadable);
    }
    if (S_ISDIR(st.st_mode))
        return failure(Err::PathFileAccess, FileProblem::Folder);
    if (!S_ISREG(st.st_mode))
        return failure(Err::PathFileAccess, FileProblem::NotRegular);

    // O_NONBLOCK: should the name have been swapped for a FIFO since the check, opening it
    // returns at once instead of waiting for a writer; fstat then refuses it.
    const int fd = openRetrying(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return failure(errorFromErrno(errno), FileProblem::Unreadable);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failure(Err::PathFileAccess, FileProblem::NotRegular);
    }

    FileBytes result;
    result.size = st.st_size;
    const qint64 wanted = qMax<qint64>(0, qMin<qint64>(maxBytes, st.st_size));
    result.data.resize(qsizetype(wanted));
    qint64 got = 0;
    while (got < wanted) {
        const ssize_t n = ::read(fd, result.data.data() + got, size_t(wanted - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            return failure(errorFromErrno(err), FileProblem::Unreadable);
        }
        if (n == 0)
            break; // the file shrank while it was read: keep what is there
        got += n;
    }
    ::close(fd);
    result.data.truncate(qsizetype(got));
    if (got < wanted)
        result.size = got;
    return result;
}

int writeNewFile(const QString &path, const QByteArray &data)
{
    const QByteArray name = encodeFileName(path);
    if (name.isEmpty() || name.contains('\0'))
        return Err::BadFileNameOrNumber;

    // Write the content under a temporary name beside the target, then link it to the
    // target's name: link() fails when the name is taken, and the file appears whole.
    QByteArray temporary = name + ".XXXXXX";
    const int tfd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (tfd >= 0) {
        int err = writeAll(tfd, data);
        if (err == 0 && ::fchmod(tfd, 0644) != 0)
            err = errno;
        const int closeErr = closeChecked(tfd);
        if (err == 0)
            err = closeErr;
        if (err != 0) {
            ::unlink(temporary.constData());
            return errorFromErrno(err);
        }
        const int linked = ::link(temporary.constData(), name.constData());
        const int linkErr = errno;
        ::unlink(temporary.constData());
        if (linked == 0)
            return Err::None;
        if (linkErr == EEXIST)
            return Err::FileAlreadyExists;
        // Otherwise the file system has no hard links (or refuses them): fall back to
        // creating the file exclusively and writing it in place.
    } else {
        return errorFromErrno(errno);
    }

    const int fd =
        openRetrying(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0)
        return errno == EEXIST ? Err::FileAlreadyExists : errorFromErrno(errno);
    int err = writeAll(fd, data);
    const int closeErr = closeChecked(fd);
    if (err == 0)
        err = closeErr;
    if (err != 0) {
        ::unlink(name.constData()); // ours: created above
        return errorFromErrno(err);
    }
    return Err::None;
}

} // namespace gv

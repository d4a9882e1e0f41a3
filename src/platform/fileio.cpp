#include "fileio.h"

#include "errors.h"
#include "filenames.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gv {

namespace {

// The number for a failed call: from errno when it tells something, else `fallback`.
int failure(int err, int fallback)
{
    return err != 0 ? errorFromErrno(err) : fallback;
}

bool folderExists(const QString &path)
{
    const QFileInfo folder(QFileInfo(path).absolutePath());
    return folder.isDir();
}

} // namespace

int openError(int err, const QString &path)
{
    if (err == ENOENT && !folderExists(path))
        return Err::PathNotFound;
    return errorFromErrno(err);
}

int InputFile::open(const QString &path)
{
    close();
    // The name's bytes as the system gave them (filenames.h), so any file listed can be read.
    const QByteArray name = encodeFileName(path);
    if (name.isEmpty())
        return Err::PathFileAccess;
    if (name.contains('\0'))
        return Err::BadFileNameOrNumber;
    // Non-blocking, so that naming a pipe without a writer cannot hang the program.
    int fd;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return openError(errno, path);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return failure(err, Err::PathFileAccess);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Err::PathFileAccess;
    }
    m_fd = fd;
    return Err::None;
}

int InputFile::read(QByteArray &chunk, qsizetype max)
{
    chunk.resize(max);
    if (m_fd < 0) {
        chunk.clear();
        return Err::BadFileNameOrNumber;
    }
    ssize_t got;
    do {
        got = ::read(m_fd, chunk.data(), static_cast<size_t>(max));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        const int err = errno;
        chunk.clear();
        return failure(err, Err::DeviceIO);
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

bool canOpenForReading(const QString &path)
{
    InputFile file;
    return file.open(path) == Err::None;
}

int replaceFile(const QString &path, QByteArrayView bytes)
{
    if (path.isEmpty())
        return Err::PathFileAccess;
    const QFileInfo info(path);
    if (info.isDir())
        return Err::PathFileAccess;
    if (!folderExists(path))
        return Err::PathNotFound;
    // The new file is renamed over the old one, which would also replace a file its owner
    // has made read-only: refuse, as writing into it would be refused.
    if (info.exists() && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return failure(errno, Err::PermissionDenied);

    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failure(errno, Err::PathFileAccess);
    // Writes are buffered: a full disk may show only at the flush, which commit() would
    // not report before putting the short file in place. Check each step.
    errno = 0;
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        const int err = errno;
        file.cancelWriting();
        return failure(err, Err::DeviceIO);
    }
    errno = 0;
    if (!file.flush()) {
        const int err = errno;
        file.cancelWriting();
        return failure(err, Err::DeviceIO);
    }
    errno = 0;
    if (!file.commit())
        return failure(errno, Err::DeviceIO);
    return Err::None;
}

} // namespace gv

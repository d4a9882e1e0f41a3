#pragma once

#include "platform/base/errors.h"
#include "platform/base/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The one room through which the program reads and writes files. Every writer (the sample
// file, the settings file, the font resource file, PDF output, installed fonts) goes
// through the few calls below, each step checked, each result an error number (errors.h),
// Err::None on success. A failed write never leaves a half file under the target's name.
namespace gv::fs {

// ---- Names

// The bytes of a path as the system takes them (filenames.h: bytes that are not UTF-8 are
// kept). Fails with 52 ("Bad file name or number") for a path holding a 0, which the system
// would cut short, and with 75 for an empty path.
Result<QByteArray> nameBytes(QStringView path);

// ---- Reading

// What stands at a path when it is not a readable regular file.
enum class FileProblem
{
    None,
    Missing,    // nothing there (or a part of the path is missing)
    Folder,     // a folder
    NotRegular, // a pipe, socket or device: reading one could block or have effects
    Unreadable, // there, but it cannot be opened or read
    TooLarge,   // larger than the caller will take; nothing was read
};

// Why a file gave no bytes.
struct ReadError
{
    Err error = Err::None;
    FileProblem problem = FileProblem::None;
    qint64 size = 0; // the file's size where it was the problem (TooLarge)
};

// The first bytes of a file, and how large the whole file is.
struct FileStart
{
    QByteArray bytes;
    qint64 size = 0;
};

// Reads a whole regular file of at most maxBytes. A larger file is refused from its size
// alone, before a byte is read (TooLarge, error 7 "Out of memory"); anything that is not a
// regular file is refused before it is opened, and the file is opened so that it cannot
// block, so a FIFO or a device that appears in its place never hangs the caller.
Result<QByteArray, ReadError> readFile(QStringView path, qint64 maxBytes);

// Reads the first count bytes of a regular file (all of a shorter one); size tells the
// whole file's size. The same refusals as readFile, apart from the size.
Result<FileStart, ReadError> readFileStart(QStringView path, qint64 count);

// A regular file read in pieces, for files too large to hold at once. Errors as readFile's:
// 53 no such file, 76 no such folder, 70 no permission, 75 a folder or anything else that
// is not a regular file.
class InputFile
{
public:
    InputFile() = default;
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;
    ~InputFile() { close(); }

    Err open(QStringView path);
    // Reads up to `max` bytes into `chunk`; an empty chunk at the end of the file.
    Err read(QByteArray &chunk, qsizetype max = 64 * 1024);
    void close();
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// True when the path names a regular file that can be opened for reading.
bool canOpenForReading(QStringView path);

// True when the path names something other than a folder: a file whether or not it can be
// read (a write-only file too), a device, or a symbolic link, even one that leads nowhere.
bool isTakenByAFile(QStringView path);

// ---- Writing

// A file that will replace the one at a path (or be created there) once it is whole. It
// is written under a temporary name beside the target; commit() puts it in place with one
// rename, so the target always holds either its old content or the whole new one.
//
// - A symbolic link is followed: the file it points at is replaced, the link stays.
// - A target that is a folder, a device or a pipe is refused (75); so is a read-only file,
//   for root too (70): no one may write it, so no one replaces it.
// - The new file keeps the mode of the file it replaces; a new file gets the mode the
//   user's umask gives.
// - A replaced file is a new file: another hard link to the old one keeps the old content.
// - A write past the process's file-size limit fails as a full disk (61) instead of
//   ending the program.
class PendingFile
{
public:
    PendingFile() = default;
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;
    // An uncommitted file is dropped.
    ~PendingFile();

    Err open(QStringView target);
    // Appends bytes; the first failure is kept and returned by every later call.
    Err write(QByteArrayView bytes);
    // Where the new content is being written, for a writer that opens files by name (the
    // PDF engine). Such a writer's output must be checked by the caller before commit().
    QString temporaryPath() const;
    // Flushes to the disk, closes and renames into place, each step checked. On failure
    // the temporary file is removed and the target is untouched.
    Err commit();
    // Drops the temporary file.
    void abandon();
    // The first failure so far (Err::None for none).
    Err error() const { return m_error; }

private:
    int m_fd = -1;
    Err m_error = Err::None;
    QByteArray m_temporary; // bytes of the temporary name
    QByteArray m_target;    // bytes of the final name, links followed
};

// Writes bytes as the whole new content of the file at path, through a PendingFile.
Err replaceFile(QStringView path, QByteArrayView bytes);

// Creates a new file holding bytes, refusing when anything already has that name (58,
// "File already exists"): an existing file is never replaced. Where the file system
// allows, the file appears at once with its whole content (written beside it, then linked
// into place), so a reader never sees it half written. On failure nothing is left behind.
// The mode is the one the user's umask gives.
Err createNewFile(QStringView path, QByteArrayView bytes);

// ---- Folders

// Makes a folder and each missing folder above it, every new one with the given mode (less
// the umask); folders already there are left as they are. Fails with 76 ("Path not found")
// when something that is no folder stands in the way, 70 without permission.
Err makeFolders(QStringView folder, unsigned mode);

} // namespace gv::fs

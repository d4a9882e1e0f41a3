#pragma once

#include <QByteArray>
#include <QString>

namespace gv {

// What stands at a path when it is not a readable regular file.
enum class FileProblem
{
    None,
    Missing,    // nothing there (or a part of the path is missing)
    Folder,     // a folder
    NotRegular, // a pipe, socket or device: reading one could block or have effects
    Unreadable, // there, but it cannot be opened or read
};

struct FileBytes
{
    QByteArray data; // the first min(size, maxBytes) bytes
    qint64 size = 0; // the whole file's size
    int error = 0;   // error number (errors.h), 0 when data holds what was asked
    FileProblem problem = FileProblem::None;

    bool complete() const { return error == 0 && data.size() == size; }
};

// Reads at most maxBytes from the start of a regular file. Anything else is refused
// before it is opened, and the file is opened so that it cannot block, so a FIFO or a
// device that appears in its place never hangs the caller. The path's bytes are kept
// (filenames.h).
FileBytes readRegularFile(const QString &path, qint64 maxBytes);

// Creates a new file holding data, refusing when anything already has that name (error
// 58, "File already exists"): an existing file is never replaced. Where the file system
// allows, the file appears at once with its whole content (written beside it, then
// linked into place), so a reader never sees it half written. On failure nothing is
// left behind. Returns an error number, 0 on success.
int writeNewFile(const QString &path, const QByteArray &data);

} // namespace gv

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace gv {

// A file opened for reading, closed when the object goes. Errors are classic numbers
// (errors.h): 53 no such file, 76 no such folder, 70 no permission, 75 a folder or
// anything else that is not a plain file (a pipe would block, a device never end).
class InputFile
{
public:
    InputFile() = default;
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;
    ~InputFile() { close(); }

    int open(const QString &path);
    // Reads up to `max` bytes into `chunk`; an empty chunk at the end of the file.
    int read(QByteArray &chunk, qsizetype max = 64 * 1024);
    void close();
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// True when the file can be opened for reading, as a test for an existing file.
bool canOpenForReading(const QString &path);

// Writes `bytes` as the whole new content of the file at `path`, creating it or replacing
// the one there. The new content goes to a file beside it that takes the old one's place
// only once every byte is written, so a failure (full disk, no permission) leaves the old
// file as it was. A file that exists but may not be written is not replaced (70).
int replaceFile(const QString &path, QByteArrayView bytes);

// The classic number for an errno from opening `path`: a missing file is 53, but 76 when
// its folder is missing.
int openError(int err, const QString &path);

} // namespace gv

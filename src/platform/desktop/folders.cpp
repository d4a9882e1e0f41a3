#include "platform/desktop/folders.h"

#include "platform/desktop/filenames.h"
#include "platform/fs/io.h"

#include <QDir>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace gv {

std::vector<FolderItem> readFolder(const QString &path)
{
    std::vector<FolderItem> items;
    const Result<QByteArray> name = fs::nameBytes(path);
    if (!name)
        return items;
    DIR *dir = ::opendir(name->constData());
    if (!dir)
        return items;
    const int fd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        FolderItem item;
        item.name = decodeFileName(entry->d_name);
        struct stat st;
        // Links count as what they point at; a broken one is neither file nor folder.
        if (::fstatat(fd, entry->d_name, &st, 0) == 0) {
            item.folder = S_ISDIR(st.st_mode);
            item.file = S_ISREG(st.st_mode);
        }
        items.push_back(std::move(item));
    }
    ::closedir(dir);
    return items;
}

// A name with a 0 in it is refused (fs::nameBytes): the system would see only its start.
bool isFolder(const QString &path)
{
    const Result<QByteArray> name = fs::nameBytes(path);
    struct stat st;
    return name && ::stat(name->constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool canListFolder(const QString &path)
{
    if (!isFolder(path))
        return false;
    const Result<QByteArray> name = fs::nameBytes(path);
    return name && ::access(name->constData(), R_OK | X_OK) == 0;
}

QString absoluteFolderPath(const QString &path)
{
    // cleanPath works on the text alone, so escaped bytes pass through untouched.
    return QDir::cleanPath(decodeFileName(absoluteFileNameBytes(path)));
}

} // namespace gv

#pragma once

#include <QString>

#include <vector>

namespace gv {

// Reading folders with their names' bytes kept (filenames.h), so that a file or folder whose
// name is not UTF-8 can be listed, opened and handed on like any other.

struct FolderItem
{
    QString name;        // as decodeFileName gives it
    bool folder = false; // a folder, or a link to one
    bool file = false;   // a regular file, or a link to one
};

// The entries of a folder other than "." and "..", in the order the system gives them;
// empty when it cannot be read.
std::vector<FolderItem> readFolder(const QString &path);

// True when the path names a folder (following links).
bool isFolder(const QString &path);

// True for a folder whose entries can be listed and looked at: readable and searchable.
bool canListFolder(const QString &path);

// The absolute, cleaned form of a path, bytes kept: a relative path is put under the
// current folder; "." and ".." parts and doubled or trailing "/" go, except for the root.
QString absoluteFolderPath(const QString &path);

} // namespace gv

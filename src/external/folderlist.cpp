#include "folderlist.h"

#include "platform/desktop/folders.h"

#include <algorithm>

namespace gv {

void sortNames(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int byLetters = a.compare(b, Qt::CaseInsensitive);
        return byLetters != 0 ? byLetters < 0 : a < b;
    });
}

QString FolderList::normalized(const QString &path)
{
    return absoluteFolderPath(path);
}

bool FolderList::canShow(const QString &path)
{
    return canListFolder(path);
}

FolderList::FolderList(const QString &folder, QObject *parent)
    : QObject(parent), m_path(normalized(folder))
{
    refresh();
}

bool FolderList::setPath(const QString &path)
{
    if (!canShow(path))
        return false;
    const QString target = normalized(path);
    if (target == m_path)
        return true;
    m_path = target;
    refresh();
    emit pathChanged();
    return true;
}

void FolderList::refresh()
{
    m_entries.clear();

    // The way down: the root, then each folder on the path, the current one last.
    m_entries.push_back({QStringLiteral("/"), QStringLiteral("/"), 0, true});
    const QStringList parts = m_path.split(u'/', Qt::SkipEmptyParts);
    QString path;
    for (const QString &part : parts) {
        path += u'/' + part;
        m_entries.push_back({path, part, static_cast<int>(m_entries.size()), true});
    }
    m_currentEntry = static_cast<int>(m_entries.size()) - 1;

    // A name beginning with "." is this system's hidden attribute: such folders stay out of
    // the list, as hidden ones do on Windows, though a path leading into one (a folder kept
    // from an earlier run) still opens it and shows the way down to it.
    QStringList subfolders;
    for (const FolderItem &item : readFolder(m_path)) {
        if (item.folder && !item.name.startsWith(u'.'))
            subfolders.append(item.name);
    }
    sortNames(subfolders);
    const QString prefix = m_path.endsWith(u'/') ? m_path : m_path + u'/';
    const int level = m_currentEntry + 1;
    for (const QString &name : subfolders)
        m_entries.push_back({prefix + name, name, level, false});

    emit listChanged();
}

} // namespace gv

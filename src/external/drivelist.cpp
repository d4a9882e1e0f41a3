#include "drivelist.h"

#include "folderlist.h"

#include "platform/folders.h"

#include <QStorageInfo>

#include <algorithm>

namespace gv {

namespace {

// True when `folder` is `root` or lies below it.
bool holds(const QString &root, const QString &folder)
{
    if (root == QStringLiteral("/"))
        return folder.startsWith(u'/');
    return folder == root || folder.startsWith(root + u'/');
}

} // namespace

std::vector<DriveList::Drive> DriveList::mountedVolumes()
{
    std::vector<Drive> drives;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // A file mounted on its own (containers bind single files) is no drive.
        if (!volume.isValid() || !isFolder(volume.rootPath()))
            continue;
        const QString root = FolderList::normalized(volume.rootPath());
        const bool known = std::any_of(drives.begin(), drives.end(),
                                       [&](const Drive &d) { return d.root == root; });
        if (!known)
            drives.push_back({root, volume.name(), root});
    }
    std::sort(drives.begin(), drives.end(),
              [](const Drive &a, const Drive &b) { return a.root < b.root; });
    return drives;
}

DriveList::DriveList(const QStringList &roots, const QString &startFolder, QObject *parent)
    : QObject(parent)
{
    if (roots.isEmpty()) {
        m_drives = mountedVolumes();
    } else {
        for (const QString &root : roots) {
            const QString normal = FolderList::normalized(root);
            m_drives.push_back({normal, QString(), normal});
        }
    }
    const QString start = FolderList::normalized(startFolder);
    m_current = indexOf(start);
    if (m_current >= 0)
        m_drives[static_cast<std::size_t>(m_current)].folder = start;
}

QString DriveList::text(int index) const
{
    const Drive &d = drive(index);
    return d.label.isEmpty() ? d.root : QStringLiteral("%1 [%2]").arg(d.root, d.label);
}

int DriveList::indexOf(const QString &folder) const
{
    int best = -1;
    for (int i = 0; i < count(); ++i) {
        const QString &root = drive(i).root;
        if (holds(root, folder) && (best < 0 || root.size() > drive(best).root.size()))
            best = i;
    }
    return best;
}

void DriveList::remember(const QString &folder)
{
    const int index = indexOf(folder);
    if (index >= 0)
        m_drives[static_cast<std::size_t>(index)].folder = folder;
    m_current = index;
    emit changed();
}

} // namespace gv

/*
 * Turns the mounted volumes, or a given list of roots, into drives to browse, and tracks which one
 * is chosen. mountedVolumes asks the system and hands plain records to drivesFrom, which filters,
 * orders and removes repeats. The constructor fills the list once; after that only the drives'
 * current folders and the chosen index change, through remember. Paths are compared as text, so
 * roots are normalized before they are stored, and indexOf and remember need folders in the same
 * form.
 */
#include "drivelist.h"

#include "folderlist.h"

#include "platform/desktop/folders.h"

#include <QDir>
#include <QStorageInfo>

#include <algorithm>
#include <array>

namespace gv {

namespace {

// True when `folder` is `root` or lies below it.
bool holds(const QString &root, const QString &folder)
{
    // The root already ends in "/", so the general test below would look for "//" and miss
    // "/home".
    if (root == QStringLiteral("/"))
        return folder.startsWith(u'/');
    // The added "/" keeps the match to whole names: "/media/usb" holds "/media/usb/a" but not
    // "/media/usb2".
    return folder == root || folder.startsWith(root + u'/');
}

// File systems that hold no user's files: the kernel's views (proc, sys and the like),
// memory-backed ones, automount points, read-only images (snap packages), and a
// container's layered root.
bool isSystemVolume(const DriveList::Volume &volume)
{
    static const std::array<const char *, 28> SystemTypes{"autofs",      "binfmt_misc",
                                                          "bpf",         "cgroup",
                                                          "cgroup2",     "configfs",
                                                          "debugfs",     "devpts",
                                                          "devtmpfs",    "efivarfs",
                                                          "fusectl",     "hugetlbfs",
                                                          "mqueue",      "nsfs",
                                                          "overlay",     "proc",
                                                          "pstore",      "ramfs",
                                                          "rpc_pipefs",  "securityfs",
                                                          "selinuxfs",   "squashfs",
                                                          "sysfs",       "tmpfs",
                                                          "tracefs",     "fuse.gvfsd-fuse",
                                                          "fuse.portal", "fuse.snapfuse"};
    const QByteArray type = volume.type.toLower();
    if (std::any_of(SystemTypes.begin(), SystemTypes.end(),
                    [&](const char *system) { return type == system; }))
        return true;
    // Leaves out an image mounted through a loop device even when its file system, such as ext4,
    // is not in the list above.
    return volume.device.startsWith("/dev/loop");
}

// Where a user's own volumes are mounted: removable media under /media, /run/media (per
// user) or /mnt, and anything inside the home folder; never a hidden folder.
bool isBrowsedPlace(const QString &path, const QString &home)
{
    // Comes first and looks at the whole path, so a volume at "/home/u/.cache/x" is refused before
    // the home test could accept it.
    if (path.contains(QStringLiteral("/.")))
        return false;
    for (const QString &place :
         {QStringLiteral("/media/"), QStringLiteral("/run/media/"), QStringLiteral("/mnt/")}) {
        // Each place ends in "/", so a volume mounted on "/mnt" itself does not count, only one
        // below it.
        if (path.startsWith(place) && path.size() > place.size())
            return true;
    }
    return !home.isEmpty() && home != QStringLiteral("/") && path.startsWith(home + u'/');
}

} // namespace

std::vector<DriveList::Drive> DriveList::mountedVolumes()
{
    std::vector<Volume> volumes;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // A file mounted on its own (containers bind single files) is no drive.
        if (!volume.isValid() || !isFolder(volume.rootPath()))
            continue;
        volumes.push_back(
            {volume.rootPath(), volume.fileSystemType(), volume.device(), volume.name()});
    }
    return drivesFrom(volumes, QDir::homePath());
}

std::vector<DriveList::Drive> DriveList::drivesFrom(const std::vector<Volume> &volumes,
                                                    const QString &home)
{
    std::vector<Drive> drives;
    const auto known = [&](const QString &root) {
        return std::any_of(drives.begin(), drives.end(),
                           [&](const Drive &d) { return d.root == root; });
    };
    const QString root = QStringLiteral("/");
    // Stays empty when the only volume at "/" is a system one, such as a container's overlay; the
    // root is listed all the same.
    QString rootLabel;
    for (const Volume &volume : volumes) {
        if (FolderList::normalized(volume.root) == root && !isSystemVolume(volume))
            rootLabel = volume.label;
    }
    drives.push_back({root, rootLabel, root});
    const QString homeFolder = FolderList::normalized(home);
    // A home folder of "/" is already listed as the root and is not added twice.
    if (!home.isEmpty() && !known(homeFolder))
        drives.push_back({homeFolder, QStringLiteral("Home"), homeFolder});

    // Collected apart so that sorting leaves the root and home in front. The lambda above searches
    // only the drives listed so far, so a volume reported twice is caught by the second check
    // below, and the first report keeps its label.
    std::vector<Drive> media;
    for (const Volume &volume : volumes) {
        const QString path = FolderList::normalized(volume.root);
        if (known(path) || isSystemVolume(volume) || !isBrowsedPlace(path, homeFolder))
            continue;
        if (std::none_of(media.begin(), media.end(),
                         [&](const Drive &d) { return d.root == path; }))
            media.push_back({path, volume.label, path});
    }
    std::sort(media.begin(), media.end(),
              [](const Drive &a, const Drive &b) { return a.root < b.root; });
    drives.insert(drives.end(), media.begin(), media.end());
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
    // With no root holding the start folder this is -1, and every drive keeps its root as its
    // current folder.
    m_current = indexOf(start);
    if (m_current >= 0)
        m_drives[static_cast<std::size_t>(m_current)].folder = start;
}

QString DriveList::text(int index) const
{
    const Drive &d = drive(index);
    // Both values go into one arg call, so a "%2" within a folder name is not replaced by the
    // label.
    return d.label.isEmpty() ? d.root : QStringLiteral("%1 [%2]").arg(d.root, d.label);
}

int DriveList::indexOf(const QString &folder) const
{
    int best = -1;
    for (int i = 0; i < count(); ++i) {
        const QString &root = drive(i).root;
        // With roots "/", "/home/u" and "/home/u/disk", all three hold "/home/u/disk/a" and the
        // last, being longest, wins. Between equal roots the earlier one stays.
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
    // For a folder that no drive holds this is -1: no drive is chosen and the remembered folders
    // stay as they were. The signal follows in every case, even when nothing differs.
    m_current = index;
    emit changed();
}

} // namespace gv

#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace gv {

// The drive list of the External Fonts window without its widget. A drive is a folder
// to browse from: the root, the home folder or a mounted volume; each drive remembers its own
// current folder, its root at first, and the drive holding the folder list's folder is the chosen
// one.
class DriveList : public QObject
{
    Q_OBJECT
public:
    struct Drive
    {
        QString root;   // "/", "/media/usb"
        QString label;  // the volume's name, may be empty
        QString folder; // its current folder
    };

    // Drives with these roots, or the mounted volumes when `roots` is empty. The drive that
    // holds `startFolder` starts with that folder as its current one.
    explicit DriveList(const QStringList &roots, const QString &startFolder,
                       QObject *parent = nullptr);

    int count() const { return static_cast<int>(m_drives.size()); }
    const Drive &drive(int index) const { return m_drives.at(static_cast<std::size_t>(index)); }
    // What the list shows: the root, and the volume's name in brackets when it has one.
    QString text(int index) const;

    int currentIndex() const { return m_current; }
    // The drive whose root is the longest one that holds the folder, or -1.
    int indexOf(const QString &folder) const;
    // The folder becomes its drive's current folder, and that drive the chosen one.
    void remember(const QString &folder);

    // A mounted volume as the system reports it.
    struct Volume
    {
        QString root;      // where it is mounted
        QByteArray type;   // its file system: "ext4", "vfat", "proc", "overlay"
        QByteArray device; // "/dev/sdb1", "/dev/loop3", "proc"
        QString label;     // the volume's name, may be empty
    };

    // The drives of this machine: the root "/", the home folder, and the volumes a user
    // mounts to browse: removable media under /media, /run/media or /mnt, and volumes
    // mounted inside the home folder. System and pseudo file systems (proc, sys, run, snap
    // images, a container's overlays) are left out.
    static std::vector<Drive> mountedVolumes();
    // The same, from a list of mounted volumes and the home folder.
    static std::vector<Drive> drivesFrom(const std::vector<Volume> &volumes, const QString &home);

signals:
    void changed();

private:
    std::vector<Drive> m_drives;
    int m_current = -1;
};

} // namespace gv

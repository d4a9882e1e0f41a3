#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace gv {

// The drive list of the External Fonts window without its widget. A drive is a mounted
// volume, known by its root folder; each drive remembers its own current folder, its root
// at first, and the drive holding the folder list's folder is the chosen one.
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

    // The mounted volumes that can be shown as folders, sorted by root.
    static std::vector<Drive> mountedVolumes();

signals:
    void changed();

private:
    std::vector<Drive> m_drives;
    int m_current = -1;
};

} // namespace gv

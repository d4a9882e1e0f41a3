#pragma once

#include <QObject>
#include <QString>

#include <vector>

namespace gv {

// The folder list of the External Fonts window without its widget: one current folder,
// shown as the path from the root opened down to it, then its subfolders that are not
// hidden (a name beginning with ".").
class FolderList : public QObject
{
    Q_OBJECT
public:
    struct Entry
    {
        QString path;      // absolute, no trailing "/" except for the root
        QString name;      // last part of the path; "/" for the root
        int level = 0;     // 0 for the root
        bool open = false; // on the way down to the current folder, the current one included
    };

    // Starts on `folder` whether or not it can be shown, as a new folder list starts on the
    // process's current folder. Raises no change.
    explicit FolderList(const QString &folder, QObject *parent = nullptr);

    // Absolute, without a trailing "/" except for the root "/".
    QString path() const { return m_path; }
    // Moves to another folder and raises pathChanged when it differs from the current one.
    // False, and nothing changed, for an empty path or one that is no folder that can be
    // listed.
    bool setPath(const QString &path);
    // Reads the subfolders again.
    void refresh();

    const std::vector<Entry> &entries() const { return m_entries; }
    // Index in entries() of the current folder.
    int currentEntry() const { return m_currentEntry; }

    // The absolute, cleaned form of a path; relative ones are taken from the process's
    // current folder.
    static QString normalized(const QString &path);
    // True for a folder whose contents can be listed.
    static bool canShow(const QString &path);

signals:
    void pathChanged();
    void listChanged();

private:
    QString m_path;
    std::vector<Entry> m_entries;
    int m_currentEntry = 0;
};

// Sorts names as the lists show them: without regard to case, ties broken by case so the
// order never depends on the file system.
void sortNames(QStringList &names);

} // namespace gv

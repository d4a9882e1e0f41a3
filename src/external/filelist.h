#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace gv {

// The file list of the External Fonts window without its widget: the names, without
// folder, of the files in one folder that match a pattern, in sorted order, and a current
// entry (an index, or -1 for none).
class FileList : public QObject
{
    Q_OBJECT
public:
    explicit FileList(const QString &folder, QObject *parent = nullptr);

    QString folder() const { return m_folder; }
    // False, and the folder unchanged, for a path that names no folder.
    bool setFolder(const QString &folder);

    // One or more wildcard patterns separated by ";", such as "*.ttf".
    QString pattern() const { return m_pattern; }
    void setPattern(const QString &pattern) { m_pattern = pattern; }

    // Reads the folder again. Afterwards no entry is current.
    void refresh();

    int count() const { return static_cast<int>(m_names.size()); }
    const QStringList &names() const { return m_names; }
    QString name(int index) const;

    int currentIndex() const { return m_current; }
    // False, and nothing changed, for an index outside -1 .. count - 1.
    bool setCurrentIndex(int index);
    // The current entry's name, or an empty text when none is current.
    QString currentName() const { return name(m_current); }

    // Case-insensitive, as on Windows: "*.*" and any pattern ending in ".*" also match a
    // name without an extension, so "*.*" lists every file.
    static bool matches(const QString &fileName, const QString &pattern);

signals:
    void listChanged();
    void currentChanged(int index);

private:
    QString m_folder;
    QString m_pattern = QStringLiteral("*.*");
    QStringList m_names;
    int m_current = -1;
};

} // namespace gv

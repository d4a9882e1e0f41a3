#include "filelist.h"

#include "folderlist.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace gv {

FileList::FileList(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(FolderList::normalized(folder))
{}

bool FileList::setFolder(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    m_folder = FolderList::normalized(folder);
    return true;
}

bool FileList::matches(const QString &fileName, const QString &pattern)
{
    const QStringList parts = pattern.split(u';', Qt::SkipEmptyParts);
    for (QString part : parts) {
        part = part.trimmed();
        if (part.isEmpty())
            continue;
        QStringList candidates{part};
        if (part.endsWith(QStringLiteral(".*")))
            candidates.append(part.chopped(2));
        for (const QString &candidate : candidates) {
            const QRegularExpression re(
                QRegularExpression::wildcardToRegularExpression(
                    candidate, QRegularExpression::DefaultWildcardConversion),
                QRegularExpression::CaseInsensitiveOption);
            if (re.match(fileName).hasMatch())
                return true;
        }
    }
    return false;
}

void FileList::refresh()
{
    m_names.clear();
    const QFileInfoList infos =
        QDir(m_folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &info : infos) {
        // Hidden files stay out, as the desktop's own file lists leave them out.
        if (info.isHidden() || !matches(info.fileName(), m_pattern))
            continue;
        m_names.append(info.fileName());
    }
    sortNames(m_names);
    m_current = -1;
    emit listChanged();
    emit currentChanged(m_current);
}

QString FileList::name(int index) const
{
    return index >= 0 && index < count() ? m_names.at(index) : QString();
}

bool FileList::setCurrentIndex(int index)
{
    if (index < -1 || index >= count())
        return false;
    if (index != m_current) {
        m_current = index;
        emit currentChanged(m_current);
    }
    return true;
}

} // namespace gv

#include "filelist.h"

#include "folderlist.h"

#include "platform/desktop/folders.h"

#include <QRegularExpression>

namespace gv {

FileList::FileList(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(FolderList::normalized(folder))
{}

bool FileList::setFolder(const QString &folder)
{
    if (!isFolder(folder))
        return false;
    m_folder = FolderList::normalized(folder);
    return true;
}

bool FileList::matches(const QString &fileName, const QString &pattern)
{
    // A byte kept from a name that is not UTF-8 is a lone surrogate, which the expression
    // engine refuses; for matching it is just some character.
    QString name = fileName;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            ++i; // a pair is one character and fine as it is
        else if (name[i].isSurrogate())
            name[i] = QChar::ReplacementCharacter;
    }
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
            if (re.match(name).hasMatch())
                return true;
        }
    }
    return false;
}

void FileList::refresh()
{
    m_names.clear();
    for (const FolderItem &item : readFolder(m_folder)) {
        // Hidden files stay out, as the desktop's own file lists leave them out.
        if (!item.file || item.name.startsWith(u'.') || !matches(item.name, m_pattern))
            continue;
        m_names.append(item.name);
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

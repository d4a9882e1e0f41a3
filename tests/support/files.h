#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace gv::test {

// The file's bytes; a file that cannot be read gives a text no file is expected to hold, so
// that it never compares equal to an empty file.
inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace gv::test

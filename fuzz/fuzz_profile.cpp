// The profile functions on an arbitrary settings file: reading never overruns the buffer,
// and writing one key reads back and leaves other keys as they read before.
#include "platform/base/profile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

const QString &settingsPath()
{
    static const QString path = [] {
        const QString p =
            QDir::temp().filePath(QStringLiteral("fuzz_profile_%1.ini").arg(getpid()));
        std::atexit([] { QFile::remove(settingsPath()); });
        return p;
    }();
    return path;
}

QByteArray readKey(const QString &section, const QString &key, const QString &path)
{
    QByteArray buffer(100, ' ');
    const std::uint32_t count = gv::GetPrivateProfileStringA(section, key, "-", buffer, 100, path);
    if (count > 99 || buffer.size() != 100 || buffer.at(count) != '\0')
        std::abort();
    return buffer.first(count);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString &path = settingsPath();
    {
        // A new file each time: ext4 flushes a file cut to nothing and written again.
        QFile::remove(path);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }

    readKey(QStringLiteral("Settings"), QStringLiteral("Dir"), path);
    const QByteArray other = readKey(QStringLiteral("Other"), QStringLiteral("Key"), path);
    const QByteArray first = readKey(QStringLiteral("Settings"), QStringLiteral("A"), path);

    const QString value = QStringLiteral(" C:\\Fonts/\"x\" ");
    if (!gv::WritePrivateProfileStringA(QStringLiteral("Settings"), QStringLiteral("Dir"), value,
                                        path))
        std::abort();
    if (readKey(QStringLiteral("Settings"), QStringLiteral("Dir"), path) != value.toLatin1())
        std::abort();
    if (readKey(QStringLiteral("Other"), QStringLiteral("Key"), path) != other ||
        readKey(QStringLiteral("Settings"), QStringLiteral("A"), path) != first)
        std::abort();
    return 0;
}

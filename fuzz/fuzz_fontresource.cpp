// The font resource file's reader, and the content check CreateScalableFontResourceA makes
// of the font file it is given, on arbitrary bytes: a resource read back from what the
// writer makes of it is the same resource, and a resource file is created exactly for the
// bytes that pass the check.
#include "platform/desktop/filenames.h"
#include "platform/fontfile/fontresource.h"
#include "platform/fontfile/sfnt.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

// The files one process works with: a font file and the resource file made for it.
struct Paths
{
    QString font;
    QString resource;
};

const Paths &paths()
{
    static const Paths p = [] {
        const QString stem =
            QDir::temp().filePath(QStringLiteral("fuzz_fontresource_%1").arg(getpid()));
        std::atexit([] {
            QFile::remove(paths().font);
            QFile::remove(paths().resource);
        });
        return Paths{stem + QStringLiteral(".ttf"), stem + QStringLiteral(".fot")};
    }();
    return p;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkReader(QByteArrayView bytes)
{
    const gv::FontResourceRead read = gv::parseFontResource(bytes);
    check(read.resource.has_value() == read.error.isEmpty());
    if (!read.resource)
        return;
    const QByteArray file = gv::encodeFileName(read.resource->fontFile);
    check(file.startsWith('/'));
    const gv::FontResourceRead again =
        gv::parseFontResource(gv::formatFontResource(file, read.resource->hidden));
    check(again.resource && again.resource->fontFile == read.resource->fontFile &&
          again.resource->hidden == read.resource->hidden);
}

void checkCreate(QByteArrayView bytes)
{
    const qint64 size = bytes.size();
    const gv::SfntKind kind = gv::identifySfnt(bytes, size);
    // A head of the file, with the whole file's size, tells the same or cannot tell.
    const gv::SfntKind fromHead = gv::identifySfnt(bytes.first(size / 2), size);
    check(fromHead == gv::SfntKind::None || fromHead == kind);

    const Paths &p = paths();
    {
        // A new file each time: ext4 flushes a file cut to nothing and written again.
        QFile::remove(p.font);
        QFile font(p.font);
        check(font.open(QIODevice::WriteOnly));
        check(font.write(bytes.data(), size) == size);
    }
    QFile::remove(p.resource);
    const bool created = gv::CreateScalableFontResourceA(0, p.resource, p.font, QString());
    check(created == (kind != gv::SfntKind::None));
    if (!created) {
        check(!QFile::exists(p.resource));
        return;
    }
    QFile resource(p.resource);
    check(resource.open(QIODevice::ReadOnly));
    const gv::FontResourceRead read = gv::parseFontResource(resource.readAll());
    check(read.resource && read.resource->fontFile == p.font && !read.resource->hidden);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    checkReader(bytes);
    checkCreate(bytes);
    return 0;
}

#include "fontinstall.h"

#include "platform/base/errors.h"
#include "platform/desktop/filenames.h"
#include "platform/desktop/folders.h"
#include "platform/fs/io.h"
#include "platform/gdi/fontmapper.h"

#include <QSet>
#include <QStandardPaths>

#include <fontconfig/fontconfig.h>

#include <sys/stat.h>

#include <algorithm>

namespace gv {

namespace {

constexpr int MaxNameAttempts = 1000;

// "name.ttf" → "name (n).ttf"; a name without extension gets the number at its end.
QString numberedName(const QString &fileName, int n)
{
    if (n <= 1)
        return fileName;
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString suffix = QStringLiteral(" (%1)").arg(n);
    if (dot <= 0)
        return fileName + suffix;
    return fileName.left(dot) + suffix + fileName.mid(dot);
}

} // namespace

QString userFontsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/fonts");
}

InstallResult installFontFile(const QByteArray &data, const QString &fileName,
                              const QString &folder)
{
    if (fileName.isEmpty() || fileName.contains(u'/') || fileName == u"." || fileName == u"..")
        return Err::BadFileNameOrNumber;
    if (const Err err = fs::makeFolders(folder, 0755); failed(err))
        return err;

    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    for (int n = 1; n <= MaxNameAttempts; ++n) {
        const QString candidate = base + numberedName(fileName, n);
        const Result<QByteArray, fs::ReadError> existing = fs::readFile(candidate, data.size());
        if (existing && *existing == data)
            return InstalledFont{candidate, true};
        if (existing.error().problem != fs::FileProblem::Missing)
            continue; // taken by something else
        const Err err = fs::createNewFile(candidate, data);
        if (err == Err::FileAlreadyExists)
            continue; // taken meanwhile
        if (failed(err))
            return err;
        return InstalledFont{candidate, false};
    }
    return Err::FileAlreadyExists;
}

QStringList installedFontFiles()
{
    QStringList files;
    QSet<QString> seen;
    fontmapper::forEachConfiguredFace([&](FcPattern *face) {
        FcChar8 *file = nullptr;
        if (FcPatternGetString(face, FC_FILE, 0, &file) != FcResultMatch || !file)
            return;
        // A collection is listed once per face.
        const QString path = decodeFileName(reinterpret_cast<const char *>(file));
        if (!seen.contains(path)) {
            seen.insert(path);
            files.append(path);
        }
    });
    return files;
}

QStringList filesInFolder(const QString &folder)
{
    // Read by the names' bytes: a font file's name need not be UTF-8.
    QStringList names;
    for (const FolderItem &item : readFolder(folder)) {
        if (item.file)
            names.append(item.name);
    }
    std::sort(names.begin(), names.end());
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    QStringList files;
    for (const QString &name : names)
        files.append(base + name);
    return files;
}

bool fontCacheHolds(const QString &folder)
{
    // The configuration's files alone, without a scan of the fonts: a few milliseconds.
    FcConfig *config = FcInitLoadConfig();
    if (!config)
        return false;
    const QByteArray name = encodeFileName(folder);
    // Loaded only when it was made from the folder as it is now.
    FcCache *cache =
        FcDirCacheLoad(reinterpret_cast<const FcChar8 *>(name.constData()), config, nullptr);
    if (cache)
        FcDirCacheUnload(cache);
    FcConfigDestroy(config);
    return cache != nullptr;
}

QString fileWithContent(const QByteArray &data, const QStringList &files, const QString &source)
{
    // The file the bytes were read from, when it is among the files, needs no second
    // reading: viewing an installed font is the common case, and its file may be large.
    struct stat from;
    const bool haveSource =
        !source.isEmpty() && ::stat(encodeFileName(source).constData(), &from) == 0;
    for (const QString &file : files) {
        // By the path's own bytes: font file names need not be UTF-8.
        struct stat st;
        if (::stat(encodeFileName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_size != data.size())
            continue;
        if (haveSource && st.st_dev == from.st_dev && st.st_ino == from.st_ino)
            return file;
        const Result<QByteArray, fs::ReadError> existing = fs::readFile(file, data.size());
        if (existing && *existing == data)
            return file;
    }
    return QString();
}

} // namespace gv

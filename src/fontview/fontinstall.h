#pragma once

#include "platform/base/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace gv {

// The folder where the user's own fonts live and fontconfig looks for them:
// $XDG_DATA_HOME/fonts, that is ~/.local/share/fonts unless set otherwise.
QString userFontsFolder();

struct InstalledFont
{
    QString path;              // where the font now is
    bool alreadyThere = false; // an identical file was there: nothing was copied
};
using InstallResult = Result<InstalledFont>;

// Puts a copy of a font file into the folder (made when missing) under its own name. A
// file of that name with other content is never replaced: the copy gets the first free
// name of the form "name (2).ttf", "name (3).ttf"... An identical file already there counts
// as installed.
InstallResult installFontFile(const QByteArray &data, const QString &fileName,
                              const QString &folder);

// The font files fontconfig offers to programs, the user's and the system's, each once.
QStringList installedFontFiles();

// The regular files directly inside a folder (not in its subfolders, hidden ones too), in
// the order of their names.
QStringList filesInFolder(const QString &folder);

// True when fontconfig's cache holds the folder as it is now (fc-cache has read it since
// its last change), by the configuration as it reads now: a fresh one, not the program's.
bool fontCacheHolds(const QString &folder);

// The first of the files whose content is exactly data, or an empty text. Only files of
// the same size are read; source, the file data was read from, is taken as read.
QString fileWithContent(const QByteArray &data, const QStringList &files,
                        const QString &source = QString());

} // namespace gv

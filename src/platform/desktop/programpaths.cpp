#include "platform/desktop/programpaths.h"

#include "platform/desktop/filenames.h"
#include "platform/fs/io.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#ifndef GLYVARIN_INSTALLED_DATA_DIR
#define GLYVARIN_INSTALLED_DATA_DIR "../share/glyvarin"
#endif

namespace gv {

namespace {

// The folder inside the user's folders that holds this program's files.
const QString UserSubfolder = QStringLiteral("glyvarin");

// An absolute path from an environment variable, without a trailing "/"; the base
// directory rules say a relative one is to be ignored.
QString absoluteVariable(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    if (!QDir::isAbsolutePath(value))
        return {};
    return QDir::cleanPath(value);
}

bool isFile(const QString &path)
{
    struct stat st
    {};
    return ::stat(encodeFileName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool canWriteFolder(const QString &folder)
{
    return ::access(encodeFileName(folder).constData(), W_OK | X_OK) == 0;
}

} // namespace

QString withTrailingSeparator(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

UserFolders UserFolders::fromEnvironment()
{
    UserFolders user;
    user.home = absoluteVariable("HOME");
    if (user.home.isEmpty())
        user.home = QDir::homePath();
    user.configHome = absoluteVariable("XDG_CONFIG_HOME");
    if (user.configHome.isEmpty())
        user.configHome = QDir::cleanPath(user.home + QStringLiteral("/.config"));
    user.cacheHome = absoluteVariable("XDG_CACHE_HOME");
    if (user.cacheHome.isEmpty())
        user.cacheHome = QDir::cleanPath(user.home + QStringLiteral("/.cache"));
    // The session manager makes the runtime folder; one that is not there is not used.
    user.runtimeDir = absoluteVariable("XDG_RUNTIME_DIR");
    if (!user.runtimeDir.isEmpty() && !QFileInfo(user.runtimeDir).isDir())
        user.runtimeDir.clear();
    return user;
}

ProgramPaths ProgramPaths::locate(const QString &programFilePath, const UserFolders &user,
                                  const std::function<bool(const QString &)> &canWrite)
{
    const QFileInfo info(programFilePath);
    ProgramPaths paths;
    paths.folder = withTrailingSeparator(info.absolutePath());
    // The name without its extension: "glyvarin" for both "glyvarin" and "glyvarin.exe".
    paths.name = info.completeBaseName();
    const QString helpName = paths.name + QStringLiteral(".hlp");
    paths.helpFile = paths.folder + helpName;

    // Installed: the help file is not beside the program but in the installed data folder
    // (bin/../share/glyvarin), and the program's folder is no place for the user's files
    // even where it can be written (as root).
    const QString installedHelp =
        QDir::cleanPath(paths.folder + QStringLiteral(GLYVARIN_INSTALLED_DATA_DIR)) + u'/' +
        helpName;
    const bool installed = !isFile(paths.helpFile) && isFile(installedHelp);
    if (installed)
        paths.helpFile = installedHelp;

    paths.perUser = installed || !canWrite(paths.folder);
    if (!paths.perUser) {
        paths.settingsFile = paths.folder + paths.name + QStringLiteral(".ini");
        paths.resourceFolder = paths.folder;
        paths.startFolder = paths.folder;
        return paths;
    }
    paths.settingsFile =
        user.configHome + u'/' + UserSubfolder + u'/' + paths.name + QStringLiteral(".ini");
    const QString resourceBase = user.runtimeDir.isEmpty() ? user.cacheHome : user.runtimeDir;
    paths.resourceFolder = resourceBase + u'/' + UserSubfolder + u'/';
    paths.startFolder = withTrailingSeparator(user.home);
    return paths;
}

ProgramPaths ProgramPaths::fromProgramFile(const QString &programFilePath)
{
    return locate(programFilePath, UserFolders::fromEnvironment(), canWriteFolder);
}

bool makePerUserFolders(const ProgramPaths &paths)
{
    if (!paths.perUser)
        return true;
    const Err settings = fs::makeFolders(QFileInfo(paths.settingsFile).absolutePath(), 0700);
    const Err resource = fs::makeFolders(paths.resourceFolder, 0700);
    return settings == Err::None && resource == Err::None;
}

} // namespace gv

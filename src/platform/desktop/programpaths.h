#pragma once

#include <QString>

#include <functional>

namespace gv {

// The user's own folders from the XDG base directory variables, each as an absolute path
// without a trailing "/", empty when the variable is unset or unusable.
struct UserFolders
{
    QString home;       // $HOME
    QString configHome; // $XDG_CONFIG_HOME, else $HOME/.config
    QString cacheHome;  // $XDG_CACHE_HOME, else $HOME/.cache
    QString runtimeDir; // $XDG_RUNTIME_DIR when it is an existing folder, else empty

    static UserFolders fromEnvironment();
};

// The folder of the program file and the files named after it. A program run from its
// build tree or from a copied folder keeps its settings and resource files in its own
// folder. An installed copy (its help file lies in the installed data folder, not beside
// it) or one whose folder cannot be written keeps them per user instead:
//     settings  $XDG_CONFIG_HOME/glyvarin/<name>.ini
//     resource  $XDG_RUNTIME_DIR/glyvarin/, or $XDG_CACHE_HOME/glyvarin/ without a runtime folder
// Folders always end in "/" (the root "/" already does), so names are appended directly.
struct ProgramPaths
{
    QString folder;         // "/usr/bin/": the program file's folder
    QString name;           // program file name without its extension: "glyvarin"
    QString helpFile;       // folder + name + ".hlp", or the installed one
    QString settingsFile;   // folder + name + ".ini", or the per-user one
    QString resourceFolder; // where the font resource file is made
    QString startFolder;    // where file dialogs start: the program folder, or home
    bool perUser = false;   // settings and resource files live in the user's folders

    // From the full path of the program file, as the platform reports it, and the
    // environment of this process.
    static ProgramPaths fromProgramFile(const QString &programFilePath);

    // The same with the user's folders and the test for a writable folder given.
    static ProgramPaths locate(const QString &programFilePath, const UserFolders &user,
                               const std::function<bool(const QString &)> &canWrite);
};

// Creates the per-user folders that the settings and resource files go into, readable by
// the user alone, when the paths are per user. Returns false when one could not be made;
// writing there then fails as writing to any unwritable folder does.
bool makePerUserFolders(const ProgramPaths &paths);

// Appends "/" unless the path already ends in one.
QString withTrailingSeparator(const QString &folder);

} // namespace gv

#pragma once

#include <QString>

namespace gv {

// The folder of the program file and the files named after it. The folder always ends
// in "/" (the root "/" already does), so names are appended directly.
struct ProgramPaths
{
    QString folder;       // "/usr/lib/glyvarin/"
    QString name;         // program file name without its extension: "glyvarin"
    QString helpFile;     // folder + name + ".hlp"
    QString settingsFile; // folder + name + ".ini"

    // From the full path of the program file, as the platform reports it.
    static ProgramPaths fromProgramFile(const QString &programFilePath);
};

// Appends "/" unless the path already ends in one.
QString withTrailingSeparator(const QString &folder);

} // namespace gv

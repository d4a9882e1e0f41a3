#include "programpaths.h"

#include <QFileInfo>

namespace gv {

QString withTrailingSeparator(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

ProgramPaths ProgramPaths::fromProgramFile(const QString &programFilePath)
{
    const QFileInfo info(programFilePath);
    ProgramPaths paths;
    paths.folder = withTrailingSeparator(info.absolutePath());
    // The name without its extension: "glyvarin" for both "glyvarin" and "glyvarin.exe".
    paths.name = info.completeBaseName();
    paths.helpFile = paths.folder + paths.name + QStringLiteral(".hlp");
    paths.settingsFile = paths.folder + paths.name + QStringLiteral(".ini");
    return paths;
}

} // namespace gv

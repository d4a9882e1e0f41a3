#pragma once

#include "platform/desktop/programpaths.h"

#include <QString>

namespace gv {

// The program-wide texts and paths that the main window's start-up fixes and that live for
// the whole run.
struct ProgramInfo
{
    QString productTitle; // "Glyvarin v2.1"
    QString buildDate;    // "(13-Apr-97)"
    ProgramPaths paths;   // program folder, help file, settings file
};

ProgramInfo &programInfo();

} // namespace gv

#pragma once

#include "platform/desktop/programstarter.h"

#include <QString>

#include <optional>

namespace gv {

// How the viewer was started.
struct ViewerArgs
{
    std::optional<QString> path; // the font file; none when no argument was given
    WindowStyle windowStyle = WindowStyle::Normal;
};

// The viewer's one argument is a path, always, even when it looks like an option
// ("-platform", "--help"): it is taken as it stands, its bytes kept (filenames.h). Further
// arguments, which the program never passes, are ignored. windowStyle is the value of the
// window-style variable (programstarter.h), or null when it is not set.
ViewerArgs parseViewerArgs(int argc, const char *const *argv, const char *windowStyle);

// "3" asks for a maximized window; anything else, or nothing, for a normal one.
WindowStyle windowStyleFrom(const char *value);

} // namespace gv

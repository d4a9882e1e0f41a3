/*
 * Turns the raw command line and window-style value into a ViewerArgs.
 */
#include "viewerargs.h"

#include "platform/desktop/filenames.h"
#include "platform/desktop/programstarter.h"

#include <cstring>

namespace gv {

WindowStyle windowStyleFrom(const char *value)
{
    // The null test must come first, as strcmp needs a string; "03" or "3 " gives Normal.
    return value && std::strcmp(value, "3") == 0 ? WindowStyle::Maximized : WindowStyle::Normal;
}

ViewerArgs parseViewerArgs(int argc, const char *const *argv, const char *windowStyle)
{
    ViewerArgs args;
    if (argc >= 2 && argv && argv[1])
        args.path = decodeFileName(argv[1]);
    args.windowStyle = windowStyleFrom(windowStyle);
    return args;
}

} // namespace gv

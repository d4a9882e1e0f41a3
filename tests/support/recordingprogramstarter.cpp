/*
 * Stores each start request, then shows the stored entry to the hook before returning the preset
 * result.
 */
#include "recordingprogramstarter.h"

namespace gv {

Err RecordingProgramStarter::start(const QString &commandLine, WindowStyle windowStyle,
                                   const QByteArray &fontResource)
{
    calls.push_back({commandLine, windowStyle, fontResource});
    if (onStart)
        onStart(calls.back());
    return result;
}

} // namespace gv

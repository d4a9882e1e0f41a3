#include "recordingprogramstarter.h"

namespace gv {

int RecordingProgramStarter::start(const QString &commandLine, int windowStyle)
{
    calls.push_back({commandLine, windowStyle});
    if (onStart)
        onStart(calls.back());
    return result;
}

} // namespace gv

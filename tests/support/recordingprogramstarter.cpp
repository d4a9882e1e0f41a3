#include "recordingprogramstarter.h"

namespace gv {

int RecordingProgramStarter::start(const QString &commandLine, int windowStyle,
                                   const QByteArray &fontResource)
{
    calls.push_back({commandLine, windowStyle, fontResource});
    if (onStart)
        onStart(calls.back());
    return result;
}

} // namespace gv

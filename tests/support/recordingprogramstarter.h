#pragma once

#include "platform/desktop/programstarter.h"

#include <functional>
#include <vector>

namespace gv {

// Records each command line with its window style instead of starting anything.
class RecordingProgramStarter : public ProgramStarter
{
public:
    struct Call
    {
        QString commandLine;
        WindowStyle windowStyle = WindowStyle::Normal;
        QByteArray fontResource;
    };

    std::vector<Call> calls;
    Err result = Err::None; // what start() returns
    // Runs inside start(), to look at the world as the started program would find it.
    std::function<void(const Call &)> onStart;

    using ProgramStarter::start;
    Err start(const QString &commandLine, WindowStyle windowStyle,
              const QByteArray &fontResource) override;
};

} // namespace gv

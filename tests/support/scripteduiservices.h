#pragma once

#include "platform/desktop/uiservices.h"

#include <functional>
#include <vector>

namespace gv {

// Records every call and answers message boxes from a script.
class ScriptedUiServices : public UiServices
{
public:
    struct Message
    {
        QString prompt;
        MsgStyle style = MsgStyle::OkOnly;
        QString title;
    };

    // Answers given in order; when they run out, OK for styles without Yes, else Yes.
    std::vector<MsgAnswer> answers;
    std::vector<Message> messages;
    int beeps = 0;
    int doEventsCalls = 0;
    // Runs inside doEvents(), to stage re-entry in tests.
    std::function<void()> onDoEvents;

    MsgAnswer messageBox(const QString &prompt, MsgStyle style, const QString &title) override;
    void beep() override { ++beeps; }
    void doEvents() override;
};

} // namespace gv

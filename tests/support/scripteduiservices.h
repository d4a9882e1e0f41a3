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
        int style = 0;
        QString title;
    };

    // Answers given in order; when they run out, OK (1) for styles without Yes, else Yes.
    std::vector<int> answers;
    std::vector<Message> messages;
    int beeps = 0;
    int doEventsCalls = 0;
    // Runs inside doEvents(), to stage re-entry in tests.
    std::function<void()> onDoEvents;

    int messageBox(const QString &prompt, int style, const QString &title) override;
    void beep() override { ++beeps; }
    void doEvents() override;
};

} // namespace gv

/*
 * Logs message boxes and event processing, answering boxes from the script first and by their
 * style once it is empty.
 */
#include "scripteduiservices.h"

namespace gv {

MsgAnswer ScriptedUiServices::messageBox(const QString &prompt, MsgStyle style,
                                         const QString &title)
{
    messages.push_back({prompt, style, title});
    if (!answers.empty()) {
        const MsgAnswer answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    return style == MsgStyle::YesNoCancelQuestion ? MsgAnswer::Yes : MsgAnswer::Ok;
}

void ScriptedUiServices::doEvents()
{
    // Raised before the hook runs, so a nested call is counted after this one.
    ++doEventsCalls;
    if (onDoEvents)
        onDoEvents();
}

} // namespace gv

#include "scripteduiservices.h"

namespace gv {

int ScriptedUiServices::messageBox(const QString &prompt, int style, const QString &title)
{
    messages.push_back({prompt, style, title});
    if (!answers.empty()) {
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    return style == MsgStyle::YesNoCancelQuestion ? MsgAnswer::Yes : MsgAnswer::Ok;
}

void ScriptedUiServices::doEvents()
{
    ++doEventsCalls;
    if (onDoEvents)
        onDoEvents();
}

} // namespace gv

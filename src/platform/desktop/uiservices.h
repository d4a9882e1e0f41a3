#pragma once

#include <QString>
#include <QStringList>

namespace gv {

// Message box style codes and the answers the program uses.
enum class MsgStyle : int
{
    OkOnly = 0,
    YesNoCancelQuestion = 35,
    OkExclamation = 48,
    OkCancelExclamation = 49,
    OkInformation = 64,
};
enum class MsgAnswer : int
{
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
};

// The program's title, used by message boxes that have none of their own.
inline const QString AppTitle = QStringLiteral("Glyvarin");

// What the logic asks of the desktop: message boxes, the beep and letting pending events
// run. The application uses the Qt implementation, the tests a scripted one.
class UiServices
{
public:
    virtual ~UiServices() = default;
    // Shows a message box and returns the answer.
    virtual MsgAnswer messageBox(const QString &prompt, MsgStyle style, const QString &title) = 0;
    virtual void beep() = 0;
    // Lets pending window events run; handlers may re-enter the caller.
    virtual void doEvents() = 0;
};

} // namespace gv

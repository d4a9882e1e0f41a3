#pragma once

#include <QString>
#include <QStringList>

namespace gv {

// Message box style codes and the answers the program uses.
namespace MsgStyle {
inline constexpr int OkOnly = 0;
inline constexpr int YesNoCancelQuestion = 35;
inline constexpr int OkExclamation = 48;
inline constexpr int OkCancelExclamation = 49;
inline constexpr int OkInformation = 64;
} // namespace MsgStyle
namespace MsgAnswer {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
} // namespace MsgAnswer

// The program's title, used by message boxes that have none of their own.
inline const QString AppTitle = QStringLiteral("Glyvarin");

// What the logic asks of the desktop: message boxes, the beep and letting pending events
// run. The application uses the Qt implementation, the tests a scripted one.
class UiServices
{
public:
    virtual ~UiServices() = default;
    // Shows a message box and returns the answer (MsgAnswer).
    virtual int messageBox(const QString &prompt, int style, const QString &title) = 0;
    virtual void beep() = 0;
    // Lets pending window events run; handlers may re-enter the caller.
    virtual void doEvents() = 0;
};

} // namespace gv

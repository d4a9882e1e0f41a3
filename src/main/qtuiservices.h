#pragma once

#include "platform/desktop/uiservices.h"

#include <QMessageBox>

namespace gv {

// How a message box style code looks: its icon, its buttons and which one is the default.
struct MessageBoxLook
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::Ok;
};

// The classic style code split into its parts: buttons (0 OK, 1 OK Cancel, 2 Abort Retry
// Ignore, 3 Yes No Cancel, 4 Yes No, 5 Retry Cancel), icon (16 stop, 32 question,
// 48 exclamation, 64 information) and default button (0, 256, 512: first, second, third).
MessageBoxLook messageBoxLook(int style);

// The answer code for a button: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No.
MsgAnswer messageBoxAnswer(QMessageBox::StandardButton button);

// Message boxes are never narrower than this, in pixels, and leave this much room beside
// their title for the window manager's icon and buttons.
inline constexpr int MessageBoxMinimumWidth = 300;
inline constexpr int MessageBoxTitleBarRoom = 200;

// Message boxes, the beep and letting events run, on the desktop.
class QtUiServices : public UiServices
{
public:
    // Shows a modal message box over the active window; a box without a title of its own
    // carries the program's title. Closing the box answers as its Cancel button would, or
    // as OK when it has no Cancel.
    MsgAnswer messageBox(const QString &prompt, MsgStyle style, const QString &title) override;
    void beep() override;
    void doEvents() override;
};

} // namespace gv

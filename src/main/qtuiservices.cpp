/*
 * Shows message boxes from a numeric style code and turns the clicked button back into an answer
 * code. messageBox takes the style apart with messageBoxLook, builds and runs the QMessageBox,
 * then passes the clicked button to messageBoxAnswer. The beep and the event loop go straight to
 * Qt.
 */
#include "qtuiservices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QSpacerItem>

#include <algorithm>
#include <array>
#include <vector>

namespace gv {

MessageBoxLook messageBoxLook(int style)
{
    using SB = QMessageBox::StandardButton;
    // Buttons of each choice, in the order the default button counts them.
    static const std::array<std::vector<SB>, 6> choices{{
        {SB::Ok},
        {SB::Ok, SB::Cancel},
        {SB::Abort, SB::Retry, SB::Ignore},
        {SB::Yes, SB::No, SB::Cancel},
        {SB::Yes, SB::No},
        {SB::Retry, SB::Cancel},
    }};
    // The low four bits pick the button set; a value past the table, 6 to 15, falls back to OK
    // alone.
    const auto choice = static_cast<std::size_t>(style & 0xF);
    const std::vector<SB> &buttons = choice < choices.size() ? choices[choice] : choices[0];

    MessageBoxLook look;
    switch (style & 0x70) {
    case 16:
        look.icon = QMessageBox::Critical;
        break;
    case 32:
        look.icon = QMessageBox::Question;
        break;
    case 48:
        look.icon = QMessageBox::Warning;
        break;
    case 64:
        look.icon = QMessageBox::Information;
        break;
    default:
        look.icon = QMessageBox::NoIcon;
        break;
    }
    look.buttons = {};
    for (SB button : buttons)
        look.buttons |= button;
    // Bits 8 and 9 count the default button from 0. Style 292 is 256 + 32 + 4: Yes and No, the
    // question icon, and index 1, so No is the default. An index past the set falls back to its
    // first button.
    const auto defaultIndex = static_cast<std::size_t>((style >> 8) & 0x3);
    look.defaultButton = defaultIndex < buttons.size() ? buttons[defaultIndex] : buttons[0];
    return look;
}

MsgAnswer messageBoxAnswer(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok:
        return MsgAnswer::Ok;
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    case QMessageBox::Abort:
        return MsgAnswer::Abort;
    case QMessageBox::Retry:
        return MsgAnswer::Retry;
    case QMessageBox::Ignore:
        return MsgAnswer::Ignore;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    default:
        return MsgAnswer::Cancel;
    }
}

MsgAnswer QtUiServices::messageBox(const QString &prompt, MsgStyle style, const QString &title)
{
    const MessageBoxLook look = messageBoxLook(static_cast<int>(style));
    QMessageBox box(look.icon, title.isEmpty() ? AppTitle : title, prompt, look.buttons,
                    QApplication::activeWindow());
    // Otherwise Qt would guess the format, and a prompt with something like a tag in it could be
    // shown as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(look.defaultButton);
    // Wide enough that the window manager's title bar shows the whole title beside its
    // buttons: a short prompt alone would make a box too narrow for it.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        QFont titleFont = box.font();
        titleFont.setBold(true);
        const int width = std::max(MessageBoxMinimumWidth,
                                   QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) +
                                       MessageBoxTitleBarRoom);
        // QMessageBox takes its size from its layout, so an empty row across all columns forces
        // the width where a plain resize would not last.
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    if (!clicked)
        return look.buttons.testFlag(QMessageBox::Cancel) ? MsgAnswer::Cancel : MsgAnswer::Ok;
    return messageBoxAnswer(box.standardButton(clicked));
}

void QtUiServices::beep()
{
    QApplication::beep();
}

void QtUiServices::doEvents()
{
    // Handlers run before this returns, user input included, so a caller must be ready to be
    // entered again.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace gv

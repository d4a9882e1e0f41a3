#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

class QTextBrowser;

namespace gv {

// The program's help viewer: a window of its own that shows the help file (HTML), or says
// why it cannot. Esc and Ctrl+W close it.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    // `owner` is the window the help belongs to: the help stays over it and shows its icon.
    explicit HelpWindow(QWidget *owner = nullptr);

    // Shows the file; false, with the reason in the window, when it cannot be read.
    bool showFile(const QString &path);
    // What the window shows, as plain text.
    QString text() const;

    // Shows the window centred over its owner and wholly on the owner's screen, or brings
    // it to the front where the user left it when it is open already.
    void open();

    // Where a window of `size` goes: centred over `owner`, then moved (and shrunk where it
    // must) to lie inside `screen`. All in the same coordinates, frames included.
    static QRect placeOver(const QRect &owner, const QRect &screen, QSize size);

private:
    QTextBrowser *m_browser;
};

} // namespace gv

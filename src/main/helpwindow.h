#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace gv {

// The program's help viewer: a window of its own that shows the help file (HTML), or says
// why it cannot.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Shows the file; false, with the reason in the window, when it cannot be read.
    bool showFile(const QString &path);
    // What the window shows, as plain text.
    QString text() const;

private:
    QTextBrowser *m_browser;
};

} // namespace gv

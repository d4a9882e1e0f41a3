#include "helpwindow.h"

#include "platform/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace gv {

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Glyvarin Help"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpText"));
    m_browser->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(640, 600);
}

bool HelpWindow::showFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const int code = QFileInfo::exists(path) ? Err::PathFileAccess : Err::FileNotFound;
        m_browser->setHtml(QStringLiteral("<h2>Help is not available</h2>"
                                          "<p>The help file <b>%1</b> cannot be opened: %2.</p>")
                               .arg(path.toHtmlEscaped(), standardErrorText(code).toHtmlEscaped()));
        return false;
    }
    // Relative links in the help file are relative to the file itself.
    m_browser->document()->setBaseUrl(QUrl::fromLocalFile(path));
    m_browser->setHtml(QString::fromUtf8(file.readAll()));
    return true;
}

QString HelpWindow::text() const
{
    return m_browser->toPlainText();
}

} // namespace gv

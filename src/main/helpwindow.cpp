/*
 * Shows an HTML file, or an error page in its place, in a text browser that fills a separate
 * window. showFile only fills the browser and open only places and raises the window; MainWindow
 * calls them in that order, so the text is there when the window appears. Placement works on outer
 * rectangles, but resize takes the inner size, so open converts between the two.
 */
#include "helpwindow.h"

#include "platform/base/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace gv {

namespace {

constexpr QSize PreferredSize(640, 600);

} // namespace

HelpWindow::HelpWindow(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Glyvarin Help"));
    if (owner)
        setWindowIcon(owner->window()->windowIcon());
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpText"));
    m_browser->setAccessibleName(QStringLiteral("Help text"));
    m_browser->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(PreferredSize);

    for (const QKeySequence &keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto *shortcut = new QShortcut(keys, this);
        // Closing only hides the window, as WA_DeleteOnClose is not set, so the same object can be
        // opened again.
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
}

bool HelpWindow::showFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const Err code = QFileInfo::exists(path) ? Err::PathFileAccess : Err::FileNotFound;
        // Path and reason are escaped so that neither is read as markup. Both go into one arg
        // call, so a %2 within the path is not taken for a place marker.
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

QRect HelpWindow::placeOver(const QRect &owner, const QRect &screen, QSize size)
{
    // Shrinking comes first: std::clamp needs a lower bound no greater than the upper one, which
    // holds only when the size fits the screen.
    size = size.boundedTo(screen.size());
    QRect placed(QPoint(), size);
    placed.moveCenter(owner.isValid() ? owner.center() : screen.center());
    // QRect's right is left + width - 1, hence the + 1: on a screen from 0 to 799 a width of 640
    // may start from 0 to 160.
    placed.moveLeft(std::clamp(placed.left(), screen.left(), screen.right() - size.width() + 1));
    placed.moveTop(std::clamp(placed.top(), screen.top(), screen.bottom() - size.height() + 1));
    return placed;
}

void HelpWindow::open()
{
    if (!isVisible()) {
        const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
        const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
        // The frame is the window manager's; the one known for the owner stands in for ours
        // until ours is known.
        QMargins frame;
        if (windowHandle() && !windowHandle()->frameMargins().isNull())
            frame = windowHandle()->frameMargins();
        else if (owner && owner->windowHandle())
            frame = owner->windowHandle()->frameMargins();
        // With 800 x 600 available and a frame of 30 above and 1 on the other sides, the inner
        // size is 640 x 569 and the outer one 642 x 600.
        const QSize inner = PreferredSize.boundedTo(available.size().shrunkBy(frame));
        const QRect outer =
            placeOver(owner ? owner->frameGeometry() : QRect(), available, inner.grownBy(frame));
        resize(inner);
        move(outer.topLeft()); // a window's position is that of its frame
    }
    show();
    raise();
    activateWindow();
}

} // namespace gv

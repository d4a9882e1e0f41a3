#include "picturebox.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace gv {

PictureBox::PictureBox(bool withBorder, QWidget *parent) : QFrame(parent)
{
    if (withBorder) {
        // A line of one pixel all round, dark enough to show against white on every side.
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, BorderColour);
        setPalette(colours);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    setFocusPolicy(Qt::StrongFocus);
    // The frame and the drawing cover the whole box: nothing beneath it needs painting first,
    // which the collection page, repainted at every keystroke in the size box, would pay for.
    setAttribute(Qt::WA_OpaquePaintEvent);
    followSize();
    connect(&m_surface, &DrawingSurface::changed, this, &PictureBox::surfaceChanged);
}

void PictureBox::surfaceChanged()
{
    if (m_repaintCheckPending)
        return;
    m_repaintCheckPending = true;
    // Decided once the drawing under way is done (the Display action clears the collection
    // page and draws every sample again at each keystroke): a page drawn again just as it
    // stands is not repainted.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_repaintCheckPending = false;
            if (!m_surface.redrawnAsShown())
                update();
        },
        Qt::QueuedConnection);
}

DrawingSurface &PictureBox::surface()
{
    m_surfaceInUse = true;
    followSize();
    return m_surface;
}

void PictureBox::followSize()
{
    // A box that nothing draws into (the collection view's frame) keeps no image of its own
    // size: it shows white, as its untouched surface would.
    if (!m_surfaceInUse)
        return;
    // The surface keeps its drawing where it still fits; it never goes below one pixel.
    const QSize inner = contentsRect().size().expandedTo(QSize(1, 1));
    if (m_surface.size() != inner)
        m_surface.resize(inner);
    followRatio();
}

void PictureBox::followRatio()
{
    if (!m_surfaceInUse)
        return;
    const double ratio = devicePixelRatioF();
    if (ratio != m_surface.devicePixelRatio())
        m_surface.setDevicePixelRatio(ratio); // draws it again and repaints
}

void PictureBox::watchScreen()
{
    QScreen *current = screen();
    if (current == m_watchedScreen)
        return;
    if (m_watchedScreen)
        disconnect(m_watchedScreen, nullptr, this, nullptr);
    m_watchedScreen = current;
    if (!current)
        return;
    // A screen's density can change while the window stays on it; the window's ratio
    // follows once the change is through.
    const auto followLater = [this] {
        QMetaObject::invokeMethod(this, &PictureBox::followRatio, Qt::QueuedConnection);
    };
    connect(current, &QScreen::logicalDotsPerInchChanged, this, followLater);
    connect(current, &QScreen::physicalDotsPerInchChanged, this, followLater);
}

bool PictureBox::event(QEvent *event)
{
    // Sent to every widget of a window that moved to another screen.
    if (event->type() == QEvent::ScreenChangeInternal) {
        watchScreen();
        followRatio();
    }
    return QFrame::event(event);
}

void PictureBox::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    watchScreen();
    followRatio();
}

void PictureBox::clipToParentBox()
{
    // A box inside another picture box shows only within that box's inner area, so the
    // outer frame stays visible however the inner box is placed or sized.
    auto *box = qobject_cast<PictureBox *>(parentWidget());
    if (!box)
        return;
    const QRect visible = box->contentsRect().translated(-pos()).intersected(rect());
    if (visible == rect())
        clearMask();
    else
        setMask(visible.isEmpty() ? QRegion(-1, -1, 1, 1) : QRegion(visible)); // empty would unmask
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inner = contentsRect();
    if (!m_surfaceInUse) {
        painter.fillRect(inner, Qt::white);
        return;
    }
    // A ratio that changed without a word is followed here at the latest.
    followRatio();
    // Only the part to be painted is finished and shown: a page taller than its frame is
    // drawn as far as it is in view.
    const QRect area = (event->rect() & inner).translated(-inner.topLeft());
    const QImage &image = m_surface.image(area);
    const QRect source = m_surface.deviceRect(area);
    if (source.isEmpty())
        return;
    // Each of the image's pixels goes onto one device pixel: the surface's corner is put on
    // the device pixel the inner area starts at (at a fractional ratio the inner area's edge
    // falls inside a device pixel, which goes to the side the edge is nearer, as the toolkit
    // fills and clips rectangles), and the image is clipped to the inner area. The painter
    // then works in device pixels, so that the image is copied, not scaled by one.
    const double ratio = m_surface.devicePixelRatio();
    if (ratio != std::floor(ratio))
        painter.setClipRect(inner, Qt::IntersectClip);
    const QTransform toDevice = painter.deviceTransform();
    const QPointF corner = toDevice.map(QPointF(inner.topLeft()));
    const QPointF origin(std::floor(corner.x() + 0.5), std::floor(corner.y() + 0.5));
    painter.setWorldTransform(toDevice.inverted());
    painter.drawImage(QRectF(origin + QPointF(source.topLeft()), QSizeF(source.size())), image,
                      QRectF(source));
}

void PictureBox::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    followSize();
    clipToParentBox();
    for (QObject *child : children()) {
        if (auto *box = qobject_cast<PictureBox *>(child))
            box->clipToParentBox();
    }
}

void PictureBox::moveEvent(QMoveEvent *event)
{
    QFrame::moveEvent(event);
    clipToParentBox();
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint() - contentsRect().topLeft();
    emit mousePressed(event->button(), event->modifiers(), pos);
    event->accept();
}

void PictureBox::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint() - contentsRect().topLeft();
    emit mouseMoved(event->buttons(), event->modifiers(), pos);
    event->accept();
}

} // namespace gv

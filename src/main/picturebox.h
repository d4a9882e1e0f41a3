#pragma once

#include "platform/gdi/text.h"

#include <QColor>
#include <QFrame>
#include <QPoint>

namespace gv {

// A picture box: a white drawing surface that keeps what is drawn into it, inside an
// optional border of one pixel. The surface covers the inner area; drawing code works on the
// surface, this widget only shows it. Positions in the mouse signals are surface pixels.
class PictureBox : public QFrame
{
    Q_OBJECT
public:
    // The colour of the border line.
    static constexpr QColor BorderColour{128, 128, 128};

    explicit PictureBox(bool withBorder, QWidget *parent = nullptr);

    // The drawing surface, sized to the inner area at every call: a box placed before
    // its window is shown has the right size at once. Until the first call the box keeps
    // no image and shows its inner area white.
    DrawingSurface &surface();

signals:
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void mouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void surfaceChanged();
    void followSize();
    void clipToParentBox();

    DrawingSurface m_surface;
    bool m_surfaceInUse = false; // until then the surface is not kept at the box's size
    bool m_repaintCheckPending = false;
};

} // namespace gv

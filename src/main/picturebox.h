#pragma once

#include "platform/gdi/text.h"

#include <QColor>
#include <QFrame>
#include <QPoint>
#include <QPointer>
#include <QScreen>

namespace gv {

// A picture box: a white drawing surface that keeps what is drawn into it, inside an
// optional border of one pixel. The surface covers the inner area; drawing code works on the
// surface, this widget only shows it. Positions in the mouse signals are surface pixels.
// The surface holds the screen's device pixels, each shown on one pixel of the screen; when
// the window moves to a screen with another device pixel ratio, or the screen's ratio
// changes, it is drawn again at the new resolution.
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
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void surfaceChanged();
    void followSize();
    void followRatio();
    void watchScreen();
    void clipToParentBox();

    DrawingSurface m_surface;
    QPointer<QScreen> m_watchedScreen;
    bool m_surfaceInUse = false; // until then the surface is not kept at the box's size
    bool m_repaintCheckPending = false;
};

} // namespace gv

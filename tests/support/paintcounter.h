#pragma once

// Counts the paint events a widget gets, as the event loop or a grab delivers them.

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace gv::test {

class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace gv::test

/*
 * Replaces the geometry of three parts of a scroll bar, the slider and the page areas on either
 * side of it, and leaves the rest to the base style. The three rectangles are derived together
 * from the groove, so they adjoin without a gap or an overlap.
 */
#include "scrollbarstyle.h"

#include <QStyleOptionSlider>

#include <algorithm>

namespace gv {

QRect FixedThumbStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                      SubControl subControl, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar ||
        (subControl != SC_ScrollBarSlider && subControl != SC_ScrollBarAddPage &&
         subControl != SC_ScrollBarSubPage))
        return QProxyStyle::subControlRect(control, option, subControl, widget);

    // Within the track between the arrows: a thumb as long as the bar is thick, placed by
    // the value; the track on either side of it pages.
    const QRect track = QProxyStyle::subControlRect(control, option, SC_ScrollBarGroove, widget);
    const bool vertical = bar->orientation == Qt::Vertical;
    const int span = vertical ? track.height() : track.width();
    // A vertical track 16 wide and 200 high gives a 16-pixel thumb with 184 pixels of travel;
    // value 25 in a range of 0 to 100 then puts it at offset 46. A track shorter than it is thick
    // shrinks the thumb to fit.
    const int length = std::min(span, vertical ? track.width() : track.height());
    // An empty range gives offset 0, so the thumb rests at the start.
    const int offset = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                               span - length, bar->upsideDown);
    QRect thumb = track;
    QRect before = track;
    QRect after = track;
    if (vertical) {
        thumb.setTop(track.top() + offset);
        thumb.setHeight(length);
        before.setBottom(thumb.top() - 1);
        after.setTop(thumb.bottom() + 1);
    } else {
        thumb.setLeft(track.left() + offset);
        thumb.setWidth(length);
        before.setRight(thumb.left() - 1);
        after.setLeft(thumb.right() + 1);
    }
    const QRect rect = subControl == SC_ScrollBarSlider    ? thumb
                       : subControl == SC_ScrollBarSubPage ? before
                                                           : after;
    return visualRect(bar->direction, bar->rect, rect);
}

} // namespace gv

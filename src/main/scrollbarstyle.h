#pragma once

#include <QProxyStyle>

namespace gv {

// The look of a scroll bar whose range counts fixed steps rather than a visible share of
// its page: a square thumb that always shows where the value stands, as classic scroll
// bars had, even when there is nothing to scroll (Qt would stretch the thumb over the
// whole track then, which hides it).
class FixedThumbStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl subControl, const QWidget *widget = nullptr) const override;
};

} // namespace gv

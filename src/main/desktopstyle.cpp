#include "desktopstyle.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

namespace gv {

namespace {

class DesktopStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

QStyle *desktopStyle(QStyle *base)
{
    return new DesktopStyle(base);
}

void useDesktopStyle()
{
    QApplication::setStyle(desktopStyle(QStyleFactory::create(QApplication::style()->name())));
}

} // namespace gv

#pragma once

#include <QCheckBox>

namespace gv {

// A style check box. The program may set it to grayed (a value of 2 from a sample); the
// user's clicks only ever check and uncheck it: a grayed box becomes checked, and from then
// on the clicks alternate between checked and unchecked.
class CheckBox : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override;
};

} // namespace gv

#include "checkbox.h"

namespace gv {

void CheckBox::nextCheckState()
{
    // Setting the grayed state turned on Qt's third state for good; a click turns it off.
    const bool checkNow = checkState() != Qt::Checked;
    setTristate(false);
    setCheckState(checkNow ? Qt::Checked : Qt::Unchecked);
}

} // namespace gv

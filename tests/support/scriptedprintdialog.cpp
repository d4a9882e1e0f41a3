#include "scriptedprintdialog.h"

#include "platform/base/errors.h"

namespace gv {

int ScriptedPrintDialog::showPrinter()
{
    if (failCode != 0)
        return failCode;
    shown.push_back({cancelError, flags});
    if (cancel)
        return cancelError ? Err::Cancel : Err::None;
    return Err::None;
}

} // namespace gv

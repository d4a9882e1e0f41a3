/*
 * Returns the scripted outcome of a print dialog; a preset failure comes first and records no
 * showing.
 */
#include "scriptedprintdialog.h"

#include "platform/base/errors.h"

namespace gv {

Err ScriptedPrintDialog::showPrinter()
{
    if (failCode != Err::None)
        return failCode;
    shown.push_back({cancelError, flags});
    if (cancel)
        return cancelError ? Err::Cancel : Err::None;
    return Err::None;
}

} // namespace gv

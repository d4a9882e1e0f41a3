#pragma once

#include "platform/print/printdialog.h"

#include <vector>

namespace gv {

// Answers the print dialog from a script and records how it was shown.
class ScriptedPrintDialog : public PrintDialog
{
public:
    struct Shown
    {
        bool cancelError = false;
        int flags = 0;
    };

    // The user's answer: cancel or print.
    bool cancel = false;
    // An error the dialog raises instead of showing (Err::None: none).
    Err failCode = Err::None;
    std::vector<Shown> shown;

    Err showPrinter() override;
};

} // namespace gv

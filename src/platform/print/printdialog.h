#pragma once

#include "platform/base/errors.h"

namespace gv {

// Flags of the common dialog's print dialog.
namespace PrintFlags {
inline constexpr int AllPages = 0;               // PD_ALLPAGES: "All" is selected
inline constexpr int NoSelection = 0x4;          // PD_NOSELECTION: no "Selection" choice
inline constexpr int NoPageNums = 0x8;           // PD_NOPAGENUMS: no page range
inline constexpr int HidePrintToFile = 0x100000; // PD_HIDEPRINTTOFILE
} // namespace PrintFlags

// The common dialog control as the print command drives it: set CancelError and Flags, then
// Action 5 shows the print dialog. The printer the user picks there is the one the printer
// object prints to. The application uses the Qt print dialog, tests a scripted one.
class PrintDialog
{
public:
    virtual ~PrintDialog() = default;

    // Whether a Cancel is raised as the error Cancel (32755).
    bool cancelError = false;
    int flags = 0;

    // Action 5. Returns Err::None when the user chose to print, Err::Cancel when they
    // cancelled and cancelError is set (Err::None when it is not), or the error that kept
    // the dialog from showing.
    virtual Err showPrinter() = 0;
};

} // namespace gv

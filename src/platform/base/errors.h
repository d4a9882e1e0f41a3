#pragma once

#include <QString>

namespace gv {

// Error numbers of the classic runtime, kept because the program's messages use their
// standard texts. Cancel is what a common dialog raises when the user cancels it.
enum class Err : int
{
    None = 0,
    Overflow = 6,
    OutOfMemory = 7,
    TypeMismatch = 13,
    BadFileNameOrNumber = 52,
    FileNotFound = 53,
    DeviceIO = 57,
    FileAlreadyExists = 58,
    DiskFull = 61,
    PermissionDenied = 70,
    PathFileAccess = 75,
    PathNotFound = 76,
    PrinterError = 482,
    Cancel = 32755,
};

// The classic number, for messages and logs that show it.
constexpr int errorNumber(Err code)
{
    return static_cast<int>(code);
}

// The standard text for an error number ("File not found" for 53 ...).
QString standardErrorText(Err code);

// Maps an operating-system errno to the classic error number.
Err errorFromErrno(int err);

// True for any error: for the "if (const Err err = step(); failed(err)) return err;" ladder.
constexpr bool failed(Err code)
{
    return code != Err::None;
}

// True when the code is to be shown to the user: neither 0 nor a Cancel.
constexpr bool isReportable(Err code)
{
    return code != Err::None && code != Err::Cancel;
}

} // namespace gv

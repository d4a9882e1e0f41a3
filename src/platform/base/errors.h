#pragma once

#include <QString>

namespace gv {

// Error numbers of the classic runtime, kept because the program's messages use their
// standard texts. Cancel is what a common dialog raises when the user cancels it.
namespace Err {
inline constexpr int None = 0;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int TypeMismatch = 13;
inline constexpr int BadFileNameOrNumber = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIO = 57;
inline constexpr int FileAlreadyExists = 58;
inline constexpr int DiskFull = 61;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccess = 75;
inline constexpr int PathNotFound = 76;
inline constexpr int PrinterError = 482;
inline constexpr int Cancel = 32755;
} // namespace Err

// The standard text for an error number ("File not found" for 53 ...).
QString standardErrorText(int code);

// Maps an operating-system errno to the classic error number.
int errorFromErrno(int err);

// True when the code is to be shown to the user: neither 0 nor a Cancel.
inline bool isReportable(int code)
{
    return code != Err::None && code != Err::Cancel;
}

} // namespace gv

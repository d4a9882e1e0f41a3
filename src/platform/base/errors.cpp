/*
 * Turns error codes into message texts and folds errno values into those same codes. The two
 * switches share no state, and each can be used without the other.
 */
#include "platform/base/errors.h"

#include <cerrno>

namespace gv {

QString standardErrorText(Err code)
{
    switch (code) {
    case Err::Overflow:
        return QStringLiteral("Overflow");
    case Err::OutOfMemory:
        return QStringLiteral("Out of memory");
    case Err::TypeMismatch:
        return QStringLiteral("Type mismatch");
    case Err::BadFileNameOrNumber:
        return QStringLiteral("Bad file name or number");
    case Err::FileNotFound:
        return QStringLiteral("File not found");
    case Err::DeviceIO:
        return QStringLiteral("Device I/O error");
    case Err::FileAlreadyExists:
        return QStringLiteral("File already exists");
    case Err::DiskFull:
        return QStringLiteral("Disk full");
    case Err::PermissionDenied:
        return QStringLiteral("Permission denied");
    case Err::PathFileAccess:
        return QStringLiteral("Path/File access error");
    case Err::PathNotFound:
        return QStringLiteral("Path not found");
    case Err::PrinterError:
        return QStringLiteral("Printer error");
    case Err::Cancel:
        return QStringLiteral("Cancel was selected.");
    // Err::None has no case of its own and lands here too, so callers test for failure before they
    // ask for a text.
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}

// Works on the value passed in and doesn't read errno itself, so the caller must save errno before
// another call overwrites it.
Err errorFromErrno(int err)
{
    switch (err) {
    case 0:
        return Err::None;
    case ENOENT:
        return Err::FileNotFound;
    case ENOTDIR:
        return Err::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return Err::PermissionDenied;
    // A used-up quota or a file at its size limit stops a write just as a full disk does.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Err::DiskFull;
    case EIO:
        return Err::DeviceIO;
    case EEXIST:
        return Err::FileAlreadyExists;
    case EISDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EBUSY:
    case ETXTBSY:
        return Err::PathFileAccess;
    // An errno without a case still counts as a failure: only 0 gives None.
    default:
        return Err::PathFileAccess;
    }
}

} // namespace gv

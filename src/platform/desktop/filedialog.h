#pragma once

#include "platform/base/errors.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace gv {

// The common file dialog, with the properties the commands set before showing it. The
// same object is used again and again: fileName keeps the name chosen last.
class FileDialog
{
public:
    enum ActionCode
    {
        OpenAction = 1,
        SaveAction = 2
    };
    // Flag bits the dialog honours; 0 means neither asking before overwriting nor
    // insisting that the named file exists.
    enum FlagBits
    {
        OverwritePrompt = 0x2,
        FileMustExist = 0x1000
    };

    virtual ~FileDialog() = default;

    // A Cancel is reported as the error 32755 when set, else silently (fileName unchanged).
    bool cancelError = false;
    int flags = 0;
    // "Description|pattern|Description|pattern...", as in "Text(*.txt)|*.txt|All(*.*)|*.*".
    QString filter;
    QString initDir;
    // In: the name the dialog starts with. Out: the full path of the chosen file.
    QString fileName;

    // Shows the dialog as an Open (1) or Save (2) dialog and waits for the user. Returns
    // Err::None when a file was chosen (now in fileName) or the user cancelled without
    // cancelError, Err::Cancel on Cancel with cancelError set.
    Err setAction(int action);

    // The filter as description and pattern pairs; a description without pattern gets none.
    static std::vector<std::pair<QString, QString>> filterEntries(const QString &filter);
    // The filter as Qt name filters, "description (patterns)", one per entry, with the
    // patterns separated by blanks and "*.*" (every file) as "*". Shown with Qt's option to
    // hide the part in parentheses, each shows its description exactly as it stands.
    static QStringList qtNameFilters(const QString &filter);

protected:
    // Shows the dialog; the chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> show(int action) = 0;
};

} // namespace gv

/*
 * Notes the dialog's properties at each showing, runs the hook, then uses up one scripted answer.
 */
#include "scriptedfiledialog.h"

namespace gv {

std::optional<QString> ScriptedFileDialog::show(int action)
{
    shown.push_back({action, cancelError, flags, filter, initDir, fileName});
    if (whileShown)
        whileShown();
    // Looked at after the hook, so an answer added there counts for this showing.
    if (answers.empty())
        return std::nullopt;
    const bool cancelled = !answers.front().has_value();
    const QString path = answers.front().value_or(QString());
    answers.erase(answers.begin());
    if (cancelled)
        return std::nullopt;
    return path;
}

} // namespace gv

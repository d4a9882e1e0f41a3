#pragma once

#include "platform/desktop/filedialog.h"

#include <functional>
#include <optional>
#include <vector>

namespace gv {

// Answers from a script and records what each showing saw, for tests.
class ScriptedFileDialog : public FileDialog
{
public:
    struct Shown
    {
        int action = 0;
        bool cancelError = false;
        int flags = 0;
        QString filter;
        QString initDir;
        QString fileName;
    };

    // One answer per showing: a path, or nullopt for Cancel. Showing with no answer left
    // is a Cancel as well.
    std::vector<std::optional<QString>> answers;
    std::vector<Shown> shown;
    // Runs while the dialog is up, to stage re-entry in tests.
    std::function<void()> whileShown;

protected:
    std::optional<QString> show(int action) override;
};

} // namespace gv

#include "qtfiledialog.h"

#include <QFileDialog>

namespace gv {

std::optional<QString> QtFileDialog::show(int action)
{
    QFileDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("dialogcontrol"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(action == SaveAction ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Without the flags the dialog takes any name: the commands test for the file themselves.
    dialog.setFileMode((flags & FileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(flags & OverwritePrompt));
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const QStringList filters = qtNameFilters(filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!initDir.isEmpty())
        dialog.setDirectory(initDir);
    // A name with a folder in it starts the dialog in that folder, as the last choice did.
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}

} // namespace gv

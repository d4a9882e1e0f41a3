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
    dialog.setFileMode((Flags & FileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(Flags & OverwritePrompt));
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const QStringList filters = qtNameFilters(Filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!InitDir.isEmpty())
        dialog.setDirectory(InitDir);
    // A name with a folder in it starts the dialog in that folder, as the last choice did.
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}

} // namespace gv

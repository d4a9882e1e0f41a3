#include "qtfiledialog.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

namespace gv {

namespace {

constexpr QSize PreferredSize(860, 540);

} // namespace

std::optional<QString> QtFileDialog::show(int action)
{
    QFileDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("dialogcontrol"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(action == SaveAction ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Without the flags the dialog takes any name: the commands test for the file themselves.
    dialog.setFileMode((flags & FileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The commands ask before replacing a file themselves; the dialog asks only when told to.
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

    // Large enough that the name, size, type and date columns show whole, within the screen:
    // each column as wide as its title and its entries, the name taking the room left.
    if (const QScreen *screen = m_parent ? m_parent->screen() : QGuiApplication::primaryScreen())
        dialog.resize(PreferredSize.boundedTo(screen->availableGeometry().size() * 9 / 10));
    if (auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}

} // namespace gv

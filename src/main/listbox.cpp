#include "listbox.h"

#include "platform/gdi/fontlist.h"

namespace gv {

ListBox::ListBox(QWidget *parent) : QListWidget(parent)
{
    setSortingEnabled(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void ListBox::addSorted(QStringList names)
{
    if (count() > 0) {
        // Merged into entries already there: each goes to its sorted place.
        addItems(names);
        return;
    }
    sortLikeListBox(names);
    // The same order the list's own sorting gives, so the list stays sorted.
    setSortingEnabled(false);
    addItems(names);
    setSortingEnabled(true);
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex &index,
                                                              const QEvent *event) const
{
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        command = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return command;
}

} // namespace gv

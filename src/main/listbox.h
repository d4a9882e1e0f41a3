#pragma once

#include <QListWidget>

namespace gv {

// A sorted single-choice list box. Once an entry is chosen the user can only choose
// another: a click into the empty space below the entries or a Ctrl+click on the chosen
// entry keeps it, as a list box does. The program can still clear the choice.
class ListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit ListBox(QWidget *parent = nullptr);

    // Adds the names in the list's sorted order in one step: the list sorts them first and
    // inserts them together, not one by one into their sorted places.
    void addSorted(QStringList names);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;
};

} // namespace gv

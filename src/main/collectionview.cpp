/*
 * Translates between the collection's plain values and the main window's widgets: control states
 * go out as SampleSettings, while clears, page heights, scroll ranges and picked settings come in.
 * It holds references to the window and the sample table, so both must outlive it. Lengths arrive
 * in twips and become pixels by the window's own ratio at each call.
 */
#include "collectionview.h"

#include "mainwindow.h"
#include "picturebox.h"

#include "collection/sampletable.h"
#include "platform/base/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

#include <cmath>

namespace gv {

namespace {

// Check box values as the collection stores them: 0 unchecked, 1 checked, 2 grayed.
int checkBoxValue(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

// The inverse of checkBoxValue for 0, 1 and 2; any other value gives unchecked.
Qt::CheckState checkStateFor(int value)
{
    switch (value) {
    case 1:
        return Qt::Checked;
    case 2:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}

} // namespace

CollectionView::CollectionView(MainWindow &window, SampleTable &table)
    : m_window(window), m_table(table)
{
    // One step, small or large, is one unit of 1000 twips.
    m_window.vscroll1()->setSingleStep(1);
    m_window.vscroll1()->setPageStep(1);
}

SampleSettings CollectionView::currentSettings() const
{
    SampleSettings s;
    const QListWidget *list = m_window.list1();
    const QList<QListWidgetItem *> selected = list->selectedItems();
    // With nothing selected, faceName and listIndex keep their SampleSettings defaults.
    if (!selected.isEmpty()) {
        s.faceName = selected.first()->text();
        s.listIndex = list->row(selected.first());
    }
    s.sizeText = m_window.fontsizebox()->currentText();
    s.bold = checkBoxValue(m_window.propOption(0));
    // Option 1 is underline and option 2 italic, although Italic stands between Bold and Underline
    // on the window.
    s.underline = checkBoxValue(m_window.propOption(1));
    s.italic = checkBoxValue(m_window.propOption(2));
    s.sampleText = m_window.samplebox()->text();
    return s;
}

void CollectionView::scrollTo(int value)
{
    PictureBox *page = m_window.picture1();
    // At 15 twips per pixel a value of 3 gives -3000 twips, so the page moves up 200 pixels from
    // the top of the frame's contents.
    const int top = twipsToPixels(pageTopTwips(value), m_window.twipsPerPixel());
    page->move(page->x(), m_window.picture2()->contentsRect().top() + top);
}

void CollectionView::preview()
{
    // The gv:: is needed: inside the class the plain name finds this member, which hides the free
    // function.
    gv::preview(m_table, m_window.widthbox()->text(), m_window.spacingbox()->text(),
                m_window.twipsPerPixel(), *this);
}

void CollectionView::clearPage()
{
    m_window.picture1()->surface().clear();
}

void CollectionView::clearPreviewLine()
{
    m_window.picture3()->surface().clear();
}

void CollectionView::focusFontList()
{
    m_window.list1()->setFocus(Qt::OtherFocusReason);
}

void CollectionView::setPageHeight(float twips)
{
    PictureBox *page = m_window.picture1();
    const int pixels = twipsToPixels(twips, m_window.twipsPerPixel());
    page->resize(page->width(), pixels);
}

void CollectionView::setScrollMax(int max)
{
    // Stored before the range changes, so that a handler run by setRange already reads the new
    // maximum. Two samples give -1 here, while the bar gets 0 to 0.
    m_scrollMax = max;
    // A shrinking range moves the value, which raises Change and moves the page.
    m_window.vscroll1()->setRange(0, scrollBarMaximum(max));
}

DrawingSurface &CollectionView::surface()
{
    return m_window.picture1()->surface();
}

void CollectionView::selectFontListEntry(int index)
{
    QListWidget *list = m_window.list1();
    if (index >= 0 && index < list->count()) {
        list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        // The picked face is shown, wherever in the long list it stands.
        list->scrollToItem(list->item(index));
    } else {
        // Clearing the selection alone would leave the current row where it was.
        list->clearSelection();
        list->setCurrentRow(-1);
    }
}

void CollectionView::setPropOption(int option, int value)
{
    m_window.propOption(option)->setCheckState(checkStateFor(value));
}

void CollectionView::setSizeText(const QString &text)
{
    // The text need not be one of the listed sizes.
    m_window.fontsizebox()->setEditText(text);
}

} // namespace gv

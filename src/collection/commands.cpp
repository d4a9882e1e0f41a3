/*
 * Turns a button or menu index into a change to the sample table and the window calls that show
 * it. runCollectionCommand dispatches to Add, Remove or Clear All, then moves the focus. Add and
 * Remove change the table first and redraw from it, while Clear All wipes the page directly.
 */
#include "commands.h"

#include "platform/desktop/uiservices.h"

#include <limits>

namespace gv {

namespace {

// Check box values and list positions fit 16 bits in practice; a font list longer than that
// keeps the position as decimal text, as a loaded file would, rather than losing the row.
Cell integerCell(int value)
{
    // 32767 stays a number; 32768 becomes the text "32768", which pickSample then treats as
    // selecting nothing.
    if (value >= std::numeric_limits<std::int16_t>::min() &&
        value <= std::numeric_limits<std::int16_t>::max())
        return Cell(static_cast<std::int16_t>(value));
    return Cell(QString::number(value));
}

} // namespace

SampleTable::Row SampleSettings::toRow() const
{
    // Cells are placed by position, so this order must match the Column indexes, which other code
    // uses to read the row.
    return {Cell(faceName),      Cell(sizeText),         integerCell(bold), integerCell(underline),
            integerCell(italic), integerCell(listIndex), Cell(sampleText)};
}

int saveit(SampleTable &table, const SampleSettings &settings, UiServices &ui)
{
    for (int row = 0; row < SampleTable::Rows; ++row) {
        // The capacity test comes first: row 36 is never filled here, even when free.
        if (row == SampleTable::AddCapacity) {
            ui.beep();
            ui.messageBox(FullTableMessage, MsgStyle::OkExclamation, AppTitle);
            return -1;
        }
        if (table.isFree(row)) {
            table.setRow(row, settings.toRow());
            return row;
        }
    }
    return -1;
}

void addSample(SampleTable &table, const SampleSettings &settings, UiServices &ui,
               CollectionWindow &window)
{
    // The result is not needed: a full table has already been announced, and the redraw follows
    // either way. It comes after the events, so it shows whatever they did to the table.
    saveit(table, settings, ui);
    ui.doEvents();
    window.preview();
}

void removeSample(SampleTable &table, const QString &selectedFace, CollectionWindow &window)
{
    const int row = table.firstRowWithFace(selectedFace);
    // A negative row means no match. With duplicates of a face only the first goes, so each
    // further one takes another Remove.
    if (row >= 0)
        table.removeRow(row);
    window.preview();
}

void clearAllSamples(SampleTable &table, UiServices &ui, CollectionWindow &window)
{
    // No and Cancel both leave here, before anything is touched.
    if (ui.messageBox(ClearAllPrompt, MsgStyle::YesNoCancelQuestion, AppTitle) != MsgAnswer::Yes)
        return;
    window.clearPage();
    window.clearPreviewLine();
    table.clear();
}

void runCollectionCommand(int index, SampleTable &table, const SampleSettings &settings,
                          UiServices &ui, CollectionWindow &window)
{
    // The enum's underlying type is int, so casting an unknown index is well defined; it matches
    // no case and falls through to the focus call.
    switch (static_cast<CollectionCommand>(index)) {
    case CollectionCommand::Add:
        addSample(table, settings, ui, window);
        break;
    case CollectionCommand::Remove:
        removeSample(table, settings.faceName, window);
        break;
    case CollectionCommand::ClearAll:
        clearAllSamples(table, ui, window);
        break;
    }
    window.focusFontList();
}

QString collectionHint(int index)
{
    // These indexes must stay in step with the CollectionCommand values.
    switch (index) {
    case 0:
        return QStringLiteral("Add to Sample Collection below.");
    case 1:
        return QStringLiteral("Remove from Sample Collection.");
    case 2:
        return QStringLiteral("Clear everything.");
    default:
        return {};
    }
}

} // namespace gv

#pragma once

#include "collection/sampletable.h"

#include <QString>

namespace gv {

class UiServices;

// The main window's settings as Add stores them and Remove reads them.
struct SampleSettings
{
    QString faceName;   // the font list's selected entry, empty for none
    int listIndex = -1; // its position in the sorted list, -1 for none
    QString sizeText;   // the size box's text, as typed
    int bold = 0;       // check box values: 0 unchecked, 1 checked, 2 grayed
    int underline = 0;
    int italic = 0;
    QString sampleText;

    // The seven cells of a row stored from these settings.
    SampleTable::Row toRow() const;
};

// What the collection commands and Open ask of the main window once the table has changed.
class CollectionWindow
{
public:
    virtual ~CollectionWindow() = default;
    // Redraws the collection page from the table.
    virtual void preview() = 0;
    // Clears the collection page (Picture1) / the preview line (Picture3) to white.
    virtual void clearPage() = 0;
    virtual void clearPreviewLine() = 0;
    virtual void focusFontList() = 0;
    // Sets the text of Spacingbox, Widthbox; their change events run as for the user's.
    virtual void setSpacingText(const QString &text) = 0;
    virtual void setWidthText(const QString &text) = 0;
};

// The collection buttons and the Sampler menu entries, by button index.
enum class CollectionCommand
{
    Add = 0,
    Remove = 1,
    ClearAll = 2
};

inline const QString FullTableMessage = QStringLiteral("You can save only 36 samples.");
inline const QString ClearAllPrompt = QStringLiteral("Are you sure you want to clear ALL?");

// Stores the settings into the first free row among rows 0 to 35 and returns that row. When
// rows 0 to 35 all hold samples, beeps, says so and returns -1: row 36 is left to files.
int saveit(SampleTable &table, const SampleSettings &settings, UiServices &ui);

// Add: saveit, let pending events run, redraw (also when the table was full).
void addSample(SampleTable &table, const SampleSettings &settings, UiServices &ui,
               CollectionWindow &window);
// Remove: takes out the first row whose face is exactly the selected face, then redraws.
void removeSample(SampleTable &table, const QString &selectedFace, CollectionWindow &window);
// Clear All: asks first; on Yes clears the page, the preview line and the table, without
// redrawing, so the page keeps its height until the next redraw.
void clearAllSamples(SampleTable &table, UiServices &ui, CollectionWindow &window);

// Runs the command of a collection button or Sampler menu entry; the focus goes to the font
// list afterwards, whatever the outcome. An index outside 0 to 2 only moves the focus.
void runCollectionCommand(int index, SampleTable &table, const SampleSettings &settings,
                          UiServices &ui, CollectionWindow &window);

// The hint line's text while the mouse is over a collection button; empty for other indexes.
QString collectionHint(int index);

} // namespace gv

#pragma once

#include "collection/sampletable.h"

#include <QString>

#include <cstdint>

namespace gv {

class DrawingSurface;
class UiServices;

// Every sample takes a 50-pixel row on the collection page, whatever its font.
inline constexpr int RowPitch = 50;
// One scroll step moves the page by this many twips.
inline constexpr int ScrollStepTwips = 1000;

// The page's size and scroll range for a collection of n samples.
struct PageGeometry
{
    int samples = 0;
    // (n + 1) x 50 x T: one blank row below the last sample, in single precision.
    float heightTwips = 0;
    // The same height in the page's own pixels.
    int heightPixels = 0;
    // n - 3, also when that is negative; the minimum stays 0.
    int scrollMax = 0;
};

PageGeometry pageGeometry(int samples, float twipsPerPixel);

// Vertical pixel position of a sample's line: 1 for row 0, else 50 x row.
int sampleLineY(int row);

// The page's top inside its frame for a scroll bar value, in twips.
int pageTopTwips(int scrollValue);

// What the page's scroll bar can show: a toolkit scroll bar cannot have its maximum below its
// minimum, so a short collection (maximum below 0) gets the range 0 to 0 and stays at the top.
inline int scrollBarMaximum(int scrollMax)
{
    return scrollMax < 0 ? 0 : scrollMax;
}

// The collection page as the drawing needs it: its height, its scroll bar, its surface.
class CollectionPage
{
public:
    virtual ~CollectionPage() = default;
    // The page's height (Picture1.Height) in twips.
    virtual void setPageHeight(float twips) = 0;
    // The scroll bar's maximum (VScroll1.Max), which may be negative.
    virtual void setScrollMax(int max) = 0;
    // The page's persistent drawing surface.
    virtual DrawingSurface &surface() = 0;
};

// Redraws the whole page: sets its height and scroll range for every stored sample, clears it
// and draws each sample's line in a fresh font of its own (held in CurrentFont while drawn)
// with the main window's current width and spacing. Drawing stops silently at the first row
// whose font cannot be created. Returns the number of lines drawn.
int preview(const SampleTable &table, const QString &widthText, const QString &spacingText,
            float twipsPerPixel, CollectionPage &page);

// The row a click on the page picks: (Y + 25) / T in single precision, rounded half-even,
// divided by 50. May lie beyond the table (rows 37 and 38 at the page's foot).
int pickedRowAt(float yTwips, float twipsPerPixel);

// What picking sets in the main window; each change raises the control's own event, which
// runs the Display action.
class PickTarget
{
public:
    virtual ~PickTarget() = default;
    // Selects the font list's entry at the position; a position outside the list (-1 among
    // them) leaves no entry selected.
    virtual void selectFontListEntry(int index) = 0;
    // Sets PropOption(option) (0 Bold, 1 Underline, 2 Italic) to 0, 1 or 2.
    virtual void setPropOption(int option, int value) = 0;
    virtual void setSizeText(const QString &text) = 0;
};

// Picks the sample under a click at yTwips: records the row in pickedRow, then puts the row's
// list position, style switches and size back through the target, letting pending events run
// after the list selection. A row outside the table does nothing more. The row is read again
// from pickedRow at every step, so a pick that runs inside this one wins as a whole. A list
// position that is no number in 16 bits selects nothing; a style cell other than 0, 1 or 2
// leaves its check box as it is.
void pickSample(const SampleTable &table, float yTwips, float twipsPerPixel,
                std::int16_t &pickedRow, PickTarget &target, UiServices &ui);

} // namespace gv

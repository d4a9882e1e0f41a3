#pragma once

#include "collection/collectionpage.h"
#include "collection/commands.h"

namespace gv {

class MainWindow;
class SampleTable;

// The collection's logic on the main window's controls: the page is Picture1 inside its
// frame Picture2, moved by VScroll1; the commands clear Picture1 and Picture3 and move the
// focus to List1; picking writes into List1, PropOption and Fontsizebox, whose own events
// then run the Display action.
class CollectionView final : public CollectionWindow, public CollectionPage, public PickTarget
{
public:
    CollectionView(MainWindow &window, SampleTable &table);

    // The settings that Add stores, as the controls hold them now.
    SampleSettings currentSettings() const;
    // Places the page inside its frame: top = -1000 x value twips.
    void scrollTo(int value);
    // The scroll bar's maximum as last set (n - 3, negative for short collections); the bar
    // itself shows the range 0 to at least 0.
    int scrollMax() const { return m_scrollMax; }

    // CollectionWindow
    void preview() override;
    void clearPage() override;
    void clearPreviewLine() override;
    void focusFontList() override;

    // CollectionPage
    void setPageHeight(float twips) override;
    void setScrollMax(int max) override;
    DrawingSurface &surface() override;

    // PickTarget
    void selectFontListEntry(int index) override;
    void setPropOption(int option, int value) override;
    void setSizeText(const QString &text) override;

private:
    MainWindow &m_window;
    SampleTable &m_table;
    int m_scrollMax = 0;
};

} // namespace gv

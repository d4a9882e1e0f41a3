#pragma once

#include "collection/collectionpage.h"
#include "collection/commands.h"
#include "collection/sampletable.h"
#include "font/display.h"
#include "listbox.h"
#include "mainlayout.h"
#include "platform/desktop/programpaths.h"

#include <QMainWindow>
#include <QPointer>
#include <QSize>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollBar;

namespace gv {

class DesktopPrinting;
class FileDialog;
class HelpWindow;
class OpenformWindow;
class PictureBox;
class ProgramStarter;
class UiServices;
struct ExternalFontsState;

// What the program's run hands its main window: the paths fixed at start-up and the services
// that live as long as the program. main() builds the real ones; tests build their own around
// doubles.
struct ProgramServices
{
    ProgramPaths paths; // program folder, help and settings files, where dialogs start
    UiServices &ui;
    ProgramStarter &starter; // starts the font viewer
    // What the External Fonts window keeps between showings.
    ExternalFontsState &externalFonts;
};

// The main window, fontf: the font list, size and style controls, the preview line and the
// collection view, with the File, Sampler, About and Help menus. It turns the controls'
// events into calls; the drawing itself lives in the font and collection code, which reaches
// the window's controls through the interfaces it implements: the page is Picture1 inside
// its frame Picture2, moved by VScroll1; the commands clear Picture1 and Picture3 and move
// the focus to List1; picking writes into List1, PropOption and Fontsizebox, whose own events
// then run the Display action. The controls are known by their object names (List1,
// Fontsizebox, ...), as accessibility tools and tests find them.
class MainWindow : public QMainWindow,
                   private CollectionWindow,
                   private CollectionPage,
                   private PickTarget
{
    Q_OBJECT
public:
    // Builds the controls and runs start-up (which already draws the preview once).
    explicit MainWindow(const ProgramServices &services, QWidget *parent = nullptr);
    ~MainWindow() override;

    // What the preview line would be drawn from now, read from the controls.
    PreviewLine previewInputs() const;
    // How many Display actions have run since the window was built.
    int displayActionCount() const { return m_displayActions; }

    // The sample collection, program-wide: the window holds it for the run.
    SampleTable &sampleTable() { return m_sampleTable; }
    // The row the last click on the collection page picked.
    std::int16_t pickedRow() const { return m_pickedRow; }
    // The scroll bar's maximum as last set (n - 3, negative for short collections); the bar
    // itself shows the range 0 to at least 0.
    int scrollMax() const { return m_scrollMax; }
    // The file dialog of Open and Save As (dialogcontrol): one for the window's life, so
    // each dialog starts with the name chosen last in either. Tests put a scripted one in.
    FileDialog &dialogcontrol() { return *m_dialogcontrol; }
    void setDialogcontrol(std::unique_ptr<FileDialog> dialog);

    // How the program ends. The default leaves the event loop at once: no other window
    // runs its closing steps. Tests put a recorder here.
    void setEndProgram(std::function<void()> endProgram) { m_endProgram = std::move(endProgram); }

    // Twips per pixel of the screen the window was laid out for.
    float twipsPerPixel() const { return m_twipsPerPixel; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The Display action: the preview line, then the collection page.
    void displayAction();

    void buildControls();
    void buildMenus();
    void setTabOrderOfControls();
    void connectEvents();
    void load();
    void placeWindow();
    void fitFrame();

    // Event handlers of the controls.
    void fontsizeboxChange(const QString &text);
    void fontsizeboxSelectionChange(int index);
    void fontsizeboxActivated();
    void noteFontsizeboxRun();
    void clearHint();

    // Commands of this window.
    void mnuExitClick();
    void mnuTechInfoClick();
    void mnuHelp2Click();
    void showHelp();
    void endProgram();

    // CollectionWindow
    void preview() override;
    void clearPage() override;
    void clearPreviewLine() override;
    void focusFontList() override;
    void setSpacingText(const QString &text) override;
    void setWidthText(const QString &text) override;

    // CollectionPage
    void setPageHeight(float twips) override;
    void setScrollMax(int max) override;
    DrawingSurface &surface() override;

    // PickTarget
    void selectFontListEntry(int index) override;
    void setPropOption(int option, int value) override;
    void setSizeText(const QString &text) override;

    // The settings that Add stores, as the controls hold them now.
    SampleSettings currentSettings() const;
    // Places the page inside its frame: top = -1000 x value twips.
    void scrollTo(int value);

    // Commands and events that the collection and the External Fonts window fill in.
    void mnuOpenClick();
    void mnuExternalClick();
    void mnuSaveasClick();
    void mnuPrintClick();
    void collectionbuttonClick(int index);
    void collectionbuttonMouseMove(int index);
    void picture1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void vscroll1Change();
    void vscroll1Scroll();

    const ProgramPaths m_paths;
    UiServices &m_ui;
    ProgramStarter &m_starter;
    ExternalFontsState &m_externalFonts;
    std::function<void()> m_endProgram;

    ListBox *m_list1 = nullptr;
    std::array<QCheckBox *, 3> m_propOption{};
    QComboBox *m_fontsizebox = nullptr;
    QLineEdit *m_widthbox = nullptr;
    QLineEdit *m_spacingbox = nullptr;
    QLineEdit *m_samplebox = nullptr;
    QPushButton *m_displaybutton = nullptr;
    std::array<QPushButton *, 3> m_collectionbutton{};
    QLabel *m_instructions = nullptr;
    PictureBox *m_picture1 = nullptr;
    PictureBox *m_picture2 = nullptr;
    PictureBox *m_picture3 = nullptr;
    QScrollBar *m_vscroll1 = nullptr;
    std::unique_ptr<HelpWindow> m_help;
    // The External Fonts window while it is open: at most one at a time.
    QPointer<OpenformWindow> m_openform;

    SampleTable m_sampleTable;
    std::int16_t m_pickedRow = 0;
    int m_scrollMax = 0;
    std::unique_ptr<DesktopPrinting> m_printing;
    std::unique_ptr<FileDialog> m_dialogcontrol;

    float m_twipsPerPixel = 15.0f;
    MainLayout m_layout;
    QSize m_outerSize; // the window's size with its frame, in pixels

    int m_displayActions = 0;
    // The size list's selection as last seen, to tell a selection from typing.
    int m_sizeIndex = -1;
    // A run from the size box happened in the current user action: Qt reports one choice
    // from the list as several signals, and one is enough.
    bool m_sizeRunInThisAction = false;
    // A text box that got the focus from a mouse press: that press must not undo the
    // whole-text selection.
    QPointer<QLineEdit> m_selectAllOnPress;
};

} // namespace gv

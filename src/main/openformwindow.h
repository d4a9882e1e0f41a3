#pragma once

#include "external/openform.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace gv {

class ElidedLabel;
class ProgramStarter;
class UiServices;

// The External Fonts window, Openform: its controls and the wiring of their events to the
// logic in Openform. Deletes itself when closed; at most one exists at a time (see
// showOpenform).
class OpenformWindow : public QWidget, private OpenformHost
{
    Q_OBJECT
public:
    // Builds the controls and runs the load steps. `view` hands a file to viewing.
    OpenformWindow(ExternalFontsState &state, UiServices &ui, ViewFunction view,
                   const OpenformConfig &config, QWidget *owner = nullptr);
    ~OpenformWindow() override;

    Openform &logic() { return *m_logic; }
    float twipsPerPixel() const { return m_twipsPerPixel; }

    // The controls, by index of the button array.
    QPushButton *thebutton(int index) const { return m_thebutton.at(index); }

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // OpenformHost
    void setTop(double twips) override;
    void setLeft(double twips) override;
    void setOuterWidth(double twips) override;
    double outerWidth() const override;
    double screenWidth() const override;
    void focusNext() override;
    void closeWindow() override;

    void fitOuterWidth();
    void buildControls();
    void connectEvents();
    int pixels(double twips) const;

    // Show what the logic holds.
    void showFiles();
    void showFileCurrent(int index);
    void showFolders();
    void showDrives();
    void showFileTypes();

    void dir1Activated(QTreeWidgetItem *item);

    std::unique_ptr<Openform> m_logic;
    UiServices &m_ui;
    float m_twipsPerPixel = 15.0f;
    // The outer width the load steps asked for, in pixels, until the frame is known.
    int m_pendingOuterWidth = 0;
    // Set while the program ends: windows closed then run no unload steps.
    bool m_programEnding = false;

    std::array<QPushButton *, 4> m_thebutton{};
    ElidedLabel *m_dirbox = nullptr;
    QListWidget *m_file1 = nullptr;
    QTreeWidget *m_dir1 = nullptr;
    QComboBox *m_drive1 = nullptr;
    QComboBox *m_combo1 = nullptr;
    QCheckBox *m_check1 = nullptr;
};

// Shows the External Fonts window that `window` holds and brings it to the front; when it
// holds none, creates one, runs its load steps and keeps it there. One window at a time for
// each holder. `owner` is the main window: the External Fonts window never outlives it.
OpenformWindow *showOpenform(QPointer<OpenformWindow> &window, QWidget *owner,
                             ExternalFontsState &state, UiServices &ui, ProgramStarter *starter,
                             const OpenformConfig &config);

} // namespace gv

#pragma once

#include "drivelist.h"
#include "filelist.h"
#include "folderlist.h"
#include "viewit.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace gv {

class CodePage;
class ProgramStarter;
class UiServices;

// What the External Fonts window keeps for the whole run: closing the window and showing it
// again does not clear it. Owned by the program, not by the window.
struct ExternalFontsState
{
    QString currentDir;  // the folder of the last folder change, ending in "/"; empty before
    QString currentFile; // the name, without folder, of the file last handed to viewing
};

// What the logic asks of its window.
class OpenformHost
{
public:
    virtual ~OpenformHost() = default;
    // Positions and sizes in twips; the outer width includes the frame.
    virtual void setTop(double twips) = 0;
    virtual void setLeft(double twips) = 0;
    virtual void setOuterWidth(double twips) = 0;
    virtual double outerWidth() const = 0;
    virtual double screenWidth() const = 0;
    // Moves the keyboard focus to the Next button.
    virtual void focusNext() = 0;
    // Closes the window the way its close box does, which runs unload().
    virtual void closeWindow() = 0;
};

struct OpenformConfig
{
    QString settingsFile;
    QString programFolder;  // where the font resource file is made; ends in "/"
    QString startFolder;    // where the lists start; empty: the process's current folder
    QStringList driveRoots; // empty: the mounted volumes
};

// Hands the file named by the request to viewing.
using ViewFunction = std::function<void(const ViewRequest &)>;

// Viewing through viewit with this starter; does nothing without one.
ViewFunction viewitWith(ProgramStarter *starter, UiServices &ui);

// The settings file's value for a folder: the folder itself where the code page holds its
// name, else "file://" and the bytes of its name ("file:///home/anna/" and the UTF-8 bytes of
// "Шрифты"; %XX-escaped under a double-byte code page, and the control bytes and '%'
// always), which come back byte for byte. The folder a stored value names: values in the
// plain form (every file written before this form too) are read through the code page.
QString storedFolderValue(const QString &folder, const CodePage &page);
QString folderFromStoredValue(QByteArrayView stored, const CodePage &page);

// The External Fonts window's behaviour without widgets: its lists, its handlers and its
// load and unload steps. The window turns widget events into the handler calls below and
// shows what the lists and signals report.
class Openform : public QObject
{
    Q_OBJECT
public:
    // Indices of the control array of push buttons.
    enum Button
    {
        OpenButton = 0,
        CloseButton = 1,
        NextButton = 2,
        BackButton = 3
    };

    static const QString SelectFileMessage;    // "Please select a file."
    static const QString SettingsSection;      // "Settings"
    static const QString DirKey;               // "Dir"
    static constexpr double OuterWidth = 5625; // twips, set by the load steps

    Openform(ExternalFontsState &state, OpenformHost &host, UiServices &ui, ViewFunction view,
             const OpenformConfig &config, QObject *parent = nullptr);

    DriveList &drives() { return m_drives; }
    FolderList &folders() { return m_folders; }
    FileList &files() { return m_files; }
    const DriveList &drives() const { return m_drives; }
    const FolderList &folders() const { return m_folders; }
    const FileList &files() const { return m_files; }

    // The file-type list: its entries and the chosen index (-1 for none).
    const QStringList &fileTypes() const { return m_fileTypes; }
    int fileTypeIndex() const { return m_fileTypeIndex; }
    // Choosing a type, by the user or by code, runs the file-type change.
    void chooseFileType(int index);

    // The caption of the label above the lists: "Dir:" until loaded, then the folder.
    QString dirCaption() const { return m_dirCaption; }

    // The "Maximized" box.
    bool maximized() const { return m_maximized; }
    void setMaximized(bool ticked) { m_maximized = ticked; }

    // Handlers, in the order the window's life meets them.
    void load();
    void fileTypeChange();
    void driveChange(int index);
    void folderChange();
    void buttonClick(int index);
    void fileDoubleClick();
    void unload();

signals:
    void fileTypesChanged();
    void dirCaptionChanged(const QString &caption);

private:
    // Sets CurrentFile to the current entry and hands it to viewing.
    void viewCurrent();
    void setDirCaption(const QString &caption);

    ExternalFontsState &m_state;
    OpenformHost &m_host;
    UiServices &m_ui;
    ViewFunction m_view;
    OpenformConfig m_config;

    DriveList m_drives;
    FolderList m_folders;
    FileList m_files;
    QStringList m_fileTypes;
    int m_fileTypeIndex = -1;
    QString m_dirCaption = QStringLiteral("Dir:");
    bool m_maximized = false;
};

} // namespace gv

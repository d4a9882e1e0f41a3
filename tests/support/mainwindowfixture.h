#pragma once

// Header-only: only the main layer's tests link the main window.

#include "external/openform.h"
#include "main/mainwindow.h"
#include "platform/desktop/programpaths.h"
#include "support/mainwindowcontrols.h"
#include "support/recordingprogramstarter.h"
#include "support/scriptedfiledialog.h"
#include "support/scripteduiservices.h"

#include <QAction>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace gv::test {

// The paths of a program "glyvarin" in `folder`, run from a folder it can write: its help,
// settings and resource files beside it, dialogs starting there.
inline ProgramPaths programPathsIn(const QString &folder)
{
    return ProgramPaths::locate(folder + QStringLiteral("/glyvarin"), UserFolders{},
                                [](const QString &) { return true; });
}

// A main window as the program builds it, in a program folder of its own (empty: no help
// file, no settings), with scripted message boxes, a scripted file dialog in place of Qt's
// (Open and Save As answer Cancel unless told otherwise, instead of waiting for a user), a
// recording program starter and a counter in place of ending the program.
struct MainWindowFixture
{
    QTemporaryDir programFolder;
    ProgramPaths paths = programPathsIn(programFolder.path());
    ScriptedUiServices ui;
    RecordingProgramStarter starter;
    ExternalFontsState externalFonts;
    MainWindow window{{paths, ui, starter, externalFonts}};
    ScriptedFileDialog *dialog = nullptr;
    int ends = 0;

    MainWindowFixture()
    {
        window.setEndProgram([this] { ++ends; });
        auto scripted = std::make_unique<ScriptedFileDialog>();
        dialog = scripted.get();
        window.setDialogcontrol(std::move(scripted));
    }

    // Shown and active, with the start-up's own events settled.
    bool show()
    {
        window.show();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        QCoreApplication::processEvents();
        return true;
    }

    template <typename T = QWidget> T *control(const char *name) const
    {
        return window.findChild<T *>(QLatin1String(name));
    }

    // Runs a menu entry by its name, as its click or shortcut would; false when there is none.
    bool trigger(const char *menuEntry)
    {
        auto *action = control<QAction>(menuEntry);
        if (!action)
            return false;
        action->trigger();
        return true;
    }
};

} // namespace gv::test

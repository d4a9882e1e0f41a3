#include "desktopstyle.h"
#include "mainwindow.h"
#include "qtuiservices.h"

#include "external/openform.h"
#include "platform/base/codepage.h"
#include "platform/desktop/programicon.h"
#include "platform/desktop/programpaths.h"
#include "platform/desktop/programstarter.h"
#include "platform/gdi/fontmapper.h"

#include <QApplication>

// The program's wiring: what lives for the whole run is made here, once, and handed to the
// main window.
int main(int argc, char *argv[])
{
    // The 8-bit code page of the user's language, chosen before any thread can read it.
    gv::setAnsiCodePage(gv::CodePage::fromEnvironment());
    // The font mapper and its face store serve every font of the run: the window's, the
    // collection page's and the printer's. fontconfig's configuration loads, and the font
    // list is read, on a thread of their own while the toolkit starts and the window is made.
    gv::FontMapper fonts;
    gv::useFontMapper(&fonts);
    fonts.readAhead();
    QApplication app(argc, argv);
    // Docks and task bars match the windows to glyvarin.desktop; every window, dialogs
    // included, carries the program's icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("glyvarin"));
    QApplication::setWindowIcon(gv::programIcon());
    gv::useDesktopStyle();
    // The program ends through Exit or by closing the main window, never because some
    // other window was the last one left open.
    QApplication::setQuitOnLastWindowClosed(false);

    // The program folder and the help and settings files named after the program.
    const gv::ProgramPaths paths =
        gv::ProgramPaths::fromProgramFile(QCoreApplication::applicationFilePath());
    gv::makePerUserFolders(paths);
    gv::QtUiServices ui;
    gv::SystemProgramStarter starter(paths.folder);
    gv::ExternalFontsState externalFonts;

    gv::MainWindow window({paths, ui, starter, externalFonts});
    window.show();
    return app.exec();
}

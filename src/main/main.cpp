#include "desktopstyle.h"
#include "mainwindow.h"
#include "qtuiservices.h"

#include "platform/desktop/programicon.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Docks and task bars match the windows to glyvarin.desktop; every window, dialogs
    // included, carries the program's icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("glyvarin"));
    QApplication::setWindowIcon(gv::programIcon());
    gv::useDesktopStyle();
    // The program ends through Exit or by closing the main window, never because some
    // other window was the last one left open.
    QApplication::setQuitOnLastWindowClosed(false);
    gv::QtUiServices ui;
    gv::MainWindow window(ui);
    window.show();
    return app.exec();
}

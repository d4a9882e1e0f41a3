#include "mainwindow.h"
#include "qtuiservices.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The program ends through Exit or by closing the main window, never because some
    // other window was the last one left open.
    QApplication::setQuitOnLastWindowClosed(false);
    gv::QtUiServices ui;
    gv::MainWindow window(ui);
    window.show();
    return app.exec();
}

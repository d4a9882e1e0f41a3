#include "mainwindow.h"

namespace gv {

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Glyvarin v2.1"));
}

} // namespace gv

// The floor for Glyvarin's start-up: a bare Qt program that shows one sorted list of the
// installed font families in a window of the main window's size, and nothing else. Whatever
// Glyvarin takes beyond this is its own.
#include <QApplication>
#include <QFontDatabase>
#include <QListWidget>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QListWidget list;
    list.setSortingEnabled(true);
    list.addItems(QFontDatabase::families());
    // Glyvarin's window on a 1280x1024 screen: 1232 pixels wide, 984 high.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    list.resize(screen.width() - 48, screen.height() - 40);
    list.setWindowTitle(QStringLiteral("floor"));
    list.show();
    return app.exec();
}

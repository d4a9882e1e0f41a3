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
    // Glyvarin's window: 48 pixels narrower than the screen (8 on a screen of 733 pixels or
    // less, as at a scale factor of 2 on 1280x1024) and 40 lower; 1232x984 on 1280x1024.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    list.resize(screen.width() - (screen.width() > 733 ? 48 : 8), screen.height() - 40);
    list.setWindowTitle(QStringLiteral("floor"));
    list.show();
    return app.exec();
}

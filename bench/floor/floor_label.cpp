// The floor for the font viewer's start-up: a bare Qt window with one label, as large as the
// viewer's window: four fifths of the screen each way, the size the viewer takes for any font
// whose samples are wider than the screen.
#include <QApplication>
#include <QLabel>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("The quick brown fox jumps over the lazy dog."));
    label.setWindowTitle(QStringLiteral("floor"));
    label.resize(label.screen()->availableGeometry().size() * 4 / 5);
    label.show();
    return app.exec();
}

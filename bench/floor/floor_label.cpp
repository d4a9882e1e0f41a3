// The floor for the font viewer's start-up: a bare Qt window with one label, as large as the
// viewer's window.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("The quick brown fox jumps over the lazy dog."));
    label.setWindowTitle(QStringLiteral("floor"));
    label.resize(900, 700);
    label.show();
    return app.exec();
}

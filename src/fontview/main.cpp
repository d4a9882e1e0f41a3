// fontview: shows one font file in a window of its own.
//
//     fontview PATH
//
// PATH is always the font file, even when it begins with "-"; the toolkit sees none of
// the arguments. The window opens maximized when GLYVARIN_WINDOW_STYLE is 3. Exits with
// 0 when a font was shown, 1 when the window showed only why none could be.

#include "fontview/fontfile.h"
#include "fontview/viewerargs.h"
#include "fontview/viewerwindow.h"
#include "platform/desktop/programicon.h"
#include "platform/desktop/programstarter.h"
#include "platform/gdi/fontmapper.h"

#include <QApplication>

#include <cstdlib>
#include <future>
#include <memory>

int main(int argc, char **argv)
{
    const gv::ViewerArgs args =
        gv::parseViewerArgs(argc, argv, std::getenv(gv::WindowStyleVariable));
    ::unsetenv(gv::WindowStyleVariable); // meant for this program, not for what it starts
    const char *handed = std::getenv(gv::FontResourceVariable);
    const QByteArray handedResource(handed ? handed : "");
    ::unsetenv(gv::FontResourceVariable);

    // One thread beside the toolkit's start reads the file, then loads fontconfig's
    // configuration. The file comes first: a shared resource file can be replaced by the next
    // viewing soon after this program was started on it.
    auto loaded = std::make_shared<std::promise<gv::FontLoad>>();
    std::future<gv::FontLoad> loading = loaded->get_future();
    gv::fontmapper::loadConfigurationAhead([loaded, path = args.path, handedResource] {
        try {
            loaded->set_value(path ? gv::loadFontFile(*path, handedResource)
                                   : gv::FontLoad(QStringLiteral("No font file was given.")));
        } catch (...) {
            loaded->set_exception(std::current_exception());
        }
    });

    char programName[] = "fontview";
    int qtArgc = 1;
    char *qtArgv[] = {argc > 0 && argv[0] ? argv[0] : programName, nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("fontview"));
    QApplication::setApplicationDisplayName(QStringLiteral("Font Viewer"));
    QGuiApplication::setDesktopFileName(QStringLiteral("fontview"));
    QApplication::setWindowIcon(gv::programIcon());

    // The window's text is the toolkit's first.
    gv::fontmapper::awaitConfiguration();
    gv::ViewerWindow window(loading.get());
    if (args.windowStyle == gv::WindowStyle::Maximized)
        window.showMaximized();
    else
        window.show();
    window.activateAfterFirstPaint();

    const int code = app.exec();
    // Another file opened from the window counts as well as the first.
    return window.hasShownFont() ? code : 1;
}

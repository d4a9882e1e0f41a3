#include "viewit.h"

#include "platform/base/errors.h"
#include "platform/desktop/filenames.h"
#include "platform/desktop/programpaths.h"
#include "platform/desktop/programstarter.h"
#include "platform/desktop/uiservices.h"
#include "platform/fontfile/fontresource.h"
#include "platform/fs/io.h"

#include <unistd.h>

namespace gv {

namespace {

const QString ViewerCommand = QStringLiteral("fontview ");
const QString ResourceFileName = QString::fromLatin1(FontResourceFileName);

} // namespace

QString fontResourcePath(const QString &programFolder)
{
    return withTrailingSeparator(programFolder) + ResourceFileName;
}

void viewit(const ViewRequest &request, ProgramStarter &starter, UiServices &ui)
{
    const WindowStyle style = request.maximized ? WindowStyle::Maximized : WindowStyle::Normal;
    const QString fullName = request.currentDir + request.currentFile;

    // A bitmap font goes to the viewer as it is; its failure to start is reported.
    if (fullName.right(3).toUpper() == QStringLiteral("FON")) {
        const Err err = starter.start(ViewerCommand + fullName, style);
        if (isReportable(err))
            ui.messageBox(standardErrorText(err), MsgStyle::OkOnly, AppTitle);
        return;
    }

    // Anything else is wrapped in the one resource file beside the program. Each of these
    // steps may fail without a word: the viewer then says what it finds at the path.
    const QString resourcePath = fontResourcePath(request.programFolder);
    ::unlink(encodeFileName(resourcePath).constData());
    // Other viewings (another window, another Glyvarin) share the file: they may replace it
    // before this viewer reads it, or write theirs between this viewing's deleting and
    // creating it, which then fails. Either way the viewer is also told what this viewing
    // meant the file to say.
    const std::optional<QByteArray> content = fontResourceContent(0, fullName, QString());
    if (content)
        (void)fs::createNewFile(resourcePath, *content);
    starter.start(ViewerCommand + resourcePath, style, content.value_or(QByteArray()));
}

} // namespace gv

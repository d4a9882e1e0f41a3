#include "samplefilecommands.h"

#include "collection/samplefile.h"
#include "collection/sampletable.h"
#include "platform/base/errors.h"
#include "platform/desktop/filedialog.h"
#include "platform/desktop/uiservices.h"
#include "platform/fs/io.h"

#include <utility>

namespace gv {

SampleFileCommands::SampleFileCommands(SampleTable &table, FileDialog &dialog, UiServices &ui,
                                       CollectionWindow &window, QString programFolder)
    : m_table(table), m_dialog(dialog), m_ui(ui), m_window(window),
      m_programFolder(std::move(programFolder))
{}

QString SampleFileCommands::withDefaultExtension(const QString &fileName)
{
    // The last four characters, or all of a shorter name, must begin with the full stop.
    if (fileName.right(4).startsWith(u'.'))
        return fileName;
    return fileName + QStringLiteral(".gvs");
}

void SampleFileCommands::prepareDialog()
{
    // fileName stays as the last command left it.
    m_dialog.cancelError = true;
    m_dialog.flags = 0;
    m_dialog.filter = SampleFilter;
    m_dialog.initDir = m_programFolder;
}

Err SampleFileCommands::finish(Err code)
{
    if (isReportable(code))
        m_ui.messageBox(standardErrorText(code), MsgStyle::OkOnly, AppTitle);
    return code;
}

Err SampleFileCommands::saveAs()
{
    prepareDialog();
    if (const Err err = m_dialog.setAction(FileDialog::SaveAction); failed(err))
        return finish(err);

    // The dialog keeps the extended name for the next Open or Save As.
    m_dialog.fileName = withDefaultExtension(m_dialog.fileName);
    const QString target = m_dialog.fileName;

    // Whether a file is there decides, not whether it can be read: a write-only file is
    // replaced only when the user agrees.
    if (fs::isTakenByAFile(target)) {
        const MsgAnswer answer =
            m_ui.messageBox(OverwritePrompt, MsgStyle::OkCancelExclamation, OverwriteTitle);
        if (answer != MsgAnswer::Ok)
            return finish(Err::None);
    }

    // Written beside the target and put in its place only when complete: a failure leaves
    // the old file whole, and it is the failure itself that is reported.
    return finish(fs::replaceFile(target, writeSampleFile(m_table)));
}

Err SampleFileCommands::open()
{
    prepareDialog();
    if (const Err err = m_dialog.setAction(FileDialog::OpenAction); failed(err))
        return finish(err);

    // The whole file is read before anything is emptied, so a name that cannot be read
    // leaves the collection, its page and the boxes as they were.
    SampleLineSplitter splitter(SampleTable::Rows);
    {
        fs::InputFile file;
        if (const Err err = file.open(m_dialog.fileName); failed(err))
            return finish(err);
        QByteArray chunk;
        for (;;) {
            if (const Err err = file.read(chunk); failed(err))
                return finish(err);
            if (chunk.isEmpty())
                break;
            splitter.feed(chunk);
        }
        splitter.finish();
    }

    m_window.clearPage();
    m_table.clear();
    readSampleLines(splitter.lines(), m_table);
    m_window.setSpacingText(QStringLiteral("0"));
    m_window.setWidthText(QStringLiteral("0"));
    // Other handlers, this one included, may run here before the page is redrawn.
    m_ui.doEvents();
    m_window.preview();
    return finish(Err::None);
}

} // namespace gv

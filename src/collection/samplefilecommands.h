#pragma once

#include "collection/commands.h"
#include "platform/base/errors.h"

#include <QString>

namespace gv {

class FileDialog;
class SampleTable;
class UiServices;

// File, Save As and File, Open: the collection to and from a sample file (.gvs) chosen in
// the window's file dialog. Failures are shown with their standard text; a Cancel never.
class SampleFileCommands
{
public:
    static inline const QString SampleFilter =
        QStringLiteral("Font Samples(*.gvs)|*.gvs|All(*.*|*.*");
    static inline const QString OverwritePrompt =
        QStringLiteral("File already exists.  OK to over-write existing file?");
    static inline const QString OverwriteTitle = QStringLiteral("Please Note");

    // `programFolder` is where both dialogs start.
    SampleFileCommands(SampleTable &table, FileDialog &dialog, UiServices &ui,
                       CollectionWindow &window, QString programFolder);

    // Each returns the error number the command ended with: Err::None, Err::Cancel for a
    // Cancel in the dialog (not shown), or the number it reported.
    Err saveAs();
    Err open();

    // Appends ".gvs" unless the fourth character from the end is a full stop (".txt" and
    // ".gvs" are kept; "name", "name.ab" and "name.html" get it appended).
    static QString withDefaultExtension(const QString &fileName);

private:
    void prepareDialog();
    Err finish(Err code);

    SampleTable &m_table;
    FileDialog &m_dialog;
    UiServices &m_ui;
    CollectionWindow &m_window;
    QString m_programFolder;
};

} // namespace gv

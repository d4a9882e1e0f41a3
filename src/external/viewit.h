#pragma once

#include <QString>

namespace gv {

class ProgramStarter;
class UiServices;

// What viewing a font file needs from the External Fonts window and the program.
struct ViewRequest
{
    QString currentDir;     // the window's folder, ending in "/", or empty
    QString currentFile;    // file name without folder
    bool maximized = false; // the "Maximized" box is ticked
    QString programFolder;  // ends in "/"
};

// The resource file that viewing a scalable font makes: "Testfont.fon" in the program folder.
QString fontResourcePath(const QString &programFolder);

// Hands one font file to the font viewer program without waiting for it.
void viewit(const ViewRequest &request, ProgramStarter &starter, UiServices &ui);

} // namespace gv

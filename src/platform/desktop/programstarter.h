#pragma once

#include "platform/base/errors.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace gv {

// Window styles a started program is asked to open with.
enum class WindowStyle : int
{
    Normal = 1,    // normal window with the focus
    Maximized = 3, // maximized window with the focus
};

// The environment variable through which a started program learns its window style
// ("1" or "3"); fontview reads it.
inline constexpr char WindowStyleVariable[] = "GLYVARIN_WINDOW_STYLE";

// The environment variable through which a viewer started on the shared font resource file
// learns which font its own viewing chose: the resource file's content as that viewing
// wrote it. Another viewing may replace the file before the viewer gets to read it.
inline constexpr char FontResourceVariable[] = "GLYVARIN_FONT_RESOURCE";

// A command line as the program builds it: the program's name, then, after the first
// space, one argument taken exactly as it stands (spaces, quotes and other characters
// included; no quoting, no shell).
struct CommandLine
{
    QString program;
    std::optional<QString> argument;
};
CommandLine splitCommandLine(const QString &commandLine);

// Starting another program without waiting for it. The application uses
// SystemProgramStarter, the tests a recording one.
class ProgramStarter
{
public:
    virtual ~ProgramStarter() = default;
    // Starts the program that commandLine names with a window style (WindowStyle) and
    // returns at once; a non-empty fontResource goes with it (FontResourceVariable).
    // Returns an error number: Err::None when the program runs, Err::FileNotFound when
    // there is no such program.
    virtual Err start(const QString &commandLine, WindowStyle windowStyle,
                      const QByteArray &fontResource) = 0;
    Err start(const QString &commandLine, WindowStyle windowStyle)
    {
        return start(commandLine, windowStyle, QByteArray());
    }
};

// Starts programs as the platform does: a name without "/" is looked up in the program
// folder first, then in the folders of PATH; the argument goes to the program as one
// argument, its bytes unchanged (filenames.h); no shell is involved. The child gets the
// window style in its environment and is detached: it outlives this program, and
// nothing waits for it.
class SystemProgramStarter : public ProgramStarter
{
public:
    // programFolder: the folder searched first (ends in "/" or not).
    explicit SystemProgramStarter(QString programFolder);
    using ProgramStarter::start;
    Err start(const QString &commandLine, WindowStyle windowStyle,
              const QByteArray &fontResource) override;

    // The file that would be started for a program name, empty when none is found.
    QByteArray findProgram(const QString &name) const;

private:
    QString m_programFolder;
};

} // namespace gv

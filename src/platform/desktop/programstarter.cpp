/*
 * Runs a program as a process of its own and learns whether it really started. start() splits the
 * text, has findProgram() resolve the name to a file, builds the argument and environment tables,
 * and passes them to spawnDetached(), which forks twice and gets the exec's errno back through a
 * pipe. The tables hold bare pointers into local byte arrays and into environ, so none of these
 * may change or go out of scope before spawnDetached() returns.
 */
#include "platform/desktop/programstarter.h"

#include "platform/base/errors.h"
#include "platform/desktop/filenames.h"

#include <QList>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

extern char **environ;

namespace gv {

// Cuts at the first space only: "fontview /a b.ttf" gives the program "fontview" and the argument
// "/a b.ttf". A trailing space gives an empty argument, which start() still passes on, unlike no
// argument at all.
CommandLine splitCommandLine(const QString &commandLine)
{
    CommandLine split;
    const qsizetype space = commandLine.indexOf(u' ');
    if (space < 0) {
        split.program = commandLine;
    } else {
        split.program = commandLine.left(space);
        split.argument = commandLine.mid(space + 1);
    }
    return split;
}

namespace {

// Folders usually carry the execute bit too, so access() alone would accept them; stat() follows
// links, so a link to a regular file counts.
bool isExecutableFile(const QByteArray &path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.constData(), X_OK) == 0;
}

// Starts the file with argv and envp, detached (a grandchild that init adopts), and
// reports whether the exec succeeded: the grandchild writes its errno into a pipe that
// closes on a successful exec. Only async-signal-safe calls run between fork and exec.
int spawnDetached(const QByteArray &file, char *const argv[], char *const envp[])
{
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return errno;

    const pid_t child = ::fork();
    if (child < 0) {
        // Saved first, since close() may overwrite errno.
        const int err = errno;
        ::close(report[0]);
        ::close(report[1]);
        return err;
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid(); // its own session: closing our terminal does not end it
        // The middle process exits right after this fork, so the waitpid() below is short. The
        // grandchild leads no session and so cannot pick up a controlling terminal by opening one.
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            // A blocked signal mask and ignored signals survive an exec, so the new program would
            // inherit ours.
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            struct sigaction dfl = {};
            dfl.sa_handler = SIG_DFL;
            ::sigaction(SIGPIPE, &dfl, nullptr);
            ::sigaction(SIGXFSZ, &dfl, nullptr); // ignored here by the file room
            ::execve(file.constData(), argv, envp);
            const int err = errno;
            ssize_t ignored = ::write(report[1], &err, sizeof err);
            (void)ignored;
            ::_exit(127);
        }
        // A failed second fork travels through the same pipe as a failed exec.
        if (grandchild < 0) {
            const int err = errno;
            ssize_t ignored = ::write(report[1], &err, sizeof err);
            (void)ignored;
        }
        ::_exit(0);
    }

    ::close(report[1]);
    int status = 0;
    // Reaps the middle process so that it does not stay a zombie.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t n;
    do {
        // Blocks until the grandchild has written or its exec has closed the last write end. Our
        // own write end must be closed by now, or end of file would never come.
        n = ::read(report[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    return n == sizeof err ? err : 0;
}

} // namespace

SystemProgramStarter::SystemProgramStarter(QString programFolder)
    : m_programFolder(std::move(programFolder))
{}

QByteArray SystemProgramStarter::findProgram(const QString &name) const
{
    const QByteArray bytes = encodeFileName(name);
    // A zero byte would end the name early in the system calls and name another file.
    if (bytes.isEmpty() || bytes.contains('\0'))
        return {};
    if (bytes.contains('/'))
        return isExecutableFile(bytes) ? bytes : QByteArray();

    if (!m_programFolder.isEmpty()) {
        QByteArray folder = encodeFileName(m_programFolder);
        if (!folder.endsWith('/'))
            folder += '/';
        if (isExecutableFile(folder + bytes))
            return folder + bytes;
    }
    const char *path = std::getenv("PATH");
    const QByteArray searchPath =
        path ? QByteArray(path) : QByteArray("/usr/local/bin:/usr/bin:/bin");
    // The first match wins. "/opt/bin::/bin" is searched as "/opt/bin/", "./" and "/bin/".
    for (QByteArray folder : searchPath.split(':')) {
        if (folder.isEmpty())
            folder = "."; // an empty entry means the current folder
        if (!folder.endsWith('/'))
            folder += '/';
        if (isExecutableFile(folder + bytes))
            return folder + bytes;
    }
    return {};
}

Err SystemProgramStarter::start(const QString &commandLine, WindowStyle windowStyle,
                                const QByteArray &fontResource)
{
    const CommandLine split = splitCommandLine(commandLine);
    const QByteArray file = findProgram(split.program);
    if (file.isEmpty())
        return Err::FileNotFound;

    // Everything the child needs is built before fork().
    QByteArray programName = encodeFileName(split.program);
    // Declared outside the if because argv keeps a pointer into it.
    QByteArray argument;
    // The program sees its name as it was typed, not the path that was found.
    std::vector<char *> argv{programName.data()};
    if (split.argument) {
        argument = encodeFileName(*split.argument);
        if (argument.contains('\0'))
            return Err::BadFileNameOrNumber;
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    // Our own variables are set for this child alone, never passed on from our environment.
    const QByteArray prefix = QByteArray(WindowStyleVariable) + '=';
    // The "=" belongs to the prefix, so a variable whose name merely begins with ours is kept.
    const QByteArray resourcePrefix = QByteArray(FontResourceVariable) + '=';
    QByteArray styleEntry = prefix + QByteArray::number(static_cast<int>(windowStyle));
    QByteArray resourceEntry = resourcePrefix + fontResource;
    if (fontResource.contains('\0'))
        return Err::BadFileNameOrNumber;
    std::vector<char *> envp;
    for (char **entry = environ; entry && *entry; ++entry) {
        const QByteArrayView text(*entry);
        if (!text.startsWith(prefix) && !text.startsWith(resourcePrefix))
            envp.push_back(*entry);
    }
    envp.push_back(styleEntry.data());
    if (!fontResource.isEmpty())
        envp.push_back(resourceEntry.data());
    envp.push_back(nullptr);

    const int err = spawnDetached(file, argv.data(), envp.data());
    if (err == 0)
        return Err::None;
    // Possible even after findProgram() succeeded: the file may have gone since, or a script's
    // interpreter is missing.
    if (err == ENOENT)
        return Err::FileNotFound;
    return errorFromErrno(err);
}

} // namespace gv

/*
 * Checks how a command line is split into program and argument, where the program is looked for,
 * and that a started program gets its argument byte for byte while the caller goes on at once. The
 * start tests put a small shell script named fontview into a temporary folder and follow it
 * through marker files: it writes args, then started, waits for release and ends with done. PATH,
 * the working directory and the style variable belong to the whole process, so a change to them
 * lasts beyond the statement that makes it.
 */
#include "platform/base/errors.h"
#include "platform/desktop/filenames.h"
#include "platform/desktop/programstarter.h"

#include "../support/fontfixtures.h"
#include "support/recordingprogramstarter.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

using namespace gv;

namespace {

// A stand-in program that writes down how it was started: its argument count, its first
// argument and the window style in its environment, separated by NUL bytes.
QString writeRecorder(const QString &folder, const QString &name, const QString &outputFolder)
{
    const QString file = folder + u'/' + name;
    // The script sets its own PATH because tests start it with one that lacks mv, touch and sleep.
    // The fields go to args.tmp and are renamed before started appears, so a test that sees
    // started finds args complete. The wait gives up after 200 rounds of 0.05 s, a little over 10
    // s, so a script whose test failed still ends. The output folder stands in single quotes and
    // must not contain one itself.
    const QByteArray script = "#!/bin/sh\nPATH=/usr/bin:/bin\n"
                              "out='" +
                              QFile::encodeName(outputFolder) +
                              "'\n"
                              "printf '%s\\0' \"$#\" \"$1\" \"${GLYVARIN_WINDOW_STYLE-unset}\" "
                              "> \"$out/args.tmp\"\n"
                              "mv \"$out/args.tmp\" \"$out/args\"\n"
                              "touch \"$out/started\"\n"
                              // Stay alive until the test lets go, to show nobody waits.
                              "i=0; while [ ! -e \"$out/release\" ] && [ $i -lt 200 ]; do "
                              "sleep 0.05; i=$((i+1)); done\n"
                              "touch \"$out/done\"\n";
    if (!fixtures::writeAll(file, script))
        return {};
    // Without the execute bit the script could not be started, and findProgram() would pass over
    // it.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return file;
}

// Sets PATH for the lifetime of the object.
class PathOverride
{
public:
    explicit PathOverride(const QByteArray &path) : m_old(qgetenv("PATH"))
    {
        qputenv("PATH", path);
    }
    // Runs on an early return too, so a failed check in a test does not leave the changed PATH to
    // the tests after it.
    ~PathOverride() { qputenv("PATH", m_old); }

private:
    QByteArray m_old;
};

} // namespace

// Qt Test calls init() before each test function and again before each data row; a slot ending in
// _data supplies the rows for the slot of the same name.
class TestProgramStarter : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void splitsAtFirstSpaceOnly_data();
    void splitsAtFirstSpaceOnly();
    void findsProgramFolderFirstThenPath();
    void argumentArrivesUnchanged_data();
    void argumentArrivesUnchanged();
    void missingProgramIsFileNotFound();
    void startsBesideQProcess();
    void recordingStarterRecords();

private:
    // Assigning a new folder in init() deletes the former one with its contents, so a marker file
    // from an earlier row cannot be taken for a new one.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString sub(const QString &name) const
    {
        QDir(m_dir->path()).mkpath(name);
        return m_dir->filePath(name);
    }
};

void TestProgramStarter::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The first space ends the program name and the rest stays untouched: in the row with two spaces,
// the second one belongs to the argument, giving " x". A command line ending in that space has an
// empty argument, while "fontview" alone has none; hasArgument keeps the two apart.
void TestProgramStarter::splitsAtFirstSpaceOnly_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("hasArgument");
    QTest::addColumn<QString>("argument");
    QTest::newRow("path") << "fontview /a/b.ttf"
                          << "fontview" << true << "/a/b.ttf";
    QTest::newRow("spaces stay") << "fontview /a b/c d.fon"
                                 << "fontview" << true << "/a b/c d.fon";
    QTest::newRow("leading space in path") << "fontview  x"
                                           << "fontview" << true << " x";
    QTest::newRow("quotes stay") << "fontview \"x\""
                                 << "fontview" << true << "\"x\"";
    QTest::newRow("empty path") << "fontview "
                                << "fontview" << true << "";
    QTest::newRow("no argument") << "fontview"
                                 << "fontview" << false << "";
}

void TestProgramStarter::splitsAtFirstSpaceOnly()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, program);
    QFETCH(bool, hasArgument);
    QFETCH(QString, argument);
    const CommandLine split = splitCommandLine(commandLine);
    QCOMPARE(split.program, program);
    QCOMPARE(split.argument.has_value(), hasArgument);
    // An empty optional must not be dereferenced. The row's flag can decide this because the check
    // above has already ended the test if it differs from has_value().
    if (hasArgument)
        QCOMPARE(*split.argument, argument);
}

void TestProgramStarter::findsProgramFolderFirstThenPath()
{
    const QString programFolder = sub("prog");
    const QString pathA = sub("pathA");
    const QString pathB = sub("pathB");
    const QString out = sub("out");
    const QString inPathB = writeRecorder(pathB, "fontview", out);
    // pathA comes first although it is still empty, so what is put there later is met before the
    // script in pathB.
    PathOverride path(QFile::encodeName(pathA + ":" + pathB));

    SystemProgramStarter starter(programFolder + u'/');
    QCOMPARE(starter.findProgram("fontview"), QFile::encodeName(inPathB));

    // A file that cannot be run, or a folder, does not count.
    QVERIFY(fixtures::writeAll(pathA + "/fontview", "not a program"));
    QVERIFY(QDir(programFolder).mkdir("fontview"));
    QCOMPARE(starter.findProgram("fontview"), QFile::encodeName(inPathB));

    // The program folder wins over PATH, with or without its trailing "/".
    QVERIFY(QDir(programFolder).rmdir("fontview"));
    const QString inFolder = writeRecorder(programFolder, "fontview", out);
    QCOMPARE(starter.findProgram("fontview"), QFile::encodeName(inFolder));
    QCOMPARE(SystemProgramStarter(programFolder).findProgram("fontview"),
             QFile::encodeName(inFolder));

    // Not found is reported as an empty result. An empty program name has to give the same,
    // although joined to a folder it would name the folder itself.
    QVERIFY(starter.findProgram("nosuchprogram").isEmpty());
    QVERIFY(starter.findProgram("").isEmpty());
}

// The argument column holds bytes rather than text, so that a name that is not UTF-8 can be given
// exactly. The empty row still expects one argument, because its command line ends in the
// separating space.
void TestProgramStarter::argumentArrivesUnchanged_data()
{
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<WindowStyle>("style");
    QTest::newRow("plain") << QByteArray("/usr/share/fonts/a.ttf") << WindowStyle::Normal;
    QTest::newRow("maximized") << QByteArray("/x/Testfont.fon") << WindowStyle::Maximized;
    QTest::newRow("spaces") << QByteArray("/my fonts/a  b.fon") << WindowStyle::Normal;
    QTest::newRow("quotes") << QByteArray("/x/\"quoted\" 'single'.fon") << WindowStyle::Normal;
    QTest::newRow("shell characters")
        << QByteArray("/x/a;b|c&d>e<f*`g`$HOME.fon") << WindowStyle::Normal;
    QTest::newRow("command substitution")
        << QByteArray("/x/$(touch pwned).fon") << WindowStyle::Normal;
    QTest::newRow("leading dash") << QByteArray("-platform") << WindowStyle::Normal;
    QTest::newRow("leading dash path") << QByteArray("--help.fon") << WindowStyle::Maximized;
    QTest::newRow("not UTF-8") << QByteArray("/x/caf\xe9\xff.fon") << WindowStyle::Normal;
    QTest::newRow("line break") << QByteArray("/x/a\nb.fon") << WindowStyle::Normal;
    QTest::newRow("empty") << QByteArray() << WindowStyle::Normal;
}

void TestProgramStarter::argumentArrivesUnchanged()
{
    QFETCH(QByteArray, argument);
    QFETCH(WindowStyle, style);
    const QString programFolder = sub("prog");
    const QString out = sub("out");
    QVERIFY(!writeRecorder(programFolder, "fontview", out).isEmpty());
    // A style left in our own environment must not reach the child.
    qputenv(WindowStyleVariable, "7");
    // PATH names an empty folder, so a fontview installed on the machine cannot be started in
    // place of the script.
    PathOverride path(QFile::encodeName(sub("empty")));
    const QString old = QDir::currentPath();
    QDir::setCurrent(out); // where "$(touch pwned)" would act, were a shell involved

    SystemProgramStarter starter(programFolder + u'/');
    const Err err = starter.start("fontview " + decodeFileName(argument), style);
    // Done before the first check, because a failing QCOMPARE returns at once and would leave the
    // variable set for later tests.
    qunsetenv(WindowStyleVariable);
    QCOMPARE(err, Err::None);

    // start() has returned while the program still runs: nothing waited for it.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out + "/started"), 10000);
    // The script is still waiting for release, which the next statement creates, so done cannot be
    // there unless the script's own time limit has run out.
    QVERIFY(!QFileInfo::exists(out + "/done"));
    QVERIFY(fixtures::writeAll(out + "/release", {}));
    // Creating done is the script's last act, so afterwards it writes nothing more into a folder
    // that is about to be deleted.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out + "/done"), 10000);
    QDir::setCurrent(old);

    // A NUL follows each of the three values, so splitting gives four pieces, the last one empty.
    // For "-platform" they are "1", "-platform", the style's number and "". A line break inside
    // the argument does not disturb this.
    const QList<QByteArray> fields = fixtures::readAll(out + "/args").split('\0');
    QCOMPARE(fields.size(), 4);
    QCOMPARE(fields[0], QByteArray("1"));
    QCOMPARE(fields[1], argument);
    QCOMPARE(fields[2], QByteArray::number(static_cast<int>(style)));
    QVERIFY(!QFileInfo::exists(out + "/pwned"));
}

// Nothing can be found in either empty folder. A bare name, an empty command line and a program
// given with its path must all be reported by start() itself.
void TestProgramStarter::missingProgramIsFileNotFound()
{
    PathOverride path(QFile::encodeName(sub("empty")));
    SystemProgramStarter starter(sub("prog") + u'/');
    QCOMPARE(starter.start("fontview /x/a.fon", WindowStyle::Normal), Err::FileNotFound);
    QCOMPARE(starter.start("", WindowStyle::Normal), Err::FileNotFound);
    QCOMPARE(starter.start("/no/such/fontview /x/a.fon", WindowStyle::Normal), Err::FileNotFound);
}

void TestProgramStarter::startsBesideQProcess()
{
    // The toolkit reaps the children of QProcess itself; starting our own must not upset it,
    // nor be upset by it.
    QProcess running;
    // Half a second makes it likely that this child is still alive when the starter creates its
    // own, so the two have to be told apart when they end.
    running.start("/bin/sh", {"-c", "sleep 0.5"});
    QVERIFY(running.waitForStarted());
    const QString programFolder = sub("prog");
    const QString out = sub("out");
    QVERIFY(!writeRecorder(programFolder, "fontview", out).isEmpty());
    // With release in place beforehand the script does not wait and goes straight on to done.
    QVERIFY(fixtures::writeAll(out + "/release", {}));
    SystemProgramStarter starter(programFolder);
    QCOMPARE(starter.start("fontview x", WindowStyle::Normal), Err::None);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out + "/done"), 10000);
    QVERIFY(running.waitForFinished(10000));
    // If other code had collected this child's exit status, QProcess could not report a normal
    // exit with code 0.
    QCOMPARE(running.exitStatus(), QProcess::NormalExit);
    QCOMPARE(running.exitCode(), 0);
}

void TestProgramStarter::recordingStarterRecords()
{
    RecordingProgramStarter starter;
    starter.result = Err::FileNotFound;
    // A failing QCOMPARE inside the callback leaves just the callback, and a callback that is not
    // called checks nothing; the count shows that it ran through to its end once.
    int seen = 0;
    starter.onStart = [&](const RecordingProgramStarter::Call &call) {
        QCOMPARE(call.commandLine, QStringLiteral("fontview a"));
        ++seen;
    };
    QCOMPARE(starter.start("fontview a", WindowStyle::Maximized), Err::FileNotFound);
    QCOMPARE(seen, 1);
    QCOMPARE(starter.calls.size(), size_t(1));
    QCOMPARE(starter.calls[0].windowStyle, WindowStyle::Maximized);
}

// Creates a main() with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestProgramStarter)
#include "tst_programstarter.moc"

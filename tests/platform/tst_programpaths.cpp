/*
 * Checks where the program looks for its files and which folders it makes. ProgramPaths::locate is
 * given a program path, a set of user folders and a function that says whether a folder can be
 * written; from the files present it chooses between the program's own folder and the user's.
 * UserFolders::fromEnvironment supplies such a set from environment variables, and
 * makePerUserFolders creates the chosen folders afterwards. init gives each test and each table
 * row a fresh temporary root, so files made for one layout cannot affect another.
 */
#include "platform/desktop/programpaths.h"

#include "../support/fontfixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/stat.h>

using namespace gv;

class TestProgramPaths : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls a slot of this name before each test and again before each row of a table.
    void init();
    void locatesFilesByLayout_data();
    void locatesFilesByLayout();
    void rootFolderGetsOneSeparator();
    void userFoldersFollowTheBaseDirectoryRules_data();
    void userFoldersFollowTheBaseDirectoryRules();
    void makesPerUserFoldersForTheUserAlone();

private:
    // Held by pointer so that init can replace it. Dropping the old object deletes its folder with
    // everything in it. root() may be used only once init has run.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString root() const { return m_dir->path(); }
    void touch(const QString &relative);
};

void TestProgramPaths::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Makes an empty layout real: the parent folders are created as needed, then a file of one byte. A
// failed QVERIFY leaves only this helper, so the caller goes on, but the test still counts as
// failed.
void TestProgramPaths::touch(const QString &relative)
{
    const QString path = root() + u'/' + relative;
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(fixtures::writeAll(path, "x"));
}

// The rows establish an order of choice. A help file beside the program, or no help file at all,
// keeps everything in the program's folder if that can be written. An installed help file in
// ../share/glyvarin, with none beside the program, selects the user's folders, and so does a
// program folder that is read-only.
void TestProgramPaths::locatesFilesByLayout_data()
{
    QTest::addColumn<QStringList>("files"); // made under the temporary root
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("runtime"); // the session has a runtime folder
    QTest::addColumn<bool>("perUser");
    QTest::addColumn<QString>("help");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QString>("start");

    // Paths below: "R" is the temporary root, "H" the home folder.
    QTest::newRow("build tree") << QStringList{"build/bin/glyvarin", "build/bin/glyvarin.hlp"}
                                << "build/bin/glyvarin" << true << true << false
                                << "R/build/bin/glyvarin.hlp"
                                << "R/build/bin/glyvarin.ini"
                                << "R/build/bin/"
                                << "R/build/bin/";
    QTest::newRow("copied folder without help") << QStringList{"copy/glyvarin"} << "copy/glyvarin"
                                                << true << true << false << "R/copy/glyvarin.hlp"
                                                << "R/copy/glyvarin.ini"
                                                << "R/copy/"
                                                << "R/copy/";
    // Installed, even where the folder can be written (root): the user's folders.
    QTest::newRow("installed") << QStringList{"usr/bin/glyvarin", "usr/share/glyvarin/glyvarin.hlp"}
                               << "usr/bin/glyvarin" << true << true << true
                               << "R/usr/share/glyvarin/glyvarin.hlp"
                               << "H/config/glyvarin/glyvarin.ini"
                               << "H/run/glyvarin/"
                               << "H/";
    // Without a runtime folder the resources go under the cache folder instead; settings and start
    // folder are the same as with one.
    QTest::newRow("installed, no runtime folder")
        << QStringList{"usr/bin/glyvarin", "usr/share/glyvarin/glyvarin.hlp"} << "usr/bin/glyvarin"
        << false << false << true << "R/usr/share/glyvarin/glyvarin.hlp"
        << "H/config/glyvarin/glyvarin.ini"
        << "H/cache/glyvarin/"
        << "H/";
    // A help file beside the program wins over an installed one: a build tree under a prefix.
    QTest::newRow("help beside and installed")
        << QStringList{"usr/bin/glyvarin", "usr/bin/glyvarin.hlp",
                       "usr/share/glyvarin/glyvarin.hlp"}
        << "usr/bin/glyvarin" << true << true << false << "R/usr/bin/glyvarin.hlp"
        << "R/usr/bin/glyvarin.ini"
        << "R/usr/bin/"
        << "R/usr/bin/";
    // The help file is still taken from beside the program, as it only has to be read. Settings
    // and resources have to be written, so they move to the user's folders.
    QTest::newRow("read-only copy") << QStringList{"ro/glyvarin", "ro/glyvarin.hlp"}
                                    << "ro/glyvarin" << false << true << true << "R/ro/glyvarin.hlp"
                                    << "H/config/glyvarin/glyvarin.ini"
                                    << "H/run/glyvarin/"
                                    << "H/";
    // Named after the program file, without its extension.
    QTest::newRow("renamed program")
        << QStringList{"usr/bin/sampler.bin", "usr/share/glyvarin/sampler.hlp"}
        << "usr/bin/sampler.bin" << true << true << true << "R/usr/share/glyvarin/sampler.hlp"
        << "H/config/glyvarin/sampler.ini"
        << "H/run/glyvarin/"
        << "H/";
    // A directory of the help file's name is no help file.
    QTest::newRow("folder named like the help file")
        << QStringList{"usr/bin/glyvarin", "usr/share/glyvarin/glyvarin.hlp/x"}
        << "usr/bin/glyvarin" << true << true << false << "R/usr/bin/glyvarin.hlp"
        << "R/usr/bin/glyvarin.ini"
        << "R/usr/bin/"
        << "R/usr/bin/";
}

void TestProgramPaths::locatesFilesByLayout()
{
    QFETCH(QStringList, files);
    QFETCH(QString, program);
    QFETCH(bool, writable);
    QFETCH(bool, runtime);
    QFETCH(bool, perUser);
    QFETCH(QString, help);
    QFETCH(QString, settings);
    QFETCH(QString, resource);
    QFETCH(QString, start);
    for (const QString &file : files)
        touch(file);

    const QString home = root() + QStringLiteral("/home");
    // Filled by hand rather than from the environment, so the result does not depend on the
    // session running the test. runtimeDir stays empty in rows without a runtime folder.
    UserFolders user;
    user.home = home;
    user.configHome = home + QStringLiteral("/config");
    user.cacheHome = home + QStringLiteral("/cache");
    if (runtime)
        user.runtimeDir = home + QStringLiteral("/run");
    QStringList asked;
    // The answer about writing comes from the row, not from the disk. Read-only cases therefore
    // need no change of permissions and work for root too, who may write nearly anywhere.
    const ProgramPaths paths =
        ProgramPaths::locate(root() + u'/' + program, user, [&](const QString &folder) {
            asked << folder;
            return writable;
        });

    // Replaces the leading letter with the real folder: "R/copy/" becomes the root followed by
    // "/copy/", and "H/" becomes the home folder with a closing slash.
    const auto expand = [&](QString path) {
        if (path.startsWith(u'R'))
            return root() + path.mid(1);
        return home + path.mid(1);
    };
    // Folder paths end in a slash, so a file name can be appended directly.
    const QString folder = QFileInfo(root() + u'/' + program).absolutePath() + u'/';
    QCOMPARE(paths.folder, folder);
    QCOMPARE(paths.perUser, perUser);
    QCOMPARE(paths.helpFile, expand(help));
    QCOMPARE(paths.settingsFile, expand(settings));
    QCOMPARE(paths.resourceFolder, expand(resource));
    QCOMPARE(paths.startFolder, expand(start));
    // Nothing is made while the paths are worked out.
    QVERIFY(!QFileInfo::exists(home));
}

// The folder of "/glyvarin" is "/" already. Adding a separator without looking would give "//" and
// "//glyvarin.ini". The function passed in claims the folder can be written, but only paths are
// worked out and nothing is put there.
void TestProgramPaths::rootFolderGetsOneSeparator()
{
    const ProgramPaths paths = ProgramPaths::locate(QStringLiteral("/glyvarin"), UserFolders{},
                                                    [](const QString &) { return true; });
    QCOMPARE(paths.folder, QStringLiteral("/"));
    QCOMPARE(paths.helpFile, QStringLiteral("/glyvarin.hlp"));
    QCOMPARE(paths.settingsFile, QStringLiteral("/glyvarin.ini"));
    QCOMPARE(paths.resourceFolder, QStringLiteral("/"));
}

// Rows of raw variable values and the folders they must lead to. "-" stands for a variable that is
// not set, which is a different case from one set to an empty string.
void TestProgramPaths::userFoldersFollowTheBaseDirectoryRules_data()
{
    QTest::addColumn<QByteArray>("config");  // XDG_CONFIG_HOME; "-" unset
    QTest::addColumn<QByteArray>("cache");   // XDG_CACHE_HOME
    QTest::addColumn<QByteArray>("runtime"); // XDG_RUNTIME_DIR; "R" the temporary root
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<QString>("cacheHome");
    QTest::addColumn<bool>("hasRuntime");

    QTest::newRow("unset") << QByteArray("-") << QByteArray("-") << QByteArray("-")
                           << "/home/u/.config"
                           << "/home/u/.cache" << false;
    // The closing slash of "/cfg/" is dropped, so names can be joined on with a single one. For
    // the runtime folder the row needs one that exists, hence the temporary root.
    QTest::newRow("set") << QByteArray("/cfg/") << QByteArray("/c") << QByteArray("R") << "/cfg"
                         << "/c" << true;
    // Relative values are to be ignored, as are empty ones.
    QTest::newRow("relative and empty")
        << QByteArray("cfg") << QByteArray("") << QByteArray("") << "/home/u/.config"
        << "/home/u/.cache" << false;
    // A runtime folder that does not exist is treated as none, which leads locate to the cache
    // folder.
    QTest::newRow("runtime folder missing")
        << QByteArray("-") << QByteArray("-") << QByteArray("/nonexistent/run") << "/home/u/.config"
        << "/home/u/.cache" << false;
}

void TestProgramPaths::userFoldersFollowTheBaseDirectoryRules()
{
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, cache);
    QFETCH(QByteArray, runtime);
    QFETCH(QString, configHome);
    QFETCH(QString, cacheHome);
    QFETCH(bool, hasRuntime);

    const QList<QByteArray> names{"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"};
    // Holds the old values in the order of names. The optional keeps "not set" apart from "set but
    // empty", so both can be put back as they were.
    QList<std::optional<QByteArray>> saved;
    for (const QByteArray &name : names) {
        saved << (qEnvironmentVariableIsSet(name.constData())
                      ? std::optional<QByteArray>(qgetenv(name.constData()))
                      : std::nullopt);
    }
    const auto set = [](const char *name, const QByteArray &value) {
        if (value == "-")
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("HOME", "/home/u");
    set("XDG_CONFIG_HOME", config);
    set("XDG_CACHE_HOME", cache);
    set("XDG_RUNTIME_DIR", runtime == "R" ? QFile::encodeName(root()) : runtime);
    const UserFolders user = UserFolders::fromEnvironment();
    // Restored before the first comparison, because a failed QCOMPARE returns at once and would
    // leave the changed variables to the tests that follow.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (saved[i])
            qputenv(names[i].constData(), *saved[i]);
        else
            qunsetenv(names[i].constData());
    }

    QCOMPARE(user.home, QStringLiteral("/home/u"));
    QCOMPARE(user.configHome, configHome);
    QCOMPARE(user.cacheHome, cacheHome);
    QCOMPARE(user.runtimeDir, hasRuntime ? root() : QString());
}

void TestProgramPaths::makesPerUserFoldersForTheUserAlone()
{
    // The two paths are of different kinds: settingsFile names a file, so its parent is the folder
    // to make, while resourceFolder is itself the folder.
    ProgramPaths paths;
    paths.settingsFile = root() + QStringLiteral("/config/glyvarin/glyvarin.ini");
    paths.resourceFolder = root() + QStringLiteral("/run/glyvarin/");

    // A copy that keeps its files in its own folder makes nothing.
    QVERIFY(makePerUserFolders(paths));
    QVERIFY(!QFileInfo::exists(root() + QStringLiteral("/config")));

    paths.perUser = true;
    QVERIFY(makePerUserFolders(paths));
    // "/config" is checked as well as the folder below it: a parent made along the way must be
    // just as private, not only the last folder of the path.
    for (const QString &folder : {QStringLiteral("/config"), QStringLiteral("/config/glyvarin"),
                                  QStringLiteral("/run/glyvarin")}) {
        struct stat st
        {};
        QVERIFY2(::stat(QFile::encodeName(root() + folder).constData(), &st) == 0,
                 qPrintable(folder));
        QVERIFY(S_ISDIR(st.st_mode));
        // The mask keeps the nine permission bits and drops the file type and special bits. 0700
        // means full access for the owner and none for group or others.
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
    }
    // Again, with the folders there, and with a file where a folder should be.
    QVERIFY(makePerUserFolders(paths));
    // rmdir removes only an empty folder. A plain file then takes its place, which the last call
    // must report as a failure rather than accept because something of that name exists.
    QVERIFY(QDir(root()).rmdir(QStringLiteral("run/glyvarin")));
    QVERIFY(fixtures::writeAll(root() + QStringLiteral("/run/glyvarin"), "x"));
    QVERIFY(!makePerUserFolders(paths));
}

QTEST_GUILESS_MAIN(TestProgramPaths)
#include "tst_programpaths.moc"

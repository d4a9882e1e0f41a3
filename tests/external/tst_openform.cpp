/*
 * Exercises the logic behind the External Fonts window with no real window: its folder, file and
 * drive lists, the file types, the viewing buttons and the folder kept in the settings file.
 * Window cases build a Tree of real files in a temporary folder, then a Form that joins an
 * Openform to a recording host, scripted message boxes and a list of view requests. They call
 * load() first, act on the form or its lists, then compare the lists, the shared
 * ExternalFontsState and the recordings. Closing runs from the form to the host and back into
 * unload(), so a second Form on the same tree shows what was saved. Pattern matching, stored
 * folder values and drive filtering are checked by calling their functions directly.
 */
#include "external/openform.h"
#include "platform/base/codepage.h"
#include "platform/desktop/filenames.h"
#include "platform/desktop/uiservices.h"
#include "support/files.h"
#include "support/scripteduiservices.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

using namespace gv;

// Lets this vector type travel through QTest::addColumn and QFETCH in the drive test. The macro
// has to stand at global scope, outside any namespace, which is why the type is fully qualified
// here.
Q_DECLARE_METATYPE(std::vector<gv::DriveList::Volume>)

namespace {

// Records what the logic asks of its window.
struct FakeHost : OpenformHost
{
    // The starting positions and width differ from what load() must set (top 0, width 5625), so a
    // call that never came would show up in the comparison.
    double top = -1;
    double left = -1;
    double outer = 6000;
    // Kept apart from the outer width because centring needs both: (19200 - 5625) / 2 = 6787.5 is
    // the left edge that the load test expects.
    double screen = 19200;
    int focusNextCalls = 0;
    int closeCalls = 0;
    // Run by closeWindow(). Form sets it to call unload(), standing in for the window system
    // telling the form that its window is going away.
    std::function<void()> onClose;

    void setTop(double twips) override { top = twips; }
    void setLeft(double twips) override { left = twips; }
    void setOuterWidth(double twips) override { outer = twips; }
    // Returns the width last set, not a constant, so logic that sets the width and then reads it
    // back to centre the window sees its own value.
    double outerWidth() const override { return outer; }
    double screenWidth() const override { return screen; }
    void focusNext() override { ++focusNextCalls; }
    void closeWindow() override
    {
        // Counted before the hook runs, so the count already includes this call if unload() or
        // anything it reaches looks at it.
        ++closeCalls;
        // An empty std::function throws when called, so a host without a hook has to be skipped.
        if (onClose)
            onClose();
    }
};

// Creates an empty file, or empties one that exists. Only names matter to these tests, so no font
// data is written. The parent folder must exist already.
void touch(const QString &path)
{
    QFile file(path);
    // qFatal ends the whole run. A QVERIFY in a helper would only return from the helper, and the
    // test would carry on with a file missing.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot create %s", qPrintable(path));
}

// A small tree of folders:
//   start/           the process's current folder stand-in, with start.ttf
//   fonts/           a.ttf b.TTF Z.ttf c.fon noext readme.txt .hidden.ttf, folder sub.ttf
//   one/             only.ttf
//   empty/
struct Tree
{
    // Owns everything on disk: its destructor removes the folder and its contents, so a Tree has
    // to outlive each Form that reads from it.
    QTemporaryDir dir;
    // Absolute paths without a trailing separator. Tests compare them directly with folder paths
    // and add u'/' where the form's currentDir is expected.
    QString start, fonts, one, empty, settings;

    Tree()
    {
        if (!dir.isValid())
            qFatal("no temporary folder");
        const QString root = dir.path();
        start = root + QStringLiteral("/start");
        fonts = root + QStringLiteral("/fonts");
        one = root + QStringLiteral("/one");
        empty = root + QStringLiteral("/empty");
        // Only the path is set here. The file does not exist until writeSettings() or a closing
        // form creates it, so a plain Tree is also the case of no settings file.
        settings = root + QStringLiteral("/glyvarin.ini");
        // The folders come first because touch() does not create parents. A folder called sub.ttf
        // matches *.ttf by name, so a list that failed to tell files from folders would show it.
        for (const QString &folder : {start, fonts, one, empty, fonts + QStringLiteral("/sub.ttf")})
            QDir().mkpath(folder);
        touch(start + QStringLiteral("/start.ttf"));
        // The mix covers case in names and extensions, a second font type, a name without a dot, a
        // file that is no font and a hidden file. With *.ttf it must come out as a.ttf, b.TTF,
        // Z.ttf.
        for (const char *name :
             {"a.ttf", "b.TTF", "Z.ttf", "c.fon", "noext", "readme.txt", ".hidden.ttf"})
            touch(fonts + u'/' + QString::fromLatin1(name));
        touch(one + QStringLiteral("/only.ttf"));
    }

    // Replaces the whole settings file with exactly these bytes. No text mode is used, so \r\n and
    // 0 bytes reach the reader unchanged. It must run before load() to have an effect on that
    // form.
    void writeSettings(const QByteArray &contents) const
    {
        QFile file(settings);
        // A short write is treated like a failed open, since a truncated settings file would make
        // a later comparison fail for the wrong reason.
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
            qFatal("cannot write settings");
    }
};

// One External Fonts window's logic over a tree, recording every viewing.
struct Form
{
    // A reference, because the state is meant to outlive one window: tests pass the same object to
    // a second Form and check what was carried over.
    ExternalFontsState &state;
    FakeHost host;
    ScriptedUiServices ui;
    std::vector<ViewRequest> views;
    // Declared last, so the host, the services and the view list it refers to are built before it
    // and destroyed after it.
    Openform form;

    // Wires the form to the recorders but does not load it; tests call form.load() themselves and
    // can look at the state before that. Without driveRoots the temporary folder is the only
    // drive. Both lambdas keep this object's address, so a Form must stay where it was built and
    // not be copied or moved.
    Form(ExternalFontsState &s, const Tree &tree, QStringList driveRoots = {})
        : state(s), form(s, host, ui, [this](const ViewRequest &r) { views.push_back(r); },
                         {tree.settings, QStringLiteral("/opt/glyvarin/"), tree.start,
                          driveRoots.isEmpty() ? QStringList{tree.dir.path()} : driveRoots})
    {
        // Completes the closing path: the Close button asks the host to close, the host counts the
        // call, and this hook runs unload() as a real window would on its way out.
        host.onClose = [this] { form.unload(); };
    }

    // File names of the recorded views, oldest first. An empty list means the action opened no
    // view at all.
    QStringList viewedFiles() const
    {
        QStringList names;
        for (const ViewRequest &r : views)
            names.append(r.currentFile);
        return names;
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot named without that ending, which then runs once per row. Each test
// makes its own Tree, so no files are shared between them.
class TestOpenform : public QObject
{
    Q_OBJECT
private slots:
    void patterns_data();
    void patterns();
    void fileListReadsMatchingVisibleFilesSorted();
    void fileListCurrentEntry();
    void folderListShowsTheWayDownThenSubfolders();
    void folderListRefusesWhatItCannotShow();
    void namesThatAreNotUtf8();
    void load_data();
    void load();
    void currentDirStaysEmptyUntilTheFirstFolderChange();
    void fileTypeChange_data();
    void fileTypeChange();
    void viewing_data();
    void viewing();
    void viewRequestCarriesTheWindowState();
    void closeWritesTheCaption();
    void folderNamesComeBackWhole_data();
    void folderNamesComeBackWhole();
    void storedFolderForms_data();
    void storedFolderForms();
    void rootFolderGetsNoSecondSeparator();
    void driveChange();
    void unreadableDriveChangesNothing();
    void drivesAreRootHomeAndUserVolumes_data();
    void drivesAreRootHomeAndUserVolumes();
};

// Each row is a file name, a pattern and whether they match. A pattern may be several joined by
// semicolons, and case is ignored on both sides.
void TestOpenform::patterns_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");

    QTest::newRow("same case") << "a.ttf"
                               << "*.ttf" << true;
    QTest::newRow("other case") << "ARIAL.TTF"
                                << "*.ttf" << true;
    QTest::newRow("other extension") << "a.fon"
                                     << "*.ttf" << false;
    // The pattern has to cover the whole name. Here .ttf is found in the middle, but .bak is left
    // over, so the name does not match.
    QTest::newRow("extension inside") << "a.ttf.bak"
                                      << "*.ttf" << false;
    // A trailing .* also accepts a name with no dot, so *.* means all files. Plain wildcard
    // matching would demand a dot and drop README.
    QTest::newRow("star dot star, no extension") << "README"
                                                 << "*.*" << true;
    QTest::newRow("star dot star, dotted") << "x.y.z"
                                           << "*.*" << true;
    QTest::newRow("name dot star, no extension") << "abc"
                                                 << "abc.*" << true;
    // Each ? stands for exactly one character: it takes the 1 in a1.fon, and .FON then matches
    // .fon regardless of case.
    QTest::newRow("question mark") << "a1.fon"
                                   << "a?.FON" << true;
    QTest::newRow("list, second") << "x.fon"
                                  << "*.ttf;*.fon" << true;
    QTest::newRow("list, none") << "x.otf"
                                << "*.ttf;*.fon" << false;
    // Square brackets in a file name have no special meaning; the name is matched as ordinary
    // text.
    QTest::newRow("brackets are plain") << "[a].ttf"
                                        << "*.ttf" << true;
    // Bytes kept from names that are not UTF-8 are lone surrogates; pairs are one character.
    QTest::newRow("kept byte") << QString::fromUtf16(u"caf\xdce9.TTF") << "*.ttf" << true;
    // One lone surrogate, U+DCE9, stands for the single byte E9 and has to count as one character
    // for the question mark.
    QTest::newRow("kept byte, one character")
        << QString::fromUtf16(u"\xdce9.fon") << "?.fon" << true;
    // This character takes two UTF-16 units, yet one ? must cover both. Counting units instead
    // would leave the second one unmatched.
    QTest::newRow("pair, one character")
        << QString::fromUtf16(u"\U0001F600.fon") << "?.fon" << true;
}

void TestOpenform::patterns()
{
    QFETCH(QString, name);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(FileList::matches(name, pattern), matches);
}

// Checks which entries a FileList shows, in what order, and that a refused folder leaves the old
// one in place. A new pattern is followed by refresh() before the names are read.
void TestOpenform::fileListReadsMatchingVisibleFilesSorted()
{
    Tree tree;
    FileList list(tree.fonts);
    list.setPattern(QStringLiteral("*.ttf"));
    list.refresh();
    // Hidden files and a folder named like a font stay out; case plays no part in order.
    QCOMPARE(list.names(), (QStringList{"a.ttf", "b.TTF", "Z.ttf"}));
    list.setPattern(QStringLiteral("*.*"));
    list.refresh();
    // Z.ttf comes last because z follows r when case is ignored. Ordering by character code would
    // put it first, since Z (0x5A) is below a (0x61).
    QCOMPARE(list.names(),
             (QStringList{"a.ttf", "b.TTF", "c.fon", "noext", "readme.txt", "Z.ttf"}));

    // A file and a missing path are both refused, and the list keeps its earlier folder instead of
    // ending up empty.
    QVERIFY(!list.setFolder(tree.fonts + QStringLiteral("/a.ttf")));
    QVERIFY(!list.setFolder(tree.dir.path() + QStringLiteral("/missing")));
    QCOMPARE(list.folder(), tree.fonts);
}

// The current index is -1 for no entry, or a position from 0 to count - 1. Other values are
// refused and leave the index alone.
void TestOpenform::fileListCurrentEntry()
{
    Tree tree;
    FileList list(tree.fonts);
    list.setPattern(QStringLiteral("*.ttf"));
    list.refresh();
    QCOMPARE(list.currentIndex(), -1);
    QCOMPARE(list.currentName(), QString());
    // The list holds a.ttf, b.TTF and Z.ttf, so 2 is the last valid index and 3 is the first one
    // past the end.
    QVERIFY(list.setCurrentIndex(2));
    QCOMPARE(list.currentName(), QStringLiteral("Z.ttf"));
    QVERIFY(!list.setCurrentIndex(3));
    QVERIFY(!list.setCurrentIndex(-2));
    QCOMPARE(list.currentIndex(), 2);
    // Re-reading drops the current entry even though nothing on disk changed, since an old index
    // might point at another file afterwards.
    list.refresh();
    QCOMPARE(list.currentIndex(), -1);

    FileList none(tree.empty);
    none.refresh();
    QVERIFY(!none.setCurrentIndex(0));
    // Choosing no entry succeeds even in an empty list, where 0 is already out of range.
    QVERIFY(none.setCurrentIndex(-1));
}

void TestOpenform::folderListShowsTheWayDownThenSubfolders()
{
    Tree tree;
    QDir().mkpath(tree.start + QStringLiteral("/beta"));
    QDir().mkpath(tree.start + QStringLiteral("/Alpha"));
    QDir().mkpath(tree.start + QStringLiteral("/.fonts/inside"));
    QDir().mkpath(tree.start + QStringLiteral("/.local"));
    // The trailing separator must be dropped, so that path() gives the same text as the folder
    // without it.
    FolderList list(tree.start + QStringLiteral("/"));
    QCOMPARE(list.path(), tree.start);

    // Bound to the list's own entries and read again after setPath() below, where it has to show
    // the new contents.
    const auto &entries = list.entries();
    const QStringList parts = tree.start.split(u'/', Qt::SkipEmptyParts);
    // One entry for the root, one for each part of the path and two for the visible subfolders.
    // For a path such as /tmp/x/start that is 1 + 3 + 2 = 6, with the current entry at index 3.
    QCOMPARE(entries.size(), static_cast<std::size_t>(1 + parts.size() + 2));
    QCOMPARE(entries[0].path, QStringLiteral("/"));
    QCOMPARE(entries[0].level, 0);
    QCOMPARE(list.currentEntry(), static_cast<int>(parts.size()));
    QCOMPARE(entries[list.currentEntry()].path, tree.start);
    // From the root to the current folder each entry is open, and its level equals its index,
    // because each step down adds one entry and one level.
    for (int i = 0; i <= list.currentEntry(); ++i) {
        QVERIFY(entries[i].open);
        QCOMPARE(entries[i].level, i);
    }
    QStringList subfolders;
    // What follows the current entry is its direct subfolders: closed, one level deeper and in
    // name order regardless of case.
    for (std::size_t i = list.currentEntry() + 1; i < entries.size(); ++i) {
        QVERIFY(!entries[i].open);
        QCOMPARE(entries[i].level, list.currentEntry() + 1);
        QCOMPARE(entries[i].path, tree.start + u'/' + entries[i].name);
        subfolders.append(entries[i].name);
    }
    // Hidden folders stay out.
    QCOMPARE(subfolders, (QStringList{"Alpha", "beta"}));

    // A path into a hidden folder still opens it: the way down shows it, then what it holds.
    QVERIFY(list.setPath(tree.start + QStringLiteral("/.fonts")));
    QCOMPARE(list.path(), tree.start + QStringLiteral("/.fonts"));
    QCOMPARE(entries[list.currentEntry()].name, QStringLiteral(".fonts"));
    // The way down takes currentEntry() + 1 entries and the folder inside adds one more. The
    // visible neighbours Alpha and beta must be gone, as they are not part of the new folder.
    QCOMPARE(entries.size(), static_cast<std::size_t>(list.currentEntry() + 2));
    QCOMPARE(entries.back().name, QStringLiteral("inside"));
}

// An empty path, a missing folder and a plain file all make setPath() return false, with the path
// unchanged and no signal sent.
void TestOpenform::folderListRefusesWhatItCannotShow()
{
    Tree tree;
    FolderList list(tree.start);
    int changes = 0;
    // Counts notifications, because a listener that was told of a change that did not happen would
    // reset its file list and current entry for nothing.
    connect(&list, &FolderList::pathChanged, [&] { ++changes; });

    QVERIFY(!list.setPath(QString()));
    QVERIFY(!list.setPath(tree.dir.path() + QStringLiteral("/missing")));
    QVERIFY(!list.setPath(tree.start + QStringLiteral("/start.ttf")));
    QCOMPARE(changes, 0);
    QCOMPARE(list.path(), tree.start);

    // The same folder, however written, is no change.
    QVERIFY(list.setPath(tree.start + QStringLiteral("/../start/")));
    QCOMPARE(changes, 0);

    QVERIFY(list.setPath(tree.fonts));
    QCOMPARE(changes, 1);
    QCOMPARE(list.path(), tree.fonts);
}

void TestOpenform::namesThatAreNotUtf8()
{
    // Names from older systems may be Latin-1 bytes; they are listed, opened and viewed
    // under their own bytes.
    Tree tree;
    // The bytes E9 and E0 are é and à in Latin-1 but not valid UTF-8 where they stand. The path is
    // built as bytes, as a QString could not be turned back into these names by the usual
    // conversion.
    const QByteArray folderBytes = QFile::encodeName(tree.start) + "/d\xe9j\xe0";
    const QByteArray fileBytes = folderBytes + "/caf\xe9.TTF";
    // Plain system calls take the bytes as they are, so the folder and file get exactly these
    // names on disk.
    QCOMPARE(::mkdir(folderBytes.constData(), 0700), 0);
    const int fd = ::open(fileBytes.constData(), O_CREAT | O_WRONLY, 0600);
    QVERIFY(fd >= 0);
    ::close(fd);
    // The toolkit cannot name them to remove them.
    const auto cleanup = qScopeGuard([&] {
        ::unlink(fileBytes.constData());
        ::rmdir(folderBytes.constData());
    });

    ExternalFontsState state;
    Form f(state, tree);
    f.form.load();
    // decodeFileName() has to give the same text as the folder list does for these bytes,
    // otherwise the entry would not be found below.
    const QString folder = decodeFileName(folderBytes);
    bool listed = false;
    for (const FolderList::Entry &entry : f.form.folders().entries())
        listed = listed || entry.path == folder;
    QVERIFY(listed);

    QVERIFY(f.form.folders().setPath(folder));
    // The file ends in .TTF and the form starts with *.ttf, so this also shows that a name with a
    // kept byte passes the pattern.
    QCOMPARE(f.form.files().count(), 1);
    f.form.buttonClick(Openform::OpenButton);
    QCOMPARE(f.views.size(), 1u);
    const ViewRequest &view = f.views[0];
    // currentDir ends in a separator after a folder change, so joining the two gives the full
    // path. Encoding it must return the original bytes, or the viewer could not open the file.
    QCOMPARE(encodeFileName(view.currentDir + view.currentFile), fileBytes);
}

// Rows of settings contents and the folder load() should end up in. The marks <fonts>, <start> and
// <root> are replaced by load(), as the temporary paths are not known when the table is made.
void TestOpenform::load_data()
{
    QTest::addColumn<QByteArray>("settings");    // null: no settings file
    QTest::addColumn<QString>("expectedFolder"); // "fonts" or "start"
    QTest::addColumn<bool>("folderChanged");

    QTest::newRow("names a folder")
        << QByteArray("[Settings]\r\nDir=<fonts>\r\n") << "fonts" << true;
    QTest::newRow("folder with a trailing /")
        << QByteArray("[Settings]\nDir=<fonts>/\n") << "fonts" << true;
    QTest::newRow("spaces around the value")
        << QByteArray("[Settings]\nDir =   <fonts>   \n") << "fonts" << true;
    // A value that cannot be shown as a folder is ignored without a message, and the window stays
    // in its starting folder.
    QTest::newRow("missing folder")
        << QByteArray("[Settings]\nDir=<root>/gone\n") << "start" << false;
    QTest::newRow("names a file") << QByteArray("[Settings]\nDir=<fonts>/a.ttf\n") << "start"
                                  << false;
    QTest::newRow("empty value") << QByteArray("[Settings]\nDir=\n") << "start" << false;
    QTest::newRow("no key") << QByteArray("[Settings]\nSize=3\n") << "start" << false;
    QTest::newRow("no section") << QByteArray("[Other]\nDir=<fonts>\n") << "start" << false;
    QTest::newRow("no settings file") << QByteArray() << "start" << false;
    // Naming the starting folder is valid but changes nothing, so folderChanged is false: no entry
    // becomes current and currentDir stays empty.
    QTest::newRow("the folder it starts in")
        << QByteArray("[Settings]\nDir=<start>\n") << "start" << false;
    // The value ends at a 0 byte, as the buffer it is read into ends there: the folder shown
    // and saved is the one that was checked.
    QTest::newRow("0 byte ends the value")
        << QByteArray("[Settings]\nDir=<fonts>\0/../../no-such-folder\n", 45) << "fonts" << true;
    // The value is empty because the 0 byte comes before the path, so this acts like the row with
    // an empty value.
    QTest::newRow("0 byte first") << QByteArray("[Settings]\nDir=\0<fonts>\n", 24) << "start"
                                  << false;
    // With 120 letters after the folder the value is longer than 99 characters, and what remains
    // after the cut names no existing folder.
    QTest::newRow("more than 99 characters cut")
        << QByteArray("[Settings]\nDir=<fonts>/" + QByteArray(120, 'x') + "\n") << "start" << false;
}

void TestOpenform::load()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, expectedFolder);
    QFETCH(bool, folderChanged);

    Tree tree;
    // A null array leaves the settings file out altogether, which differs from writing an empty
    // one.
    if (!settings.isNull()) {
        settings.replace("<fonts>", tree.fonts.toLocal8Bit());
        settings.replace("<start>", tree.start.toLocal8Bit());
        settings.replace("<root>", tree.dir.path().toLocal8Bit());
        tree.writeSettings(settings);
    }
    const QString folder = expectedFolder == QStringLiteral("fonts") ? tree.fonts : tree.start;

    ExternalFontsState state;
    Form f(state, tree);
    // The caption before load() is only a label. Afterwards it holds the folder, which closing
    // then saves.
    QCOMPARE(f.form.dirCaption(), QStringLiteral("Dir:"));
    f.form.load();

    QCOMPARE(f.host.top, 0.0);
    QCOMPARE(f.host.outer, 5625.0);
    QCOMPARE(f.host.left, (19200.0 - 5625.0) / 2);
    QCOMPARE(f.form.fileTypes(),
             (QStringList{"TrueType (*.ttf)", "Fonts (*.fon)", "All Files (*.*)"}));
    QCOMPARE(f.form.fileTypeIndex(), 0);
    QCOMPARE(f.form.files().pattern(), QStringLiteral("*.ttf"));

    QCOMPARE(f.form.folders().path(), folder);
    QCOMPARE(f.form.files().folder(), folder);
    QCOMPARE(f.form.dirCaption(), folder);
    // A folder change during loading makes the first file current and fills currentDir with a
    // trailing separator. Starting in the same folder does neither, although the files are listed
    // in both cases.
    if (folderChanged) {
        QCOMPARE(f.form.files().names(), (QStringList{"a.ttf", "b.TTF", "Z.ttf"}));
        QCOMPARE(f.form.files().currentIndex(), 0);
        QCOMPARE(state.currentDir, folder + u'/');
    } else {
        QCOMPARE(f.form.files().names(), QStringList{"start.ttf"});
        QCOMPARE(f.form.files().currentIndex(), -1);
        QCOMPARE(state.currentDir, QString());
    }
    QVERIFY(f.ui.messages.empty());
    QVERIFY(f.views.empty());
}

// currentDir is set by a change of folder, not by loading. Its value then stays in the shared
// state after the window is gone.
void TestOpenform::currentDirStaysEmptyUntilTheFirstFolderChange()
{
    Tree tree;
    ExternalFontsState state;
    {
        Form f(state, tree);
        f.form.load();
        QCOMPARE(state.currentDir, QString());
        // A file viewed now has its bare name as its full name.
        f.form.buttonClick(Openform::OpenButton);
        QCOMPARE(f.views.size(), 1u);
        QCOMPARE(f.views[0].currentDir, QString());
        QCOMPARE(f.views[0].currentFile, QStringLiteral("start.ttf"));

        QVERIFY(f.form.folders().setPath(tree.one));
        QCOMPARE(state.currentDir, tree.one + u'/');
        QCOMPARE(f.form.dirCaption(), tree.one);
        QCOMPARE(f.form.files().names(), QStringList{"only.ttf"});
        QCOMPARE(f.form.files().currentIndex(), 0);
    }
    // Both outlive the window; a new window reads its folder anew from the settings file.
    QCOMPARE(state.currentDir, tree.one + u'/');
    QCOMPARE(state.currentFile, QStringLiteral("start.ttf"));
    // This window was never closed through the form, so no folder was saved and the new one begins
    // in start. As that is no folder change, currentDir still names the folder one.
    Form again(state, tree);
    again.form.load();
    QCOMPARE(again.form.folders().path(), tree.start);
    QCOMPARE(state.currentDir, tree.one + u'/');
}

// Rows give the index chosen after the list has been showing *.fon. The row for index 1 chooses
// the same type again and must still re-read the folder.
void TestOpenform::fileTypeChange_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("names");

    // new.fon appears after the list was first read: only re-reading finds it.
    QTest::newRow("TrueType") << 0 << "*.ttf" << QStringList{"a.ttf", "b.TTF", "Z.ttf"};
    QTest::newRow("Fonts") << 1 << "*.fon" << QStringList{"c.fon", "new.fon"};
    QTest::newRow("All Files") << 2 << "*.*"
                               << QStringList{"a.ttf", "b.TTF",      "c.fon", "new.fon",
                                              "noext", "readme.txt", "Z.ttf"};
    // Any other index keeps the pattern and still re-reads.
    QTest::newRow("none chosen") << -1 << "*.fon" << QStringList{"c.fon", "new.fon"};
}

void TestOpenform::fileTypeChange()
{
    QFETCH(int, index);
    QFETCH(QString, pattern);
    QFETCH(QStringList, names);

    Tree tree;
    tree.writeSettings("[Settings]\nDir=" + tree.fonts.toLocal8Bit() + "\n");
    ExternalFontsState state;
    Form f(state, tree);
    f.form.load();
    // Switches to *.fon and makes c.fon current, so that the choice below has both a pattern to
    // keep and a current entry to lose.
    f.form.chooseFileType(1);
    QVERIFY(f.form.files().setCurrentIndex(0));
    touch(tree.fonts + QStringLiteral("/new.fon"));

    f.form.chooseFileType(index);
    QCOMPARE(f.form.files().pattern(), pattern);
    QCOMPARE(f.form.files().names(), names);
    QCOMPARE(f.form.files().currentIndex(), -1);
}

// Each row starts from a current entry, performs one action and lists its full effect: files
// viewed, the entry afterwards, messages, beeps and focus moves. In the folder fonts the indexes
// are 0 for a.ttf, 1 for b.TTF and 2 for Z.ttf.
void TestOpenform::viewing_data()
{
    QTest::addColumn<QString>("folder"); // "fonts", "one" or "empty"
    QTest::addColumn<int>("current");    // set before the action; -2: a change of file type
    QTest::addColumn<int>("action");     // a button index, or -1 for a double-click
    QTest::addColumn<QStringList>("viewed");
    QTest::addColumn<int>("currentAfter");
    QTest::addColumn<int>("messages");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<int>("focusNext");

    const int open = Openform::OpenButton;
    const int next = Openform::NextButton;
    const int back = Openform::BackButton;
    const int dbl = -1;
    const QStringList none;

    // With nothing to view, all four actions give the same result: one message, with no view, beep
    // or focus move.
    for (int action : {open, next, back, dbl})
        QTest::addRow("empty list, action %d", action)
            << "empty" << -1 << action << none << -1 << 1 << 0 << 0;

    // Open and a double-click view the current entry and move the focus on. Next and Back leave
    // the focus where it is, so they can be pressed repeatedly.
    QTest::newRow("one entry, Open")
        << "one" << 0 << open << QStringList{"only.ttf"} << 0 << 0 << 0 << 1;
    // At the ends the two directions differ: Next on the last entry beeps, while Back on the first
    // does nothing audible. With one entry, index 0 is both ends.
    QTest::newRow("one entry, Next beeps") << "one" << 0 << next << none << 0 << 0 << 1 << 0;
    QTest::newRow("one entry, Back silent") << "one" << 0 << back << none << 0 << 0 << 0 << 0;
    QTest::newRow("one entry, double-click")
        << "one" << 0 << dbl << QStringList{"only.ttf"} << 0 << 0 << 0 << 1;

    QTest::newRow("first entry, Next")
        << "fonts" << 0 << next << QStringList{"b.TTF"} << 1 << 0 << 0 << 0;
    QTest::newRow("first entry, Back silent") << "fonts" << 0 << back << none << 0 << 0 << 0 << 0;
    QTest::newRow("middle entry, Open")
        << "fonts" << 1 << open << QStringList{"b.TTF"} << 1 << 0 << 0 << 1;
    QTest::newRow("last entry, Next beeps") << "fonts" << 2 << next << none << 2 << 0 << 1 << 0;
    QTest::newRow("last entry, Back")
        << "fonts" << 2 << back << QStringList{"b.TTF"} << 1 << 0 << 0 << 0;

    // From -1, Next steps to 0 like any other step of one, so the first file is viewed. Back has
    // nowhere to go and leaves the index at -1.
    QTest::newRow("no current entry, Next takes the first")
        << "fonts" << -1 << next << QStringList{"a.ttf"} << 0 << 0 << 0 << 0;
    QTest::newRow("no current entry, Back silent")
        << "fonts" << -1 << back << none << -1 << 0 << 0 << 0;
    QTest::newRow("no current entry, Open takes the first")
        << "fonts" << -1 << open << QStringList{"a.ttf"} << 0 << 0 << 0 << 1;
    QTest::newRow("one entry not current, Next takes it")
        << "one" << -1 << next << QStringList{"only.ttf"} << 0 << 0 << 0 << 0;

    // Choosing a file type re-reads the list and clears the current entry, so these rows must
    // behave like the ones that start from -1.
    QTest::newRow("after a type change, Next takes the first")
        << "fonts" << -2 << next << QStringList{"a.ttf"} << 0 << 0 << 0 << 0;
    QTest::newRow("after a type change, Back silent")
        << "fonts" << -2 << back << none << -1 << 0 << 0 << 0;
}

void TestOpenform::viewing()
{
    QFETCH(QString, folder);
    QFETCH(int, current);
    QFETCH(int, action);
    QFETCH(QStringList, viewed);
    QFETCH(int, currentAfter);
    QFETCH(int, messages);
    QFETCH(int, beeps);
    QFETCH(int, focusNext);

    Tree tree;
    const QString path = folder == QStringLiteral("fonts") ? tree.fonts
                         : folder == QStringLiteral("one") ? tree.one
                                                           : tree.empty;
    tree.writeSettings("[Settings]\nDir=" + path.toLocal8Bit() + "\n");
    ExternalFontsState state;
    // A name that is in no folder of the tree. If the action views nothing, it must still be there
    // afterwards.
    state.currentFile = QStringLiteral("earlier.ttf");
    Form f(state, tree);
    f.form.load();
    QCOMPARE(f.form.folders().path(), path);

    // chooseFileType(0) picks the pattern already in use, so the names stay the same and only the
    // current entry is cleared.
    if (current == -2)
        f.form.chooseFileType(0);
    else
        QVERIFY(f.form.files().setCurrentIndex(current));

    if (action == -1)
        f.form.fileDoubleClick();
    else
        f.form.buttonClick(action);

    QCOMPARE(f.viewedFiles(), viewed);
    QCOMPARE(f.form.files().currentIndex(), currentAfter);
    QCOMPARE(state.currentFile, viewed.isEmpty() ? QStringLiteral("earlier.ttf") : viewed.last());
    QCOMPARE(static_cast<int>(f.ui.messages.size()), messages);
    if (messages) {
        QCOMPARE(f.ui.messages[0].prompt, QStringLiteral("Please select a file."));
        QCOMPARE(f.ui.messages[0].style, MsgStyle::OkExclamation);
        QCOMPARE(f.ui.messages[0].title, QStringLiteral("Glyvarin"));
    }
    QCOMPARE(f.ui.beeps, beeps);
    QCOMPARE(f.host.focusNextCalls, focusNext);
    QCOMPARE(f.host.closeCalls, 0);
}

// The maximised flag is taken at the moment of each view: the first request is made before
// setMaximized(true) and the second after it, so they must differ.
void TestOpenform::viewRequestCarriesTheWindowState()
{
    Tree tree;
    tree.writeSettings("[Settings]\nDir=" + tree.fonts.toLocal8Bit() + "\n");
    ExternalFontsState state;
    Form f(state, tree);
    f.form.load();
    f.form.buttonClick(Openform::OpenButton);
    f.form.setMaximized(true);
    f.form.buttonClick(Openform::NextButton);
    QCOMPARE(f.views.size(), 2u);
    QCOMPARE(f.views[0].currentDir, tree.fonts + u'/');
    QCOMPARE(f.views[0].currentFile, QStringLiteral("a.ttf"));
    QCOMPARE(f.views[0].maximized, false);
    QCOMPARE(f.views[0].programFolder, QStringLiteral("/opt/glyvarin/"));
    QCOMPARE(f.views[1].currentFile, QStringLiteral("b.TTF"));
    QCOMPARE(f.views[1].maximized, true);
}

// Saving happens on closing, not when the folder changes, and only the Dir value is replaced. The
// comment line, the other section and the \r\n line ends must survive.
void TestOpenform::closeWritesTheCaption()
{
    Tree tree;
    tree.writeSettings("; kept\r\n[Other]\r\nA=1\r\n[Settings]\r\nDir=/nowhere\r\n");
    ExternalFontsState state;
    Form f(state, tree);
    f.form.load();
    QCOMPARE(f.form.dirCaption(), tree.start);
    QVERIFY(f.form.folders().setPath(tree.one));
    // The folder shown is already tree.one, but the file still holds its old bytes at this point.
    QCOMPARE(test::fileBytes(tree.settings),
             QByteArray("; kept\r\n[Other]\r\nA=1\r\n[Settings]\r\nDir=/nowhere\r\n"));

    f.form.buttonClick(Openform::CloseButton);
    QCOMPARE(f.host.closeCalls, 1);
    QCOMPARE(test::fileBytes(tree.settings),
             "; kept\r\n[Other]\r\nA=1\r\n[Settings]\r\nDir=" + tree.one.toLocal8Bit() + "\r\n");
}

// A folder name that the code page can hold is stored in that code page. One that it cannot hold
// is stored as a file URL, so no character is lost. Each row says which form to expect.
void TestOpenform::folderNamesComeBackWhole_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain"); // stored in the code page, as earlier versions did

    QTest::newRow("Cyrillic under 1252") << 1252 << QStringLiteral(u"Шрифты") << false;
    QTest::newRow("Cyrillic under 1251") << 1251 << QStringLiteral(u"Шрифты") << true;
    QTest::newRow("Greek under 1251") << 1251 << QStringLiteral(u"Γραμματοσειρές") << false;
    QTest::newRow("Japanese under 932") << 932 << QStringLiteral(u"フォント") << true;
    QTest::newRow("Korean under 932") << 932 << QStringLiteral(u"글꼴") << false;
    QTest::newRow("Latin-1 and % under 1252") << 1252 << QStringLiteral(u"Café 100%") << true;
    // Combines blanks at both ends, which a plain value would lose, with # and ?, which have a
    // meaning of their own in a URL.
    QTest::newRow("spaces and # beside Cyrillic")
        << 1252 << QStringLiteral(u" мои #шрифты? ") << false;
}

void TestOpenform::folderNamesComeBackWhole()
{
    QFETCH(int, codePage);
    QFETCH(QString, name);
    QFETCH(bool, plain);
    const std::optional<CodePage> page = CodePage::load(codePage);
    QVERIFY(page);
    // Lives until the end of the test, so the window that saves and the one that reads back both
    // run under the same code page.
    const ScopedCodePage scope(*page);

    Tree tree;
    const QString folder = tree.dir.path() + u'/' + name;
    QVERIFY(QDir().mkpath(folder));
    touch(folder + QStringLiteral("/inside.ttf"));
    ExternalFontsState state;
    {
        Form f(state, tree);
        f.form.load();
        QVERIFY(f.form.folders().setPath(folder));
        f.form.buttonClick(Openform::CloseButton);
    }
    const QByteArray settings = test::fileBytes(tree.settings);
    // Taking everything after Dir= works because it is the last line of a file that the form
    // created itself; trimmed() then removes the line end.
    QByteArray value = settings.mid(settings.indexOf("Dir=") + 4).trimmed();
    if (value.startsWith('"') && value.endsWith('"')) // blanks at an end are kept in quotes
        value = value.sliced(1, value.size() - 2);
    if (plain) {
        QCOMPARE(value, page->encode(folder));
    } else {
        QVERIFY(value.startsWith("file:///"));
        // A question mark would be the sign of a character replaced in encoding. The check is
        // skipped when the folder name has one of its own.
        QVERIFY(!value.contains('?') || name.contains(u'?'));
    }

    Form again(state, tree);
    again.form.load();
    QCOMPARE(again.form.folders().path(), folder);
    QCOMPARE(again.form.dirCaption(), folder);
    QCOMPARE(again.form.files().names(), QStringList{QStringLiteral("inside.ttf")});
}

void TestOpenform::storedFolderForms_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("folder");

    QTest::newRow("plain, as every earlier file") << QByteArray("/srv/fonts") << "/srv/fonts";
    // Escapes count only in a value that is a file URL. Here %41 stays as three characters and
    // does not become A.
    QTest::newRow("plain with escapes is not unescaped")
        << QByteArray("/srv/a%41b") << "/srv/a%41b";
    QTest::newRow("plain 1252 byte") << QByteArray("/srv/caf\xe9") << QStringLiteral(u"/srv/café");
    // %D0%A8 are the two UTF-8 bytes of Ш, %20 is a blank and %25 a percent sign, which gives
    // /srv/Ш x%.
    QTest::newRow("escaped UTF-8 bytes")
        << QByteArray("file:///srv/%D0%A8%20x%25") << QStringLiteral(u"/srv/Ш x%");
    QTest::newRow("UTF-8 bytes as they are")
        << QByteArray("file:///srv/\xd0\xa8 x%25") << QStringLiteral(u"/srv/Ш x%");
    // A value cut by a length limit can end in the middle of an escape. The incomplete %D is
    // dropped and the part before it is kept.
    QTest::newRow("URL cut inside an escape loses that escape")
        << QByteArray("file:///srv/ab%D") << QStringLiteral(u"/srv/ab");
    // Without a third slash there is no absolute path, so the whole text is taken as a plain
    // folder name.
    QTest::newRow("not a URL of an absolute path") << QByteArray("file://x") << "file://x";
}

void TestOpenform::storedFolderForms()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, folder);
    const CodePage cp1252;
    QCOMPARE(folderFromStoredValue(stored, cp1252), folder);
    // What is written for the folder reads back as it.
    QCOMPARE(folderFromStoredValue(cp1252.encode(storedFolderValue(folder, cp1252)), cp1252),
             folder);
}

// The root already ends in a separator, so currentDir must be / and not //. The other folders in
// these tests get one added.
void TestOpenform::rootFolderGetsNoSecondSeparator()
{
    Tree tree;
    ExternalFontsState state;
    Form f(state, tree, {QStringLiteral("/")});
    f.form.load();
    QVERIFY(f.form.folders().setPath(QStringLiteral("/")));
    QCOMPARE(state.currentDir, QStringLiteral("/"));
    QCOMPARE(f.form.dirCaption(), QStringLiteral("/"));
    QCOMPARE(f.form.files().folder(), QStringLiteral("/"));
    f.form.buttonClick(Openform::CloseButton);

    // The next window starts at the root again.
    QCOMPARE(test::fileBytes(tree.settings), QByteArray("[Settings]\nDir=/\n"));
    Form again(state, tree, {QStringLiteral("/")});
    again.form.load();
    QCOMPARE(again.form.folders().path(), QStringLiteral("/"));
}

// Follows three drives, two of them inside the first, through first visits, returns and a
// remembered folder that has been deleted.
void TestOpenform::driveChange()
{
    Tree tree;
    const QString driveA = tree.dir.path() + QStringLiteral("/driveA");
    const QString driveB = tree.dir.path() + QStringLiteral("/driveB");
    QDir().mkpath(driveA + QStringLiteral("/deep/er"));
    QDir().mkpath(driveB + QStringLiteral("/inner"));
    touch(driveB + QStringLiteral("/b.ttf"));
    touch(driveB + QStringLiteral("/inner/i.ttf"));
    tree.writeSettings("[Settings]\nDir=" + driveA.toLocal8Bit() + "/deep/er\n");

    ExternalFontsState state;
    Form f(state, tree, {tree.dir.path(), driveA, driveB});
    DriveList &drives = f.form.drives();
    QCOMPARE(drives.count(), 3);
    QCOMPARE(drives.text(1), driveA);
    // Nested roots: the longest one holds the folder.
    QCOMPARE(drives.currentIndex(), 0);
    f.form.load();
    QCOMPARE(drives.currentIndex(), 1);

    // A drive not visited yet opens at its root, and that is a folder change.
    f.form.driveChange(2);
    QCOMPARE(f.form.folders().path(), driveB);
    QCOMPARE(state.currentDir, driveB + u'/');
    QCOMPARE(f.form.files().names(), QStringList{"b.ttf"});
    QCOMPARE(drives.currentIndex(), 2);
    // Moving within a drive updates the folder remembered for it, which the second visit to drive
    // 2 below relies on.
    QVERIFY(f.form.folders().setPath(driveB + QStringLiteral("/inner")));

    // Each drive remembers its own folder.
    f.form.driveChange(1);
    QCOMPARE(f.form.folders().path(), driveA + QStringLiteral("/deep/er"));
    f.form.driveChange(2);
    QCOMPARE(f.form.folders().path(), driveB + QStringLiteral("/inner"));
    QCOMPARE(f.form.files().names(), QStringList{"i.ttf"});

    // A remembered folder that has gone: the drive's root instead.
    QVERIFY(QDir(driveA + QStringLiteral("/deep")).removeRecursively());
    f.form.driveChange(1);
    QCOMPARE(f.form.folders().path(), driveA);
    QVERIFY(f.ui.messages.empty());
}

// A drive that cannot be opened costs one message and nothing else: folder, caption, currentDir,
// file list and current entry must all be as before.
void TestOpenform::unreadableDriveChangesNothing()
{
    Tree tree;
    // Only the path is made; the folder is never created, so this drive's root cannot be opened.
    const QString gone = tree.dir.path() + QStringLiteral("/unmounted");
    tree.writeSettings("[Settings]\nDir=" + tree.fonts.toLocal8Bit() + "\n");
    ExternalFontsState state;
    Form f(state, tree, {tree.dir.path(), gone});
    f.form.load();
    // Index 1 differs from the 0 that a folder change sets and from the -1 that a re-read leaves,
    // so either happening by mistake would be noticed.
    QVERIFY(f.form.files().setCurrentIndex(1));
    int driveSignals = 0;
    connect(&f.form.drives(), &DriveList::changed, [&] { ++driveSignals; });

    f.form.driveChange(1);
    QCOMPARE(f.ui.messages.size(), 1u);
    QVERIFY(f.ui.messages[0].prompt.contains(gone));
    QCOMPARE(f.ui.messages[0].style, MsgStyle::OkExclamation);
    QCOMPARE(f.ui.messages[0].title, QStringLiteral("Glyvarin"));
    // The window is told to show the drive it stays on.
    QCOMPARE(driveSignals, 1);
    QCOMPARE(f.form.drives().currentIndex(), 0);
    QCOMPARE(f.form.folders().path(), tree.fonts);
    QCOMPARE(f.form.dirCaption(), tree.fonts);
    QCOMPARE(state.currentDir, tree.fonts + u'/');
    QCOMPARE(f.form.files().names(), (QStringList{"a.ttf", "b.TTF", "Z.ttf"}));
    QCOMPARE(f.form.files().currentIndex(), 1);
}

// Each volume is given as mount point, file system type, device and label. The rows check which
// become drives, how they are labelled and their order.
void TestOpenform::drivesAreRootHomeAndUserVolumes_data()
{
    using Volumes = std::vector<DriveList::Volume>;
    QTest::addColumn<Volumes>("volumes");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QStringList>("drives"); // as the list shows them

    // What a container and a desktop mount besides the root.
    const Volumes system{
        {"/proc", "proc", "proc", ""},
        {"/sys", "sysfs", "sysfs", ""},
        {"/sys/fs/cgroup", "cgroup2", "cgroup2", ""},
        {"/dev", "devtmpfs", "udev", ""},
        {"/dev/shm", "tmpfs", "tmpfs", ""},
        {"/run", "tmpfs", "tmpfs", ""},
        {"/run/user/1000", "tmpfs", "tmpfs", ""},
        {"/run/user/1000/gvfs", "fuse.gvfsd-fuse", "gvfsd-fuse", ""},
        {"/snap/core22/864", "squashfs", "/dev/loop3", ""},
        {"/snap/firefox/2987", "squashfs", "/dev/loop5", ""},
        {"/boot/efi", "vfat", "/dev/nvme0n1p1", ""},
        {"/var/lib/docker/overlay2/4f1c/merged", "overlay", "overlay", ""},
        {"/etc/hosts", "ext4", "/dev/sda1", ""},
    };
    Volumes desktop = system;
    desktop.push_back({"/", "ext4", "/dev/nvme0n1p2", "system"});
    // Not expected in the result: /home is neither the home folder itself nor a place for user
    // volumes, whereas the home folder is listed even though it is no mount point.
    desktop.push_back({"/home", "ext4", "/dev/nvme0n1p3", ""});
    desktop.push_back({"/media/anna/USB STICK", "vfat", "/dev/sdb1", "USB STICK"});
    desktop.push_back({"/run/media/anna/Photos", "exfat", "/dev/sdc1", "Photos"});
    desktop.push_back({"/mnt/backup", "ext4", "/dev/sdd1", ""});
    desktop.push_back({"/home/anna/remote", "fuse.sshfs", "anna@server:", ""});
    // This mount and the next .hidden one have a part beginning with a dot in their path, which
    // keeps them out although they lie under the home folder and /media.
    desktop.push_back({"/home/anna/.cache/doc", "fuse.portal", "portal", ""});
    desktop.push_back({"/media/anna/.hidden", "ext4", "/dev/sde1", ""});
    // The same mount reported twice must give one drive.
    desktop.push_back({"/media/anna/USB STICK", "vfat", "/dev/sdb1", "USB STICK"});
    // Root comes first and home second. The rest are sorted by path, so /mnt/backup is ahead of
    // /run/media even though it was reported later.
    QTest::newRow("desktop") << desktop << "/home/anna"
                             << QStringList{
                                    "/ [system]",        "/home/anna [Home]",
                                    "/home/anna/remote", "/media/anna/USB STICK [USB STICK]",
                                    "/mnt/backup",       "/run/media/anna/Photos [Photos]"};

    Volumes container = system;
    container.push_back({"/", "overlay", "overlay", ""});
    QTest::newRow("container, root's home")
        << container << "/root" << QStringList{"/", "/root [Home]"};
    // When the home folder is the root itself, it is listed once and without the Home label.
    QTest::newRow("home is the root") << container << "/" << QStringList{"/"};
    // Root and home do not depend on the reported volumes, so the list is usable even when there
    // are none.
    QTest::newRow("nothing reported")
        << Volumes{} << "/home/bo" << QStringList{"/", "/home/bo [Home]"};
}

void TestOpenform::drivesAreRootHomeAndUserVolumes()
{
    using Volumes = std::vector<DriveList::Volume>;
    QFETCH(Volumes, volumes);
    QFETCH(QString, home);
    QFETCH(QStringList, drives);

    const std::vector<DriveList::Drive> found = DriveList::drivesFrom(volumes, home);
    QStringList shown;
    for (const DriveList::Drive &drive : found) {
        // Builds the text as the window shows it: the root alone, or the root followed by its
        // label in brackets.
        shown << (drive.label.isEmpty() ? drive.root
                                        : QStringLiteral("%1 [%2]").arg(drive.root, drive.label));
        // A drive not yet visited remembers its own root, which is where the first change to it
        // opens.
        QCOMPARE(drive.folder, drive.root);
    }
    QCOMPARE(shown, drives);
}

// Supplies a main() with a core application only, so the tests run without a display. The moc
// include after it is needed because a Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestOpenform)
#include "tst_openform.moc"

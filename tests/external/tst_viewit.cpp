/*
 * Checks that viewit() starts the external viewer with the right command line, window style and
 * font resource, and that errors are shown only where they should be. Names ending in "fon" must
 * go straight into the command line, while other files must first be written into Testfont.fon in
 * the program folder, which then goes to the viewer in their place. Most cases use a recording
 * starter and a scripted UI instead of a real process and real message boxes; one uses the real
 * starter with an empty PATH. Each test or data row works in its own temporary folder tree, set up
 * by init().
 */
#include "external/viewit.h"
#include "platform/base/errors.h"
#include "platform/desktop/filenames.h"
#include "platform/desktop/programstarter.h"
#include "platform/desktop/uiservices.h"
#include "platform/fontfile/fontresource.h"

#include "../support/fontfixtures.h"
#include "support/recordingprogramstarter.h"
#include "support/scripteduiservices.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace gv;

namespace {

// What stood at the resource path when the viewer was started.
const QString NoResource = QStringLiteral("(none)");
const QString OldResource = QStringLiteral("(old)");

// Built with the formatter from the program itself, so it is a well-formed resource.
// resourceState() recognises it by comparing every byte, which means /old/font.ttf need not exist.
const QByteArray OldResourceContent = formatFontResource("/old/font.ttf", false);

} // namespace

class TestViewit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void handsFileToViewer_data();
    void handsFileToViewer();
    void rootProgramFolderGetsOneSlash();
    void resourceThatCannotBeDeletedStaysInPlace();
    void missingViewerReportedForBitmapFontsOnly();
    void eachViewerIsToldItsOwnFont();

private:
    QString expand(QString text) const;
    // What the resource path holds now: NoResource, OldResource or the font it names.
    QString resourceState(const QString &resourcePath) const;

    // Held by pointer so that init() can swap in a new folder for each row. The earlier folder is
    // removed when its object is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_fonts;   // ends in "/"
    QString m_program; // ends in "/"
    // The working directory is shared by the whole process, so the one found by init() is kept
    // here for cleanup() to restore.
    QString m_oldCurrent;
};

// Qt Test runs this before every test function and every data row, so no row sees a resource file
// left by another.
void TestViewit::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The space in the folder name gets into every expected bitmap command line, which shows that
    // the path is passed on without quotes.
    m_fonts = m_dir->path() + "/my fonts/";
    m_program = m_dir->path() + "/program/";
    QVERIFY(QDir().mkpath(m_fonts));
    QVERIFY(QDir().mkpath(m_program));
    m_oldCurrent = QDir::currentPath();
}

// Runs after each row. The working directory is moved back first because handsFileToViewer()
// leaves it inside the temporary tree. The unlink result is ignored, since only one row creates
// that file.
void TestViewit::cleanup()
{
    QDir::setCurrent(m_oldCurrent);
    // Names that are not UTF-8 are beyond QTemporaryDir's clean-up.
    ::unlink((encodeFileName(m_fonts) + "caf\xe9.ttf").constData());
}

// Fills in the placeholders of the data table. The table is built once, before init() runs for its
// rows, so the real paths are not known there. Text without placeholders, such as "(none)", comes
// back unchanged.
QString TestViewit::expand(QString text) const
{
    text.replace("<fonts>", m_fonts);
    text.replace("<program>", m_program);
    // Drops the final slash, so "/tmp/x/program/" becomes "/tmp/x/program". The earlier
    // replacement leaves this placeholder alone, because "<program>" with its closing bracket does
    // not occur in it.
    text.replace("<program-no-slash>", m_program.chopped(1));
    return text;
}

// Reduces the file to one string that a table cell can hold. The old content is tested before
// parsing; otherwise it would be reported as "/old/font.ttf" and not as OldResource.
// "(unreadable)" equals no expected value, so a damaged resource fails the comparison.
QString TestViewit::resourceState(const QString &resourcePath) const
{
    const QByteArray content = fixtures::readAll(resourcePath);
    if (!QFileInfo::exists(resourcePath))
        return NoResource;
    if (content == OldResourceContent)
        return OldResource;
    const FontResourceRead read = parseFontResource(content);
    return read.resource ? read.resource->fontFile : QStringLiteral("(unreadable)");
}

// Values in a row must follow the order and types of the columns below. The "ttf" row, for
// example, puts "DejaVu Sans.ttf" in the fonts folder, starts with no old resource, and expects
// the viewer to get Testfont.fon naming that font, with no message.
void TestViewit::handsFileToViewer_data()
{
    QTest::addColumn<QString>("currentDir");
    QTest::addColumn<QString>("currentFile");
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("fileContent"); // "ttf", "text" or "" for no file
    QTest::addColumn<bool>("oldResource");
    QTest::addColumn<Err>("viewerResult");
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<WindowStyle>("style");
    QTest::addColumn<QString>("resourceAtStart");
    QTest::addColumn<QString>("message"); // empty: no message box

    // The same command line serves every font that is not a bitmap font, so these rows differ in
    // what the resource holds.
    const QString viaResource = "fontview <program>Testfont.fon";

    // Bitmap fonts go to the viewer directly; the resource file is not touched.
    QTest::newRow("ARIAL.FON") << "<fonts>"
                               << "ARIAL.FON" << false << "<program>"
                               << "" << true << Err::None << "fontview <fonts>ARIAL.FON"
                               << WindowStyle::Normal << OldResource << "";
    // No file is created for this row, yet the viewer must still be started: a bitmap name is
    // passed on without the file having to exist.
    QTest::newRow("arial.fon maximized") << "<fonts>"
                                         << "arial.fon" << true << "<program>"
                                         << "" << false << Err::None << "fontview <fonts>arial.fon"
                                         << WindowStyle::Maximized << NoResource << "";
    QTest::newRow("Arial.Fon") << "<fonts>"
                               << "Arial.Fon" << false << "<program>"
                               << "" << false << Err::None << "fontview <fonts>Arial.Fon"
                               << WindowStyle::Normal << NoResource << "";
    // The last three letters decide, not a real extension: "xfon" counts as a bitmap font, while
    // "a.fonx" further down does not.
    QTest::newRow("xfon without dot") << "<fonts>"
                                      << "xfon" << false << "<program>"
                                      << "" << false << Err::None << "fontview <fonts>xfon"
                                      << WindowStyle::Normal << NoResource << "";
    // The content plays no part in the choice. A real TrueType file called ttf.fon is still handed
    // over directly.
    QTest::newRow("fon that is a ttf") << "<fonts>"
                                       << "ttf.fon" << false << "<program>"
                                       << "ttf" << false << Err::None << "fontview <fonts>ttf.fon"
                                       << WindowStyle::Normal << NoResource << "";
    // With an empty folder the bare name goes into the command line as it is, unlike the bare ttf
    // name below, which is stored with its full path.
    QTest::newRow("fon with bare name") << ""
                                        << "ARIAL.FON" << false << "<program>"
                                        << "" << false << Err::None << "fontview ARIAL.FON"
                                        << WindowStyle::Normal << NoResource << "";
    QTest::newRow("fon: viewer missing")
        << "<fonts>"
        << "a.fon" << false << "<program>"
        << "" << false << Err::FileNotFound << "fontview <fonts>a.fon" << WindowStyle::Normal
        << NoResource << "File not found";
    QTest::newRow("fon: viewer refused")
        << "<fonts>"
        << "a.fon" << true << "<program>"
        << "" << false << Err::PermissionDenied << "fontview <fonts>a.fon" << WindowStyle::Maximized
        << NoResource << "Permission denied";
    // Cancel is the one failing result here that gives no message box for a bitmap font.
    QTest::newRow("fon: cancel never shown")
        << "<fonts>"
        << "a.fon" << false << "<program>"
        << "" << false << Err::Cancel << "fontview <fonts>a.fon" << WindowStyle::Normal
        << NoResource << "";

    // Everything else goes through the resource file.
    QTest::newRow("ttf") << "<fonts>"
                         << "DejaVu Sans.ttf" << false << "<program>"
                         << "ttf" << false << Err::None << viaResource << WindowStyle::Normal
                         << "<fonts>DejaVu Sans.ttf"
                         << "";
    // The viewer must find a.ttf in the resource, so the old file has to be replaced before the
    // start and not after it.
    QTest::newRow("ttf maximized, old resource replaced")
        << "<fonts>"
        << "a.ttf" << true << "<program>"
        << "ttf" << true << Err::None << viaResource << WindowStyle::Maximized << "<fonts>a.ttf"
        << "";
    QTest::newRow("fonx is no bitmap font")
        << "<fonts>"
        << "a.fonx" << false << "<program>"
        << "ttf" << false << Err::None << viaResource << WindowStyle::Normal << "<fonts>a.fonx"
        << "";
    // The resource must name the full path, which comes from the working directory that the test
    // sets to the fonts folder.
    QTest::newRow("ttf with bare name")
        << ""
        << "Bare.ttf" << false << "<program>"
        << "ttf" << false << Err::None << viaResource << WindowStyle::Normal << "<fonts>Bare.ttf"
        << "";
    // The missing slash must be added, giving the same command line as for "<program>".
    QTest::newRow("program folder without slash")
        << "<fonts>"
        << "a.ttf" << false << "<program-no-slash>"
        << "ttf" << false << Err::None << viaResource << WindowStyle::Normal << "<fonts>a.ttf"
        << "";
    // The leading dash, quotes, semicolon and $(x) must reach the resource unchanged. The command
    // line holds only the resource path, so they never appear in it.
    QTest::newRow("awkward name") << "<fonts>"
                                  << "-a $(x) \"q\";.ttf" << false << "<program>"
                                  << "ttf" << false << Err::None << viaResource
                                  << WindowStyle::Normal << "<fonts>-a $(x) \"q\";.ttf"
                                  << "";
    // The single byte E9 before a dot is not valid UTF-8. The name must survive decoding to
    // QString, storing in the resource and parsing back.
    QTest::newRow("name not UTF-8")
        << "<fonts>" << decodeFileName("caf\xe9.ttf") << false << "<program>"
        << "ttf" << false << Err::None << viaResource << WindowStyle::Normal
        << "<fonts>" + decodeFileName("caf\xe9.ttf") << "";

    // Failures after the bitmap test pass silently; the viewer starts all the same.
    QTest::newRow("no font under All Files")
        << "<fonts>"
        << "readme.txt" << false << "<program>"
        << "text" << false << Err::None << viaResource << WindowStyle::Normal << NoResource << "";
    // The old resource must go even when no new one can be made; otherwise the viewer would show
    // the font of an earlier viewing.
    QTest::newRow("no font, old resource deleted")
        << "<fonts>"
        << "readme.txt" << true << "<program>"
        << "text" << true << Err::None << viaResource << WindowStyle::Maximized << NoResource << "";
    QTest::newRow("file gone") << "<fonts>"
                               << "gone.ttf" << false << "<program>"
                               << "" << false << Err::None << viaResource << WindowStyle::Normal
                               << NoResource << "";
    // The same error that gives "File not found" for a.fon stays silent here, and the new resource
    // is left behind.
    QTest::newRow("ttf: viewer missing is silent")
        << "<fonts>"
        << "a.ttf" << false << "<program>"
        << "ttf" << false << Err::FileNotFound << viaResource << WindowStyle::Normal
        << "<fonts>a.ttf"
        << "";
}

// Runs one row: creates the files, calls viewit() once, then compares what the starter and the UI
// recorded.
void TestViewit::handsFileToViewer()
{
    QFETCH(QString, currentDir);
    QFETCH(QString, currentFile);
    QFETCH(bool, maximized);
    QFETCH(QString, programFolder);
    QFETCH(QString, fileContent);
    QFETCH(bool, oldResource);
    QFETCH(Err, viewerResult);
    QFETCH(QString, commandLine);
    QFETCH(WindowStyle, style);
    QFETCH(QString, resourceAtStart);
    QFETCH(QString, message);

    // The file, written under its exact bytes.
    if (!fileContent.isEmpty()) {
        const QByteArray content = fileContent == "ttf" ? fixtures::readAll(fixtures::DejaVuSans)
                                                        : QByteArray("just some text\n");
        // Uses m_fonts and not the row's folder, because that is empty in the bare-name rows
        // although the file must still exist.
        const QByteArray name = encodeFileName(m_fonts + currentFile);
        FILE *f = std::fopen(name.constData(), "wb");
        QVERIFY(f);
        QCOMPARE(std::fwrite(content.constData(), 1, size_t(content.size()), f),
                 size_t(content.size()));
        std::fclose(f);
    }
    const QString resourcePath = m_program + "Testfont.fon";
    if (oldResource)
        QVERIFY(fixtures::writeAll(resourcePath, OldResourceContent));
    // An empty folder stands for "not chosen yet": names are then taken from the current
    // folder, which here holds the fonts.
    QVERIFY(QDir::setCurrent(m_fonts));

    ViewRequest request;
    request.currentDir = expand(currentDir);
    request.currentFile = currentFile;
    request.maximized = maximized;
    request.programFolder = expand(programFolder);

    RecordingProgramStarter starter;
    starter.result = viewerResult;
    QString seenAtStart;
    QByteArray contentAtStart;
    // Reads the resource at the moment of the start. A check after viewit() returns could not tell
    // a file written in time from one written too late.
    starter.onStart = [&](const RecordingProgramStarter::Call &) {
        seenAtStart = resourceState(resourcePath);
        contentAtStart = fixtures::readAll(resourcePath);
    };
    ScriptedUiServices ui;
    viewit(request, starter, ui);

    // Exactly one start is expected in every row, including those where the font or the viewer is
    // missing.
    QCOMPARE(starter.calls.size(), size_t(1));
    QCOMPARE(starter.calls[0].commandLine, expand(commandLine));
    QCOMPARE(starter.calls[0].windowStyle, style);
    QCOMPARE(seenAtStart, expand(resourceAtStart));
    QCOMPARE(resourceState(resourcePath), expand(resourceAtStart)); // left in place
    // The viewer is told the resource this viewing made, and nothing when it had no font.
    const bool made = seenAtStart != NoResource && seenAtStart != OldResource;
    QCOMPARE(starter.calls[0].fontResource, made ? contentAtStart : QByteArray());

    if (message.isEmpty()) {
        QCOMPARE(ui.messages.size(), size_t(0));
    } else {
        QCOMPARE(ui.messages.size(), size_t(1));
        QCOMPARE(ui.messages[0].prompt, message);
        QCOMPARE(ui.messages[0].style, MsgStyle::OkOnly);
        QCOMPARE(ui.messages[0].title, QStringLiteral("Glyvarin"));
    }
    QCOMPARE(ui.beeps, 0);
}

// Joining folder and file name must not double the slash: "/" gives "/Testfont.fon", and a folder
// without a final slash gets one.
void TestViewit::rootProgramFolderGetsOneSlash()
{
    QCOMPARE(fontResourcePath("/"), QStringLiteral("/Testfont.fon"));
    QCOMPARE(fontResourcePath("/opt/glyvarin"), QStringLiteral("/opt/glyvarin/Testfont.fon"));
    if (QFileInfo::exists("/Testfont.fon"))
        QSKIP("/Testfont.fon exists; viewing would replace it");

    // The file is missing, so nothing is created at the root.
    RecordingProgramStarter starter;
    ScriptedUiServices ui;
    viewit({m_fonts, "missing.ttf", false, "/"}, starter, ui);
    QCOMPARE(starter.calls.size(), size_t(1));
    QCOMPARE(starter.calls[0].commandLine, QStringLiteral("fontview /Testfont.fon"));
    QVERIFY(!QFileInfo::exists("/Testfont.fon"));
    QCOMPARE(ui.messages.size(), size_t(0));
}

void TestViewit::resourceThatCannotBeDeletedStaysInPlace()
{
    // A folder cannot be deleted like a file: deleting and creating both fail, silently,
    // and the viewer is started on what is there. It is still told the font this viewing
    // chose, as when another viewing's file took the name between deleting and creating.
    const QString resourcePath = m_program + "Testfont.fon";
    // Creates Testfont.fon itself as a folder, with another folder inside it, so that it is not
    // empty either.
    QVERIFY(QDir().mkpath(resourcePath + "/inside"));
    QVERIFY(QFile::copy(fixtures::DejaVuSans, m_fonts + "a.ttf"));

    RecordingProgramStarter starter;
    ScriptedUiServices ui;
    viewit({m_fonts, "a.ttf", true, m_program}, starter, ui);
    QCOMPARE(starter.calls.size(), size_t(1));
    QCOMPARE(starter.calls[0].commandLine, "fontview " + resourcePath);
    QCOMPARE(starter.calls[0].windowStyle, WindowStyle::Maximized);
    // The inner folder must survive, which shows that nothing was cleared away to make room for
    // the file.
    QVERIFY(QFileInfo(resourcePath + "/inside").isDir());
    // Parses the bytes given to the starter, since here the path on disk holds no file to read.
    const std::optional<FontResource> told =
        parseFontResource(starter.calls[0].fontResource).resource;
    QVERIFY(told);
    QCOMPARE(told->fontFile, m_fonts + "a.ttf");
    QCOMPARE(ui.messages.size(), size_t(0));
}

void TestViewit::missingViewerReportedForBitmapFontsOnly()
{
    // The real starter, with no fontview in the program folder or on PATH.
    const QString emptyFolder = m_dir->path() + "/empty";
    QVERIFY(QDir().mkpath(emptyFolder));
    // PATH belongs to the whole process, so it is saved here and put back after the second
    // viewing.
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(emptyFolder));
    SystemProgramStarter starter(m_program);
    ScriptedUiServices ui;

    // ARIAL.FON does not exist either, but the message is about the viewer: bitmap rows without a
    // file give no message when the start succeeds.
    viewit({m_fonts, "ARIAL.FON", false, m_program}, starter, ui);
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ui.messages[0].prompt, QStringLiteral("File not found"));
    QCOMPARE(ui.messages[0].style, MsgStyle::OkOnly);
    QCOMPARE(ui.messages[0].title, QStringLiteral("Glyvarin"));

    QVERIFY(QFile::copy(fixtures::DejaVuSans, m_fonts + "a.ttf"));
    viewit({m_fonts, "a.ttf", false, m_program}, starter, ui);
    qputenv("PATH", oldPath);
    // The UI object is shared by both viewings, so a count of one means that the second added no
    // message.
    QCOMPARE(ui.messages.size(), size_t(1)); // nothing more
    // The resource is written before the start is tried, so it names a.ttf although no viewer ran.
    QCOMPARE(resourceState(m_program + "Testfont.fon"), m_fonts + "a.ttf");
}

void TestViewit::eachViewerIsToldItsOwnFont()
{
    // Two windows (or two Glyvarins beside one program folder) view one font each in quick
    // succession: the shared file names the second font by the time the first viewer
    // reads it, so each viewer is handed the font its own viewing chose.
    const QString resourcePath = m_program + "Testfont.fon";
    RecordingProgramStarter starter;
    ScriptedUiServices ui;
    // Both fonts are viewed where they lie, through one starter, so calls[0] and calls[1] follow
    // the order of this list.
    for (const QString &font : {fixtures::DejaVuSans, fixtures::DejaVuSerif}) {
        ViewRequest request;
        request.currentDir = QFileInfo(font).absolutePath() + u'/';
        request.currentFile = QFileInfo(font).fileName();
        request.programFolder = m_program;
        viewit(request, starter, ui);
    }
    QCOMPARE(starter.calls.size(), size_t(2));
    // The two command lines are identical; only the resource bytes passed along tell the viewers
    // which font is theirs.
    QCOMPARE(starter.calls[0].commandLine, "fontview " + resourcePath);
    QCOMPARE(starter.calls[1].commandLine, "fontview " + resourcePath);
    QCOMPARE(resourceState(resourcePath), fixtures::DejaVuSerif);
    const std::optional<FontResource> first =
        parseFontResource(starter.calls[0].fontResource).resource;
    const std::optional<FontResource> second =
        parseFontResource(starter.calls[1].fontResource).resource;
    // Both results must hold a value before they are dereferenced below.
    QVERIFY(first && second);
    QCOMPARE(first->fontFile, fixtures::DejaVuSans);
    QCOMPARE(second->fontFile, fixtures::DejaVuSerif);
    QVERIFY(ui.messages.empty());
}

// Runs without a GUI application, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestViewit)
#include "tst_viewit.moc"

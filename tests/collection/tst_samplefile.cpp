/*
 * Checks the sample file format and the Open and Save As commands built on it. The format tests
 * call the writer, the reader and the line splitter directly and compare bytes or cells. The
 * command tests go through a Harness, which joins a table with a scripted dialog, scripted
 * messages and a window that logs what is done to it. Cases that need a file-size limit or an
 * ordinary user's rights run in a forked child, which hands its result back as an exit status. The
 * tests share one temporary folder and keep apart by the names they use in it.
 */
#include "collection/samplefile.h"
#include "collection/samplefilecommands.h"
#include "collection/sampletable.h"
#include "platform/base/codepage.h"
#include "platform/base/errors.h"
#include "platform/desktop/filedialog.h"
#include "platform/desktop/uiservices.h"
#include "platform/fs/io.h"
#include "support/files.h"
#include "support/scriptedfiledialog.h"
#include "support/scripteduiservices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <optional>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace gv;

// Lets a whole table be a column of test data. The macro has to stand outside any namespace, so it
// cannot move into the block below.
Q_DECLARE_METATYPE(gv::SampleTable)

namespace {

// Handed to the commands in Harness and expected back as the start folder of both dialogs.
const QString ProgramFolder = QStringLiteral("/opt/glyvarin/");

// Face, size and sample become text cells and the four numbers 16-bit number cells. The reader
// makes text of them all, so a table built here differs from its reloaded copy in cell kind but
// not in text.
SampleTable::Row numberRow(const QString &face, const QString &size, int bold, int underline,
                           int italic, int index, const QString &sample)
{
    return {Cell(face),
            Cell(size),
            Cell(std::int16_t(bold)),
            Cell(std::int16_t(underline)),
            Cell(std::int16_t(italic)),
            Cell(std::int16_t(index)),
            Cell(sample)};
}

// A collection of n samples as the main window's Add stores them.
SampleTable collectionOf(int n)
{
    // The styles are the three low bits of r and the index is r * 3 - 1. Row 5, for example, gets
    // size 13, bold 1, underline 0, italic 1 and index 14; row 0 gets index -1, which brings a
    // negative number into the files.
    SampleTable table;
    for (int r = 0; r < n; ++r)
        table.setRow(r, numberRow(QStringLiteral("Face %1").arg(r), QString::number(8 + r), r % 2,
                                  (r / 2) % 2, (r / 4) % 2, r * 3 - 1,
                                  QStringLiteral("Sample %1").arg(r)));
    return table;
}

// The file is closed when the local QFile goes out of scope, so the bytes can be read by others
// once the function has returned.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What Open does to the main window, in order, with the collection's size at each step.
class RecordingWindow : public CollectionWindow
{
public:
    explicit RecordingWindow(const SampleTable &table) : m_table(table) {}
    QStringList log;

    void clearPage() override { log << QStringLiteral("clear %1").arg(m_table.collectionSize()); }
    void clearPreviewLine() override { log << QStringLiteral("clearPreviewLine"); }
    void focusFontList() override { log << QStringLiteral("focus"); }
    void setSpacingText(const QString &text) override { log << "Spacingbox " + text; }
    void setWidthText(const QString &text) override { log << "Widthbox " + text; }
    void preview() override { log << QStringLiteral("preview %1").arg(m_table.collectionSize()); }

private:
    // A reference and not a copy, so each log entry shows the size at the moment of the call. The
    // table must outlive the window.
    const SampleTable &m_table;
};

// Members are built in the order they are declared, and window and commands take references to the
// ones above them, so table, dialog and ui must stay in front.
struct Harness
{
    SampleTable table;
    ScriptedFileDialog dialog;
    ScriptedUiServices ui;
    RecordingWindow window{table};
    SampleFileCommands commands{table, dialog, ui, window, ProgramFolder};

    Harness()
    {
        // Puts doEvents into the same log as the window calls, so that a test can check where it
        // falls between them.
        ui.onDoEvents = [this] { window.log << QStringLiteral("doEvents"); };
    }
    // Queues the name that the dialog will answer with, then runs the command, so a test reads as
    // one step.
    Err saveAs(const QString &answer)
    {
        dialog.answers.push_back(answer);
        return commands.saveAs();
    }
    Err open(const QString &answer)
    {
        dialog.answers.push_back(answer);
        return commands.open();
    }
    // Looks at the last message alone, so an overwrite prompt may come before it. Tests that
    // forbid further messages check the count themselves.
    bool reported(const QString &text) const
    {
        return !ui.messages.empty() && ui.messages.back().prompt == text &&
               ui.messages.back().style == MsgStyle::OkOnly &&
               ui.messages.back().title == QStringLiteral("Glyvarin");
    }
};

// Must differ from the values the bodies return: 0, 200, 201 and the error numbers. It also has to
// fit into the 8 bits that an exit status keeps.
constexpr int ChildSetupFailed = 250;

// Runs `body` in a child process and returns its exit status (or -1). The child may get a
// file-size limit, with SIGXFSZ at its default (ending the process), as a user's shell
// gives it: the program itself must make writes past the limit fail instead. When the
// tests run as root, who may write anywhere, the child becomes the unprivileged `owner`
// so that file modes apply.
int runInChild(const std::function<int()> &body, rlim_t fileSizeLimit = RLIM_INFINITY,
               uid_t owner = 0)
{
    // The child works on a copy of the parent's memory. What a body changes in captured variables
    // is lost, so files and the exit status are the way to bring a result back.
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        // Set in the child so that the parent and later tests keep their own limit. RLIM_INFINITY,
        // the default, leaves things as they are.
        if (fileSizeLimit != RLIM_INFINITY) {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(ChildSetupFailed);
        }
        if (owner != 0 && geteuid() == 0) {
            // The group goes first: once the process has given up root, it may no longer change
            // its group.
            if (setgid(owner) != 0 || setuid(owner) != 0)
                _exit(ChildSetupFailed);
        }
        // Leaves without running the exit handlers or the destructors of the parent's objects, of
        // which the child has copies. A normal return would let the child delete the shared
        // temporary folder under the parent.
        _exit(body());
    }
    int status = 0;
    // A child ended by a signal has not exited and gives -1. A write past the limit that lets
    // SIGXFSZ strike therefore shows up as -1 and not as an error number.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The unprivileged user that permission tests run as when the tests run as root.
uid_t unprivilegedUser()
{
    // 0 stands for "no change of user": an ordinary user is bound by file modes already, and
    // giveTo and runInChild both do nothing special for 0.
    if (geteuid() != 0)
        return 0;
    // The id serves as user and group alike in giveTo and runInChild. 65534 steps in when the
    // system has no such account.
    const passwd *pw = getpwnam("nobody");
    return pw ? pw->pw_uid : 65534;
}

// Hands a path to the user the permission tests run as.
void giveTo(const QString &path, uid_t owner)
{
    // A failed QVERIFY leaves just this helper. The test is marked as failed but its remaining
    // lines still run.
    if (owner != 0)
        QVERIFY(chown(QFile::encodeName(path).constData(), owner, owner) == 0);
}

void setMode(const QString &path, mode_t mode)
{
    QVERIFY(chmod(QFile::encodeName(path).constData(), mode) == 0);
}

// Hidden entries are included so that a temporary file with a leading full stop, left behind by a
// save, would be noticed. The names come sorted, which lets tests compare them with a fixed list.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Stands for a cell without a value, which has to be told apart from a cell holding an empty text.
// No test data may use this string as a real text.
const QString Unset = QStringLiteral("<unset>");

QStringList rowTexts(const SampleTable::Row &row)
{
    QStringList texts;
    for (const Cell &cell : row)
        texts << (cell.isEmpty() ? Unset : cell.text());
    return texts;
}

} // namespace

// The first half tests the format in memory, the second half the commands with real files.
class TestSampleFile : public QObject
{
    Q_OBJECT
private slots:
    void writer_data();
    void writer();
    void roundTrip_data();
    void roundTrip();
    void lineBreaksInNamesKeepEverySample_data();
    void lineBreaksInNamesKeepEverySample();
    void textInTheUsersCodePage_data();
    void textInTheUsersCodePage();
    void openThenSaveGivesSameBytes_data();
    void openThenSaveGivesSameBytes();
    void lineSplitting_data();
    void lineSplitting();
    void readerRule_data();
    void readerRule();
    void readerFiles_data();
    void readerFiles();

    void defaultExtension_data();
    void defaultExtension();
    void saveAsWritesFileAndKeepsName();
    void overwritePrompt_data();
    void overwritePrompt();
    void overwritePromptForAFileThatCannotBeRead();
    void cancelInDialogChangesNothing();
    void saveFailureKeepsOldFile_data();
    void saveFailureKeepsOldFile();
    void saveWhenPermissionsForbid_data();
    void saveWhenPermissionsForbid();
    void saveOnFullDiskKeepsOldFile();
    void openReplacesCollectionInOrder();
    void openThenSaveThroughCommands();
    void openFailureKeepsCollection_data();
    void openFailureKeepsCollection();
    void openUnreadableFileKeepsCollection();
    void openLargeFiles_data();
    void openLargeFiles();

private:
    // One folder for the whole run, shared by the tests and their data rows, and removed with the
    // test object. A new test needs names of its own in it.
    QTemporaryDir m_dir;
};

// ---- The format ------------------------------------------------------------------------

void TestSampleFile::writer_data()
{
    // A sample is seven fields joined by six TABs and ended by CR LF, and one empty line closes
    // the file. An empty collection is therefore just that closing line.
    QTest::addColumn<SampleTable>("table");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty collection") << SampleTable{} << QByteArray("\r\n");

    SampleTable one;
    one.setRow(0, numberRow("Arial", "12", 1, 0, 0, 3, "Sample"));
    QTest::newRow("one sample") << one << QByteArray("Arial\t12\t1\t0\t0\t3\tSample\r\n\r\n");

    SampleTable negative;
    negative.setRow(0, numberRow("Courier New", "10.5", 0, 1, 1, -1, ""));
    QTest::newRow("negative number, empty text")
        << negative << QByteArray("Courier New\t10.5\t0\t1\t1\t-1\t\r\n\r\n");

    // Cells without a value are written as empty fields but their TABs stay, so the line for X
    // still has six.
    SampleTable emptyCells;
    emptyCells.setCell(0, Column::Face, Cell("X"));
    QTest::newRow("empty cells are nothing") << emptyCells << QByteArray("X\t\t\t\t\t\t\r\n\r\n");

    // Row 2 is filled, but row 1 is free and ends the collection, so C is not written.
    SampleTable gap;
    gap.setRow(0, numberRow("A", "9", 0, 0, 0, 0, "a"));
    gap.setRow(2, numberRow("C", "9", 0, 0, 0, 2, "c"));
    QTest::newRow("stops at the first free row")
        << gap << QByteArray("A\t9\t0\t0\t0\t0\ta\r\n\r\n");

    SampleTable emptyFace;
    emptyFace.setRow(0, numberRow("", "9", 0, 0, 0, -1, "a"));
    emptyFace.setRow(1, numberRow("B", "9", 0, 0, 0, 1, "b"));
    QTest::newRow("an empty face text is a free row") << emptyFace << QByteArray("\r\n");

    // The euro sign has the byte 0x80 and U+00FF the byte 0xFF, while U+0100 has none in this code
    // page and becomes a question mark.
    SampleTable ansi;
    ansi.setRow(0, numberRow(QString::fromUtf8("Caf\u00e9"), "12", 0, 0, 0, 0,
                             QString::fromUtf8("\u20ac \u0100 \u00ff")));
    QTest::newRow("Windows-1252, ? for characters without a byte")
        << ansi << QByteArray("Caf\xe9\t12\t0\t0\t0\t0\t\x80 ? \xff\r\n\r\n");
}

void TestSampleFile::writer()
{
    QFETCH(SampleTable, table);
    QFETCH(QByteArray, bytes);
    QCOMPARE(writeSampleFile(table), bytes);
}

void TestSampleFile::roundTrip_data()
{
    // 36 and 37 samples lie on either side of a limit: with 36 the closing empty line still finds
    // a row in the table, with 37 it does not.
    QTest::addColumn<SampleTable>("table");

    QTest::newRow("empty") << SampleTable{};
    QTest::newRow("1 sample") << collectionOf(1);
    QTest::newRow("36 samples") << collectionOf(36);
    QTest::newRow("37 samples") << collectionOf(37);

    // TABs in the sample text survive because it is the last field: the reader stops splitting
    // after the sixth TAB.
    SampleTable tabs = collectionOf(2);
    tabs.setCell(0, Column::Sample, Cell("one\ttwo\t\tthree\t"));
    tabs.setCell(1, Column::Sample, Cell("\t"));
    QTest::newRow("TABs in the sample text") << tabs;

    // Collects the 128 bytes from 0x80 to 0xFF. None of them is TAB, CR or LF, so the file's
    // structure is not disturbed. The face takes the first 64, up to 0xBF.
    QByteArray high;
    for (int b = 0x80; b <= 0xFF; ++b)
        high += char(b);
    SampleTable bytes = collectionOf(1);
    bytes.setCell(0, Column::Face, Cell(fromAnsi(high.left(64))));
    bytes.setCell(0, Column::Sample, Cell(fromAnsi(high)));
    QTest::newRow("bytes 0x80 to 0xFF") << bytes;

    // Texts that are no plain numbers, such as "01", "x" or " 12 ", must come back exactly as they
    // were, which rules out converting them on the way.
    SampleTable texts;
    texts.setRow(
        0, {Cell("F"), Cell(" 12 "), Cell("01"), Cell(""), Cell("x"), Cell("+3"), Cell("\n")});
    QTest::newRow("loaded texts and LF written back unchanged") << texts;
}

// Goes from table to bytes, back to a table and to bytes again. The cells are compared by text,
// since numbers return as texts.
void TestSampleFile::roundTrip()
{
    QFETCH(SampleTable, table);
    const int n = table.collectionSize();
    const QByteArray bytes = writeSampleFile(table);
    // One line for each sample plus the closing empty one.
    QCOMPARE(splitSampleLines(bytes).size(), std::size_t(n + 1));

    SampleTable read;
    readSampleFile(bytes, read);
    QCOMPARE(read.collectionSize(), n);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < SampleTable::Columns; ++c) {
            QVERIFY2(read.cell(r, c).isText(), qPrintable(QStringLiteral("row %1").arg(r)));
            QCOMPARE(read.cell(r, c).text(), table.cell(r, c).text());
        }
    }
    // The file's closing empty line lands in the row after the last sample (when there is
    // one): an empty sample text, the face and the other cells left empty.
    if (n < SampleTable::Rows) {
        // An empty line has no TAB and so sets nothing but the sample. The face stays unset, which
        // keeps the row free and the collection size at n.
        QStringList expected(7, Unset);
        expected[Column::Sample] = QString();
        QCOMPARE(rowTexts(read.row(n)), expected);
        for (int r = n + 1; r < SampleTable::Rows; ++r)
            QCOMPARE(rowTexts(read.row(r)), QStringList(7, Unset));
    }
    // The extra row read from the closing line must not be written as a sample, or the file would
    // grow with each open and save.
    QCOMPARE(writeSampleFile(read), bytes);
}

// A TAB, CR or LF in the face is written as one blank each, so CR LF gives two. In the sample text
// CR is replaced too, but a TAB there stays.
void TestSampleFile::lineBreaksInNamesKeepEverySample_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("writtenFace");
    QTest::addColumn<QString>("writtenSample");

    // Takes Latin-1 literals to keep the rows short. The names contain ASCII alone, so the
    // conversion changes nothing.
    const auto row = [](const char *name, const char *face, const char *sample,
                        const char *writtenFace, const char *writtenSample) {
        QTest::newRow(name) << QString::fromLatin1(face) << QString::fromLatin1(sample)
                            << QString::fromLatin1(writtenFace)
                            << QString::fromLatin1(writtenSample);
    };
    row("TAB in a family name", "Odd\tFamily", "s", "Odd Family", "s");
    row("CR LF in a family name", "Odd\r\nFamily", "s", "Odd  Family", "s");
    row("LF in a family name", "Odd\nFamily", "s", "Odd Family", "s");
    row("CR at the end of a name", "Odd\r", "s", "Odd ", "s");
    row("CR in the sample text, its TAB kept", "Face", "a\rb\tc", "Face", "a b\tc");
}

// A line break written as it stands would split the record in two, and the second half could
// become a free row that hides the samples after it.
void TestSampleFile::lineBreaksInNamesKeepEverySample()
{
    QFETCH(QString, face);
    QFETCH(QString, sample);
    QFETCH(QString, writtenFace);
    QFETCH(QString, writtenSample);

    // The odd row stands between others: every sample after it must come back too.
    SampleTable table = collectionOf(4);
    table.setCell(1, Column::Face, Cell(face));
    table.setCell(1, Column::Sample, Cell(sample));
    const QByteArray bytes = writeSampleFile(table);

    SampleTable read;
    readSampleFile(bytes, read);
    QCOMPARE(read.collectionSize(), 4);
    QCOMPARE(read.cell(1, Column::Face).text(), writtenFace);
    QCOMPARE(read.cell(1, Column::Sample).text(), writtenSample);
    QCOMPARE(read.cell(1, Column::Size).text(), table.cell(1, Column::Size).text());
    // The neighbours of the odd row. Row 0 shows that nothing before it changed, rows 2 and 3 that
    // reading carried on behind it.
    for (const int r : {0, 2, 3}) {
        for (int c = 0; c < SampleTable::Columns; ++c)
            QCOMPARE(read.cell(r, c).text(), table.cell(r, c).text());
    }
    // The replaced characters are already blanks after the first pass, so writing again must
    // change nothing more.
    QCOMPARE(writeSampleFile(read), bytes);
}

// The bytes are spelled out, so writer and reader are each held to the code page. A mistake made
// alike in both would pass a mere round trip.
void TestSampleFile::textInTheUsersCodePage_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("1251 Russian")
        << 1251 << "Arial" << QStringLiteral(u"Привет мир")
        << QByteArray("Arial\t12\t0\t0\t0\t1\t\xcf\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0\r\n\r\n");
    QTest::newRow("1253 Greek") << 1253 << "Arial" << QStringLiteral(u"Καλημέρα")
                                << QByteArray("Arial\t12\t0\t0\t0\t1\t"
                                              "\xca\xe1\xeb\xe7\xec\xdd\xf1\xe1\r\n\r\n");
    // Trail bytes of 932 include "\\" and "|": they stay part of their characters.
    QTest::newRow("932 Japanese, family and sample")
        << 932 << QStringLiteral(u"游ゴシック") << QStringLiteral(u"日本語の表示")
        << QByteArray("\x9f\xe0\x83\x53\x83\x56\x83\x62\x83\x4e\t12\t0\t0\t0\t1\t"
                      "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\x5c\x8e\xa6\r\n\r\n");
    QTest::newRow("1252 unchanged") << 1252 << QStringLiteral(u"Café") << QStringLiteral(u"€ Ж")
                                    << QByteArray("Caf\xe9\t12\t0\t0\t0\t1\t\x80 ?\r\n\r\n");
}

void TestSampleFile::textInTheUsersCodePage()
{
    QFETCH(int, codePage);
    QFETCH(QString, face);
    QFETCH(QString, sample);
    QFETCH(QByteArray, bytes);
    const std::optional<CodePage> page = CodePage::load(codePage);
    QVERIFY(page);
    // Needs a name: an unnamed object would be gone at the end of this line, before the writing
    // and reading below that have to use the same page.
    const ScopedCodePage scope(*page);

    SampleTable table;
    table.setRow(0, numberRow(face, "12", 0, 0, 0, 1, sample));
    QCOMPARE(writeSampleFile(table), bytes);

    SampleTable read;
    readSampleFile(bytes, read);
    QCOMPARE(read.collectionSize(), 1);
    QCOMPARE(read.cell(0, Column::Face).text(), face);
    // A character without a byte in the page was written as a question mark and cannot be
    // regained, so its sample is not compared. The bytes still have to match on the next write.
    if (!bytes.contains('?'))
        QCOMPARE(read.cell(0, Column::Sample).text(), sample);
    QCOMPARE(writeSampleFile(read), bytes);
}

// Starts from bytes instead of a table, which covers files the writer would not make from the main
// window's number cells.
void TestSampleFile::openThenSaveGivesSameBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CR LF only") << QByteArray("\r\n");
    // "012" and "-0" would turn into 12 and 0 if the reader or writer took them as numbers. The
    // second line holds empty texts from the third field on.
    QTest::newRow("numbers as typed")
        << QByteArray("A\t012\t1\t0\t0\t-0\tx\r\nB\t9\t\t\t\t\t\r\n\r\n");
    // LF does not end a line, so one may stand inside a field, here in the size and the sample.
    QTest::newRow("LF and high bytes inside fields")
        << QByteArray("F\x81\x8d\x8f\x90\x9d\t1\n2\t1\t1\t1\t7\ta\nb\tc\xff\r\n\r\n");
}

void TestSampleFile::openThenSaveGivesSameBytes()
{
    QFETCH(QByteArray, bytes);
    SampleTable table;
    readSampleFile(bytes, table);
    QCOMPARE(writeSampleFile(table), bytes);
}

// CR ends a line and takes an LF directly after it along; LF alone is an ordinary character. So
// "a\r\r\nb" gives "a", an empty line and "b". A terminator at the very end does not open another
// line, but unfinished text at the end counts as one.
void TestSampleFile::lineSplitting_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("lines");

    QTest::newRow("no bytes, no line") << QByteArray() << QList<QByteArray>{};
    QTest::newRow("CR LF alone is one empty line") << QByteArray("\r\n") << QList<QByteArray>{""};
    QTest::newRow("last line without terminator")
        << QByteArray("a\r\nb") << QList<QByteArray>{"a", "b"};
    QTest::newRow("single line without terminator")
        << QByteArray("abc") << QList<QByteArray>{"abc"};
    QTest::newRow("CR alone ends lines") << QByteArray("a\rb\r") << QList<QByteArray>{"a", "b"};
    QTest::newRow("LF alone is ordinary") << QByteArray("a\nb\n") << QList<QByteArray>{"a\nb\n"};
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QList<QByteArray>{"a", "", "b"};
    QTest::newRow("LF CR LF") << QByteArray("\n\r\n") << QList<QByteArray>{"\n"};
    QTest::newRow("LF after CR LF starts a line")
        << QByteArray("a\r\n\nb") << QList<QByteArray>{"a", "\nb"};
    QTest::newRow("trailing empty line") << QByteArray("a\r\n\r\n") << QList<QByteArray>{"a", ""};
    QTest::newRow("CR CR") << QByteArray("\r\r") << QList<QByteArray>{"", ""};
    // The length is given because a QByteArray made from a plain literal stops at the first NUL.
    // The five bytes are a, NUL, b, CR, NUL.
    QTest::newRow("NUL bytes kept")
        << QByteArray("a\0b\r\0", 5)
        << QList<QByteArray>{QByteArray("a\0b", 3), QByteArray("\0", 1)};
}

// Splits the bytes twice, in one go and one byte at a time, and expects the same lines from both.
void TestSampleFile::lineSplitting()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, lines);
    const std::vector<QByteArray> expected(lines.begin(), lines.end());
    QCOMPARE(splitSampleLines(bytes), expected);

    // Files are read in pieces: a CR at the end of one and its LF at the start of the next
    // are still one terminator.
    SampleLineSplitter bytewise(100);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        bytewise.feed(QByteArrayView(bytes).sliced(i, 1));
        // An empty piece between two bytes must change nothing. For "a\r\nb" one arrives between
        // CR and LF, and the splitter still has to remember the CR.
        bytewise.feed(QByteArrayView());
    }
    // Tells the splitter that no more bytes follow. In "a\r\nb" nothing else shows that "b" is
    // complete.
    bytewise.finish();
    QCOMPARE(bytewise.lines(), expected);
    QCOMPARE(bytewise.lineCount(), expected.size());
}

// Fields fill the columns from the left, but the text after the last TAB goes to the sample,
// however few TABs there are: "a\tb\tc" sets face, size and sample. At most six TABs separate
// fields; later ones belong to the sample.
void TestSampleFile::readerRule_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("cells");

    const QString u = Unset;
    QTest::newRow("empty line: only the sample, empty") << "" << QStringList{u, u, u, u, u, u, ""};
    QTest::newRow("0 TABs: whole line is the sample")
        << "Arial" << QStringList{u, u, u, u, u, u, "Arial"};
    QTest::newRow("1 TAB") << "a\tb" << QStringList{"a", u, u, u, u, u, "b"};
    QTest::newRow("2 TABs") << "a\tb\tc" << QStringList{"a", "b", u, u, u, u, "c"};
    QTest::newRow("3 TABs") << "a\tb\tc\td" << QStringList{"a", "b", "c", u, u, u, "d"};
    QTest::newRow("4 TABs") << "a\tb\tc\td\te" << QStringList{"a", "b", "c", "d", u, u, "e"};
    QTest::newRow("5 TABs") << "a\tb\tc\td\te\tf" << QStringList{"a", "b", "c", "d", "e", u, "f"};
    QTest::newRow("6 TABs") << "a\tb\tc\td\te\tf\tg"
                            << QStringList{"a", "b", "c", "d", "e", "f", "g"};
    QTest::newRow("7 TABs") << "a\tb\tc\td\te\tf\tg\th"
                            << QStringList{"a", "b", "c", "d", "e", "f", "g\th"};
    QTest::newRow("8 TABs") << "a\tb\tc\td\te\tf\tg\th\ti"
                            << QStringList{"a", "b", "c", "d", "e", "f", "g\th\ti"};
    QTest::newRow("TABs only") << "\t\t\t\t\t\t" << QStringList{"", "", "", "", "", "", ""};
    QTest::newRow("trailing TAB") << "a\t" << QStringList{"a", u, u, u, u, u, ""};
    QTest::newRow("LF is part of a field") << "a\nb\tc\n"
                                           << QStringList{"a\nb", u, u, u, u, u, "c\n"};
}

void TestSampleFile::readerRule()
{
    QFETCH(QString, line);
    QFETCH(QStringList, cells);
    // Starts with seven cells without a value, so columns the line does not reach show up as unset
    // and not as empty texts.
    SampleTable::Row row{};
    readSampleRecord(line, row);
    QCOMPARE(rowTexts(row), cells);
}

// The rows column gives the first rows of the table as the reader leaves them, including rows
// behind the collection.
void TestSampleFile::readerFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("collectionSize");
    QTest::addColumn<QList<QStringList>>("rows"); // the first rows of the table

    const QString u = Unset;
    QTest::newRow("CR-only line ends")
        << QByteArray("A\t12\t1\t0\t0\t3\tx\rB\t9\t0\t0\t1\t4\ty\r") << 2
        << QList<QStringList>{{"A", "12", "1", "0", "0", "3", "x"},
                              {"B", "9", "0", "0", "1", "4", "y"},
                              {u, u, u, u, u, u, u}};
    // Without a CR the whole file is one record. The sixth TAB starts the sample, which then
    // swallows the second line with its TABs and LFs.
    QTest::newRow("LF-only file is one line")
        << QByteArray("A\t12\t1\t0\t0\t3\tx\nB\t9\t0\t0\t1\t4\ty\n") << 1
        << QList<QStringList>{{"A", "12", "1", "0", "0", "3", "x\nB\t9\t0\t0\t1\t4\ty\n"},
                              {u, u, u, u, u, u, u}};
    QTest::newRow("missing final line end")
        << QByteArray("A\t12\t1\t0\t0\t3\tx\r\nB\t9\t0\t0\t1\t4\ty") << 2
        << QList<QStringList>{{"A", "12", "1", "0", "0", "3", "x"},
                              {"B", "9", "0", "0", "1", "4", "y"},
                              {u, u, u, u, u, u, u}};
    // Rows behind a free row are held but are not part of the collection.
    QTest::newRow("line without TAB before stored rows")
        << QByteArray("Arial\r\nB\t9\t0\t0\t1\t4\ty\r\n\r\n") << 0
        << QList<QStringList>{{u, u, u, u, u, u, "Arial"},
                              {"B", "9", "0", "0", "1", "4", "y"},
                              {u, u, u, u, u, u, ""}};
    QTest::newRow("empty file") << QByteArray() << 0 << QList<QStringList>{{u, u, u, u, u, u, u}};

    // 40 lines for 37 rows: F0 to F36 are kept, F37 to F39 have no place.
    QByteArray many;
    for (int i = 0; i < 40; ++i)
        many += QByteArray("F") + QByteArray::number(i) + "\t1\t0\t0\t0\t0\ts\r\n";
    QTest::newRow("rows past 36 dropped")
        << many << 37 << QList<QStringList>{{"F0", "1", "0", "0", "0", "0", "s"}};
}

void TestSampleFile::readerFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, collectionSize);
    QFETCH(QList<QStringList>, rows);

    SampleTable table;
    readSampleFile(bytes, table);
    QCOMPARE(table.collectionSize(), collectionSize);
    for (int r = 0; r < rows.size(); ++r)
        QCOMPARE(rowTexts(table.row(r)), rows[r]);
    // The last row must hold the 37th line. If later lines overwrote it instead of being dropped,
    // it would read F39.
    if (collectionSize == SampleTable::Rows)
        QCOMPARE(table.cell(36, Column::Face).text(), QStringLiteral("F36"));
    // Only the collection is written back.
    SampleTable expected;
    // Copies just the rows of the collection. Equal output from both tables shows that rows held
    // behind a free row are not written.
    for (int r = 0; r < collectionSize; ++r)
        expected.setRow(r, table.row(r));
    QCOMPARE(writeSampleFile(table), writeSampleFile(expected));
}

// ---- The commands ----------------------------------------------------------------------

void TestSampleFile::defaultExtension_data()
{
    // The rows fit one rule: a name is kept when its last four characters, or the whole name if
    // shorter, begin with a full stop. "list.txt" ends in ".txt" and is kept, "list.html" ends in
    // "html" and is extended, and so is "list.ab", which ends in "t.ab".
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("result");

    QTest::newRow(".txt kept") << "/home/u/list.txt"
                               << "/home/u/list.txt";
    QTest::newRow(".gvs kept") << "/home/u/list.gvs"
                               << "/home/u/list.gvs";
    QTest::newRow(".ab extended") << "/home/u/list.ab"
                                  << "/home/u/list.ab.gvs";
    QTest::newRow(".html extended") << "/home/u/list.html"
                                    << "/home/u/list.html.gvs";
    QTest::newRow("no extension") << "/home/u/list"
                                  << "/home/u/list.gvs";
    QTest::newRow("full stop only in the folder") << "/home/u.d/abc"
                                                  << "/home/u.d/abc.gvs";
    QTest::newRow("short name") << "ab"
                                << "ab.gvs";
    // Three characters that begin with a full stop, so the short name is taken as it is, while
    // "ab" is extended.
    QTest::newRow("short name starting with a full stop") << ".ab"
                                                          << ".ab";
    QTest::newRow("empty") << ""
                           << ".gvs";
}

void TestSampleFile::defaultExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, result);
    QCOMPARE(SampleFileCommands::withDefaultExtension(name), result);
}

// Saving must leave table and window alone. The extended name goes back into the dialog, where the
// next command starts from it.
void TestSampleFile::saveAsWritesFileAndKeepsName()
{
    const QString folder = m_dir.filePath(QStringLiteral("save"));
    QVERIFY(QDir().mkpath(folder));
    Harness h;
    h.table = collectionOf(3);
    const SampleTable before = h.table;

    QCOMPARE(h.saveAs(folder + "/mine.html"), Err::None);
    QVERIFY(h.ui.messages.empty());
    QCOMPARE(h.table, before);
    QVERIFY(h.window.log.isEmpty());
    QCOMPARE(test::fileBytes(folder + "/mine.html.gvs"), writeSampleFile(before));
    // The folder holds the one finished file: nothing under the name without .gvs and no temporary
    // file.
    QCOMPARE(filesIn(folder), QStringList{"mine.html.gvs"});
    QCOMPARE(h.dialog.fileName, folder + "/mine.html.gvs");

    // Both dialogs are set up alike and start with the name chosen last.
    h.open(QString()); // the script has no answer: Cancel
    QCOMPARE(h.dialog.shown.size(), std::size_t(2));
    for (std::size_t i = 0; i < 2; ++i) {
        const ScriptedFileDialog::Shown &s = h.dialog.shown[i];
        // Save As shows the dialog with action 2, Open with action 1; the other settings are the
        // same for both.
        QCOMPARE(s.action, i == 0 ? 2 : 1);
        QVERIFY(s.cancelError);
        QCOMPARE(s.flags, 0);
        QCOMPARE(s.filter, QStringLiteral("Font Samples(*.gvs)|*.gvs|All(*.*|*.*"));
        QCOMPARE(s.initDir, ProgramFolder);
    }
    QCOMPARE(h.dialog.shown[0].fileName, QString());
    QCOMPARE(h.dialog.shown[1].fileName, folder + "/mine.html.gvs");
}

void TestSampleFile::overwritePrompt_data()
{
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("OK replaces") << MsgAnswer::Ok << true;
    QTest::newRow("Cancel keeps") << MsgAnswer::Cancel << false;
}

// Declining the prompt is not an error: the command gives Err::None and keeps the file. Cancel in
// the file dialog differs, as it gives Err::Cancel.
void TestSampleFile::overwritePrompt()
{
    QFETCH(MsgAnswer, answer);
    QFETCH(bool, replaced);
    const QString path = m_dir.filePath(QStringLiteral("existing.gvs"));
    const QByteArray old("old content\r\n");
    QVERIFY(writeBytes(path, old));
    // A new file normally gets wider rights than 0600, so the last check can tell a mode that was
    // taken over from a default one. Its mask 0x7077 covers owner, group and others and leaves out
    // 0x0700, Qt's bits for the current user.
    setMode(path, 0600);

    Harness h;
    h.table = collectionOf(2);
    h.ui.answers = {answer};
    QCOMPARE(h.saveAs(path), Err::None);
    QCOMPARE(h.ui.messages.size(), std::size_t(1));
    QCOMPARE(h.ui.messages[0].prompt,
             QStringLiteral("File already exists.  OK to over-write existing file?"));
    QCOMPARE(h.ui.messages[0].style, MsgStyle::OkCancelExclamation);
    QCOMPARE(h.ui.messages[0].title, QStringLiteral("Please Note"));
    QCOMPARE(test::fileBytes(path), replaced ? writeSampleFile(h.table) : old);
    // The new file takes the old one's place with its permissions: a private file stays so.
    QCOMPARE(QFileInfo(path).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
}

void TestSampleFile::overwritePromptForAFileThatCannotBeRead()
{
    // A write-only file exists all the same: it is not replaced unasked.
    const uid_t user = unprivilegedUser();
    const QString folder = m_dir.filePath(QStringLiteral("write-only"));
    const QString path = folder + "/target.gvs";
    const QByteArray old("kept\r\n");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeBytes(path, old));
    // QTemporaryDir creates its folder for the owner alone, so the child's user could not even
    // reach the path below unless this folder became its own too.
    giveTo(m_dir.path(), user);
    giveTo(folder, user);
    giveTo(path, user);
    setMode(path, 0200);

    const int status = runInChild(
        [&] {
            // Should the file be readable all the same, the case cannot arise here, and 201 tells
            // the parent to skip instead of passing for the wrong reason.
            if (fs::canOpenForReading(path))
                return 201; // the test's user can read it after all
            Harness h;
            h.table = collectionOf(3);
            h.ui.answers = {MsgAnswer::Cancel};
            const Err err = h.saveAs(path);
            const bool asked = h.ui.messages.size() == 1 &&
                               h.ui.messages[0].prompt == SampleFileCommands::OverwritePrompt;
            return err == Err::None && asked ? 0 : 200;
        },
        RLIM_INFINITY, user);
    // Comes before the skip and the comparison, because an ordinary user could not read the file
    // back at mode 0200.
    setMode(path, 0600);
    if (status == ChildSetupFailed || status == 201)
        QSKIP("cannot run as an unprivileged user here");
    QCOMPARE(status, 0);
    QCOMPARE(test::fileBytes(path), old);
}

// Goes through both commands, Save As and then Open, and checks that table, window, messages,
// folder and the name kept in the dialog stay as they were.
void TestSampleFile::cancelInDialogChangesNothing()
{
    Harness h;
    h.table = collectionOf(4);
    const SampleTable before = h.table;
    h.dialog.fileName = m_dir.filePath(QStringLiteral("cancelled"));
    const QStringList filesBefore = filesIn(m_dir.path());

    // An answer without a value means Cancel; there is one for each of the two commands.
    h.dialog.answers = {std::nullopt, std::nullopt};
    QCOMPARE(h.commands.saveAs(), Err::Cancel);
    QCOMPARE(h.commands.open(), Err::Cancel);

    QCOMPARE(h.table, before);
    QVERIFY(h.ui.messages.empty());
    QVERIFY(h.window.log.isEmpty());
    QCOMPARE(h.dialog.fileName, m_dir.filePath(QStringLiteral("cancelled")));
    QCOMPARE(filesIn(m_dir.path()), filesBefore);
}

// Three ways in which the target cannot be written although the name looks normal. A path that
// leads through a file counts as a missing path, not as an access error.
void TestSampleFile::saveFailureKeepsOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Err>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing folder") << "nofolder/x.gvs" << Err::PathNotFound << "Path not found";
    QTest::newRow("path through a file")
        << "plain.gvs/x.gvs" << Err::PathNotFound << "Path not found";
    QTest::newRow("target is a folder")
        << "afolder.gvs" << Err::PathFileAccess << "Path/File access error";
}

void TestSampleFile::saveFailureKeepsOldFile()
{
    QFETCH(QString, name);
    QFETCH(Err, error);
    QFETCH(QString, text);
    // The row's tag is part of the folder name, so the rows do not find each other's files.
    const QString folder = m_dir.filePath(QStringLiteral("fail-") + QTest::currentDataTag());
    QVERIFY(QDir().mkpath(folder + "/afolder.gvs"));
    QVERIFY(writeBytes(folder + "/plain.gvs", "plain"));

    Harness h;
    h.table = collectionOf(1);
    QCOMPARE(h.saveAs(folder + "/" + name), error);
    QVERIFY(h.reported(text));
    QCOMPARE(test::fileBytes(folder + "/plain.gvs"), QByteArray("plain"));
    // The folder must hold exactly what was set up, which also shows that no temporary file stays
    // behind after the failure.
    QCOMPARE(filesIn(folder), (QStringList{"afolder.gvs", "plain.gvs"}));
    QVERIFY(filesIn(folder + "/afolder.gvs").isEmpty());
}

// A rename over a file needs write permission on the folder, not on the file. The read-only file
// thus shows that the file's own mode is respected too, and the read-only folder that the old file
// stays whole when no new one can be made beside it.
void TestSampleFile::saveWhenPermissionsForbid_data()
{
    QTest::addColumn<bool>("readOnlyFile");
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("read-only file") << true << false;
    QTest::newRow("read-only folder") << false << true;
}

void TestSampleFile::saveWhenPermissionsForbid()
{
    QFETCH(bool, readOnlyFile);
    QFETCH(bool, readOnlyFolder);
    const uid_t user = unprivilegedUser();
    const QString folder = m_dir.filePath(QStringLiteral("perm-") + QTest::currentDataTag());
    const QString path = folder + "/target.gvs";
    const QByteArray old("the old collection\r\n\r\n");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeBytes(path, old));
    giveTo(m_dir.path(), user);
    giveTo(folder, user);
    giveTo(path, user);
    setMode(path, readOnlyFile ? 0444 : 0644);
    setMode(folder, readOnlyFolder ? 0555 : 0755);

    // Assertions cannot report from the child, so the body packs its checks into the status: the
    // error number if the messages were right, otherwise 200.
    const int status = runInChild(
        [&] {
            Harness h;
            h.table = collectionOf(5);
            const int err = errorNumber(h.saveAs(path));
            // The prompt comes first (the file can be read), then the failure.
            const bool shown = h.ui.messages.size() == 2 && h.reported("Permission denied");
            return shown ? err : 200;
        },
        RLIM_INFINITY, user);
    // An ordinary user could not remove the file from a read-only folder, so the rights are given
    // back before a skip or a failed check can leave the function.
    setMode(folder, 0755);
    if (status == ChildSetupFailed)
        QSKIP("cannot run as an unprivileged user here");
    QCOMPARE(status, int(Err::PermissionDenied));
    QCOMPARE(test::fileBytes(path), old);
    QCOMPARE(filesIn(folder), QStringList{"target.gvs"});
}

// Ten samples are well past the limit: the first three lines alone take 28 + 27 + 28 = 83 bytes.
// The save breaks off midway, and the old file must still be whole.
void TestSampleFile::saveOnFullDiskKeepsOldFile()
{
    const QString folder = m_dir.filePath(QStringLiteral("full"));
    const QString path = folder + "/target.gvs";
    const QByteArray old("the old collection\r\n\r\n");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeBytes(path, old));

    // Writes past 64 bytes fail in the child as on a full disk; the new file needs more.
    const int status = runInChild(
        [&] {
            Harness h;
            h.table = collectionOf(10);
            const int err = errorNumber(h.saveAs(path));
            return h.reported("Disk full") ? err : 200;
        },
        64);
    QCOMPARE(status, int(Err::DiskFull));
    QCOMPARE(test::fileBytes(path), old);
    QCOMPARE(filesIn(folder), QStringList{"target.gvs"});

    // A new file is not left behind half written either.
    const int fresh = runInChild(
        [&] {
            Harness h;
            h.table = collectionOf(10);
            return errorNumber(h.saveAs(folder + "/new.gvs"));
        },
        64);
    // The name did not exist before, so after the failure it must not exist either, not even as a
    // file of 64 bytes.
    QCOMPARE(fresh, int(Err::DiskFull));
    QCOMPARE(filesIn(folder), QStringList{"target.gvs"});
}

void TestSampleFile::openReplacesCollectionInOrder()
{
    const QString path = m_dir.filePath(QStringLiteral("two.gvs"));
    QVERIFY(writeBytes(path, "A\t12\t1\t0\t0\t3\tx\r\nB\t9\t0\t0\t1\t4\ty\r\n\r\n"));

    Harness h;
    h.table = collectionOf(5);
    // Lies far behind the five samples. Open has to empty the whole table and not just the
    // collection, which the check of row 20 shows.
    h.table.setCell(20, Column::Sample, Cell("stray"));
    QCOMPARE(h.open(path), Err::None);
    QVERIFY(h.ui.messages.empty());
    // "clear 5" means that the page is cleared while the old samples are still in the table, and
    // "preview 2" that the new ones are there when the preview is drawn. The two boxes are reset
    // and events let through in between.
    QCOMPARE(h.window.log,
             (QStringList{"clear 5", "Spacingbox 0", "Widthbox 0", "doEvents", "preview 2"}));
    QCOMPARE(rowTexts(h.table.row(0)), (QStringList{"A", "12", "1", "0", "0", "3", "x"}));
    QCOMPARE(rowTexts(h.table.row(1)), (QStringList{"B", "9", "0", "0", "1", "4", "y"}));
    // This compares equal for an empty text and for no value alike, since Qt treats a null and an
    // empty string as equal.
    QCOMPARE(h.table.cell(2, Column::Sample).text(), QString());
    QVERIFY(h.table.cell(20, Column::Sample).isEmpty());
    QCOMPARE(h.dialog.fileName, path);
}

// The table is cleared between save and open, so the second file can match the first only through
// what was read from it.
void TestSampleFile::openThenSaveThroughCommands()
{
    const QString first = m_dir.filePath(QStringLiteral("first.gvs"));
    const QString second = m_dir.filePath(QStringLiteral("second.gvs"));
    Harness h;
    h.table = collectionOf(36);
    h.table.setCell(7, Column::Sample, Cell(QString::fromUtf8("tab\there \u20ac\u00e9")));
    QCOMPARE(h.saveAs(first), Err::None);
    h.table.clear();
    QCOMPARE(h.open(first), Err::None);
    QCOMPARE(h.table.collectionSize(), 36);
    QCOMPARE(h.saveAs(second), Err::None);
    QVERIFY(h.ui.messages.empty());
    QCOMPARE(test::fileBytes(second), test::fileBytes(first));
}

void TestSampleFile::openFailureKeepsCollection_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Err>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing file") << "missing.gvs" << Err::FileNotFound << "File not found";
    QTest::newRow("missing folder") << "nofolder/x.gvs" << Err::PathNotFound << "Path not found";
    QTest::newRow("a folder") << "afolder.gvs" << Err::PathFileAccess << "Path/File access error";
    // Opening a pipe for reading normally waits for a writer, so one that is not refused up front
    // could hang the program.
    QTest::newRow("a pipe") << "pipe.gvs" << Err::PathFileAccess << "Path/File access error";
}

// The empty log is the point: the file has to be opened before the page is cleared, or a failed
// Open would cost the user the samples on display.
void TestSampleFile::openFailureKeepsCollection()
{
    QFETCH(QString, name);
    QFETCH(Err, error);
    QFETCH(QString, text);
    const QString folder = m_dir.filePath(QStringLiteral("open-fail"));
    QDir().mkpath(folder + "/afolder.gvs");
    // The rows share this folder, and mkfifo fails for a name that exists, so the pipe is made
    // just once.
    if (!QFile::exists(folder + "/pipe.gvs"))
        QVERIFY(mkfifo(QFile::encodeName(folder + "/pipe.gvs").constData(), 0644) == 0);

    Harness h;
    h.table = collectionOf(3);
    const SampleTable before = h.table;
    QCOMPARE(h.open(folder + "/" + name), error);
    QVERIFY(h.reported(text));
    QCOMPARE(h.ui.messages.size(), std::size_t(1));
    QCOMPARE(h.table, before);
    QVERIFY(h.window.log.isEmpty());
}

// Mode 0200 lets the owner write but not read. The child must report the denial once and leave
// table and window untouched.
void TestSampleFile::openUnreadableFileKeepsCollection()
{
    const uid_t user = unprivilegedUser();
    const QString folder = m_dir.filePath(QStringLiteral("unreadable"));
    const QString path = folder + "/secret.gvs";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeBytes(path, "A\t1\t0\t0\t0\t0\tx\r\n\r\n"));
    giveTo(m_dir.path(), user);
    giveTo(folder, user);
    giveTo(path, user);
    setMode(path, 0200);

    const int status = runInChild(
        [&] {
            Harness h;
            h.table = collectionOf(3);
            const SampleTable before = h.table;
            const int err = errorNumber(h.open(path));
            const bool kept = h.table == before && h.window.log.isEmpty() &&
                              h.ui.messages.size() == 1 && h.reported("Permission denied");
            return kept ? err : 200;
        },
        RLIM_INFINITY, user);
    if (status == ChildSetupFailed)
        QSKIP("cannot run as an unprivileged user here");
    QCOMPARE(status, int(Err::PermissionDenied));
}

// The seed is fixed, so a failure on the random bytes can be repeated. fillRange counts in 32-bit
// words, hence the size divided by 4, which comes out even for 10 MB.
void TestSampleFile::openLargeFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("collectionSize");

    QByteArray binary(10 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator random(4711);
    random.fillRange(reinterpret_cast<quint32 *>(binary.data()), binary.size() / 4);
    // Random bytes: whether the first line holds a TAB decides the size; -1 = do not check.
    QTest::newRow("10 MB of binary") << binary << -1;

    QByteArray lines;
    for (int i = 0; i < 100000; ++i)
        lines += "Face" + QByteArray::number(i) + "\t12\t0\t0\t0\t" + QByteArray::number(i) +
                 "\tline\r\n";
    QTest::newRow("100000 lines") << lines << 37;
}

void TestSampleFile::openLargeFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, collectionSize);
    const QString path = m_dir.filePath(QStringLiteral("large.gvs"));
    QVERIFY(writeBytes(path, bytes));

    Harness h;
    QCOMPARE(h.open(path), Err::None);
    QVERIFY(h.ui.messages.empty());
    // The same five steps as in openReplacesCollectionInOrder. Neither the size of the file nor
    // its content may add a step or leave one out.
    QCOMPARE(h.window.log.size(), 5);

    // The table holds exactly what the reader makes of the file's first lines.
    SampleTable expected;
    // Reads the same bytes from memory, so the comparison covers the whole table, including rows
    // behind the collection, even where the expected size is not known.
    readSampleFile(bytes, expected);
    QCOMPARE(h.table, expected);
    if (collectionSize >= 0) {
        QCOMPARE(h.table.collectionSize(), collectionSize);
        QCOMPARE(rowTexts(h.table.row(36)),
                 (QStringList{"Face36", "12", "0", "0", "0", "36", "line"}));
    }
    // Frees the space at once, as the shared folder would otherwise keep the file until the end of
    // the run.
    QFile::remove(path);
}

QTEST_GUILESS_MAIN(TestSampleFile)
#include "tst_samplefile.moc"

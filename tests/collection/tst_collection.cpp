/*
 * Exercises the sample collection: a table of 37 rows that commands fill, shift and clear, a page
 * that draws those rows, and picks that copy a row back into the window's controls. Commands
 * receive the table, the current settings, scripted user services and a fake window, while picks
 * write to a fake target and drawing goes to a fake page with a real DrawingSurface. Window,
 * target and the onDoEvents hook append to one string list per test, so comparing that list checks
 * both the calls and their order. Drawing leaves its last font in CurrentFont, which outlives the
 * call, so cleanup releases it after each test.
 */
#include "collection/collectionpage.h"
#include "collection/commands.h"
#include "collection/samplefile.h"
#include "collection/sampletable.h"
#include "font/display.h"
#include "font/makefont.h"
#include "platform/desktop/uiservices.h"
#include "platform/gdi/text.h"
#include "support/ink.h"
#include "support/scripteduiservices.h"

#include <QFile>
#include <QTest>

#include <cmath>

using namespace gv;

namespace {

// Records what a command asks of the main window, in order, into a shared log.
class FakeWindow : public CollectionWindow
{
public:
    explicit FakeWindow(QStringList &log) : m_log(log) {}
    // Logs the request and draws nothing. Tests that need pixels or page heights call the free
    // function preview with a FakePage instead.
    void preview() override { m_log << QStringLiteral("preview"); }
    void clearPage() override { m_log << QStringLiteral("clearPage"); }
    void clearPreviewLine() override { m_log << QStringLiteral("clearPreviewLine"); }
    void focusFontList() override { m_log << QStringLiteral("focus"); }
    // The two box setters log like the other calls, so a command that changed a box would break
    // the whole-list comparisons below, none of which expects such an entry.
    void setSpacingText(const QString &text) override { m_log << "Spacingbox " + text; }
    void setWidthText(const QString &text) override { m_log << "Widthbox " + text; }

private:
    // Held by reference so that entries from the window, a FakeTarget and an onDoEvents hook
    // interleave in one list in call order. The list must outlive this object.
    QStringList &m_log;
};

// A page that remembers the height and scroll range it was given and hands out a real surface to
// draw on. setPageHeight does not resize that surface, so the surface height checked after a
// preview is the work of preview itself.
class FakePage : public CollectionPage
{
public:
    explicit FakePage(int widthPixels = 600) : m_surface(QSize(widthPixels, 100)) {}
    void setPageHeight(float twips) override { heightTwips = twips; }
    void setScrollMax(int max) override { scrollMax = max; }
    DrawingSurface &surface() override { return m_surface; }

    // Both start at values no geometry yields (the smallest height tested is 750 and the smallest
    // scroll maximum -3), so a setter that was not called shows up in the comparison.
    float heightTwips = -1;
    int scrollMax = -100;

private:
    DrawingSurface m_surface;
};

// Stands in for the controls a pick writes to. It only logs, which lets the tests check the order
// of the writes as well as their values.
class FakeTarget : public PickTarget
{
public:
    explicit FakeTarget(QStringList &log) : m_log(log) {}
    void selectFontListEntry(int index) override { m_log << QStringLiteral("list %1").arg(index); }
    // The option numbers follow the order of the style cells: 0 takes bold, 1 underline and 2
    // italic, so a row with 1, 0, 2 logs "prop0 1", "prop1 0", "prop2 2".
    void setPropOption(int option, int value) override
    {
        m_log << QStringLiteral("prop%1 %2").arg(option).arg(value);
    }
    void setSizeText(const QString &text) override
    {
        // The quotes make an emptied size box visible in the log, as size ''.
        m_log << QStringLiteral("size '%1'").arg(text);
    }

private:
    QStringList &m_log;
};

// Settings as the window would hold them for one face. Bold, underline and italic get three
// different values, so cells that changed places would be noticed, and the sample text carries the
// face name, so a test can tell whether a row moved as a whole.
SampleSettings settingsFor(const QString &face, int listIndex = 0, const QString &size = "12")
{
    SampleSettings s;
    s.faceName = face;
    s.listIndex = listIndex;
    s.sizeText = size;
    s.bold = 1;
    s.underline = 0;
    s.italic = 2;
    s.sampleText = QStringLiteral("Sample of ") + face;
    return s;
}

// Puts each face in the row of its index, with that index as its list position. An empty string
// skips the row and so leaves it free: {"A", "B", "", "C"} fills rows 0, 1 and 3.
SampleTable tableWithFaces(const QStringList &faces)
{
    SampleTable table;
    for (int r = 0; r < faces.size(); ++r) {
        if (!faces[r].isEmpty())
            table.setRow(r, settingsFor(faces[r], r).toRow());
    }
    return table;
}

// The inverse of tableWithFaces. Free rows at the end are dropped, but a free row between samples
// stays as an empty string, so a gap that was not closed still shows in the comparison.
QStringList facesOf(const SampleTable &table)
{
    QStringList faces;
    for (int r = 0; r < SampleTable::Rows; ++r)
        faces << table.cell(r, Column::Face).text();
    while (!faces.isEmpty() && faces.last().isEmpty())
        faces.removeLast();
    return faces;
}

// A row loaded from a file: every cell a text.
SampleTable::Row textRow(const QString &face, const QString &size, const QString &bold,
                         const QString &underline, const QString &italic, const QString &position,
                         const QString &sample = "Text")
{
    // The cells stand in column order, the same order as the tab-separated fields of a sample
    // file. Rows stored by Add differ from these in that their styles and position are 16-bit
    // numbers.
    return {Cell(face),   Cell(size),     Cell(bold),  Cell(underline),
            Cell(italic), Cell(position), Cell(sample)};
}

using gv::test::inkBounds;

// One sample's line drawn alone, the way the page draws a row, at y = 1.
QImage drawnAlone(const SampleTable::Row &row, const QString &width, int spacing, QSize size)
{
    DrawingSurface surface(size);
    // A style counts as on only when its cell reads as exactly 1. The value 2, which settingsFor
    // gives to italic, draws upright here.
    const LOGFONT request = makefont(
        row[Column::Face].text(), row[Column::Size].text(), row[Column::Bold].numericValue() == 1,
        row[Column::Underline].numericValue() == 1, row[Column::Italic].numericValue() == 1, width);
    const HFONT font = CreateFontIndirectA(request);
    // A null image tells the caller that the font could not be made, which keeps that apart from a
    // sample that drew no ink.
    if (font == 0)
        return {};
    // GDI wants a font taken out of the surface before it is deleted, so the previous one is kept
    // here and selected again before DeleteObject. Without the deletion, the tests that expect
    // liveFontCount to be 1 after using this helper would count its fonts too.
    const HFONT old = SelectObject(surface, font);
    SetTextCharacterExtra(surface, spacing);
    // The leading space and the start at x = 1 match what preview draws for a row. Leaving out
    // either would shift the ink and break the pixel comparisons.
    const QByteArray line = " " + row[Column::Sample].text().toLatin1();
    TextOutA(surface, 1, 1, line.constData(), static_cast<int>(line.size()));
    SelectObject(surface, old);
    DeleteObject(font);
    return surface.image();
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data fills the
// table for the slot of the same name, which then runs once per table row with fresh local
// objects.
class TestCollection : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    // The table and its commands.
    void addFillsRowsZeroTo35ThenRefuses();
    void addRefusesRow36EvenWhenFree();
    void addStoresTheSettingsAsCopies();
    void addWithoutFaceLeavesTheRowFree();
    void addLetsEventsRunBeforeTheRedraw();
    void removeTakesOutTheFirstExactMatch_data();
    void removeTakesOutTheFirstExactMatch();
    void clearAllAsksFirst_data();
    void clearAllAsksFirst();
    void focusMovesToTheFontListAfterEveryCommand_data();
    void focusMovesToTheFontListAfterEveryCommand();
    void hints_data();
    void hints();

    // The page: geometry, scrolling and picking rows.
    void pageGeometry_data();
    void pageGeometry();
    void pageGeometryIsSinglePrecision();
    void pageTop_data();
    void pageTop();
    void pickedRow_data();
    void pickedRow();
    void everyBandBeginsHalfAPixelAboveItsLine();

    // Picking.
    void pickPutsTheRowBack_data();
    void pickPutsTheRowBack();
    void pickOutsideTheTableDoesNothing_data();
    void pickOutsideTheTableDoesNothing();
    void clearAllInsideAPickLeavesAConsistentState();
    void aPickInsideAPickWinsAsAWhole();
    void clearAllInsideAnAddLeavesAnEmptyPage();

    // What the page inks.
    void previewSetsHeightAndRangeBeforeDrawing();
    void previewDrawsEachRowInItsOwnFont();
    void previewStopsAtTheFirstFontThatFails();
    void previewDrawsTheRowsBelowAVeryLargeSample_data();
    void previewDrawsTheRowsBelowAVeryLargeSample();
    void sampleFileFaceNamesDrawTheirFamily_data();
    void sampleFileFaceNamesDrawTheirFamily();
    void previewStartsEveryLineWithASpace();
    void previewUsesTheCurrentWidthAndSpacing();
    void previewOfAnEmptyCollectionIsBlank();
    void displayActionsKeepExactlyOneFontAlive();
};

void TestCollection::cleanup()
{
    // Qt Test calls this after each test function and each data row. preview keeps the last row's
    // font alive in CurrentFont, so without the release one test's font would carry over into the
    // next, where live fonts are counted.
    releaseCurrentFont();
}

void TestCollection::addFillsRowsZeroTo35ThenRefuses()
{
    SampleTable table;
    ScriptedUiServices ui;
    QStringList log;
    FakeWindow window(log);

    // Command 0 is Add. Adding 36 times fills rows 0 to 35, and row 36, the last of the table, has
    // to stay free.
    for (int i = 0; i < 36; ++i)
        runCollectionCommand(0, table, settingsFor(QStringLiteral("Face %1").arg(i)), ui, window);
    QCOMPARE(table.collectionSize(), 36);
    QCOMPARE(table.cell(35, Column::Face).text(), QStringLiteral("Face 35"));
    QVERIFY(table.isFree(36));
    QCOMPARE(ui.beeps, 0);
    QVERIFY(ui.messages.empty());

    // A full copy, so the comparison after the refused Add covers the cells of all rows and not
    // just the number of samples.
    const SampleTable before = table;
    log.clear();
    runCollectionCommand(0, table, settingsFor(QStringLiteral("One too many")), ui, window);
    QCOMPARE(table, before);
    QCOMPARE(ui.beeps, 1);
    QCOMPARE(ui.messages.size(), std::size_t(1));
    QCOMPARE(ui.messages[0].prompt, QStringLiteral("You can save only 36 samples."));
    QCOMPARE(ui.messages[0].style, MsgStyle::OkExclamation);
    QCOMPARE(ui.messages[0].title, QStringLiteral("Glyvarin"));
    // The page is redrawn all the same.
    QCOMPARE(log, (QStringList{"preview", "focus"}));
    // Events run once per Add, the refused one included: 36 + 1 = 37.
    QCOMPARE(ui.doEventsCalls, 37);
}

void TestCollection::addRefusesRow36EvenWhenFree()
{
    // 36 samples and, behind them, a free row 36: Add never fills it.
    SampleTable table;
    for (int r = 0; r < 36; ++r)
        table.setRow(r, settingsFor(QStringLiteral("F%1").arg(r)).toRow());
    ScriptedUiServices ui;
    // saveit returns the row it filled, or -1 when rows 0 to 35 are all taken, and beeps in that
    // case.
    QCOMPARE(saveit(table, settingsFor("New"), ui), -1);
    QVERIFY(table.isFree(36));
    QCOMPARE(ui.beeps, 1);

    // A file's 37th sample in row 36 and a gap in front: Add fills the gap.
    table.setRow(36, settingsFor("Loaded").toRow());
    // Now row 36 is taken and row 10 is free. The search looks for the first free row below 36 and
    // does not derive the place from the number of samples, so the result is 10 and the beep count
    // stays at 1.
    table.clearRow(10);
    QCOMPARE(saveit(table, settingsFor("New"), ui), 10);
    QCOMPARE(table.cell(10, Column::Face).text(), QStringLiteral("New"));
    QCOMPARE(ui.beeps, 1);
}

void TestCollection::addStoresTheSettingsAsCopies()
{
    SampleTable table;
    ScriptedUiServices ui;
    QStringList log;
    FakeWindow window(log);
    SampleSettings s;
    s.faceName = QStringLiteral("DejaVu Serif");
    s.listIndex = 4;
    s.sizeText = QStringLiteral("12pt"); // stored as typed, not validated
    s.bold = 1;
    s.underline = 2;
    s.italic = 0;
    s.sampleText = QStringLiteral("Grumpy wizards");
    // Adding the same settings twice must give two equal rows, since Add does not look for
    // duplicates.
    addSample(table, s, ui, window);
    addSample(table, s, ui, window);

    // Face, size and sample text are stored as texts, while the styles and the list position
    // become 16-bit numbers. The cells are compared as a whole, kind and value.
    const SampleTable::Row expected = {Cell(QStringLiteral("DejaVu Serif")),
                                       Cell(QStringLiteral("12pt")),
                                       Cell(std::int16_t(1)),
                                       Cell(std::int16_t(2)),
                                       Cell(std::int16_t(0)),
                                       Cell(std::int16_t(4)),
                                       Cell(QStringLiteral("Grumpy wizards"))};
    QCOMPARE(table.row(0) == expected, true);
    QCOMPARE(table.row(1) == expected, true);
    QCOMPARE(table.collectionSize(), 2);
}

void TestCollection::addWithoutFaceLeavesTheRowFree()
{
    SampleTable table;
    ScriptedUiServices ui;
    QStringList log;
    FakeWindow window(log);
    // With no face the row is written all the same, but a row counts as free when its face is
    // empty, so the collection does not grow.
    addSample(table, settingsFor(QString(), -1, "20"), ui, window);
    QVERIFY(table.isFree(0));
    QCOMPARE(table.collectionSize(), 0);
    // The leftovers stay in the free row.
    QCOMPARE(table.cell(0, Column::ListIndex), Cell(std::int16_t(-1)));
    QCOMPARE(table.cell(0, Column::Size).text(), QStringLiteral("20"));

    // Row 0 is still the first free row, so this Add overwrites the leftovers there and does not
    // go on to row 1.
    addSample(table, settingsFor("Liberation Sans", 3), ui, window);
    QCOMPARE(table.cell(0, Column::Face).text(), QStringLiteral("Liberation Sans"));
    QCOMPARE(table.collectionSize(), 1);
}

void TestCollection::addLetsEventsRunBeforeTheRedraw()
{
    SampleTable table;
    ScriptedUiServices ui;
    QStringList log;
    FakeWindow window(log);
    // The hook reads the table at the moment events run. "table holds 1" proves that the sample is
    // stored before events and that the redraw comes after them, so a handler running there
    // already sees the new sample.
    ui.onDoEvents = [&] {
        log << QStringLiteral("events, table holds %1").arg(table.collectionSize());
    };
    runCollectionCommand(0, table, settingsFor("A"), ui, window);
    QCOMPARE(log, (QStringList{"events, table holds 1", "preview", "focus"}));
}

void TestCollection::removeTakesOutTheFirstExactMatch_data()
{
    QTest::addColumn<QStringList>("faces");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("middle") << QStringList{"A", "B", "C"} << "B" << QStringList{"A", "C"};
    QTest::newRow("first of two") << QStringList{"A", "B", "C", "B", "D"} << "B"
                                  << QStringList{"A", "C", "B", "D"};
    QTest::newRow("no match") << QStringList{"A", "B"} << "Z" << QStringList{"A", "B"};
    QTest::newRow("case matters") << QStringList{"Arial", "B"} << "arial"
                                  << QStringList{"Arial", "B"};
    QTest::newRow("trailing blank matters")
        << QStringList{"A", "B"} << "A " << QStringList{"A", "B"};
    // No selection: the empty face matches the first free row, in front of which
    // nothing is removed; what lies behind it moves up.
    QTest::newRow("no selection") << QStringList{"A", "B", "", "C"} << ""
                                  << QStringList{"A", "B", "C"};
    QTest::newRow("empty table") << QStringList{} << "A" << QStringList{};

    QStringList full;
    // 37 faces fill the table to its last row, which Add cannot do but a loaded file can. Removing
    // from a full table is the edge case for the shift, because no row follows row 36 to be moved
    // up into it.
    for (int r = 0; r < 37; ++r)
        full << QStringLiteral("F%1").arg(r);
    QStringList withoutLast = full.mid(0, 36);
    QTest::newRow("loaded 37th row removed") << full << "F36" << withoutLast;
    QStringList withoutFirst = full.mid(1);
    QTest::newRow("loaded table, first removed") << full << "F0" << withoutFirst;
    QStringList withoutMiddle = full;
    withoutMiddle.removeAt(20);
    QTest::newRow("loaded table, middle removed") << full << "F20" << withoutMiddle;
}

void TestCollection::removeTakesOutTheFirstExactMatch()
{
    QFETCH(QStringList, faces);
    QFETCH(QString, selected);
    QFETCH(QStringList, expected);

    SampleTable table = tableWithFaces(faces);
    ScriptedUiServices ui;
    QStringList log;
    FakeWindow window(log);
    // Command 1 is Remove. It searches by the face in the settings, and the other settings here
    // (size 12, list index 0) play no part in the match.
    runCollectionCommand(1, table, settingsFor(selected), ui, window);

    QCOMPARE(facesOf(table), expected);
    // Rows move whole: each sample keeps its own cells.
    for (int r = 0; r < expected.size(); ++r) {
        // Take A, B, C without B: C moves from row 2 to row 1, and its text must still read
        // "Sample of C". If only the face cells were shifted, row 1 would hold "Sample of B".
        if (!expected[r].isEmpty())
            QCOMPARE(table.cell(r, Column::Sample).text(), "Sample of " + expected[r]);
    }
    QVERIFY(table.isFree(36));
    // Stricter than isFree, which looks at the face only. After a shift in a full table the last
    // row must be entirely blank, or cells of the sample that moved to row 35 would stay behind.
    QCOMPARE(table.row(36) == SampleTable::Row{}, true);
    QCOMPARE(log, (QStringList{"preview", "focus"}));
    QVERIFY(ui.messages.empty());
}

void TestCollection::clearAllAsksFirst_data()
{
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("Yes") << MsgAnswer::Yes << true;
    QTest::newRow("No") << MsgAnswer::No << false;
    QTest::newRow("Cancel") << MsgAnswer::Cancel << false;
}

void TestCollection::clearAllAsksFirst()
{
    QFETCH(MsgAnswer, answer);
    QFETCH(bool, cleared);

    SampleTable table = tableWithFaces({"A", "B", "C"});
    const SampleTable before = table;
    ScriptedUiServices ui;
    // The scripted reply to the one question Clear All asks. Only Yes may empty the table; No and
    // Cancel must both leave the table and the page as they were.
    ui.answers = {answer};
    QStringList log;
    FakeWindow window(log);
    runCollectionCommand(2, table, settingsFor("B"), ui, window);

    QCOMPARE(ui.messages.size(), std::size_t(1));
    QCOMPARE(ui.messages[0].prompt, QStringLiteral("Are you sure you want to clear ALL?"));
    QCOMPARE(ui.messages[0].style, MsgStyle::YesNoCancelQuestion);
    QCOMPARE(ui.messages[0].title, QStringLiteral("Glyvarin"));
    if (cleared) {
        QCOMPARE(table, SampleTable{});
        // The page is cleared, not redrawn: it keeps its height until the next redraw.
        QCOMPARE(log, (QStringList{"clearPage", "clearPreviewLine", "focus"}));
    } else {
        QCOMPARE(table, before);
        QCOMPARE(log, QStringList{"focus"});
    }
}

void TestCollection::focusMovesToTheFontListAfterEveryCommand_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("face");
    QTest::newRow("Add refused") << 0 << "X";
    QTest::newRow("Remove without match") << 1 << "Nowhere";
    QTest::newRow("Clear All refused") << 2 << "X";
}

void TestCollection::focusMovesToTheFontListAfterEveryCommand()
{
    QFETCH(int, index);
    QFETCH(QString, face);
    QStringList faces;
    // Rows 0 to 35 are all taken, so Add has no room, and "Nowhere" matches none of the faces. In
    // all three cases the command changes nothing, yet the focus must still move, once and as the
    // last step.
    for (int r = 0; r < 36; ++r)
        faces << QStringLiteral("F%1").arg(r);
    SampleTable table = tableWithFaces(faces);
    ScriptedUiServices ui;
    ui.answers = {MsgAnswer::No};
    QStringList log;
    FakeWindow window(log);
    runCollectionCommand(index, table, settingsFor(face), ui, window);
    QCOMPARE(log.last(), QStringLiteral("focus"));
    QCOMPARE(log.count(QStringLiteral("focus")), 1);
}

void TestCollection::hints_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("hint");
    // The indexes are the same command numbers that runCollectionCommand takes.
    QTest::newRow("Add") << 0 << "Add to Sample Collection below.";
    QTest::newRow("Remove") << 1 << "Remove from Sample Collection.";
    QTest::newRow("Clear All") << 2 << "Clear everything.";
}

void TestCollection::hints()
{
    QFETCH(int, index);
    QFETCH(QString, hint);
    QCOMPARE(collectionHint(index), hint);
}

void TestCollection::pageGeometry_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<float>("heightTwips");
    QTest::addColumn<int>("heightPixels");
    QTest::addColumn<int>("scrollMax");
    QTest::addColumn<int>("lastLineY");

    // With n samples the page is n + 1 rows of 50 pixels, or 750 twips, high, and the scroll
    // maximum is n - 3. For n = 36 that gives 37 * 750 = 27750 twips, 1850 pixels and 33. The last
    // sample's line is at 50 * (n - 1), here 1750, except that row 0 is drawn at 1. The -1 for an
    // empty page is not compared.
    QTest::newRow("empty") << 0 << 750.0f << 50 << -3 << -1;
    QTest::newRow("one") << 1 << 1500.0f << 100 << -2 << 1;
    QTest::newRow("three") << 3 << 3000.0f << 200 << 0 << 100;
    QTest::newRow("36 from Add") << 36 << 27750.0f << 1850 << 33 << 1750;
    QTest::newRow("37 from a file") << 37 << 28500.0f << 1900 << 34 << 1800;
}

void TestCollection::pageGeometry()
{
    QFETCH(int, samples);
    QFETCH(float, heightTwips);
    QFETCH(int, heightPixels);
    QFETCH(int, scrollMax);
    QFETCH(int, lastLineY);

    // The gv:: prefix is needed: inside this class the plain name finds the test slot
    // pageGeometry, which takes no arguments.
    const PageGeometry g = gv::pageGeometry(samples, 15.0f);
    QCOMPARE(g.heightTwips, heightTwips);
    QCOMPARE(g.heightPixels, heightPixels);
    QCOMPARE(g.scrollMax, scrollMax);
    if (samples > 0)
        QCOMPARE(sampleLineY(samples - 1), lastLineY);
    // Below three samples the computed maximum is negative. The page is still given that raw
    // value, while the scroll bar's own maximum stops at 0.
    QCOMPARE(scrollBarMaximum(g.scrollMax), std::max(0, scrollMax));

    // preview gives the page that geometry, counting only the run before the first free row.
    QStringList faces;
    for (int r = 0; r < samples; ++r)
        faces << QStringLiteral("F%1").arg(r);
    SampleTable table = tableWithFaces(faces);
    // Leaves row "samples" free and puts one sample behind it, which must not be counted. With 36
    // samples the row would be 37, beyond the table, hence the limit.
    if (samples < 36)
        table.setRow(samples + 1, settingsFor("Behind a free row").toRow());
    FakePage page;
    preview(table, "0", "0", 15.0f, page);
    QCOMPARE(page.heightTwips, heightTwips);
    QCOMPARE(page.scrollMax, scrollMax);
    QCOMPARE(page.surface().size().height(), heightPixels);
}

void TestCollection::pageGeometryIsSinglePrecision()
{
    // 110 dpi: T = 13.0909..., a value single precision cannot hold exactly.
    const float t = 1440.0f / 110.0f;
    const PageGeometry g = gv::pageGeometry(36, t);
    // 1850 is the pixel height for 36 samples, (36 + 1) * 50, multiplied by T in single precision.
    QCOMPARE(g.heightTwips, 1850.0f * t);
    // QCOMPARE accepts floats that differ by a small relative amount, so an exact comparison is
    // used here: 24218.1818... twips has no exact single-precision value, and the height must
    // differ from the double product.
    QVERIFY(static_cast<double>(g.heightTwips) != 1850.0 * (1440.0 / 110.0));
}

void TestCollection::pageTop_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("top");
    QTest::newRow("top") << 0 << 0;
    // A scroll step moves the page up by 1000 twips, which is more than one row of 750, so a step
    // does not line up with row boundaries.
    QTest::newRow("one step") << 1 << -1000;
    QTest::newRow("bottom of 37") << 34 << -34000;
}

void TestCollection::pageTop()
{
    QFETCH(int, value);
    QFETCH(int, top);
    QCOMPARE(pageTopTwips(value), top);
}

void TestCollection::pickedRow_data()
{
    QTest::addColumn<float>("y");
    QTest::addColumn<int>("row");

    // At T = 15 the band of row k runs from 750k - 32.5 up to, but not including, 750k + 717.5.
    // Row 0 therefore ends at 717.5, and 2300 lies in row 3, whose band is 2217.5 to 2967.5.
    QTest::newRow("700") << 700.0f << 0;
    QTest::newRow("717.5 rounds to 50") << 717.5f << 1;
    QTest::newRow("just above 717.5") << 717.4f << 0;
    QTest::newRow("720") << 720.0f << 1;
    QTest::newRow("top of page") << 0.0f << 0;
    QTest::newRow("row 1 band start") << 717.5f << 1;
    QTest::newRow("row 1 band end") << 1467.4f << 1;
    QTest::newRow("row 2 band start") << 1467.5f << 2;
    QTest::newRow("blank row after 3") << 2300.0f << 3;
    // A page of 36 samples is 27750 twips high, but the band of row 37 already begins at 27717.5.
    // The strip at the bottom thus yields a row number past the last table row, 36, and callers
    // must expect that.
    QTest::newRow("last 32.5 twips of a 36 page") << 27740.0f << 37;
    QTest::newRow("blank row of a 37 page") << 27760.0f << 37;
    QTest::newRow("last 32.5 twips of a 37 page") << 28490.0f << 38;
}

void TestCollection::pickedRow()
{
    QFETCH(float, y);
    QFETCH(int, row);
    QCOMPARE(pickedRowAt(y, 15.0f), row);
}

void TestCollection::everyBandBeginsHalfAPixelAboveItsLine()
{
    // With T = 15, row k is picked from 750k - 32.5 (included) to 750k + 717.5 (excluded).
    for (int k = 1; k <= 38; ++k) {
        // These values and the quarter twip below are exact in single precision, so the boundary
        // itself is checked without rounding. For k = 1, 717.5 gives row 1 and 717.25 gives row 0.
        const float start = 750.0f * k - 32.5f;
        QCOMPARE(pickedRowAt(start, 15.0f), k);
        QCOMPARE(pickedRowAt(start - 0.25f, 15.0f), k - 1);
    }
}

void TestCollection::pickPutsTheRowBack_data()
{
    QTest::addColumn<SampleTable::Row>("row");
    QTest::addColumn<QStringList>("calls");

    SampleSettings added = settingsFor("DejaVu Sans", 4, "36");
    added.bold = 1;
    added.underline = 0;
    added.italic = 2;
    QTest::newRow("stored by Add")
        << added.toRow()
        << QStringList{"list 4", "events", "prop0 1", "prop1 0", "prop2 2", "size '36'"};
    // Picking a free row is not refused: its empty cells read as 0 for the numbers and as an empty
    // text for the size.
    QTest::newRow("free row: first entry, boxes cleared, size emptied")
        << SampleTable::Row{}
        << QStringList{"list 0", "events", "prop0 0", "prop1 0", "prop2 0", "size ''"};
    // The row is free but still holds what the refused face left behind, so those leftovers are
    // put back, with list index -1.
    QTest::newRow("free row of an Add without a face")
        << settingsFor(QString(), -1, "20").toRow()
        << QStringList{"list -1", "events", "prop0 1", "prop1 0", "prop2 2", "size '20'"};
    QTest::newRow("loaded as texts")
        << textRow("A", "12.5", "1", "1", "0", "7")
        << QStringList{"list 7", "events", "prop0 1", "prop1 1", "prop2 0", "size '12.5'"};
    QTest::newRow("position rounds half to even")
        << textRow("A", "9", "0", "0", "0", "2.5")
        << QStringList{"list 2", "events", "prop0 0", "prop1 0", "prop2 0", "size '9'"};
    // 40000 does not fit a signed 16-bit number, whose largest value is 32767. The pick then
    // passes -1 and does not wrap the value around.
    QTest::newRow("position beyond 16 bits selects nothing")
        << textRow("A", "9", "0", "0", "0", "40000")
        << QStringList{"list -1", "events", "prop0 0", "prop1 0", "prop2 0", "size '9'"};
    // 3, -1 and 70000 all lie outside 0 to 2, so no setPropOption call is made and the options
    // keep what they showed before. The list entry and the size are still set.
    QTest::newRow("style values outside 0 to 2 leave the boxes")
        << textRow("A", "9", "3", "-1", "70000", "1")
        << QStringList{"list 1", "events", "size '9'"};
    QTest::newRow("non-numbers read as 0")
        << textRow("A", "big", "x", "", "2", "abc")
        << QStringList{"list 0", "events", "prop0 0", "prop1 0", "prop2 2", "size 'big'"};
}

void TestCollection::pickPutsTheRowBack()
{
    QFETCH(SampleTable::Row, row);
    QFETCH(QStringList, calls);

    // The row picked is row 2, among others.
    SampleTable table = tableWithFaces({"Other", "Other"});
    table.setRow(2, row);
    // The neighbours hold other values, so a pick that was off by one would show: the row after
    // this one, for instance, would log "list 9".
    table.setRow(3, settingsFor("After", 9).toRow());
    ScriptedUiServices ui;
    QStringList log;
    ui.onDoEvents = [&] { log << QStringLiteral("events"); };
    FakeTarget target(log);
    std::int16_t pickedRow = 0;
    // 1500 twips is the line of row 2 (2 * 750). The list entry is selected first, then events
    // run, and only after that are the styles and the size written.
    pickSample(table, 1500.0f, 15.0f, pickedRow, target, ui);
    QCOMPARE(pickedRow, std::int16_t(2));
    QCOMPARE(log, calls);
}

void TestCollection::pickOutsideTheTableDoesNothing_data()
{
    QTest::addColumn<float>("y");
    QTest::addColumn<int>("row");
    QTest::newRow("row 37") << 27760.0f << 37;
    QTest::newRow("row 38") << 28490.0f << 38;
}

void TestCollection::pickOutsideTheTableDoesNothing()
{
    QFETCH(float, y);
    QFETCH(int, row);
    QStringList faces;
    for (int r = 0; r < 37; ++r)
        faces << QStringLiteral("F%1").arg(r);
    const SampleTable table = tableWithFaces(faces);
    ScriptedUiServices ui;
    QStringList log;
    FakeTarget target(log);
    // Starts at a row that exists, so the check below shows that the number is updated even when
    // the pick does nothing else. Callers may find 37 or 38 in it, which are not rows of the
    // table.
    std::int16_t pickedRow = 5;
    pickSample(table, y, 15.0f, pickedRow, target, ui);
    QCOMPARE(int(pickedRow), row);
    QVERIFY(log.isEmpty());
    QCOMPARE(ui.doEventsCalls, 0);
}

void TestCollection::clearAllInsideAPickLeavesAConsistentState()
{
    SampleTable table = tableWithFaces({"A", "B", "C"});
    ScriptedUiServices ui;
    QStringList log;
    FakeTarget target(log);
    FakeWindow window(log);
    // The user answers Yes to a Clear All while the pick lets events run.
    ui.onDoEvents = [&] { runCollectionCommand(2, table, settingsFor("A"), ui, window); };
    std::int16_t pickedRow = 0;
    // 750 twips picks row 1, face B. Its list entry is selected before the events, so "list 1"
    // comes from the old table, while the styles and the size are read after it was emptied.
    pickSample(table, 750.0f, 15.0f, pickedRow, target, ui);

    QCOMPARE(table, SampleTable{});
    QCOMPARE(pickedRow, std::int16_t(1));
    // The rest of the pick reads the emptied row, as a click on a free row would.
    QCOMPARE(log, (QStringList{"list 1", "clearPage", "clearPreviewLine", "focus", "prop0 0",
                               "prop1 0", "prop2 0", "size ''"}));
}

void TestCollection::aPickInsideAPickWinsAsAWhole()
{
    SampleTable table;
    table.setRow(0, textRow("A", "10", "1", "1", "1", "0"));
    table.setRow(1, textRow("B", "20", "0", "0", "0", "1"));
    ScriptedUiServices ui;
    QStringList log;
    FakeTarget target(log);
    // Both picks share this variable. The inner pick sets it to 1, and the outer one reads it
    // again after its events, which is why it carries on with row 1 and not with row 0.
    std::int16_t pickedRow = 0;
    bool nested = false;
    // A pick lets events run, so the inner pick comes back to this hook. The flag stops it there
    // and limits the nesting to one level.
    ui.onDoEvents = [&] {
        if (nested)
            return;
        nested = true;
        pickSample(table, 750.0f, 15.0f, pickedRow, target, ui);
    };
    pickSample(table, 0.0f, 15.0f, pickedRow, target, ui);
    QCOMPARE(pickedRow, std::int16_t(1));
    // The outer pick's later steps read row 1 too: the window ends with row 1 whole.
    QCOMPARE(log, (QStringList{"list 0", "list 1", "prop0 0", "prop1 0", "prop2 0", "size '20'",
                               "prop0 0", "prop1 0", "prop2 0", "size '20'"}));
}

void TestCollection::clearAllInsideAnAddLeavesAnEmptyPage()
{
    SampleTable table = tableWithFaces({"A", "B"});
    ScriptedUiServices ui;
    QStringList log;
    FakeWindow window(log);
    FakePage page;
    bool nested = false;
    ui.onDoEvents = [&] {
        if (nested)
            return;
        nested = true;
        runCollectionCommand(2, table, settingsFor("X"), ui, window);
    };
    // C is stored first, then events run and the nested Clear All empties the table, and then the
    // Add goes on with its own redraw and focus. That accounts for the two "focus" entries.
    runCollectionCommand(0, table, settingsFor("C"), ui, window);
    QCOMPARE(table, SampleTable{});
    QCOMPARE(log, (QStringList{"clearPage", "clearPreviewLine", "focus", "preview", "focus"}));
    // The fake window's redraw only logs, so the result is drawn here: no rows, and the height of
    // an empty page, 750 twips.
    QCOMPARE(preview(table, "0", "0", 15.0f, page), 0);
    QCOMPARE(page.heightTwips, 750.0f);
}

void TestCollection::previewSetsHeightAndRangeBeforeDrawing()
{
    // Even when no row can be drawn, the page counts every sample.
    SampleTable table;
    for (int r = 0; r < 5; ++r)
        table.setRow(r, settingsFor("DejaVu Sans", 0, "1e9").toRow());
    FakePage page;
    // The size 1e9 makes the first row's font fail, so 0 rows are drawn. The height still covers
    // all five samples, (5 + 1) * 750 = 4500, and the scroll maximum is 5 - 3 = 2.
    QCOMPARE(preview(table, "0", "0", 15.0f, page), 0);
    QCOMPARE(page.heightTwips, 4500.0f);
    QCOMPARE(page.scrollMax, 2);
    QCOMPARE(CurrentFont(), HFONT(0));
    QCOMPARE(liveFontCount(), 0);
}

void TestCollection::previewDrawsEachRowInItsOwnFont()
{
    SampleTable table;
    table.setRow(0, textRow("DejaVu Sans", "10", "0", "0", "0", "0", "Hamburgefonstiv"));
    table.setRow(1, textRow("Liberation Serif", "20", "1", "0", "0", "1", "Hamburgefonstiv"));
    table.setRow(2, textRow("DejaVu Sans Mono", "14", "0", "0", "1", "2", "Hamburgefonstiv"));
    table.setRow(3, textRow("Liberation Sans", "8", "0", "1", "0", "3", "Hamburgefonstiv"));
    FakePage page(700);
    QCOMPARE(preview(table, "0", "0", 15.0f, page), 4);
    const QImage &image = page.surface().image();
    QCOMPARE(image.height(), 250);

    // Each 50-pixel band holds exactly what its own sample draws alone at the band's line.
    for (int k = 0; k < 4; ++k) {
        const QImage alone = drawnAlone(table.row(k), "0", 0, QSize(700, 50));
        QVERIFY2(!alone.isNull(), qPrintable(table.cell(k, Column::Face).text()));
        const int y = sampleLineY(k);
        const QImage band = image.copy(0, y, 700, 49);
        QCOMPARE(band, alone.copy(0, 1, 700, 49));
        QVERIFY(!inkBounds(band).isNull());
    }
    // Pixels 200 to 250 are the blank row that the page keeps below its last sample.
    QVERIFY(inkBounds(image, 200, 250).isNull());
    // The faces differ, so the bands do.
    QVERIFY(image.copy(0, 1, 700, 40) != image.copy(0, 50, 700, 40));
    // CurrentFont keeps the last row's font.
    QVERIFY(CurrentFont() != 0);
    // Three of the four row fonts, and those drawnAlone made, must be gone. Only the one in
    // CurrentFont remains.
    QCOMPARE(liveFontCount(), 1);
    QCOMPARE(fontForHandle(CurrentFont())->family(), QStringLiteral("Liberation Sans"));
}

void TestCollection::previewStopsAtTheFirstFontThatFails()
{
    SampleTable table;
    for (int r = 0; r < 7; ++r)
        table.setRow(r, textRow("DejaVu Sans", "12", "0", "0", "0", "0", "Stop here"));
    // Row 4's size asks for a cell far beyond any display font.
    table.setCell(4, Column::Size, Cell(QStringLiteral("1e9")));
    FakePage page;
    QCOMPARE(preview(table, "0", "0", 15.0f, page), 4);
    const QImage &image = page.surface().image();
    for (int k = 0; k < 4; ++k)
        QVERIFY2(!inkBounds(image, k * 50, k * 50 + 50).isNull(), qPrintable(QString::number(k)));
    QVERIFY(inkBounds(image, 200).isNull());
    // The height counts all seven samples, (7 + 1) * 750, although drawing stopped after four.
    // Rows 5 and 6 could be drawn but stay blank, since the first failure ends the loop.
    QCOMPARE(page.heightTwips, 8 * 750.0f);
    QCOMPARE(page.scrollMax, 4);
    // After a failure no font is kept, not even that of the last row drawn, so CurrentFont is 0
    // here and not the font of row 3.
    QCOMPARE(CurrentFont(), HFONT(0));
    QCOMPARE(liveFontCount(), 0);
}

void TestCollection::previewDrawsTheRowsBelowAVeryLargeSample_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("bold");
    QTest::newRow("9000") << "9000"
                          << "0";
    QTest::newRow("10000") << "10000"
                           << "0";
    QTest::newRow("10000 bold") << "10000"
                                << "1";
    QTest::newRow("largest") << "19660"
                             << "0";
}

void TestCollection::previewDrawsTheRowsBelowAVeryLargeSample()
{
    QFETCH(QString, size);
    QFETCH(QString, bold);
    SampleTable table;
    for (int r = 0; r < 5; ++r)
        table.setRow(r, textRow("DejaVu Sans", "12", "0", "0", "0", "0", "Below"));
    // The huge sample is underlined and has ordinary rows before and after it. A font that can be
    // made, however large, counts as drawn, so preview must return 5 and not stop at row 1.
    table.setRow(1, textRow("DejaVu Sans", size, bold, "1", "0", "0", "Huge"));
    FakePage page;
    QCOMPARE(preview(table, "0", "0", 15.0f, page), 5);
    const QImage &image = page.surface().image();
    // The large letters begin far below the page; every later row is drawn as it would be
    // alone.
    for (int k = 2; k < 5; ++k) {
        const QImage alone = drawnAlone(table.row(k), "0", 0, QSize(600, 50));
        QCOMPARE(image.copy(0, sampleLineY(k), 600, 49), alone.copy(0, 1, 600, 49));
        QVERIFY(!inkBounds(alone).isNull());
    }
}

void TestCollection::sampleFileFaceNamesDrawTheirFamily_data()
{
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<QString>("file");

    const QString urw = QStringLiteral("/usr/share/fonts/opentype/urw-base35/");
    const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
    // Names as earlier versions listed and saved them, foundry tags and all.
    QTest::newRow("foundry tag") << QByteArray("C059 [urw]") << urw + "C059-Roman.otf";
    QTest::newRow("foundry with a blank") << QByteArray("D050000L [URW ]") << urw + "D050000L.otf";
    QTest::newRow("other case") << QByteArray("dejavu sans") << dejavu + "DejaVuSans.ttf";
    QTest::newRow("alias")
        << QByteArray("Arial")
        << QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
}

// What a sample file names is drawn from the family's own file.
void TestCollection::sampleFileFaceNamesDrawTheirFamily()
{
    QFETCH(QByteArray, face);
    QFETCH(QString, file);
    // The paths depend on which font packages the machine has, so a missing file skips the case
    // instead of failing it.
    if (!QFile::exists(file))
        QSKIP("the font is not installed");
    SampleTable table;
    // The fields are face, size, bold, underline, italic, position and sample text, split by tabs.
    // The table keeps the face as written, tag included, and it is matched to an installed family
    // only when the row is drawn.
    readSampleFile(face + "\t28\t0\t0\t0\t3\tSample\r\n\r\n", table);
    QCOMPARE(table.cell(0, Column::Face).text(), QString::fromLatin1(face));
    FakePage page;
    QCOMPARE(preview(table, "0", "0", 15.0f, page), 1);
    // Works because preview leaves the last row's font in CurrentFont, and this table has just one
    // row.
    QCOMPARE(fontForHandle(CurrentFont())->face->face.file, file);
    QVERIFY(!inkBounds(page.surface().image()).isNull());
}

void TestCollection::previewStartsEveryLineWithASpace()
{
    SampleTable table;
    table.setRow(0, textRow("DejaVu Sans", "28", "0", "0", "0", "0", "I"));
    table.setRow(1, textRow("DejaVu Sans", "28", "0", "0", "0", "0", ""));
    FakePage page;
    QCOMPARE(preview(table, "0", "0", 15.0f, page), 2);
    const QRect ink = inkBounds(page.surface().image(), 0, 50);
    QVERIFY(!ink.isNull());
    // CurrentFont belongs to row 1 here, but both rows use the same face, size and styles, so its
    // space is as wide as the one in row 0.
    const int spaceAdvance = fontForHandle(CurrentFont())->advance(' ');
    QVERIFY2(
        ink.left() >= 1 + spaceAdvance - 1,
        qPrintable(
            QStringLiteral("ink starts at %1, space is %2").arg(ink.left()).arg(spaceAdvance)));
    // An empty sample text draws only the space.
    QVERIFY(inkBounds(page.surface().image(), 50).isNull());
}

void TestCollection::previewUsesTheCurrentWidthAndSpacing()
{
    SampleTable table;
    for (int r = 0; r < 3; ++r)
        table.setRow(r, textRow("DejaVu Sans Mono", "12", "0", "0", "0", "0", "abcdefgh"));
    FakePage page;
    // Width and spacing are not part of a stored row. They are passed to each preview and apply to
    // all rows alike, so the same table gives different ink widths from call to call.
    auto inkWidths = [&](const QString &width, const QString &spacing) {
        preview(table, width, spacing, 15.0f, page);
        QList<int> widths;
        for (int k = 0; k < 3; ++k)
            widths << inkBounds(page.surface().image(), k * 50, k * 50 + 50).width();
        return widths;
    };
    const QList<int> plain = inkWidths("0", "0");
    QVERIFY(plain[0] > 0);
    QCOMPARE(plain[1], plain[0]);
    QCOMPARE(plain[2], plain[0]);

    // Spacing is rounded half to even and follows every character: 7 gaps between 8 ink letters.
    const QList<int> spaced = inkWidths("0", "2.5");
    // 2.5 lies halfway and goes to the even 2, and 3.5 below goes to the even 4. Plain rounding up
    // would give 3 and 4.
    QCOMPARE(page.surface().textCharacterExtra(), 2);
    for (int k = 0; k < 3; ++k)
        QCOMPARE(spaced[k], plain[k] + 7 * 2);
    inkWidths("0", "3.5");
    QCOMPARE(page.surface().textCharacterExtra(), 4);

    // A new width reaches every row.
    const QList<int> wide = inkWidths("20", "0");
    for (int k = 0; k < 3; ++k)
        QVERIFY2(wide[k] > plain[k] + 20,
                 qPrintable(QStringLiteral("%1 against %2").arg(wide[k]).arg(plain[k])));
}

void TestCollection::previewOfAnEmptyCollectionIsBlank()
{
    FakePage page;
    // Something drawn earlier goes.
    SampleTable table = tableWithFaces({"DejaVu Sans"});
    // Inks the page first, so the blank result below shows that an empty preview wipes the surface
    // and does not just skip drawing.
    preview(table, "0", "0", 15.0f, page);
    table.clear();
    QCOMPARE(preview(table, "0", "0", 15.0f, page), 0);
    QCOMPARE(page.heightTwips, 750.0f);
    QCOMPARE(page.scrollMax, -3);
    QCOMPARE(page.surface().size().height(), 50);
    QVERIFY(inkBounds(page.surface().image()).isNull());
}

void TestCollection::displayActionsKeepExactlyOneFontAlive()
{
    const QStringList faces = {"DejaVu Sans",     "DejaVu Serif",     "Liberation Mono",
                               "Liberation Sans", "Liberation Serif", "DejaVu Sans Mono"};
    const QStringList sizes = {"8", "9", "10", "12", "14", "18", "24", "28", "36", "48", "72"};
    SampleTable table;
    // Six faces and eleven sizes have no common factor, so face and size pairs repeat only after
    // 66 rows. All 37 rows therefore ask for different fonts, and none can reuse its neighbour's.
    for (int r = 0; r < SampleTable::Rows; ++r)
        table.setRow(r, settingsFor(faces[r % faces.size()], r, sizes[r % sizes.size()]).toRow());

    PreviewLine line;
    line.faceName = QStringLiteral("DejaVu Sans");
    line.sizeText = QStringLiteral("28");
    line.widthText = QStringLiteral("0");
    line.spacingText = QStringLiteral("0");
    line.sampleText = QStringLiteral("This is the Sample Text");
    DrawingSurface picture3(QSize(500, 83));
    FakePage page(500);
    // Each round draws the preview line and 37 rows, so 1000 rounds go through 37000 row fonts. A
    // single font left behind per round would show as a count far above 1.
    for (int i = 0; i < 1000; ++i) {
        display(line, picture3);
        QCOMPARE(preview(table, "0", "0", 15.0f, page), 37);
    }
    // One font alive in total, not one per surface: display and preview take turns, and what the
    // last preview left is all that remains.
    QCOMPARE(liveFontCount(), 1);
    QVERIFY(CurrentFont() != 0);
}

QTEST_MAIN(TestCollection)
#include "tst_collection.moc"

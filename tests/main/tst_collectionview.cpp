#include "main/mainwindow.h"
#include "main/picturebox.h"

#include "collection/collectionpage.h"
#include "collection/sampletable.h"
#include "font/display.h"
#include "platform/desktop/uiservices.h"
#include "platform/gdi/fonts.h"
#include "support/ink.h"
#include "support/mainwindowfixture.h"
#include "support/paintcounter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QWheelEvent>

#include <cmath>

using namespace gv;
using namespace gv::test;

namespace {

struct Fixture : test::MainWindowFixture
{
    // Puts the given settings into the controls, as a user would.
    void setControls(int listIndex, const QString &size, Qt::CheckState bold,
                     Qt::CheckState underline, Qt::CheckState italic, const QString &sample)
    {
        if (listIndex < 0)
            list1(window)->clearSelection();
        else
            list1(window)->setCurrentRow(listIndex);
        fontsizebox(window)->setEditText(size);
        propOption(window, 0)->setCheckState(bold);
        propOption(window, 1)->setCheckState(underline);
        propOption(window, 2)->setCheckState(italic);
        samplebox(window)->setText(sample);
    }

    void click(int button) { collectionbutton(window, button)->click(); }

    // The page's top inside its frame, in pixels.
    int pageTop() const { return picture1(window)->y() - picture2(window)->contentsRect().top(); }

    // Clicks the page at a pixel row of the page.
    void clickPage(int y, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(picture1(window), button, Qt::NoModifier, QPoint(20, y));
    }
};

// A row of the table as a test stores it: the face is the font list's entry at listIndex,
// none for -1; the style cells hold 0, 1 or 2.
struct StoredSample
{
    int listIndex = 0;
    QString size;
    int bold = 0;
    int underline = 0;
    int italic = 0;
};

// Fills the table with `rows` samples in the first three faces and draws the page.
void fillCollection(MainWindow &w, int rows)
{
    SampleTable &table = w.sampleTable();
    for (int r = 0; r < rows; ++r)
        table.setRow(r, {Cell(list1(w)->item(r % 3)->text()), Cell("10"), Cell(std::int16_t(0)),
                         Cell(std::int16_t(0)), Cell(std::int16_t(0)), Cell(std::int16_t(r % 3)),
                         Cell(QStringLiteral("Row %1").arg(r))});
    displaybutton(w)->click();
}

// Turns the mouse wheel by `notches` (positive: away from the user) over a point of a
// widget, as the window system delivers it: to the widget under the pointer, passed on to
// its parents while none takes it.
void turnWheel(QWidget *widget, QPoint pos, int notches)
{
    QWheelEvent wheel(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(widget, &wheel);
}

} // namespace

Q_DECLARE_METATYPE(StoredSample)

class TestCollectionView : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void startUpLeavesOneBlankRow();
    void addStoresTheControlsAndRedraws();
    void commandsRunFromButtonsAndMenu_data();
    void commandsRunFromButtonsAndMenu();
    void the37thAddIsRefusedButRedraws();
    void clearAllClearsBothBoxesWithoutRedrawing();
    void hintsFollowTheMouse_data();
    void hintsFollowTheMouse();
    void scrollingMovesThePage();
    void wheelOverTheCollectionStepsTheScrollBar_data();
    void wheelOverTheCollectionStepsTheScrollBar();
    void scrollBarShowsItsThumb();
    void shortCollectionsKeepThePageAtTheTop();
    void pickingPutsTheRowIntoTheControls_data();
    void pickingPutsTheRowIntoTheControls();
    void grayedStyleBoxesClickOnlyBetweenTwoStates();
    void pickingScrollsTheFontListToTheFace();
    void clearAllInsideAPickIsHarmless();
    void displayActionsWithAFullCollectionKeepOneFont();
    void keystrokesRepaintThePreviewNotAnUnchangedPage();
};

void TestCollectionView::cleanup()
{
    releaseCurrentFont();
}

void TestCollectionView::startUpLeavesOneBlankRow()
{
    Fixture f;
    MainWindow &w = f.window;
    // Start-up's Display action ran preview: one blank row, maximum -3 shown as 0.
    QCOMPARE(picture1(w)->height(), 50);
    QCOMPARE(w.scrollMax(), -3);
    QCOMPARE(vscroll1(w)->minimum(), 0);
    QCOMPARE(vscroll1(w)->maximum(), 0);
    QCOMPARE(vscroll1(w)->singleStep(), 1);
    QCOMPARE(vscroll1(w)->pageStep(), 1);
    QCOMPARE(f.pageTop(), 0);
    QCOMPARE(w.pickedRow(), std::int16_t(0));
    QVERIFY(!test::hasInk(picture1(w)->surface().image(), 0, 50));
}

void TestCollectionView::addStoresTheControlsAndRedraws()
{
    Fixture f;
    QVERIFY(f.show());
    MainWindow &w = f.window;
    QVERIFY(list1(w)->count() >= 3);
    f.setControls(2, "20", Qt::Checked, Qt::Unchecked, Qt::PartiallyChecked, "Quartz glyph");
    f.click(0);

    const SampleTable &table = w.sampleTable();
    QCOMPARE(table.collectionSize(), 1);
    QCOMPARE(table.cell(0, Column::Face).text(), list1(w)->item(2)->text());
    QCOMPARE(table.cell(0, Column::Size).text(), QStringLiteral("20"));
    QCOMPARE(table.cell(0, Column::Bold), Cell(std::int16_t(1)));
    QCOMPARE(table.cell(0, Column::Underline), Cell(std::int16_t(0)));
    QCOMPARE(table.cell(0, Column::Italic), Cell(std::int16_t(2)));
    QCOMPARE(table.cell(0, Column::ListIndex), Cell(std::int16_t(2)));
    QCOMPARE(table.cell(0, Column::Sample).text(), QStringLiteral("Quartz glyph"));

    // The page grew by a row and shows the sample.
    QCOMPARE(picture1(w)->height(), 100);
    QCOMPARE(w.scrollMax(), -2);
    QVERIFY(test::hasInk(picture1(w)->surface().image(), 0, 50));
    QCOMPARE(QApplication::focusWidget(), list1(w));
}

void TestCollectionView::commandsRunFromButtonsAndMenu_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("buttons") << QString();
    QTest::newRow("Sampler menu") << "menu";
}

void TestCollectionView::commandsRunFromButtonsAndMenu()
{
    QFETCH(QString, action);
    Fixture f;
    QVERIFY(f.show());
    MainWindow &w = f.window;
    auto run = [&](int index) {
        static const char *entries[] = {"mnuAdd", "mnuRemove", "mnuClear"};
        if (action.isEmpty())
            f.click(index);
        else
            w.findChild<QAction *>(QLatin1String(entries[index]))->trigger();
    };

    // Three samples, the middle one's face selected for Remove.
    for (int i = 0; i < 3; ++i) {
        f.setControls(i, "12", Qt::Unchecked, Qt::Unchecked, Qt::Unchecked, "S");
        run(0);
    }
    QCOMPARE(w.sampleTable().collectionSize(), 3);
    const QString first = list1(w)->item(0)->text();
    const QString third = list1(w)->item(2)->text();
    samplebox(w)->setFocus();
    f.setControls(1, "12", Qt::Unchecked, Qt::Unchecked, Qt::Unchecked, "S");
    run(1);
    QCOMPARE(w.sampleTable().collectionSize(), 2);
    QCOMPARE(w.sampleTable().cell(0, Column::Face).text(), first);
    QCOMPARE(w.sampleTable().cell(1, Column::Face).text(), third);
    QCOMPARE(picture1(w)->height(), 150);
    QCOMPARE(QApplication::focusWidget(), list1(w));

    // A refused Clear All moves the focus too.
    f.ui.answers = {MsgAnswer::Cancel};
    samplebox(w)->setFocus();
    run(2);
    QCOMPARE(w.sampleTable().collectionSize(), 2);
    QCOMPARE(f.ui.messages.back().prompt, QStringLiteral("Are you sure you want to clear ALL?"));
    QCOMPARE(QApplication::focusWidget(), list1(w));
}

void TestCollectionView::the37thAddIsRefusedButRedraws()
{
    Fixture f;
    MainWindow &w = f.window;
    f.setControls(0, "8", Qt::Unchecked, Qt::Unchecked, Qt::Unchecked, "x");
    for (int i = 0; i < 36; ++i)
        f.click(0);
    QCOMPARE(w.sampleTable().collectionSize(), 36);
    QCOMPARE(f.ui.beeps, 0);
    QCOMPARE(picture1(w)->height(), 1850);

    // A drawn-over page shows that preview ran again.
    picture1(w)->surface().clear();
    f.click(0);
    QCOMPARE(w.sampleTable().collectionSize(), 36);
    QVERIFY(w.sampleTable().isFree(36));
    QCOMPARE(f.ui.beeps, 1);
    QCOMPARE(f.ui.messages.back().prompt, QStringLiteral("You can save only 36 samples."));
    QCOMPARE(f.ui.messages.back().style, MsgStyle::OkExclamation);
    QCOMPARE(f.ui.messages.back().title, QStringLiteral("Glyvarin"));
    QVERIFY(test::hasInk(picture1(w)->surface().image(), 1750, 1800));
}

void TestCollectionView::clearAllClearsBothBoxesWithoutRedrawing()
{
    Fixture f;
    MainWindow &w = f.window;
    f.setControls(0, "28", Qt::Unchecked, Qt::Unchecked, Qt::Unchecked, "Sample");
    f.click(0);
    f.click(0);
    QVERIFY(test::hasInk(picture3(w)->surface().image(), 0, 1000));
    QVERIFY(test::hasInk(picture1(w)->surface().image(), 0, 150));
    const int actions = w.displayActionCount();

    f.ui.answers = {MsgAnswer::Yes};
    f.click(2);
    QCOMPARE(w.sampleTable(), SampleTable{});
    QVERIFY(!test::hasInk(picture3(w)->surface().image(), 0, 1000));
    QVERIFY(!test::hasInk(picture1(w)->surface().image(), 0, 150));
    // Not redrawn: the page keeps the height of three rows until the next redraw.
    QCOMPARE(picture1(w)->height(), 150);
    QCOMPARE(w.scrollMax(), -1);
    QCOMPARE(w.displayActionCount(), actions);

    displaybutton(w)->click();
    QCOMPARE(picture1(w)->height(), 50);
}

void TestCollectionView::hintsFollowTheMouse_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("hint");
    QTest::newRow("Add") << 0 << "Add to Sample Collection below.";
    QTest::newRow("Remove") << 1 << "Remove from Sample Collection.";
    QTest::newRow("Clear All") << 2 << "Clear everything.";
}

void TestCollectionView::hintsFollowTheMouse()
{
    QFETCH(int, index);
    QFETCH(QString, hint);
    Fixture f;
    QVERIFY(f.show());
    MainWindow &w = f.window;
    QPushButton *button = collectionbutton(w, index);
    QTest::mouseMove(w.windowHandle(), button->mapTo(&w, button->rect().center()));
    QCOMPARE(instructions(w)->text(), hint);
    // Moving on to the font list keeps it; the page clears it.
    QTest::mouseMove(w.windowHandle(), list1(w)->mapTo(&w, QPoint(5, 5)));
    QCOMPARE(instructions(w)->text(), hint);
    QTest::mouseMove(w.windowHandle(), picture1(w)->mapTo(&w, QPoint(5, 5)));
    QCOMPARE(instructions(w)->text(), QString());
}

void TestCollectionView::scrollingMovesThePage()
{
    Fixture f;
    MainWindow &w = f.window;
    const float t = w.twipsPerPixel();
    // 37 samples, as only a file can bring.
    SampleTable &table = w.sampleTable();
    for (int r = 0; r < SampleTable::Rows; ++r)
        table.setRow(r, {Cell(list1(w)->item(r % 3)->text()), Cell("10"), Cell(std::int16_t(0)),
                         Cell(std::int16_t(0)), Cell(std::int16_t(0)), Cell(std::int16_t(r % 3)),
                         Cell(QStringLiteral("Row %1").arg(r))});
    displaybutton(w)->click();
    QCOMPARE(picture1(w)->height(), 1900);
    QCOMPARE(w.scrollMax(), 34);
    QCOMPARE(vscroll1(w)->maximum(), 34);

    QScrollBar *bar = vscroll1(w);
    bar->setValue(34); // Change
    QCOMPARE(f.pageTop(), int(std::lround(-34000 / t)));
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(bar->value(), 33);
    QCOMPARE(f.pageTop(), int(std::lround(-33000 / t)));
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    QCOMPARE(bar->value(), 32);
    // Dragging: Scroll follows the thumb even before the value does.
    bar->setTracking(false);
    bar->setSliderDown(true);
    bar->setSliderPosition(5);
    QCOMPARE(bar->value(), 32);
    QCOMPARE(f.pageTop(), int(std::lround(-5000 / t)));
    bar->setSliderDown(false);
    bar->setTracking(true);
    QCOMPARE(bar->value(), 5);
    QCOMPARE(f.pageTop(), int(std::lround(-5000 / t)));

    // Redrawing keeps the page where the bar has it.
    displaybutton(w)->click();
    QCOMPARE(f.pageTop(), int(std::lround(-5000 / t)));

    // A click at the frame's top edge picks by the page's own position, not the frame's.
    QVERIFY(f.show());
    const int yOnPage = -f.pageTop() + 2;
    f.clickPage(yOnPage);
    QCOMPARE(int(w.pickedRow()), pickedRowAt(float(yOnPage) * t, t));
    QVERIFY(w.pickedRow() > 4);
}

void TestCollectionView::wheelOverTheCollectionStepsTheScrollBar_data()
{
    QTest::addColumn<QString>("over");
    QTest::newRow("the page") << "Picture1";
    QTest::newRow("the frame below a short page") << "Picture2";
    QTest::newRow("the scroll bar") << "VScroll1";
}

void TestCollectionView::wheelOverTheCollectionStepsTheScrollBar()
{
    QFETCH(QString, over);
    Fixture f;
    QVERIFY(f.show());
    MainWindow &w = f.window;
    const float t = w.twipsPerPixel();
    fillCollection(w, over == u"Picture2" ? 5 : 20);
    QScrollBar *bar = vscroll1(w);
    QSignalSpy changes(bar, &QScrollBar::valueChanged);

    auto *target = w.findChild<QWidget *>(over);
    QVERIFY(target);
    // A point that shows the named widget itself.
    const QPoint pos = over == u"Picture2" ? QPoint(target->width() / 2, target->height() - 5)
                                           : QPoint(target->width() / 2, 10);
    QCOMPARE(w.childAt(target->mapTo(&w, pos)), target);

    // Each notch towards the user is one step down, and the page follows the bar's Change.
    turnWheel(target, pos, -1);
    QCOMPARE(bar->value(), 1);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(f.pageTop(), int(std::lround(-1000 / t)));
    turnWheel(target, pos, -1);
    QCOMPARE(bar->value(), 2);
    turnWheel(target, pos, 1);
    QCOMPARE(bar->value(), 1);
    QCOMPARE(f.pageTop(), int(std::lround(-1000 / t)));
    // Never past the ends.
    for (int i = 0; i < 5; ++i)
        turnWheel(target, pos, 1);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(f.pageTop(), 0);
}

void TestCollectionView::scrollBarShowsItsThumb()
{
    Fixture f;
    QVERIFY(f.show());
    MainWindow &w = f.window;
    QScrollBar *bar = vscroll1(w);
    const auto part = [bar](QStyle::SubControl control) {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        option.subControls = QStyle::SC_All;
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, control, bar);
    };
    // The thumb is drawn unlike the track beside it, whether or not there is room to move.
    const auto thumbStandsOut = [&] {
        const QRect slider = part(QStyle::SC_ScrollBarSlider);
        const QRect above = part(QStyle::SC_ScrollBarSubPage);
        const QRect below = part(QStyle::SC_ScrollBarAddPage);
        const QRect track = above.height() > below.height() ? above : below;
        if (slider.height() < 8 || track.height() < 8)
            return false;
        const QImage image = bar->grab().toImage();
        return qGray(image.pixel(slider.center())) != qGray(image.pixel(track.center()));
    };
    QVERIFY(thumbStandsOut());
    fillCollection(w, 30);
    QVERIFY(bar->maximum() > 0);
    QVERIFY(thumbStandsOut());
    bar->setValue(bar->maximum());
    QVERIFY(thumbStandsOut());
}

void TestCollectionView::shortCollectionsKeepThePageAtTheTop()
{
    Fixture f;
    MainWindow &w = f.window;
    SampleTable &table = w.sampleTable();
    for (int r = 0; r < 10; ++r)
        table.setRow(r, {Cell(list1(w)->item(0)->text()), Cell("10"), Cell(), Cell(), Cell(),
                         Cell(std::int16_t(0)), Cell("x")});
    displaybutton(w)->click();
    vscroll1(w)->setValue(7);
    QVERIFY(f.pageTop() < 0);
    // Down to two samples: the bar's range shrinks to 0, its value follows, the page too.
    for (int r = 2; r < 10; ++r)
        table.clearRow(r);
    displaybutton(w)->click();
    QCOMPARE(w.scrollMax(), -1);
    QCOMPARE(vscroll1(w)->maximum(), 0);
    QCOMPARE(vscroll1(w)->value(), 0);
    QCOMPARE(f.pageTop(), 0);
}

void TestCollectionView::pickingPutsTheRowIntoTheControls_data()
{
    QTest::addColumn<QList<StoredSample>>("rows");
    QTest::addColumn<int>("y"); // on the page, in pixels
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("pickedRow");
    // What the controls show afterwards: the font list's selected row (-1 none), the style
    // boxes, the size text. Before the click they hold row 1, U C U and "9".
    QTest::addColumn<int>("listRow");
    QTest::addColumn<QList<int>>("styles");
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("inTable");

    // Row 1's line is at y = 50; any button picks.
    QTest::newRow("a sample, right button")
        << QList<StoredSample>{{0, "12", 0, 0, 0}, {2, "36", 1, 2, 1}} << 60 << int(Qt::RightButton)
        << 1 << 2 << QList<int>{Qt::Checked, Qt::PartiallyChecked, Qt::Checked} << "36" << true;
    // The blank row below the last sample: its empty cells read as 0 and "".
    QTest::newRow("the blank row below the samples")
        << QList<StoredSample>{{2, "36", 1, 1, 1}} << 75 << int(Qt::LeftButton) << 1 << 0
        << QList<int>{Qt::Unchecked, Qt::Unchecked, Qt::Unchecked} << "" << true;
    // A row whose face is empty (as an Add without a face leaves it) and whose list position
    // is -1.
    QTest::newRow("a row without a face")
        << QList<StoredSample>{{-1, "18", 1, 0, 0}} << 10 << int(Qt::LeftButton) << 0 << -1
        << QList<int>{Qt::Checked, Qt::Unchecked, Qt::Unchecked} << "18" << true;
    // The blank row of a 37-sample page is row 37, beyond the table.
    QTest::newRow("below the table")
        << QList<StoredSample>(SampleTable::Rows, {0, "10", 1, 1, 1}) << 1870 << int(Qt::LeftButton)
        << 37 << 1 << QList<int>{Qt::Unchecked, Qt::Checked, Qt::Unchecked} << "9" << false;
}

void TestCollectionView::pickingPutsTheRowIntoTheControls()
{
    QFETCH(QList<StoredSample>, rows);
    QFETCH(int, y);
    QFETCH(int, button);
    QFETCH(int, pickedRow);
    QFETCH(int, listRow);
    QFETCH(QList<int>, styles);
    QFETCH(QString, size);
    QFETCH(bool, inTable);

    Fixture f;
    QVERIFY(f.show());
    MainWindow &w = f.window;
    for (int r = 0; r < rows.size(); ++r) {
        const StoredSample &sample = rows[r];
        const QString face =
            sample.listIndex < 0 ? QString() : list1(w)->item(sample.listIndex)->text();
        w.sampleTable().setRow(r, {Cell(face), Cell(sample.size), Cell(std::int16_t(sample.bold)),
                                   Cell(std::int16_t(sample.underline)),
                                   Cell(std::int16_t(sample.italic)),
                                   Cell(std::int16_t(sample.listIndex)), Cell("sample")});
    }
    displaybutton(w)->click();
    f.setControls(1, "9", Qt::Unchecked, Qt::Checked, Qt::Unchecked, "Typed sample");
    widthbox(w)->setText("3");
    spacingbox(w)->setText("1");
    const int actions = w.displayActionCount();

    f.clickPage(y, Qt::MouseButton(button));
    QCOMPARE(int(w.pickedRow()), pickedRow);
    QCOMPARE(list1(w)->selectedItems().size(), listRow < 0 ? 0 : 1);
    QCOMPARE(list1(w)->currentRow(), listRow);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(int(propOption(w, i)->checkState()), styles[i]);
    QCOMPARE(fontsizebox(w)->currentText(), size);
    // What picking does not touch.
    QCOMPARE(samplebox(w)->text(), QStringLiteral("Typed sample"));
    QCOMPARE(widthbox(w)->text(), QStringLiteral("3"));
    QCOMPARE(spacingbox(w)->text(), QStringLiteral("1"));
    // Events run once, after the list's selection; each change ran the Display action, the
    // last one from the picked settings. Below the table nothing runs.
    QCOMPARE(f.ui.doEventsCalls, inTable ? 1 : 0);
    if (!inTable) {
        QCOMPARE(w.displayActionCount(), actions);
        return;
    }
    const QList<int> before{Qt::Unchecked, Qt::Checked, Qt::Unchecked};
    int changes = int(listRow != 1) + int(size != u"9");
    for (int i = 0; i < 3; ++i)
        changes += int(styles[i] != before[i]);
    QVERIFY(w.displayActionCount() >= actions + changes);
    const PreviewLine line = w.previewInputs();
    QCOMPARE(line.faceName, listRow < 0 ? QString() : list1(w)->item(listRow)->text());
    QCOMPARE(line.sizeText, size);
    // Only a checked box counts; a grayed one does not.
    QCOMPARE(line.bold, styles[0] == Qt::Checked);
    QCOMPARE(line.underline, styles[1] == Qt::Checked);
    QCOMPARE(line.italic, styles[2] == Qt::Checked);
}

void TestCollectionView::pickingScrollsTheFontListToTheFace()
{
    Fixture f;
    QVERIFY(f.show());
    MainWindow &w = f.window;
    QListWidget *list = list1(w);
    const int last = list->count() - 1;
    if (last < 10)
        QSKIP("too few fonts for the list to scroll");
    f.setControls(last, "12", Qt::Unchecked, Qt::Unchecked, Qt::Unchecked, "last face");
    f.click(0);
    f.setControls(0, "12", Qt::Unchecked, Qt::Unchecked, Qt::Unchecked, "first face");
    list->scrollToTop();
    QVERIFY(!list->viewport()->rect().intersects(list->visualItemRect(list->item(last))));

    f.clickPage(10); // row 0: the last face of the list
    QCOMPARE(list->currentRow(), last);
    // Scrolled into view from top to bottom; a long name may still run past the right edge.
    const QRect shown = list->visualItemRect(list->item(last));
    QVERIFY(shown.top() >= 0 && shown.bottom() < list->viewport()->height());
}

void TestCollectionView::grayedStyleBoxesClickOnlyBetweenTwoStates()
{
    Fixture f;
    QVERIFY(f.show());
    MainWindow &w = f.window;
    SampleTable &table = w.sampleTable();
    table.setRow(0, {Cell(list1(w)->item(0)->text()), Cell("12"), Cell(std::int16_t(2)),
                     Cell(std::int16_t(2)), Cell(std::int16_t(2)), Cell(std::int16_t(0)),
                     Cell(QStringLiteral("Grey"))});
    displaybutton(w)->click();
    f.clickPage(10);
    for (int option = 0; option < 3; ++option)
        QCOMPARE(propOption(w, option)->checkState(), Qt::PartiallyChecked);

    // Clicks with the mouse: grayed, then checked and unchecked in turn, never grayed again.
    QCheckBox *bold = propOption(w, 0);
    QList<Qt::CheckState> seen;
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(bold, Qt::LeftButton, {}, QPoint(8, bold->height() / 2));
        seen << bold->checkState();
    }
    QCOMPARE(seen, QList<Qt::CheckState>({Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked}));

    // The space bar does the same.
    QCheckBox *italic = propOption(w, 2);
    italic->setFocus();
    seen.clear();
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(italic, Qt::Key_Space);
        seen << italic->checkState();
    }
    QCOMPARE(seen, QList<Qt::CheckState>({Qt::Checked, Qt::Unchecked, Qt::Checked}));

    // F5 stores what the boxes now show; the untouched Underline box is still grayed.
    const int displays = w.displayActionCount();
    QTest::keyClick(list1(w), Qt::Key_F5);
    QVERIFY(w.displayActionCount() >= displays);
    QCOMPARE(table.collectionSize(), 2);
    QCOMPARE(table.cell(1, Column::Bold).integerValue(), std::optional<std::int16_t>(0));
    QCOMPARE(table.cell(1, Column::Underline).integerValue(), std::optional<std::int16_t>(2));
    QCOMPARE(table.cell(1, Column::Italic).integerValue(), std::optional<std::int16_t>(1));
}

void TestCollectionView::clearAllInsideAPickIsHarmless()
{
    Fixture f;
    QVERIFY(f.show());
    MainWindow &w = f.window;
    f.setControls(2, "36", Qt::Checked, Qt::Checked, Qt::Checked, "s");
    f.click(0);
    f.click(0);
    // While the pick lets events run, the user clears everything and answers Yes.
    f.ui.answers = {MsgAnswer::Yes};
    bool once = false;
    f.ui.onDoEvents = [&] {
        if (!once) {
            once = true;
            f.click(2);
        }
    };
    f.clickPage(55);
    QCOMPARE(w.sampleTable(), SampleTable{});
    QCOMPARE(w.pickedRow(), std::int16_t(1));
    // The rest of the pick read the emptied row.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(propOption(w, i)->checkState(), Qt::Unchecked);
    QCOMPARE(fontsizebox(w)->currentText(), QString());
    // The size change's Display action redrew the page empty.
    QCOMPARE(picture1(w)->height(), 50);
    QCOMPARE(liveFontCount(), 1);
}

void TestCollectionView::displayActionsWithAFullCollectionKeepOneFont()
{
    Fixture f;
    MainWindow &w = f.window;
    const QStringList sizes = {"8", "12", "20", "28", "36", "48", "72"};
    for (int i = 0; i < 36; ++i) {
        f.setControls(i % list1(w)->count(), sizes[i % sizes.size()],
                      i % 2 ? Qt::Checked : Qt::Unchecked, Qt::Unchecked,
                      i % 3 ? Qt::Unchecked : Qt::Checked, QStringLiteral("Sample %1").arg(i));
        f.click(0);
    }
    QCOMPARE(w.sampleTable().collectionSize(), 36);
    for (int i = 0; i < 50; ++i)
        displaybutton(w)->click();
    QCOMPARE(liveFontCount(), 1);
    QVERIFY(test::hasInk(picture1(w)->surface().image(), 1750, 1850));
}

// Every keystroke in the size box runs the Display action, which clears the page and draws
// every sample again: the preview line is repainted in its new size, the page, unchanged,
// is not, and still shows its samples. A page that does change is repainted.
void TestCollectionView::keystrokesRepaintThePreviewNotAnUnchangedPage()
{
    Fixture f;
    MainWindow &w = f.window;
    QVERIFY(f.show());
    fillCollection(w, 12);
    QLineEdit *size = fontsizebox(w)->lineEdit();
    size->setFocus();
    size->end(false);
    QTest::qWait(50); // the paints of the window's first showing and of the filled page
    const QImage page = picture1(w)->grab().toImage();
    QVERIFY(test::hasInk(page, 0, page.height()));

    PaintCounter previewPaints(picture3(w));
    PaintCounter pagePaints(picture1(w));
    const int actions = w.displayActionCount();
    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_4, Qt::Key_Backspace, Qt::Key_8}) {
        const int paints = previewPaints.paints;
        QTest::keyClick(size, key);
        QTRY_VERIFY(previewPaints.paints > paints);
    }
    QTest::qWait(50);
    QCOMPARE(w.displayActionCount(), actions + 4);
    QCOMPARE(fontsizebox(w)->currentText(), QStringLiteral("28"));
    QCOMPARE(pagePaints.paints, 0);
    QCOMPARE(picture1(w)->grab().toImage(), page);

    // A sample more: the page changes and is repainted.
    f.click(0);
    QTRY_VERIFY(pagePaints.paints > 0);
}

QTEST_MAIN(TestCollectionView)
#include "tst_collectionview.moc"

/*
 * Drives a real MainWindow with simulated mouse, keyboard and program changes and checks what
 * comes out. Tests that need the window build a Fixture of their own, reach the controls through
 * the support helpers, and read results back from displayActionCount, previewInputs, the drawing
 * surfaces and the messages the fixture records. The font list is held against fontconfig, the
 * geometry against computeMainLayout. The display font is shared by the whole program, so cleanup
 * releases it after each test, and the liveFontCount checks rely on that. Tests of focus, mouse or
 * menus have to show the window first.
 */
#include "main/helpwindow.h"
#include "main/listbox.h"
#include "main/mainlayout.h"
#include "main/mainwindow.h"
#include "main/picturebox.h"

#include "font/display.h"
#include "platform/base/twips.h"
#include "platform/desktop/filedialog.h"
#include "platform/desktop/uiservices.h"
#include "platform/gdi/fonts.h"
#include "support/mainwindowfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>

#include <fontconfig/fontconfig.h>

using namespace gv;
using namespace gv::test;

using Step = std::function<void(MainWindow &)>;
// Lets a table column hold a function, so that a row of displayActionEvents_data carries the very
// code that its test runs.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(gv::TwipsRect)

namespace {

using Fixture = test::MainWindowFixture;

// The named control that holds the focus (a combo box's text field counts as the box).
QString focusedControl(const MainWindow &window)
{
    // Climbs from the focused widget to the first ancestor with a name of its own. Names that
    // begin with qt_ belong to Qt's inner parts and are passed over. The result is empty if
    // nothing has the focus or the climb reaches the window without finding a name.
    for (QWidget *w = QApplication::focusWidget(); w && w != &window; w = w->parentWidget()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"))
            return w->objectName();
    }
    return {};
}

QRect expectedPixels(const TwipsRect &twips, float tpp)
{
    return toPixels(twips, tpp);
}

// The size of the whole screen, not of the area left beside panels, in the twips that
// computeMainLayout takes. A screen 1920 pixels wide at 15 twips per pixel gives 28800.
QSize screenTwips(float tpp)
{
    const QSize pixels = QGuiApplication::primaryScreen()->size();
    return {static_cast<int>(std::lround(pixels.width() * tpp)),
            static_cast<int>(std::lround(pixels.height() * tpp))};
}

// Follows the screen the tests run on: at 96 dots per inch a pixel is 1440 / 96 = 15 twips. The
// expected geometry is therefore computed from this and not written down in pixels.
float screenTwipsPerPixel()
{
    return twipsPerPixel(QGuiApplication::primaryScreen()->logicalDotsPerInch());
}

// Lets queued work finish, so that the next simulated input is a new user action.
void settle()
{
    // Handlers that run in the first round may queue more work; the second round picks that up.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Picks an entry of the size box's drop-down list with the mouse.
void chooseSizeFromList(MainWindow &w, int index)
{
    QComboBox *box = fontsizebox(w);
    box->showPopup();
    QAbstractItemView *view = box->view();
    // A failed QVERIFY returns from this helper and not from the test that called it. The caller
    // has to ask QTest whether the test has failed, as displayActionEvents does after its step.
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    const QModelIndex entry = box->model()->index(index, 0);
    // The popup may be shorter than its list. Without scrolling, the rectangle of an entry further
    // down could lie outside the viewport and the click would miss it.
    view->scrollTo(entry);
    const QRect item = view->visualRect(entry);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    // Waits for the popup to go, since an open one would take the next simulated input for itself.
    QTRY_VERIFY(!view->isVisible());
}

// An outline font as fontconfig lists it: its file, its format and every family name it has.
struct InstalledFont
{
    QString file;
    QString format;
    QStringList families;
};

// Asks fontconfig directly, so that the font list is checked against a source other than the
// program's own code. If fontconfig returns no set the result is empty, and
// startupFillsTheFontList fails on that instead of passing with nothing to compare.
QList<InstalledFont> installedOutlineFonts()
{
    QList<InstalledFont> fonts;
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>(":outline=true"));
    // Only the properties named here are filled in the patterns that come back, so a further field
    // in InstalledFont needs its property added to this set.
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_FONTFORMAT, nullptr);
    FcFontSet *set = FcFontList(nullptr, pattern, objects);
    // The returned set stands on its own, so the query can be released before it is read. The set
    // belongs to the caller and is destroyed at the end.
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!set)
        return fonts;
    // Reads the value numbered n of a property, or gives a null QString if there is none; the
    // family loop below uses that null as its end mark. The text in the pattern belongs to
    // fontconfig, and fromUtf8 copies it, so the list outlives the set.
    const auto text = [](FcPattern *font, const char *object, int n) {
        FcChar8 *value = nullptr;
        if (FcPatternGetString(font, object, n, &value) != FcResultMatch || !value)
            return QString();
        return QString::fromUtf8(reinterpret_cast<const char *>(value));
    };
    for (int i = 0; i < set->nfont; ++i) {
        InstalledFont font{
            text(set->fonts[i], FC_FILE, 0), text(set->fonts[i], FC_FONTFORMAT, 0), {}};
        // A font can carry several family names, numbered from 0. The loop has no upper bound of
        // its own and ends at the first number that has no value.
        for (int n = 0;; ++n) {
            const QString family = text(set->fonts[i], FC_FAMILY, n);
            if (family.isNull())
                break;
            font.families << family;
        }
        fonts << font;
    }
    FcFontSetDestroy(set);
    return fonts;
}

HelpWindow *openHelpWindow()
{
    // Returns the first visible help window. A hidden one counts as absent, so a test can see that
    // help was closed even while the object still exists.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *help = qobject_cast<HelpWindow *>(w); help && help->isVisible())
            return help;
    }
    return nullptr;
}

// Turns a caption into the words a reader of the help text would look for: "&Add " becomes "Add".
// The argument is taken by value, so the caller's caption keeps its mark.
QString withoutMnemonic(QString caption)
{
    return caption.remove(u'&').trimmed();
}

} // namespace

// QTest runs the private slots in the order of their declaration. A slot whose name ends in _data
// fills the table for the slot it is named after, which then runs once per row. A new test has to
// be declared here to run at all.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void startupState();
    void startupFillsTheFontList();
    void listBoxAddsInOneStepAsOneByOne_data();
    void listBoxAddsInOneStepAsOneByOne();
    void startupDrawsOnce();
    void helpFileComesFromTheProgramPaths();
    void windowCarriesProgramIcon();
    void pictureBoxesShowWhiteWhereNothingIsDrawn();
    void controls_data();
    void controls();
    void windowIsFixedAndSizedToScreen();
    void focusStartsOnDisplaybuttonAndFollowsTabOrder();
    void menus_data();
    void menus();
    void menuOrder();
    void separatorsAreLines();
    void altAPressesAddAndAboutStaysReachable();
    void shortcutsReachTheirEntries_data();
    void shortcutsReachTheirEntries();
    void textBoxesKeepTheirEditingKeys_data();
    void textBoxesKeepTheirEditingKeys();
    void techInfo();
    void displayActionEvents_data();
    void displayActionEvents();
    void enterAfterTypingAWidthRedraws();
    void previewInputsFollowTheControls();
    void displayDrawsTheChosenFace();
    void badSizesKeepRunning_data();
    void badSizesKeepRunning();
    void oneDisplayFontAfterManyActions();
    void widthAndSpacingSelectWholeTextOnFocus_data();
    void widthAndSpacingSelectWholeTextOnFocus();
    void hintClearing_data();
    void hintClearing();
    void helpCommandSendsF1WithoutWaiting();
    void f1OpensHelpFromAControl();
    void helpWindowOpensOverTheMainWindowAndCloses_data();
    void helpWindowOpensOverTheMainWindowAndCloses();
    void helpWindowStaysOnTheScreen_data();
    void helpWindowStaysOnTheScreen();
    void pictureBoxesHaveAFullBorder();
    void shippedHelpFileDescribesEveryCommand();
    void closingReleasesFontAndEndsWithoutClosingOtherWindows();
    void exitEndsProgram();
};

// QTest calls this after each test and after each row of a table, also when the test failed. The
// Fixture is a local variable of the test and is gone by then.
void TestMainWindow::cleanup()
{
    // The display font is program-wide: no test leaves one behind for the next.
    releaseCurrentFont();
    // A window left open by a failed test could otherwise keep the focus or be found by
    // openHelpWindow in the next one.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
}

void TestMainWindow::startupState()
{
    // The fixture's show() is not called here, so this state must already hold before the window
    // appears.
    Fixture f;
    MainWindow &w = f.window;
    QVERIFY(list1(w)->selectedItems().isEmpty());
    QCOMPARE(fontsizebox(w)->currentText(), QStringLiteral("28"));
    // Counted from 0, entry 12 of the list below is 28. Other tests use the same numbering: 0 is
    // 8, 3 is 11, 13 is 36 and 15 is 72, so a change to the list moves their expectations too.
    QCOMPARE(fontsizebox(w)->currentIndex(), 12);
    QStringList sizes;
    for (int i = 0; i < fontsizebox(w)->count(); ++i)
        sizes << fontsizebox(w)->itemText(i);
    QCOMPARE(sizes, QStringList({"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24",
                                 "26", "28", "36", "48", "72"}));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(propOption(w, i)->checkState(), Qt::Unchecked);
    QCOMPARE(widthbox(w)->text(), QStringLiteral("0"));
    QCOMPARE(spacingbox(w)->text(), QStringLiteral("0"));
    QCOMPARE(samplebox(w)->text(), QStringLiteral("This is the Sample Text"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Glyvarin v2.1"));
    QCOMPARE(instructions(w)->text(), QString());
    // The hourglass is gone once the list is filled.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestMainWindow::startupFillsTheFontList()
{
    // Checked against fontconfig's own list of the installed fonts, asked here, and the
    // families the test machine's font packages install.
    Fixture f;
    QListWidget *list = list1(f.window);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text();
    QVERIFY(!shown.isEmpty());

    // Each family once, by a plain name, in the list box's order (UTF-16 code units).
    QSet<QString> folded;
    // Names are compared with case folded, so "Arial" and "ARIAL" would count as a repeated
    // family. The bracket check keeps out names in the form "Family [Foundry]", which Qt's font
    // database uses to tell apart families of the same name.
    for (const QString &name : shown) {
        QVERIFY2(!name.isEmpty() && name == name.trimmed(), qPrintable(name));
        QVERIFY2(!name.contains(u'['), qPrintable(name));
        QVERIFY2(!folded.contains(name.toCaseFolded()), qPrintable(name));
        folded.insert(name.toCaseFolded());
    }
    // The comparison goes by code units, so all plain capitals come before the small letters.
    // Requiring strictly less also rules out two equal neighbours.
    for (int i = 1; i < shown.size(); ++i)
        QVERIFY2(QString::compare(shown[i - 1], shown[i]) < 0,
                 qPrintable(shown[i - 1] + QStringLiteral(" / ") + shown[i]));
    // These are generic names that fontconfig resolves to some installed font; they are not
    // families of their own.
    for (const char *alias : {"Sans Serif", "Serif", "Monospace", "sans-serif", "monospace"})
        QVERIFY2(!shown.contains(QLatin1String(alias)), alias);

    // Every entry is a family name of an installed font, and every TrueType, OpenType and
    // Type 1 font is listed under one of its names.
    const QList<InstalledFont> fonts = installedOutlineFonts();
    QVERIFY(!fonts.isEmpty());
    QSet<QString> allNames;
    // Collects the names and checks one direction: each font that counts must be in the list. The
    // names are gathered before the skip below, so an entry of the list may also come from a font
    // that is not itself required to be there.
    for (const InstalledFont &font : fonts) {
        allNames.unite(QSet<QString>(font.families.begin(), font.families.end()));
        const bool drawn =
            font.format == u"TrueType" || font.format == u"CFF" || font.format == u"Type 1";
        // Not required in the list are fonts of another format, fonts without a family name, and
        // fonts whose first name starts with a dot.
        if (!drawn || font.families.isEmpty() || font.families.first().startsWith(u'.'))
            continue;
        // One of its names is enough, since a font may carry several and the list need show just
        // one.
        const bool listed = std::any_of(font.families.begin(), font.families.end(),
                                        [&](const QString &name) { return shown.contains(name); });
        QVERIFY2(listed, qPrintable(font.file + QStringLiteral(": ") + font.families.join(u',')));
    }
    // The other direction: nothing may be listed that no installed outline font is called.
    for (const QString &name : shown)
        QVERIFY2(allNames.contains(name), qPrintable(name));

    // Families of the fonts every test machine has.
    for (const char *family : {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif", "Liberation Sans",
                               "Liberation Serif", "Liberation Mono"})
        QVERIFY2(shown.contains(QLatin1String(family)), family);
    // A Windows family: DejaVuSans-ExtraLight.ttf is "DejaVu Sans Light", not a member of
    // "DejaVu Sans".
    if (QFile::exists(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-ExtraLight.ttf")))
        QVERIFY(shown.contains(QStringLiteral("DejaVu Sans Light")));
    // The Type 1 and OpenType copies of a family are one entry.
    if (QFile::exists(QStringLiteral("/usr/share/fonts/opentype/urw-base35/C059-Roman.otf")))
        QCOMPARE(shown.count(QStringLiteral("C059")), 1);
}

void TestMainWindow::listBoxAddsInOneStepAsOneByOne_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("later");

    // The mix covers what a sort can get wrong: capitals against small letters, an accented
    // capital, a leading digit, a name that is the beginning of another, and two names that differ
    // only in case.
    const QStringList mixed{QStringLiteral("abc"),
                            QStringLiteral("Zed"),
                            QStringLiteral("DejaVu Sans"),
                            QStringLiteral("\u00c1bc"),
                            QStringLiteral("DejaVu Sans Mono"),
                            QStringLiteral("10 Pitch"),
                            QStringLiteral("dejavu sans"),
                            QStringLiteral("Abc")};
    QTest::newRow("into an empty list") << QStringList() << mixed << QStringLiteral("B");
    // The list box itself does not drop repeats: "b" is given twice and must appear twice, and "a"
    // is added once more afterwards.
    QTest::newRow("with twins") << QStringList()
                                << QStringList{QStringLiteral("b"), QStringLiteral("a"),
                                               QStringLiteral("b"), QStringLiteral("A")}
                                << QStringLiteral("a");
    QTest::newRow("into a filled list")
        << QStringList{QStringLiteral("M"), QStringLiteral("c")} << mixed << QStringLiteral("Zz");
    QTest::newRow("nothing") << QStringList() << QStringList() << QStringLiteral("x");
}

void TestMainWindow::listBoxAddsInOneStepAsOneByOne()
{
    // The font list is filled in one step; it must come out as the sorted list box would
    // have placed the names one at a time, and stay sorted for what comes later.
    QFETCH(QStringList, before);
    QFETCH(QStringList, names);
    QFETCH(QString, later);

    // A plain QListWidget that sorts by itself is the reference. Whatever order it gives to names
    // added singly is the order addSorted must reach in one step.
    QListWidget oneByOne;
    oneByOne.setSortingEnabled(true);
    ListBox box;
    for (const QString &name : before) {
        oneByOne.addItem(name);
        box.addItem(name);
    }
    for (const QString &name : names)
        oneByOne.addItem(name);
    box.addSorted(names);
    // The late name is the real test of the sorting: had addSorted left it switched off, this name
    // would end up at the bottom instead of in its place.
    oneByOne.addItem(later);
    box.addItem(later);

    QVERIFY(box.isSortingEnabled());
    // With equal counts the loop below can ask both lists for each row without running past the
    // end of one.
    QCOMPARE(box.count(), oneByOne.count());
    for (int i = 0; i < box.count(); ++i)
        QCOMPARE(box.item(i)->text(), oneByOne.item(i)->text());
    QVERIFY(box.selectedItems().isEmpty());
}

void TestMainWindow::startupDrawsOnce()
{
    // Choosing "28" at start-up is the first Display action: no face, size 28, no sample
    // text yet. It leaves exactly one display font alive and the preview blank.
    Fixture f;
    // Start-up has already used up one action. Later tests therefore take the count before a step
    // and compare the difference, or add this one to their total.
    QCOMPARE(f.window.displayActionCount(), 1);
    QVERIFY(CurrentFont() != 0);
    QCOMPARE(liveFontCount(), 1);
    const QImage &image = picture3(f.window)->surface().image();
    QVERIFY(!image.isNull());
    // Blank means equal to an all-white image of the same size and format; an image of another
    // size or format would not compare as equal.
    QImage white(image.size(), image.format());
    white.fill(Qt::white);
    QCOMPARE(image, white);
}

void TestMainWindow::helpFileComesFromTheProgramPaths()
{
    // The window reads the help file that the paths it was given name, nothing else.
    Fixture f;
    // The window has been built by now and the file is written only here. Help must therefore read
    // it when it is asked for, not at start-up.
    QFile help(f.paths.helpFile);
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.write("<p>The help of this very program.</p>");
    help.close();
    QVERIFY(f.show());
    QTest::keyClick(f.window.focusWidget(), Qt::Key_F1);
    QVERIFY(openHelpWindow());
    // The tags are absent from the expected text, since text() gives what the reader sees and not
    // the source of the page.
    QCOMPARE(openHelpWindow()->text(), QStringLiteral("The help of this very program."));
}

void TestMainWindow::pictureBoxesShowWhiteWhereNothingIsDrawn()
{
    // The collection view's frame is never drawn into and keeps no image of its own; below
    // the one-row page it must still show white, as must the empty preview box.
    Fixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    PictureBox *frame = picture2(f.window);
    PictureBox *page = picture1(f.window);
    // Two of the points below lie under the page, one of them 10 pixels below its lower edge.
    // Without this room they could fall on the page or outside the frame, and the check would say
    // nothing about the frame.
    QVERIFY(frame->contentsRect().height() > page->height() + 20);
    const QImage shot = f.window.grab().toImage();
    const QList<QPoint> points{
        frame->mapTo(&f.window, QPoint(frame->width() / 2, frame->height() - 10)),
        frame->mapTo(&f.window, QPoint(10, page->y() + page->height() + 10)),
        picture3(f.window)->mapTo(&f.window, picture3(f.window)->rect().center())};
    // The points are in logical pixels and the grabbed image is in device pixels, hence the
    // multiplication. On a screen with ratio 2 the point (10, 40) is read at (20, 80).
    for (const QPoint &point : points)
        QCOMPARE(QColor(shot.pixel(point * shot.devicePixelRatio())), QColor(Qt::white));
}

void TestMainWindow::windowCarriesProgramIcon()
{
    Fixture f;
    const QIcon icon = f.window.windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    // Each size must be stored in the icon itself; a size that is merely scaled from another does
    // not appear in availableSizes.
    for (int side : {16, 32, 48})
        QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
    // The built-in image itself, not an empty stand-in: the page's white and the ink.
    const QImage image =
        icon.pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(48, 48));
    QCOMPARE(QColor(image.pixel(24, 6)), QColor(Qt::white));
    // The corner is fully transparent, so the page does not fill the whole square.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            // Adds 1 for a fully opaque pixel whose blue is more than 60 above its red. White has
            // equal channels, with a difference of 0, and transparent pixels fail the alpha test,
            // so neither the page nor the surroundings count.
            ink += c.alpha() == 255 && c.blue() > c.red() + 60;
        }
    }
    QVERIFY(ink > 48); // the blue capital
}

void TestMainWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    // Given to QObject::inherits, so the control may also be of a class derived from this one. The
    // name must be spelt as the metaobject has it, with the namespace for PictureBox.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("takesFocus");
    // Where the control was designed, in twips: left, top, width, height.
    QTest::addColumn<TwipsRect>("designed");

    QTest::newRow("List1") << "List1"
                           << "QListWidget"
                           << "" << true << TwipsRect{60, 120, 2715, 2595};
    QTest::newRow("PropOption0") << "PropOption0"
                                 << "QCheckBox"
                                 << "Bold" << true << TwipsRect{120, 2820, 675, 375};
    // The indexes do not follow the places on the screen: from left to right the boxes are 0, 2
    // and 1, that is Bold, Italic and Underline.
    QTest::newRow("PropOption2") << "PropOption2"
                                 << "QCheckBox"
                                 << "Italic" << true << TwipsRect{900, 2820, 735, 375};
    QTest::newRow("PropOption1") << "PropOption1"
                                 << "QCheckBox"
                                 << "Underline" << true << TwipsRect{1680, 2850, 1275, 315};
    QTest::newRow("Label1") << "Label1"
                            << "QLabel"
                            << "Font Size:" << false << TwipsRect{120, 3210, 855, 255};
    QTest::newRow("Fontsizebox") << "Fontsizebox"
                                 << "QComboBox"
                                 << "28" << true << TwipsRect{120, 3450, 795, 315};
    QTest::newRow("Label3") << "Label3"
                            << "QLabel"
                            << "Width:" << false << TwipsRect{120, 3900, 555, 255};
    QTest::newRow("Widthbox") << "Widthbox"
                              << "QLineEdit"
                              << "0" << true << TwipsRect{120, 4140, 495, 315};
    QTest::newRow("Label2") << "Label2"
                            << "QLabel"
                            << "Spacing:" << false << TwipsRect{900, 3900, 855, 255};
    QTest::newRow("Spacingbox") << "Spacingbox"
                                << "QLineEdit"
                                << "0" << true << TwipsRect{900, 4140, 495, 315};
    QTest::newRow("Displaybutton") << "Displaybutton"
                                   << "QPushButton"
                                   << "&Display" << true << TwipsRect{1800, 4140, 975, 315};
    QTest::newRow("Label5") << "Label5"
                            << "QLabel"
                            << "Sample Text" << false << TwipsRect{120, 4560, 1095, 255};
    QTest::newRow("Samplebox") << "Samplebox"
                               << "QLineEdit"
                               << "This is the Sample Text" << true
                               << TwipsRect{120, 4800, 2655, 315};
    // The places given here for Picture3, Picture2, Picture1 and VScroll1 are not compared, since
    // controls() puts the computed layout in their stead. Their other columns are checked like
    // those of the rest.
    QTest::newRow("Picture3") << "Picture3"
                              << "gv::PictureBox"
                              << "" << true << TwipsRect{3000, 120, 4635, 1245};
    QTest::newRow("Collectionbutton0") << "Collectionbutton0"
                                       << "QPushButton"
                                       << "&Add" << true << TwipsRect{3000, 1470, 915, 315};
    QTest::newRow("Collectionbutton1") << "Collectionbutton1"
                                       << "QPushButton"
                                       << "&Remove" << true << TwipsRect{4080, 1470, 915, 315};
    QTest::newRow("Collectionbutton2") << "Collectionbutton2"
                                       << "QPushButton"
                                       << "&Clear All" << true << TwipsRect{5160, 1470, 915, 315};
    QTest::newRow("Instructions") << "Instructions"
                                  << "QLabel"
                                  << "" << false << TwipsRect{6120, 1500, 3315, 315};
    QTest::newRow("Picture2") << "Picture2"
                              << "gv::PictureBox"
                              << "" << true << TwipsRect{3000, 1860, 4695, 2625};
    QTest::newRow("Picture1") << "Picture1"
                              << "gv::PictureBox"
                              << "" << true << TwipsRect{0, 30, 4695, 1665};
    QTest::newRow("VScroll1") << "VScroll1"
                              << "QScrollBar"
                              << "" << true << TwipsRect{7800, 1860, 255, 2625};
}

void TestMainWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(bool, takesFocus);
    QFETCH(TwipsRect, designed);

    Fixture f;
    QWidget *widget = f.window.findChild<QWidget *>(name);
    QVERIFY(widget);
    QVERIFY2(widget->inherits(kind.toLatin1().constData()), widget->metaObject()->className());

    QString text;
    // The text sits in a different property for each kind of control. A list, picture box or
    // scroll bar matches none of the casts and leaves the text empty, which is what its row
    // expects.
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        text = button->text();
    else if (auto *label = qobject_cast<QLabel *>(widget))
        text = label->text();
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        text = edit->text();
    else if (auto *combo = qobject_cast<QComboBox *>(widget))
        text = combo->currentText();
    QCOMPARE(text, caption);
    QCOMPARE(widget->focusPolicy() != Qt::NoFocus, takesFocus);

    // Designed place, or the one start-up gives the controls that follow the window.
    const float tpp = screenTwipsPerPixel();
    const QSize screen = screenTwips(tpp);
    // Built from the actual screen, so the expected places hold on any machine and change with
    // computeMainLayout.
    const MainLayout layout = computeMainLayout(screen.width(), screen.height());
    TwipsRect expected = designed;
    if (name == u"VScroll1")
        expected = layout.vscroll1;
    else if (name == u"Picture2")
        expected = layout.picture2;
    else if (name == u"Picture1") {
        // The layout gives Picture1 a height of 1665 twips, but a redraw has already set it to 50
        // pixels. Those are turned into twips here, 750 at 15 per pixel, so that the common
        // conversion at the end brings them back to 50.
        expected = layout.picture1;
        // Start-up's Display action redraws the empty collection: one blank row high.
        expected.height = static_cast<int>(std::lround(50 * tpp));
    } else if (name == u"Picture3")
        expected = layout.picture3;
    QVERIFY(expected.width > 0);

    // A widget's geometry is relative to its parent. The page is a child of the frame, whose
    // contents start inside the border, so that offset is taken off before comparing; the other
    // controls sit directly on the central widget.
    QRect geometry = widget->geometry();
    if (name == u"Picture1") {
        QCOMPARE(widget->parentWidget(), f.control("Picture2"));
        // Measured from the frame's inner corner.
        geometry.translate(-picture2(f.window)->contentsRect().topLeft());
    } else {
        QCOMPARE(widget->parentWidget(), f.window.centralWidget());
    }
    QCOMPARE(geometry, expectedPixels(expected, tpp));
}

void TestMainWindow::windowIsFixedAndSizedToScreen()
{
    Fixture f;
    QVERIFY(f.show());
    MainWindow &w = f.window;
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    // Equal smallest and largest sizes leave the user nothing to resize.
    QCOMPARE(w.minimumSize(), w.maximumSize());

    const float tpp = screenTwipsPerPixel();
    const QSize screen = screenTwips(tpp);
    // Uses the same conversion from twips as the checks of the controls, so the expected value is
    // the nearest whole pixel and no tolerance is needed.
    const QRect outer = toPixels(computeMainLayout(screen.width(), screen.height()).window, tpp);
    // The layout's size is the outer one, frame included.
    QTRY_COMPARE(w.frameGeometry().size(), outer.size());
    QCOMPARE(w.frameGeometry().topLeft(), outer.topLeft());
}

void TestMainWindow::focusStartsOnDisplaybuttonAndFollowsTabOrder()
{
    Fixture f;
    QVERIFY(f.show());
    QCOMPARE(focusedControl(f.window), QStringLiteral("Displaybutton"));

    QStringList visited;
    // Sixteen steps make one full round: the last Tab has to come back to Displaybutton, where the
    // focus began. Each key goes to whatever has the focus at that moment, so a control that
    // swallowed Tab would show up as a repeated name.
    for (int i = 0; i < 16; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << focusedControl(f.window);
    }
    QCOMPARE(visited,
             QStringList({"Picture3", "Samplebox", "PropOption0", "PropOption2", "PropOption1",
                          "List1", "Fontsizebox", "VScroll1", "Picture2", "Picture1",
                          "Collectionbutton0", "Collectionbutton1", "Collectionbutton2",
                          "Spacingbox", "Widthbox", "Displaybutton"}));
}

void TestMainWindow::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("menuTitle");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("caption");
    // An empty key sequence in this column means that the entry must have no shortcut.
    QTest::addColumn<QKeySequence>("shortcut");

    QTest::newRow("Open") << "mnuFile"
                          << "&File"
                          << "mnuOpen"
                          << "&Open" << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::newRow("External Fonts") << "mnuFile"
                                    << "&File"
                                    << "mnuExternal"
                                    << "&External Fonts" << QKeySequence();
    QTest::newRow("Save As") << "mnuFile"
                             << "&File"
                             << "mnuSaveas"
                             << "Save &As" << QKeySequence(Qt::CTRL | Qt::Key_A);
    QTest::newRow("dash2") << "mnuFile"
                           << "&File"
                           << "dash2"
                           << "-" << QKeySequence();
    QTest::newRow("Print") << "mnuFile"
                           << "&File"
                           << "mnuPrint"
                           << "&Print" << QKeySequence(Qt::CTRL | Qt::Key_P);
    QTest::newRow("dash3") << "mnuFile"
                           << "&File"
                           << "dash3"
                           << "-" << QKeySequence();
    QTest::newRow("Exit") << "mnuFile"
                          << "&File"
                          << "mnuExit"
                          << "E&xit" << QKeySequence();
    // The blank after Add belongs to the caption, and menus() compares the text exactly. The menu
    // object is called mnuOptions although its title reads Sampler.
    QTest::newRow("Add") << "mnuOptions"
                         << "&Sampler"
                         << "mnuAdd"
                         << "&Add " << QKeySequence(Qt::Key_F5);
    QTest::newRow("Remove") << "mnuOptions"
                            << "&Sampler"
                            << "mnuRemove"
                            << "&Remove" << QKeySequence(Qt::Key_Delete);
    QTest::newRow("Clear") << "mnuOptions"
                           << "&Sampler"
                           << "mnuClear"
                           << "&Clear" << QKeySequence(Qt::SHIFT | Qt::Key_Delete);
    QTest::newRow("TechInfo") << "mnuAbout"
                              << "&About"
                              << "mnuTechInfo"
                              << "&TechInfo" << QKeySequence();
    QTest::newRow("Help") << "mnuHelp"
                          << "&Help"
                          << "mnuHelp2"
                          << "&Help" << QKeySequence();
}

void TestMainWindow::menus()
{
    QFETCH(QString, menu);
    QFETCH(QString, menuTitle);
    QFETCH(QString, entry);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);

    Fixture f;
    auto *theMenu = f.window.menuBar()->findChild<QMenu *>(menu);
    QVERIFY(theMenu);
    QCOMPARE(theMenu->title(), menuTitle);
    QAction *action = nullptr;
    // Looks through this menu's own entries and not the whole window, so an entry that exists but
    // hangs in another menu fails the test.
    for (QAction *a : theMenu->actions()) {
        if (a->objectName() == entry)
            action = a;
    }
    QVERIFY2(action, "the entry is in its menu");
    // A "-" entry is a separator, which has no text of its own.
    QCOMPARE(action->isSeparator(), caption == u"-");
    QCOMPARE(action->text(), action->isSeparator() ? QString() : caption);
    QCOMPARE(action->shortcut(), shortcut);
}

void TestMainWindow::menuOrder()
{
    // menus() checks the entries one by one and would notice neither a wrong order nor an
    // additional entry. Comparing whole lists of names catches both.
    Fixture f;
    QStringList menus;
    for (QAction *a : f.window.menuBar()->actions())
        menus << a->menu()->objectName();
    QCOMPARE(menus, QStringList({"mnuFile", "mnuOptions", "mnuAbout", "mnuHelp"}));
    QStringList file;
    for (QAction *a : f.control<QMenu>("mnuFile")->actions())
        file << a->objectName();
    QCOMPARE(file, QStringList({"mnuOpen", "mnuExternal", "mnuSaveas", "dash2", "mnuPrint", "dash3",
                                "mnuExit"}));
    QStringList sampler;
    for (QAction *a : f.control<QMenu>("mnuOptions")->actions())
        sampler << a->objectName();
    QCOMPARE(sampler, QStringList({"mnuAdd", "mnuRemove", "mnuClear"}));
}

void TestMainWindow::separatorsAreLines()
{
    Fixture f;
    QVERIFY(f.show());
    auto *file = f.control<QMenu>("mnuFile");
    // Opens the menu from the bar, so that its entries are laid out before their heights are
    // measured.
    f.window.menuBar()->setActiveAction(file->menuAction());
    QVERIFY(QTest::qWaitForWindowExposed(file));
    const int entryHeight = file->actionGeometry(f.control<QAction>("mnuOpen")).height();
    for (const char *name : {"dash2", "dash3"}) {
        // A line is far lower than an entry; a separator with a text would be drawn as an
        // entry-high section with that text.
        const QRect line = file->actionGeometry(f.control<QAction>(name));
        // Passes if the separator is less than half as high as a normal entry: beside an entry of
        // 24 pixels, 11 is accepted and 12 is not.
        QVERIFY2(line.height() * 2 < entryHeight, name);
        const QImage image = file->grab(line).toImage();
        QVERIFY2(!image.isNull(), name);
    }
    file->close();
}

void TestMainWindow::altAPressesAddAndAboutStaysReachable()
{
    Fixture f;
    QVERIFY(f.show());
    MainWindow &w = f.window;
    // A font is chosen and the focus put into the list, so that Alt+A starts from a control other
    // than the button it has to press.
    list1(w)->setCurrentRow(0);
    list1(w)->setFocus();
    settle();

    // Again and again: Qt would hand a shared access key to its owners in turn.
    for (int i = 1; i <= 3; ++i) {
        // Both "&Add" and the "&About" menu claim the letter A. Each round must raise the
        // collection by exactly one and open no popup; if the menu got its turn, the count would
        // stay behind i.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(w.sampleTable().collectionSize(), i);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }

    // F10 opens the File menu; the arrow keys lead on to About and its TechInfo entry.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    // Each step waits for its menu before the next key is sent, since the key goes to the popup
    // that is active at that moment.
    QTRY_COMPARE(QApplication::activePopupWidget(), f.control<QMenu>("mnuFile"));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
    QTRY_COMPARE(QApplication::activePopupWidget(), f.control<QMenu>("mnuOptions"));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
    QTRY_COMPARE(QApplication::activePopupWidget(), f.control<QMenu>("mnuAbout"));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
    // The message box is recorded by the fixture instead of being shown, so the Return key comes
    // back and the test can go on without closing anything.
    QTRY_COMPARE(f.ui.messages.size(), std::size_t(1));
    QCOMPARE(f.ui.messages[0].title, QStringLiteral("TechInfo"));
    // The way through the menus must not have pressed Add on the side: the three samples from
    // above are still all there are.
    QCOMPARE(w.sampleTable().collectionSize(), 3);

    // Alt on its own puts the menu bar under the keyboard; the arrows lead to About.
    QMenuBar *bar = w.menuBar();
    auto *about = f.control<QMenu>("mnuAbout");
    // The steps before went through popups. A lone Alt needs the main window to be active and a
    // control of it focused, so both are set up again.
    w.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &w);
    list1(w)->setFocus();
    settle();
    // Press and release are sent separately with no key between them, which is what makes it an
    // Alt on its own. The release carries no modifier, since the key is up by then.
    QTest::keyPress(list1(w), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(list1(w), Qt::Key_Alt, Qt::NoModifier);
    // File is highlighted on the bar but not opened, which the check for a popup on the next line
    // confirms.
    QTRY_COMPARE(bar->activeAction(), f.control<QMenu>("mnuFile")->menuAction());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QTRY_COMPARE(QApplication::focusWidget(), bar);
    // Two steps to the right lead from File over Sampler to About, and Down then opens the menu.
    QTest::keyClick(bar, Qt::Key_Right);
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(bar->activeAction(), about->menuAction());
    QTest::keyClick(bar, Qt::Key_Down);
    QTRY_COMPARE(QApplication::activePopupWidget(), about);
    // The first Esc goes to the open menu, the second to whatever has the focus after that, so
    // that neither a popup nor the bar gets in the way of the mouse click below.
    QTest::keyClick(about, Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_COMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(w.sampleTable().collectionSize(), 3);

    // And by the mouse.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(about->menuAction()).center());
    QTRY_COMPARE(QApplication::activePopupWidget(), about);
    about->close();
}

void TestMainWindow::shortcutsReachTheirEntries_data()
{
    // Keys and modifiers travel through the table as plain integers and are cast back to their Qt
    // types when the key is sent.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("entry");

    QTest::newRow("Ctrl+O") << int(Qt::Key_O) << int(Qt::ControlModifier) << "mnuOpen";
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << "mnuSaveas";
    QTest::newRow("Ctrl+P") << int(Qt::Key_P) << int(Qt::ControlModifier) << "mnuPrint";
    QTest::newRow("F5") << int(Qt::Key_F5) << int(Qt::NoModifier) << "mnuAdd";
    QTest::newRow("Del") << int(Qt::Key_Delete) << int(Qt::NoModifier) << "mnuRemove";
    QTest::newRow("Shift+Del") << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << "mnuClear";
}

void TestMainWindow::shortcutsReachTheirEntries()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, entry);

    Fixture f;
    QVERIFY(f.show());
    // The list has no text to edit, so Del, Shift+Del and Ctrl+A are free to act as shortcuts
    // here. What they do in a text box is checked by the next test.
    list1(f.window)->setFocus();
    auto *action = f.window.findChild<QAction *>(entry);
    QVERIFY(action);
    QSignalSpy triggered(action, &QAction::triggered);
    // An entry that opens a modal dialog gets it cancelled, so the key press returns.
    QTimer closer;
    // Runs inside the dialog's own event loop, while keyClick is still waiting for the dialog to
    // end. The timer repeats every 20 ms, and a tick with no modal dialog open gets a null pointer
    // and does nothing.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    closer.start(20);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(triggered.count(), 1);
}

void TestMainWindow::textBoxesKeepTheirEditingKeys_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("runsEntry");

    // Editing keys act on the text where one is being edited; other shortcuts still work.
    for (const char *box : {"Samplebox", "Widthbox", "Fontsizebox"}) {
        // The first three rows for each box expect the menu entry to stay quiet, because the key
        // edits text. F5 and Ctrl+O mean nothing to a text field and must still reach the menu.
        QTest::addRow("Del in %s", box)
            << box << int(Qt::Key_Delete) << int(Qt::NoModifier) << "mnuRemove" << false;
        QTest::addRow("Shift+Del in %s", box)
            << box << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << "mnuClear" << false;
        QTest::addRow("Ctrl+A in %s", box)
            << box << int(Qt::Key_A) << int(Qt::ControlModifier) << "mnuSaveas" << false;
        QTest::addRow("F5 in %s", box)
            << box << int(Qt::Key_F5) << int(Qt::NoModifier) << "mnuAdd" << true;
        QTest::addRow("Ctrl+O in %s", box)
            << box << int(Qt::Key_O) << int(Qt::ControlModifier) << "mnuOpen" << true;
    }
}

void TestMainWindow::textBoxesKeepTheirEditingKeys()
{
    QFETCH(QString, box);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, entry);
    QFETCH(bool, runsEntry);

    Fixture f;
    QVERIFY(f.show());
    auto *control = f.window.findChild<QWidget *>(box);
    control->setFocus();
    // The size box is a combo box, so this cast gives null for it and its inner text field is used
    // instead.
    auto *edit = qobject_cast<QLineEdit *>(control);
    if (!edit)
        edit = fontsizebox(f.window)->lineEdit();
    // Placing the cursor also drops the selection that the width box makes when it gets the focus.
    // Del then removes just the first character: "28" becomes "8", which is what before.mid(1)
    // gives.
    edit->setCursorPosition(0);
    const QString before = edit->text();

    QSignalSpy triggered(f.window.findChild<QAction *>(entry), &QAction::triggered);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(triggered.count(), runsEntry ? 1 : 0);
    if (key == Qt::Key_Delete && modifiers == Qt::NoModifier)
        QCOMPARE(edit->text(), before.mid(1));
    // In a text field Ctrl+A selects everything, so the selection is compared with the whole text.
    // Save As uses the same keys and must not have run.
    if (key == Qt::Key_A)
        QCOMPARE(edit->selectedText(), before);
}

void TestMainWindow::techInfo()
{
    Fixture f;
    // Triggered without showing the window; the fixture keeps the message for inspection, so no
    // real box waits for an answer.
    f.window.findChild<QAction *>("mnuTechInfo")->trigger();
    QCOMPARE(f.ui.messages.size(), std::size_t(1));
    QCOMPARE(f.ui.messages[0].prompt, QStringLiteral("Application Glyvarin v2.1 (13-Apr-97)"));
    QCOMPARE(f.ui.messages[0].title, QStringLiteral("TechInfo"));
    QCOMPARE(f.ui.messages[0].style, MsgStyle::OkInformation);
}

void TestMainWindow::displayActionEvents_data()
{
    // A step acts on the window and may make checks of its own; runs is how many Display actions
    // it must cause in total. A check that fails inside a step only leaves the step, which
    // displayActionEvents has to take into account.
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("runs");

    QTest::newRow("List1 clicked") << Step([](MainWindow &w) {
        QListWidget *list = list1(w);
        const QRect item = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QCOMPARE(w.previewInputs().faceName, list->item(1)->text());
    }) << 1;
    QTest::newRow("List1 arrow key") << Step([](MainWindow &w) {
        list1(w)->setFocus();
        QTest::keyClick(list1(w), Qt::Key_Down);
        QVERIFY(!w.previewInputs().faceName.isEmpty());
    }) << 1;
    // The one run comes from setCurrentRow. A Ctrl+click on a selected entry would normally
    // deselect it; here the choice must stay and the count must not move, so before is taken after
    // the first action has settled.
    QTest::newRow("List1 chosen entry Ctrl+clicked") << Step([](MainWindow &w) {
        QListWidget *list = list1(w);
        list->setCurrentRow(1);
        settle();
        const int before = w.displayActionCount();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(list->item(1)).center());
        // The choice stays; choosing the chosen entry again is no change.
        QCOMPARE(w.previewInputs().faceName, list->item(1)->text());
        QCOMPARE(w.displayActionCount(), before);
    }) << 1;
    // Takes entries away until three are left, so that the last pixels of the list are empty
    // ground on any machine. takeItem hands the entry over to the caller, hence the delete.
    QTest::newRow("List1 clicked below its entries") << Step([](MainWindow &w) {
        QListWidget *list = list1(w);
        // Room below the entries, however many fonts are installed.
        while (list->count() > 3)
            delete list->takeItem(list->count() - 1);
        // This choice is the one run that is counted. The click on the empty ground must neither
        // add another nor clear the selection.
        list->setCurrentRow(0);
        settle();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(5, list->viewport()->height() - 2));
        QCOMPARE(w.previewInputs().faceName, list->item(0)->text());
    }) << 1;
    QTest::newRow("List1 selected by the program") << Step([](MainWindow &w) {
        list1(w)->setCurrentRow(2);
        QCOMPARE(w.previewInputs().faceName, list1(w)->item(2)->text());
    }) << 1;
    QTest::newRow("List1 selection cleared by the program")
        << Step([](MainWindow &w) { list1(w)->clearSelection(); })
        << 0; // nothing was selected: no change
    QTest::newRow("size chosen from the list") << Step([](MainWindow &w) {
        chooseSizeFromList(w, 15);
        QCOMPARE(w.previewInputs().sizeText, QStringLiteral("72"));
    }) << 1;
    // 28 is already shown, and choosing it again still counts as an action. The font list behaves
    // differently: choosing its selected entry again runs nothing.
    QTest::newRow("size shown chosen again from the list") << Step([](MainWindow &w) {
        chooseSizeFromList(w, 12);
        QCOMPARE(w.previewInputs().sizeText, QStringLiteral("28"));
    }) << 1;
    // Moves from entry 12, 28, to entry 13, 36.
    QTest::newRow("size arrow key") << Step([](MainWindow &w) {
        fontsizebox(w)->setFocus();
        QTest::keyClick(fontsizebox(w), Qt::Key_Down);
        QCOMPARE(w.previewInputs().sizeText, QStringLiteral("36"));
    }) << 1;
    QTest::newRow("size selected by the program") << Step([](MainWindow &w) {
        fontsizebox(w)->setCurrentIndex(0);
        QCOMPARE(w.previewInputs().sizeText, QStringLiteral("8"));
    }) << 1;
    // With no entry selected the size text becomes empty. That is a change like any other and runs
    // the action with the empty text.
    QTest::newRow("size selection cleared by the program") << Step([](MainWindow &w) {
        fontsizebox(w)->setCurrentIndex(-1);
        QCOMPARE(w.previewInputs().sizeText, QString());
    }) << 1;
    QTest::newRow("size selected quietly, then typed") << Step([](MainWindow &w) {
        {
            // Signals are blocked just within these braces. The box moves to 11 without running
            // anything, and the blocker is gone before the key is typed.
            const QSignalBlocker quiet(fontsizebox(w));
            fontsizebox(w)->setCurrentIndex(3);
        }
        fontsizebox(w)->setFocus();
        // Puts the cursor behind "11" without selecting, so that the typed 5 makes "115". Had the
        // text been selected, the key would have replaced it.
        fontsizebox(w)->lineEdit()->end(false);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
        QCOMPARE(w.previewInputs().sizeText, QStringLiteral("115"));
    }) << 1;
    QTest::newRow("size text set by the program")
        << Step([](MainWindow &w) { fontsizebox(w)->setEditText(QStringLiteral("30")); }) << 1;
    // Each keystroke is a change of its own: the first replaces the selected text with "3", the
    // second makes "30", hence two runs.
    QTest::newRow("size typed, two keystrokes") << Step([](MainWindow &w) {
        fontsizebox(w)->setFocus();
        fontsizebox(w)->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("30"));
        QCOMPARE(w.previewInputs().sizeText, QStringLiteral("30"));
    }) << 2;
    // "9" is also an entry of the list. Leaving the box must not count as choosing that entry a
    // second time, so the one run is the keystroke's.
    QTest::newRow("size typed to match an entry, then leaving the box") << Step([](MainWindow &w) {
        fontsizebox(w)->setFocus();
        fontsizebox(w)->lineEdit()->selectAll();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_9);
        samplebox(w)->setFocus();
        QCOMPARE(w.previewInputs().sizeText, QStringLiteral("9"));
    }) << 1;
    QTest::newRow("Bold clicked") << Step([](MainWindow &w) {
        QTest::mouseClick(propOption(w, 0), Qt::LeftButton);
        QVERIFY(w.previewInputs().bold);
    }) << 1;
    QTest::newRow("Underline clicked") << Step([](MainWindow &w) {
        QTest::mouseClick(propOption(w, 1), Qt::LeftButton);
        QVERIFY(w.previewInputs().underline);
    }) << 1;
    QTest::newRow("Italic clicked") << Step([](MainWindow &w) {
        QTest::mouseClick(propOption(w, 2), Qt::LeftButton);
        QVERIFY(w.previewInputs().italic);
    }) << 1;
    QTest::newRow("Italic toggled with the space bar") << Step([](MainWindow &w) {
        propOption(w, 2)->setFocus();
        QTest::keyClick(propOption(w, 2), Qt::Key_Space);
    }) << 1;
    QTest::newRow("Bold set by the program")
        << Step([](MainWindow &w) { propOption(w, 0)->setChecked(true); }) << 1;
    // The box is unchecked at start-up, so setting it to unchecked is no change and runs nothing.
    QTest::newRow("Bold set to its present value")
        << Step([](MainWindow &w) { propOption(w, 0)->setChecked(false); }) << 0;
    QTest::newRow("Display clicked")
        << Step([](MainWindow &w) { QTest::mouseClick(displaybutton(w), Qt::LeftButton); }) << 1;
    QTest::newRow("Enter in the sample box") << Step([](MainWindow &w) {
        samplebox(w)->setFocus();
        QTest::keyClick(samplebox(w), Qt::Key_Return);
    }) << 1;
    // The keypad's Enter is a key code apart from Return and comes with a modifier, so it is
    // tested separately.
    QTest::newRow("keypad Enter in the font list") << Step([](MainWindow &w) {
        list1(w)->setFocus();
        QTest::keyClick(list1(w), Qt::Key_Enter, Qt::KeypadModifier);
    }) << 1;
    QTest::newRow("Enter in the size box") << Step([](MainWindow &w) {
        fontsizebox(w)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }) << 1;
    QTest::newRow("Enter on a style box") << Step([](MainWindow &w) {
        propOption(w, 1)->setFocus();
        QTest::keyClick(propOption(w, 1), Qt::Key_Return);
    }) << 1;
    // Enter belongs to the button that has the focus. Add is pressed, which the spy confirms, and
    // the Display action does not run beside it.
    QTest::newRow("Enter on the Add button presses Add") << Step([](MainWindow &w) {
        collectionbutton(w, 0)->setFocus();
        QSignalSpy clicked(collectionbutton(w, 0), &QPushButton::clicked);
        QTest::keyClick(collectionbutton(w, 0), Qt::Key_Return);
        QCOMPARE(clicked.count(), 1);
    }) << 0;
    // Unlike the size box, the width, spacing and sample boxes do nothing while they are typed
    // into. Their text is read at the next Display action.
    QTest::newRow("typing a width") << Step([](MainWindow &w) {
        widthbox(w)->setFocus();
        QTest::keyClicks(widthbox(w), QStringLiteral("12"));
    }) << 0;
    QTest::newRow("typing a spacing") << Step([](MainWindow &w) {
        spacingbox(w)->setFocus();
        QTest::keyClicks(spacingbox(w), QStringLiteral("3"));
    }) << 0;
    QTest::newRow("typing a sample text") << Step([](MainWindow &w) {
        samplebox(w)->setFocus();
        QTest::keyClicks(samplebox(w), QStringLiteral("Hamburgefonts"));
    }) << 0;
}

void TestMainWindow::displayActionEvents()
{
    QFETCH(Step, step);
    QFETCH(int, runs);

    Fixture f;
    QVERIFY(f.show());
    // Lets the work queued by showing the window finish first, so that none of it is counted as
    // caused by the step.
    settle();
    const int before = f.window.displayActionCount();
    step(f.window);
    // A failed check inside the step has returned from the step only. Without this question the
    // test would go on and report a wrong count on top of the real failure.
    if (QTest::currentTestFailed())
        return;
    settle();
    // Compares the difference, since start-up has already run the action once.
    QCOMPARE(f.window.displayActionCount() - before, runs);
}

void TestMainWindow::enterAfterTypingAWidthRedraws()
{
    Fixture f;
    QVERIFY(f.show());
    MainWindow &w = f.window;
    list1(w)->setCurrentRow(0);
    settle();
    const int before = w.displayActionCount();

    // A click into a box that does not have the focus selects its whole text, so the typed 7
    // replaces the "0" and the result is "7", not "07". The same holds for the spacing box.
    QTest::mouseClick(widthbox(w), Qt::LeftButton);
    QTest::keyClicks(widthbox(w), QStringLiteral("7"));
    QTest::mouseClick(spacingbox(w), Qt::LeftButton);
    QTest::keyClicks(spacingbox(w), QStringLiteral("2"));
    settle();
    QCOMPARE(w.displayActionCount(), before);

    // One Enter, pressed in the spacing box, takes in the pending changes of both boxes with a
    // single run.
    QTest::keyClick(spacingbox(w), Qt::Key_Return);
    QCOMPARE(w.displayActionCount(), before + 1);
    const PreviewLine line = w.previewInputs();
    QCOMPARE(line.widthText, QStringLiteral("7"));
    QCOMPARE(line.spacingText, QStringLiteral("2"));
}

void TestMainWindow::previewInputsFollowTheControls()
{
    Fixture f;
    MainWindow &w = f.window;
    PreviewLine line = w.previewInputs();
    QCOMPARE(line.faceName, QString());
    QCOMPARE(line.sizeText, QStringLiteral("28"));
    QVERIFY(!line.bold && !line.underline && !line.italic);

    list1(w)->setCurrentRow(1);
    // No entry of the list has this size. The text must be handed on as typed, without being
    // rounded or matched to a neighbour.
    fontsizebox(w)->setEditText(QStringLiteral("24.3"));
    propOption(w, 0)->setCheckState(Qt::PartiallyChecked); // only a checked box counts
    propOption(w, 1)->setChecked(true);
    propOption(w, 2)->setChecked(true);
    widthbox(w)->setText(QStringLiteral("9"));
    spacingbox(w)->setText(QStringLiteral("-1"));
    samplebox(w)->setText(QString());
    // Nothing is processed between the changes and this call, so previewInputs has to read the
    // controls as they stand.
    line = w.previewInputs();
    QCOMPARE(line.faceName, list1(w)->item(1)->text());
    QCOMPARE(line.sizeText, QStringLiteral("24.3"));
    QVERIFY(!line.bold);
    QVERIFY(line.underline);
    QVERIFY(line.italic);
    QCOMPARE(line.widthText, QStringLiteral("9"));
    QCOMPARE(line.spacingText, QStringLiteral("-1"));
    QCOMPARE(line.sampleText, QString());
}

void TestMainWindow::displayDrawsTheChosenFace()
{
    Fixture f;
    MainWindow &w = f.window;
    // Held as a value and not as a reference: the surface is drawn into again below, and this copy
    // must keep the empty state for the comparison.
    const QImage blank = picture3(w)->surface().image();

    const QList<QListWidgetItem *> dejaVu =
        list1(w)->findItems(QStringLiteral("DejaVu Sans"), Qt::MatchExactly);
    if (dejaVu.isEmpty())
        QSKIP("DejaVu Sans is not installed");
    // Choosing the entry runs the Display action at once, so the current font and the preview can
    // be examined right after it without waiting.
    list1(w)->setCurrentItem(dejaVu.first());
    const FontObject *font = fontForHandle(CurrentFont());
    QVERIFY(font);
    QCOMPARE(font->family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(font->face->face.file,
             QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    QVERIFY(picture3(w)->surface().image() != blank);

    // Bold comes from the box, at once.
    propOption(w, 0)->setChecked(true);
    // The handle is asked for again, since the change has made another font current and the
    // earlier pointer may no longer be valid.
    font = fontForHandle(CurrentFont());
    QVERIFY(font);
    QCOMPARE(font->face->face.file,
             QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    // The family has a bold file of its own, and that file was just found to be in use, so no
    // thickening may be added on top.
    QVERIFY(!font->syntheticBold);
}

void TestMainWindow::badSizesKeepRunning_data()
{
    QTest::addColumn<QString>("size");
    // Whether a display font exists after the size was entered. A text that is no number still
    // yields one, while a size out of range yields none.
    QTest::addColumn<bool>("fontMade");

    QTest::newRow("abc") << "abc" << true; // no number: the default height
    QTest::newRow("empty") << "" << true;
    QTest::newRow("1e9") << "1e9" << false;
    // A negative size makes a font too, so the sign alone is no reason to refuse.
    QTest::newRow("-5") << "-5" << true;
    QTest::newRow("&HFFFFFFFF") << "&HFFFFFFFF" << false;
    QTest::newRow("beyond every range") << "1e400" << false;
    // This row and the next are neighbours on either side of the limit: 19660 is still made into a
    // font, 19661 is not.
    QTest::newRow("largest drawable") << "19660" << true;
    QTest::newRow("just too large") << "19661" << false;
}

void TestMainWindow::badSizesKeepRunning()
{
    QFETCH(QString, size);
    QFETCH(bool, fontMade);

    Fixture f;
    MainWindow &w = f.window;
    list1(w)->setCurrentRow(0);
    const int before = w.displayActionCount();
    fontsizebox(w)->setEditText(size);
    // The action runs and is counted even when no font comes of it.
    QCOMPARE(w.displayActionCount(), before + 1);
    QCOMPARE(CurrentFont() != 0, fontMade);
    // When the size is refused the earlier font must be gone as well, so the number alive is 0 and
    // not 1.
    QCOMPARE(liveFontCount(), fontMade ? 1 : 0);
    // And the next size draws again.
    fontsizebox(w)->setCurrentIndex(0);
    QVERIFY(CurrentFont() != 0);
    QCOMPARE(liveFontCount(), 1);
}

void TestMainWindow::oneDisplayFontAfterManyActions()
{
    Fixture f;
    MainWindow &w = f.window;
    for (int i = 0; i < 40; ++i) {
        // Takes turns between font, size, style box and button. In the second case i is 1, 5, 9,
        // 13, 17 and so on, and i % 16 never gives the same entry twice running, so each step is a
        // real change.
        switch (i % 4) {
        case 0:
            list1(w)->setCurrentRow(i % list1(w)->count());
            break;
        case 1:
            fontsizebox(w)->setCurrentIndex(i % 16);
            break;
        case 2:
            propOption(w, i % 3)->toggle();
            break;
        default:
            displaybutton(w)->click();
            break;
        }
        // Checked after each action and not just at the end, so a font that is left over is
        // noticed at the step that left it.
        QCOMPARE(liveFontCount(), 1);
    }
    // One action at start-up and one for each of the 40 steps. This needs a font list in which
    // rows four apart differ, which holds unless it has 1, 2 or 4 entries.
    QCOMPARE(w.displayActionCount(), 41);
}

void TestMainWindow::widthAndSpacingSelectWholeTextOnFocus_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("how");

    // Two boxes times three ways of getting the focus give six rows. The names of box and way are
    // also what the test branches on.
    for (const char *box : {"Widthbox", "Spacingbox"}) {
        for (const char *how : {"tab", "mouse", "program"})
            QTest::addRow("%s by %s", box, how) << box << how;
    }
}

void TestMainWindow::widthAndSpacingSelectWholeTextOnFocus()
{
    QFETCH(QString, box);
    QFETCH(QString, how);

    Fixture f;
    QVERIFY(f.show());
    auto *edit = f.window.findChild<QLineEdit *>(box);
    edit->setText(QStringLiteral("125"));
    // Sets a cursor inside the text with nothing selected, so a selection found later can only
    // come from the box receiving the focus.
    edit->setCursorPosition(1);

    if (how == u"tab") {
        // The control just before it in the tab order.
        QWidget *before = box == u"Widthbox" ? static_cast<QWidget *>(spacingbox(f.window))
                                             : collectionbutton(f.window, 2);
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
    } else if (how == u"mouse") {
        // The middle of the box is the hard case for the mouse: the same click that gives the
        // focus would normally place the cursor and drop a selection.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() / 2, edit->height() / 2));
    } else {
        edit->setFocus();
    }
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->selectedText(), QStringLiteral("125"));

    // Typing replaces the whole text.
    QTest::keyClicks(edit, QStringLiteral("4"));
    QCOMPARE(edit->text(), QStringLiteral("4"));

    // A click into the box that already has the focus places the cursor as usual.
    edit->selectAll();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 3, edit->height() / 2));
    QVERIFY(!edit->hasSelectedText());
}

void TestMainWindow::hintClearing_data()
{
    QTest::addColumn<QString>("over");
    // True where moving the mouse onto the place empties the hint text. That is so for the bare
    // window, the preview, the hint label itself and the page, and for none of the other rows.
    QTest::addColumn<bool>("clears");

    QTest::newRow("window background") << "background" << true;
    QTest::newRow("Picture3") << "Picture3" << true;
    QTest::newRow("Instructions") << "Instructions" << true;
    QTest::newRow("Picture1") << "Picture1" << true;
    QTest::newRow("List1") << "List1" << false;
    QTest::newRow("Bold") << "PropOption0" << false;
    QTest::newRow("Underline") << "PropOption1" << false;
    QTest::newRow("Italic") << "PropOption2" << false;
    QTest::newRow("Samplebox") << "Samplebox" << false;
    QTest::newRow("Widthbox") << "Widthbox" << false;
    QTest::newRow("Label1") << "Label1" << false;
    QTest::newRow("Fontsizebox") << "Fontsizebox" << false;
    QTest::newRow("Displaybutton") << "Displaybutton" << false;
    QTest::newRow("Collectionbutton0") << "Collectionbutton0" << false;
    // The page lies inside this frame and has the opposite result, so the point has to be taken
    // from the strip under the page.
    QTest::newRow("Picture2 below the page") << "Picture2" << false;
    QTest::newRow("VScroll1") << "VScroll1" << false;
}

void TestMainWindow::hintClearing()
{
    QFETCH(QString, over);
    QFETCH(bool, clears);

    Fixture f;
    QVERIFY(f.show());
    MainWindow &w = f.window;
    QWidget *client = w.centralWidget();

    QPoint point; // in the main window's coordinates
    if (over == u"background") {
        // Between the left column of controls and the preview box.
        point = client->mapTo(&w, QPoint(picture3(w)->x() - 4, picture3(w)->y() + 10));
        // Makes sure that no control lies under the point; otherwise the row would test that
        // control and not the background. The Picture2 branch guards its point in the same way.
        QCOMPARE(client->childAt(client->mapFrom(&w, point)), nullptr);
    } else if (over == u"Picture2") {
        PictureBox *frame = picture2(w);
        point = frame->mapTo(&w, QPoint(frame->width() / 2, frame->height() - 6));
        QCOMPARE(w.childAt(point), frame);
    } else {
        auto *target = w.findChild<QWidget *>(over);
        point = target->mapTo(&w, target->rect().center());
    }

    // Straight from each collection button, which sets its hint, onto the control.
    for (int i = 0; i < 3; ++i) {
        QPushButton *button = collectionbutton(w, i);
        // The moves go to the QWindow and not to a widget, so Qt finds the widget under the point
        // itself, as it does with a real mouse.
        QTest::mouseMove(w.windowHandle(), button->mapTo(&w, button->rect().center()));
        // Proves that the hint was set in this round. Otherwise an empty text left by the round
        // before would look like a successful clearing.
        QVERIFY(!instructions(w)->text().isEmpty());
        QTest::mouseMove(w.windowHandle(), point);
        // Both results are tested by one comparison: the text must be empty exactly when the row
        // says that the place clears it.
        QCOMPARE(instructions(w)->text().isEmpty(), clears);
        // Moving on within the control changes nothing.
        QTest::mouseMove(w.windowHandle(), point + QPoint(1, 1));
        QCOMPARE(instructions(w)->text().isEmpty(), clears);
    }
}

void TestMainWindow::helpCommandSendsF1WithoutWaiting()
{
    Fixture f;
    QVERIFY(f.show());
    // The entry only queues the key press. Straight after the trigger no help window may be open;
    // it appears once the event loop runs, which the QTRY below lets happen.
    f.window.findChild<QAction *>("mnuHelp2")->trigger();
    // Sent, not yet handled.
    QCOMPARE(openHelpWindow(), nullptr);
    QTRY_VERIFY(openHelpWindow());
    // The fixture's program folder holds no help file.
    const QString text = openHelpWindow()->text();
    // Without a help file the window still opens and names the path it tried together with the
    // reason, so the user is not left with an empty page.
    QVERIFY2(text.contains(f.paths.helpFile), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("File not found")), qPrintable(text));
}

void TestMainWindow::f1OpensHelpFromAControl()
{
    Fixture f;
    QVERIFY(f.show());
    samplebox(f.window)->setFocus();
    QTest::keyClick(samplebox(f.window), Qt::Key_F1);
    // No waiting here, unlike after the menu entry: a key pressed in a control opens help before
    // keyClick returns.
    QVERIFY(openHelpWindow());
    QVERIFY(openHelpWindow()->text().contains(f.paths.helpFile));
}

void TestMainWindow::helpWindowOpensOverTheMainWindowAndCloses_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
}

void TestMainWindow::helpWindowOpensOverTheMainWindowAndCloses()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Fixture f;
    QVERIFY(f.show());
    MainWindow &w = f.window;
    // The second round shows that help can be opened again after it was closed, and that it is
    // placed and parented just as before.
    for (int round = 0; round < 2; ++round) {
        QTest::keyClick(samplebox(w), Qt::Key_F1);
        HelpWindow *help = openHelpWindow();
        QVERIFY(help);
        // The closing key goes to whatever has the focus, so the help window has to be active
        // first or the main window would get the key.
        QTRY_COMPARE(QApplication::activeWindow(), help);
        // Over the main window, on the screen, with the program's icon.
        const QRect screen = w.screen()->availableGeometry();
        QVERIFY(screen.contains(help->frameGeometry()));
        QVERIFY(w.frameGeometry().contains(help->frameGeometry().center()));
        // Equal cache keys mean that both windows share one icon, which is stronger than two icons
        // that look alike.
        QCOMPARE(help->windowIcon().cacheKey(), w.windowIcon().cacheKey());
        QCOMPARE(help->parentWidget(), &w);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        // The help window is asked through its pointer, so it must still exist after closing;
        // being hidden is what counts as closed.
        QTRY_VERIFY(!help->isVisible());
        QCOMPARE(openHelpWindow(), nullptr);
    }
}

void TestMainWindow::helpWindowStaysOnTheScreen_data()
{
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("placed");

    const QRect screen(0, 0, 1024, 768);
    // Centred in both directions: 100 + (800 - 400) / 2 = 300 and 100 + (600 - 300) / 2 = 250.
    QTest::newRow("centred over the owner")
        << QRect(100, 100, 800, 600) << screen << QSize(400, 300) << QRect(300, 250, 400, 300);
    // Centring would give 900 + (300 - 400) / 2 = 850, and 850 + 400 runs past 1024. The window is
    // moved back to 1024 - 400 = 624.
    QTest::newRow("owner near the right edge")
        << QRect(900, 100, 300, 300) << screen << QSize(400, 300) << QRect(624, 100, 400, 300);
    // Centring gives x = 50, which fits, and y = -500, which is lifted to the top edge at 0.
    QTest::newRow("owner above the top")
        << QRect(100, -500, 300, 300) << screen << QSize(400, 300) << QRect(50, 0, 400, 300);
    // The width is cut from 2000 to the 1024 of the screen and the left edge set to 0. The height
    // fits and stays centred at (600 - 300) / 2 = 150.
    QTest::newRow("larger than the screen")
        << QRect(0, 0, 800, 600) << screen << QSize(2000, 300) << QRect(0, 150, 1024, 300);
    // Negative coordinates are valid here. With QRect's whole-number centres the owner's middle is
    // (-1500 - 1101) / 2, truncated to -1300, and taking off 639 / 2 = 319 gives -1619 and not
    // -1620.
    QTest::newRow("a second screen to the left")
        << QRect(-1500, 200, 400, 400) << QRect(-1920, 0, 1920, 1080) << QSize(640, 600)
        << QRect(-1619, 100, 640, 600);
}

void TestMainWindow::helpWindowStaysOnTheScreen()
{
    QFETCH(QRect, owner);
    QFETCH(QRect, screen);
    QFETCH(QSize, size);
    // placeOver takes its rectangles as arguments, so screens that the test machine does not have
    // can be tried without opening a window.
    QTEST(HelpWindow::placeOver(owner, screen, size), "placed");
}

void TestMainWindow::pictureBoxesHaveAFullBorder()
{
    Fixture f;
    QVERIFY(f.show());
    for (PictureBox *box : {picture3(f.window), picture2(f.window)}) {
        // Grabs the box as it is painted, and measures the image and not the widget, so w - 1 and
        // h - 1 are the last column and row of pixels.
        const QImage image = box->grab().toImage();
        const int w = image.width();
        const int h = image.height();
        const QRgb line = PictureBox::BorderColour.rgb();
        // One pixel all round, the bottom and right edges too; white inside.
        for (const QPoint &p : {QPoint(w / 2, 0), QPoint(w / 2, h - 1), QPoint(0, h / 2),
                                QPoint(w - 1, h / 2), QPoint(0, 0), QPoint(w - 1, h - 1)})
            QCOMPARE(QColor(image.pixel(p)).name(), QColor(line).name());
        // Points just inside each of the four edges must be white already. Together with the
        // points above this pins the line to a thickness of one pixel.
        for (const QPoint &p :
             {QPoint(w / 2, 1), QPoint(w / 2, h - 2), QPoint(1, h / 2), QPoint(w - 2, 3)})
            QCOMPARE(QColor(image.pixel(p)).name(), QStringLiteral("#ffffff"));
        // The layout has to leave out the same single pixel on each side as the painting does, or
        // a drawing would cover the border or leave a gap beside it.
        QCOMPARE(box->contentsRect(), box->rect().adjusted(1, 1, -1, -1));
    }
}

void TestMainWindow::shippedHelpFileDescribesEveryCommand()
{
    // The path comes from a macro that the build has to define. The test reads the help file in
    // that folder, so the file must be in place before it runs.
    const QString path = QStringLiteral(GLYVARIN_BIN_DIR "/glyvarin.hlp");
    HelpWindow help;
    QVERIFY2(help.showFile(path), qPrintable(path));
    const QString text = help.text();

    Fixture f;
    // Goes through the actions the window really has, so a new menu entry without a word in the
    // help file fails here. Separators, the entries that stand for whole menus and actions without
    // a name are left out.
    for (QAction *action : f.window.findChildren<QAction *>()) {
        if (action->isSeparator() || action->menu() || action->objectName().isEmpty())
            continue;
        // The search is for the caption as a plain piece of text, so the mark and the outer blanks
        // must go first: "E&xit" is looked up as "Exit".
        const QString caption = withoutMnemonic(action->text());
        QVERIFY2(text.contains(caption), qPrintable(caption));
        if (!action->shortcut().isEmpty()) {
            // Uses the spelling that the menu itself shows on this platform, which is therefore
            // the spelling the help text has to use.
            const QString keys = action->shortcut().toString(QKeySequence::NativeText);
            QVERIFY2(text.contains(keys), qPrintable(keys));
        }
    }
    for (const char *name : {"Displaybutton", "Collectionbutton0", "Collectionbutton1",
                             "Collectionbutton2", "PropOption0", "PropOption1", "PropOption2"}) {
        // The buttons and style boxes are not actions, so the loop above does not reach them, and
        // they are named one by one.
        const QString caption = withoutMnemonic(f.control<QAbstractButton>(name)->text());
        QVERIFY2(text.contains(caption), qPrintable(caption));
    }
    QVERIFY(text.contains(QStringLiteral("F1")));

    // Alt+A is Add's; the About menu is reached otherwise.
    QVERIFY(text.contains(QStringLiteral("Alt+A always presses the Add button")));
    QVERIFY(text.contains(QStringLiteral("F10")));
    // The External Fonts window, control by control, and the font viewer.
    QVERIFY(text.contains(QStringLiteral("The External Fonts window")));
    // These captions are written out here because the window they belong to is not opened by this
    // test. When one of them changes, this list and the help text have to follow.
    for (const char *caption : {"Open", "Next", "Back", "Close", "Dir", "Files", "Directories",
                                "Drive", "File Type", "TrueType (*.ttf)", "Fonts (*.fon)",
                                "All Files (*.*)", "Maximized", "Please select a file."})
        QVERIFY2(text.contains(QLatin1String(caption)), caption);
    QVERIFY(text.contains(QStringLiteral("The font viewer")));
    QVERIFY(text.contains(QStringLiteral("no font was handed over")));
    QVERIFY(text.contains(QStringLiteral("Esc or Ctrl+W")));
}

void TestMainWindow::closingReleasesFontAndEndsWithoutClosingOtherWindows()
{
    Fixture f;
    QVERIFY(f.show());
    // Another window of the program, with closing steps of its own.
    struct Other : QWidget
    {
        int closes = 0;
        void closeEvent(QCloseEvent *event) override
        {
            ++closes;
            QWidget::closeEvent(event);
        }
    } other;
    other.show();
    list1(f.window)->setCurrentRow(0);
    // Makes sure that a font is alive before closing; otherwise the checks for none afterwards
    // would prove nothing.
    QVERIFY(CurrentFont() != 0);

    QVERIFY(f.window.close());
    // The end of the program must be asked for once, not once for each closing step. The fixture
    // only counts the request, so the test goes on running.
    QCOMPARE(f.ends, 1);
    QCOMPARE(CurrentFont(), HFONT(0));
    QCOMPARE(liveFontCount(), 0);
    // Still 0, although the main window is closed and the end has been asked for: the other window
    // was never sent a close event.
    QCOMPARE(other.closes, 0);
}

void TestMainWindow::exitEndsProgram()
{
    Fixture f;
    QVERIFY(f.show());
    // Exit from the menu has to end in the same state as closing the window: one request to end
    // the program and no display font alive.
    f.window.findChild<QAction *>("mnuExit")->trigger();
    QCOMPARE(f.ends, 1);
    QCOMPARE(liveFontCount(), 0);
}

// Supplies a main function with a QApplication, which the widgets in these tests cannot do
// without.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

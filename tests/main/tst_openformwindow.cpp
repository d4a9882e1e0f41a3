/*
 * Exercises the External Fonts window through its real widgets and compares what they show with
 * the logic object behind them. init() builds a temporary folder holding a few font files and a
 * settings file that names their folder, show() opens the window on it, and child() finds a widget
 * by object name. Clicks, keys and emitted signals go in. The outcome is read from the widgets,
 * window->logic(), the shared m_state, the recorded messages and program starts, and the bytes of
 * the settings file. cleanup() deletes the owner widget, which must take the window with it.
 */
#include "main/mainwindow.h"
#include "main/openformwindow.h"
#include "platform/desktop/programstarter.h"
#include "platform/desktop/uiservices.h"
#include "support/files.h"
#include "support/mainwindowfixture.h"
#include "support/recordingprogramstarter.h"
#include "support/scripteduiservices.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>
#include <vector>

using namespace gv;

namespace {

// Aborts the whole run on failure, because a QVERIFY here would only return from this helper and
// let the test go on without its file. Empty contents pass: write() then returns 0, which equals
// the size, while an error gives -1. The QFile destructor closes the file, so the bytes are
// written out on return.
void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

// One object serves the whole run, so whatever a test changes in the members has to be put back by
// init(). Qt Test calls init() and cleanup() around every data row, not just once per test
// function, so each row gets a fresh folder and window.
class TestOpenformWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void controls_data();
    void controls();
    void buttonsLeftToRight();
    void loadPlacesTheWindowAndFillsTheLists();
    void widgetsDriveTheLogic();
    void doubleClickAnywhereInTheFileListViews();
    void longNamesLoseTheirMiddle();
    void driveListOffersRootHomeAndMedia();
    void typingFindsASubfolder();
    void oneWindowAtATime();
    void closingSavesTheFolder_data();
    void closingSavesTheFolder();
    void endingTheProgramDoesNotSave_data();
    void endingTheProgramDoesNotSave();
    void mainWindowMenuShowsIt();

private:
    // The default argument cannot refer to m_dir, a member, so it carries the marker <dir>, which
    // show() replaces. An empty list is passed on as it is, and the window then finds the drives
    // itself.
    OpenformWindow *show(const QStringList &driveRoots = {QStringLiteral("<dir>")});
    QWidget *child(const char *name) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    // Absolute path without a trailing slash. m_state.currentDir is expected with one, so
    // comparisons with it append the slash.
    QString m_fonts;
    QString m_settings;
    // The settings file byte for byte as init() wrote it. Tests that expect no save compare the
    // file with this.
    QByteArray m_saved;
    // Parent of the window under test. Deleting it deletes the window too, which cleanup() and the
    // "main window deleted" row rely on.
    std::unique_ptr<QWidget> m_owner;
    QPointer<OpenformWindow> m_window; // the one that show() shows
    ExternalFontsState m_state;
    ScriptedUiServices m_ui;
    RecordingProgramStarter m_starter;
    std::vector<ViewRequest> m_views;
};

// The contents are chosen for the file type filter: *.ttf finds two files, *.fon one and all files
// three, while the subfolder inner has none and so gives the empty list. The files have no bytes
// in them, as the tests here need just their names.
void TestOpenformWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_fonts = m_dir->filePath(QStringLiteral("fonts"));
    QVERIFY(QDir().mkpath(m_fonts + QStringLiteral("/inner")));
    for (const char *name : {"a.ttf", "b.ttf", "c.fon"})
        writeFile(m_fonts + u'/' + QString::fromLatin1(name), {});
    m_settings = m_dir->filePath(QStringLiteral("glyvarin.ini"));
    // The comment line ahead of the section is there to be kept: closingSavesTheFolder() expects
    // it unchanged in front of the rewritten Dir entry.
    m_saved = "; mine\n[Settings]\nDir=" + m_fonts.toLocal8Bit() + "\n";
    writeFile(m_settings, m_saved);
    m_owner = std::make_unique<QWidget>();
    m_state = {};
    m_ui = {};
    m_starter.calls.clear();
    m_views.clear();
}

void TestOpenformWindow::cleanup()
{
    m_owner.reset(); // takes an open External Fonts window with it
    // m_window is a QPointer and turns null when its window is deleted. A window that did not
    // belong to m_owner would survive the reset and fail here instead of leaking into the next
    // test.
    QVERIFY(!m_window);
}

// Can be called again while the window is open and then returns the same one. m_window is not
// assigned anywhere in this class: showOpenform() fills it in, and child() and the checks for a
// closed window depend on that.
OpenformWindow *TestOpenformWindow::show(const QStringList &driveRoots)
{
    QStringList roots = driveRoots;
    roots.replaceInStrings(QStringLiteral("<dir>"), m_dir->path());
    OpenformWindow *window =
        showOpenform(m_window, m_owner.get(), m_state, m_ui, &m_starter,
                     {m_settings, m_dir->path() + QStringLiteral("/prog/"), m_dir->path(), roots});
    return window;
}

// Gives null when no window is open or the name is not found. Callers static_cast the result and
// use it at once, so the name and the type must both be right; controls() is the test that checks
// them.
QWidget *TestOpenformWindow::child(const char *name) const
{
    return m_window ? m_window->findChild<QWidget *>(QString::fromLatin1(name)) : nullptr;
}

// Positions are in twips, so the table holds for any screen resolution. At 15 twips per pixel the
// Open button, 60, 60, 795, 345, comes out at 4, 4 with a size of 53 by 23 pixels. The caption
// <fonts> is a marker, because Qt Test runs this function before init() has set m_fonts.
void TestOpenformWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("twips");

    QTest::newRow("Open") << "thebutton0"
                          << "QPushButton"
                          << "&Open" << QRect(60, 60, 795, 345);
    QTest::newRow("Next") << "thebutton2"
                          << "QPushButton"
                          << "&Next" << QRect(900, 60, 795, 345);
    QTest::newRow("Back") << "thebutton3"
                          << "QPushButton"
                          << "&Back" << QRect(1740, 60, 795, 345);
    QTest::newRow("Close") << "thebutton1"
                           << "QPushButton"
                           << "&Close" << QRect(2580, 60, 795, 345);
    QTest::newRow("Dirbox") << "Dirbox"
                            << "QLabel"
                            << "<fonts>" << QRect(180, 480, 5055, 375);
    QTest::newRow("Label4") << "Label4"
                            << "QLabel"
                            << "Files" << QRect(180, 930, 2295, 225);
    QTest::newRow("File1") << "File1"
                           << "QListWidget"
                           << "" << QRect(180, 1170, 2055, 3180);
    QTest::newRow("Label3") << "Label3"
                            << "QLabel"
                            << "Directories" << QRect(2760, 930, 2295, 225);
    QTest::newRow("Dir1") << "Dir1"
                          << "QTreeWidget"
                          << "" << QRect(2760, 1170, 2475, 2505);
    QTest::newRow("Label2") << "Label2"
                            << "QLabel"
                            << "Drive:" << QRect(2760, 3810, 2295, 225);
    QTest::newRow("Drive1") << "Drive1"
                            << "QComboBox"
                            << "" << QRect(2760, 4050, 2535, 315);
    QTest::newRow("Label1") << "Label1"
                            << "QLabel"
                            << "File Type:" << QRect(180, 4470, 1995, 225);
    QTest::newRow("Combo1") << "Combo1"
                            << "QComboBox"
                            << "" << QRect(180, 4710, 2055, 315);
    QTest::newRow("Check1") << "Check1"
                            << "QCheckBox"
                            << "&Maximized" << QRect(2760, 4800, 2415, 255);
}

void TestOpenformWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);

    OpenformWindow *window = show();
    QCOMPARE(window->windowTitle(), QStringLiteral("Glyvarin - External Fonts"));
    QWidget *w = window->findChild<QWidget *>(name);
    QVERIFY2(w, qPrintable(name));
    // className() gives the nearest class that has its own Q_OBJECT. A control may therefore be a
    // subclass without that macro and still match, but one that declares it would report its own
    // name and fail.
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), kind);
    // The label must show the path in full here, so this row counts on the temporary folder's path
    // being short enough to fit in Dirbox. A wider one is cut, as longNamesLoseTheirMiddle()
    // shows.
    if (caption == QStringLiteral("<fonts>"))
        caption = m_fonts;
    // QAbstractButton covers the push buttons and the check box alike. The lists and combo boxes
    // match neither cast, so their empty caption in the table is not compared.
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        QCOMPARE(button->text(), caption);
    if (auto *label = qobject_cast<QLabel *>(w))
        QCOMPARE(label->text(), caption);

    const float tpp = window->twipsPerPixel();
    // Each edge and size is rounded on its own, and the expected geometry is exact, so the window
    // has to round in the same way. Adding x and width first and rounding the sum could differ by
    // a pixel.
    const auto px = [tpp](int t) { return static_cast<int>(std::lround(t / tpp)); };
    QCOMPARE(w->geometry(),
             QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height())));
}

// The index of a button is not its place in the row: from left to right the indexes run 0, 2, 3,
// 1. Code that walks the buttons by index would visit Close before Next and Back.
void TestOpenformWindow::buttonsLeftToRight()
{
    OpenformWindow *window = show();
    QCOMPARE(window->thebutton(0)->text(), QStringLiteral("&Open"));
    QCOMPARE(window->thebutton(1)->text(), QStringLiteral("&Close"));
    QCOMPARE(window->thebutton(2)->text(), QStringLiteral("&Next"));
    QCOMPARE(window->thebutton(3)->text(), QStringLiteral("&Back"));
    QVERIFY(window->thebutton(0)->x() < window->thebutton(2)->x());
    QVERIFY(window->thebutton(2)->x() < window->thebutton(3)->x());
    QVERIFY(window->thebutton(3)->x() < window->thebutton(1)->x());
}

void TestOpenformWindow::loadPlacesTheWindowAndFillsTheLists()
{
    OpenformWindow *window = show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const float tpp = window->twipsPerPixel();
    const auto px = [tpp](double t) { return static_cast<int>(std::lround(t / tpp)); };
    // Top edge of the screen, 5625 twips wide with its frame and centred by that width;
    // the client area 5250 twips high. The frame is the window manager's: the width is
    // fitted again once it is known.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Polls, since the frame's size is known only after the window manager has answered. The
    // checks below read the frame once and need this fit to be over.
    QTRY_COMPARE(window->frameGeometry().width(), px(5625));
    QCOMPARE(window->frameGeometry().top(), screen.top());
    // Half pixels round away from zero. With a screen 800 pixels wide at 15 twips per pixel,
    // (12000 - 5625) / 2 is 3187.5 twips, or 212.5 pixels, and the window starts 213 pixels from
    // the screen's left edge.
    QCOMPARE(window->frameGeometry().left(),
             screen.left() + px((screen.width() * tpp - 5625.0) / 2));
    QCOMPARE(window->height(), px(5250));
    const QMargins frame = window->windowHandle()->frameMargins();
    QCOMPARE(window->width(), px(5625) - frame.left() - frame.right());
    // Afterwards the size is the user's.
    window->resize(window->width() + 40, window->height());
    // Lets pending events run, so that a second fitting of the width, if there were one, would
    // have happened before the check.
    QTest::qWait(20);
    QCOMPARE(window->frameGeometry().width(), px(5625) + 40);

    auto *combo1 = static_cast<QComboBox *>(child("Combo1"));
    QCOMPARE(combo1->count(), 3);
    QCOMPARE(combo1->itemText(0), QStringLiteral("TrueType (*.ttf)"));
    QCOMPARE(combo1->itemText(1), QStringLiteral("Fonts (*.fon)"));
    QCOMPARE(combo1->itemText(2), QStringLiteral("All Files (*.*)"));
    QCOMPARE(combo1->currentIndex(), 0);
    QVERIFY(!combo1->isEditable());

    auto *file1 = static_cast<QListWidget *>(child("File1"));
    QCOMPARE(file1->count(), 2);
    QCOMPARE(file1->item(0)->text(), QStringLiteral("a.ttf"));
    QCOMPARE(file1->currentRow(), 0);

    auto *dir1 = static_cast<QTreeWidget *>(child("Dir1"));
    QCOMPARE(dir1->currentItem()->text(0), QStringLiteral("fonts"));
    QCOMPARE(dir1->currentItem()->child(0)->text(0), QStringLiteral("inner"));

    auto *drive1 = static_cast<QComboBox *>(child("Drive1"));
    QCOMPARE(drive1->count(), 1);
    QCOMPARE(drive1->currentText(), m_dir->path());

    QVERIFY(!static_cast<QCheckBox *>(child("Check1"))->isChecked());
    QCOMPARE(m_state.currentDir, m_fonts + u'/');
}

void TestOpenformWindow::widgetsDriveTheLogic()
{
    OpenformWindow *window = show();
    Openform &logic = window->logic();
    auto *file1 = static_cast<QListWidget *>(child("File1"));
    auto *combo1 = static_cast<QComboBox *>(child("Combo1"));
    auto *dir1 = static_cast<QTreeWidget *>(child("Dir1"));

    // Next moves the list's selection on.
    window->thebutton(Openform::NextButton)->click();
    QCOMPARE(logic.files().currentIndex(), 1);
    QCOMPARE(file1->currentRow(), 1);
    // currentFile is the file last viewed, not the one selected. Next views b.ttf and sets it; the
    // plain selection of row 0 that follows moves the logic's index but must leave b.ttf here.
    QCOMPARE(m_state.currentFile, QStringLiteral("b.ttf"));

    // Picking in the list sets the current entry without viewing.
    file1->setCurrentRow(0);
    QCOMPARE(logic.files().currentIndex(), 0);
    QCOMPARE(m_state.currentFile, QStringLiteral("b.ttf"));

    // Choosing a type re-reads the list, with no current entry.
    combo1->setCurrentIndex(1);
    // setCurrentIndex() called from code does not emit activated(), which Qt keeps for choices
    // made by the user, so the test sends it by hand. The index has to be set first for the widget
    // and the signal to agree.
    emit combo1->activated(1);
    QCOMPARE(logic.files().names(), QStringList{"c.fon"});
    QCOMPARE(file1->count(), 1);
    QCOMPARE(file1->currentRow(), -1);

    auto *check1 = static_cast<QCheckBox *>(child("Check1"));
    check1->setChecked(true);
    QVERIFY(logic.maximized());

    // Opening a folder in the folder list is a folder change.
    QTreeWidgetItem *inner = dir1->currentItem()->child(0);
    // Stands in for a double click or Return on the folder, either of which makes the tree emit
    // this signal.
    emit dir1->itemActivated(inner, 0);
    QCOMPARE(logic.folders().path(), m_fonts + QStringLiteral("/inner"));
    QCOMPARE(static_cast<QLabel *>(child("Dirbox"))->text(), m_fonts + QStringLiteral("/inner"));
    QCOMPARE(m_state.currentDir, m_fonts + QStringLiteral("/inner/"));
    QCOMPARE(dir1->currentItem()->text(0), QStringLiteral("inner"));

    // An empty list: the message, nothing else.
    window->thebutton(Openform::OpenButton)->click();
    // inner has no files, so the list is empty whatever type is chosen, and Open has nothing to
    // view.
    QCOMPARE(m_ui.messages.size(), 1u);
    QCOMPARE(m_ui.messages[0].prompt, QStringLiteral("Please select a file."));
}

void TestOpenformWindow::doubleClickAnywhereInTheFileListViews()
{
    OpenformWindow *window = show();
    // The window must be active, as QApplication::focusWidget() is null while no window of the
    // program has the focus.
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto *file1 = static_cast<QListWidget *>(child("File1"));
    QWidget *viewport = file1->viewport();
    QCOMPARE(file1->count(), 2);
    // Five pixels above the bottom edge, well below two short rows. The itemAt() check makes sure
    // of it, since otherwise the first double click would test an entry instead of the empty
    // space.
    const QPoint empty(viewport->width() / 2, viewport->height() - 5);
    QCOMPARE(file1->itemAt(empty), nullptr);

    // In the empty space below the entries: the current entry is viewed, as Open views it.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, empty);
    QCOMPARE(m_starter.calls.size(), 1u);
    QCOMPARE(m_state.currentFile, QStringLiteral("a.ttf"));
    QCOMPARE(QApplication::focusWidget(), window->thebutton(Openform::NextButton));
    QCOMPARE(file1->currentRow(), 0);

    // On an entry: that entry, viewed once.
    QTest::mouseDClick(viewport, Qt::LeftButton, {},
                       file1->visualItemRect(file1->item(1)).center());
    // The count must go from 1 to exactly 2. A double click on an entry could reach the logic
    // twice, once as a click in the list's area and once as the entry's own signal, and that would
    // give 3.
    QCOMPARE(m_starter.calls.size(), 2u);
    QCOMPARE(m_state.currentFile, QStringLiteral("b.ttf"));
    QCOMPARE(file1->currentRow(), 1);

    // No current entry (a new file type was chosen): the first one.
    auto *combo1 = static_cast<QComboBox *>(child("Combo1"));
    // Key presses make the closed combo box emit activated() itself, so nothing is sent by hand
    // here. Two steps down lead from TrueType past Fonts to All Files, which lists a.ttf, b.ttf
    // and c.fon.
    combo1->setFocus();
    QTest::keyClick(combo1, Qt::Key_Down); // All Files
    QTest::keyClick(combo1, Qt::Key_Down);
    QCOMPARE(file1->count(), 3);
    QCOMPARE(file1->currentRow(), -1);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, empty);
    QCOMPARE(m_starter.calls.size(), 3u);
    // The file viewed before was b.ttf, so finding a.ttf shows that the first entry was taken and
    // not the last one remembered.
    QCOMPARE(m_state.currentFile, QStringLiteral("a.ttf"));
    QVERIFY(m_ui.messages.empty());

    // An empty list: the message and nothing else, in the empty space as anywhere.
    QVERIFY(window->logic().folders().setPath(m_fonts + QStringLiteral("/inner")));
    QCOMPARE(file1->count(), 0);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(m_ui.messages.size(), 1u);
    QCOMPARE(m_ui.messages[0].prompt, QStringLiteral("Please select a file."));
    QCOMPARE(m_ui.messages[0].style, MsgStyle::OkExclamation);
    QCOMPARE(m_starter.calls.size(), 3u);
}

void TestOpenformWindow::longNamesLoseTheirMiddle()
{
    // A deep folder and four names that differ only after a long common start.
    QString folder = m_dir->path();
    for (const char *part : {"long-folder-name-one", "fonts-of-all-kinds", "dejavu-condensed"})
        folder += u'/' + QLatin1String(part);
    QVERIFY(QDir().mkpath(folder));
    // Long enough to be cut in any of the desktop's narrower sans-serif faces too.
    const QStringList names{
        "DejaVuSansCondensedFamily-Bold.ttf", "DejaVuSansCondensedFamily-ExtraLight.ttf",
        "DejaVuSansCondensedFamily-Oblique.ttf", "DejaVuSansCondensedFamily.ttf"};
    for (const QString &name : names)
        writeFile(folder + u'/' + name, {});
    // Has to come before show(), because the window reads Dir when it loads. It replaces the file
    // init() wrote.
    writeFile(m_settings, "[Settings]\nDir=" + folder.toLocal8Bit() + "\n");

    OpenformWindow *window = show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *file1 = static_cast<QListWidget *>(child("File1"));
    QCOMPARE(file1->count(), 4);
    // A maximum of 0 means the list cannot scroll sideways, so a long name has to be shortened to
    // fit rather than run out of view.
    QCOMPARE(file1->horizontalScrollBar()->maximum(), 0);
    std::vector<QImage> rows;
    for (int i = 0; i < file1->count(); ++i) {
        QListWidgetItem *item = file1->item(i);
        // The names are listed above in the order expected from the list: a hyphen sorts before a
        // full stop, which puts DejaVuSansCondensedFamily.ttf last.
        QCOMPARE(item->text(), names[i]);
        QCOMPARE(item->toolTip(), names[i]);
        // Too long for the list, so shown cut short.
        QVERIFY(file1->fontMetrics().horizontalAdvance(names[i]) >
                file1->visualItemRect(item).width());
        // Takes the current row away before the picture is made. A highlighted row would differ
        // from the others by its colours, and the comparison below would pass even if the texts
        // looked the same.
        file1->setCurrentRow(-1);
        rows.push_back(file1->viewport()->grab(file1->visualItemRect(item)).toImage());
    }
    // Each shows its own end, so no two of these look alike.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Starting at i + 1 compares each pair once and no row with itself: four rows make six
        // comparisons.
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            QVERIFY2(rows[i] != rows[j], qPrintable(names[int(i)] + " / " + names[int(j)]));
    }

    // The folder keeps its start and its own name; the whole of it is at hand.
    auto *dirbox = static_cast<QLabel *>(child("Dirbox"));
    // Confirms that the path really is too wide for the label, without which the checks on the
    // shortened text would mean nothing.
    QVERIFY(dirbox->fontMetrics().horizontalAdvance(folder) > dirbox->width());
    const QString shown = dirbox->text();
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    QVERIFY2(shown.startsWith(folder.left(4)), qPrintable(shown));
    QVERIFY2(shown.endsWith(QStringLiteral("dejavu-condensed")), qPrintable(shown));
    QVERIFY(dirbox->fontMetrics().horizontalAdvance(shown) <= dirbox->width());
    QCOMPARE(dirbox->toolTip(), folder);
    QCOMPARE(dirbox->accessibleName(), folder);
    // The cut is made for display only. The logic keeps the full path, and so do the tool tip and
    // the accessible name.
    QCOMPARE(window->logic().dirCaption(), folder);
}

void TestOpenformWindow::driveListOffersRootHomeAndMedia()
{
    OpenformWindow *window = show({});
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto *drive1 = static_cast<QComboBox *>(child("Drive1"));
    const DriveList &drives = window->logic().drives();
    // Combo box rows and drive indexes must match one to one, because the loop at the end uses a
    // position in roots as a row number.
    QCOMPARE(drive1->count(), drives.count());
    QStringList roots;
    for (int i = 0; i < drives.count(); ++i) {
        roots << drives.drive(i).root;
        QCOMPARE(drive1->itemText(i), drives.text(i));
    }
    QCOMPARE(roots.value(0), QStringLiteral("/"));
    const QString home = QDir::homePath();
    if (home != QStringLiteral("/"))
        QVERIFY2(roots.contains(home), qPrintable(roots.join(u' ')));
    // Nothing of the system's own: the kernel's views, run-time folders, package images.
    for (const QString &root : roots) {
        for (const char *system : {"/proc", "/sys", "/dev", "/run", "/snap", "/boot", "/var"}) {
            const QString prefix = QLatin1String(system);
            // Removable media may be mounted below /run/media/, so those roots are let through
            // although /run itself is refused. The slash added to the prefix keeps the match to
            // whole path parts: /dev and /dev/shm are refused, /development is not.
            const bool media = root.startsWith(QStringLiteral("/run/media/"));
            QVERIFY2(media || (root != prefix && !root.startsWith(prefix + u'/')),
                     qPrintable(root));
        }
    }

    // Choosing the home drive with the keyboard opens the home folder.
    if (home != QStringLiteral("/")) {
        drive1->setFocus();
        // home is known to be in roots from the check above, so indexOf() is not -1. The keys step
        // through the drives in between, and the last step lands on home.
        while (drive1->currentIndex() < roots.indexOf(home))
            QTest::keyClick(drive1, Qt::Key_Down);
        QCOMPARE(window->logic().folders().path(), home);
        // Compares the tool tip because the label's text may be shortened when the home path is
        // long.
        QCOMPARE(static_cast<QLabel *>(child("Dirbox"))->toolTip(), home);
    }
}

// zeta and zebra share their first two letters, so the search must take in the third to tell them
// apart. A list that jumped on the latest letter alone would not end on zeta.
void TestOpenformWindow::typingFindsASubfolder()
{
    for (const char *name : {"alpha", "zeta", "zebra"})
        QVERIFY(QDir().mkpath(m_fonts + u'/' + QLatin1String(name)));
    QVERIFY(QDir().mkpath(m_fonts + QStringLiteral("/zeta/deeper")));
    OpenformWindow *window = show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto *dir1 = static_cast<QTreeWidget *>(child("Dir1"));
    dir1->setFocus();
    QCOMPARE(dir1->currentItem()->text(0), QStringLiteral("fonts"));

    // Open a subfolder with the keyboard, then find one of its own by typing.
    QTest::keyClicks(dir1, QStringLiteral("zet"));
    QCOMPARE(dir1->currentItem()->text(0), QStringLiteral("zeta"));
    QTest::keyClick(dir1, Qt::Key_Return);
    QCOMPARE(window->logic().folders().path(), m_fonts + QStringLiteral("/zeta"));
    // Opening a folder must leave the focus in the tree, or a user could not go on typing to find
    // the next one.
    QCOMPARE(QApplication::focusWidget(), dir1);
    // Letters typed within the input interval are joined into one search. Without the wait, "de"
    // could be added to the earlier "zet" and match nothing.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(dir1, QStringLiteral("de"));
    QVERIFY(dir1->currentItem());
    QCOMPARE(dir1->currentItem()->text(0), QStringLiteral("deeper"));
    QTest::keyClick(dir1, Qt::Key_Return);
    QCOMPARE(window->logic().folders().path(), m_fonts + QStringLiteral("/zeta/deeper"));
}

void TestOpenformWindow::oneWindowAtATime()
{
    OpenformWindow *first = show();
    QVERIFY(first->isVisible());
    QCOMPARE(show(), first);
    QCOMPARE(m_owner->findChildren<OpenformWindow *>().size(), 1);

    // The second showing did not load again: a changed folder stays.
    QVERIFY(first->logic().folders().setPath(m_dir->path()));
    // The settings file still names the fonts folder at this point, so a window that loaded again
    // would have gone back there.
    QCOMPARE(show()->logic().folders().path(), m_dir->path());

    first->close();
    // Polls, since the window may be deleted only after close() has returned, once events are
    // processed. Until m_window is null, show() could hand back the old window.
    QTRY_VERIFY(!m_window);
    OpenformWindow *second = show();
    QVERIFY(second);
    // Loaded anew from the settings file, which the close wrote.
    QCOMPARE(second->logic().folders().path(), m_dir->path());
}

// Two ways of closing times two folders. The root is a case of its own because its path is nothing
// but the slash, which must not be lost or doubled when it is saved as Dir=/.
void TestOpenformWindow::closingSavesTheFolder_data()
{
    QTest::addColumn<bool>("closeBox");
    // Relative to the test's temporary folder unless absolute.
    QTest::addColumn<QString>("folder");
    QTest::newRow("Close button, a folder") << false << "fonts/inner";
    QTest::newRow("Close button, the root") << false << "/";
    QTest::newRow("close box, a folder") << true << "fonts/inner";
    QTest::newRow("close box, the root") << true << "/";
}

void TestOpenformWindow::closingSavesTheFolder()
{
    QFETCH(bool, closeBox);
    QFETCH(QString, folder);
    const QString path = QDir::isAbsolutePath(folder) ? folder : m_dir->filePath(folder);
    OpenformWindow *window = show();
    QVERIFY(window->logic().folders().setPath(path));
    if (closeBox)
        QVERIFY(window->close());
    else
        window->thebutton(Openform::CloseButton)->click();
    QTRY_VERIFY(!m_window);
    // Compares the whole file, so the save may replace the value of Dir and nothing else: the
    // comment line, the section and the line ends must come through as they were.
    QCOMPARE(test::fileBytes(m_settings), "; mine\n[Settings]\nDir=" + path.toLocal8Bit() + "\n");
}

void TestOpenformWindow::endingTheProgramDoesNotSave_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("application quits") << "quit";
    QTest::newRow("last main window closed") << "last window";
    QTest::newRow("event loop left") << "exit";
    QTest::newRow("main window deleted") << "delete";
}

void TestOpenformWindow::endingTheProgramDoesNotSave()
{
    QFETCH(QString, how);
    // The owner must be visible, since closing a window that was never shown would not count as
    // closing the last one and the loop would go on.
    m_owner->show();
    OpenformWindow *window = show();
    // Moves away from the saved folder so that an unwanted save would be noticed: the file would
    // then name fonts/inner instead of fonts.
    QVERIFY(window->logic().folders().setPath(m_fonts + QStringLiteral("/inner")));

    if (how == QStringLiteral("delete")) {
        m_owner.reset();
    } else {
        // The setting belongs to the application object that all tests share, so the old value is
        // kept and put back. It is switched on only for the "last window" row; in the others
        // nothing but the call under test should end the loop.
        const bool quitOnLast = QGuiApplication::quitOnLastWindowClosed();
        QGuiApplication::setQuitOnLastWindowClosed(how == QStringLiteral("last window"));
        // Runs as soon as exec() has started. Called directly, quit() and exit() would have no
        // effect, as no event loop is running yet. Capturing by reference works because exec()
        // returns before these locals go out of scope.
        QTimer::singleShot(0, this, [&] {
            if (how == QStringLiteral("quit"))
                QCoreApplication::quit();
            else if (how == QStringLiteral("last window"))
                m_owner->close();
            else
                QCoreApplication::exit(0);
        });
        // Should the loop not end, fail rather than hang.
        QTimer::singleShot(5000, this, [] { QCoreApplication::exit(1); });
        // The exit code tells the two timers apart: 0 for the ending under test, 1 for the time
        // limit of five seconds.
        QCOMPARE(QCoreApplication::exec(), 0);
        QGuiApplication::setQuitOnLastWindowClosed(quitOnLast);
    }
    QCOMPARE(test::fileBytes(m_settings), m_saved);
}

void TestOpenformWindow::mainWindowMenuShowsIt()
{
    // A main window whose program folder is the test's: its settings file is m_settings, and
    // the External Fonts state and the starter are the test's too.
    auto main = std::make_unique<MainWindow>(
        ProgramServices{test::programPathsIn(m_dir->path()), m_ui, m_starter, m_state});
    main->show();

    QAction *external = main->findChild<QAction *>(QStringLiteral("mnuExternal"));
    QVERIFY(external);
    external->trigger();
    // Here the main window opens the window itself, so m_window stays null and child() cannot be
    // used. The window is looked up by its object name instead.
    QPointer<OpenformWindow> window = main->findChild<OpenformWindow *>(QStringLiteral("Openform"));
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->parentWidget(), main.get());
    // Having a parent would normally embed a widget in it. The window has to be top level as well,
    // while the parent still owns it.
    QVERIFY(window->isWindow());
    // Equal cache keys mean that both windows use the same icon data, not just icons that look
    // alike.
    QCOMPARE(window->windowIcon().cacheKey(), main->windowIcon().cacheKey());
    external->trigger();
    QCOMPARE(main->findChildren<OpenformWindow *>(), QList<OpenformWindow *>{window});

    // Loaded from the program's settings file into the run's state; viewing goes through the
    // program's starter, with the resource file in the program folder.
    QCOMPARE(window->logic().folders().path(), m_fonts);
    QCOMPARE(m_state.currentDir, m_fonts + u'/');
    window->thebutton(Openform::OpenButton)->click();
    QCOMPARE(m_state.currentFile, QStringLiteral("a.ttf"));
    QCOMPARE(m_starter.calls.size(), 1u);
    QCOMPARE(m_starter.calls[0].commandLine,
             QStringLiteral("fontview ") + m_dir->path() + QStringLiteral("/Testfont.fon"));

    // The program ends with the window open: the settings file stays as it was.
    main.reset();
    // Deleting the main window must delete its child window too. The QPointer turns null by
    // itself, so this check does not touch freed memory.
    QVERIFY(!window);
    QCOMPARE(test::fileBytes(m_settings), m_saved);
}

// Creates the QApplication that the widgets need, then runs the private slots in the order they
// are declared; init, cleanup and the _data functions are not run as tests. The generated moc code
// is included after it because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestOpenformWindow)
#include "tst_openformwindow.moc"

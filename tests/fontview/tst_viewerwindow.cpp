// The viewer's window: what it says about a font, the message for a file it cannot show,
// the Install button and the installed state, its size on the screen, the Characters and
// Details pages, zooming bitmap faces, opening another file, and the page of samples as the
// keyboard's first stop.

#include "fontview/characterpage.h"
#include "fontview/detailspage.h"
#include "fontview/fontdetails.h"
#include "fontview/viewerwindow.h"
#include "platform/desktop/filenames.h"
#include "platform/fontfile/fontresource.h"
#include "platform/fs/io.h"

#include "../support/fontfixtures.h"
#include "../support/paintcounter.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QUrl>

#include <unistd.h>

using namespace gv;

namespace {

QString labelText(const QWidget &window, const char *name)
{
    const auto *label = window.findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("(no label %1)").arg(QLatin1String(name));
}

} // namespace

class TestViewerWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void showsWhatTheFontSays();
    void bitmapFontViaResourceFile();
    void namesShownWhole();
    void showsMessageForNoFont();
    void headerTextsAreSelectable_data();
    void headerTextsAreSelectable();
    void missingHandOverFileSaysNoFontWasHandedOver();
    void installCopiesAndRefreshesCache();
    void installedStateFromContent();
    void installedCheckAnswersBySignal();
    void fontCacheOutcome_data();
    void fontCacheOutcome();
    void fontCacheOutlivesTheWindow();
    void fittedGeometry_data();
    void fittedGeometry();
    void windowFitsTheScreen();
    void pagesAreMadeWhenFirstShown();
    void characterPageShowsTheSelected();
    void characterPageFinds();
    void characterPageOfABitmapFont();
    void detailsPage();
    void detailsAreReadAloud();
    void typedTextRedrawsTheWaterfall();
    void pageLaidOutAnewForAnotherScale();
    void zoomsBitmapFaces();
    void opensAnotherFile();
    void dropsAFile();
    void escapeCloses();
    void thePageOfSamplesTakesTheKeyboard();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestViewerWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestViewerWindow::showsWhatTheFontSays()
{
    ViewerWindow window(loadFontFile(fixtures::DejaVuSans));
    QVERIFY(window.showsFont());
    QVERIFY(window.windowTitle().startsWith("DejaVu Sans Book"));
    QCOMPARE(labelText(window, "Family"), QStringLiteral("DejaVu Sans"));
    QCOMPARE(labelText(window, "Style"), QStringLiteral("Book"));
    QCOMPARE(labelText(window, "Format"), QStringLiteral("TrueType"));
    QVERIFY(labelText(window, "Version").startsWith("Version 2"));
    QVERIFY(labelText(window, "Copyright").contains("Bitstream"));
    QCOMPARE(labelText(window, "File"), fixtures::DejaVuSans);
    QVERIFY(window.findChild<QPushButton *>("Install"));
    QVERIFY(!window.findChild<QLabel *>("Message"));
    const auto *samples = window.findChild<QScrollArea *>("Samples");
    QVERIFY(samples && samples->widget());
    QCOMPARE(samples->widget()->size(), window.sheet()->size());
}

void TestViewerWindow::bitmapFontViaResourceFile()
{
    // A resource file written by hand may name a bitmap font; it is followed all the same.
    const QString resource = m_dir->filePath("Testfont.fon");
    QVERIFY(fixtures::writeAll(
        resource, formatFontResource(QFile::encodeName(fixtures::WineCourier), false)));
    ViewerWindow window(loadFontFile(resource));
    QVERIFY(window.showsFont());
    QCOMPARE(labelText(window, "Family"), QStringLiteral("Courier"));
    // The window names the file the user chose; the resource file is no business of theirs.
    QCOMPARE(labelText(window, "File"), fixtures::WineCourier);
    QVERIFY(!window.windowTitle().contains("Testfont"));
    for (const QLabel *label : window.findChildren<QLabel *>())
        QVERIFY2(!label->text().contains(resource), qPrintable(label->text()));
}

void TestViewerWindow::namesShownWhole()
{
    // A family named beyond ASCII is shown whole: title, header, the page's heading and
    // the Details.
    const QString cafe = QStringLiteral("Caf\u00E9 \u00DCn\u00EFcode");
    const QByteArray font = fixtures::withTable(
        fixtures::readAll(fixtures::DejaVuSans), "name",
        fixtures::nameTable({fixtures::windowsName(1, cafe),
                             fixtures::windowsName(2, QStringLiteral("D\u00FCnn"))}));
    const QString file = m_dir->filePath("cafe.ttf");
    QVERIFY(fixtures::writeAll(file, font));
    ViewerWindow window(loadFontFile(file));
    QVERIFY(window.showsFont());
    QVERIFY2(window.windowTitle().startsWith(cafe + QStringLiteral(" D\u00FCnn \u2014 ")),
             qPrintable(window.windowTitle()));
    QCOMPARE(labelText(window, "Family"), cafe);
    QCOMPARE(labelText(window, "Style"), QStringLiteral("D\u00FCnn"));
    QCOMPARE(window.sheet()->lines().front().kind, FontSheet::Line::Heading);
    QVERIFY(window.sheet()->lines().front().text.startsWith(cafe + QStringLiteral(" D\u00FCnn")));
    window.findChild<QTabWidget *>("Pages")->setCurrentIndex(2);
    QCOMPARE(labelText(window, "DetailFamily"), cafe);
}

void TestViewerWindow::showsMessageForNoFont()
{
    ViewerWindow window(loadFontFile(m_dir->filePath("missing.ttf")));
    QVERIFY(!window.showsFont());
    QVERIFY(labelText(window, "Message").contains("does not exist"));
    QVERIFY(labelText(window, "Message").contains("missing.ttf"));
    QVERIFY(!window.findChild<QPushButton *>("Install"));
    QVERIFY(window.findChild<QPushButton *>("Close"));
    window.install(); // nothing to install: no harm
}

void TestViewerWindow::headerTextsAreSelectable_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("label");
    QTest::newRow("copyright") << fixtures::DejaVuSans << QByteArray("Copyright");
    QTest::newRow("file") << fixtures::DejaVuSans << QByteArray("File");
    QTest::newRow("message") << m_dir->filePath("missing.ttf") << QByteArray("Message");
}

// The window's texts can be selected with the mouse (and copied) from the first press on:
// a drag selects, the label takes the focus, a double click selects a word.
void TestViewerWindow::headerTextsAreSelectable()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, label);
    ViewerWindow window(loadFontFile(file));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *text = window.findChild<QLabel *>(label.constData());
    QVERIFY(text);
    // The first line of the text, which a label may centre in its height.
    const int textHeight = text->heightForWidth(text->contentsRect().width());
    const int top = (text->alignment() & Qt::AlignVCenter) && textHeight < text->height()
                        ? (text->height() - textHeight) / 2
                        : 0;
    const QRect line(0, top, text->width(), text->fontMetrics().height());
    const QPoint from(1, line.center().y());
    const QPoint to(std::min(line.width() - 1, 120), line.center().y());
    QTest::mousePress(text, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), text->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(text, &move);
    QTest::mouseRelease(text, Qt::LeftButton, {}, to);
    QVERIFY(text->hasSelectedText());
    QVERIFY2(text->text().startsWith(text->selectedText()), qPrintable(text->selectedText()));
    QVERIFY(text->hasFocus());
    QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByMouse);
    QTest::mouseDClick(text, Qt::LeftButton, {}, to);
    QVERIFY(text->hasSelectedText());
    QVERIFY(text->text().contains(text->selectedText()));
}

void TestViewerWindow::missingHandOverFileSaysNoFontWasHandedOver()
{
    // Glyvarin hands a font over through this file and makes none for a file that is no
    // TrueType or OpenType font: the viewer then names the likely cause, not the file.
    for (const QString &path : {m_dir->filePath(QString::fromLatin1(FontResourceFileName)),
                                QString::fromLatin1(FontResourceFileName)}) {
        ViewerWindow window(loadFontFile(path));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.showsFont());
        const QString message = labelText(window, "Message");
        QVERIFY2(message.contains("No font was handed over"), qPrintable(message));
        QVERIFY2(message.contains("may not be a TrueType or OpenType font"), qPrintable(message));
        QVERIFY2(!message.contains("Testfont"), qPrintable(message));
    }
    // Any other missing file is named.
    ViewerWindow other(loadFontFile(m_dir->filePath("Testfont.fon.ttf")));
    QVERIFY(labelText(other, "Message").contains("Testfont.fon.ttf"));
}

void TestViewerWindow::installCopiesAndRefreshesCache()
{
    // fc-cache writes its cache under XDG_CACHE_HOME: keep it in the test's folder.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir->filePath("cache")));
    const QString fonts = m_dir->filePath("data/fonts");
    ViewerWindow window(loadFontFile(fixtures::DejaVuSans));
    window.setFontsFolder(fonts);
    auto *install = window.findChild<QPushButton *>("Install");
    QVERIFY(install);
    QTest::mouseClick(install, Qt::LeftButton);

    QCOMPARE(fixtures::readAll(fonts + "/DejaVuSans.ttf"), fixtures::readAll(fixtures::DejaVuSans));
    QVERIFY(!install->isEnabled());
    QCOMPARE(install->text(), QStringLiteral("Installed"));
    QVERIFY(
        labelText(window, "InstallStatus").contains("Installed as " + fonts + "/DejaVuSans.ttf"));
    // fc-cache runs without blocking the window; its outcome is reported when it ends.
    QTRY_VERIFY_WITH_TIMEOUT(!labelText(window, "InstallStatus").contains(u'\u2026'), 60000);
    QVERIFY2(labelText(window, "InstallStatus").contains("font cache was refreshed"),
             qPrintable(labelText(window, "InstallStatus")));
    qunsetenv("XDG_CACHE_HOME");
}

void TestViewerWindow::installedStateFromContent()
{
    // A font fontconfig offers (the system's DejaVu Sans) is installed already.
    {
        ViewerWindow window(loadFontFile(fixtures::DejaVuSans));
        window.setFontsFolder(m_dir->filePath("empty"));
        auto *install = window.findChild<QPushButton *>("Install");
        QTRY_COMPARE(install->text(), QStringLiteral("Installed"));
        QVERIFY(!install->isEnabled());
        QVERIFY(labelText(window, "InstallStatus").contains("Installed as "));
    }
    // A font made here is not, until a copy with the same content is in the fonts folder,
    // under whatever name.
    const QString seed = QStringLiteral(GLYVARIN_FUZZ_CORPUS "/fontview_truetype/ttf");
    const QString fonts = m_dir->filePath("fonts");
    QVERIFY(QDir().mkpath(fonts));
    QVERIFY(fixtures::writeAll(fonts + "/other.ttf", fixtures::readAll(fixtures::DejaVuSerif)));
    QByteArray sameSize = fixtures::readAll(seed);
    sameSize[sameSize.size() - 1] = char(sameSize.back() ^ 1);
    QVERIFY(fixtures::writeAll(fonts + "/almost.ttf", sameSize));
    {
        ViewerWindow window(loadFontFile(seed));
        window.setFontsFolder(fonts);
        auto *install = window.findChild<QPushButton *>("Install");
        window.checkInstalled();
        QCOMPARE(install->text(), QStringLiteral("&Install"));
        QVERIFY(install->isEnabled());
    }
    QVERIFY(fixtures::writeAll(fonts + "/renamed copy.ttf", fixtures::readAll(seed)));
    {
        ViewerWindow window(loadFontFile(seed));
        window.setFontsFolder(fonts);
        auto *install = window.findChild<QPushButton *>("Install");
        QTRY_COMPARE(install->text(), QStringLiteral("Installed"));
        QVERIFY(labelText(window, "InstallStatus").contains("renamed copy.ttf"));
    }
}

void TestViewerWindow::installedCheckAnswersBySignal()
{
    // The search runs beside the window from its making and its answer comes back as a
    // queued signal, taken on the window's thread; the window does not wait for it.
    QList<std::pair<quint64, QString>> answers;
    const QString seed = QStringLiteral(GLYVARIN_FUZZ_CORPUS "/fontview_truetype/ttf");
    {
        ViewerWindow window(loadFontFile(fixtures::DejaVuSans));
        window.setFontsFolder(m_dir->filePath("empty"));
        auto *install = window.findChild<QPushButton *>("Install");
        QCOMPARE(install->text(), QStringLiteral("&Install"));
        QTRY_COMPARE(install->text(), QStringLiteral("Installed"));
        connect(
            &window, &ViewerWindow::installedChecked, &window,
            [&](quint64 check, const QString &file) {
                answers.append({check, file});
            },
            Qt::QueuedConnection);

        // Another font shown before the answer for the first has come: that answer is not
        // taken for the new font.
        window.openFile(fixtures::DejaVuSans);
        QCoreApplication::processEvents();
        window.openFile(seed);
        QTRY_COMPARE(answers.size(), 2);
        QVERIFY(answers[0].first < answers[1].first);
        QCOMPARE(answers[0].second, fixtures::DejaVuSans);
        QCOMPARE(answers[1].second, QString());
        QCOMPARE(window.findChild<QPushButton *>("Install")->text(), QStringLiteral("&Install"));
    }
    // Windows that go while their search runs wait for it; nothing reaches them after.
    for (int i = 0; i < 10; ++i)
        ViewerWindow window(loadFontFile(i % 2 ? seed : fixtures::DejaVuSans));
    QCoreApplication::processEvents();
}

void TestViewerWindow::fontCacheOutcome_data()
{
    QTest::addColumn<QByteArray>("script"); // the stand-in for fc-cache; empty: none there
    QTest::addColumn<QString>("said");
    QTest::newRow("ends without a cache") << QByteArray("#!/bin/sh\nexit 0\n")
                                          << "font cache could not be refreshed (fc-cache failed)";
    QTest::newRow("fails") << QByteArray("#!/bin/sh\nexit 1\n")
                           << "font cache could not be refreshed (fc-cache failed)";
    QTest::newRow("makes the cache")
        << QByteArray("#!/bin/sh\nexec fc-cache \"$@\"\n") << "font cache was refreshed";
    QTest::newRow("not there") << QByteArray() << "fc-cache could not be started";
}

void TestViewerWindow::fontCacheOutcome()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, said);
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir->filePath("cache")));
    const QString program = m_dir->filePath("fc-cache-stand-in");
    if (!script.isEmpty()) {
        QVERIFY(fixtures::writeAll(program, script));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    }
    ViewerWindow window(loadFontFile(fixtures::DejaVuSans));
    window.setFontsFolder(m_dir->filePath("fonts"));
    window.setFontCacheProgram(program);
    window.install();
    QTRY_VERIFY_WITH_TIMEOUT(!labelText(window, "InstallStatus").contains(u'\u2026'), 60000);
    QVERIFY2(labelText(window, "InstallStatus").contains(said),
             qPrintable(labelText(window, "InstallStatus")));
    QVERIFY(labelText(window, "InstallStatus").startsWith("Installed as "));
    qunsetenv("XDG_CACHE_HOME");
}

void TestViewerWindow::fontCacheOutlivesTheWindow()
{
    // The viewer is often closed right after Install; fc-cache finishes all the same.
    const QString program = m_dir->filePath("slow-fc-cache");
    QVERIFY(fixtures::writeAll(program, "#!/bin/sh\nsleep 1\necho done > \"$1/refreshed\"\n"));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    const QString fonts = m_dir->filePath("fonts");
    // A font that is not installed: the answer that an installed one is installed already
    // may come before the click.
    const QString font = m_dir->filePath("Glyvarin Seed.ttf");
    QVERIFY(fixtures::writeAll(
        font, fixtures::readAll(QStringLiteral(GLYVARIN_FUZZ_CORPUS "/fontview_truetype/ttf"))));
    {
        ViewerWindow window(loadFontFile(font));
        window.setFontsFolder(fonts);
        window.setFontCacheProgram(program);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(window.findChild<QPushButton *>("Install"), Qt::LeftButton);
        QVERIFY(labelText(window, "InstallStatus").contains(u'\u2026'));
        window.close();
    }
    QVERIFY(!QFile::exists(fonts + "/refreshed"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(fonts + "/refreshed"), 20000);
}

void TestViewerWindow::fittedGeometry_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<int>("uncut");
    QTest::addColumn<QRect>("expected");
    // On an available area of 1000 x 800 at (0, 30), below a panel; minimum 640 x 480,
    // 80% of the area is 800 x 640.
    QTest::newRow("small content: the minimum, centred")
        << QSize(300, 200) << 0 << QRect(180, 190, 640, 480);
    QTest::newRow("medium content: its own size")
        << QSize(700, 600) << 700 << QRect(150, 130, 700, 600);
    QTest::newRow("tall content: 80% high") << QSize(700, 3000) << 700 << QRect(150, 110, 700, 640);
    QTest::newRow("wide line that fits the screen: not cut")
        << QSize(950, 500) << 0 << QRect(25, 180, 950, 500);
    // The largest lines are wider than any screen; the ones that fit it are not cut.
    QTest::newRow("lines wider than the screen, others not cut")
        << QSize(2300, 600) << 980 << QRect(10, 130, 980, 600);
    QTest::newRow("lines wider than the screen, the others narrow")
        << QSize(2300, 600) << 500 << QRect(100, 130, 800, 600);
    QTest::newRow("wider than the screen: 80%")
        << QSize(2300, 3000) << 0 << QRect(100, 110, 800, 640);
}

void TestViewerWindow::fittedGeometry()
{
    QFETCH(QSize, wanted);
    QFETCH(int, uncut);
    QFETCH(QRect, expected);
    QCOMPARE(gv::fittedGeometry(wanted, QSize(640, 480), QRect(0, 30, 1000, 800), uncut), expected);
    QVERIFY(QRect(0, 30, 1000, 800).contains(expected));
}

void TestViewerWindow::windowFitsTheScreen()
{
    ViewerWindow window(loadFontFile(fixtures::DejaVuSans));
    const QRect available = window.screen()->availableGeometry();
    QCOMPARE(window.geometry(),
             gv::fittedGeometry(window.wantedSize(), QSize(640, 480), available));
    QVERIFY(available.contains(window.geometry()));
    QVERIFY(window.width() <= available.width() * 4 / 5 ||
            window.width() == window.wantedSize().width());
    // The wanted size holds the whole page of samples beside the window's other parts.
    QVERIFY(window.wantedSize().width() > window.sheet()->size().width());
    QVERIFY(window.wantedSize().height() > window.sheet()->size().height());
}

void TestViewerWindow::pagesAreMadeWhenFirstShown()
{
    ViewerWindow window(loadFontFile(fixtures::DejaVuSans));
    auto *pages = window.findChild<QTabWidget *>("Pages");
    QVERIFY(pages);
    QCOMPARE(pages->count(), 3);
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("Samples"));
    QVERIFY(!window.findChild<CharacterPage *>());
    QVERIFY(!window.findChild<DetailsPage *>());
    pages->setCurrentIndex(1);
    QVERIFY(window.findChild<CharacterPage *>());
    QCOMPARE(pages->currentWidget(), window.findChild<CharacterPage *>());
    QVERIFY(!window.findChild<DetailsPage *>());
    pages->setCurrentIndex(2);
    QCOMPARE(pages->currentWidget(), window.findChild<DetailsPage *>());
    QCOMPARE(pages->tabText(1), QStringLiteral("&Characters"));
    // Made once: going back and forth keeps them.
    auto *characters = window.findChild<CharacterPage *>();
    pages->setCurrentIndex(0);
    pages->setCurrentIndex(1);
    QCOMPARE(window.findChild<CharacterPage *>(), characters);
}

void TestViewerWindow::characterPageShowsTheSelected()
{
    ViewerWindow window(loadFontFile(fixtures::DejaVuSans));
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.findChild<QTabWidget *>("Pages")->setCurrentIndex(1);
    auto *page = window.findChild<CharacterPage *>();
    QVERIFY(page);
    CharacterGridView *view = page->view();
    QVERIFY(labelText(window, "CharacterCount").endsWith(" characters"));
    QVERIFY(page->grid().count() > 3000);
    // The first character is selected at the start.
    QCOMPARE(view->selected(), 0);
    QCOMPARE(labelText(window, "CharacterCode"), QStringLiteral("U+0020"));
    QCOMPARE(labelText(window, "CharacterName"), QStringLiteral("SPACE"));

    // A click on a cell selects it.
    int a = 0;
    while (page->grid().at(a).code != U'A')
        ++a;
    QCOMPARE(view->verticalScrollBar()->value(), 0);
    const QRect cell = page->grid().cellRect(a, view->viewport()->width());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(view->selected(), a);
    QCOMPARE(labelText(window, "CharacterCode"), QStringLiteral("U+0041"));
    QCOMPARE(labelText(window, "CharacterName"), QStringLiteral("LATIN CAPITAL LETTER A"));
    QVERIFY(!window.findChild<QLabel *>("CharacterByte")->isVisible());
    const QPixmap large = window.findChild<QLabel *>("CharacterLarge")->pixmap();
    QVERIFY(!large.isNull());

    // Pointing at a cell tells what it is.
    QHelpEvent help(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(view->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("U+0041 LATIN CAPITAL LETTER A"));
    QToolTip::hideText();

    // The keys move the selection; End goes to the last character and scrolls it into view.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(labelText(window, "CharacterCode"), QStringLiteral("U+0042"));
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(view->selected(), page->grid().count() - 1);
    QVERIFY(view->verticalScrollBar()->value() > 0);
    QCOMPARE(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
}

void TestViewerWindow::characterPageFinds()
{
    ViewerWindow window(loadFontFile(fixtures::DejaVuSans));
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.findChild<QTabWidget *>("Pages")->setCurrentIndex(1);
    auto *page = window.findChild<CharacterPage *>();
    QVERIFY(page);
    CharacterGridView *view = page->view();
    auto *search = window.findChild<QLineEdit *>("CharacterSearch");
    QVERIFY(search);
    QVERIFY(!search->accessibleName().isEmpty());
    auto *matches = window.findChild<QLabel *>("CharacterMatches");
    QVERIFY(matches);
    QCOMPARE(matches->text(), QString());

    // Ctrl+F goes to the field; typing selects the first match and scrolls to it.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(search->hasFocus());
    QTest::keyClicks(search, "zhe capital");
    QCOMPARE(labelText(window, "CharacterCode"), QStringLiteral("U+0416"));
    QCOMPARE(labelText(window, "CharacterName"), QStringLiteral("CYRILLIC CAPITAL LETTER ZHE"));
    QVERIFY(view->verticalScrollBar()->value() > 0);
    const QRect shown(QPoint(0, view->verticalScrollBar()->value()), view->viewport()->size());
    QVERIFY(shown.contains(page->grid().cellRect(view->selected(), view->viewport()->width())));
    const QStringList parts = matches->text().split(u' ');
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts[1], QStringLiteral("matches"));
    const int count = parts[0].toInt();
    QVERIFY(count > 1);

    // Enter steps through the matches and after the last comes back to the first.
    const int first = view->selected();
    QSet<int> seen{first};
    for (int i = 1; i < count; ++i) {
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(labelText(window, "CharacterName").contains("ZHE"));
        seen.insert(view->selected());
    }
    QCOMPARE(seen.size(), count);
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(view->selected(), first);

    // A text that finds nothing says so and leaves the selection alone.
    search->clear();
    QCOMPARE(matches->text(), QString());
    search->setText(QStringLiteral("U+4E2D"));
    QCOMPARE(matches->text(), QStringLiteral("No match"));
    QCOMPARE(view->selected(), first);
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(view->selected(), first);
    search->setText(QStringLiteral("U+0041"));
    QCOMPARE(matches->text(), QStringLiteral("1 match"));
    QCOMPARE(labelText(window, "CharacterCode"), QStringLiteral("U+0041"));
}

void TestViewerWindow::characterPageOfABitmapFont()
{
    ViewerWindow window(loadFontFile(fixtures::WineCourier));
    window.findChild<QTabWidget *>("Pages")->setCurrentIndex(1);
    auto *page = window.findChild<CharacterPage *>();
    QVERIFY(page);
    int e = 0;
    while (page->grid().at(e).code != 0xE9)
        ++e;
    page->view()->select(e);
    QCOMPARE(labelText(window, "CharacterCode"), QStringLiteral("U+00E9"));
    QCOMPARE(labelText(window, "CharacterName"), QStringLiteral("LATIN SMALL LETTER E WITH ACUTE"));
    QCOMPARE(labelText(window, "CharacterByte"), QStringLiteral("1252 byte 0xE9: é"));
}

void TestViewerWindow::detailsPage()
{
    const QString file = QStringLiteral("/usr/share/wine/fonts/sserife.fon");
    ViewerWindow window(loadFontFile(file));
    window.findChild<QTabWidget *>("Pages")->setCurrentIndex(2);
    QVERIFY(window.findChild<DetailsPage *>());
    QCOMPARE(labelText(window, "DetailFamily"), QStringLiteral("MS Sans Serif"));
    QCOMPARE(labelText(window, "DetailOutlines"), QStringLiteral("Bitmaps only"));
    // Each face of the file has its details; the chooser switches between them.
    auto *faces = window.findChild<QComboBox *>("DetailsFace");
    QVERIFY(faces);
    QCOMPARE(faces->count(), 3);
    const QString firstSizes = labelText(window, "DetailSizes");
    faces->setCurrentIndex(2);
    QVERIFY(labelText(window, "DetailSizes") != firstSizes);
    QVERIFY(labelText(window, "DetailSizes").contains(" px"));
}

void TestViewerWindow::detailsAreReadAloud()
{
    // What a screen reader is given: each value by its text, labelled by its field; the
    // licence's whole text.
    ViewerWindow window(loadFontFile(fixtures::DejaVuSans));
    window.findChild<QTabWidget *>("Pages")->setCurrentIndex(2);
    const QList<Detail> details = faceDetails(*window.document(), 0);
    QVERIFY(details.size() > 10);
    bool sawLicence = false;
    for (const Detail &detail : details) {
        auto *widget = window.findChild<QWidget *>(QStringLiteral("Detail") + detail.key);
        QVERIFY2(widget, qPrintable(detail.key));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        if (detail.kind == Detail::Paragraphs) {
            QCOMPARE(accessible->text(QAccessible::Name), detail.label);
            QAccessibleTextInterface *text = accessible->textInterface();
            QVERIFY2(text, qPrintable(detail.key));
            QCOMPARE(text->text(0, text->characterCount()), detail.value);
            QVERIFY(widget->focusPolicy() & Qt::TabFocus);
            sawLicence = sawLicence || detail.key == u"Licence";
            continue;
        }
        QCOMPARE(accessible->text(QAccessible::Name), detail.value);
        QCOMPARE(accessible->text(QAccessible::Description), detail.label);
        // Tied to the label that shows the field's name.
        const auto labels = accessible->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->text(QAccessible::Name), detail.label + u':');
    }
    QVERIFY(sawLicence);
}

void TestViewerWindow::zoomsBitmapFaces()
{
    {
        ViewerWindow window(loadFontFile(fixtures::DejaVuSans));
        QVERIFY(!window.findChild<QComboBox *>("Zoom")); // outlines scale by themselves
    }
    ViewerWindow window(loadFontFile(fixtures::WineCourier));
    auto *zoom = window.findChild<QComboBox *>("Zoom");
    QVERIFY(zoom);
    QCOMPARE(zoom->count(), 3);
    const QSize plain = window.sheet()->size();
    window.findChild<QTabWidget *>("Pages")->setCurrentIndex(1);
    const QSize plainCell = window.findChild<CharacterPage *>()->grid().cellSize();
    zoom->setCurrentIndex(2);
    QCOMPARE(window.sheet()->bitmapZoom(), 3);
    QVERIFY(window.sheet()->size().height() > plain.height() * 3 / 2);
    QCOMPARE(window.findChild<QScrollArea *>("Samples")->widget()->size(), window.sheet()->size());
    QVERIFY(window.findChild<CharacterPage *>()->grid().cellSize().height() >
            2 * plainCell.height());
}

void TestViewerWindow::opensAnotherFile()
{
    ViewerWindow window(loadFontFile(m_dir->filePath("missing.ttf")));
    QVERIFY(!window.hasShownFont());
    QString next = fixtures::WineCourier;
    window.setFileChooser([&next](QWidget *) { return next; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // From the message window, Ctrl+O shows a font.
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    QVERIFY(window.showsFont());
    QVERIFY(window.hasShownFont());
    QCOMPARE(labelText(window, "Family"), QStringLiteral("Courier"));
    QVERIFY(window.windowTitle().startsWith("Courier"));
    QVERIFY(!window.findChild<QLabel *>("Message"));

    // A file that cannot be shown is explained; the font shown stays.
    next = m_dir->filePath("nothing.ttf");
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    QVERIFY(window.showsFont());
    QCOMPARE(labelText(window, "Family"), QStringLiteral("Courier"));
    QVERIFY(window.findChild<QLabel *>("OpenProblem")->isVisible());
    QVERIFY(labelText(window, "OpenProblem").contains("does not exist"));
    {
        // In dark red, apart from the font's details.
        const QImage problem = window.findChild<QLabel *>("OpenProblem")->grab().toImage();
        bool red = false;
        for (int y = 0; y < problem.height() && !red; ++y) {
            for (int x = 0; x < problem.width() && !red; ++x) {
                const QRgb pixel = problem.pixel(x, y);
                red = qRed(pixel) >= 0x80 && qGreen(pixel) < 0x30 && qBlue(pixel) < 0x30;
            }
        }
        QVERIFY(red);
    }

    // Cancel changes nothing; the next good file replaces the font and the explanation.
    next.clear();
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(labelText(window, "Family"), QStringLiteral("Courier"));
    next = fixtures::DejaVuSans;
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(labelText(window, "Family"), QStringLiteral("DejaVu Sans"));
    QVERIFY(!window.findChild<QLabel *>("OpenProblem")->isVisible());
    QCOMPARE(window.findChildren<QTabWidget *>().size(), 1);
}

void TestViewerWindow::dropsAFile()
{
    ViewerWindow window(loadFontFile(fixtures::DejaVuSans));
    QVERIFY(window.acceptDrops());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(fixtures::WineCourier)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    QTRY_COMPARE(labelText(window, "Family"), QStringLiteral("Courier"));

    // A file whose name is not UTF-8 (Latin-1 "café") comes as the bytes of its name.
    const QByteArray latin1 = QFile::encodeName(m_dir->path()) + "/caf\xE9.ttf";
    QCOMPARE(fs::createNewFile(decodeFileName(latin1), fixtures::readAll(fixtures::DejaVuSerif)),
             Err::None);
    QMimeData latin1Data;
    latin1Data.setUrls({QUrl::fromEncoded("file://" + latin1.toPercentEncoding("/"))});
    QDragEnterEvent latin1Enter(QPoint(10, 10), Qt::CopyAction, &latin1Data, Qt::LeftButton,
                                Qt::NoModifier);
    QApplication::sendEvent(&window, &latin1Enter);
    QVERIFY(latin1Enter.isAccepted());
    QDropEvent latin1Drop(QPointF(10, 10), Qt::CopyAction, &latin1Data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(&window, &latin1Drop);
    QTRY_COMPARE(labelText(window, "Family"), QStringLiteral("DejaVu Serif"));
    QVERIFY(!window.findChild<QLabel *>("OpenProblem")->isVisible());
    QCOMPARE(encodeFileName(window.document()->fontFile()), latin1);
    ::unlink(latin1.constData()); // the temporary folder's removal reads names as UTF-8

    // Anything but one local file is refused.
    QMimeData two;
    two.setUrls(
        {QUrl::fromLocalFile(fixtures::DejaVuSans), QUrl::fromLocalFile(fixtures::DejaVuSerif)});
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
    refused.setAccepted(false);
    QApplication::sendEvent(&window, &refused);
    QVERIFY(!refused.isAccepted());
}

void TestViewerWindow::typedTextRedrawsTheWaterfall()
{
    ViewerWindow window(loadFontFile(fixtures::DejaVuSans));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *edit = window.findChild<QLineEdit *>("SampleText");
    QVERIFY(edit && edit->isVisible());
    QCOMPARE(edit->accessibleName(), QStringLiteral("Sample text"));
    QVERIFY(edit->text().isEmpty());
    // The pointer over the line is the text pointer (set when it first comes there).
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), edit->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(edit, &enter);
    QCOMPARE(edit->cursor().shape(), Qt::IBeamCursor);
    QWidget *page = window.findChild<QScrollArea *>("Samples")->widget();
    const QImage before = page->grab().toImage();

    // Typed key by key as a keyboard with a Russian layout types it (QTest::keyClicks types
    // Latin-1 only).
    edit->setFocus();
    const QString typed = QStringLiteral("Привет");
    for (const QChar c : typed)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
    QCOMPARE(edit->text(), typed);
    QCOMPARE(window.sheet()->sampleText(), typed);
    QCOMPARE(page->size(), window.sheet()->size());
    int waterfall = 0;
    for (const FontSheet::Line &line : window.sheet()->lines()) {
        if (line.kind == FontSheet::Line::Text && !line.label.isEmpty()) {
            QCOMPARE(line.text, typed);
            ++waterfall;
        }
    }
    QCOMPARE(waterfall, int(std::size(WaterfallPoints)));
    QCOMPARE(window.sheet()->lines()[1].text, CharacterLines[0]); // the character set stays

    // What the page shows changed, and its 72 pt line holds the typed word's ink: as much
    // as the word drawn by itself.
    const QImage after = page->grab().toImage();
    QVERIFY(after != before);
    const FontSheet::Line &largest = window.sheet()->lines().back();
    const RenderedText word =
        renderText(window.document()->face(0), CodeMode::Unicode, largest.size, typed);
    QVERIFY(!word.image.isNull());
    const auto ink = [](const QImage &image, const QRect &band) {
        qint64 sum = 0;
        for (int y = band.top(); y <= band.bottom(); ++y) {
            for (int x = band.left(); x <= band.right(); ++x)
                sum += 255 - qGray(image.pixel(x, y));
        }
        return sum;
    };
    qint64 wordInk = 0;
    for (int y = 0; y < word.image.height(); ++y) {
        for (int x = 0; x < word.image.width(); ++x)
            wordInk += qAlpha(word.image.pixel(x, y));
    }
    const double scale = after.devicePixelRatio();
    const QRect band(int(72 * scale), int(largest.top * scale), after.width() - int(72 * scale),
                     int(largest.height * scale));
    QVERIFY(wordInk > 0);
    QVERIFY2(std::abs(ink(after, band) - wordInk) <= wordInk / 50,
             qPrintable(QStringLiteral("%1 shown, %2 drawn").arg(ink(after, band)).arg(wordInk)));

    // Emptied, the line brings back the face's own sentence.
    edit->clear();
    QCOMPARE(window.sheet()->lines().back().text, SampleSentence);
    QCOMPARE(page->grab().toImage(), before);
}

void TestViewerWindow::pageLaidOutAnewForAnotherScale()
{
    // Not shown: the page is painted only here, as the screens would paint it.
    ViewerWindow window(loadFontFile(fixtures::WineCourier));
    QWidget *page = window.findChild<QScrollArea *>("Samples")->widget();
    const double before = window.sheet()->scale();
    QCOMPARE(before, page->devicePixelRatioF());
    const QSize size = window.sheet()->size();
    const auto paintAt = [&](double scale) {
        QImage image((QSizeF(page->size()) * scale).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        page->render(&image);
        return image;
    };
    // Painted at other device pixels, as when the window goes to a screen of another scale:
    // a bitmap face's pixels are blocks of whole device pixels there, 2 at 1.5x, 1 at 1.25x,
    // so the page takes more or less room once laid out for them.
    const double other = before == 1.5 ? 1.25 : 1.5;
    paintAt(other);
    QTRY_COMPARE(window.sheet()->scale(), other);
    QVERIFY(window.sheet()->size() != size);
    QCOMPARE(page->size(), window.sheet()->size());
    // Back on the first screen, the page is as it was.
    paintAt(before);
    QTRY_COMPARE(window.sheet()->scale(), before);
    QCOMPARE(window.sheet()->size(), size);
}

void TestViewerWindow::escapeCloses()
{
    for (const QKeySequence &keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)}) {
        ViewerWindow window(loadFontFile(fixtures::DejaVuSans));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QTabWidget *>("Pages")->setCurrentIndex(1); // focus may be anywhere
        QTest::keySequence(&window, keys);
        QVERIFY(!window.isVisible());
    }
}

void TestViewerWindow::thePageOfSamplesTakesTheKeyboard()
{
    // A font that is not installed (a copy with other bytes at its end), so that the Install
    // button could take the focus too.
    const QString copy = m_dir->filePath("copy.ttf");
    QVERIFY(
        fixtures::writeAll(copy, fixtures::readAll(fixtures::DejaVuSans) + QByteArray(4, '\0')));
    ViewerWindow window(loadFontFile(copy));
    auto *samples = window.findChild<QScrollArea *>("Samples");
    QVERIFY(samples && samples->widget());
    QWidget *page = samples->widget();
    QCOMPARE(page->accessibleName(), QStringLiteral("Samples"));
    gv::test::PaintCounter pagePaints(page);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.findChild<QPushButton *>("Install")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), page);

    // The page looks the same with the focus or without: coming and going, the focus neither
    // repaints it nor scrolls it.
    QTRY_VERIFY(pagePaints.paints > 0);
    for (int seen = -1; seen != pagePaints.paints;) {
        seen = pagePaints.paints; // until the first paintings are over
        QTest::qWait(100);
    }
    pagePaints.paints = 0;
    QTest::keyClick(page, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != page);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), page);
    QTest::qWait(50);
    QCOMPARE(pagePaints.paints, 0);
    QCOMPARE(samples->verticalScrollBar()->value(), 0);
    QCOMPARE(samples->horizontalScrollBar()->value(), 0);

    // The keys the page leaves alone scroll it.
    QTest::keyClick(page, Qt::Key_PageDown);
    QVERIFY(samples->verticalScrollBar()->value() > 0);
    QTest::keyClick(page, Qt::Key_Right);
    QVERIFY(samples->horizontalScrollBar()->value() > 0);

    // The tabs' letters choose the pages.
    auto *pages = window.findChild<QTabWidget *>("Pages");
    QTest::keyClick(page, Qt::Key_D, Qt::AltModifier);
    QCOMPARE(pages->currentIndex(), 2);
    QTest::keyClick(pages->currentWidget(), Qt::Key_S, Qt::AltModifier);
    QCOMPARE(pages->currentIndex(), 0);
    page->setFocus();

    // Another file's page takes the keyboard in turn.
    window.setFileChooser([](QWidget *) { return QString(fixtures::WineCourier); });
    QTest::keyClick(page, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(labelText(window, "Family"), QStringLiteral("Courier"));
    QCOMPARE(QApplication::focusWidget(), window.findChild<QScrollArea *>("Samples")->widget());
}

QTEST_MAIN(TestViewerWindow)
#include "tst_viewerwindow.moc"

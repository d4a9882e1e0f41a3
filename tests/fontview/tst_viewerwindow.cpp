// The viewer's window: what it says about a font, the message for a file it cannot show,
// and the Install button.

#include "fontview/viewerwindow.h"
#include "platform/fontresource.h"

#include "../support/fontfixtures.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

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
    void showsMessageForNoFont();
    void installCopiesAndRefreshesCache();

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
    QVERIFY(labelText(window, "File").startsWith(fixtures::WineCourier));
    QVERIFY(labelText(window, "File").contains(resource));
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
    QVERIFY(
        labelText(window, "InstallStatus").contains("Installed as " + fonts + "/DejaVuSans.ttf"));
    // fc-cache runs without blocking the window; its outcome is reported when it ends.
    QTRY_VERIFY_WITH_TIMEOUT(!labelText(window, "InstallStatus").contains(u'\u2026'), 60000);
    QVERIFY2(labelText(window, "InstallStatus").contains("font cache was refreshed"),
             qPrintable(labelText(window, "InstallStatus")));
    qunsetenv("XDG_CACHE_HOME");
}

QTEST_MAIN(TestViewerWindow)
#include "tst_viewerwindow.moc"

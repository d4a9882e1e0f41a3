// The main window on screens that scale: QT_SCALE_FACTOR (2 unless the environment gives
// one) on two screens side by side, the second scaled by half again (QT_SCREEN_SCALE_FACTORS). The
// picture boxes show their drawing one image pixel on one device pixel, drawn at the device size;
// the layout, picking and the surfaces' sizes stay in logical pixels.
#include "font/display.h"
#include "support/ink.h"
#include "support/mainwindowfixture.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <QWindow>

#include <cmath>

using namespace gv;
using namespace gv::test;

namespace {

// The device pixels of a box's inner area, as the toolkit fills and clips it: a device pixel
// that an edge cuts goes to the side the edge is nearer.
QRect innerDeviceRect(const PictureBox &box, double ratio)
{
    const QRect inner = box.contentsRect();
    const auto edge = [ratio](int logical) { return int(std::floor(logical * ratio + 0.5)); };
    return QRect(QPoint(edge(inner.left()), edge(inner.top())),
                 QPoint(edge(inner.right() + 1) - 1, edge(inner.bottom() + 1) - 1));
}

// What the box shows of its surface, grabbed at the device pixels.
QImage shownSurface(PictureBox &box, double ratio)
{
    const QPixmap grabbed = box.grab();
    if (grabbed.devicePixelRatio() != ratio)
        return {};
    return grabbed.toImage()
        .convertToFormat(QImage::Format_RGB32)
        .copy(innerDeviceRect(box, ratio));
}

// The box shows its surface's image pixel for pixel, and the glyphs in it were drawn at the
// device size: their edges fall on every phase of the ratio.
void checkShownAtDevicePixels(PictureBox &box, double ratio)
{
    const DrawingSurface &surface = box.surface();
    QCOMPARE(surface.devicePixelRatio(), ratio);
    QCOMPARE(surface.size(), box.contentsRect().size());
    const QImage drawn = surface.image();
    QCOMPARE(drawn.size(), QSize(int(std::ceil(surface.size().width() * ratio - 1e-9)),
                                 int(std::ceil(surface.size().height() * ratio - 1e-9))));
    const QImage shown = shownSurface(box, ratio);
    QVERIFY(!shown.isNull());
    QVERIFY(!inkBounds(shown).isNull());
    QCOMPARE(shown, drawn.copy(QRect(QPoint(0, 0), shown.size())));
    const int period = ratioPeriod(ratio);
    if (period == 1)
        return;
    for (const bool byRows : {false, true}) {
        const QList<int> edges = edgesByPhase(shown, period, byRows);
        QVERIFY2(!edges.contains(0), byRows ? "rows" : "columns");
    }
}

struct Fixture : MainWindowFixture
{
    // Shows the window with DejaVu Sans in the preview and two samples on the page.
    bool showWithSamples()
    {
        if (!show())
            return false;
        QListWidget *list = list1(window);
        const QList<QListWidgetItem *> found =
            list->findItems(QStringLiteral("DejaVu Sans"), Qt::MatchExactly);
        if (found.isEmpty())
            return false;
        list->setCurrentItem(found.first());
        propOption(window, 1)->setCheckState(Qt::Checked);
        collectionbutton(window, 0)->click();
        propOption(window, 1)->setCheckState(Qt::Unchecked);
        fontsizebox(window)->setEditText(QStringLiteral("16"));
        collectionbutton(window, 0)->click();
        QCoreApplication::processEvents();
        return window.sampleTable().collectionSize() == 2;
    }
};

} // namespace

class TestHidpiWindow : public QObject
{
    Q_OBJECT
private slots:
    void drawnAtTheScreensDevicePixels();
    void anotherScreenDrawsAgainAtItsRatio();
};

void TestHidpiWindow::drawnAtTheScreensDevicePixels()
{
    Fixture f;
    if (!f.showWithSamples())
        QSKIP("DejaVu Sans is not installed");
    const double ratio = f.window.devicePixelRatioF();
    QVERIFY2(ratio > 1, qPrintable(QString::number(ratio)));
    checkShownAtDevicePixels(*picture3(f.window), ratio);
    checkShownAtDevicePixels(*picture1(f.window), ratio);
    // The page keeps its logical rows: a click 60 pixels down picks the second sample.
    QTest::mouseClick(picture1(f.window), Qt::LeftButton, Qt::NoModifier, QPoint(20, 60));
    QCOMPARE(f.window.pickedRow(), 1);
}

void TestHidpiWindow::anotherScreenDrawsAgainAtItsRatio()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.size() < 2)
        QSKIP("one screen only");
    Fixture f;
    if (!f.showWithSamples())
        QSKIP("DejaVu Sans is not installed");
    const double before = f.window.devicePixelRatioF();
    const QSize size = f.window.size();
    QScreen *other = screens.at(0) == f.window.screen() ? screens.at(1) : screens.at(0);
    f.window.windowHandle()->setScreen(other);
    f.window.move(other->geometry().topLeft() + QPoint(10, 10));
    QTRY_COMPARE(f.window.screen(), other);
    const double after = f.window.devicePixelRatioF();
    QVERIFY(after != before);
    // The window keeps its logical size: it is larger on the denser screen.
    QTRY_COMPARE(f.window.size(), size);
    QTRY_COMPARE(f.window.windowHandle()->size(), size);
    // What the boxes show is drawn at the new ratio, as if drawn there in the first place.
    QTRY_COMPARE(picture3(f.window)->surface().devicePixelRatio(), after);
    checkShownAtDevicePixels(*picture3(f.window), after);
    checkShownAtDevicePixels(*picture1(f.window), after);
    DrawingSurface fresh(picture3(f.window)->surface().size());
    fresh.setDevicePixelRatio(after);
    display(f.window.previewInputs(), fresh);
    QCOMPARE(shownSurface(*picture3(f.window), after),
             fresh.image().copy(
                 QRect(QPoint(0, 0), innerDeviceRect(*picture3(f.window), after).size())));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    if (qEnvironmentVariableIsEmpty("QT_SCREEN_SCALE_FACTORS"))
        qputenv("QT_SCREEN_SCALE_FACTORS", "plain=1;dense=1.5");
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
    // Two screens of 1280x1024 logical pixels side by side; the second is denser by half.
    QTemporaryFile screens(QDir::tempPath() + QStringLiteral("/tst_hidpiwindow.XXXXXX.json"));
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((platform.isEmpty() || platform == "offscreen") && factor > 0 && screens.open()) {
        const int width = int(std::lround(1280 * factor));
        const int height = int(std::lround(1024 * factor));
        screens.write(QStringLiteral(R"({"screens": [
            {"name": "plain", "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96},
            {"name": "dense", "x": %1, "y": 0, "width": %3, "height": %4, "logicalDpi": 96}]})")
                          .arg(width)
                          .arg(height)
                          .arg(width * 3 / 2)
                          .arg(height * 3 / 2)
                          .toUtf8());
        screens.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    }
    QApplication app(argc, argv);
    TestHidpiWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpiwindow.moc"

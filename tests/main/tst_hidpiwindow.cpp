// The main window on screens that scale: QT_SCALE_FACTOR (2 unless the environment gives
// one) on two screens side by side, the second scaled by half again (QT_SCREEN_SCALE_FACTORS). The
// picture boxes show their drawing one image pixel on one device pixel, drawn at the device size;
// the layout, picking and the surfaces' sizes stay in logical pixels.
#include "font/display.h"
#include "support/fontfixtures.h"
#include "support/glyphrun.h"
#include "support/ink.h"
#include "support/mainwindowfixture.h"

#include <QApplication>
#include <QDir>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <QWindow>

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstring>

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

// The hinting fontconfig is configured to give a family, read as the toolkit reads it for a
// face's default.
QFont::HintingPreference configuredHinting(const QByteArray &family)
{
    QFont::HintingPreference preference = QFont::PreferFullHinting;
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.constData()));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, 12.0);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern *match = FcFontMatch(nullptr, pattern, &result)) {
        int style = FC_HINT_FULL;
        FcPatternGetInteger(match, FC_HINT_STYLE, 0, &style);
        preference = style == FC_HINT_NONE     ? QFont::PreferNoHinting
                     : style == FC_HINT_SLIGHT ? QFont::PreferVerticalHinting
                                               : QFont::PreferFullHinting;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return preference;
}

// The file's glyphs at a pixel size and hinting, on whole-pixel advances.
QImage referenceDrawing(QSize size, const QByteArray &data, int pixelSize,
                        QFont::HintingPreference hinting, QPoint origin, const QString &text)
{
    return test::glyphsOnWhite(size, QRawFont(data, pixelSize, hinting), origin, text);
}

} // namespace

class TestHidpiWindow : public QObject
{
    Q_OBJECT
private slots:
    void drawnAtTheScreensDevicePixels();
    void anotherScreenDrawsAgainAtItsRatio();
    void unscaledSurfaceIsHintedAsConfigured();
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

// The toolkit draws faces unhinted by default while it scales a screen. A surface at a ratio
// of 1 (a window on an unscaled monitor beside a scaled one) still draws its glyphs hinted as
// fontconfig is configured, as an unscaled desktop does.
void TestHidpiWindow::unscaledSurfaceIsHintedAsConfigured()
{
    const QByteArray data = fixtures::readAll(fixtures::DejaVuSans);
    if (data.isEmpty())
        QSKIP("DejaVu Sans is not installed");
    DrawingSurface surface(QSize(320, 50));
    LOGFONT lf;
    lf.lfHeight = 27;
    std::memcpy(lf.lfFaceName.data(), "DejaVu Sans", 12);
    const HFONT handle = CreateFontIndirectA(lf);
    QVERIFY(handle != 0);
    const FontObject &font = *fontForHandle(handle);
    QCOMPARE(font.face->face.file, fixtures::DejaVuSans);
    const QString text = QStringLiteral("Hamburgefonstiv");
    SelectObject(surface, handle);
    QVERIFY(TextOutA(surface, 2, 2, text.toLatin1().constData(), int(text.size())));
    SelectObject(surface, 0);
    const QImage drawn = surface.image();
    const QPoint origin(2, 2 + font.ascent);
    const int pixelSize = font.pixelSize;
    DeleteObject(handle);

    const QFont::HintingPreference hinting = configuredHinting("DejaVu Sans");
    QCOMPARE(drawn, referenceDrawing(drawn.size(), data, pixelSize, hinting, origin, text));
    if (hinting != QFont::PreferNoHinting) {
        QVERIFY(drawn != referenceDrawing(drawn.size(), data, pixelSize, QFont::PreferNoHinting,
                                          origin, text));
    }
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

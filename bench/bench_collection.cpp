// The Display action with a full collection, as every keystroke in the size box costs it:
// the preview line and the whole page of 37 samples, each row in a fresh font, at the widths
// the main window has on a 1280x1024 screen at 96 dpi. BM_DisplayActionFullCollection draws
// into the two surfaces alone, the whole page; BM_KeystrokeToRepaint types into the real
// window's size box and runs until the window has repainted what changed (the preview line;
// the page, drawn again unchanged, keeps its picture and is not repainted: page_repaints).
//
// Fonts and the window need a platform: offscreen unless QT_QPA_PLATFORM names one (xcb under
// Xvfb includes putting the picture on the display). Repetitions: --benchmark_repetitions.
// QT_SCALE_FACTOR=2 measures a screen of twice the density: the same logical sizes, and
// surfaces of device pixels at that ratio (the offscreen screen is made large enough).

#include "benchmain.h"

#include "collection/collectionpage.h"
#include "collection/commands.h"
#include "collection/printcollection.h"
#include "collection/samplefile.h"
#include "collection/sampletable.h"
#include "external/openform.h"
#include "font/display.h"
#include "main/mainlayout.h"
#include "main/mainwindow.h"
#include "main/picturebox.h"
#include "main/qtuiservices.h"
#include "platform/desktop/programpaths.h"
#include "platform/desktop/programstarter.h"
#include "platform/desktop/uiservices.h"
#include "platform/gdi/fontlist.h"
#include "platform/gdi/fontmapper.h"
#include "platform/gdi/text.h"
#include "platform/print/pageprinter.h"
#include "platform/print/printdialog.h"
#include "support/mainwindowcontrols.h"
#include "support/paintcounter.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfWriter>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cmath>

#include <unistd.h>

namespace {

constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 1024;
constexpr float TwipsPerPixel = 15.0f; // 96 dpi

// Both picture boxes' drawing surfaces as the main window lays them out on that screen: the
// preview box has a 1-pixel frame, the page none.
QSize previewSurfaceSize()
{
    const gv::MainLayout layout =
        gv::computeMainLayout(int(ScreenWidth * TwipsPerPixel), int(ScreenHeight * TwipsPerPixel));
    return gv::toPixels(layout.picture3, TwipsPerPixel).size() - QSize(2, 2);
}

int pageWidth()
{
    const gv::MainLayout layout =
        gv::computeMainLayout(int(ScreenWidth * TwipsPerPixel), int(ScreenHeight * TwipsPerPixel));
    return gv::toPixels(layout.picture1, TwipsPerPixel).width();
}

// The page as the main window holds it: as wide as the window makes it, one blank row below
// the last sample.
class BenchPage : public gv::CollectionPage
{
public:
    BenchPage() : m_surface(QSize(pageWidth(), 50 * (gv::SampleTable::Rows + 1))) {}
    void setPageHeight(float) override {}
    void setScrollMax(int) override {}
    gv::DrawingSurface &surface() override { return m_surface; }

private:
    gv::DrawingSurface m_surface;
};

// 37 samples of the listed faces in turn, at the sizes of the size list from 8 to 72.
gv::SampleTable fullTable(const QStringList &faces)
{
    const QStringList sizes = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                               "20", "22", "24", "26", "28", "36", "48", "72"};
    gv::SampleTable table;
    for (int r = 0; r < gv::SampleTable::Rows; ++r) {
        gv::SampleSettings s;
        const int face = faces.isEmpty() ? -1 : r % int(faces.size());
        s.faceName = face < 0 ? QString() : faces[face];
        s.listIndex = face;
        s.sizeText = sizes[r % sizes.size()];
        s.bold = r % 2;
        s.italic = (r / 2) % 2;
        s.underline = (r % 5) == 0;
        s.sampleText = QStringLiteral("The quick brown fox jumps over the lazy dog");
        table.setRow(r, s.toRow());
    }
    return table;
}

void BM_DisplayActionFullCollection(benchmark::State &state)
{
    QStringList faces = gv::displayFontFamilies();
    gv::sortLikeListBox(faces);
    const gv::SampleTable table = fullTable(faces);
    gv::PreviewLine line;
    line.faceName = table.cell(0, gv::Column::Face).text();
    line.sizeText = QStringLiteral("28");
    line.widthText = QStringLiteral("0");
    line.spacingText = QStringLiteral("0");
    line.sampleText = QStringLiteral("This is the Sample Text");
    gv::DrawingSurface picture3(previewSurfaceSize());
    BenchPage page;
    const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    picture3.setDevicePixelRatio(ratio);
    page.surface().setDevicePixelRatio(ratio);
    int drawn = 0;
    bool spaced = false;
    for (auto _ : state) {
        // The spacing alternates between 0 and 1 pixel: a page drawn again unchanged would
        // keep its image, and this measures drawing it.
        line.spacingText = spaced ? QStringLiteral("1") : QStringLiteral("0");
        spaced = !spaced;
        gv::display(line, picture3);
        drawn = gv::preview(table, line.widthText, line.spacingText, TwipsPerPixel, page);
        // The surfaces put text into their images when the images are looked at: here the
        // whole of both, as a window showing all of the page would.
        benchmark::DoNotOptimize(picture3.image().constBits());
        benchmark::DoNotOptimize(page.surface().image().constBits());
    }
    gv::releaseCurrentFont();
    state.counters["rows"] = drawn;
    state.counters["page_px"] = page.surface().size().width();
    state.counters["preview_px"] = picture3.size().width();
    state.counters["ratio"] = ratio;
    if (drawn != gv::SampleTable::Rows)
        state.SkipWithError("not every sample could be drawn");
}
BENCHMARK(BM_DisplayActionFullCollection)->Unit(benchmark::kMillisecond);

// The process's resident memory, in MB.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

// A sample file of 30 samples in the Noto CJK families, bold and not, opened and drawn with a
// face store of its own each time: what drawing it costs after its dialog closes, and how much
// resident memory it leaves behind (rss_added_mb; the page's image is made beforehand).
void BM_OpenCjkSampleFile(benchmark::State &state)
{
    QStringList cjk;
    for (const QString &family : gv::displayFontFamilies()) {
        if (family.contains(QStringLiteral(" CJK ")))
            cjk.append(family);
    }
    gv::sortLikeListBox(cjk);
    if (cjk.isEmpty()) {
        state.SkipWithError("fonts-noto-cjk is not installed");
        return;
    }
    gv::SampleTable written;
    for (int r = 0; r < 30; ++r) {
        gv::SampleSettings s;
        s.faceName = cjk[r % cjk.size()];
        s.listIndex = r % int(cjk.size());
        s.sizeText = QStringLiteral("%1").arg(10 + 2 * (r % 8));
        s.bold = r % 2;
        s.sampleText = QString::fromUtf8("The quick brown fox \xe6\x97\xa5\xe6\x9c\xac");
        written.setRow(r, s.toRow());
    }
    const QByteArray file = gv::writeSampleFile(written);
    BenchPage page;
    page.surface().image();
    double added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        gv::FontMapper fonts;
        gv::FontMapper *before = gv::useFontMapper(&fonts);
        fonts.families();
        const double rssBefore = residentMb();
        state.ResumeTiming();
        gv::SampleTable table;
        gv::readSampleFile(file, table);
        gv::preview(table, QStringLiteral("0"), QStringLiteral("0"), TwipsPerPixel, page);
        benchmark::DoNotOptimize(page.surface().image().constBits());
        state.PauseTiming();
        added = std::max(added, residentMb() - rssBefore);
        page.surface().clear();
        page.surface().image();
        gv::useFontMapper(before);
        state.ResumeTiming();
    }
    state.counters["families"] = double(cjk.size());
    state.counters["rss_added_mb"] = added;
}
BENCHMARK(BM_OpenCjkSampleFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// fontconfig's faces read into the list of families, as the list-reading thread does at every
// start (fontconfig's configuration is loaded by then, as here after the first round).
void BM_ReadFontList(benchmark::State &state)
{
    for (auto _ : state) {
        gv::FontMapper fonts;
        const QStringList families = fonts.families();
        state.counters["families"] = double(families.size());
    }
}
BENCHMARK(BM_ReadFontList)->Unit(benchmark::kMillisecond);

// Every entry of the font list shown once on the preview line, as walking the list with the
// arrow keys shows them, with a face store of its own: resident memory at the end against the
// start (rss_growth_mb) and at its highest (rss_peak_growth_mb).
void BM_WalkFontList(benchmark::State &state)
{
    for (auto _ : state) {
        gv::FontMapper fonts;
        gv::FontMapper *before = gv::useFontMapper(&fonts);
        QStringList faces = fonts.families();
        gv::sortLikeListBox(faces);
        gv::DrawingSurface picture3(previewSurfaceSize());
        picture3.image();
        const double start = residentMb();
        double peak = start;
        gv::PreviewLine line;
        line.sizeText = QStringLiteral("28");
        line.widthText = QStringLiteral("0");
        line.spacingText = QStringLiteral("0");
        line.sampleText = QStringLiteral("This is the Sample Text");
        for (const QString &face : faces) {
            line.faceName = face;
            gv::display(line, picture3);
            benchmark::DoNotOptimize(picture3.image().constBits());
            peak = std::max(peak, residentMb());
        }
        gv::releaseCurrentFont();
        state.counters["families"] = double(faces.size());
        state.counters["rss_growth_mb"] = residentMb() - start;
        state.counters["rss_peak_growth_mb"] = peak - start;
        gv::useFontMapper(before);
    }
}
BENCHMARK(BM_WalkFontList)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_KeystrokeToRepaint(benchmark::State &state)
{
    if (QGuiApplication::primaryScreen()->size() != QSize(ScreenWidth, ScreenHeight)) {
        state.SkipWithError("the screen is not 1280x1024");
        return;
    }
    const gv::ProgramPaths paths =
        gv::ProgramPaths::fromProgramFile(QCoreApplication::applicationFilePath());
    gv::QtUiServices ui;
    gv::SystemProgramStarter starter(paths.folder);
    gv::ExternalFontsState externalFonts;
    gv::MainWindow window({paths, ui, starter, externalFonts});
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    QListWidget *list = gv::test::list1(window);
    QStringList faces;
    for (int i = 0; i < list->count(); ++i)
        faces << list->item(i)->text();
    window.sampleTable() = fullTable(faces);
    list->setCurrentRow(0); // draws the preview and the page once

    gv::test::PaintCounter previewPaints(gv::test::picture3(window));
    gv::test::PaintCounter pagePaints(gv::test::picture1(window));
    QLineEdit *sizebox = gv::test::fontsizebox(window)->lineEdit();
    sizebox->setFocus();
    sizebox->end(false);
    QCoreApplication::processEvents();
    const int actionsBefore = window.displayActionCount();

    // "28" -> "2" -> "28" -> ...: every key changes the text and runs the Display action.
    bool erase = true;
    const int pagePaintsBefore = pagePaints.paints;
    for (auto _ : state) {
        const int paints = previewPaints.paints;
        QTest::keyClick(sizebox, erase ? Qt::Key_Backspace : Qt::Key_8);
        erase = !erase;
        // The repaints that the drawing asked for, as the event loop runs them, and on a
        // real display until the display has taken the picture. The page, drawn again
        // unchanged, needs none.
        const QDeadlineTimer deadline(5000);
        while (previewPaints.paints == paints && !deadline.hasExpired())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QGuiApplication::sync();
        if (previewPaints.paints == paints) {
            state.SkipWithError("the preview line was not repainted");
            break;
        }
    }
    state.counters["actions"] = window.displayActionCount() - actionsBefore;
    state.counters["page_repaints"] = pagePaints.paints - pagePaintsBefore;
    state.counters["page_px"] = gv::test::picture1(window)->surface().size().width();
    state.counters["preview_px"] = gv::test::picture3(window)->surface().size().width();
    state.counters["ratio"] = gv::test::picture3(window)->surface().devicePixelRatio();
    if (gv::test::picture1(window)->surface().size().width() != pageWidth() ||
        gv::test::picture3(window)->surface().size() != previewSurfaceSize())
        state.SkipWithError("the window's picture boxes are not at the widths measured for");
    window.close();
}
BENCHMARK(BM_KeystrokeToRepaint)->Unit(benchmark::kMillisecond);

// One sample of a 10 MB text: a line neither wrapped nor clipped, of which only the start
// can be seen on the page or printed on paper.
gv::SampleTable longSampleTable()
{
    QString text;
    while (text.size() < 10 * 1024 * 1024)
        text += QStringLiteral("The quick brown fox jumps over the lazy dog ");
    gv::SampleSettings s;
    s.faceName = QStringLiteral("DejaVu Sans");
    s.listIndex = 0;
    s.sizeText = QStringLiteral("28");
    s.underline = true;
    s.sampleText = text;
    gv::SampleTable table;
    table.setRow(0, s.toRow());
    return table;
}

void BM_DisplayActionLongSample(benchmark::State &state)
{
    const gv::SampleTable table = longSampleTable();
    gv::PreviewLine line;
    line.faceName = QStringLiteral("DejaVu Sans");
    line.sizeText = QStringLiteral("28");
    line.sampleText = table.cell(0, gv::Column::Sample).text();
    gv::DrawingSurface picture3(QSize(511, 83));
    BenchPage page;
    for (auto _ : state) {
        gv::display(line, picture3);
        benchmark::DoNotOptimize(
            gv::preview(table, QStringLiteral("0"), QStringLiteral("2"), 15.0f, page));
    }
    gv::releaseCurrentFont();
}
BENCHMARK(BM_DisplayActionLongSample)->Unit(benchmark::kMillisecond);

class AcceptingDialog : public gv::PrintDialog
{
public:
    gv::Err showPrinter() override { return gv::Err::None; }
};

class QuietUi : public gv::UiServices
{
public:
    gv::MsgAnswer messageBox(const QString &, gv::MsgStyle, const QString &) override
    {
        return gv::MsgAnswer::Ok;
    }
    void beep() override {}
    void doEvents() override {}
};

// The print command on the same collection, into a PDF in memory, EndDoc included.
void BM_PrintLongSample(benchmark::State &state)
{
    const gv::SampleTable table = longSampleTable();
    AcceptingDialog dialog;
    QuietUi ui;
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        gv::PagePrinter printer(writer);
        if (gv::printCollection(table, dialog, printer, ui) != gv::Err::None)
            state.SkipWithError("printing failed");
        bytes = buffer.size();
    }
    state.counters["pdf_bytes"] = double(bytes);
}
BENCHMARK(BM_PrintLongSample)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Offscreen unless a platform was chosen, with a screen of the size the window is
    // measured for, in logical pixels: a scale factor makes it that many times larger.
    QTemporaryFile screens(QDir::tempPath() + QStringLiteral("/bench_collection.XXXXXX.json"));
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    bool scaled = false;
    double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&scaled);
    if (!scaled || factor <= 0)
        factor = 1;
    if ((platform.isEmpty() || platform == "offscreen") && screens.open()) {
        screens.write(QStringLiteral(R"({"screens": [{"name": "bench", "x": 0, "y": 0,
            "width": %1, "height": %2, "logicalDpi": 96}]})")
                          .arg(std::lround(ScreenWidth * factor))
                          .arg(std::lround(ScreenHeight * factor))
                          .toUtf8());
        screens.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    }
    return gv::bench::runBenchmarks<QApplication>(argc, argv);
}

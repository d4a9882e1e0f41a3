// Start-up's font-list fill and the Display action's work, on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise. Run: build/bin/bench_display [--benchmark_filter=...]
#include "benchmain.h"

#include "font/display.h"
#include "font/makefont.h"
#include "platform/gdi/fontlist.h"
#include "platform/gdi/text.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QListWidget>

#include <benchmark/benchmark.h>

using namespace gv;

namespace {

const QString Sample = QStringLiteral("The quick brown fox jumps over the lazy dog");

// The preview box at its width on a 12000-twip screen and its designed height, at 96 dpi.
const QSize PreviewBox(511, 83);

// The first fill in a process, as at start-up: fontconfig reads its configuration and cache
// and the toolkit builds its font database. Runs once, so it must stay the first benchmark.
void BM_FontListFillProcessStart(benchmark::State &state)
{
    for (auto _ : state) {
        QListWidget list;
        list.setSortingEnabled(true);
        list.addItems(displayFontFamilies());
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BM_FontListFillProcessStart)->Unit(benchmark::kMillisecond)->Iterations(1);

// Steady state: the toolkit has read the font database before.
void BM_FontListFill(benchmark::State &state)
{
    QListWidget list;
    list.setSortingEnabled(true);
    for (auto _ : state) {
        list.clear();
        list.addItems(displayFontFamilies());
        benchmark::DoNotOptimize(list.count());
    }
    state.counters["families"] = list.count();
}
BENCHMARK(BM_FontListFill)->Unit(benchmark::kMicrosecond);

// The toolkit reads fontconfig's font list anew (fontconfig itself is set up already). Removing an
// application font makes it drop its database, as it is before the first use in a run.
void BM_FontListFillFirstUse(benchmark::State &state)
{
    QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("DejaVuSans.ttf is not installed");
        return;
    }
    const QByteArray font = file.readAll();
    QListWidget list;
    list.setSortingEnabled(true);
    for (auto _ : state) {
        state.PauseTiming();
        list.clear();
        QFontDatabase::removeApplicationFont(QFontDatabase::addApplicationFontFromData(font));
        state.ResumeTiming();
        list.addItems(displayFontFamilies());
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BM_FontListFillFirstUse)->Unit(benchmark::kMicrosecond);

// One Display action's preview line at size 72 (cell height 120 pixels).
void BM_DisplayAt72(benchmark::State &state)
{
    DrawingSurface picture3(PreviewBox);
    const PreviewLine line{QStringLiteral("DejaVu Sans"),
                           QStringLiteral("72"),
                           false,
                           false,
                           false,
                           QString(),
                           QString(),
                           Sample};
    for (auto _ : state)
        display(line, picture3);
    releaseCurrentFont();
}
BENCHMARK(BM_DisplayAt72)->Unit(benchmark::kMicrosecond);

// A face and cell height not asked for before in the run: the cell-height search probes
// the face and the glyphs are drawn at that size for the first time.
void BM_DisplayNewSize(benchmark::State &state)
{
    DrawingSurface picture3(PreviewBox);
    const QStringList faces = {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
    PreviewLine line{{}, {}, false, false, false, QString(), QString(), Sample};
    int i = 0;
    for (auto _ : state) {
        line.faceName = faces[i % 2];
        line.sizeText = QString::number((1 + i / 2) * 0.6, 'f', 1); // cell 1 to 120 pixels
        ++i;
        display(line, picture3);
    }
    releaseCurrentFont();
}
BENCHMARK(BM_DisplayNewSize)->Unit(benchmark::kMicrosecond)->Iterations(240);

// Creating a font at a cell height not asked for before: the pixel size is computed from the
// face's metrics, nothing is probed. The face itself is loaded by the first iteration.
void BM_CreateFontNewSize(benchmark::State &state)
{
    int height = 1;
    for (auto _ : state) {
        const LOGFONT lf =
            makefont(QStringLiteral("DejaVu Serif"), QString::number(height * 0.6, 'f', 1), false,
                     false, false, QString());
        ++height;
        const HFONT font = CreateFontIndirectA(lf);
        benchmark::DoNotOptimize(font);
        DeleteObject(font);
    }
}
BENCHMARK(BM_CreateFontNewSize)->Unit(benchmark::kMicrosecond)->Iterations(5000);

// The preview line of a 10 MB sample text: only what can land on the box is laid out.
void BM_DisplayLongSample(benchmark::State &state)
{
    DrawingSurface picture3(PreviewBox);
    QString text;
    while (text.size() < 10 * 1024 * 1024)
        text += Sample + u' ';
    const PreviewLine line{QStringLiteral("DejaVu Sans"),
                           QStringLiteral("28"),
                           false,
                           true,
                           false,
                           QString(),
                           QStringLiteral("1"),
                           text};
    for (auto _ : state)
        display(line, picture3);
    releaseCurrentFont();
}
BENCHMARK(BM_DisplayLongSample)->Unit(benchmark::kMillisecond);

// The 38 font creations of one keystroke with a full collection (the preview line and 37
// samples), without the drawing: bench_collection measures the whole action.
void BM_CollectionFontsOnly(benchmark::State &state)
{
    const QStringList faces = displayFontFamilies();
    const QStringList sizes = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                               "20", "22", "24", "26", "28", "36", "48", "72"};
    for (auto _ : state) {
        for (int row = 0; row < 38; ++row) {
            DeleteObject(CurrentFont());
            const LOGFONT lf = makefont(faces[row % faces.size()], sizes[row % sizes.size()],
                                        row % 2 != 0, row % 5 == 0, row % 3 == 0, QString());
            CurrentFont() = CreateFontIndirectA(lf);
        }
    }
    releaseCurrentFont();
}
BENCHMARK(BM_CollectionFontsOnly)->Unit(benchmark::kMillisecond);

// A page of 37 text lines, each in a fresh font, all at one size (argument: points).
void BM_CollectionPageAtSize(benchmark::State &state)
{
    DrawingSurface page(QSize(PreviewBox.width(), 50 * 37));
    const QString size = QString::number(state.range(0));
    const QByteArray text = (u' ' + Sample).toLatin1();
    for (auto _ : state) {
        page.clear();
        for (int row = 0; row < 37; ++row) {
            DeleteObject(CurrentFont());
            const LOGFONT lf =
                makefont(QStringLiteral("DejaVu Sans"), size, false, false, false, QString());
            CurrentFont() = CreateFontIndirectA(lf);
            const HFONT old = SelectObject(page, CurrentFont());
            TextOutA(page, 1, 50 * row, text.constData(), int(text.size()));
            SelectObject(page, old);
        }
    }
    releaseCurrentFont();
}
BENCHMARK(BM_CollectionPageAtSize)->Unit(benchmark::kMillisecond)->Arg(12)->Arg(28)->Arg(72);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return gv::bench::runBenchmarks<QApplication>(argc, argv);
}

// The font viewer's drawing: the whole waterfall drawn again as the user types into the
// sample line, and the choice of a face's samples. On the offscreen platform unless
// QT_QPA_PLATFORM says otherwise. Run: build/bin/bench_fontview [--benchmark_filter=...]
#include "benchmain.h"

#include "fontview/fontfile.h"
#include "fontview/fontsheet.h"
#include "fontview/samplescript.h"

#include <QApplication>
#include <QFile>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace gv;

namespace {

struct Face
{
    const char *file;
    const char *typed; // two texts typed in turn: the second one more key
    const char *typedMore;
};
const Face Faces[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Привет", "Привет!"},
    {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", "你好世界", "你好世界！"},
    {"/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf", "مرحبا", "مرحبا بكم"},
};

// The part of the page a window on a 1280-pixel-wide screen shows of each line.
constexpr int ViewWidth = 1280;

// One keystroke in the sample line: the page laid out for the new text and every line of
// its waterfall drawn anew and painted, at the screen's device pixels (the second argument,
// in hundredths: 100 is 1x, 200 is 2x).
void BM_WaterfallRedraw(benchmark::State &state)
{
    const Face &face = Faces[state.range(0)];
    const double scale = state.range(1) / 100.0;
    if (!QFile::exists(QString::fromUtf8(face.file))) {
        state.SkipWithError("the font is not installed (scripts/install-deps.sh)");
        return;
    }
    const FontLoad load = loadFontFile(QString::fromUtf8(face.file));
    if (!load.ok()) {
        state.SkipWithError("the font could not be opened");
        return;
    }
    FontSheet sheet(*load.value(), 96, QApplication::font(), 1, nullptr, scale);
    const QStringList texts{QString::fromUtf8(face.typed), QString::fromUtf8(face.typedMore)};
    sheet.setSampleText(texts[1]);
    QImage image(int(ViewWidth * scale), int(sheet.size().height() * scale), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    int turn = 0;
    int lines = 0;
    for (auto _ : state) {
        sheet.setSampleText(texts[turn++ % 2]);
        // The waterfall: from its first line to the page's end.
        int top = sheet.size().height();
        lines = 0;
        for (const FontSheet::Line &line : sheet.lines()) {
            if (line.kind == FontSheet::Line::Text && !line.label.isEmpty()) {
                top = std::min(top, line.top);
                ++lines;
            }
        }
        QPainter painter(&image);
        sheet.paint(painter, QRect(0, top, ViewWidth, sheet.size().height() - top));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_WaterfallRedraw)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"face", "scale%"})
    ->Args({0, 100})
    ->Args({0, 200})
    ->Args({1, 100})
    ->Args({2, 100});

// Choosing a face's samples from its map (and, for the faces of several Han samples,
// fontconfig's languages): once per face when the page is first laid out.
void BM_SamplesForFace(benchmark::State &state)
{
    const QString file =
        state.range(0) == 0
            ? QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
            : QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    const FontLoad load = QFile::exists(file) ? loadFontFile(file) : FontLoad(QString());
    if (!load.ok()) {
        state.SkipWithError("the font is not installed (scripts/install-deps.sh)");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(samplesForFace(*load.value(), 0));
}
BENCHMARK(BM_SamplesForFace)->Unit(benchmark::kMillisecond)->ArgName("cjk")->Arg(0)->Arg(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return gv::bench::runBenchmarks<QApplication>(argc, argv);
}

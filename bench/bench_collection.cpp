// The Display action with a full collection: the preview line and the whole page of 37
// samples, each row in a fresh font, as every keystroke in the size box costs.
#include "collection/collectionpage.h"
#include "collection/commands.h"
#include "collection/sampletable.h"
#include "font/display.h"
#include "platform/fontlist.h"
#include "platform/gdi.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

// The page as the main window lays it out on a 1280-pixel screen at 96 dpi.
class BenchPage : public gv::CollectionPage
{
public:
    BenchPage() : m_surface(QSize(511, 111)) {}
    void setPageHeight(float) override {}
    void setScrollMax(int) override {}
    gv::DrawingSurface &surface() override { return m_surface; }

private:
    gv::DrawingSurface m_surface;
};

// 37 samples of the installed faces in turn, at the sizes of the size list from 8 to 72.
gv::SampleTable fullTable()
{
    QStringList faces = gv::displayFontFamilies();
    faces.sort();
    if (faces.isEmpty())
        faces << QString();
    const QStringList sizes = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                               "20", "22", "24", "26", "28", "36", "48", "72"};
    gv::SampleTable table;
    for (int r = 0; r < gv::SampleTable::Rows; ++r) {
        gv::SampleSettings s;
        s.faceName = faces[r % faces.size()];
        s.listIndex = r % faces.size();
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
    const gv::SampleTable table = fullTable();
    gv::PreviewLine line;
    line.faceName = table.cell(0, gv::Column::Face).text();
    line.sizeText = QStringLiteral("28");
    line.widthText = QStringLiteral("0");
    line.spacingText = QStringLiteral("0");
    line.sampleText = QStringLiteral("This is the Sample Text");
    gv::DrawingSurface picture3(QSize(511, 83));
    BenchPage page;
    int drawn = 0;
    for (auto _ : state) {
        gv::display(line, picture3);
        drawn = gv::preview(table, line.widthText, line.spacingText, 15.0f, page);
        benchmark::DoNotOptimize(drawn);
    }
    gv::releaseCurrentFont();
    state.counters["rows"] = drawn;
    if (drawn != gv::SampleTable::Rows)
        state.SkipWithError("not every sample could be drawn");
}
BENCHMARK(BM_DisplayActionFullCollection)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    // Fonts need a GUI application; offscreen unless a platform was chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

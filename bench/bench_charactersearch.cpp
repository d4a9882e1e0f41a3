// The Characters page's search, run at each keystroke: a word of a name through every
// character a large CJK face maps (tens of thousands), and through a Latin face's few
// thousand. The field should answer within a frame or two of typing.
#include "fontview/charactersearch.h"

#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

namespace {

const char *const CjkFace = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char *const LatinFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void searchFace(benchmark::State &state, const char *file, const char *query)
{
    if (!QFile::exists(QString::fromLatin1(file))) {
        state.SkipWithError("the font is not installed");
        return;
    }
    const gv::FontLoad load = gv::loadFontFile(QString::fromLatin1(file));
    const gv::CodeMode codes = load.value()->info(0).codes;
    const std::vector<gv::MappedCharacter> characters =
        gv::mappedCharacters(load.value()->face(0), codes);
    const QString text = QString::fromLatin1(query);
    size_t found = 0;
    for (auto _ : state) {
        found = gv::findCharacters(characters, codes, text).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["characters"] = double(characters.size());
    state.counters["found"] = double(found);
}

void BM_SearchCjkFaceByName(benchmark::State &state)
{
    searchFace(state, CjkFace, "zhe capital");
}
BENCHMARK(BM_SearchCjkFaceByName)->Unit(benchmark::kMillisecond);

void BM_SearchCjkFaceByWordStart(benchmark::State &state)
{
    searchFace(state, CjkFace, "cj");
}
BENCHMARK(BM_SearchCjkFaceByWordStart)->Unit(benchmark::kMillisecond);

void BM_SearchLatinFaceByName(benchmark::State &state)
{
    searchFace(state, LatinFace, "zhe capital");
}
BENCHMARK(BM_SearchLatinFaceByName)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

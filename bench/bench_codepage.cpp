// Converting a megabyte of sample text to and from the user's code page, and making the code
// page at start-up: 1252 (most users, no table) beside a single-byte and a double-byte page.
#include "platform/base/codepage.h"

#include <benchmark/benchmark.h>

namespace {

gv::CodePage page(int number)
{
    return gv::CodePage::load(number).value_or(gv::CodePage());
}

QString textFor(int number)
{
    const QString word = number == 932    ? QStringLiteral(u"日本語のテキスト ")
                         : number == 1251 ? QStringLiteral(u"Привет мир ")
                                          : QStringLiteral(u"The quick brown fox ");
    QString text;
    while (text.size() < 1024 * 1024)
        text += word;
    return text;
}

void encode(benchmark::State &state)
{
    const gv::CodePage codePage = page(int(state.range(0)));
    const QString text = textFor(codePage.number());
    for (auto _ : state)
        benchmark::DoNotOptimize(codePage.encodeAfterSpace(text));
    state.SetBytesProcessed(state.iterations() * text.size());
}

void decode(benchmark::State &state)
{
    const gv::CodePage codePage = page(int(state.range(0)));
    const QByteArray bytes = codePage.encode(textFor(codePage.number()));
    for (auto _ : state)
        benchmark::DoNotOptimize(codePage.decode(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// What start-up pays: nothing for 1252, the tables read from iconv for the others.
void load(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(page(int(state.range(0))));
}

} // namespace

BENCHMARK(encode)->Arg(1252)->Arg(1251)->Arg(932)->Unit(benchmark::kMillisecond);
BENCHMARK(decode)->Arg(1252)->Arg(1251)->Arg(932)->Unit(benchmark::kMillisecond);
BENCHMARK(load)->Arg(1252)->Arg(1251)->Arg(932)->Arg(950)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

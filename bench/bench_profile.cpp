// Reading and rewriting a huge settings file, as the External Fonts window does when it
// opens (one key read) and closes (one key written). Besides the time, each run reports
// how far the resident memory rose above where it started, as a multiple of the file's
// size ("peak_x_file").
#include "platform/base/profile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

constexpr qsizetype LineCount = 12'000'000;

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// About 50 MB in 12 million short lines, the section asked for at the end; or every line
// an entry of that section, so that each name is compared.
QString fixture(bool allInSection)
{
    const QString path =
        folder().filePath(allInSection ? QStringLiteral("in.ini") : QStringLiteral("other.ini"));
    if (QFile::exists(path))
        return path;
    QByteArray bytes;
    bytes.reserve(LineCount * 4 + 64);
    bytes += allInSection ? "[Settings]\r\n" : "[Other]\r\n";
    for (qsizetype i = 0; i < LineCount / 2; ++i)
        bytes += "k=v\nabcd\n";
    if (!allInSection)
        bytes += "[Settings]\r\n";
    bytes += "Dir=/home/ann/fonts\r\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

long statusKilobytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return 0;
}

// Starts a new peak of the resident set (Linux: writing 5 to clear_refs resets VmHWM).
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void reportPeak(benchmark::State &state, long startKb, const QString &path)
{
    const double rise = double(statusKilobytes("VmHWM") - startKb) * 1024;
    state.counters["peak_x_file"] = rise / double(QFile(path).size());
    state.counters["file_MB"] = double(QFile(path).size()) / (1 << 20);
}

void BM_ProfileRead(benchmark::State &state)
{
    const QString path = fixture(state.range(0) != 0);
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the fixture");
        return;
    }
    resetPeak();
    const long start = statusKilobytes("VmRSS");
    for (auto _ : state) {
        QByteArray buffer(100, ' ');
        gv::GetPrivateProfileStringA(QStringLiteral("Settings"), QStringLiteral("Dir"), QString(),
                                     buffer, 100, path);
        benchmark::DoNotOptimize(buffer.data());
    }
    reportPeak(state, start, path);
}
BENCHMARK(BM_ProfileRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProfileWrite(benchmark::State &state)
{
    const QString path = fixture(state.range(0) != 0);
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the fixture");
        return;
    }
    resetPeak();
    const long start = statusKilobytes("VmRSS");
    int round = 0;
    for (auto _ : state) {
        // Alternate values of one length, so every round rewrites the whole file.
        const bool written = gv::WritePrivateProfileStringA(
            QStringLiteral("Settings"), QStringLiteral("Dir"),
            QStringLiteral("/home/ann/font%1").arg(round++ % 2), path);
        if (!written)
            state.SkipWithError("the write failed");
    }
    reportPeak(state, start, path);
}
BENCHMARK(BM_ProfileWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();

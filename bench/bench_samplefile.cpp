// Opening large sample files (any file may be opened) and saving a full collection.
#include "benchmain.h"

#include "collection/samplefile.h"
#include "collection/samplefilecommands.h"
#include "collection/sampletable.h"
#include "platform/desktop/filedialog.h"
#include "platform/desktop/uiservices.h"
#include "support/scriptedfiledialog.h"
#include "support/scripteduiservices.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

class NoWindow : public gv::CollectionWindow
{
public:
    void clearPage() override {}
    void clearPreviewLine() override {}
    void focusFontList() override {}
    void setSpacingText(const QString &) override {}
    void setWidthText(const QString &) override {}
    void preview() override {}
};

// The directory is created on first use and removed with its contents when the static is destroyed
// at program exit.
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Returns an empty path when the file can't be opened or takes fewer bytes than given.
QString writeFixture(const QString &name, const QByteArray &bytes)
{
    const QString path = folder().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The fixed seed gives the same bytes on every run, so timings stay comparable.
    QRandomGenerator random(4711);
    // Fills whole 32-bit words only, so size must be a multiple of 4: 10 MiB makes 2,621,440
    // words, with no uninitialized tail.
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return bytes;
}

QByteArray manyLines(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += "Face" + QByteArray::number(i) + "\t12\t0\t0\t0\t" + QByteArray::number(i) +
                 "\tThe quick brown fox\r\n";
    return bytes;
}

gv::SampleTable fullTable()
{
    gv::SampleTable table;
    for (int r = 0; r < gv::SampleTable::Rows; ++r)
        table.setRow(r, {gv::Cell(QStringLiteral("Face %1").arg(r)), gv::Cell("12"),
                         gv::Cell(std::int16_t(1)), gv::Cell(std::int16_t(0)),
                         gv::Cell(std::int16_t(0)), gv::Cell(std::int16_t(r)),
                         gv::Cell("The quick brown fox jumps over the lazy dog")});
    return table;
}

void openFile(benchmark::State &state, const QString &path)
{
    gv::SampleTable table;
    gv::ScriptedFileDialog dialog;
    gv::ScriptedUiServices ui;
    NoWindow window;
    gv::SampleFileCommands commands(table, dialog, ui, window, QStringLiteral("/"));
    for (auto _ : state) {
        // One answer is queued for each open; the table is kept between iterations, so later opens
        // start with what the previous one left.
        dialog.answers.push_back(path);
        if (commands.open() != gv::Err::None)
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(table);
    }
}

void BM_OpenBinary10MB(benchmark::State &state)
{
    static const QString path = writeFixture("binary.gvs", randomBytes(10 * 1024 * 1024));
    openFile(state, path);
}
BENCHMARK(BM_OpenBinary10MB)->Unit(benchmark::kMillisecond);

void BM_Open100000Lines(benchmark::State &state)
{
    // Static because the library may call this function several times while choosing an iteration
    // count; the file is written only once.
    static const QString path = writeFixture("lines.gvs", manyLines(100000));
    openFile(state, path);
}
BENCHMARK(BM_Open100000Lines)->Unit(benchmark::kMillisecond);

// Save As over an existing file (the prompt answered OK): write beside, flush, rename.
void BM_SaveFullCollection(benchmark::State &state)
{
    gv::SampleTable table = fullTable();
    gv::ScriptedFileDialog dialog;
    gv::ScriptedUiServices ui;
    NoWindow window;
    gv::SampleFileCommands commands(table, dialog, ui, window, QStringLiteral("/"));
    const QString path = folder().filePath(QStringLiteral("full.gvs"));
    for (auto _ : state) {
        dialog.answers.push_back(path);
        if (commands.saveAs() != gv::Err::None)
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveFullCollection)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return gv::bench::runBenchmarks<QCoreApplication>(argc, argv);
}

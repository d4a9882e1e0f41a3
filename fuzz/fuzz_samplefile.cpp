// The sample file's reader and writer on arbitrary bytes. Lines come out the same however
// the bytes arrive; the collection read from the bytes, written and read again, is the same
// collection, and writing it again gives the same bytes.
#include "collection/samplefile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkLines(QByteArrayView bytes)
{
    const std::vector<QByteArray> whole = gv::splitSampleLines(bytes);
    for (const QByteArray &line : whole)
        check(!line.contains('\r'));

    // Pieces of a size the input chooses, as a file arrives in reads.
    const qsizetype piece = bytes.isEmpty() ? 1 : 1 + quint8(bytes[0]) % 17;
    gv::SampleLineSplitter all(std::numeric_limits<std::size_t>::max());
    gv::SampleLineSplitter first(gv::SampleTable::Rows);
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        const QByteArrayView part = bytes.sliced(at, std::min(piece, bytes.size() - at));
        all.feed(part);
        first.feed(part);
    }
    all.finish();
    first.finish();
    check(all.lines() == whole && all.lineCount() == whole.size());
    check(first.lineCount() == whole.size());
    const std::size_t kept = std::min<std::size_t>(whole.size(), gv::SampleTable::Rows);
    check(first.lines().size() == kept &&
          std::equal(first.lines().begin(), first.lines().end(), whole.begin()));
}

void checkRoundTrip(QByteArrayView bytes)
{
    gv::SampleTable table;
    gv::readSampleFile(bytes, table);
    const QByteArray written = gv::writeSampleFile(table);

    gv::SampleTable again;
    gv::readSampleFile(written, again);
    const int samples = table.collectionSize();
    check(again.collectionSize() == samples);
    for (int r = 0; r < samples; ++r) {
        for (int c = 0; c < gv::SampleTable::Columns; ++c) {
            QString expected = table.cell(r, c).text();
            // A face name is a name in the list: a line break read into it is written as a
            // space, or the file would not read back.
            if (c == gv::Column::Face)
                expected.replace(u'\n', u' ');
            check(again.cell(r, c).text() == expected);
        }
    }
    check(gv::writeSampleFile(again) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    checkLines(bytes);
    checkRoundTrip(bytes);
    return 0;
}

#pragma once

#include "collection/sampletable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <cstddef>
#include <vector>

namespace gv {

// The sample file (.gvs): one record per stored sample, its seven cells joined by TAB and
// ended by CR LF, one more CR LF after the last record. No header, quoting or escaping;
// one Windows-1252 byte per character. These functions know nothing of dialogs or files.

// The file's bytes for the collection: rows from 0 up to the first free row.
QByteArray writeSampleFile(const SampleTable &table);

// Cuts bytes into lines as they arrive, in pieces of any size. A line ends at CR or CR LF
// and the terminator is not part of it; LF alone is an ordinary character; a last line
// without terminator is still a line. Only the first `keep` lines are held: the rest are
// counted and dropped, so a huge file costs no more memory than its first lines.
class SampleLineSplitter
{
public:
    explicit SampleLineSplitter(std::size_t keep) : m_keep(keep) {}

    void feed(QByteArrayView bytes);
    // Ends the last line when the bytes did not end with a terminator.
    void finish();

    const std::vector<QByteArray> &lines() const { return m_lines; }
    // Every line seen, kept or not.
    std::size_t lineCount() const { return m_count; }

private:
    void append(QByteArrayView part);
    void endLine();

    std::size_t m_keep;
    std::vector<QByteArray> m_lines;
    std::size_t m_count = 0;
    QByteArray m_current;
    bool m_partial = false; // bytes seen since the last terminator
    bool m_afterCr = false; // the last piece ended in CR: an LF that follows belongs to it
};

// All lines of `bytes` (see SampleLineSplitter).
std::vector<QByteArray> splitSampleLines(QByteArrayView bytes);

// Splits one line into `row`: cells 0 to 5 take the text before each of the first six TABs,
// cell 6 the rest (which may hold more TABs). With fewer TABs, cells past the last field are
// left as they are and the last field still goes to cell 6, so a line without TAB leaves
// the face cell untouched.
void readSampleRecord(QStringView line, SampleTable::Row &row);

// Reads lines into `table`, line n into row n; lines past the last row are dropped. Cells
// get texts. The caller empties the table first.
void readSampleLines(const std::vector<QByteArray> &lines, SampleTable &table);
void readSampleFile(QByteArrayView bytes, SampleTable &table);

} // namespace gv

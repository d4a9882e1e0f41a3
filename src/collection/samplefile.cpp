#include "samplefile.h"

#include "platform/base/codepage.h"

#include <algorithm>
#include <utility>

namespace gv {

namespace {
constexpr char Tab = '\t';
constexpr char Cr = '\r';
constexpr char Lf = '\n';
// A cell's text as a record holds it. A TAB ends a cell and a CR a record, so within a cell
// they are written as spaces, or the file would not read back (a family name may hold
// them); the last cell takes the rest of its line, TABs included. A face name is a name in
// the list: no line break of any kind stays in it. Other LFs are ordinary characters,
// written back as they were read.
QString writtenCell(QString text, int column)
{
    const bool face = column == Column::Face;
    const bool last = column == SampleTable::Columns - 1;
    const auto breaks = [&](QChar ch) {
        return ch == QLatin1Char(Cr) || (ch == QLatin1Char(Tab) && !last) ||
               (ch == QLatin1Char(Lf) && face);
    };
    if (std::any_of(text.cbegin(), text.cend(), breaks))
        std::replace_if(text.begin(), text.end(), breaks, QLatin1Char(' '));
    return text;
}

} // namespace

QByteArray writeSampleFile(const SampleTable &table)
{
    QString text;
    for (int r = 0; r < SampleTable::Rows && !table.isFree(r); ++r) {
        for (int c = 0; c < SampleTable::Columns; ++c) {
            if (c > 0)
                text += QLatin1Char(Tab);
            text += writtenCell(table.cell(r, c).text(), c);
        }
        text += QLatin1String("\r\n");
    }
    text += QLatin1String("\r\n");
    return ansiCodePage().encode(text);
}

void SampleLineSplitter::append(QByteArrayView part)
{
    m_partial = true;
    if (m_count < m_keep)
        m_current += part;
}

void SampleLineSplitter::endLine()
{
    if (m_count < m_keep)
        m_lines.push_back(std::exchange(m_current, {}));
    ++m_count;
    m_partial = false;
}

void SampleLineSplitter::feed(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    qsizetype pos = 0;
    if (m_afterCr && size > 0) {
        m_afterCr = false;
        if (bytes[0] == Lf)
            pos = 1;
    }
    while (pos < size) {
        const qsizetype cr = bytes.indexOf(Cr, pos);
        if (cr < 0) {
            append(bytes.sliced(pos));
            return;
        }
        append(bytes.sliced(pos, cr - pos));
        endLine();
        pos = cr + 1;
        if (pos == size)
            m_afterCr = true;
        else if (bytes[pos] == Lf)
            ++pos;
    }
}

void SampleLineSplitter::finish()
{
    if (m_partial)
        endLine();
    m_afterCr = false;
}

std::vector<QByteArray> splitSampleLines(QByteArrayView bytes)
{
    SampleLineSplitter splitter(static_cast<std::size_t>(-1));
    splitter.feed(bytes);
    splitter.finish();
    return splitter.lines();
}

void readSampleRecord(QStringView line, SampleTable::Row &row)
{
    QStringView rest = line;
    for (int c = 0; c < SampleTable::Columns - 1; ++c) {
        const qsizetype tab = rest.indexOf(QLatin1Char(Tab));
        if (tab < 0)
            break; // no TAB left: the remaining cells up to 5 are not assigned
        row[c] = Cell(rest.first(tab).toString());
        rest = rest.sliced(tab + 1);
    }
    row[Column::Sample] = Cell(rest.toString());
}

void readSampleLines(const std::vector<QByteArray> &lines, SampleTable &table)
{
    const int used = static_cast<int>(std::min<std::size_t>(lines.size(), SampleTable::Rows));
    const CodePage &page = ansiCodePage();
    for (int r = 0; r < used; ++r) {
        SampleTable::Row row = table.row(r);
        readSampleRecord(page.decode(lines[r]), row);
        table.setRow(r, row);
    }
}

void readSampleFile(QByteArrayView bytes, SampleTable &table)
{
    SampleLineSplitter splitter(SampleTable::Rows);
    splitter.feed(bytes);
    splitter.finish();
    readSampleLines(splitter.lines(), table);
}

} // namespace gv

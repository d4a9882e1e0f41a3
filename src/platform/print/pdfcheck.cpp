/*
 * Checks a PDF held in memory from its end backwards: the end marker leads to the startxref
 * number, that number to the table, and the table to the header of each object in use. The first
 * mismatch returns false, and true comes only from reaching the trailer after at least one
 * subsection. The small parsers share a position that number() advances, so the reads must stay in
 * order.
 */
#include "platform/print/pdfcheck.h"

#include <QByteArray>

#include <optional>

namespace gv {

namespace {

bool isPdfSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// Reads an unsigned decimal at pos (after blanks), moving pos past it.
std::optional<qint64> number(QByteArrayView data, qsizetype &pos)
{
    while (pos < data.size() && isPdfSpace(data[pos]))
        ++pos;
    const qsizetype start = pos;
    qint64 value = 0;
    // Stopping at 15 digits keeps the value below 10^15, so count * 20 further down cannot
    // overflow a qint64.
    while (pos < data.size() && data[pos] >= '0' && data[pos] <= '9' && pos - start < 15)
        value = value * 10 + (data[pos++] - '0');
    if (pos == start)
        return std::nullopt;
    return value;
}

bool startsWithAt(QByteArrayView data, qsizetype pos, QByteArrayView what)
{
    return pos >= 0 && pos <= data.size() && data.sliced(pos).startsWith(what);
}

} // namespace

bool pdfIsWhole(QByteArrayView pdf)
{
    if (!pdf.startsWith("%PDF-"))
        return false;
    qsizetype end = pdf.size();
    while (end > 0 && isPdfSpace(pdf[end - 1]))
        --end;
    if (!pdf.first(end).endsWith("%%EOF"))
        return false;

    const qsizetype tail = qMax<qsizetype>(0, end - 1024);
    const qsizetype startxref = pdf.lastIndexOf(QByteArrayView("startxref"));
    // Also covers a missing keyword: lastIndexOf then gives -1, and tail is never below 0.
    if (startxref < tail)
        return false;
    qsizetype pos = startxref + 9;
    const std::optional<qint64> table = number(pdf, pos);
    if (!table || *table >= startxref || !startsWithAt(pdf, *table, "xref"))
        return false;

    // Subsections "first count", each followed by count entries of 20 bytes:
    // "oooooooooo ggggg n" and a two-byte line end.
    pos = *table + 4;
    int subsections = 0;
    for (;;) {
        while (pos < startxref && isPdfSpace(pdf[pos]))
            ++pos;
        if (startsWithAt(pdf, pos, "trailer"))
            return subsections > 0;
        const std::optional<qint64> first = number(pdf, pos);
        const std::optional<qint64> count = number(pdf, pos);
        if (!first || !count)
            return false;
        while (pos < startxref && (pdf[pos] == ' ' || pdf[pos] == '\r' || pdf[pos] == '\n'))
            ++pos;
        // Keeps every 20-byte slice below inside the data.
        if (*count < 0 || pos + *count * 20 > startxref)
            return false;
        for (qint64 i = 0; i < *count; ++i, pos += 20) {
            const QByteArrayView entry = pdf.sliced(pos, 20);
            // Ten offset digits, a blank, five generation digits and a blank put the type letter
            // at index 17.
            if (entry[17] != 'n')
                continue; // a free entry
            qsizetype at = 0;
            const std::optional<qint64> offset = number(entry, at);
            const std::optional<qint64> generation = number(entry, at);
            if (!offset || !generation || *offset >= *table)
                return false;
            // In a subsection "4 3", the entry at i = 2 with generation 00000 must point at "6 0
            // obj".
            const QByteArray header =
                QByteArray::number(*first + i) + ' ' + QByteArray::number(*generation) + " obj";
            if (!startsWithAt(pdf, *offset, header))
                return false;
        }
        ++subsections;
    }
}

} // namespace gv

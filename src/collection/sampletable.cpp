/*
 * Converts a cell's text or integer to the form a caller asks for, and searches and compacts the
 * fixed set of rows. No count of samples is stored: whether a row is free is read from its face
 * cell on every call.
 */
#include "sampletable.h"

#include "platform/base/numeric.h"

namespace gv {

QString Cell::text() const
{
    if (const auto *s = std::get_if<QString>(&m_value))
        return *s;
    if (const auto *n = std::get_if<std::int16_t>(&m_value))
        return QString::number(*n);
    return {};
}

double Cell::numericValue() const
{
    if (const auto *n = std::get_if<std::int16_t>(&m_value))
        return *n;
    return gv::numericValue(text());
}

std::optional<std::int16_t> Cell::integerValue() const
{
    if (isEmpty())
        return std::int16_t{0};
    return roundToInt16(numericValue());
}

int SampleTable::firstFreeRow() const
{
    for (int r = 0; r < Rows; ++r) {
        if (isFree(r))
            return r;
    }
    return Rows;
}

int SampleTable::firstRowWithFace(const QString &face) const
{
    for (int r = 0; r < Rows; ++r) {
        if (cell(r, Column::Face).text() == face)
            return r;
    }
    return -1;
}

void SampleTable::removeRow(int row)
{
    if (row < 0 || row >= Rows)
        return;
    // Going upward copies each row to its new place before it is overwritten; for the last row the
    // loop does nothing.
    for (int i = row; i < Rows - 1; ++i)
        m_rows.at(i) = m_rows.at(i + 1);
    clearRow(Rows - 1);
}

} // namespace gv

#pragma once

#include "collection/sampletable.h"

#include <QString>

#include <cstdint>

namespace gv::test {

// A sample as Add stores it: texts for face, size and sample, integers for the switches.
inline void addSample(SampleTable &table, int row, const QString &face, const QString &size,
                      const QString &text, int bold = 0, int underline = 0, int italic = 0)
{
    table.setRow(row,
                 {Cell(face), Cell(size), Cell(std::int16_t(bold)), Cell(std::int16_t(underline)),
                  Cell(std::int16_t(italic)), Cell(std::int16_t(row)), Cell(text)});
}

} // namespace gv::test

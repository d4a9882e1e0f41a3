#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

namespace gv {

// One cell of the sample table: empty, a text, or a 16-bit integer. Rows added in the main
// window hold integers in the switch and position columns; rows read from a file hold texts.
class Cell
{
public:
    Cell() = default;
    Cell(const QString &text) : m_value(text) {}
    Cell(const char *text) : m_value(QString::fromUtf8(text)) {}
    Cell(std::int16_t number) : m_value(number) {}

    bool isEmpty() const { return std::holds_alternative<std::monostate>(m_value); }
    bool isText() const { return std::holds_alternative<QString>(m_value); }
    bool isNumber() const { return std::holds_alternative<std::int16_t>(m_value); }

    // The cell as text: the text itself, an integer in plain decimal ("-1"), empty as "".
    QString text() const;
    // The numeric value of the cell's text (0 when it holds no number).
    double numericValue() const;
    // The cell rounded half-even to 16 bits; empty gives 0, a value outside the range none.
    std::optional<std::int16_t> integerValue() const;

    friend bool operator==(const Cell &, const Cell &) = default;

private:
    std::variant<std::monostate, QString, std::int16_t> m_value;
};

namespace Column {
inline constexpr int Face = 0;
inline constexpr int Size = 1;
inline constexpr int Bold = 2;
inline constexpr int Underline = 3;
inline constexpr int Italic = 4;
inline constexpr int ListIndex = 5;
inline constexpr int Sample = 6;
} // namespace Column

// The collection's table: 37 rows of 7 cells, fixed in size. A row is free when its face
// cell is empty or holds the empty text; the collection is the run of stored samples
// before the first free row.
class SampleTable
{
public:
    static constexpr int Rows = 37;
    static constexpr int Columns = 7;
    // The main window's Add stores into rows 0 to 35 only; row 36 is filled from files.
    static constexpr int AddCapacity = 36;

    using Row = std::array<Cell, Columns>;

    const Cell &cell(int row, int column) const { return m_rows.at(row).at(column); }
    void setCell(int row, int column, const Cell &value) { m_rows.at(row).at(column) = value; }
    const Row &row(int row) const { return m_rows.at(row); }
    void setRow(int row, const Row &cells) { m_rows.at(row) = cells; }

    bool isFree(int row) const { return cell(row, Column::Face).text().isEmpty(); }
    // The first free row, or Rows when none is free: the number of samples in the collection.
    int firstFreeRow() const;
    int collectionSize() const { return firstFreeRow(); }

    // The first row (0 to 36) whose face cell reads exactly as the face, an empty cell as the
    // empty text; -1 when none does.
    int firstRowWithFace(const QString &face) const;
    // Takes the row out: the rows behind it move up one place and the last row becomes free.
    void removeRow(int row);

    void clearRow(int row) { m_rows.at(row) = Row{}; }
    void clear() { m_rows = {}; }

    friend bool operator==(const SampleTable &, const SampleTable &) = default;

private:
    std::array<Row, Rows> m_rows{};
};

} // namespace gv

#include "printcollection.h"

#include "platform/base/errors.h"
#include "platform/base/numeric.h"
#include "platform/desktop/uiservices.h"
#include "platform/print/printdialog.h"
#include "platform/print/printer.h"

#include <cmath>
#include <limits>

namespace gv {

namespace {

// The value of a cell the way an assignment to a numeric property takes it.
std::optional<double> cellAsNumber(const Cell &cell, int &error)
{
    if (cell.isEmpty())
        return 0.0;
    if (cell.isNumber())
        return cell.numericValue();
    const std::optional<double> value = strictNumericValue(cell.text());
    if (!value)
        error = Err::TypeMismatch;
    return value;
}

int setSwitch(Printer &printer, int (Printer::*setter)(bool), const Cell &cell)
{
    int error = Err::None;
    const std::optional<bool> on = cellAsSwitch(cell, error);
    if (!on)
        return error;
    return (printer.*setter)(*on);
}

int setSampleFont(const SampleTable &table, int row, Printer &printer)
{
    if (const int err = printer.setFontName(table.cell(row, Column::Face).text()))
        return err;
    int error = Err::None;
    const std::optional<double> size = cellAsFontSize(table.cell(row, Column::Size), error);
    if (!size)
        return error;
    if (const int err = printer.setFontSize(*size))
        return err;
    if (const int err = setSwitch(printer, &Printer::setFontBold, table.cell(row, Column::Bold)))
        return err;
    if (const int err =
            setSwitch(printer, &Printer::setFontUnderline, table.cell(row, Column::Underline)))
        return err;
    return setSwitch(printer, &Printer::setFontItalic, table.cell(row, Column::Italic));
}

int setCaptionFont(Printer &printer)
{
    if (const int err = printer.setFontName(CaptionFontName))
        return err;
    if (const int err = printer.setFontSize(CaptionFontSize))
        return err;
    if (const int err = printer.setFontBold(false))
        return err;
    if (const int err = printer.setFontUnderline(false))
        return err;
    return printer.setFontItalic(false);
}

int printDocument(const SampleTable &table, Printer &printer, UiServices &ui)
{
    if (const int err = printer.setScaleLeft(-PrintMargin))
        return err;
    if (const int err = printer.setScaleTop(-PrintMargin))
        return err;
    if (const int err = printer.setCurrentX(0))
        return err;
    if (const int err = printer.setCurrentY(0))
        return err;
    if (const int err = printer.printLine(QStringLiteral(" ")))
        return err;

    for (int row = 0; row < SampleTable::Rows && !table.isFree(row); ++row) {
        if (const int err = setSampleFont(table, row, printer))
            return err;
        ui.doEvents();
        if (const int err = printer.printLine(table.cell(row, Column::Sample).text()))
            return err;
        if (const int err = setCaptionFont(printer))
            return err;
        const QString caption = table.cell(row, Column::Face).text() + QStringLiteral(" (") +
                                table.cell(row, Column::Size).text() + u')';
        if (const int err = printer.printLine(caption))
            return err;
        if (const int err = printer.printLine(QString()))
            return err;
    }
    return printer.endDoc();
}

} // namespace

std::optional<double> cellAsFontSize(const Cell &cell, int &error)
{
    const std::optional<double> value = cellAsNumber(cell, error);
    if (!value)
        return std::nullopt;
    // The property is single precision.
    if (!std::isfinite(*value) || std::fabs(*value) > std::numeric_limits<float>::max()) {
        error = Err::Overflow;
        return std::nullopt;
    }
    return value;
}

std::optional<bool> cellAsSwitch(const Cell &cell, int &error)
{
    const std::optional<double> value = cellAsNumber(cell, error);
    if (!value)
        return std::nullopt;
    return *value != 0;
}

int printCollection(const SampleTable &table, PrintDialog &dialog, Printer &printer, UiServices &ui)
{
    dialog.cancelError = true;
    dialog.flags = PrintCommandFlags;
    if (const int err = dialog.showPrinter())
        return err;

    const int err = printDocument(table, printer, ui);
    if (err != Err::None)
        printer.killDoc();
    return err;
}

} // namespace gv

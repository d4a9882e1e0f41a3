/*
 * Prints a copy of the sample table through the printer object, converting stored cells to font
 * properties on the way. printCollection shows the dialog, hands the copy to printDocument and
 * abandons the document if that fails. For each row printDocument sets the sample's font, prints
 * its text, then switches to the caption font. Each step returns an Err, and the first failure
 * travels straight up to printCollection.
 */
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
Result<double> cellAsNumber(const Cell &cell)
{
    // Cells read from a file are texts, while those stored by Add may be numbers, so both forms
    // must convert. The text "12" gives 12, but "12pt" is a type mismatch.
    if (cell.isEmpty())
        return 0.0;
    if (cell.isNumber())
        return cell.numericValue();
    if (const std::optional<double> value = strictNumericValue(cell.text()))
        return *value;
    return Err::TypeMismatch;
}

// The setter is passed as a member pointer so that the three styles share one conversion. A cell
// that does not convert returns its error before the printer is touched.
Err setSwitch(Printer &printer, Err (Printer::*setter)(bool), const Cell &cell)
{
    const Result<bool> on = cellAsSwitch(cell);
    if (!on)
        return on.error();
    return (printer.*setter)(*on);
}

Err setSampleFont(const SampleTable &table, int row, Printer &printer)
{
    if (const Err err = printer.setFontName(table.cell(row, Column::Face).text()); failed(err))
        return err;
    const Result<double> size = cellAsFontSize(table.cell(row, Column::Size));
    if (!size)
        return size.error();
    if (const Err err = printer.setFontSize(*size); failed(err))
        return err;
    if (const Err err = setSwitch(printer, &Printer::setFontBold, table.cell(row, Column::Bold));
        failed(err))
        return err;
    if (const Err err =
            setSwitch(printer, &Printer::setFontUnderline, table.cell(row, Column::Underline));
        failed(err))
        return err;
    return setSwitch(printer, &Printer::setFontItalic, table.cell(row, Column::Italic));
}

Err setCaptionFont(Printer &printer)
{
    // All five properties are set because the sample just printed leaves its own on the printer.
    if (const Err err = printer.setFontName(CaptionFontName); failed(err))
        return err;
    if (const Err err = printer.setFontSize(CaptionFontSize); failed(err))
        return err;
    if (const Err err = printer.setFontBold(false); failed(err))
        return err;
    if (const Err err = printer.setFontUnderline(false); failed(err))
        return err;
    return printer.setFontItalic(false);
}

Err printDocument(const SampleTable &table, Printer &printer, UiServices &ui)
{
    // With the left and top edges at -720, coordinate 0 lies 720 twips inside them, so moving to
    // (0, 0) starts the text at the margin.
    if (const Err err = printer.setScaleLeft(-PrintMargin); failed(err))
        return err;
    if (const Err err = printer.setScaleTop(-PrintMargin); failed(err))
        return err;
    if (const Err err = printer.setCurrentX(0); failed(err))
        return err;
    if (const Err err = printer.setCurrentY(0); failed(err))
        return err;
    if (const Err err = printer.printLine(QStringLiteral(" ")); failed(err))
        return err;

    // An empty collection skips the loop but still ends a document holding the one line above.
    // Samples after a free row are not printed.
    for (int row = 0; row < SampleTable::Rows && !table.isFree(row); ++row) {
        if (const Err err = setSampleFont(table, row, printer); failed(err))
            return err;
        ui.doEvents();
        if (const Err err = printer.printLine(table.cell(row, Column::Sample).text()); failed(err))
            return err;
        if (const Err err = setCaptionFont(printer); failed(err))
            return err;
        // The size cell's text is used, not the converted number: face Arial with size 24 gives
        // "Arial (24)".
        const QString caption = table.cell(row, Column::Face).text() + QStringLiteral(" (") +
                                table.cell(row, Column::Size).text() + u')';
        if (const Err err = printer.printLine(caption); failed(err))
            return err;
        // This spacer is printed while the caption font is still set; the next row then sets its
        // own.
        if (const Err err = printer.printLine(QString()); failed(err))
            return err;
    }
    return printer.endDoc();
}

} // namespace

// Zero and negative sizes pass through, so an empty size cell reaches setFontSize as 0. The
// finiteness test is needed for NaN, which would slip past the comparison with the float maximum;
// 1e39 is finite but still overflows.
Result<double> cellAsFontSize(const Cell &cell)
{
    const Result<double> value = cellAsNumber(cell);
    if (!value)
        return value;
    // The property is single precision.
    if (!std::isfinite(*value) || std::fabs(*value) > std::numeric_limits<float>::max())
        return Err::Overflow;
    return value;
}

Result<bool> cellAsSwitch(const Cell &cell)
{
    const Result<double> value = cellAsNumber(cell);
    if (!value)
        return value.error();
    // A grayed check box, stored as 2, therefore prints with the style on.
    return *value != 0;
}

Err printCollection(const SampleTable &table, PrintDialog &dialog, Printer &printer, UiServices &ui)
{
    // The events let run while printing may change the table itself.
    const SampleTable collection = table;
    // Makes a cancelled dialog come back as an error, so the return below also covers Cancel,
    // before any document is begun.
    dialog.cancelError = true;
    dialog.flags = PrintCommandFlags;
    if (const Err err = dialog.showPrinter(); failed(err))
        return err;

    const Err err = printDocument(collection, printer, ui);
    // A failing endDoc lands here too. The error returned is the one that stopped the printing,
    // whatever killDoc does.
    if (failed(err))
        printer.killDoc();
    return err;
}

} // namespace gv

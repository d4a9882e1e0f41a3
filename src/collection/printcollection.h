#pragma once

#include "collection/sampletable.h"
#include "platform/base/result.h"

#include <optional>

namespace gv {

class Printer;
class PrintDialog;
class UiServices;

// What the print command asks of the print dialog: no page range, no selection, all pages,
// and no print-to-file box.
inline constexpr int PrintCommandFlags = 0x10000C;

// Where the page's origin goes, in twips from the printable area's top-left corner.
inline constexpr double PrintMargin = 720;

// The caption font: face and size; bold, underline and italic are off.
inline const QString CaptionFontName = QStringLiteral("Arial");
inline constexpr double CaptionFontSize = 12;

// Prints the collection as one document: shows the print dialog, moves the origin half an
// inch in, prints a line with one space, then for each sample up to the first free row its
// text in its own face, size and style, a caption "Face (size)" with the size as typed, and
// an empty line, and ends the document. Events are let run before each sample line; the
// document is printed from a copy of the table taken when the command starts, so that an
// Open, a Clear All or an edit run meanwhile neither changes nor cuts short the document
// being laid out. Returns Err::None when the document was ended, else the error that ended
// the command (Cancel when the dialog was cancelled); nothing is shown. A failure after the
// dialog abandons the document begun, with no EndDoc.
Err printCollection(const SampleTable &table, PrintDialog &dialog, Printer &printer,
                    UiServices &ui);

// A cell as a printer font size, converted the way a property assignment converts it: a
// number as it is, an empty cell as 0, a text only when the whole text reads as a number.
// Type mismatch for any other text, Overflow beyond single precision.
Result<double> cellAsFontSize(const Cell &cell);

// A cell as a font style switch: on for a non-zero number or a text that reads as one, off
// for an empty cell; Type mismatch for a text that is no number.
Result<bool> cellAsSwitch(const Cell &cell);

} // namespace gv

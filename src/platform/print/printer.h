#pragma once

#include "platform/base/errors.h"

#include <QString>

namespace gv {

// The printer object: a page measured in twips (1440 to the inch) whose origin the program
// moves with ScaleLeft and ScaleTop, a current position and a current font, printed on one
// line at a time. A document begins with the first line printed and ends with EndDoc.
// Every operation returns Err::None or the error number that made it fail.
class Printer
{
public:
    virtual ~Printer() = default;

    // The coordinates of the printable area's top-left corner: with -720, the point 0 lies
    // half an inch in from that corner.
    virtual Err setScaleLeft(double twips) = 0;
    virtual Err setScaleTop(double twips) = 0;
    virtual Err setCurrentX(double twips) = 0;
    virtual Err setCurrentY(double twips) = 0;

    virtual Err setFontName(const QString &name) = 0;
    virtual Err setFontSize(double points) = 0;
    virtual Err setFontBold(bool on) = 0;
    virtual Err setFontUnderline(bool on) = 0;
    virtual Err setFontItalic(bool on) = 0;

    // Prints the text at the current position in the current font, then moves the position
    // to x = 0, one line height of that font lower.
    virtual Err printLine(const QString &text) = 0;
    // Ends the document and hands it to the printer.
    virtual Err endDoc() = 0;
    // Abandons the document begun since the last EndDoc: none of it reaches the printer.
    virtual Err killDoc() = 0;
};

} // namespace gv

/*
 * Draws the sample line into a cleared surface with one program-wide GDI font, which is replaced
 * at each drawing and otherwise lives on until releaseCurrentFont() deletes it.
 */
#include "display.h"

#include "makefont.h"

#include "platform/base/codepage.h"
#include "platform/base/numeric.h"

namespace gv {

HFONT &CurrentFont()
{
    static HFONT font = 0;
    return font;
}

void releaseCurrentFont()
{
    if (CurrentFont() != 0)
        DeleteObject(CurrentFont());
    CurrentFont() = 0;
}

int previewLineY(const LOGFONT &request)
{
    return request.lfHeight <= 40 ? 24 : 1;
}

void display(const PreviewLine &line, DrawingSurface &picture3)
{
    picture3.clear();
    if (CurrentFont() != 0)
        DeleteObject(CurrentFont());
    const LOGFONT request = makefont(line.faceName, line.sizeText, line.bold, line.underline,
                                     line.italic, line.widthText);
    CurrentFont() = CreateFontIndirectA(request);
    if (CurrentFont() == 0)
        return;
    const HFONT previous = SelectObject(picture3, CurrentFont());
    const int y = previewLineY(request);
    SetTextCharacterExtra(picture3, roundToInt32(numericValue(line.spacingText)));
    const QByteArray bytes = ansiCodePage().encodeAfterSpace(line.sampleText);
    TextOutA(picture3, 1, y, bytes.constData(), static_cast<int>(bytes.size()));
    // Puts the earlier font back, so that CurrentFont is no longer selected into the surface when
    // the next drawing or releaseCurrentFont() deletes it.
    SelectObject(picture3, previous);
}

} // namespace gv

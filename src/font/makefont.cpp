#include "makefont.h"

#include "platform/base/codepage.h"
#include "platform/base/numeric.h"

#include <algorithm>

namespace gv {

LOGFONT makefont(const QString &faceName, const QString &sizeText, bool bold, bool underline,
                 bool italic, const QString &widthText)
{
    LOGFONT lf;
    lf.lfHeight = roundToInt32(numericValue(sizeText) / 0.6);
    lf.lfWidth = roundToInt32(numericValue(widthText));
    lf.lfEscapement = 0;
    lf.lfOrientation = 0;
    lf.lfWeight = bold ? 700 : 100;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfUnderline = underline ? 1 : 0;
    lf.lfStrikeOut = 0;
    lf.lfCharSet = 1;
    lf.lfOutPrecision = 0;
    lf.lfClipPrecision = 0;
    lf.lfQuality = 0;
    lf.lfPitchAndFamily = 0;
    // The record holds 31 bytes of name and its terminating 0; a longer name is cut, never
    // within a double-byte character.
    const CodePage &page = ansiCodePage();
    const QByteArray name = page.encode(faceName);
    const qsizetype length = page.wholeCharacters(name, lf.lfFaceName.size() - 1);
    std::copy_n(name.constData(), length, lf.lfFaceName.begin());
    return lf;
}

} // namespace gv

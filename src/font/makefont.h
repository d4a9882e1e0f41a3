#pragma once

#include "platform/gdi/fonts.h"

#include <QString>

namespace gv {

// The font request for a face, a size text (points as typed), three style flags and a
// width text: cell height = size / 0.6 and width as numeric values rounded half-even,
// weight 700 or 100, the face name in the 8-bit code page.
LOGFONT makefont(const QString &faceName, const QString &sizeText, bool bold, bool underline,
                 bool italic, const QString &widthText);

} // namespace gv

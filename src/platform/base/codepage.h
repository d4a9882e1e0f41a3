#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace gv {

// The "ANSI" code page of the program: Windows-1252. All 256 byte values survive a
// round trip; the five bytes that 1252 leaves undefined map to the C1 controls with
// the same value (U+0081, U+008D, U+008F, U+0090, U+009D). A character without a
// byte becomes '?'. One byte per UTF-16 code unit, so lengths are kept.
QByteArray toAnsi(QStringView text);
QString fromAnsi(QByteArrayView bytes);
// The 8-bit text of a drawn line: a leading space, then the text. One pass, no copy of the
// text in between: sample texts can be megabytes long.
QByteArray toAnsiAfterSpace(QStringView text);

} // namespace gv

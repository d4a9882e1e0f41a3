#pragma once

#include <QByteArrayView>

namespace gv {

// True when a PDF file written in one go (as Qt's PDF engine writes it) holds together: it
// ends in "%%EOF", its "startxref" points at its cross-reference table, and every object
// that table lists begins where the table says. The engine counts the bytes it means to
// write, not those that reached the file, so a write that failed part-way (a full disk)
// shows as a table that points beside its objects or as a missing end.
bool pdfIsWhole(QByteArrayView pdf);

} // namespace gv

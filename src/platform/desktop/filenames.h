#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

class QUrl;

namespace gv {

// File names on Linux are bytes, usually but not always UTF-8. QFile::decodeName turns
// bytes that are not UTF-8 into U+FFFD, so such a file could no longer be opened or
// handed on. These two keep every byte: valid UTF-8 decodes as usual, and each byte of an
// invalid sequence becomes the lone surrogate U+DC00 + byte ("surrogate escape"), which
// encodeFileName turns back into that byte. encodeFileName(decodeFileName(b)) == b for
// every b; other lone surrogates, which no decoded name holds, encode as '?'.
QString decodeFileName(QByteArrayView bytes);
QByteArray encodeFileName(QStringView name);

// The name as it can be shown: each escaped byte becomes U+FFFD, the replacement mark.
QString displayFileName(QStringView name);

// The local file a file: URL names, its percent-escaped bytes decoded as decodeFileName
// decodes a name (QUrl::toLocalFile would turn bytes that are not UTF-8 into U+FFFD); an
// empty text for a URL that names no local file.
QString localFileOfUrl(const QUrl &url);

// The bytes of an absolute form of the path: a relative path is put under the current
// folder (as the system reports it, bytes unchanged). Nothing is resolved or cleaned.
QByteArray absoluteFileNameBytes(QStringView path);

} // namespace gv

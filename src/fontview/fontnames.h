#pragma once

#include <QByteArrayView>
#include <QLocale>
#include <QString>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace gv {

// The language the user reads (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as the toolkit reads
// them): a font's names in it are shown before its English ones.
QLocale nameLanguage();

// The text of a TrueType/OpenType name table entry with the given name ID, from the record
// that suits the reader best: the reader's language (its Windows language and region
// exactly, then its language), then US English, other English, a record without a stated
// language, anything else; Windows records before Unicode and Macintosh ones. Windows and
// Unicode records are UTF-16 (big-endian), Macintosh Roman records Mac Roman; records in
// other encodings are passed over. Untidied; empty when the face has no such entry.
QString bestSfntName(FT_Face face, FT_UShort nameId, const QLocale &language);

// Mac Roman bytes as text.
QString decodeMacRoman(QByteArrayView bytes);

} // namespace gv

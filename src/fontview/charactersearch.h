#pragma once

#include "charactermap.h"

#include <QStringView>

#include <vector>

namespace gv {

// Finds characters among a face's mapped ones (in the order of the map) by what the user
// types:
// - one character: that character;
// - "U+4E2D", "u+4e2d" or "0x4E2D": that code point;
// - hexadecimal digits alone ("4E2D"): that code point first, then the characters whose
//   Unicode names hold the text ("CJK UNIFIED IDEOGRAPH-4E2D" does);
// - anything else: words of the Unicode name, in any case and any order, each of which
//   must be a word of the name or the start of one ("zhe capital" finds CYRILLIC CAPITAL
//   LETTER ZHE, "cyr cap zh" too). Names whose words all fit whole come first.
// Returns the indexes of the matching characters, each once; none for a blank query.
std::vector<int> findCharacters(const std::vector<MappedCharacter> &characters, CodeMode codes,
                                QStringView query);

} // namespace gv

#include "charactersearch.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace gv {

namespace {

std::optional<char32_t> hexCodePoint(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > 6)
        return std::nullopt;
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    // toUInt takes a sign and blanks too; only digits are a code point here.
    const bool allHex = std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
    if (!ok || !allHex || value > 0x10FFFF)
        return std::nullopt;
    return char32_t(value);
}

// How well the words of a query fit a Unicode name: every word a whole word of the name
// (CYRILLIC CAPITAL LETTER ZHE for "zhe capital"), every word the start of one (for "cyr
// cap zh"), or not at all. Names split at blanks and hyphens ("IDEOGRAPH-4E2D").
enum class Fit
{
    None,
    Starts,
    Whole,
};

bool isSeparator(char c)
{
    return c == ' ' || c == '-';
}

Fit fitOfName(std::string_view name, const std::vector<std::string> &words)
{
    Fit fit = Fit::Whole;
    for (const std::string &word : words) {
        bool whole = false;
        bool starts = false;
        for (size_t at = name.find(word); at != std::string_view::npos && !whole;
             at = name.find(word, at + 1)) {
            if (at > 0 && !isSeparator(name[at - 1]))
                continue;
            starts = true;
            const size_t end = at + word.size();
            whole = end == name.size() || isSeparator(name[end]);
        }
        if (!starts)
            return Fit::None;
        if (!whole)
            fit = Fit::Starts;
    }
    return fit;
}

// The better fit of the character's name and its corrected alias, as ICU spells them
// (upper-case ASCII).
Fit fitOfCharacter(char32_t character, const std::vector<std::string> &words)
{
    Fit best = Fit::None;
    char buffer[128];
    for (const UCharNameChoice choice : {U_UNICODE_CHAR_NAME, U_CHAR_NAME_ALIAS}) {
        UErrorCode error = U_ZERO_ERROR;
        const int32_t length =
            u_charName(UChar32(character), choice, buffer, sizeof buffer, &error);
        if (U_FAILURE(error) || length <= 0)
            continue;
        const std::string_view name(buffer, size_t(std::min<int32_t>(length, sizeof buffer)));
        best = std::max(best, fitOfName(name, words));
        if (best == Fit::Whole)
            break; // the alias cannot fit better
    }
    return best;
}

} // namespace

std::vector<int> findCharacters(const std::vector<MappedCharacter> &characters, CodeMode codes,
                                QStringView query)
{
    std::vector<int> found;
    const QString text = query.trimmed().toString();
    if (text.isEmpty())
        return found;
    const auto addCodePoint = [&](char32_t wanted) {
        for (size_t i = 0; i < characters.size(); ++i) {
            if (unicodeCharacter(characters[i].code, codes) == wanted ||
                characters[i].code == wanted) {
                found.push_back(int(i));
                return;
            }
        }
    };

    const QList<uint> ucs4 = text.toUcs4();
    if (ucs4.size() == 1) {
        addCodePoint(char32_t(ucs4.first()));
        return found;
    }
    if (text.startsWith(u"U+", Qt::CaseInsensitive) ||
        text.startsWith(u"0x", Qt::CaseInsensitive)) {
        if (const std::optional<char32_t> code = hexCodePoint(QStringView(text).mid(2)))
            addCodePoint(*code);
        return found;
    }
    if (const std::optional<char32_t> code = hexCodePoint(text))
        addCodePoint(*code);

    // Names are upper-case ASCII; a word with anything else in it is in no name.
    std::vector<std::string> words;
    const QString upper = text.toUpper().replace(u'-', u' ');
    for (const QString &word : upper.split(u' ', Qt::SkipEmptyParts)) {
        for (const QChar c : word) {
            if (c.unicode() > 0x7F)
                return found;
        }
        words.push_back(word.toStdString());
    }
    if (words.empty())
        return found;
    // Whole words first, then names where the words only begin words, each in the map's order.
    const int first = found.empty() ? -1 : found.front();
    std::vector<int> starting;
    for (size_t i = 0; i < characters.size(); ++i) {
        if (int(i) == first)
            continue;
        switch (fitOfCharacter(unicodeCharacter(characters[i].code, codes), words)) {
        case Fit::Whole:
            found.push_back(int(i));
            break;
        case Fit::Starts:
            starting.push_back(int(i));
            break;
        case Fit::None:
            break;
        }
    }
    found.insert(found.end(), starting.begin(), starting.end());
    return found;
}

} // namespace gv

/*
 * Finds the entry of a font's name table that best suits a reader's language and decodes it to
 * text. bestSfntName turns the locale into the table's own language numbers with readerOf, rates
 * each record of the wanted name with languageScore, and decodes a record only when it beats the
 * best so far. The language weighs first and the platform only breaks ties. Nothing is kept
 * between calls; the tables are constant.
 */
#include "fontnames.h"

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <QStringList>

#include <array>

namespace gv {

namespace {

// Unicode values for the Mac Roman bytes from 0x80 up, indexed by byte minus 0x80. The order is
// the encoding's, so entries must not be moved or sorted.
constexpr std::array<char16_t, 128> MacRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3,
    0x00E5, 0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3,
    0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA,
    0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D,
    0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE,
    0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// Windows primary language identifiers (the low ten bits of a language ID).
struct WindowsLanguage
{
    QLocale::Language language;
    quint16 primary;
};
// Some languages share a number: Croatian, Serbian and Bosnian are all 0x1A, so a match on the
// primary language cannot tell them apart. A language not listed leaves Reader::primary at 0 and
// is matched only through Macintosh codes or language tags.
constexpr WindowsLanguage WindowsLanguages[] = {
    {QLocale::Arabic, 0x01},
    {QLocale::Bulgarian, 0x02},
    {QLocale::Catalan, 0x03},
    {QLocale::Chinese, 0x04},
    {QLocale::Czech, 0x05},
    {QLocale::Danish, 0x06},
    {QLocale::German, 0x07},
    {QLocale::Greek, 0x08},
    {QLocale::English, 0x09},
    {QLocale::Spanish, 0x0A},
    {QLocale::Finnish, 0x0B},
    {QLocale::French, 0x0C},
    {QLocale::Hebrew, 0x0D},
    {QLocale::Hungarian, 0x0E},
    {QLocale::Icelandic, 0x0F},
    {QLocale::Italian, 0x10},
    {QLocale::Japanese, 0x11},
    {QLocale::Korean, 0x12},
    {QLocale::Dutch, 0x13},
    {QLocale::NorwegianBokmal, 0x14},
    {QLocale::NorwegianNynorsk, 0x14},
    {QLocale::Polish, 0x15},
    {QLocale::Portuguese, 0x16},
    {QLocale::Romanian, 0x18},
    {QLocale::Russian, 0x19},
    {QLocale::Croatian, 0x1A},
    {QLocale::Serbian, 0x1A},
    {QLocale::Bosnian, 0x1A},
    {QLocale::Slovak, 0x1B},
    {QLocale::Albanian, 0x1C},
    {QLocale::Swedish, 0x1D},
    {QLocale::Thai, 0x1E},
    {QLocale::Turkish, 0x1F},
    {QLocale::Urdu, 0x20},
    {QLocale::Indonesian, 0x21},
    {QLocale::Ukrainian, 0x22},
    {QLocale::Belarusian, 0x23},
    {QLocale::Slovenian, 0x24},
    {QLocale::Estonian, 0x25},
    {QLocale::Latvian, 0x26},
    {QLocale::Lithuanian, 0x27},
    {QLocale::Persian, 0x29},
    {QLocale::Vietnamese, 0x2A},
    {QLocale::Armenian, 0x2B},
    {QLocale::Azerbaijani, 0x2C},
    {QLocale::Basque, 0x2D},
    {QLocale::Macedonian, 0x2F},
    {QLocale::Afrikaans, 0x36},
    {QLocale::Georgian, 0x37},
    {QLocale::Hindi, 0x39},
    {QLocale::Irish, 0x3C},
    {QLocale::Malay, 0x3E},
    {QLocale::Kazakh, 0x3F},
    {QLocale::Kyrgyz, 0x40},
    {QLocale::Swahili, 0x41},
    {QLocale::Uzbek, 0x43},
    {QLocale::Tatar, 0x44},
    {QLocale::Bengali, 0x45},
    {QLocale::Punjabi, 0x46},
    {QLocale::Gujarati, 0x47},
    {QLocale::Tamil, 0x49},
    {QLocale::Telugu, 0x4A},
    {QLocale::Kannada, 0x4B},
    {QLocale::Malayalam, 0x4C},
    {QLocale::Marathi, 0x4E},
    {QLocale::Mongolian, 0x50},
    {QLocale::Welsh, 0x52},
    {QLocale::Khmer, 0x53},
    {QLocale::Lao, 0x54},
    {QLocale::Galician, 0x56},
    {QLocale::Sinhala, 0x5B},
    {QLocale::Amharic, 0x5E},
    {QLocale::Nepali, 0x61},
};

// Macintosh language codes of the languages Mac Roman writes.
struct MacLanguage
{
    QLocale::Language language;
    quint16 code;
};
// Limited to Mac Roman because bestSfntName skips Macintosh records in other encodings.
constexpr MacLanguage MacLanguages[] = {
    {QLocale::English, 0},         {QLocale::French, 1},   {QLocale::German, 2},
    {QLocale::Italian, 3},         {QLocale::Dutch, 4},    {QLocale::Swedish, 5},
    {QLocale::Spanish, 6},         {QLocale::Danish, 7},   {QLocale::Portuguese, 8},
    {QLocale::NorwegianBokmal, 9}, {QLocale::Finnish, 13},
};

// Cuts the region off a language ID: 0x0C07 and 0x0407 both give 0x07, German.
constexpr quint16 PrimaryMask = 0x3FF;

// Chinese names come in two scripts; Taiwan, Hong Kong and Macao read the traditional one.
bool traditionalChinese(quint16 windowsLanguage)
{
    // Meant for Chinese IDs only: anything else gives false, which for a Chinese ID stands for the
    // simplified script.
    return windowsLanguage == 0x0404 || windowsLanguage == 0x0C04 || windowsLanguage == 0x1404;
}

// What the reader's language is in the name table's terms.
struct Reader
{
    quint16 primary = 0; // Windows primary language; 0 for none known
    quint16 windows = 0; // Windows language and region, as near as known
    int mac = -1;        // Macintosh language code, or -1
    QString tag;         // "ru", "zh-Hant"... for language-tag records
};

Reader readerOf(const QLocale &locale)
{
    Reader reader;
    // Each language stands in the table once, so running on after a match changes nothing.
    for (const WindowsLanguage &w : WindowsLanguages) {
        if (w.language == locale.language())
            reader.primary = w.primary;
    }
    for (const MacLanguage &m : MacLanguages) {
        if (m.language == locale.language())
            reader.mac = m.code;
    }
    // 0x0400 is the first region of a language, so German 0x07 becomes 0x0407. Regions not refined
    // below keep this value, and their own records then match by primary language alone.
    reader.windows = reader.primary ? quint16(0x0400 | reader.primary) : 0;
    const QLocale::Territory territory = locale.territory();
    if (locale.language() == QLocale::Chinese) {
        const bool traditional = locale.script() == QLocale::TraditionalChineseScript ||
                                 territory == QLocale::Taiwan || territory == QLocale::HongKong ||
                                 territory == QLocale::Macao;
        // The order matters: Hong Kong and Macao also count as traditional and would get Taiwan's
        // 0x0404 if that were tested first. Singapore comes after it, so a traditional-script
        // locale there gets 0x0404 too.
        reader.windows = territory == QLocale::HongKong    ? 0x0C04
                         : territory == QLocale::Macao     ? 0x1404
                         : traditional                     ? 0x0404
                         : territory == QLocale::Singapore ? 0x1004
                                                           : 0x0804;
    } else if (locale.language() == QLocale::English && territory == QLocale::UnitedKingdom) {
        reader.windows = 0x0809;
    } else if (locale.language() == QLocale::Portuguese && territory == QLocale::Portugal) {
        // Without this, Portugal would get 0x0416, the Brazilian ID, from the general rule above.
        reader.windows = 0x0816;
    } else if (locale.language() == QLocale::French && territory == QLocale::Canada) {
        reader.windows = 0x0C0C;
    } else if (locale.language() == QLocale::Spanish && territory == QLocale::Spain) {
        reader.windows = 0x0C0A;
    }
    // Holds the language without script or region, which is why languageScore compares only the
    // first part of a record's tag. It stays empty for the C locale, and tag records then score 0.
    if (locale.language() != QLocale::C && locale.language() != QLocale::AnyLanguage)
        reader.tag = QLocale::languageToCode(locale.language());
    return reader;
}

QString decodeUtf16BigEndian(const FT_Byte *bytes, FT_UInt length)
{
    QString text;
    text.reserve(qsizetype(length / 2));
    // An odd byte at the end is dropped: 5 bytes give 2 units. Characters beyond the BMP arrive as
    // two units and form a surrogate pair in the QString unchanged.
    for (FT_UInt i = 0; i + 1 < length; i += 2)
        text.append(QChar(char16_t((bytes[i] << 8) | bytes[i + 1])));
    return text;
}

// How well a record's language suits the reader; -1 for a language tag record that names
// another language than the reader's, which still beats nothing.
int languageScore(const FT_SfntName &name, const Reader &reader, FT_Face face)
{
    // The scale is 40 for the exact language and region, 30 for the language, 25 for Chinese in
    // the other script, 20 for American English, 15 for other English, 10 for no stated language
    // and 0 for the rest. No branch goes below 0, so any readable record still beats having none.
    if (name.platform_id == TT_PLATFORM_MACINTOSH) {
        if (reader.mac >= 0 && name.language_id == reader.mac)
            return 30;
        return name.language_id == TT_MAC_LANGID_ENGLISH ? 15 : 0;
    }
    // Must come before the Windows comparisons: such an ID is a number in the table's tag list,
    // and masking 0x8004 would give 4 and pass for Chinese.
    if (name.language_id >= 0x8000) {
        // A language tag ("ru", "zh-Hant") stored in the table itself.
        FT_SfntLangTag tag;
        if (reader.tag.isEmpty() || FT_Get_Sfnt_LangTag(face, name.language_id, &tag) != 0)
            return 0;
        // Only the part before the first hyphen is needed, so 64 bytes, or 32 characters, are
        // enough however long the stored tag claims to be.
        const QString text = decodeUtf16BigEndian(tag.string, qMin<FT_UInt>(tag.string_len, 64));
        const QString language = text.section(u'-', 0, 0);
        if (language.compare(reader.tag, Qt::CaseInsensitive) == 0)
            return 30;
        return language.compare(u"en", Qt::CaseInsensitive) == 0 ? 15 : 0;
    }
    if (name.platform_id == TT_PLATFORM_APPLE_UNICODE)
        return 10; // no language stated
    const quint16 language = name.language_id;
    // 0 means the reader's language has no known Windows ID and must not match a record whose ID
    // is 0.
    if (reader.windows && language == reader.windows)
        return 40;
    if (reader.primary && (language & PrimaryMask) == reader.primary) {
        // For a reader in Taiwan, a Hong Kong record (0x0C04) scores 30 and a mainland one
        // (0x0804) 25, which still beats American English at 20.
        if (reader.primary == 0x04 &&
            traditionalChinese(language) != traditionalChinese(reader.windows))
            return 25; // the other script
        return 30;
    }
    if (language == TT_MS_LANGID_ENGLISH_UNITED_STATES)
        return 20;
    return (language & PrimaryMask) == 0x09 ? 15 : 0;
}

} // namespace

QLocale nameLanguage()
{
    // The first of the system's user interface languages decides; the system locale itself serves
    // only when that list is empty.
    const QStringList languages = QLocale::system().uiLanguages();
    return languages.isEmpty() ? QLocale::system() : QLocale(languages.first());
}

QString decodeMacRoman(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        // char may be signed; without the cast, bytes from 0x80 up would be negative, pass for
        // ASCII and never reach the table. Byte 0x85 reads entry 5, U+00D6.
        const auto byte = static_cast<unsigned char>(c);
        text.append(byte < 0x80 ? QChar(char16_t(byte)) : QChar(MacRomanHigh[byte - 0x80]));
    }
    return text;
}

QString bestSfntName(FT_Face face, FT_UShort nameId, const QLocale &language)
{
    if (!face || !FT_IS_SFNT(face))
        return QString();
    const Reader reader = readerOf(language);
    // Below the lowest possible score of 0, so the first readable record is taken whatever its
    // language.
    int bestScore = -1;
    QString best;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != nameId || !name.string)
            continue;
        // Rank among records whose language suits equally well: Microsoft before Unicode before
        // Macintosh.
        int platform = 0;
        if (name.platform_id == TT_PLATFORM_MICROSOFT &&
            (name.encoding_id == TT_MS_ID_UNICODE_CS || name.encoding_id == TT_MS_ID_UCS_4 ||
             name.encoding_id == TT_MS_ID_SYMBOL_CS))
            platform = 2;
        else if (name.platform_id == TT_PLATFORM_APPLE_UNICODE)
            platform = 1;
        else if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN)
            platform = 0;
        else
            continue; // an encoding we do not read
        // With the platform at most 2, a factor of 4 lets no platform outweigh a better language:
        // for a French reader, a French Macintosh record gets 30 * 4 + 0 = 120 and an American
        // Windows one 20 * 4 + 2 = 82.
        const int score = languageScore(name, reader, face) * 4 + platform;
        // On equal scores the earlier record stays, and the text of a record that loses is not
        // decoded.
        if (score <= bestScore)
            continue;
        // Long texts (licences) run to pages; none runs to this.
        const FT_UInt length = qMin<FT_UInt>(name.string_len, 65536);
        bestScore = score;
        // Macintosh Roman text has one byte per character, the other accepted encodings are read
        // as two-byte units. The stored string has no terminating zero, so the length must go
        // along.
        best = name.platform_id == TT_PLATFORM_MACINTOSH
                   ? decodeMacRoman(QByteArrayView(reinterpret_cast<const char *>(name.string),
                                                   qsizetype(length)))
                   : decodeUtf16BigEndian(name.string, length);
    }
    // Empty when no record has this name ID in an encoding that is read; faceNames relies on that
    // to try its next source.
    return best;
}

} // namespace gv

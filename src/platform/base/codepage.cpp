/*
 * Converts text between UTF-16 and Windows code pages. CodePage::load questions iconv byte by byte
 * and pair by pair, once, and keeps the answers in constant Tables behind a shared pointer; after
 * that, encoding and decoding are lookups without iconv. A CodePage without tables is treated as
 * 1252 and uses the built-in conversion functions instead. fromEnvironment chooses a page from the
 * environment, and setAnsiCodePage stores the one that ansiCodePage hands out to the whole
 * process.
 */
#include "platform/base/codepage.h"

#include <QtEndian>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <iconv.h>
#include <vector>

namespace gv {

namespace {

// Bytes 0x80 to 0x9F of Windows-1252; the five undefined ones keep their C1 value.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t toUnicode1252(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return HighControls[byte - 0x80];
    return byte;
}

char toByte1252(char16_t c)
{
    // U+0080 to U+009F are left to the search below: U+0081 is in the table at index 1 and returns
    // as 0x81, while U+0080 is not there, since byte 0x80 is the euro sign, and becomes '?'.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

// Where an undefined byte goes when its Latin-1 character has a byte of its own already.
constexpr char32_t PrivateUseBase = 0xF700;
constexpr char32_t PrivateUseLast = 0xF8FF;

// iconv implementations differ in the names they know, so each page carries a second one, tried
// when the first does not open a decoder.
struct Page
{
    int number;
    const char *iconvName;
    const char *fallbackName;
};

constexpr std::array<Page, 14> Pages = {{
    {874, "WINDOWS-874", "CP874"},
    {932, "CP932", "WINDOWS-31J"},
    {936, "CP936", "GBK"},
    {949, "CP949", "UHC"},
    {950, "CP950", "BIG5"},
    {1250, "WINDOWS-1250", "CP1250"},
    {1251, "WINDOWS-1251", "CP1251"},
    {1252, "WINDOWS-1252", "CP1252"},
    {1253, "WINDOWS-1253", "CP1253"},
    {1254, "WINDOWS-1254", "CP1254"},
    {1255, "WINDOWS-1255", "CP1255"},
    {1256, "WINDOWS-1256", "CP1256"},
    {1257, "WINDOWS-1257", "CP1257"},
    {1258, "WINDOWS-1258", "CP1258"},
}};

const Page *pageOf(int number)
{
    for (const Page &page : Pages) {
        if (page.number == number)
            return &page;
    }
    return nullptr;
}

// The bytes that start a two-byte character, as Windows reads them.
bool leadByteOf(int number, unsigned char byte)
{
    switch (number) {
    case 932:
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
        return byte >= 0x81 && byte <= 0xFE;
    default:
        return false;
    }
}

// An iconv conversion, closed with its owner.
class Converter
{
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (isOpen())
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;
    // iconv_open reports failure as -1 cast to iconv_t, not as null.
    bool isOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input, or returns false.
    bool convert(const char *in, std::size_t size, char *out, std::size_t &outSize)
    {
        // Puts the descriptor back in its initial state: an earlier conversion may have failed
        // midway and left some state behind.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        // iconv's signature wants a non-const pointer, though it does not write to the input.
        char *input = const_cast<char *>(in);
        std::size_t inLeft = size;
        char *output = out;
        std::size_t outLeft = outSize;
        if (iconv(m_cd, &input, &inLeft, &output, &outLeft) == std::size_t(-1) || inLeft != 0)
            return false;
        // Pages that combine characters hold the last one back until the end.
        if (iconv(m_cd, nullptr, nullptr, &output, &outLeft) == std::size_t(-1))
            return false;
        // outSize comes in as the room in the buffer and goes out as the bytes written; on failure
        // it keeps its old value.
        outSize -= outLeft;
        return true;
    }

private:
    iconv_t m_cd;
};

// One character decoded from bytes, or 0 when they are not exactly one character.
char32_t decodeOne(Converter &decoder, const char *bytes, std::size_t size)
{
    char out[16];
    std::size_t outSize = sizeof(out);
    // UTF-32LE takes four bytes for a character and adds no byte order mark, so a size of 4 means
    // exactly one. The buffer has room for four characters, so a sequence that gives two is
    // noticed here.
    if (!decoder.convert(bytes, size, out, outSize) || outSize != 4)
        return 0;
    const char32_t c = qFromLittleEndian<quint32>(out);
    // The tables hold 16-bit units, so a character past U+FFFF counts as undefined.
    return c > 0 && c <= 0xFFFF ? c : 0;
}

} // namespace

// Filled by load and constant from then on. In fromUnicode 0 means no code, yet it is also the
// proper code of U+0000, so a reader has to tell that character apart.
struct CodePage::Tables
{
    bool doubleByte = false;
    std::array<bool, 256> lead{};
    std::array<char16_t, 256> single{};
    std::vector<char16_t> pairs;      // lead x 256 + trail -> character, 0: undefined
    std::vector<quint16> fromUnicode; // character -> byte or lead x 256 + trail, 0: none
};

// With m_tables null, the methods below take their 1252 branch.
CodePage::CodePage() = default;

CodePage::CodePage(int number, std::shared_ptr<const Tables> tables)
    : m_number(number), m_tables(std::move(tables))
{}

std::optional<CodePage> CodePage::load(int number)
{
    const Page *page = pageOf(number);
    if (page == nullptr)
        return std::nullopt;
    if (number == 1252)
        return CodePage();

    // A Converter can be neither copied nor assigned, so the second name gets a new object through
    // the pointer.
    auto decoder = std::make_unique<Converter>("UTF-32LE", page->iconvName);
    if (!decoder->isOpen())
        decoder = std::make_unique<Converter>("UTF-32LE", page->fallbackName);
    if (!decoder->isOpen())
        return std::nullopt;

    auto tables = std::make_shared<Tables>();
    tables->fromUnicode.assign(0x10000, 0);
    for (int b = 0; b < 256; ++b)
        tables->lead[b] = leadByteOf(number, static_cast<unsigned char>(b));
    // 0x81 is a lead byte in all four double-byte pages, so this one test tells the two kinds of
    // page apart.
    tables->doubleByte = leadByteOf(number, 0x81);
    // Codes of characters that more than one byte sequence decodes to: the code page's own
    // encoder says which one it writes.
    std::vector<char16_t> shared;
    const auto define = [&](quint16 code, char32_t c) {
        // The first code to claim a character holds it for now. decodeOne gives nothing above
        // U+FFFF, which keeps this index inside the table.
        quint16 &slot = tables->fromUnicode[c];
        if (slot == 0 || c == 0)
            slot = code;
        else
            shared.push_back(char16_t(c));
    };

    std::array<bool, 256> undefined{};
    for (int b = 0; b < 256; ++b) {
        if (tables->lead[b])
            continue;
        const char byte = static_cast<char>(b);
        // Byte 0 is mapped by hand, because decodeOne's 0 means failure.
        const char32_t c = b == 0 ? 0 : decodeOne(*decoder, &byte, 1);
        if (b != 0 && c == 0) {
            undefined[b] = true;
            continue;
        }
        tables->single[b] = char16_t(c);
        define(quint16(b), c);
    }
    if (tables->doubleByte) {
        tables->pairs.assign(0x10000, 0);
        for (int lead = 0x81; lead < 256; ++lead) {
            if (!tables->lead[lead])
                continue;
            // A lead byte is no character by itself, but decode can still meet one at the end of
            // the data or before a trail byte that does not fit, so it is given a character below.
            undefined[lead] = true;
            for (int trail = 0x40; trail < 0xFF; ++trail) {
                const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const char32_t c = decodeOne(*decoder, bytes, 2);
                if (c == 0)
                    continue;
                // In page 932, lead 0x82 and trail 0xA0 make code 0x82A0; pairs[0x82A0] becomes
                // U+3042, and fromUnicode[0x3042] becomes 0x82A0.
                const auto code = quint16(lead << 8 | trail);
                tables->pairs[code] = char16_t(c);
                define(code, c);
            }
        }
    }
    // Undefined bytes (lead bytes standing alone among them) keep their value.
    for (int b = 0x80; b < 256; ++b) {
        if (!undefined[b])
            continue;
        // A lone lead byte 0x81 aims for U+F781. In a single-byte page an undefined 0x81 stays
        // U+0081 unless another byte already decodes to that.
        char32_t c = tables->doubleByte || tables->fromUnicode[b] != 0 ? PrivateUseBase + b : b;
        // Double-byte pages put their user-defined characters in the private-use area too.
        for (char32_t free = PrivateUseLast; tables->fromUnicode[c] != 0; --free)
            c = free;
        tables->single[b] = char16_t(c);
        tables->fromUnicode[c] = quint16(b);
    }
    if (!shared.empty()) {
        Converter encoder(page->iconvName, "UTF-32LE");
        for (const char16_t c : shared) {
            char in[4];
            qToLittleEndian<quint32>(c, in);
            char out[8];
            std::size_t outSize = sizeof(out);
            // If the encoder does not open or turns the character down, the code that was defined
            // first stays.
            if (!encoder.isOpen() || !encoder.convert(in, 4, out, outSize))
                continue;
            if (outSize == 1)
                tables->fromUnicode[c] = static_cast<unsigned char>(out[0]);
            else if (outSize == 2)
                tables->fromUnicode[c] = quint16(static_cast<unsigned char>(out[0]) << 8 |
                                                 static_cast<unsigned char>(out[1]));
        }
    }
    return CodePage(number, std::move(tables));
}

// The codeset plays no part. "sr_RS.UTF-8@latin" splits into language sr, territory rs and
// modifier latin, and gives 1250; without the modifier it gives 1251.
int CodePage::numberForLocale(QByteArrayView localeName)
{
    // language[_territory][.codeset][@modifier]
    const QByteArray name = localeName.toByteArray().toLower();
    qsizetype end = name.size();
    // The language and territory end at whichever of the two marks comes first.
    for (const char stop : {'.', '@'}) {
        const qsizetype at = name.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    const qsizetype underscore = name.indexOf('_');
    // An underscore counts only before that end; one inside the codeset or the modifier must not
    // split the name.
    const QByteArray language = name.left(underscore >= 0 && underscore < end ? underscore : end);
    const QByteArray territory = underscore >= 0 && underscore < end
                                     ? name.mid(underscore + 1, end - underscore - 1)
                                     : QByteArray();
    const qsizetype at = name.indexOf('@');
    const QByteArray modifier = at >= 0 ? name.mid(at + 1) : QByteArray();

    const auto isOneOf = [&language](std::initializer_list<const char *> languages) {
        for (const char *l : languages) {
            if (language == l)
                return true;
        }
        return false;
    };
    // Languages written in more than one script: the modifier names the other one.
    if (isOneOf({"sr", "bs", "az", "uz"})) {
        // Serbian is taken as Cyrillic unless the modifier says latin; the other three are
        // Cyrillic only when the modifier says so.
        const bool cyrillic = modifier == "cyrillic" || (language == "sr" && modifier != "latin");
        if (cyrillic)
            return 1251;
        return language == "az" || language == "uz" ? 1254 : 1250;
    }
    if (isOneOf({"cs", "pl", "hu", "sk", "sl", "hr", "ro", "sq", "sh", "tk"}))
        return 1250;
    if (isOneOf({"ru", "uk", "be", "bg", "mk", "kk", "ky", "tt", "mn", "ba", "sah", "tg", "cv"}))
        return 1251;
    if (language == "el")
        return 1253;
    if (language == "tr")
        return 1254;
    if (isOneOf({"he", "iw", "yi"}))
        return 1255;
    if (isOneOf({"ar", "fa", "ur", "ug"}))
        return 1256;
    if (isOneOf({"et", "lv", "lt"}))
        return 1257;
    if (language == "vi")
        return 1258;
    if (language == "th")
        return 874;
    if (language == "ja")
        return 932;
    if (language == "ko")
        return 949;
    // Taiwan, Hong Kong and Macau use traditional characters, page 950; a bare "zh" gets the
    // simplified page, 936.
    if (language == "zh")
        return territory == "tw" || territory == "hk" || territory == "mo" ? 950 : 936;
    // Languages not listed above end here, and so do the names "C" and "POSIX".
    return 1252;
}

int CodePage::numberFromEnvironment()
{
    bool ok = false;
    const int chosen = qEnvironmentVariableIntValue("GLYVARIN_CODEPAGE", &ok);
    // A value that is no number, or a page not in Pages, is passed over and the locale decides.
    if (ok && pageOf(chosen) != nullptr)
        return chosen;
    // An empty variable counts as unset, as it does for the C library.
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        // The first variable with a value decides alone: with LC_ALL=C and LANG=ja_JP the result
        // is 1252, not 932.
        const char *value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return numberForLocale(value);
    }
    return 1252;
}

CodePage CodePage::fromEnvironment()
{
    const int number = numberFromEnvironment();
    if (number == 1252)
        return CodePage(); // no table, no iconv: most users start without either
    // A page that iconv cannot open becomes 1252, so the caller gets a usable page in every case.
    return load(number).value_or(CodePage());
}

bool CodePage::isDoubleByte() const
{
    return m_tables && m_tables->doubleByte;
}

bool CodePage::isLeadByte(unsigned char byte) const
{
    return m_tables && m_tables->lead[byte];
}

namespace {

// The bytes of text in a code page's tables, after `lead` bytes left for the caller. One
// pass into a buffer made once: sample texts can be megabytes long.
QByteArray encodeWith(const CodePage::Tables &tables, QStringView text, qsizetype lead)
{
    // A code unit takes at most two bytes; only a character written as its parts takes more.
    const qsizetype perUnit = tables.doubleByte ? 2 : 1;
    QByteArray bytes(lead + text.size() * perUnit, Qt::Uninitialized);
    qsizetype at = lead;
    const auto put = [&](char32_t c) {
        const quint16 code = c <= 0xFFFF ? tables.fromUnicode[c] : 0;
        // Nothing has been written when this fails, so the caller can try another way. Code 0 is
        // right for U+0000 alone.
        if (code == 0 && c != 0)
            return false;
        // A code above 0xFF is a pair, written lead byte first.
        if (code > 0xFF)
            bytes[at++] = static_cast<char>(code >> 8);
        bytes[at++] = static_cast<char>(code & 0xFF);
        return true;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        // ASCII goes out as its own byte without a lookup, whatever the tables hold for it.
        if (unit.unicode() < 0x80) {
            bytes[at++] = static_cast<char>(unit.unicode());
            continue;
        }
        char32_t c = unit.unicode();
        // The pair is taken as one character, so one that cannot be written leaves a single '?'. A
        // surrogate without its partner goes on alone.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(unit, text[++i]);
        if (put(c))
            continue;
        // Pages that write accents apart from their letters (Hebrew points, Vietnamese
        // tones) take a composed character as its parts.
        const QString parts = QChar::decomposition(c);
        const qsizetype before = at;
        bool whole = !parts.isEmpty() && QChar::decompositionTag(c) == QChar::Canonical;
        // The buffer was sized by code units, and each part may need two bytes, so it grows before
        // any part is written. In page 1258, U+00E3 has no byte and goes out as the letter a,
        // 0x61, and the combining tilde U+0303, 0xDE.
        if (whole)
            bytes.resize(bytes.size() + parts.size() * 2);
        for (qsizetype p = 0; whole && p < parts.size(); ++p)
            whole = put(parts[p].unicode());
        // The parts go out all together or not at all: moving back to where they began drops those
        // already written.
        if (!whole) {
            at = before;
            bytes[at++] = '?';
        }
    }
    bytes.truncate(at);
    return bytes;
}

} // namespace

QByteArray CodePage::encode(QStringView text) const
{
    if (!m_tables)
        return toAnsi(text);
    return encodeWith(*m_tables, text, 0);
}

QByteArray CodePage::encodeAfterSpace(QStringView text) const
{
    if (!m_tables)
        return toAnsiAfterSpace(text);
    QByteArray bytes = encodeWith(*m_tables, text, 1);
    // encodeWith leaves this first byte uninitialized, so it has to be filled in here.
    bytes[0] = ' ';
    return bytes;
}

QString CodePage::decode(QByteArrayView bytes) const
{
    if (!m_tables)
        return fromAnsi(bytes);
    QString text;
    // Each step below uses up at least one byte and appends one character, so this room is enough.
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // A pair without a character falls through: the lead byte is decoded alone, and the next
        // byte is then looked at afresh. In page 932 the bytes 41 82 A0 give A and U+3042.
        if (m_tables->lead[byte] && i + 1 < bytes.size()) {
            const char16_t c =
                m_tables->pairs[byte << 8 | static_cast<unsigned char>(bytes[i + 1])];
            if (c != 0) {
                text.append(QChar(c));
                i += 2;
                continue;
            }
        }
        text.append(QChar(m_tables->single[byte]));
        ++i;
    }
    return text;
}

char32_t CodePage::toUnicode(quint32 code) const
{
    // Without tables only the low byte of the code counts.
    if (!m_tables)
        return toUnicode1252(static_cast<unsigned char>(code));
    if (code > 0xFF) {
        const char16_t c = m_tables->doubleByte ? m_tables->pairs[code & 0xFFFF] : 0;
        // An undefined pair gives the lead byte's own character, the first one decode would
        // produce for it.
        return c != 0 ? c : m_tables->single[(code >> 8) & 0xFF];
    }
    return m_tables->single[code];
}

qsizetype CodePage::wholeCharacters(QByteArrayView bytes, qsizetype most) const
{
    if (bytes.size() <= most)
        return bytes.size();
    if (!isDoubleByte())
        return most;
    // Counts from the start, because a trail byte can have the value of a lead byte and the bytes
    // around the cut do not tell which it is. In page 932, 41 82 A0 with most = 2 gives 1: the
    // pair would end at 3.
    qsizetype i = 0;
    while (i < most) {
        const qsizetype length = characterAt(bytes, i).length;
        if (i + length > most)
            break;
        i += length;
    }
    return i;
}

// Each UTF-16 unit makes one byte, so a surrogate pair comes out as two question marks, where the
// table-based encoder writes at most one.
QByteArray toAnsi(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = toByte1252(text[i].unicode());
    return bytes;
}

QByteArray toAnsiAfterSpace(QStringView text)
{
    QByteArray bytes(text.size() + 1, Qt::Uninitialized);
    char *out = bytes.data();
    *out++ = ' ';
    for (const QChar c : text)
        *out++ = toByte1252(c.unicode());
    return bytes;
}

QString fromAnsi(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(toUnicode1252(static_cast<unsigned char>(bytes[i])));
    return text;
}

namespace {

// Being local to the function, the page is constructed on first use, so it is ready even for a
// caller that runs during static initialization. It starts without tables.
CodePage &processCodePage()
{
    static CodePage page;
    return page;
}

} // namespace

const CodePage &ansiCodePage()
{
    return processCodePage();
}

void setAnsiCodePage(const CodePage &codePage)
{
    // Assigns in place, so references handed out by ansiCodePage earlier show the new page too.
    // There is no lock: no other thread may be using the page meanwhile.
    processCodePage() = codePage;
}

} // namespace gv

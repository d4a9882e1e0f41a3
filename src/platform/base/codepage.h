#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace gv {

// Windows-1252, the code page of most users, fast and without any table to build. All 256
// byte values survive a round trip; the five bytes that 1252 leaves undefined map to the C1
// controls with the same value (U+0081, U+008D, U+008F, U+0090, U+009D). A character
// without a byte becomes '?'. One byte per UTF-16 code unit, so lengths are kept.
QByteArray toAnsi(QStringView text);
QString fromAnsi(QByteArrayView bytes);
// The 8-bit text of a drawn line: a leading space, then the text. One pass, no copy of the
// text in between: sample texts can be megabytes long.
QByteArray toAnsiAfterSpace(QStringView text);

// One character of 8-bit text: its code (the byte, or lead byte x 256 + trail byte for a
// double-byte character) and the bytes it takes.
struct AnsiCharacter
{
    quint32 code = 0;
    int length = 1;
};

// An 8-bit ("ANSI") code page as Windows chooses one for the user's language: 1252, one of
// the other single-byte pages (874, 1250, 1251, 1253 to 1258) or a double-byte one (932,
// 936, 949, 950). Text that the program stores or draws as bytes goes through it.
//
// Every byte sequence the code page defines decodes and encodes back to the same bytes;
// bytes it leaves undefined decode to a character of their own (the Latin-1 character of
// that value when the page has no other byte for it, else a private-use one) so that they
// survive too. A character without bytes becomes '?'.
//
// A value: cheap to copy, immutable, safe to use from any thread. 1252 is built from the
// functions above; the others from tables read from iconv once, when the value is made.
class CodePage
{
public:
    // Windows-1252.
    CodePage();

    // The code page of that number; nullopt for a number Windows gives no language or that
    // iconv cannot convert.
    static std::optional<CodePage> load(int number);

    // The number Windows chooses for the language of a locale name such as "ru_RU.UTF-8",
    // "sr_RS@latin" or "C": 1252 where no other fits.
    static int numberForLocale(QByteArrayView localeName);
    // The number for this process: GLYVARIN_CODEPAGE when it names a code page, else the
    // locale named by LC_ALL, else LC_CTYPE, else LANG (by name: the locale need not be
    // installed).
    static int numberFromEnvironment();
    // The code page numberFromEnvironment names, 1252 when it cannot be loaded.
    static CodePage fromEnvironment();

    int number() const { return m_number; }
    bool isDoubleByte() const;
    // True for a byte that starts a two-byte character.
    bool isLeadByte(unsigned char byte) const;

    QByteArray encode(QStringView text) const;
    // A leading space, then the text.
    QByteArray encodeAfterSpace(QStringView text) const;
    QString decode(QByteArrayView bytes) const;

    // The character that starts at index i of bytes (i < bytes.size()). A lead byte at the
    // end stands alone.
    AnsiCharacter characterAt(QByteArrayView bytes, qsizetype i) const
    {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (!m_tables || !isLeadByte(byte) || i + 1 >= bytes.size())
            return {byte, 1};
        return {quint32(byte) << 8 | static_cast<unsigned char>(bytes[i + 1]), 2};
    }
    // The character a code from characterAt stands for (a code point).
    char32_t toUnicode(quint32 code) const;

    // The length of the longest start of bytes, at most most bytes long, that does not cut
    // a double-byte character in half.
    qsizetype wholeCharacters(QByteArrayView bytes, qsizetype most) const;

    friend bool operator==(const CodePage &a, const CodePage &b)
    {
        return a.m_number == b.m_number;
    }

    struct Tables; // the tables of a page other than 1252

private:
    explicit CodePage(int number, std::shared_ptr<const Tables> tables);

    int m_number = 1252;
    std::shared_ptr<const Tables> m_tables; // null for 1252
};

// The code page of this process: 1252 until the program sets the one of the user's locale
// at start-up (before it starts any thread); tests set the one each case needs.
const CodePage &ansiCodePage();
void setAnsiCodePage(const CodePage &codePage);

// Sets a code page for a scope and puts the previous one back at its end.
class ScopedCodePage
{
public:
    explicit ScopedCodePage(const CodePage &codePage) : m_previous(ansiCodePage())
    {
        setAnsiCodePage(codePage);
    }
    ~ScopedCodePage() { setAnsiCodePage(m_previous); }
    ScopedCodePage(const ScopedCodePage &) = delete;
    ScopedCodePage &operator=(const ScopedCodePage &) = delete;

private:
    CodePage m_previous;
};

} // namespace gv

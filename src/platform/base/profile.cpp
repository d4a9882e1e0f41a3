#include "platform/base/profile.h"

#include "platform/base/codepage.h"
#include "platform/fs/io.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace gv {

namespace {

// A settings file larger than this is not a settings file: it is neither read nor rewritten.
constexpr qint64 MaxProfileBytes = qint64(256) << 20;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimBlanks(QByteArrayView bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isBlank(bytes[begin]))
        ++begin;
    while (end > begin && isBlank(bytes[end - 1]))
        --end;
    return bytes.sliced(begin, end - begin);
}

bool isQuote(char c)
{
    return c == '"' || c == '\'';
}

bool enclosedInQuotes(QByteArrayView value)
{
    return value.size() >= 2 && isQuote(value.front()) && value.back() == value.front();
}

// One line of the file, as positions in its bytes: the text runs from start to textEnd,
// the line end ("\r\n", "\n", a CR that ends the file, or nothing) from textEnd to end.
// Nothing is copied, so a file of millions of lines costs no more than its bytes.
struct Line
{
    qsizetype start = 0;
    qsizetype textEnd = 0;
    qsizetype end = 0;

    bool hasLineEnd() const { return end > textEnd; }
};

class LineScanner
{
public:
    explicit LineScanner(QByteArrayView bytes, qsizetype from = 0) : m_bytes(bytes), m_pos(from) {}

    bool next(Line &line)
    {
        const qsizetype size = m_bytes.size();
        if (m_pos >= size)
            return false;
        line.start = m_pos;
        const qsizetype newline = m_bytes.indexOf('\n', m_pos);
        if (newline < 0) {
            // A CR that ends the file ends its last line, as CR LF would: the line reads
            // the same before and after a write that puts a line behind it.
            line.end = size;
            line.textEnd = m_bytes[size - 1] == '\r' ? size - 1 : size;
        } else {
            line.end = newline + 1;
            line.textEnd = newline > m_pos && m_bytes[newline - 1] == '\r' ? newline - 1 : newline;
        }
        m_pos = line.end;
        return true;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_pos;
};

enum class LineKind
{
    Other,
    Section,
    Entry
};

struct ParsedLine
{
    LineKind kind = LineKind::Other;
    QByteArrayView name;  // section or key name, blanks removed
    QByteArrayView value; // entries only: the value, blanks and outer quotes removed
    QByteArrayView key;   // entries only: the text before "=", blanks removed
};

ParsedLine parse(QByteArrayView text)
{
    const QByteArrayView trimmed = trimBlanks(text);
    ParsedLine parsed;
    if (trimmed.startsWith('[')) {
        const qsizetype close = trimmed.indexOf(']');
        parsed.kind = LineKind::Section;
        parsed.name = trimBlanks(close < 0 ? trimmed.sliced(1) : trimmed.sliced(1, close - 1));
        return parsed;
    }
    if (trimmed.startsWith(';'))
        return parsed;
    const qsizetype equals = trimmed.indexOf('=');
    if (equals < 0)
        return parsed;
    parsed.kind = LineKind::Entry;
    parsed.name = parsed.key = trimBlanks(trimmed.first(equals));
    parsed.value = trimBlanks(trimmed.sliced(equals + 1));
    if (enclosedInQuotes(parsed.value))
        parsed.value = parsed.value.sliced(1, parsed.value.size() - 2);
    return parsed;
}

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// A name the file holds and a name asked for, compared without regard to case. In a
// single-byte code page each byte is one character, so names of different byte lengths
// never match and cost no conversion; plain ASCII is compared as bytes.
class NameMatcher
{
public:
    explicit NameMatcher(const QString &name)
        : m_page(ansiCodePage()), m_name(name), m_bytes(m_page.encode(name)),
          m_ascii(isAscii(m_bytes))
    {}

    bool matches(QByteArrayView candidate) const
    {
        if (candidate.size() != m_bytes.size() && !m_page.isDoubleByte())
            return false;
        if (m_ascii && isAscii(candidate))
            return candidate.size() == m_bytes.size() &&
                   qstrnicmp(candidate.data(), candidate.size(), m_bytes.constData(),
                             m_bytes.size()) == 0;
        return m_page.decode(candidate).compare(m_name, Qt::CaseInsensitive) == 0;
    }

private:
    CodePage m_page;
    QString m_name;
    QByteArray m_bytes;
    bool m_ascii;
};

// What one pass over the file finds for a section and key.
struct Found
{
    std::optional<Line> entry;         // the key's line
    std::optional<Line> lastOfSection; // the section's header or its last entry
    std::optional<Line> lastLine;      // the file's last line (when the section was not found)
    QByteArray newline = "\n";         // the file's own line end, or the platform's
};

// The start of the next line at or after `from` whose first character other than blanks is
// "[", or -1. Searching for "[" skips the lines in between at the speed of memchr.
qsizetype nextBracketLine(QByteArrayView bytes, qsizetype from)
{
    for (qsizetype bracket = bytes.indexOf('[', from); bracket >= 0;
         bracket = bytes.indexOf('[', bracket + 1)) {
        qsizetype k = bracket;
        while (k > from && isBlank(bytes[k - 1]))
            --k;
        if (k == from || bytes[k - 1] == '\n')
            return k;
    }
    return -1;
}

// The file's last line, as LineScanner reads it.
std::optional<Line> lastLineOf(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    const qsizetype start = bytes.size() >= 2 ? bytes.lastIndexOf('\n', bytes.size() - 2) + 1 : 0;
    LineScanner scanner(bytes, start);
    Line line;
    scanner.next(line);
    return line;
}

Found locate(QByteArrayView bytes, const QString &section, const QString &key)
{
    const NameMatcher sectionName(section);
    const NameMatcher keyName(key);
    Found found;
    const qsizetype firstNewline = bytes.indexOf('\n');
    if (firstNewline >= 0)
        found.newline = firstNewline > 0 && bytes[firstNewline - 1] == '\r' ? "\r\n" : "\n";

    // Outside the section only a header that names it matters; inside it, entries until the
    // next header. The first section of that name is the one that counts, so the search
    // ends where it ends.
    bool inSection = false;
    qsizetype pos = 0;
    Line line;
    for (;;) {
        if (!inSection) {
            pos = nextBracketLine(bytes, pos);
            if (pos < 0)
                break;
        }
        LineScanner scanner(bytes, pos);
        if (!scanner.next(line))
            break;
        pos = line.end;
        const QByteArrayView text = bytes.sliced(line.start, line.textEnd - line.start);
        qsizetype first = 0;
        while (first < text.size() && isBlank(text[first]))
            ++first;
        if (first < text.size() && text[first] == '[') {
            if (inSection)
                return found;
            if (sectionName.matches(parse(text).name)) {
                inSection = true;
                found.lastOfSection = line;
            }
            continue;
        }
        // An entry of the section: "name = value"; only its name is looked at here.
        if (first == text.size() || text[first] == ';')
            continue;
        const qsizetype equals = text.indexOf('=', first);
        if (equals < 0)
            continue;
        found.lastOfSection = line;
        if (keyName.matches(trimBlanks(text.sliced(first, equals - first)))) {
            found.entry = line;
            return found;
        }
    }
    if (!found.lastOfSection)
        found.lastLine = lastLineOf(bytes);
    return found;
}

// Reads the whole file; nullopt when it exists but cannot be read (or is far too large to
// be a settings file). A missing file reads as empty.
std::optional<QByteArray> readProfile(const QString &fileName)
{
    Result<QByteArray, fs::ReadError> read = fs::readFile(fileName, MaxProfileBytes);
    if (read.error().problem == fs::FileProblem::Missing)
        return QByteArray();
    if (!read)
        return std::nullopt;
    return std::move(*read);
}

// The line end a last line gets before a line is put behind it: the file's own, or only the
// LF after a CR that ends the file.
QByteArray closingLineEnd(QByteArrayView bytes, const Line &line, const QByteArray &newline)
{
    if (!line.hasLineEnd())
        return newline;
    if (bytes[line.end - 1] != '\n')
        return "\n";
    return {};
}

bool storable(const QString &text)
{
    return !text.contains(u'\n') && !text.contains(u'\r') && !text.contains(QChar(0));
}

} // namespace

std::uint32_t GetPrivateProfileStringA(const QString &section, const QString &key,
                                       const QString &defaultValue, QByteArray &returned,
                                       std::uint32_t size, const QString &fileName)
{
    const CodePage &page = ansiCodePage();
    QByteArray value = page.encode(defaultValue);
    while (!value.isEmpty() && isBlank(value.back()))
        value.chop(1);

    if (const std::optional<QByteArray> bytes = readProfile(fileName)) {
        const Found found = locate(*bytes, section.trimmed(), key.trimmed());
        if (found.entry) {
            const Line &line = *found.entry;
            value = parse(QByteArrayView(*bytes).sliced(line.start, line.textEnd - line.start))
                        .value.toByteArray();
        }
    }

    const qsizetype capacity = std::min<qsizetype>(size, returned.size());
    if (capacity <= 0)
        return 0;
    // A double-byte character that does not fit stays out whole.
    const qsizetype count = page.wholeCharacters(value, capacity - 1);
    std::copy_n(value.constData(), count, returned.data());
    returned[count] = '\0';
    return static_cast<std::uint32_t>(count);
}

bool WritePrivateProfileStringA(const QString &section, const QString &key, const QString &value,
                                const QString &fileName)
{
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    if (sectionName.isEmpty() || keyName.isEmpty() || !storable(sectionName) ||
        !storable(keyName) || !storable(value) || sectionName.contains(u']') ||
        keyName.contains(u'=') || keyName.startsWith(u'[') || keyName.startsWith(u';'))
        return false;

    const std::optional<QByteArray> read = readProfile(fileName);
    if (!read)
        return false;
    const QByteArrayView bytes(*read);
    const Found found = locate(bytes, sectionName, keyName);
    const QByteArray &newline = found.newline;

    const CodePage &page = ansiCodePage();
    QByteArray storedValue = page.encode(value);
    const bool wouldChange =
        !storedValue.isEmpty() && (isBlank(storedValue.front()) || isBlank(storedValue.back()) ||
                                   enclosedInQuotes(storedValue));
    if (wouldChange)
        storedValue = '"' + storedValue + '"';

    // The new content is the old bytes with one stretch replaced or inserted.
    QByteArray contents;
    contents.reserve(bytes.size() + storedValue.size() + keyName.size() + sectionName.size() + 16);
    if (found.entry) {
        // Keep the key as the file spells it; only the value changes.
        const Line &line = *found.entry;
        const ParsedLine parsed = parse(bytes.sliced(line.start, line.textEnd - line.start));
        contents.append(bytes.first(line.start));
        contents.append(parsed.key);
        contents.append('=');
        contents.append(storedValue);
        contents.append(bytes.sliced(line.textEnd));
    } else if (found.lastOfSection) {
        const Line &line = *found.lastOfSection;
        contents.append(bytes.first(line.end));
        contents.append(closingLineEnd(bytes, line, newline));
        contents.append(page.encode(keyName) + '=' + storedValue + newline);
        contents.append(bytes.sliced(line.end));
    } else {
        contents.append(bytes);
        if (found.lastLine) {
            const Line &last = *found.lastLine;
            contents.append(closingLineEnd(bytes, last, newline));
            if (!trimBlanks(bytes.sliced(last.start, last.textEnd - last.start)).isEmpty())
                contents.append(newline);
        }
        contents.append('[' + page.encode(sectionName) + ']' + newline);
        contents.append(page.encode(keyName) + '=' + storedValue + newline);
    }
    // Written beside the old file and put in its place only once whole and on the disk.
    return fs::replaceFile(fileName, contents) == Err::None;
}

} // namespace gv

#include "profile.h"

#include "codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <optional>
#include <vector>

namespace gv {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray trimBlanks(QByteArrayView bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isBlank(bytes[begin]))
        ++begin;
    while (end > begin && isBlank(bytes[end - 1]))
        --end;
    return bytes.sliced(begin, end - begin).toByteArray();
}

bool isQuote(char c)
{
    return c == '"' || c == '\'';
}

bool enclosedInQuotes(QByteArrayView value)
{
    return value.size() >= 2 && isQuote(value.front()) && value.back() == value.front();
}

// One line of the file: its bytes without the line end, and the line end itself ("\r\n",
// "\n" or nothing for a last line without one), so untouched lines are written back as
// they were read.
struct Line
{
    QByteArray text;
    QByteArray end;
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
    QString name;     // section or key name, blanks removed
    QByteArray value; // entries only: the value, blanks and outer quotes removed
};

ParsedLine parse(const QByteArray &text)
{
    const QByteArray trimmed = trimBlanks(text);
    ParsedLine parsed;
    if (trimmed.startsWith('[')) {
        const qsizetype close = trimmed.indexOf(']');
        parsed.kind = LineKind::Section;
        parsed.name = fromAnsi(trimBlanks(trimmed.mid(1, close < 0 ? -1 : close - 1)));
        return parsed;
    }
    if (trimmed.startsWith(';'))
        return parsed;
    const qsizetype equals = trimmed.indexOf('=');
    if (equals < 0)
        return parsed;
    parsed.kind = LineKind::Entry;
    parsed.name = fromAnsi(trimBlanks(trimmed.first(equals)));
    parsed.value = trimBlanks(trimmed.sliced(equals + 1));
    if (enclosedInQuotes(parsed.value))
        parsed.value = parsed.value.sliced(1, parsed.value.size() - 2);
    return parsed;
}

std::vector<Line> splitLines(const QByteArray &bytes)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', start);
        if (newline < 0) {
            // A CR that ends the file ends its last line, as CR LF would: the line reads
            // the same before and after a write that puts a line behind it.
            Line last{bytes.sliced(start), {}};
            if (last.text.endsWith('\r')) {
                last.text.chop(1);
                last.end = "\r";
            }
            lines.push_back(last);
            break;
        }
        qsizetype textEnd = newline;
        if (textEnd > start && bytes[textEnd - 1] == '\r')
            --textEnd;
        lines.push_back(
            {bytes.sliced(start, textEnd - start), bytes.sliced(textEnd, newline + 1 - textEnd)});
        start = newline + 1;
    }
    return lines;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a key was found, or where the section that should hold it ends.
struct Location
{
    std::optional<std::size_t> entry;         // the key's line
    std::optional<std::size_t> lastOfSection; // the section's header or its last entry
};

Location locate(const std::vector<Line> &lines, const QString &section, const QString &key)
{
    Location found;
    bool inSection = false;
    bool sectionSeen = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ParsedLine parsed = parse(lines[i].text);
        if (parsed.kind == LineKind::Section) {
            // The first section of that name is the one that counts.
            if (sectionSeen)
                inSection = false;
            else if (sameName(parsed.name, section)) {
                inSection = sectionSeen = true;
                found.lastOfSection = i;
            } else {
                inSection = false;
            }
            continue;
        }
        if (!inSection || parsed.kind != LineKind::Entry)
            continue;
        found.lastOfSection = i;
        if (sameName(parsed.name, key)) {
            found.entry = i;
            return found;
        }
    }
    return found;
}

// Reads the whole file; nullopt when it exists but cannot be read. A missing file reads
// as empty.
std::optional<QByteArray> readFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return QByteArray();
    if (!info.isFile())
        return std::nullopt;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// Gives a line a line end before a line is put behind it (only the file's last line can
// lack one); a CR that ends the file only gains its LF.
void endLastLine(Line &line, const QByteArray &newline)
{
    if (line.end.isEmpty())
        line.end = newline;
    else if (!line.end.endsWith('\n'))
        line.end += '\n';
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
    QByteArray value = toAnsi(defaultValue);
    while (!value.isEmpty() && isBlank(value.back()))
        value.chop(1);

    if (const std::optional<QByteArray> bytes = readFile(fileName)) {
        const std::vector<Line> lines = splitLines(*bytes);
        const Location found = locate(lines, section.trimmed(), key.trimmed());
        if (found.entry)
            value = parse(lines[*found.entry].text).value;
    }

    const qsizetype capacity = std::min<qsizetype>(size, returned.size());
    if (capacity <= 0)
        return 0;
    const qsizetype count = std::min<qsizetype>(value.size(), capacity - 1);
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

    const std::optional<QByteArray> bytes = readFile(fileName);
    if (!bytes)
        return false;
    std::vector<Line> lines = splitLines(*bytes);

    // New lines follow the file's own line ends; a new file gets the platform's.
    QByteArray newline = "\n";
    for (const Line &line : lines) {
        if (line.end.endsWith('\n')) {
            newline = line.end;
            break;
        }
    }

    QByteArray storedValue = toAnsi(value);
    const bool wouldChange =
        !storedValue.isEmpty() && (isBlank(storedValue.front()) || isBlank(storedValue.back()) ||
                                   enclosedInQuotes(storedValue));
    if (wouldChange)
        storedValue = '"' + storedValue + '"';

    const Location found = locate(lines, sectionName, keyName);
    if (found.entry) {
        // Keep the key as the file spells it; only the value changes.
        Line &line = lines[*found.entry];
        const QByteArray keyText = trimBlanks(line.text.first(line.text.indexOf('=')));
        line.text = keyText + '=' + storedValue;
    } else {
        const Line entry{toAnsi(keyName) + '=' + storedValue, newline};
        if (found.lastOfSection) {
            Line &previous = lines[*found.lastOfSection];
            endLastLine(previous, newline);
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*found.lastOfSection + 1),
                         entry);
        } else {
            if (!lines.empty()) {
                endLastLine(lines.back(), newline);
                if (!trimBlanks(lines.back().text).isEmpty())
                    lines.push_back({{}, newline});
            }
            lines.push_back({'[' + toAnsi(sectionName) + ']', newline});
            lines.push_back(entry);
        }
    }

    QByteArray contents;
    for (const Line &line : lines)
        contents += line.text + line.end;

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(contents) != contents.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace gv

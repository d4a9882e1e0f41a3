/*
 * Writes and reads the small text file that points to a font file. On the writing side
 * createFontResource() gets the text from fontResourceContent(), which makes the path absolute,
 * checks the font by its first bytes and has formatFontResource() encode it. On the reading side
 * parseFontResource() goes through the text line by line and hands out a resource only when the
 * whole of it has passed. Both sides must agree on the encoding: whatever formatFontResource()
 * writes, percentDecoded() has to accept.
 */
#include "platform/fontfile/fontresource.h"

#include "platform/desktop/filenames.h"
#include "platform/fontfile/sfnt.h"
#include "platform/fs/io.h"

#include <QList>

namespace gv {

namespace {

// Qt leaves letters, digits and "-._~" unencoded by itself; the slash is what this adds, which
// keeps paths readable.
const QByteArray PathCharactersKept = "-._~/";

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Valid only for characters isHexDigit() accepts. Setting bit 0x20 turns a capital into a small
// letter: 'C' becomes 'c', and 'c' - 'a' + 10 is 12.
int hexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Strict %XX decoding: a '%' must be followed by two hex digits, and only printable ASCII
// other than a space may stand in the text.
std::optional<QByteArray> percentDecoded(QByteArrayView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both digits must lie inside the text, so "%4" at its end is refused before anything
            // is read past it.
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2]))
                return std::nullopt;
            // "%C3" gives 12 * 16 + 3 = 195, the byte 0xC3.
            bytes.append(char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else if (c > ' ' && c < 0x7F) {
            bytes.append(c);
        } else {
            // Raw bytes from 0x80 up end here whether char is signed (they are negative) or
            // unsigned (they exceed 0x7F).
            return std::nullopt;
        }
    }
    return bytes;
}

FontResourceRead refused(const QString &why)
{
    FontResourceRead read;
    read.error = why;
    return read;
}

} // namespace

// Takes the path's raw bytes, not yet encoded: a '%' in the name becomes "%25".
QByteArray formatFontResource(const QByteArray &absoluteFontFile, bool hidden)
{
    QByteArray content = FontResourceMagic;
    content += ' ' + QByteArray::number(FontResourceVersion) + '\n';
    content += "hidden " + QByteArray(hidden ? "1" : "0") + '\n';
    content += "font " + absoluteFontFile.toPercentEncoding(PathCharactersKept) + '\n';
    return content;
}

bool CreateScalableFontResourceA(quint32 hidden, const QString &fontResourcePath,
                                 const QString &fontFile, const QString &currentPath)
{
    return createFontResource(hidden, fontResourcePath, fontFile, currentPath).has_value();
}

std::optional<QByteArray> fontResourceContent(quint32 hidden, const QString &fontFile,
                                              const QString &currentPath)
{
    if (fontFile.isEmpty())
        return std::nullopt;
    QString source = fontFile;
    // "a.ttf" with the current path "/home/u" becomes "/home/u/a.ttf"; the slash is added only
    // where it is lacking.
    if (!source.startsWith(u'/') && !currentPath.isEmpty())
        source = (currentPath.endsWith(u'/') ? currentPath : currentPath + u'/') + source;
    const QByteArray absolute = absoluteFileNameBytes(source);
    // parseFontResource() refuses a path that is not absolute, so none is written.
    if (!absolute.startsWith('/'))
        return std::nullopt;

    const Result<fs::FileStart, fs::ReadError> head =
        fs::readFileStart(decodeFileName(absolute), SfntHeadBytes);
    // An unreadable file and one that is no font give the caller the same empty result.
    if (!head || identifySfnt(head->bytes, head->size) == SfntKind::None)
        return std::nullopt;

    return formatFontResource(absolute, hidden != 0);
}

std::optional<QByteArray> createFontResource(quint32 hidden, const QString &fontResourcePath,
                                             const QString &fontFile, const QString &currentPath)
{
    if (fontResourcePath.isEmpty())
        return std::nullopt;
    // The content comes first, so a bad font file is turned down before any file is created.
    std::optional<QByteArray> content = fontResourceContent(hidden, fontFile, currentPath);
    if (!content || fs::createNewFile(fontResourcePath, *content) != Err::None)
        return std::nullopt;
    return content;
}

bool looksLikeFontResource(QByteArrayView data)
{
    const QByteArrayView magic(FontResourceMagic);
    // The size test must precede the index, or data that is just the magic word would be read past
    // its end. The space keeps out longer words that begin the same way.
    return data.startsWith(magic) && data.size() > magic.size() && data[magic.size()] == ' ';
}

FontResourceRead parseFontResource(QByteArrayView data)
{
    if (!looksLikeFontResource(data))
        return refused(QStringLiteral("It is not a font resource file."));
    if (data.size() > FontResourceMaxBytes)
        return refused(QStringLiteral("The font resource file is too large."));
    if (!data.endsWith('\n'))
        return refused(QStringLiteral("The font resource file is incomplete."));

    QList<QByteArrayView> lines;
    for (qsizetype start = 0; start < data.size();) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        QByteArrayView line = data.sliced(start, end - start);
        // Line ends of CR LF are accepted too. A carriage return within a font's name is not
        // affected, as it is written "%0D".
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(line);
        start = end + 1;
    }

    // sizeof counts the closing zero byte: 20 letters + 1 = 21, which also skips the space.
    // looksLikeFontResource() has made sure that the line is that long.
    const QByteArrayView versionText = lines.first().sliced(qsizetype(sizeof FontResourceMagic));
    // Nine digits at most, so toInt() cannot overflow.
    bool numeric = !versionText.isEmpty() && versionText.size() <= 9;
    for (const char c : versionText)
        numeric = numeric && c >= '0' && c <= '9';
    if (!numeric)
        return refused(QStringLiteral("The font resource file is damaged (no version)."));
    if (QByteArray(versionText.data(), versionText.size()).toInt() != FontResourceVersion)
        return refused(QStringLiteral("The font resource file has version %1, which this program "
                                      "cannot read.")
                           .arg(QString::fromLatin1(versionText)));

    FontResource resource;
    bool haveFont = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        if (line.isEmpty())
            continue;
        const qsizetype space = line.indexOf(' ');
        const QByteArrayView key = space < 0 ? line : line.first(space);
        // A key without a space has an empty value, which both known keys refuse.
        const QByteArrayView value = space < 0 ? QByteArrayView() : line.sliced(space + 1);
        if (key == "font") {
            if (haveFont)
                return refused(QStringLiteral("The font resource file names more than one font."));
            const std::optional<QByteArray> path = percentDecoded(value);
            // Tested after decoding, since "%00" brings in a zero byte that the raw text cannot
            // show.
            if (!path || path->isEmpty() || !path->startsWith('/') || path->contains('\0'))
                return refused(
                    QStringLiteral("The font resource file is damaged (bad font file name)."));
            resource.fontFile = decodeFileName(*path);
            haveFont = true;
        } else if (key == "hidden") {
            if (value != "0" && value != "1")
                return refused(
                    QStringLiteral("The font resource file is damaged (bad hidden flag)."));
            // If the key is repeated the last value counts; without it the flag stays false.
            resource.hidden = value == "1";
        }
    }
    if (!haveFont)
        return refused(QStringLiteral("The font resource file names no font file."));

    FontResourceRead read;
    read.resource = resource;
    return read;
}

} // namespace gv

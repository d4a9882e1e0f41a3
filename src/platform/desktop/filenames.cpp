/*
 * Converts file names between the system's bytes and QString without losing bytes that are not
 * UTF-8. Decoding tests each position for a valid sequence and escapes a byte that starts none;
 * encoding reverses this, so both must agree on the escape range U+DC80 to U+DCFF. The URL and
 * absolute path functions work on bytes and rely on this pair, while the display form is one-way
 * and must not be used to open a file.
 */
#include "platform/desktop/filenames.h"

#include <QUrl>

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace gv {

namespace {

// Length of the valid UTF-8 sequence at bytes[i], 0 when it is not one. Overlong forms,
// surrogates and code points past U+10FFFF are invalid, as the standard says.
int validSequenceLength(QByteArrayView bytes, qsizetype i, char32_t &codePoint)
{
    const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char b0 = byte(i);
    const qsizetype left = bytes.size() - i;
    if (b0 < 0x80) {
        codePoint = b0;
        return 1;
    }
    int length;
    char32_t min;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        codePoint = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        codePoint = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        codePoint = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name is invalid; testing here keeps the loop inside the
    // bytes.
    if (left < length)
        return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80)
            return 0;
        // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
        // sign.
        codePoint = (codePoint << 6) | (b & 0x3F);
    }
    // The length alone does not prove the form: E0 80 80 has three well-formed bytes but yields 0,
    // below the minimum 0x800.
    if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

bool isAscii(QStringView name)
{
    for (const QChar c : name) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

QString decodeFileName(QByteArrayView bytes)
{
    // Most names are plain ASCII: the toolkit converts those in one go (lists of installed
    // fonts run to thousands of names).
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    QString name;
    name.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t codePoint = 0;
        const int length = validSequenceLength(bytes, i, codePoint);
        if (length == 0) {
            // Only one byte is escaped and the next is tried afresh, so valid text after a bad
            // byte still decodes. ASCII is always valid, so the byte is at least 0x80: a lone E9
            // becomes U+DCE9.
            name.append(QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes[i]))));
            ++i;
            continue;
        }
        name.append(QChar::fromUcs4(codePoint));
        i += length;
    }
    return name;
}

QByteArray encodeFileName(QStringView name)
{
    if (isAscii(name))
        return name.toLatin1();
    QByteArray bytes;
    bytes.reserve(name.size());
    const auto appendUtf8 = [&](char32_t c) {
        if (c < 0x80) {
            bytes.append(char(c));
        } else if (c < 0x800) {
            bytes.append(char(0xC0 | (c >> 6)));
            bytes.append(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            bytes.append(char(0xE0 | (c >> 12)));
            bytes.append(char(0x80 | ((c >> 6) & 0x3F)));
            bytes.append(char(0x80 | (c & 0x3F)));
        } else {
            bytes.append(char(0xF0 | (c >> 18)));
            bytes.append(char(0x80 | ((c >> 12) & 0x3F)));
            bytes.append(char(0x80 | ((c >> 6) & 0x3F)));
            bytes.append(char(0x80 | (c & 0x3F)));
        }
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        // Pairs must be tested before escapes: U+10080 is D800 DC80, and its second half alone
        // would look like an escaped byte 80.
        if (QChar::isHighSurrogate(u) && i + 1 < name.size() &&
            QChar::isLowSurrogate(name[i + 1].unicode())) {
            appendUtf8(QChar::surrogateToUcs4(u, name[i + 1].unicode()));
            ++i;
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            bytes.append(char(u - 0xDC00)); // an escaped byte
        } else if (QChar::isSurrogate(u)) {
            bytes.append('?');
        } else {
            appendUtf8(u);
        }
    }
    return bytes;
}

QString displayFileName(QStringView name)
{
    QString shown = name.toString();
    // Marks replace units one for one, so length and positions stay the same; real pairs are
    // skipped whole.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const char16_t u = shown[i].unicode();
        const bool pairedHigh = QChar::isHighSurrogate(u) && i + 1 < shown.size() &&
                                QChar::isLowSurrogate(shown[i + 1].unicode());
        if (pairedHigh) {
            ++i;
        } else if (QChar::isSurrogate(u)) {
            shown[i] = QChar::ReplacementCharacter;
        }
    }
    return shown;
}

QString localFileOfUrl(const QUrl &url)
{
    if (!url.isLocalFile())
        return QString();
    // The fully encoded path is plain ASCII, so toLatin1 loses nothing, and %E9 comes back as the
    // single byte E9.
    const QByteArray path =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    const QString host = url.host();
    // A file on another host is reached as the system names such a share: "//host/path".
    if (!host.isEmpty() && host.compare(u"localhost", Qt::CaseInsensitive) != 0)
        return QStringLiteral("//") + host + decodeFileName(path);
    return decodeFileName(path);
}

QByteArray absoluteFileNameBytes(QStringView path)
{
    QByteArray bytes = encodeFileName(path);
    if (bytes.startsWith('/'))
        return bytes;
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // Only a buffer that is too small is worth another try; doubling from 4096 stops after 2
        // MiB.
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return bytes; // no current folder to be had: leave it relative
        buffer.resize(buffer.size() * 2);
    }
    QByteArray folder(buffer.data());
    // The root already ends in "/", and a second one would give "//name".
    if (!folder.endsWith('/'))
        folder.append('/');
    return folder + bytes;
}

} // namespace gv

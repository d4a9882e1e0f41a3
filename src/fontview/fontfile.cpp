/*
 * Turns the bytes of a font file into a FontDocument, or into a message that tells the user what
 * is wrong. loadFontFile goes through FontLoader::load, which reads the file and follows a font
 * resource one step; loadFontData checks bytes already in memory; both end in FontLoader::open.
 * There the bytes move into the document, FreeType opens the faces from them, and describeFace
 * fills in one FaceInfo per face. The document owns the bytes, the FreeType library and the faces,
 * and the faces go on reading those bytes, so they must stay unchanged while the document lives.
 * The name helpers take their text from fontnames.h and clean it for showing.
 */
#include "fontfile.h"

#include "fontnames.h"
#include "platform/base/codepage.h"
#include "platform/base/errors.h"
#include "platform/desktop/filenames.h"
#include "platform/fontfile/fontresource.h"
#include "platform/fontfile/sfnt.h"
#include "platform/fs/io.h"

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_WINFONTS_H
#include FT_FONT_FORMATS_H
#include FT_TYPE1_TABLES_H

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace gv {

namespace {

QString quoted(const QString &path)
{
    return QStringLiteral("\u201C%1\u201D").arg(displayFileName(path));
}

// Why a path gave no bytes, in words.
QString fileProblemText(const QString &path, const fs::ReadError &read)
{
    using fs::FileProblem;
    switch (read.problem) {
    case FileProblem::TooLarge:
        // The size is shown in whole units of 2^20 bytes, rounded down: 629145600 bytes read as
        // 600 MB.
        return QStringLiteral("The file %1 is too large to be a font (%2 MB).")
            .arg(quoted(path))
            .arg(read.size >> 20);
    case FileProblem::Missing:
        // Glyvarin makes its hand-over file only for a TrueType or OpenType font: when it is
        // missing, the file chosen there was none, and this name means nothing to the user.
        if (path == QLatin1String(FontResourceFileName) ||
            path.endsWith(QStringLiteral("/") + QLatin1String(FontResourceFileName)))
            return QStringLiteral("No font was handed over to the viewer: the file chosen may "
                                  "not be a TrueType or OpenType font.");
        return QStringLiteral("The file %1 does not exist.").arg(quoted(path));
    case FileProblem::Folder:
        return QStringLiteral("%1 is a folder, not a font file.").arg(quoted(path));
    case FileProblem::NotRegular:
        return QStringLiteral("%1 is not a regular file (it is a pipe, a socket or a device), "
                              "so it cannot be a font file.")
            .arg(quoted(path));
    // These have no sentence of their own: they leave the switch and are told in the words of the
    // system error.
    case FileProblem::Unreadable:
    case FileProblem::None:
        break;
    }
    return QStringLiteral("The file %1 cannot be read: %2.")
        .arg(quoted(path), standardErrorText(read.error));
}

// Reads a whole file for viewing; on failure, a message.
Result<QByteArray, QString> readFontBytes(const QString &path)
{
    // The size is checked before a byte is read: a huge file is refused at once.
    Result<QByteArray, fs::ReadError> read = fs::readFile(path, MaxFontFileBytes);
    if (!read)
        return fileProblemText(path, read.error());
    if (read->isEmpty())
        return QStringLiteral("The file %1 is empty.").arg(quoted(path));
    return std::move(*read);
}

// Control characters and surrogates that are not half of a pair become blanks (line feeds
// too, unless kept for paragraphs). A name beyond the BMP stays whole.
void blankControlsAndLoneSurrogates(QString &text, bool keepLineFeeds)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A valid pair is stepped over as a whole, or its low half would be blanked on the next
        // turn. Replacing one unit by one blank keeps the length, so the index stays right.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        // Tabs and carriage returns are blanked in both modes; a caller that keeps line feeds must
        // have turned other line ends into them first.
        if (!(keepLineFeeds && c == u'\n') &&
            (c.category() == QChar::Other_Control || c.isSurrogate()))
            text[i] = u' ';
    }
}

// Text fit for a label: no control characters, no runs of blanks, not endless.
QString tidy(QString text)
{
    // Blanking comes before simplified(), which then merges the new blanks with those around them
    // and drops them at the ends: two control characters between words leave one space.
    blankControlsAndLoneSurrogates(text, false);
    for (QChar &c : text) {
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    text = text.simplified();
    // Counted in UTF-16 units; the ellipsis comes on top, so a label has at most 1001.
    if (text.size() > 1000)
        text = text.left(1000) + QStringLiteral("\u2026");
    return text;
}

// The entry in the reader's language, else in English (fontnames.h).
QString rawSfntName(FT_Face face, FT_UShort nameId)
{
    return bestSfntName(face, nameId, nameLanguage());
}

QString sfntName(FT_Face face, FT_UShort nameId)
{
    return tidy(rawSfntName(face, nameId));
}

QString sfntFormat(SfntKind kind, const char *ftFormat)
{
    // Only a collection needs FreeType's word here: its tag says nothing about the outlines, while
    // the other kinds settle the text by themselves.
    const bool cff = ftFormat && qstrcmp(ftFormat, "CFF") == 0;
    switch (kind) {
    case SfntKind::Collection:
        return cff ? QStringLiteral("OpenType Collection (PostScript outlines)")
                   : QStringLiteral("TrueType Collection");
    case SfntKind::OpenTypeCff:
        return QStringLiteral("OpenType (PostScript outlines)");
    case SfntKind::AppleTrueType:
        return QStringLiteral("TrueType (Macintosh)");
    case SfntKind::TrueType:
        return QStringLiteral("TrueType");
    case SfntKind::None:
        break;
    }
    // Without a known kind, FreeType's own format name is shown. For WOFF data describeFace
    // replaces the result in any case.
    return QString::fromLatin1(ftFormat ? ftFormat : "sfnt");
}

bool hasSfntTag(QByteArrayView data)
{
    // The length 4 is given because this tag holds zero bytes: a view made from the literal alone
    // would end at the first zero, be empty, and match every file.
    return data.startsWith(QByteArrayView("\x00\x01\x00\x00", 4)) || data.startsWith("OTTO") ||
           data.startsWith("true") || data.startsWith("ttcf");
}

// Chooses the character map a face is drawn through.
CodeMode selectCodes(FT_Face face, bool windowsBitmap)
{
    if (face->num_charmaps <= 0)
        return CodeMode::Ansi;
    // This does more than ask: on success the Unicode map becomes the face's current one. The mode
    // returned and the map left current belong together, so a later change of map would make
    // FaceInfo::codes wrong.
    if (!windowsBitmap && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0)
        return CodeMode::Unicode;
    // Without a Unicode map the first map is made current, and its encoding alone decides between
    // Symbol and Ansi.
    FT_Set_Charmap(face, face->charmaps[0]);
    return face->charmaps[0]->encoding == FT_ENCODING_MS_SYMBOL ? CodeMode::Symbol : CodeMode::Ansi;
}

// Collects what is shown about one face, and through selectCodes also sets the map it is drawn
// through, so it changes the face. data and kind describe the whole file and are the same for all
// its faces.
FaceInfo describeFace(FT_Face face, QByteArrayView data, SfntKind kind)
{
    FaceInfo info;
    const FaceNames names = faceNames(face, nameLanguage());
    info.family = names.family;
    info.style = names.style;
    // A named instance of a variable font is styled by its own name, not the default's.
    if ((face->face_index >> 16) > 0 && face->style_name != nullptr)
        info.style = QString::fromUtf8(face->style_name);
    info.scalable = FT_IS_SCALABLE(face);
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        const FT_Bitmap_Size &size = face->available_sizes[i];
        Strike strike;
        // FreeType's own index is kept, because sizes left out below make positions in
        // info.strikes differ from it.
        strike.index = i;
        // y_ppem is in 64ths of a pixel, and adding 32 rounds to the nearest: 880 (13.75 pixels)
        // gives 912 >> 6 = 14. Where it is not set, the strike's height serves.
        strike.pixelSize = size.y_ppem > 0 ? int((size.y_ppem + 32) >> 6) : size.height;
        // The nominal size is in 64ths of a point. Without one it is worked out at 96 dots per
        // inch: 16 pixels give 12 points.
        strike.points = size.size > 0 ? size.size / 64.0 : strike.pixelSize * 72.0 / 96.0;
        if (strike.pixelSize > 0 && strike.pixelSize <= 1024)
            info.strikes.append(strike);
    }
    const char *ftFormat = FT_Get_Font_Format(face);

    FT_WinFNT_HeaderRec fnt;
    const bool windowsBitmap = FT_Get_WinFNT_Header(face, &fnt) == 0;
    if (windowsBitmap) {
        // A .fon is a Windows executable that carries fonts and begins with MZ; a bare .fnt does
        // not.
        info.format = data.startsWith("MZ") ? QStringLiteral("Windows bitmap font (.fon)")
                                            : QStringLiteral("Windows bitmap font (.fnt)");
        // High byte, a dot, then the low byte in hexadecimal: 0x0300 becomes "3.0" and 0x0310
        // "3.10".
        info.version = QStringLiteral("%1.%2").arg(fnt.version >> 8).arg(fnt.version & 0xFF, 0, 16);
        // The field is a fixed array that may be filled to its end without a zero, so the search
        // for the end stops at its size.
        const QByteArrayView copyright(
            reinterpret_cast<const char *>(fnt.copyright),
            qstrnlen(reinterpret_cast<const char *>(fnt.copyright), sizeof fnt.copyright));
        info.copyright = tidy(fromAnsi(copyright));
        // The family as the font names itself; FreeType reads it from the face name.
    } else if (FT_IS_SFNT(face)) {
        info.format = sfntFormat(kind, ftFormat);
        // FreeType unpacks WOFF and presents the face as an ordinary sfnt, so only the file's
        // first bytes still show the wrapping.
        if (data.startsWith("wOFF"))
            info.format = QStringLiteral("WOFF");
        else if (data.startsWith("wOF2"))
            info.format = QStringLiteral("WOFF2");
        info.version = sfntName(face, TT_NAME_ID_VERSION_STRING);
        info.copyright = sfntName(face, TT_NAME_ID_COPYRIGHT);
    } else {
        info.format = QString::fromLatin1(ftFormat ? ftFormat : "unknown");
        PS_FontInfoRec ps;
        if (FT_Get_PS_Font_Info(face, &ps) == 0) {
            info.version = tidy(QString::fromLatin1(ps.version ? ps.version : ""));
            info.copyright = tidy(QString::fromLatin1(ps.notice ? ps.notice : ""));
        }
    }
    info.codes = selectCodes(face, windowsBitmap);
    return info;
}

} // namespace

QString fontNameEntry(FT_Face face, int nameId, bool paragraphs)
{
    // The range is checked before the cast to 16 bits, which would otherwise wrap: 65537 would
    // fetch entry 1.
    if (!face || !FT_IS_SFNT(face) || nameId < 0 || nameId > 0xFFFF)
        return QString();
    if (!paragraphs)
        return sfntName(face, FT_UShort(nameId));
    // Licence texts run to pages: keep their line breaks, drop other control characters.
    QString text = rawSfntName(face, FT_UShort(nameId));
    // Pairs go first: if single carriage returns were replaced before them, each CR LF would
    // become two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    blankControlsAndLoneSurrogates(text, true);
    text = text.trimmed();
    if (text.size() > 20000)
        text = text.left(20000) + QStringLiteral("\u2026");
    return text;
}

FaceNames faceNames(FT_Face face, const QLocale &language)
{
    // Family and style fall back separately, so a font with name 16 but no 17 shows its
    // typographic family with the style from name 2.
    FaceNames names;
    if (!face)
        return names;
    if (FT_IS_SFNT(face)) {
        // The typographic names where the font has them, else the four-member family's;
        // FreeType's own fields hold ASCII alone.
        names.family = tidy(bestSfntName(face, TT_NAME_ID_TYPOGRAPHIC_FAMILY, language));
        if (names.family.isEmpty())
            names.family = tidy(bestSfntName(face, TT_NAME_ID_FONT_FAMILY, language));
        names.style = tidy(bestSfntName(face, TT_NAME_ID_TYPOGRAPHIC_SUBFAMILY, language));
        if (names.style.isEmpty())
            names.style = tidy(bestSfntName(face, TT_NAME_ID_FONT_SUBFAMILY, language));
    }
    // Reached by faces without a name table and by sfnt faces whose entries are missing or tidy to
    // nothing.
    if (names.family.isEmpty())
        names.family = tidy(QString::fromLatin1(face->family_name ? face->family_name : ""));
    if (names.style.isEmpty())
        names.style = tidy(QString::fromLatin1(face->style_name ? face->style_name : ""));
    return names;
}

// Groups the loading steps that need FontDocument's private constructor and fields. It stands
// outside the unnamed namespace because the friend declaration in the header means gv::FontLoader.
struct FontLoader
{
    static FontLoad load(const QString &path, const QByteArray &handedResource);
    static FontLoad loadData(const QByteArray &data, const QString &name);
    static FontLoad open(std::unique_ptr<FontDocument> doc, QByteArray data);
};

FontDocument::~FontDocument()
{
    // Faces go before their library: FT_Done_FreeType also destroys the faces it still has, and
    // closing them afterwards would free them twice. m_data is destroyed after this body, so the
    // bytes outlast the faces.
    for (FT_Face face : m_faces)
        FT_Done_Face(face);
    if (m_library)
        FT_Done_FreeType(m_library);
}

FontLoad FontLoader::load(const QString &path, const QByteArray &handedResource)
{
    if (path.isEmpty())
        return QStringLiteral("No font file was given.");

    std::unique_ptr<FontDocument> doc(new FontDocument);
    doc->m_path = path;
    doc->m_fontFile = path;
    Result<QByteArray, QString> read = readFontBytes(path);
    // The handed resource is used only when it parses and path holds a resource file or nothing at
    // all. A real font at path wins over it, and a dangling symbolic link counts as something
    // there, so its read error is reported.
    const bool handed = !handedResource.isEmpty() &&
                        (read ? looksLikeFontResource(*read)
                              : !QFileInfo(path).exists() && !QFileInfo(path).isSymLink()) &&
                        parseFontResource(handedResource).resource.has_value();
    if (handed)
        read = handedResource;
    if (!read)
        return read.error();
    QByteArray data = std::move(*read);

    // A resource file of ours: show the font it names (one step; never another resource).
    if (looksLikeFontResource(data)) {
        const FontResourceRead resource = parseFontResource(data);
        if (!resource.resource) {
            return QStringLiteral("%1 is a font resource file that cannot be used. %2")
                .arg(quoted(path), resource.error);
        }
        const QString target = resource.resource->fontFile;
        Result<QByteArray, QString> named = readFontBytes(target);
        if (!named) {
            return QStringLiteral("The font resource file %1 refers to the font file %2. %3")
                .arg(quoted(path), quoted(target), named.error());
        }
        if (looksLikeFontResource(*named)) {
            return QStringLiteral("The font resource file %1 refers to %2, which is "
                                  "another resource file, not a font.")
                .arg(quoted(path), quoted(target));
        }
        // From here on the document is the named font: m_path keeps the resource file's path,
        // while messages in open speak of m_fontFile.
        data = std::move(*named);
        doc->m_fontFile = target;
        doc->m_viaResource = true;
    }
    return open(std::move(doc), std::move(data));
}

FontLoad FontLoader::open(std::unique_ptr<FontDocument> doc, QByteArray data)
{
    // Must come before any face is opened: FT_New_Memory_Face does not copy the bytes but reads
    // them in place. On each early return below, the document's destructor closes whatever was
    // opened.
    doc->m_data = std::move(data);
    const QString shown = quoted(doc->m_fontFile);

    // A TrueType/OpenType file whose directory does not hold together is damaged, even
    // where FreeType would make something of it.
    const SfntKind kind = identifySfnt(doc->m_data, doc->m_data.size());
    // Kind None alone is no fault, since Type 1 and Windows bitmap fonts are not sfnt files; only
    // together with an sfnt tag does it mean damage.
    if (kind == SfntKind::None && hasSfntTag(doc->m_data)) {
        return QStringLiteral("The file %1 is a damaged TrueType/OpenType font: its "
                              "table directory does not fit the file.")
            .arg(shown);
    }

    if (FT_Init_FreeType(&doc->m_library) != 0) {
        // Keeps the destructor from closing a library that never started.
        doc->m_library = nullptr;
        return QStringLiteral("The font engine could not be started.");
    }
    const auto openFace = [&](FT_Long index, FT_Face &face) {
        return FT_New_Memory_Face(doc->m_library,
                                  reinterpret_cast<const FT_Byte *>(doc->m_data.constData()),
                                  FT_Long(doc->m_data.size()), index, &face);
    };
    FT_Face first = nullptr;
    if (openFace(0, first) != 0) {
        return QStringLiteral("The file %1 is not a font file that this viewer can read.")
            .arg(shown);
    }
    // At least 1, so that face 0 counts whatever the file reports, and at most what an int holds.
    doc->m_facesInFile = int(std::clamp<FT_Long>(first->num_faces, 1, 0x7FFFFFFF));
    // A variable face is shown as its named instances, as a collection as its faces.
    const auto addFace = [&](FT_Face face, int index) {
        // FreeType keeps the number of named instances in the bits of style_flags from 16 up.
        // addFace takes the face over: it is either put in the list or closed.
        const FT_Long instances = FT_HAS_MULTIPLE_MASTERS(face) ? face->style_flags >> 16 : 0;
        if (instances <= 0) {
            doc->m_faces.append(face);
            return;
        }
        // The instance number goes above bit 16 of the index and counts from 1, as 0 means the
        // face without an instance: instance 3 of face 2 is 0x30002.
        for (FT_Long n = 1; n <= instances && doc->m_faces.size() < MaxFaces; ++n) {
            FT_Face instance = nullptr;
            if (openFace(FT_Long(index) | (n << 16), instance) == 0)
                doc->m_faces.append(instance);
        }
        FT_Done_Face(face);
    };
    addFace(first, 0);
    // The size limit matters beside the index limit because one face can add many: three faces
    // with 100 instances each stop at 256. A face that fails to open is skipped, so positions in
    // m_faces need not match the file's indexes.
    for (int i = 1; i < qMin(doc->m_facesInFile, MaxFaces) && doc->m_faces.size() < MaxFaces; ++i) {
        FT_Face face = nullptr;
        if (openFace(i, face) == 0)
            addFace(face, i);
    }
    // Face 0 did open, but the list can still be empty when only named instances were tried and
    // none opened.
    if (doc->m_faces.isEmpty()) {
        return QStringLiteral("The file %1 is not a font file that this viewer can read.")
            .arg(shown);
    }
    // Runs over the finished list in order, which keeps info(i) and face(i) about the same face.
    for (FT_Face face : doc->m_faces)
        doc->m_infos.append(describeFace(face, doc->m_data, kind));

    return doc;
}

FontLoad loadFontFile(const QString &path, const QByteArray &handedResource)
{
    return FontLoader::load(path, handedResource);
}

FontLoad FontLoader::loadData(const QByteArray &data, const QString &name)
{
    // These checks mirror those readFontBytes makes for a file, as open itself tests neither for
    // emptiness nor for size. Exactly MaxFontFileBytes is still accepted.
    if (data.isEmpty()) {
        return QStringLiteral("The file %1 is empty.").arg(quoted(name));
    }
    if (data.size() > MaxFontFileBytes) {
        return QStringLiteral("The file %1 is too large to be a font (%2 MB).")
            .arg(quoted(name))
            .arg(data.size() >> 20);
    }
    if (looksLikeFontResource(data)) {
        return QStringLiteral("%1 is a font resource file, not a font.").arg(quoted(name));
    }
    std::unique_ptr<FontDocument> doc(new FontDocument);
    doc->m_path = name;
    doc->m_fontFile = name;
    // Passing the array shares its bytes rather than copying them. Bytes wrapped with
    // QByteArray::fromRawData must therefore outlive the document.
    return open(std::move(doc), data);
}

FontLoad loadFontData(const QByteArray &data, const QString &name)
{
    return FontLoader::loadData(data, name);
}

} // namespace gv

/*
 * Gathers what can be told about one face into an ordered list of labelled values, ready to be
 * shown as rows. The facts come from FreeType's tables and headers, from the font's name entries,
 * from the document's own face information and from a fontconfig scan for languages. The helpers
 * each turn one raw value, such as a bit field, a tag or a fixed-point number, into text, and most
 * return an empty string or list when the face has nothing to tell. The assembling function drops
 * empty values, so a helper needs no other way to say that a row does not apply. Both the scan and
 * the variation data borrow the live face: the first has its character map put back afterwards,
 * the second is freed by a scope guard.
 */
#include "fontdetails.h"

#include "platform/desktop/filenames.h"

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_FONT_FORMATS_H
#include FT_WINFONTS_H
#include FT_MULTIPLE_MASTERS_H

#include <fontconfig/fontconfig.h>
// after fontconfig.h, which it needs
#include <fontconfig/fcfreetype.h>

#include <QLocale>

#include <algorithm>

namespace gv {

namespace {

// Decides whether a link entry stays a link. A host name without a scheme does not count, so it is
// shown as plain text.
bool isWebAddress(const QString &text)
{
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// With no buffer and a length of 0, FreeType only reports the table's size and copies nothing. An
// empty table counts as absent.
bool hasTable(FT_Face face, FT_ULong tag)
{
    FT_ULong length = 0;
    return FT_IS_SFNT(face) && FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 &&
           length > 0;
}

// Puts the face back on the character map it is drawn through: fontconfig's scan of the
// face may leave another one selected.
void keepCharmap(FT_Face face, FT_CharMap charmap)
{
    // A null charmap means that none was selected before the scan, so there is nothing to restore.
    if (charmap && face->charmap != charmap)
        FT_Set_Charmap(face, charmap);
}

} // namespace

// Turns the OS/2 embedding bits into a sentence. The usage bits are tested from the least
// restrictive on, so 0x000C reads as Editable although the Preview & Print bit is set too; with
// none of the three set the font is Installable.
QString embeddingText(quint16 fsType)
{
    QString text;
    // Where several usage bits are set, the least restrictive one holds.
    if (fsType & 0x0008)
        text = QStringLiteral("Editable: may be embedded in documents and edited there");
    else if (fsType & 0x0004)
        text = QStringLiteral("Preview & Print: may be embedded in documents for viewing and "
                              "printing only");
    else if (fsType & 0x0002)
        text = QStringLiteral("Restricted: may not be embedded without the legal owner's "
                              "permission");
    else
        text = QStringLiteral("Installable: may be embedded and installed on other machines");
    // These two bits limit any of the usages above and can occur together, so they are appended:
    // 0x0104 gives the Preview & Print text followed by "; no subsetting".
    if (fsType & 0x0100)
        text += QStringLiteral("; no subsetting");
    if (fsType & 0x0200)
        text += QStringLiteral("; bitmaps only");
    return text;
}

// Scalability is tested before the format name, because a TrueType file that holds only bitmaps
// still reports "TrueType". FreeType says "CFF" for both CFF versions, so the presence of a CFF2
// table tells them apart.
QString outlineKind(FT_Face face)
{
    if (!face)
        return QString();
    const QByteArray format = FT_Get_Font_Format(face);
    QString kind;
    if (!FT_IS_SCALABLE(face))
        kind = QStringLiteral("Bitmaps only");
    else if (format == "TrueType")
        kind = QStringLiteral("TrueType outlines (quadratic curves)");
    else if (format == "CFF")
        kind = hasTable(face, TTAG_CFF2)
                   ? QStringLiteral("PostScript outlines (CFF2, cubic curves)")
                   : QStringLiteral("PostScript outlines (CFF, cubic curves)");
    else if (format == "Type 1" || format == "CID Type 1")
        kind = QStringLiteral("PostScript Type 1 outlines (cubic curves)");
    else
        kind = QStringLiteral("Outlines (%1)").arg(QString::fromLatin1(format));
    if (FT_HAS_COLOR(face))
        kind += QStringLiteral(", with colour glyphs");
    if (FT_HAS_MULTIPLE_MASTERS(face))
        kind += QStringLiteral(", variable");
    return kind;
}

// Returns the codes of the languages fontconfig finds covered, sorted by code; empty for a null
// face or a failed scan. The scan works on the open face itself, hence the character map saved
// before it. The encoded file name is a temporary that lives until the call returns.
QStringList fontconfigLanguages(FT_Face face, const QString &file, int index)
{
    QStringList languages;
    if (!face)
        return languages;
    const FT_CharMap charmap = face->charmap;
    FcPattern *pattern = FcFreeTypeQueryFace(
        face, reinterpret_cast<const FcChar8 *>(encodeFileName(file).constData()), unsigned(index),
        nullptr);
    // Comes before the null check, so that the face gets its map back when the scan fails too.
    keepCharmap(face, charmap);
    if (!pattern)
        return languages;
    // The language set belongs to the pattern and must not be freed here, while the string set
    // made from it is ours to destroy. The pattern therefore goes last, after the codes have been
    // copied into QStrings.
    FcLangSet *langs = nullptr;
    if (FcPatternGetLangSet(pattern, FC_LANG, 0, &langs) == FcResultMatch && langs) {
        if (FcStrSet *codes = FcLangSetGetLangs(langs)) {
            if (FcStrList *list = FcStrListCreate(codes)) {
                while (FcChar8 *code = FcStrListNext(list))
                    languages.append(QString::fromUtf8(reinterpret_cast<const char *>(code)));
                FcStrListDone(list);
            }
            FcStrSetDestroy(codes);
        }
    }
    FcPatternDestroy(pattern);
    languages.sort();
    return languages;
}

// QLocale falls back to another locale when it does not know a code, so its answer is believed
// only if it leads back to the same code. "pt-br" gives "Portuguese, Brazil (pt-br)"; an unknown
// language comes back as the bare code, and a territory that does not match is left out of the
// name.
QString languageName(const QString &code)
{
    const QStringList parts = code.split(u'-');
    const QLocale locale(QString(code).replace(u'-', u'_'));
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage ||
        QLocale::languageToCode(locale.language()) != parts.first())
        return code;
    QString name = QLocale::languageToString(locale.language());
    if (parts.size() > 1 && locale.territory() != QLocale::AnyTerritory &&
        QLocale::territoryToCode(locale.territory()).compare(parts[1], Qt::CaseInsensitive) == 0)
        name += QStringLiteral(", ") + QLocale::territoryToString(locale.territory());
    return QStringLiteral("%1 (%2)").arg(name, code);
}

namespace {

// Axis values are 16.16 fixed-point: 26214400 / 65536 is 400, and 5734400 / 65536 is 87.5. At most
// six significant digits are shown.
QString axisValue(FT_Fixed value)
{
    return QLocale::system().toString(double(value) / 65536.0, 'g', 6);
}

// Reads the four bytes from the highest down, so 0x77676874 becomes "wght". Bytes outside
// printable ASCII become "?", whether char is signed or not, which keeps the text four characters
// long.
QString tagText(FT_ULong tag)
{
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = char((tag >> shift) & 0xFF);
        text += c >= 0x20 && c < 0x7F ? QChar(c) : QChar(u'?');
    }
    return text;
}

// The face's variation data, released with it.
struct MmVar
{
    FT_Face face;
    FT_MM_Var *var = nullptr;
    // A null var stands both for a face without variations and for a failed read; users must check
    // it before anything else. The face must outlive this object, since the destructor reaches the
    // library through it.
    explicit MmVar(FT_Face f) : face(f)
    {
        if (!FT_HAS_MULTIPLE_MASTERS(face) || FT_Get_MM_Var(face, &var) != 0)
            var = nullptr;
    }
    ~MmVar()
    {
        if (var)
            FT_Done_MM_Var(face->glyph->library, var);
    }
    // A copy would free the same data a second time.
    MmVar(const MmVar &) = delete;
    MmVar &operator=(const MmVar &) = delete;
};

} // namespace

// Gives one line per axis, such as "wght (Weight): minimum 100, default 400, maximum 900". The
// name comes from the font's name entries first, then from FreeType's own axis name, which may be
// null.
QString variationAxes(FT_Face face)
{
    const MmVar mm(face);
    if (!mm.var)
        return {};
    QStringList lines;
    for (FT_UInt a = 0; a < mm.var->num_axis; ++a) {
        const FT_Var_Axis &axis = mm.var->axis[a];
        QString name = fontNameEntry(face, int(axis.strid));
        if (name.isEmpty())
            name = QString::fromLatin1(axis.name ? axis.name : "");
        lines.append(QStringLiteral("%1 (%2): minimum %3, default %4, maximum %5")
                         .arg(tagText(axis.tag), name, axisValue(axis.minimum), axisValue(axis.def),
                              axisValue(axis.maximum)));
    }
    return lines.join(u'\n');
}

// Gives one line per named instance with its coordinates in axis order, and marks the one this
// face was opened as.
QString namedInstances(FT_Face face)
{
    const MmVar mm(face);
    if (!mm.var)
        return {};
    // The upper 16 bits of the face index hold the instance number, counted from 1. An index of
    // 0x20000 gives 2 and marks the second instance (i is 1); 0 means no named instance and
    // matches none.
    const FT_Long shown = face->face_index >> 16;
    QStringList lines;
    for (FT_UInt i = 0; i < mm.var->num_namedstyles; ++i) {
        const FT_Var_Named_Style &style = mm.var->namedstyle[i];
        QString name = fontNameEntry(face, int(style.strid));
        if (name.isEmpty())
            name = QStringLiteral("Instance %1").arg(i + 1);
        QStringList coordinates;
        for (FT_UInt a = 0; a < mm.var->num_axis; ++a)
            coordinates.append(QStringLiteral("%1 %2").arg(tagText(mm.var->axis[a].tag),
                                                           axisValue(style.coords[a])));
        lines.append(QStringLiteral("%1%2: %3")
                         .arg(name,
                              FT_Long(i + 1) == shown ? QStringLiteral(" (this face)") : QString(),
                              coordinates.join(QStringLiteral(", "))));
    }
    return lines.join(u'\n');
}

// The order of the add calls is the order of the rows. An index out of range gives an empty list.
QList<Detail> faceDetails(const FontDocument &document, int index)
{
    QList<Detail> details;
    if (index < 0 || index >= document.faceCount())
        return details;
    const FaceInfo &info = document.info(index);
    FT_Face face = document.face(index);
    // Skips empty values, so callers can pass whatever they find without testing it. A Link whose
    // value is not a web address is demoted to Text, which keeps the Details page from making it
    // clickable.
    const auto add = [&](const QString &key, const QString &label, const QString &value,
                         Detail::Kind kind = Detail::Text) {
        if (value.isEmpty())
            return;
        details.append({key, label, value,
                        kind == Detail::Link && !isWebAddress(value) ? Detail::Text : kind});
    };
    // The numbers passed here are the IDs of the font's name table, such as 9 for the designer.
    const auto name = [&](int id) { return fontNameEntry(face, id); };

    // Typographic names where the font has them: the family as designed, not the
    // four-member family that Windows programs list.
    const QString typographicFamily = name(16);
    const QString typographicStyle = name(17);
    // Family and style fall back separately, each to the document's face information.
    add(QStringLiteral("Family"), QStringLiteral("Family"),
        typographicFamily.isEmpty() ? info.family : typographicFamily);
    add(QStringLiteral("Style"), QStringLiteral("Style"),
        typographicStyle.isEmpty() ? info.style : typographicStyle);
    add(QStringLiteral("FullName"), QStringLiteral("Full name"), name(4));
    add(QStringLiteral("PostScriptName"), QStringLiteral("PostScript name"), name(6));
    add(QStringLiteral("Version"), QStringLiteral("Version"), info.version);
    add(QStringLiteral("Designer"), QStringLiteral("Designer"), name(9));
    add(QStringLiteral("DesignerUrl"), QStringLiteral("Designer's web page"), name(12),
        Detail::Link);
    // The name entry and the OS/2 vendor ID are merged: both give "Name (ABCD)", either one stands
    // alone, and neither leaves the row out. FreeType marks a missing OS/2 table with version
    // 0xFFFF.
    QString vendor = name(8);
    if (const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF) {
        QString id;
        // The ID is a fixed array of four bytes without a terminating zero, so it is read by its
        // length. Unprintable bytes are dropped and padding blanks trimmed.
        for (const FT_Char c : os2->achVendID) {
            if (c >= 0x20 && c < 0x7F)
                id += QChar(c);
        }
        id = id.trimmed();
        if (!id.isEmpty())
            vendor = vendor.isEmpty() ? id : QStringLiteral("%1 (%2)").arg(vendor, id);
    }
    add(QStringLiteral("Vendor"), QStringLiteral("Vendor"), vendor);
    add(QStringLiteral("VendorUrl"), QStringLiteral("Vendor's web page"), name(11), Detail::Link);
    add(QStringLiteral("Copyright"), QStringLiteral("Copyright"), info.copyright);
    add(QStringLiteral("Trademark"), QStringLiteral("Trademark"), name(7));
    add(QStringLiteral("LicenceUrl"), QStringLiteral("Licence's web page"), name(14), Detail::Link);

    add(QStringLiteral("Glyphs"), QStringLiteral("Glyphs"),
        QLocale::system().toString(qlonglong(std::max<FT_Long>(face->num_glyphs, 0))));
    add(QStringLiteral("Format"), QStringLiteral("Format"), info.format);
    add(QStringLiteral("Outlines"), QStringLiteral("Drawn as"), outlineKind(face));
    // Both texts are empty for a face without variations, so these two rows then disappear.
    add(QStringLiteral("Axes"), QStringLiteral("Variation axes"), variationAxes(face),
        Detail::Paragraphs);
    add(QStringLiteral("Instances"), QStringLiteral("Named instances"), namedInstances(face),
        Detail::Paragraphs);
    if (!info.strikes.isEmpty()) {
        QStringList sizes;
        for (const Strike &strike : info.strikes)
            sizes.append(QStringLiteral("%1 px (%2 pt)")
                             .arg(strike.pixelSize)
                             .arg(QString::number(strike.points, 'g', 3)));
        add(QStringLiteral("Sizes"), QStringLiteral("Fixed sizes"),
            sizes.join(QStringLiteral(", ")));
    }
    // The call succeeds only for Windows FNT faces; for others the record stays unset and must not
    // be read.
    FT_WinFNT_HeaderRec fnt;
    if (FT_Get_WinFNT_Header(face, &fnt) == 0) {
        add(QStringLiteral("CharacterSet"), QStringLiteral("Character set"),
            fnt.charset == 0 ? QStringLiteral("Windows ANSI (code page 1252)")
                             : QStringLiteral("Windows character set %1").arg(fnt.charset));
        add(QStringLiteral("Resolution"), QStringLiteral("Designed for"),
            QStringLiteral("%1 \u00D7 %2 dpi")
                .arg(fnt.horizontal_resolution)
                .arg(fnt.vertical_resolution));
    }
    // Unlike most rows this one is added in either case, so that a missing table is stated rather
    // than passed over.
    if (const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF)
        add(QStringLiteral("Embedding"), QStringLiteral("Embedding"), embeddingText(os2->fsType));
    else
        add(QStringLiteral("Embedding"), QStringLiteral("Embedding"),
            QStringLiteral("Not stated (the font has no OS/2 table)"));

    // The whole face index is passed, including the instance number in its upper bits. The names
    // follow the sorted codes, as in "2: German (de), English (en)", where the leading number is
    // the count.
    const QStringList codes = fontconfigLanguages(face, document.fontFile(), int(face->face_index));
    QStringList languages;
    for (const QString &code : codes)
        languages.append(languageName(code));
    add(QStringLiteral("Languages"), QStringLiteral("Languages"),
        codes.isEmpty()
            ? QStringLiteral("None that fontconfig recognizes")
            : QStringLiteral("%1: %2").arg(codes.size()).arg(languages.join(QStringLiteral(", "))));
    // Both values go into a single arg call, so a "%2" within the file name is not taken for a
    // placeholder.
    add(QStringLiteral("File"), QStringLiteral("File"),
        QStringLiteral("%1 (%2 bytes)")
            .arg(displayFileName(document.fontFile()),
                 QLocale::system().toString(qlonglong(document.data().size()))));
    // The long texts last, so that they do not push the short facts out of sight.
    add(QStringLiteral("Description"), QStringLiteral("Description"), fontNameEntry(face, 10, true),
        Detail::Paragraphs);
    add(QStringLiteral("Licence"), QStringLiteral("Licence"), fontNameEntry(face, 13, true),
        Detail::Paragraphs);
    return details;
}

} // namespace gv

#include "platform/gdi/fontmapper.h"

#include "platform/base/codepage.h"
#include "platform/base/threads.h"
#include "platform/fontfile/sfnt.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>
#include <QtEndian>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <future>
#include <system_error>
#include <tuple>
#include <vector>

namespace gv {

namespace fontmapper {

namespace {

// Fonts larger than this are not loaded: no real face comes near it.
constexpr qint64 LargestFontFile = qint64(512) * 1024 * 1024;

// Bytes of the face name the record can hold before its terminating 0.
constexpr qsizetype FaceNameBytes = 31;
// Bytes a shortened list name keeps of its name's end.
constexpr qsizetype TailChars = 12;

struct Member
{
    FaceFile face;
    QString qtFamily;
    QString style;
    int weight = 400; // OpenType scale
    bool bold = false;
    bool italic = false;
    int formatRank = 0; // lower is preferred: OpenType before Type 1
    int width = 100;    // fontconfig's width, 100 = normal
};

struct Family
{
    QString name;     // as the font list shows it
    QString fullName; // its own name, control characters made spaces
    std::vector<Member> members;
};

struct Database
{
    bool built = false;
    std::vector<Family> families;
    QHash<QString, int> byFoldedName;
    QHash<QString, int> byFaceKey; // file + '\n' + index -> family
    std::vector<int> listOrder;    // family indexes in list-box order of their own names
    QHash<QString, QString> resolved;
    // Family and styles -> the member chosen and what it synthesizes; member -1 for none.
    QHash<QString, std::tuple<int, bool, bool>> chosen;
    std::optional<QString> defaultFamily;
};

QString faceKey(const QString &file, int index)
{
    return file + u'\n' + QString::number(index);
}

QString fcString(FcPattern *pattern, const char *object, int n = 0)
{
    FcChar8 *value = nullptr;
    if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || value == nullptr)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(value));
}

// A name as one line of text: a line break (CR, LF or both) and every other control
// character become one space, so that a sample file's fields and lines stay whole.
QString withoutControls(const QString &name)
{
    // Nearly every name is plain: kept as it is (trimmed() shares a string it leaves whole).
    const auto isControl = [](QChar c) { return c.category() == QChar::Other_Control; };
    if (std::none_of(name.cbegin(), name.cend(), isControl))
        return name.trimmed();
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c == u'\r' && i + 1 < name.size() && name[i + 1] == u'\n')
            continue; // CR LF is one break
        out.append(c.category() == QChar::Other_Control ? QChar(u' ') : c);
    }
    return out.trimmed();
}

// A file's legacy family is the last English family name fontconfig gives it: fontconfig
// lists the WWS family, the typographic family (name ID 16) and then the font family (name
// ID 1). A file without English names takes its last name of any language.
QString legacyFamily(FcPattern *pattern)
{
    // fontconfig's own strings are compared; only the name chosen is converted.
    const FcChar8 *last = nullptr;
    const FcChar8 *lastEnglish = nullptr;
    for (int k = 0;; ++k) {
        FcChar8 *family = nullptr;
        if (FcPatternGetString(pattern, FC_FAMILY, k, &family) != FcResultMatch ||
            family == nullptr)
            break;
        if (*family == 0)
            continue;
        last = family;
        FcChar8 *lang = nullptr;
        if (FcPatternGetString(pattern, FC_FAMILYLANG, k, &lang) != FcResultMatch ||
            lang == nullptr || *lang == 0 || (lang[0] == 'e' && lang[1] == 'n'))
            lastEnglish = family;
    }
    const FcChar8 *chosen = lastEnglish ? lastEnglish : last;
    return chosen ? withoutControls(QString::fromUtf8(reinterpret_cast<const char *>(chosen)))
                  : QString();
}

// The Windows family of a named instance: the typographic family, and the instance's own
// name unless that is one of the four styles a family holds (Regular, Bold, Italic, Bold
// Italic): "Inter" + "Semi Bold Italic" is the italic member of "Inter Semi Bold".
QString instanceFamily(const QString &family, const QString &style)
{
    QStringList words = style.split(u' ', Qt::SkipEmptyParts);
    words.removeIf([](const QString &w) {
        return w.compare(u"Italic", Qt::CaseInsensitive) == 0 ||
               w.compare(u"Oblique", Qt::CaseInsensitive) == 0;
    });
    const QString rest = words.join(u' ');
    if (rest.isEmpty() || rest.compare(u"Regular", Qt::CaseInsensitive) == 0 ||
        rest.compare(u"Bold", Qt::CaseInsensitive) == 0)
        return family;
    return family + u' ' + rest;
}

int formatRank(const QString &format)
{
    if (format == u"TrueType" || format == u"CFF")
        return 0;
    if (format == u"Type 1")
        return 1;
    if (format == u"CID Type 1")
        return 2;
    return -1; // bitmap formats and anything else the mapper does not draw
}

// Reads fontconfig's list into the database; touches nothing else, so that it can run on a
// thread of its own.
void build(Database &db)
{
    db.built = true;

    QHash<QString, int> byExactName;
    forEachConfiguredFace([&](FcPattern *font) {
        FcBool outline = FcFalse;
        if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline)
            return;
        Member member;
        member.formatRank = formatRank(fcString(font, FC_FONTFORMAT));
        if (member.formatRank < 0)
            return;
        member.face.file = fcString(font, FC_FILE);
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        // A variable font is listed as its instances: fontconfig gives the default one at
        // the face's own index and the other named instances above 16 bits, beside the
        // whole face with its ranges.
        FcBool variable = FcFalse;
        FcPatternGetBool(font, FC_VARIABLE, 0, &variable);
        if (member.face.file.isEmpty() || index < 0 || variable)
            return;
        member.face.index = index;
        QString family = legacyFamily(font);
        // Names beginning with a full stop are the system's private fonts.
        if (family.isEmpty() || family.startsWith(u'.'))
            return;
        if (member.face.instance() > 0)
            family = instanceFamily(family, fcString(font, FC_STYLE));

        double weight = FC_WEIGHT_REGULAR;
        if (FcPatternGetDouble(font, FC_WEIGHT, 0, &weight) != FcResultMatch)
            weight = FC_WEIGHT_REGULAR; // a variable font gives a range: its default is regular
        member.weight = static_cast<int>(std::lround(FcWeightToOpenTypeDouble(weight)));
        member.bold = member.weight >= 550;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        member.italic = slant != FC_SLANT_ROMAN;
        double width = FC_WIDTH_NORMAL;
        if (FcPatternGetDouble(font, FC_WIDTH, 0, &width) == FcResultMatch)
            member.width = static_cast<int>(width);
        member.style = fcString(font, FC_STYLE);
        const QString foundry = fcString(font, FC_FOUNDRY);
        member.qtFamily = fcString(font, FC_FAMILY);
        if (!foundry.isEmpty())
            member.qtFamily += QStringLiteral(" [") + foundry + u']';

        // The faces of a family mostly spell its name alike: the name is folded once.
        int known = byExactName.value(family, -1);
        if (known < 0) {
            const QString folded = family.toCaseFolded();
            auto it = db.byFoldedName.constFind(folded);
            if (it == db.byFoldedName.cend()) {
                it = db.byFoldedName.insert(folded, int(db.families.size()));
                db.families.push_back({family, family, {}});
            }
            known = it.value();
            byExactName.insert(family, known);
        }
        db.byFaceKey.insert(faceKey(member.face.file, member.face.index), known);
        db.families[known].members.push_back(std::move(member));
    });

    // A name that does not survive the 8-bit code page is found by its 8-bit form too.
    const CodePage &page = ansiCodePage();
    for (int f = 0; f < int(db.families.size()); ++f) {
        const QString ansi = page.decode(page.encode(db.families[f].name)).toCaseFolded();
        if (!db.byFoldedName.contains(ansi))
            db.byFoldedName.insert(ansi, f);
    }
    // The list order, and every name that is taken, are those of the families' own names;
    // a name that cannot be listed as it is gets its list name in that order.
    db.listOrder.resize(db.families.size());
    for (int f = 0; f < int(db.families.size()); ++f)
        db.listOrder[f] = f;
    std::stable_sort(db.listOrder.begin(), db.listOrder.end(), [&db](int a, int b) {
        return QString::compare(db.families[a].fullName, db.families[b].fullName,
                                Qt::CaseSensitive) < 0;
    });
    QSet<QString> taken;
    for (const Family &family : db.families)
        taken.insert(family.fullName.toCaseFolded());
    for (const int f : db.listOrder) {
        Family &family = db.families[f];
        const QString folded = family.fullName.toCaseFolded();
        taken.remove(folded);
        family.name = listName(family.fullName, taken);
        taken.insert(family.name.toCaseFolded());
        if (family.name != family.fullName)
            taken.insert(folded); // its own name still names it
    }
    for (int f = 0; f < int(db.families.size()); ++f)
        db.byFoldedName.insert(db.families[f].name.toCaseFolded(), f);
}

QString defaultFamily(Database &db);

// Ready once fontconfig's configuration, loaded ahead, is loaded. Its thread is detached;
// a program that ends without having waited for it waits here.
struct ConfigurationLoad
{
    std::shared_future<void> loaded;
    ~ConfigurationLoad()
    {
        if (loaded.valid())
            loaded.wait();
    }
};

std::shared_future<void> &configurationLoaded()
{
    static ConfigurationLoad load;
    return load.loaded;
}

int familyIndex(const Database &db, const QString &name)
{
    return db.byFoldedName.value(name.toCaseFolded(), -1);
}

// --- Reading a face ---

// The figures a face's tables are read over: FreeType's own, at one em per unit, stand in
// where a table is missing (as for a Type 1 font).
struct BaseMetrics
{
    int unitsPerEm = 1000;
    double ascent = 800;
    double descent = 200;
    double leading = 0;
    double lineThickness = 50;
    double underlinePosition = 100; // the centre of the line, below the baseline
    double xHeight = 500;
};

FaceMetrics readMetrics(const BaseMetrics &base,
                        const std::function<QByteArray(const char *)> &fontTable)
{
    FaceMetrics m;
    m.unitsPerEm = std::max(1, base.unitsPerEm);
    m.winAscent = int(std::lround(base.ascent));
    m.winDescent = int(std::lround(base.descent));
    m.externalLeading = std::max(0, int(std::lround(base.leading)));
    m.underlineThickness = std::max(1, int(std::lround(base.lineThickness)));
    // FreeType gives the centre of the line below the baseline; the post table its top.
    m.underlinePosition = -int(std::lround(base.underlinePosition)) + m.underlineThickness / 2;
    m.strikeoutPosition = int(std::lround(base.xHeight / 2)) + m.underlineThickness / 2;
    m.strikeoutSize = m.underlineThickness;

    const QByteArray hhea = fontTable("hhea");
    int hheaAscent = 0;
    int hheaDescent = 0;
    int lineGap = 0;
    const bool hasHhea = hhea.size() >= 10;
    if (hasHhea) {
        hheaAscent = s16At(hhea, 4);
        hheaDescent = s16At(hhea, 6);
        lineGap = s16At(hhea, 8);
        if (hheaAscent - hheaDescent > 0) {
            m.winAscent = hheaAscent;
            m.winDescent = -hheaDescent;
            m.externalLeading = std::max(0, lineGap);
        }
    }
    const QByteArray os2 = fontTable("OS/2");
    if (os2.size() >= 78) {
        m.avgCharWidth = std::max(0, int(s16At(os2, 2)));
        const int strikeSize = s16At(os2, 26);
        const int strikePosition = s16At(os2, 28);
        if (strikeSize > 0) {
            m.strikeoutSize = strikeSize;
            m.strikeoutPosition = strikePosition;
        }
        const int winAscent = u16At(os2, 74);
        const int winDescent = u16At(os2, 76);
        if (winAscent + winDescent > 0) {
            m.winAscent = winAscent;
            m.winDescent = winDescent;
            // The leading a Windows font reports: the line gap less what the cell already
            // adds to the typographic height.
            m.externalLeading =
                hasHhea
                    ? std::max(0, lineGap - ((winAscent + winDescent) - (hheaAscent - hheaDescent)))
                    : 0;
        }
    }
    const QByteArray post = fontTable("post");
    if (post.size() >= 12) {
        const int thickness = s16At(post, 10);
        if (thickness > 0) {
            m.underlinePosition = s16At(post, 8);
            m.underlineThickness = thickness;
        }
    }
    if (m.cellUnits() <= 0) {
        m.winAscent = m.unitsPerEm * 4 / 5;
        m.winDescent = m.unitsPerEm - m.winAscent;
    }
    return m;
}

FaceMetrics readMetrics(const FtFace &ft)
{
    const FT_Face face = ft.face();
    BaseMetrics base;
    base.unitsPerEm = ft.unitsPerEm();
    base.ascent = face->ascender;
    base.descent = -face->descender;
    base.leading = face->height - (face->ascender - face->descender);
    base.lineThickness = face->underline_thickness;
    base.underlinePosition = -face->underline_position;
    base.xHeight = base.unitsPerEm / 2.0;
    return readMetrics(base, [&ft](const char *tag) { return ft.table(tag); });
}

// A face opened from its file through FreeType, which maps the file: nothing of it is
// copied, and the faces of a collection or the instances of a variable font share its
// pages.
std::shared_ptr<const LoadedFace> loadFace(FaceStore &store, const QString &familyName,
                                           const Member &member)
{
    QFileInfo info(member.face.file);
    if (!info.isFile() || info.size() <= 0 || info.size() > LargestFontFile)
        return nullptr;
    std::shared_ptr<FtFace> ft =
        FtFace::open(store.ftLibrary(), member.face.file, member.face.index);
    if (!ft)
        return nullptr;
    auto face = std::make_shared<LoadedFace>();
    face->face = member.face;
    face->family = familyName;
    face->qtFamily = member.qtFamily;
    face->styleName = member.style;
    face->bold = member.bold;
    face->italic = member.italic;
    face->metrics = readMetrics(*ft);
    face->fileBytes = info.size();
    face->ft = std::move(ft);
    return face;
}

QString defaultFamily(Database &db)
{
    if (!db.defaultFamily) {
        QString family;
        if (const std::optional<FaceFile> face = fontconfigMatch(QStringLiteral("sans-serif"))) {
            const int f = db.byFaceKey.value(faceKey(face->file, face->index), -1);
            if (f >= 0)
                family = db.families[f].name;
        }
        if (family.isEmpty() && !db.listOrder.empty())
            family = db.families[db.listOrder.front()].name;
        db.defaultFamily = family;
    }
    return *db.defaultFamily;
}

QString resolveUncached(Database &db, const QString &name, bool nameFillsRecord)
{
    if (name.isEmpty())
        return defaultFamily(db);
    if (const int f = familyIndex(db, name); f >= 0)
        return db.families[f].name;

    // Earlier versions listed the toolkit's "Family [foundry]" names and saved them in files.
    static const QRegularExpression foundryTag(QStringLiteral("^(.*\\S)\\s*\\[[^\\]]*\\]\\s*$"));
    if (const QRegularExpressionMatch match = foundryTag.match(name); match.hasMatch()) {
        if (const int f = familyIndex(db, match.captured(1)); f >= 0)
            return db.families[f].name;
    }

    // The record holds 31 bytes of name: a longer family name arrives cut.
    if (nameFillsRecord) {
        const QString prefix = name.toCaseFolded();
        const CodePage &page = ansiCodePage();
        for (const int f : db.listOrder) {
            const Family &family = db.families[f];
            if (page.decode(page.encode(family.fullName)).toCaseFolded().startsWith(prefix))
                return family.name;
        }
    }

    if (const std::optional<FaceFile> face = fontconfigMatch(name)) {
        const int f = db.byFaceKey.value(faceKey(face->file, face->index), -1);
        if (f >= 0)
            return db.families[f].name;
    }
    return defaultFamily(db);
}

// The longest start of text whose 8-bit form takes at most bytes bytes.
QString fitting(const QString &text, qsizetype bytes)
{
    const CodePage &page = ansiCodePage();
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype take = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString more = out + text.mid(i, take);
        if (page.encode(more).size() > bytes)
            break;
        out = more;
        i += take - 1;
    }
    return out;
}

} // namespace

QString listName(const QString &name, const QSet<QString> &taken)
{
    // What the record holds of a name, and what comes back out of it.
    const CodePage &page = ansiCodePage();
    const QString own = page.decode(page.encode(withoutControls(name)));
    if (own.size() > 0 && page.encode(own).size() <= FaceNameBytes &&
        !taken.contains(own.toCaseFolded()))
        return own;
    // The start and the end of the name: long names of one family line differ at their ends
    // ("... Long Bold", "... Long Light").
    QString end =
        fitting(QString(own).remove(0, std::max<qsizetype>(0, own.size() - TailChars)), TailChars);
    if (const qsizetype space = end.indexOf(u' '); space >= 0 && space + 1 < end.size())
        end = end.mid(space + 1);
    for (int n = 1;; ++n) {
        const QString mark = n == 1 ? QStringLiteral("~") : QStringLiteral("~%1~").arg(n);
        const QString start =
            fitting(own, FaceNameBytes - page.encode(mark).size() - page.encode(end).size())
                .trimmed();
        const QString candidate = start + mark + end;
        if (!taken.contains(candidate.toCaseFolded()))
            return candidate;
    }
}

} // namespace fontmapper

// --- The face store ---

FaceStore::FaceStore() = default;
FaceStore::~FaceStore() = default;

std::shared_ptr<const LoadedFace>
FaceStore::face(const FaceFile &file,
                const std::function<std::shared_ptr<const LoadedFace>()> &loading)
{
    const QString key = fontmapper::faceKey(file.file, file.index);
    if (const auto it = m_byKey.constFind(key); it != m_byKey.cend()) {
        m_kept.splice(m_kept.begin(), m_kept, it.value());
        return m_kept.front().second;
    }
    if (m_failed.contains(key))
        return nullptr;
    std::shared_ptr<const LoadedFace> loaded = loading();
    if (!loaded) {
        m_failed.insert(key);
        return nullptr;
    }
    m_kept.emplace_front(key, loaded);
    m_byKey.insert(key, m_kept.begin());
    m_fileBytes += loaded->fileBytes;
    while (m_kept.size() > 1 &&
           (m_kept.size() > std::size_t(MostFacesKept) || m_fileBytes > MostFileBytesKept)) {
        m_fileBytes -= m_kept.back().second->fileBytes;
        m_byKey.remove(m_kept.back().first);
        m_kept.pop_back();
    }
    return loaded;
}

const FtLibrary &FaceStore::ftLibrary()
{
    if (!m_ftLibrary)
        m_ftLibrary = makeFtLibrary();
    return m_ftLibrary;
}

void FaceStore::clear()
{
    m_kept.clear();
    m_byKey.clear();
    m_failed.clear();
    m_fileBytes = 0;
    m_derived.clear();
}

// --- The mapper ---

struct FontMapper::Private
{
    fontmapper::Database db;
    // The list being read ahead, on a thread of its own.
    std::future<fontmapper::Database> reading;
    FaceStore store;
    // The one watcher of the font database: its connection ends with the mapper.
    std::unique_ptr<QObject> watcher;
};

FontMapper::FontMapper() : d(std::make_unique<Private>()) {}

FontMapper::~FontMapper()
{
    if (d->reading.valid())
        d->reading.wait();
}

FaceStore &FontMapper::store()
{
    return d->store;
}

void FontMapper::ready()
{
    if (!d->watcher && qGuiApp) {
        d->watcher = std::make_unique<QObject>();
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, d->watcher.get(),
                         [this] { invalidate(); });
    }
    if (!d->db.built) {
        if (d->reading.valid())
            d->db = d->reading.get();
        else
            fontmapper::build(d->db);
    }
}

QStringList FontMapper::families()
{
    ready();
    const fontmapper::Database &db = d->db;
    QStringList names;
    names.reserve(qsizetype(db.families.size()));
    for (const fontmapper::Family &family : db.families)
        names.append(family.name);
    return names;
}

QString FontMapper::resolveFamily(const QString &name, bool nameFillsRecord)
{
    ready();
    fontmapper::Database &db = d->db;
    const QString key = (nameFillsRecord ? u'1' : u'0') + name;
    if (const auto it = db.resolved.constFind(key); it != db.resolved.cend())
        return it.value();
    const QString family = fontmapper::resolveUncached(db, name, nameFillsRecord);
    db.resolved.insert(key, family);
    return family;
}

std::optional<FontChoice> FontMapper::choose(const QString &familyName, int weight, bool italic)
{
    using fontmapper::Member;
    ready();
    fontmapper::Database &db = d->db;
    const int f = fontmapper::familyIndex(db, familyName);
    if (f < 0)
        return std::nullopt;
    const bool bold = weight >= 550;
    const QString key = QString::number(f) + (bold ? u'b' : u'-') + (italic ? u'i' : u'-');
    const fontmapper::Family &family = db.families[f];
    const auto loadMember = [&](const Member &member) {
        return d->store.face(member.face,
                             [&] { return fontmapper::loadFace(d->store, family.name, member); });
    };
    // The choice is kept, the face is not: the store keeps what is used.
    if (const auto it = db.chosen.constFind(key); it != db.chosen.cend()) {
        const auto [m, syntheticBold, syntheticItalic] = it.value();
        if (m < 0)
            return std::nullopt;
        if (std::shared_ptr<const LoadedFace> face = loadMember(family.members[m]))
            return FontChoice{face, syntheticBold, syntheticItalic};
        return std::nullopt;
    }

    std::vector<const Member *> order;
    for (const Member &member : family.members)
        order.push_back(&member);
    const int targetWeight = bold ? 700 : 400;
    // Closest member first: the slant counts more than the weight, since a missing bold is
    // synthesized more faithfully than a missing italic is taken away.
    const auto rank = [&](const Member *m) {
        return std::make_tuple((m->italic != italic ? 2 : 0) + (m->bold != bold ? 1 : 0),
                               std::abs(m->weight - targetWeight), m->formatRank,
                               std::abs(m->width - 100), m->face.file, m->face.index);
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](const Member *a, const Member *b) { return rank(a) < rank(b); });

    for (const Member *member : order) {
        if (std::shared_ptr<const LoadedFace> face = loadMember(*member)) {
            const FontChoice choice{face, bold && !member->bold, italic && !member->italic};
            db.chosen.insert(key, {int(member - family.members.data()), choice.syntheticBold,
                                   choice.syntheticItalic});
            return choice;
        }
    }
    db.chosen.insert(key, {-1, false, false});
    return std::nullopt;
}

void FontMapper::readAhead()
{
    if (d->db.built || d->reading.valid())
        return;
    fontmapper::loadConfigurationAhead();
    auto read = [loaded = fontmapper::configurationLoaded()] {
        loaded.wait();
        fontmapper::Database db;
        fontmapper::build(db);
        fontmapper::defaultFamily(db);
        return db;
    };
    try {
        d->reading = std::async(std::launch::async, read);
    } catch (const std::system_error &) {
        // No thread to be had: the list is read when it is first asked for.
        d->reading = std::async(std::launch::deferred, read);
    }
}

void FontMapper::invalidate()
{
    // A list being read ahead may be out of date already.
    if (d->reading.valid())
        d->reading.get();
    d->db = fontmapper::Database{};
    d->store.clear();
}

namespace {

FontMapper *&givenMapper()
{
    static FontMapper *given = nullptr;
    return given;
}

} // namespace

FontMapper &fontMapper()
{
    if (FontMapper *given = givenMapper())
        return *given;
    static FontMapper madeOnFirstUse;
    return madeOnFirstUse;
}

FontMapper *useFontMapper(FontMapper *mapper)
{
    return std::exchange(givenMapper(), mapper);
}

namespace fontmapper {

QStringList families()
{
    return fontMapper().families();
}

QString resolveFamily(const QString &name, bool nameFillsRecord)
{
    return fontMapper().resolveFamily(name, nameFillsRecord);
}

std::optional<FontChoice> choose(const QString &family, int weight, bool italic)
{
    return fontMapper().choose(family, weight, italic);
}

void readAhead()
{
    fontMapper().readAhead();
}

void invalidate()
{
    fontMapper().invalidate();
}

void loadConfigurationAhead(std::function<void()> first)
{
    if (configurationLoaded().valid()) {
        if (first)
            first();
        return;
    }
    configurationLoaded() = asyncAside([first = std::move(first)] {
                                if (first)
                                    first();
                                FcInit();
                            }).share();
}

void awaitConfiguration()
{
    // Two loads at once would both run to the end: fontconfig keeps one and drops the other.
    if (configurationLoaded().valid())
        configurationLoaded().wait();
    else
        FcInit();
}

void forEachConfiguredFace(const std::function<void(FcPattern *)> &visit)
{
    // As FcFontList does: fonts added or removed since the configuration was loaded are
    // taken in once fontconfig's rescan interval has passed.
    FcInitBringUptoDate();
    FcConfig *config = FcConfigReference(nullptr);
    if (config == nullptr)
        return;
    for (const FcSetName which : {FcSetSystem, FcSetApplication}) {
        if (const FcFontSet *set = FcConfigGetFonts(config, which)) {
            for (int i = 0; i < set->nfont; ++i)
                visit(set->fonts[i]);
        }
    }
    FcConfigDestroy(config);
}

std::optional<FaceFile> fontconfigMatch(const QString &name)
{
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8 *>(name.toUtf8().constData()));
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return std::nullopt;
    FaceFile face;
    face.file = fcString(match, FC_FILE);
    FcPatternGetInteger(match, FC_INDEX, 0, &face.index);
    FcPatternDestroy(match);
    if (face.file.isEmpty())
        return std::nullopt;
    return face;
}

} // namespace fontmapper

} // namespace gv

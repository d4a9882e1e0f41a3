#include "platform/gdi/fontmapper.h"

#include "platform/base/codepage.h"
#include "platform/base/threads.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>
#include <QtEndian>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <future>
#include <system_error>
#include <vector>

namespace gv::fontmapper {

namespace {

// Fonts larger than this are not loaded: no real face comes near it.
constexpr qint64 LargestFontFile = qint64(512) * 1024 * 1024;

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
    QString name;
    std::vector<Member> members;
};

struct Database
{
    bool built = false;
    std::vector<Family> families;
    QHash<QString, int> byFoldedName;
    QHash<QString, int> byFaceKey; // file + '\n' + index -> family
    std::vector<int> listOrder;    // family indexes in list-box order
    QHash<QString, std::shared_ptr<const LoadedFace>> loaded;
    QHash<QString, QString> resolved;
    QHash<QString, std::optional<FontChoice>> chosen;
    std::optional<QString> defaultFamily;
};

Database &database()
{
    static Database db;
    return db;
}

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
    return chosen ? QString::fromUtf8(reinterpret_cast<const char *>(chosen)).trimmed() : QString();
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

    FcPattern *pattern = FcPatternCreate();
    FcObjectSet *objects =
        FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_STYLE, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT,
                         FC_WIDTH, FC_FONTFORMAT, FC_OUTLINE, FC_FOUNDRY, nullptr);
    FcFontSet *set = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (set == nullptr)
        return;

    for (int i = 0; i < set->nfont; ++i) {
        FcPattern *font = set->fonts[i];
        FcBool outline = FcFalse;
        if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline)
            continue;
        Member member;
        member.formatRank = formatRank(fcString(font, FC_FONTFORMAT));
        if (member.formatRank < 0)
            continue;
        member.face.file = fcString(font, FC_FILE);
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        // Named instances of variable fonts (index above 16 bits) cannot be drawn apart
        // from their default instance.
        if (member.face.file.isEmpty() || index < 0 || index > 0xFFFF)
            continue;
        member.face.index = index;
        const QString family = legacyFamily(font);
        // Names beginning with a full stop are the system's private fonts.
        if (family.isEmpty() || family.startsWith(u'.'))
            continue;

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

        const QString folded = family.toCaseFolded();
        auto it = db.byFoldedName.constFind(folded);
        if (it == db.byFoldedName.cend()) {
            it = db.byFoldedName.insert(folded, int(db.families.size()));
            db.families.push_back({family, {}});
        }
        db.byFaceKey.insert(faceKey(member.face.file, member.face.index), it.value());
        db.families[it.value()].members.push_back(std::move(member));
    }
    FcFontSetDestroy(set);

    // A name that does not survive the 8-bit code page is found by its 8-bit form too.
    const CodePage &page = ansiCodePage();
    for (int f = 0; f < int(db.families.size()); ++f) {
        const QString ansi = page.decode(page.encode(db.families[f].name)).toCaseFolded();
        if (!db.byFoldedName.contains(ansi))
            db.byFoldedName.insert(ansi, f);
    }
    db.listOrder.resize(db.families.size());
    for (int f = 0; f < int(db.families.size()); ++f)
        db.listOrder[f] = f;
    std::stable_sort(db.listOrder.begin(), db.listOrder.end(), [&db](int a, int b) {
        return QString::compare(db.families[a].name, db.families[b].name, Qt::CaseSensitive) < 0;
    });
}

QString defaultFamily(Database &db);

// The list being read ahead, on a thread of its own.
std::future<Database> &readingAhead()
{
    static std::future<Database> reading;
    return reading;
}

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

Database &ready()
{
    Database &db = database();
    if (!db.built) {
        static bool watching = false;
        if (!watching && qGuiApp) {
            QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp,
                             [] { invalidate(); });
            watching = true;
        }
        if (readingAhead().valid())
            db = readingAhead().get();
        else
            build(db);
    }
    return db;
}

int familyIndex(const Database &db, const QString &name)
{
    return db.byFoldedName.value(name.toCaseFolded(), -1);
}

// --- Reading a face ---

quint16 u16At(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint16>(data.constData() + at);
}

qint16 s16At(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<qint16>(data.constData() + at);
}

quint32 u32At(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint32>(data.constData() + at);
}

// One font of a TrueType collection as a font file of its own: the raw font reader takes
// only the first face of what it is given.
QByteArray extractFromCollection(const QByteArray &data, int index)
{
    if (data.size() < 12 || !data.startsWith("ttcf"))
        return {};
    const quint32 count = u32At(data, 8);
    if (quint32(index) >= count || 12 + 4 * qint64(count) > data.size())
        return {};
    const qint64 offset = u32At(data, 12 + 4 * qsizetype(index));
    if (offset + 12 > data.size())
        return {};
    const int tables = u16At(data, qsizetype(offset + 4));
    const qint64 directoryEnd = offset + 12 + 16 * qint64(tables);
    if (tables == 0 || directoryEnd > data.size())
        return {};
    QByteArray out = data.mid(qsizetype(offset), qsizetype(12 + 16 * tables));
    for (int t = 0; t < tables; ++t) {
        const qsizetype record = qsizetype(offset + 12 + 16 * t);
        const qint64 tableOffset = u32At(data, record + 8);
        const qint64 tableLength = u32At(data, record + 12);
        if (tableOffset + tableLength > data.size())
            return {};
        while (out.size() % 4 != 0)
            out.append('\0');
        qToBigEndian<quint32>(quint32(out.size()), out.data() + 12 + 16 * t + 8);
        out.append(data.constData() + tableOffset, qsizetype(tableLength));
    }
    return out;
}

FaceMetrics readMetrics(const QRawFont &raw)
{
    FaceMetrics m;
    m.unitsPerEm = std::max(1, int(std::lround(raw.unitsPerEm())));

    // Without the tables (a Type 1 font) FreeType's own figures at one em per unit stand in.
    QRawFont units = raw;
    units.setPixelSize(m.unitsPerEm);
    m.winAscent = int(std::lround(units.ascent()));
    m.winDescent = int(std::lround(units.descent()));
    m.externalLeading = std::max(0, int(std::lround(units.leading())));
    m.underlineThickness = std::max(1, int(std::lround(units.lineThickness())));
    // FreeType gives the centre of the line below the baseline; the post table its top.
    m.underlinePosition = -int(std::lround(units.underlinePosition())) + m.underlineThickness / 2;
    m.strikeoutPosition = int(std::lround(units.xHeight() / 2)) + m.underlineThickness / 2;
    m.strikeoutSize = m.underlineThickness;

    const QByteArray hhea = raw.fontTable("hhea");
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
    const QByteArray os2 = raw.fontTable("OS/2");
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
    const QByteArray post = raw.fontTable("post");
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

std::shared_ptr<const LoadedFace> load(Database &db, const QString &familyName,
                                       const Member &member)
{
    const QString key = faceKey(member.face.file, member.face.index);
    if (const auto it = db.loaded.constFind(key); it != db.loaded.cend())
        return it.value();

    std::shared_ptr<LoadedFace> face;
    QFile file(member.face.file);
    if (file.open(QIODevice::ReadOnly) && file.size() > 0 && file.size() <= LargestFontFile) {
        QByteArray data = file.readAll();
        if (member.face.index > 0)
            data = extractFromCollection(data, member.face.index);
        QRawFont raw;
        if (!data.isEmpty())
            raw.loadFromData(data, 12, QFont::PreferDefaultHinting);
        if (raw.isValid()) {
            face = std::make_shared<LoadedFace>();
            face->face = member.face;
            face->family = familyName;
            face->qtFamily = member.qtFamily;
            face->styleName = member.style;
            face->bold = member.bold;
            face->italic = member.italic;
            face->metrics = readMetrics(raw);
            face->raw = raw;
            face->data = data;
        }
    }
    db.loaded.insert(key, face);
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
            const QString &family = db.families[f].name;
            if (page.decode(page.encode(family)).toCaseFolded().startsWith(prefix))
                return family;
        }
    }

    if (const std::optional<FaceFile> face = fontconfigMatch(name)) {
        const int f = db.byFaceKey.value(faceKey(face->file, face->index), -1);
        if (f >= 0)
            return db.families[f].name;
    }
    return defaultFamily(db);
}

} // namespace

QStringList families()
{
    const Database &db = ready();
    QStringList names;
    names.reserve(qsizetype(db.families.size()));
    for (const Family &family : db.families)
        names.append(family.name);
    return names;
}

QString resolveFamily(const QString &name, bool nameFillsRecord)
{
    Database &db = ready();
    const QString key = (nameFillsRecord ? u'1' : u'0') + name;
    if (const auto it = db.resolved.constFind(key); it != db.resolved.cend())
        return it.value();
    const QString family = resolveUncached(db, name, nameFillsRecord);
    db.resolved.insert(key, family);
    return family;
}

std::optional<FontChoice> choose(const QString &familyName, int weight, bool italic)
{
    Database &db = ready();
    const int f = familyIndex(db, familyName);
    if (f < 0)
        return std::nullopt;
    const bool bold = weight >= 550;
    const QString key = QString::number(f) + (bold ? u'b' : u'-') + (italic ? u'i' : u'-');
    if (const auto it = db.chosen.constFind(key); it != db.chosen.cend())
        return it.value();

    const Family &family = db.families[f];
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

    std::optional<FontChoice> choice;
    for (const Member *member : order) {
        if (std::shared_ptr<const LoadedFace> face = load(db, family.name, *member)) {
            choice = FontChoice{face, bold && !member->bold, italic && !member->italic};
            break;
        }
    }
    db.chosen.insert(key, choice);
    return choice;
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

void readAhead()
{
    if (database().built || readingAhead().valid())
        return;
    loadConfigurationAhead();
    auto read = [loaded = configurationLoaded()] {
        loaded.wait();
        Database db;
        build(db);
        defaultFamily(db);
        return db;
    };
    try {
        readingAhead() = std::async(std::launch::async, read);
    } catch (const std::system_error &) {
        // No thread to be had: the list is read when it is first asked for.
        readingAhead() = std::async(std::launch::deferred, read);
    }
}

void awaitConfiguration()
{
    // Two loads at once would both run to the end: fontconfig keeps one and drops the other.
    if (configurationLoaded().valid())
        configurationLoaded().wait();
    else
        FcInit();
}

void invalidate()
{
    // A list being read ahead may be out of date already.
    if (readingAhead().valid())
        readingAhead().get();
    database() = Database{};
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

} // namespace gv::fontmapper

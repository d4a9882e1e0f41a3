/*
 * Picks the sample lines and sentence that suit a face by looking at the characters it maps. A
 * face's character list is reduced to a count per script, and the script with the highest count
 * selects rows from a fixed table of texts. A row is used only if the face covers every character
 * of it; a face with no usable row gets a run of its own characters, and Latin is the last resort.
 * The language list is a callback, so it is fetched only when several rows still compete. Apart
 * from two constant tables built on first use, nothing is kept between calls.
 */
#include "samplescript.h"

#include "charactermap.h"
#include "fontdetails.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <array>
#include <map>

namespace gv {

namespace {

// The samples of one script, and the languages (fontconfig's codes) they are written in
// where a script has samples for several.
struct ScriptSamples
{
    // Compared with what scriptOf returns, so a kana row has to say USCRIPT_HIRAGANA; one filed
    // under USCRIPT_KATAKANA would never match.
    UScriptCode script;
    const char *name;
    // Compared as whole strings with the face's languages. A row with an empty list is never
    // preferred, but can still be chosen by its place in the table.
    QStringList languages;
    SampleSet samples;
};

// Our own sample texts: the letters of each script in a line or two (Arabic's apart, which
// would otherwise join into one long word), and a short sentence or pangram in one of its
// languages.
const std::vector<ScriptSamples> &sampleTable()
{
    // Built once, on the first call, and constant from then on, so chooseSamples can hold pointers
    // to its rows.
    static const std::vector<ScriptSamples> table = [] {
        const auto set = [](const char *script, QStringList lines, const char *sentence) {
            return SampleSet{QString::fromLatin1(script), std::move(lines),
                             QString::fromUtf8(sentence)};
        };
        // The literals hold UTF-8 bytes; reading them as Latin-1 would turn each letter into
        // several wrong ones.
        const auto u = [](const char *text) { return QString::fromUtf8(text); };
        std::vector<ScriptSamples> rows;
        rows.push_back({USCRIPT_GREEK,
                        "Greek",
                        {},
                        set("Greek", {u("αβγδεζηθικλμνξοπρστυφχψω"), u("ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ")},
                            "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία.")});
        rows.push_back(
            {USCRIPT_CYRILLIC,
             "Cyrillic",
             {},
             set("Cyrillic",
                 {u("абвгдеёжзийклмнопрстуфхцчшщъыьэюя"), u("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ")},
                 "Съешь же ещё этих мягких французских булок, да выпей чаю.")});
        rows.push_back({USCRIPT_ARMENIAN,
                        "Armenian",
                        {},
                        set("Armenian",
                            {u("աբգդեզէըթժիլխծկհձղճմյնշոչպջռսվտրցւփքօֆ"),
                             u("ԱԲԳԴԵԶԷԸԹԺԻԼԽԾԿՀՁՂՃՄՅՆՇՈՉՊՋՌՍՎՏՐՑՒՓՔՕՖ")},
                            "Բարև աշխարհ")});
        rows.push_back(
            {USCRIPT_HEBREW,
             "Hebrew",
             {},
             set("Hebrew", {u("אבגדהוזחטיכלמנסעפצקרשת")}, "דג סקרן שט בים מאוכזב ולפתע מצא חברה")});
        rows.push_back(
            {USCRIPT_ARABIC,
             "Arabic",
             {},
             set("Arabic", {u("ا ب ت ث ج ح خ د ذ ر ز س ش ص ض ط ظ ع غ ف ق ك ل م ن ه و ي")},
                 "نص حكيم له سر قاطع وذو شأن عظيم مكتوب على ثوب أخضر ومغلف بجلد أزرق")});
        rows.push_back(
            {USCRIPT_DEVANAGARI,
             "Devanagari",
             {},
             set("Devanagari", {u("अआइईउऊऋएऐओऔ"), u("कखगघङचछजझञटठडढणतथदधनपफबभमयरलवशषसह")},
                 "सभी मनुष्यों को गौरव और अधिकारों के मामले में जन्मजात स्वतन्त्रता "
                 "प्राप्त है।")});
        rows.push_back({USCRIPT_BENGALI,
                        "Bengali",
                        {},
                        set("Bengali", {u("অআইঈউঊঋএঐওঔ"), u("কখগঘঙচছজঝঞটঠডঢণতথদধনপফবভমযরলশষসহ")},
                            "আমার সোনার বাংলা, আমি তোমায় ভালোবাসি।")});
        rows.push_back(
            {USCRIPT_TAMIL,
             "Tamil",
             {},
             set("Tamil", {u("அஆஇஈஉஊஎஏஐஒஓஔ"), u("கஙசஞடணதநபமயரலவழளறன")}, "யாதும் ஊரே யாவரும் கேளிர்")});
        rows.push_back({USCRIPT_THAI,
                        "Thai",
                        {},
                        set("Thai", {u("กขฃคฅฆงจฉชซฌญฎฏฐฑฒณดตถทธนบปผฝพฟภมยรลวศษสหฬอฮ")},
                            "เป็นมนุษย์สุดประเสริฐเลิศคุณค่า")});
        rows.push_back(
            {USCRIPT_GEORGIAN,
             "Georgian",
             {},
             set("Georgian", {u("აბგდევზთიკლმნოპჟრსტუფქღყშჩცძწჭხჯჰ")}, "გამარჯობა, მსოფლიო")});
        rows.push_back({USCRIPT_ETHIOPIC,
                        "Ethiopic",
                        {},
                        set("Ethiopic", {u("ሀለሐመሠረሰሸቀበተቸኀነኘአከኸወዐዘዠየደጀገጠጨጰጸፀፈፐ")}, "ሰላም ለዓለም")});
        // Han: Japanese mixes it with the kana; Chinese in its simplified and traditional forms.
        rows.push_back({USCRIPT_HAN,
                        "Han",
                        {QStringLiteral("ja")},
                        set("Han",
                            {u("あいうえおかきくけこさしすせそたちつてと"),
                             u("アイウエオカキクケコサシスセソタチツテト"),
                             u("日本語漢字永東京一二三四五六七八九十")},
                            "色は匂へど散りぬるを我が世誰ぞ常ならむ")});
        // Row order matters among the Han rows: with no language to go by, the first covered one
        // wins. A face covering all three shows Japanese; one without kana fails the Japanese row
        // and falls to the Chinese ones.
        rows.push_back(
            {USCRIPT_HAN,
             "Han",
             {QStringLiteral("zh-cn"), QStringLiteral("zh-sg")},
             set("Han", {u("天地玄黄宇宙洪荒日月盈昃辰宿列张"), u("一二三四五六七八九十百千万")},
                 "我能吞下玻璃而不伤身体。")});
        rows.push_back(
            {USCRIPT_HAN,
             "Han",
             {QStringLiteral("zh-tw"), QStringLiteral("zh-hk"), QStringLiteral("zh-mo")},
             set("Han", {u("天地玄黃宇宙洪荒日月盈昃辰宿列張"), u("一二三四五六七八九十百千萬")},
                 "我能吞下玻璃而不傷身體。")});
        rows.push_back({USCRIPT_HIRAGANA,
                        "Kana",
                        {},
                        set("Kana",
                            {u("あいうえおかきくけこさしすせそたちつてと"),
                             u("アイウエオカキクケコサシスセソタチツテト")},
                            "いろはにほへとちりぬるをわかよたれそつねならむ")});
        rows.push_back({USCRIPT_HANGUL,
                        "Hangul",
                        {},
                        set("Hangul",
                            {u("가나다라마바사아자차카타파하"),
                             u("ㄱㄴㄷㄹㅁㅂㅅㅇㅈㅊㅋㅌㅍㅎㅏㅑㅓㅕㅗㅛㅜㅠㅡㅣ")},
                            "다람쥐 헌 쳇바퀴에 타고파")});
        return rows;
    }();
    return table;
}

// The script a character counts for: the kana as one, other scripts as ICU has them;
// USCRIPT_COMMON for what belongs to no one script (digits, punctuation, symbols).
UScriptCode scriptOf(char32_t c)
{
    // Has to start as success: ICU functions return at once when handed a code that already holds
    // a failure.
    UErrorCode error = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(UChar32(c), &error);
    if (U_FAILURE(error))
        return USCRIPT_COMMON;
    switch (script) {
    case USCRIPT_KATAKANA:
    case USCRIPT_KATAKANA_OR_HIRAGANA:
        return USCRIPT_HIRAGANA;
    // Inherited covers combining marks that take the script of their base; unknown covers
    // private-use and unassigned code points. Neither may tip the count towards a script.
    case USCRIPT_INHERITED:
    case USCRIPT_UNKNOWN:
        return USCRIPT_COMMON;
    default:
        return script;
    }
}

// A character that shows on its own: no space, control, format character or combining mark.
bool showsAlone(char32_t c)
{
    // u_isgraph already rejects spaces, controls and unassigned code points but accepts combining
    // marks, hence the tests by type. Private-use characters pass, so an icon font can still show
    // its own glyphs.
    const int32_t type = u_charType(UChar32(c));
    return u_isgraph(UChar32(c)) && type != U_NON_SPACING_MARK && type != U_ENCLOSING_MARK &&
           type != U_COMBINING_SPACING_MARK && type != U_FORMAT_CHAR;
}

// A run of the face's own characters (of one script, or of any): lines of at most 26,
// the first of them again, spaced, for the waterfall.
SampleSet ownRun(const std::vector<char32_t> &characters, bool anyScript, UScriptCode script)
{
    constexpr int PerLine = 26;
    constexpr int Lines = 3;
    SampleSet set;
    set.script = QStringLiteral("Own");
    QString line;
    for (const char32_t c : characters) {
        if (!showsAlone(c) || (!anyScript && scriptOf(c) != script))
            continue;
        line += QString::fromUcs4(&c, 1);
        // The length is in UTF-16 units: a character beyond U+FFFF counts as two, so 13 of them
        // fill a line. A line can also step from 25 to 27, which is why the test is not for
        // equality.
        if (line.size() >= PerLine) {
            set.characterLines.append(line);
            line.clear();
            if (set.characterLines.size() == Lines)
                break;
        }
    }
    // Keeps the unfinished last line: 60 usable characters give lines of 26, 26 and 8. After three
    // full lines the rest is empty and nothing is added.
    if (!line.isEmpty() && set.characterLines.size() < Lines)
        set.characterLines.append(line);
    // With no usable character the set keeps no lines and no sentence; callers test characterLines
    // for this before falling back.
    if (!set.characterLines.isEmpty())
        set.sentence = set.characterLines.first();
    return set;
}

} // namespace

const SampleSet &latinSamples()
{
    static const SampleSet latin{QStringLiteral("Latin"),
                                 {CharacterLines[0], CharacterLines[1], CharacterLines[2]},
                                 SampleSentence};
    return latin;
}

// characters must be sorted ascending, as coverage is tested by binary search. languages may be an
// empty function; table order then decides between rows.
SampleSet chooseSamples(const std::vector<char32_t> &characters,
                        const std::function<QStringList()> &languages)
{
    const auto covers = [&](char32_t c) {
        return std::binary_search(characters.begin(), characters.end(), c);
    };
    // Compares whole code points, not UTF-16 units. Spaces and punctuation count too, so a face
    // that lacks the space fails any text containing one.
    const auto coversAll = [&](const QString &text) {
        for (const char32_t c : text.toUcs4()) {
            if (!covers(c))
                return false;
        }
        return true;
    };
    const auto coversSet = [&](const SampleSet &set) {
        for (const QString &line : set.characterLines) {
            if (!coversAll(line))
                return false;
        }
        return coversAll(set.sentence);
    };

    // Counts mapped characters per script. Digits, punctuation and symbols are left out, or a face
    // rich in symbols could hide the script it is made for.
    std::map<UScriptCode, int> counts;
    for (const char32_t c : characters) {
        const UScriptCode script = scriptOf(c);
        if (script != USCRIPT_COMMON)
            ++counts[script];
    }
    UScriptCode main = USCRIPT_COMMON;
    int most = 0;
    // Scripts come in the order of their ICU codes, and a later one must have a higher count to
    // take over. With Greek and Latin both at 60, Greek is met first and Latin then replaces it.
    for (const auto &[script, count] : counts) {
        // On a tie Latin wins: the page is as it always was.
        if (count > most || (count == most && script == USCRIPT_LATIN)) {
            main = script;
            most = count;
        }
    }
    bool latinLetters = true;
    for (char32_t c = U'a'; c <= U'z' && latinLetters; ++c)
        latinLetters = covers(c) && covers(c - U'a' + U'A');
    // Needs all 52 basic letters. A mainly Latin face lacking one, say without lowercase, finds no
    // Latin row in the table either and ends up with a run of its own Latin characters.
    if (main == USCRIPT_LATIN && latinLetters)
        return latinSamples();
    if (main == USCRIPT_COMMON) {
        // Letters of no script: what the face has (digits, signs), else Latin as it always was.
        const SampleSet own = ownRun(characters, true, USCRIPT_COMMON);
        return own.characterLines.isEmpty() ? latinSamples() : own;
    }

    std::vector<const ScriptSamples *> candidates;
    for (const ScriptSamples &row : sampleTable()) {
        if (row.script == main && coversSet(row.samples))
            candidates.push_back(&row);
    }
    // Only Han has more than one row, so the languages are asked for only when at least two Han
    // rows are covered.
    if (candidates.size() > 1 && languages) {
        // The samples in a language the face is made for come first.
        const QStringList faceLanguages = languages();
        // The stable partition keeps table order within both groups. With Japanese, simplified and
        // traditional rows covered and a face listing zh-tw, the order becomes traditional,
        // Japanese, simplified.
        std::stable_partition(candidates.begin(), candidates.end(), [&](const ScriptSamples *row) {
            return std::any_of(row->languages.begin(), row->languages.end(),
                               [&](const QString &code) { return faceLanguages.contains(code); });
        });
    }
    if (!candidates.empty())
        return candidates.front()->samples;
    // Reached when no row is fully covered or the script has none. If the main script offers only
    // characters that don't show alone, such as marks, characters of any script are taken instead.
    SampleSet own = ownRun(characters, false, main);
    if (own.characterLines.isEmpty())
        own = ownRun(characters, true, USCRIPT_COMMON);
    return own.characterLines.isEmpty() ? latinSamples() : own;
}

// Gathers a face's characters and hands them to chooseSamples. Without a Unicode map the codes say
// nothing about scripts, so such a face, like one that is null, gets the Latin samples.
SampleSet samplesForFace(const FontDocument &document, int face, bool askLanguages)
{
    const FaceInfo &info = document.info(face);
    FT_Face ftFace = document.face(face);
    if (info.codes != CodeMode::Unicode || !ftFace)
        return latinSamples();
    // chooseSamples searches this list by halves, so it relies on mappedCharacters giving the
    // codes in ascending order.
    std::vector<char32_t> characters;
    for (const MappedCharacter &mapped : mappedCharacters(ftFace, info.codes))
        characters.push_back(mapped.code);
    std::function<QStringList()> languages;
    if (askLanguages) {
        // Captures locals by reference, which holds because chooseSamples calls it, if at all,
        // before returning. It must not be stored beyond that.
        languages = [&] {
            // FreeType keeps the face's index in the low 16 bits of face_index and a variable
            // font's named instance above them: 0x20001 gives face 1.
            return fontconfigLanguages(ftFace, document.fontFile(),
                                       int(ftFace->face_index & 0xFFFF));
        };
    }
    return chooseSamples(characters, languages);
}

} // namespace gv

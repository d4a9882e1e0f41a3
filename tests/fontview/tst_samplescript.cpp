// The samples a face is shown in: chosen by what the face covers, never a line of missing
// glyphs; and the shaping of those lines (joining, right to left).

#include "fontview/fontfile.h"
#include "fontview/fontsheet.h"
#include "fontview/glyphtext.h"
#include "fontview/samplescript.h"

#include "../support/fontfixtures.h"

#include <hb-ft.h>
#include <hb.h>

#include <QApplication>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <set>

using namespace gv;

namespace {

using Coverage = std::vector<char32_t>;

// The characters of texts and of ranges, as a face's sorted map would list them.
Coverage coverage(const QStringList &texts, const QList<QPair<char32_t, char32_t>> &ranges = {})
{
    std::set<char32_t> all;
    for (const QString &text : texts) {
        for (const char32_t c : text.toUcs4())
            all.insert(c);
    }
    for (const auto &[first, last] : ranges) {
        for (char32_t c = first; c <= last; ++c)
            all.insert(c);
    }
    return Coverage(all.begin(), all.end());
}

QStringList textsOf(const SampleSet &set)
{
    return set.characterLines + QStringList{set.sentence};
}

const QString Ascii = QStringLiteral(" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                     "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~");

const QString DroidSansFallback =
    QStringLiteral("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf");
const QString NotoSansCjk =
    QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
const QString Amiri =
    QStringLiteral("/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf");
const QString InterVariable = QStringLiteral("/usr/share/fonts/truetype/inter-vf/Inter.var.ttf");

// The Arabic face the tests shape with, when it is installed; nothing otherwise.
QString arabicFace()
{
    return QFile::exists(Amiri) ? Amiri : QString();
}

} // namespace

class TestSampleScript : public QObject
{
    Q_OBJECT

private slots:
    void chosenByCoverage_data();
    void chosenByCoverage();
    void languagesAskedOnlyToDecide();
    void facesDrawTheirOwnScript_data();
    void facesDrawTheirOwnScript();
    void arabicIsJoinedRightToLeft();
    void mixedDirectionsInVisualOrder();
    void penMovesByHintedShapedAdvances_data();
    void penMovesByHintedShapedAdvances();
};

void TestSampleScript::chosenByCoverage_data()
{
    QTest::addColumn<Coverage>("characters");
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("sentenceHas"); // a piece of the expected sentence

    const Coverage latin = coverage({Ascii, QStringLiteral("\u201C\u201D")}, {{0xC0, 0x24F}});
    QTest::newRow("latin") << latin << QStringList() << "Latin"
                           << "quick brown fox";
    // Latin and Cyrillic, Latin the larger: as it always was.
    QTest::newRow("latin and cyrillic")
        << coverage({Ascii, QStringLiteral("\u201C\u201D")}, {{0xC0, 0x24F}, {0x400, 0x45F}})
        << QStringList() << "Latin"
        << "quick brown fox";
    QTest::newRow("cyrillic with ascii")
        << coverage({Ascii}, {{0x400, 0x4FF}}) << QStringList() << "Cyrillic"
        << "булок";
    QTest::newRow("greek") << coverage({QStringLiteral(" .")}, {{0x370, 0x3FF}}) << QStringList()
                           << "Greek"
                           << "ψυχοφθόρα";
    QTest::newRow("arabic") << coverage({QStringLiteral(" ")}, {{0x600, 0x6FF}})
                            << QStringList{"ar"} << "Arabic"
                            << "حكيم";
    QTest::newRow("hebrew") << coverage({QStringLiteral(" ")}, {{0x5D0, 0x5EA}}) << QStringList()
                            << "Hebrew"
                            << "סקרן";
    QTest::newRow("thai") << coverage({}, {{0xE01, 0xE5B}}) << QStringList() << "Thai"
                          << "มนุษย์";
    QTest::newRow("devanagari") << coverage({QStringLiteral(" ")}, {{0x900, 0x97F}})
                                << QStringList() << "Devanagari"
                                << "मनुष्यों";
    QTest::newRow("hangul") << coverage({QStringLiteral(" ")}, {{0x3131, 0x318E}, {0xAC00, 0xD7A3}})
                            << QStringList{"ko"} << "Hangul"
                            << "다람쥐";
    // Han with the kana and the Latin letters: the ideographs outnumber Latin; the Japanese
    // samples for a face made for Japanese, the Chinese ones for a face made for Chinese.
    const Coverage cjk =
        coverage({Ascii, QStringLiteral("。")},
                 {{0x3041, 0x3096}, {0x30A1, 0x30FA}, {0x4E00, 0x9FFF}, {0x3131, 0x318E}});
    QTest::newRow("han and kana, japanese")
        << cjk << QStringList{"en", "ja", "ko", "zh-cn"} << "Han"
        << "散りぬるを";
    QTest::newRow("han and kana, chinese") << cjk << QStringList{"zh-cn"} << "Han"
                                           << "玻璃";
    QTest::newRow("han and kana, traditional chinese") << cjk << QStringList{"zh-tw"} << "Han"
                                                       << "傷身體";
    // Han alone: the Japanese samples need the kana.
    QTest::newRow("han alone") << coverage({QStringLiteral("。")}, {{0x4E00, 0x9FFF}})
                               << QStringList{"ja"} << "Han"
                               << "玻璃";
    QTest::newRow("kana alone") << coverage({}, {{0x3041, 0x3096}, {0x30A1, 0x30FA}})
                                << QStringList{"ja"} << "Kana"
                                << "いろは";
    // A script whose samples the face does not cover whole: its own characters instead.
    QTest::newRow("georgian in part") << coverage({}, {{0x10D0, 0x10E5}}) << QStringList() << "Own"
                                      << "აბგ";
    QTest::newRow("a script without samples") << coverage({QStringLiteral(" ")}, {{0x13A0, 0x13F4}})
                                              << QStringList() << "Own" << QString(QChar(0x13A0));
    QTest::newRow("digits and signs only")
        << coverage({QStringLiteral("0123456789+-=")}) << QStringList() << "Own"
        << "0123";
    // Latin without all its letters: the letters it has.
    QTest::newRow("latin in part")
        << coverage({QStringLiteral("ABCDEFabcdef ")}) << QStringList() << "Own"
        << "ABCDEF";
    QTest::newRow("nothing mapped") << Coverage() << QStringList() << "Latin"
                                    << "quick";
}

void TestSampleScript::chosenByCoverage()
{
    QFETCH(Coverage, characters);
    QFETCH(QStringList, languages);
    QFETCH(QString, script);
    QFETCH(QString, sentenceHas);
    const SampleSet samples = chooseSamples(characters, [&] { return languages; });
    QCOMPARE(samples.script, script);
    QVERIFY2(samples.sentence.contains(sentenceHas), qPrintable(samples.sentence));
    QVERIFY(!samples.characterLines.isEmpty());
    if (characters.empty())
        return;
    // Not one character the face cannot draw.
    for (const QString &text : textsOf(samples)) {
        for (const char32_t c : text.toUcs4()) {
            QVERIFY2(std::binary_search(characters.begin(), characters.end(), c),
                     qPrintable(QStringLiteral("U+%1 in %2").arg(uint(c), 4, 16).arg(text)));
        }
    }
}

void TestSampleScript::languagesAskedOnlyToDecide()
{
    int asked = 0;
    const auto languages = [&] {
        ++asked;
        return QStringList{"ru"};
    };
    chooseSamples(coverage({Ascii, QStringLiteral("\u201C\u201D")}, {{0xC0, 0x24F}}), languages);
    chooseSamples(coverage({Ascii}, {{0x400, 0x4FF}}), languages);
    QCOMPARE(asked, 0);
    chooseSamples(coverage({Ascii, QStringLiteral("。")},
                           {{0x3041, 0x3096}, {0x30A1, 0x30FA}, {0x4E00, 0x9FFF}}),
                  languages);
    QCOMPARE(asked, 1);
}

void TestSampleScript::facesDrawTheirOwnScript_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("script");
    QTest::newRow("DejaVu Sans") << fixtures::DejaVuSans << "Latin";
    QTest::newRow("Droid Sans Fallback") << DroidSansFallback << "Han";
    QTest::newRow("Noto Sans CJK") << NotoSansCjk << "Han";
    QTest::newRow("Amiri") << Amiri << "Arabic";
}

void TestSampleScript::facesDrawTheirOwnScript()
{
    QFETCH(QString, file);
    QFETCH(QString, script);
    if (!QFile::exists(file))
        QSKIP("The font is not installed (scripts/install-deps.sh installs it)");
    const FontLoad load = loadFontFile(file);
    QVERIFY2(load.ok(), qPrintable(load.error()));
    const FontDocument &document = *load.value();
    const FontSheet sheet(document, 96, QApplication::font());
    QCOMPARE(sheet.samples()[0].script, script);
    if (script == QStringLiteral("Latin")) {
        // The page of a Latin face is as it always was.
        QCOMPARE(sheet.lines()[1].text, CharacterLines[0]);
        QCOMPARE(sheet.lines()[4].text, SampleSentence);
    }
    int textLines = 0;
    for (size_t i = 0; i < sheet.lines().size(); ++i) {
        const FontSheet::Line &line = sheet.lines()[i];
        if (line.kind != FontSheet::Line::Text || line.face != 0)
            continue;
        ++textLines;
        // Every glyph shaped for the line is one of the face's own: no .notdef (glyph 0).
        const std::vector<ShapedGlyph> glyphs = shapeText(document.face(0), line.size, line.text);
        QVERIFY(!glyphs.empty());
        for (const ShapedGlyph &glyph : glyphs)
            QVERIFY2(glyph.glyph != 0, qPrintable(line.text));
        const RenderedText &drawn = sheet.rendered(int(i));
        QVERIFY2(!drawn.image.isNull(), qPrintable(line.text));
    }
    QVERIFY(textLines >= 8);
}

void TestSampleScript::arabicIsJoinedRightToLeft()
{
    const QString file = arabicFace();
    if (file.isEmpty())
        QSKIP("No Arabic face is installed (scripts/install-deps.sh installs Amiri)");
    const FontLoad load = loadFontFile(file);
    QVERIFY2(load.ok(), qPrintable(load.error()));
    FT_Face face = load.value()->face(0);
    const SampleSet samples = samplesForFace(*load.value(), 0);
    QCOMPARE(samples.script, QStringLiteral("Arabic"));
    const QString word = samples.sentence.section(u' ', 1, 1); // حكيم: four joining letters
    QCOMPARE(word.size(), 4);
    std::vector<ShapedGlyph> glyphs = shapeText(face, {48, -1}, word);
    QVERIFY(glyphs.size() >= 2);
    // In logical order the letters go from right to left...
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const ShapedGlyph &a, const ShapedGlyph &b) {
        return a.cluster < b.cluster;
    });
    for (size_t i = 1; i < glyphs.size(); ++i) {
        if (glyphs[i].cluster != glyphs[i - 1].cluster)
            QVERIFY2(glyphs[i].x < glyphs[i - 1].x, qPrintable(QString::number(i)));
    }
    // ...and each is a joined form (or a ligature), not the isolated form the character map
    // gives.
    for (const ShapedGlyph &glyph : glyphs) {
        const FT_UInt isolated = FT_Get_Char_Index(face, word.at(glyph.cluster).unicode());
        QVERIFY(isolated != 0);
        QVERIFY2(glyph.glyph != isolated, qPrintable(QString::number(glyph.cluster)));
    }
    // The line is drawn as shaped: it differs from the letters drawn one by one.
    std::vector<FT_UInt> unshaped;
    for (const QChar c : word)
        unshaped.push_back(FT_Get_Char_Index(face, c.unicode()));
    QVERIFY(renderText(face, CodeMode::Unicode, {48, -1}, word).image !=
            renderGlyphs(face, {48, -1}, unshaped).image);
}

void TestSampleScript::mixedDirectionsInVisualOrder()
{
    const QString file = arabicFace();
    if (file.isEmpty())
        QSKIP("No Arabic face is installed (scripts/install-deps.sh installs Amiri)");
    const FontLoad load = loadFontFile(file);
    QVERIFY(load.ok());
    FT_Face face = load.value()->face(0);
    // Digits inside Arabic text read left to right, the letters around them right to left.
    const QString text = QStringLiteral("\u0643\u062A\u0627\u0628 123");
    std::vector<ShapedGlyph> glyphs = shapeText(face, {32, -1}, text);
    QVERIFY(glyphs.size() >= 5);
    qint64 previous = -1;
    for (const ShapedGlyph &glyph : glyphs) {
        QVERIFY(glyph.x >= previous); // laid out left to right, in visual order
        previous = glyph.x;
    }
    const auto xOf = [&](int cluster) {
        for (const ShapedGlyph &glyph : glyphs) {
            if (glyph.cluster == cluster)
                return glyph.x;
        }
        return qint64(-1);
    };
    QVERIFY(xOf(5) < xOf(6) && xOf(6) < xOf(7)); // "123" left to right
    QVERIFY(xOf(7) < xOf(0));                    // the paragraph is Arabic: its start at right
}

void TestSampleScript::penMovesByHintedShapedAdvances_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("face");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<double>("scale");
    // Kerning pairs and ligatures, at sizes where hinting moves advances by whole pixels.
    const QString kerned = QStringLiteral("AVATAR To Wa fi ffl Ty.");
    QTest::newRow("DejaVu Sans 11") << fixtures::DejaVuSans << 0 << kerned << 11 << 1.0;
    QTest::newRow("DejaVu Sans 16 at 1.5") << fixtures::DejaVuSans << 0 << kerned << 16 << 1.5;
    QTest::newRow("DejaVu Serif 32") << fixtures::DejaVuSerif << 0 << kerned << 32 << 1.0;
    QTest::newRow("Amiri, joined") << Amiri << 0
                                   << QStringLiteral("\u062D\u0643\u064A\u0645 "
                                                     "\u0643\u062A\u0627\u0628")
                                   << 24 << 1.0;
    QTest::newRow("Noto Sans CJK (CFF)")
        << NotoSansCjk << 0 << QStringLiteral("\u4E2D\u6587 AVATAR") << 20 << 1.0;
    QTest::newRow("Inter, a named instance") << InterVariable << 5 << kerned << 13 << 1.25;
}

// A line is shaped once at the outline's advances and each glyph hinted once as it is
// drawn; the pen must end where shaping with hinted advances puts it. Each face is shaped
// at another size first: what is kept with the face from line to line must follow the size.
void TestSampleScript::penMovesByHintedShapedAdvances()
{
    QFETCH(QString, file);
    QFETCH(int, face);
    QFETCH(QString, text);
    QFETCH(int, pixels);
    QFETCH(double, scale);
    if (!QFile::exists(file))
        QSKIP("The face is not installed (scripts/install-deps.sh installs it)");
    const FontLoad load = loadFontFile(file);
    QVERIFY2(load.ok(), qPrintable(load.error()));
    QVERIFY(face < load.value()->faceCount());
    FT_Face ftFace = load.value()->face(face);
    const FaceSize size{pixels, -1, scale};

    QVERIFY(renderText(ftFace, CodeMode::Unicode, {pixels * 3, -1, scale}, text).advance > 0);
    const RenderedText drawn = renderText(ftFace, CodeMode::Unicode, size, text);

    // HarfBuzz on a font of its own, asked for hinted advances glyph by glyph.
    QVERIFY(applyFaceSize(ftFace, size));
    hb_font_t *font = hb_ft_font_create_referenced(ftFace);
    hb_ft_font_set_load_flags(font, FT_LOAD_DEFAULT);
    hb_buffer_t *buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t *>(text.utf16()), int(text.size()),
                        0, -1);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer, &count);
    qint64 pen = 0;
    for (unsigned int i = 0; i < count; ++i)
        pen += positions[i].x_advance;
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);

    QVERIFY(count > 0);
    QCOMPARE(drawn.advance, int((pen + 32) >> 6));
    QVERIFY(!drawn.image.isNull());
}

QTEST_MAIN(TestSampleScript)
#include "tst_samplescript.moc"

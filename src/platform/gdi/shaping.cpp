/*
 * Turns a decoded line of 8-bit text into positioned glyphs in the order they appear on screen.
 * shapeLine has visualRuns split the line by direction through ICU, then sends each run either
 * down a path of one glyph per byte or through HarfBuzz, carrying one pen across them all. The
 * HarfBuzz fonts come from shaperFor, which keeps them with the face store, so lines of different
 * sizes share them. shapesText and needsShaping let TextOutA keep to its plain layout where none
 * of this is needed.
 */
#include "platform/gdi/shaping.h"

#include "platform/base/codepage.h"
#include "platform/gdi/fontmapper.h"

#include <QFile>
#include <QHash>

#include <hb.h>
#include <unicode/ubidi.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace gv {

namespace {

bool isShapedScript(char32_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || // Hebrew, Arabic, Syriac, Thaana, Arabic supplements
           (c >= 0x0E00 && c <= 0x0E7F) || // Thai
           (c >= 0xFB1D && c <= 0xFDFF) || // Hebrew and Arabic presentation forms
           (c >= 0xFE70 && c <= 0xFEFF);
}

struct FontDeleter
{
    void operator()(hb_font_t *font) const { hb_font_destroy(font); }
};

// HarfBuzz fonts over the faces lines were shaped with, by file and index, at one unit per
// font unit; dropped with the face store's faces.
struct Shapers
{
    QHash<QString, std::shared_ptr<hb_font_t>> fonts;
};

hb_font_t *shaperFor(const LoadedFace &face)
{
    Shapers &c = fontMapper().store().derived<Shapers>();
    const QString key = face.face.file + u'\n' + QString::number(face.face.index);
    if (const auto it = c.fonts.constFind(key); it != c.fonts.cend())
        return it.value().get();
    // The file is mapped, not read: HarfBuzz reads only the tables it shapes with.
    hb_blob_t *blob = hb_blob_create_from_file_or_fail(QFile::encodeName(face.face.file));
    // fontconfig's index: the face of a collection in the lower 16 bits, a named instance
    // (counted from 1) in the upper ones.
    const auto index = static_cast<unsigned>(face.face.index);
    std::shared_ptr<hb_font_t> font;
    if (blob != nullptr) {
        // An index of 0x00020001 opens face 1 here and picks instance 1 below, since HarfBuzz
        // counts instances from 0. The face takes its own reference to the blob, as the font does
        // to the face, so both local references can be dropped.
        hb_face_t *hbFace = hb_face_create(blob, index & 0xFFFFu);
        hb_blob_destroy(blob);
        if (hb_face_get_glyph_count(hbFace) > 0) {
            font.reset(hb_font_create(hbFace), FontDeleter());
            const int upem = static_cast<int>(hb_face_get_upem(hbFace));
            // Positions come out in font units, so one kept font serves every size; shapeLine
            // applies the pixel size.
            hb_font_set_scale(font.get(), upem, upem);
            if (const unsigned instance = index >> 16; instance > 0)
                hb_font_set_var_named_instance(font.get(), instance - 1);
        }
        hb_face_destroy(hbFace);
    }
    // A failure is kept too, as a null font: later lines in this face fall back without trying the
    // file again.
    c.fonts.insert(key, font);
    return font.get();
}

} // namespace

bool shapesText(const CodePage &page)
{
    const int n = page.number();
    return n == 1255 || n == 1256 || n == 874;
}

bool needsShaping(QStringView text)
{
    for (const QChar c : text) {
        // Surrogate halves lie outside all the ranges, so looking at single UTF-16 units is
        // enough.
        if (c.unicode() >= 0x0590 && isShapedScript(c.unicode()))
            return true;
    }
    return false;
}

double shapeLine(const FontObject &font, QStringView text, QByteArrayView bytes, double x,
                 double extra, std::vector<PlacedGlyph> &glyphs)
{
    double pen = x;
    // Walks the indexes upwards, so it suits only left-to-right runs. Glyph and advance are looked
    // up by byte, not by decoded character.
    const auto nominal = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            const quint32 code =
                i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : quint32('?');
            glyphs.push_back({font.glyph(code), pen, 0, i});
            pen += font.advance(code) + extra;
        }
    };
    hb_font_t *shaper = shaperFor(*font.face);
    const std::vector<DirectionRun> runs = visualRuns(text);
    // Without a shaper or runs the whole line is placed unshaped, in the order it is stored.
    if (shaper == nullptr || runs.empty()) {
        nominal(0, text.size());
        return pen;
    }

    const auto length = static_cast<int>(text.size());
    const double unitScale = double(font.pixelSize) / hb_face_get_upem(hb_font_get_face(shaper));
    hb_buffer_t *buffer = hb_buffer_create();
    for (const DirectionRun &run : runs) {
        if (!run.rightToLeft && !needsShaping(text.sliced(run.start, run.length))) {
            nominal(run.start, run.start + run.length);
            continue;
        }
        // This also resets the direction and script of the previous run, so they are set anew for
        // each one.
        hb_buffer_clear_contents(buffer);
        // The whole line is the context: letters join across the run's ends as they should.
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t *>(text.utf16()), length,
                            static_cast<unsigned>(run.start), run.length);
        hb_buffer_set_direction(buffer, run.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(shaper, buffer, nullptr, 0);
        unsigned int n = 0;
        const hb_glyph_info_t *info = hb_buffer_get_glyph_infos(buffer, &n);
        const hb_glyph_position_t *position = hb_buffer_get_glyph_positions(buffer, &n);
        for (unsigned int g = 0; g < n; ++g) {
            // Clusters count from the start of the whole line, not of the run, and so agree with
            // the indexes nominal stores.
            glyphs.push_back({info[g].codepoint,
                              pen + position[g].x_offset * unitScale * font.xScale,
                              position[g].y_offset * unitScale, qsizetype(info[g].cluster)});
            // At 16 pixels and 2048 units per em, an advance of 1229 units is 9.6 pixels and moves
            // the pen by 10. Offsets stay fractional.
            const int advance =
                static_cast<int>(std::lround(position[g].x_advance * unitScale * font.xScale));
            pen += advance;
            // Marks without an advance get no emboldening, which would push the pen away from
            // their base.
            if (advance != 0)
                pen += font.emboldening;
            // Extra space after every cluster: after its last glyph.
            if (g + 1 == n || info[g + 1].cluster != info[g].cluster)
                pen += extra;
        }
    }
    hb_buffer_destroy(buffer);
    return pen;
}

std::vector<DirectionRun> visualRuns(QStringView text, bool fromText)
{
    std::vector<DirectionRun> runs;
    const auto length = static_cast<int32_t>(std::min<qsizetype>(text.size(), INT32_MAX));
    if (length == 0)
        return runs;
    UErrorCode status = U_ZERO_ERROR;
    UBiDi *bidi = ubidi_openSized(length, 0, &status);
    // ICU calls do nothing once status holds a failure, so one check after them covers the opening
    // as well.
    ubidi_setPara(bidi, reinterpret_cast<const UChar *>(text.utf16()), length,
                  fromText ? UBIDI_DEFAULT_LTR : UBIDI_LTR, nullptr, &status);
    const int32_t count = U_SUCCESS(status) ? ubidi_countRuns(bidi, &status) : 0;
    for (int32_t r = 0; U_SUCCESS(status) && r < count; ++r) {
        int32_t start = 0;
        int32_t runLength = 0;
        const UBiDiDirection direction = ubidi_getVisualRun(bidi, r, &start, &runLength);
        // Starts are indexes into the stored text: with fromText, three Hebrew letters, a space
        // and "ab" give {4, 2, false}, then {0, 4, true}.
        runs.push_back({start, runLength, direction == UBIDI_RTL});
    }
    ubidi_close(bidi);
    // A partial list would lose characters; an empty one makes shapeLine place the whole line
    // unshaped.
    if (U_FAILURE(status))
        runs.clear();
    return runs;
}

} // namespace gv

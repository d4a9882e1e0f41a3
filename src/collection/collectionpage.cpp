#include "collectionpage.h"

#include "font/display.h"
#include "font/makefont.h"
#include "platform/base/codepage.h"
#include "platform/base/numeric.h"
#include "platform/base/twips.h"
#include "platform/desktop/uiservices.h"
#include "platform/gdi/text.h"

#include <limits>

namespace gv {

PageGeometry pageGeometry(int samples, float twipsPerPixel)
{
    PageGeometry g;
    g.samples = samples;
    g.heightPixels = (samples + 1) * RowPitch;
    g.heightTwips = static_cast<float>(pixelsToTwips(g.heightPixels, twipsPerPixel));
    g.scrollMax = samples - 3;
    return g;
}

int sampleLineY(int row)
{
    return row == 0 ? 1 : RowPitch * row;
}

int pageTopTwips(int scrollValue)
{
    return -ScrollStepTwips * scrollValue;
}

int preview(const SampleTable &table, const QString &widthText, const QString &spacingText,
            float twipsPerPixel, CollectionPage &page)
{
    const PageGeometry geometry = pageGeometry(table.collectionSize(), twipsPerPixel);
    page.setPageHeight(geometry.heightTwips);
    page.setScrollMax(geometry.scrollMax);

    DrawingSurface &surface = page.surface();
    // The surface holds the whole page, so that every row has somewhere to be drawn even
    // before the widget showing it has followed the new height.
    if (surface.size().height() != geometry.heightPixels)
        surface.resize(QSize(surface.size().width(), geometry.heightPixels));
    surface.clear();

    const int spacing = roundToInt32(numericValue(spacingText));
    for (int k = 0; k < geometry.samples; ++k) {
        if (CurrentFont() != 0)
            DeleteObject(CurrentFont());
        const LOGFONT request =
            makefont(table.cell(k, Column::Face).text(), table.cell(k, Column::Size).text(),
                     table.cell(k, Column::Bold).numericValue() == 1,
                     table.cell(k, Column::Underline).numericValue() == 1,
                     table.cell(k, Column::Italic).numericValue() == 1, widthText);
        CurrentFont() = CreateFontIndirectA(request);
        if (CurrentFont() == 0)
            return k;
        const HFONT previous = SelectObject(surface, CurrentFont());
        const QByteArray line =
            ansiCodePage().encodeAfterSpace(table.cell(k, Column::Sample).text());
        SetTextCharacterExtra(surface, spacing);
        TextOutA(surface, 1, sampleLineY(k), line.constData(), static_cast<int>(line.size()));
        SelectObject(surface, previous);
    }
    return geometry.samples;
}

int pickedRowAt(float yTwips, float twipsPerPixel)
{
    const float p = (yTwips + 25.0f) / twipsPerPixel;
    return roundToInt32(p) / RowPitch;
}

namespace {

bool isInTable(int row)
{
    return row >= 0 && row < SampleTable::Rows;
}

} // namespace

void pickSample(const SampleTable &table, float yTwips, float twipsPerPixel,
                std::int16_t &pickedRow, PickTarget &target, UiServices &ui)
{
    const int row = pickedRowAt(yTwips, twipsPerPixel);
    // Only a wild twips value gives a row beyond 16 bits; such a click is ignored whole.
    if (row < std::numeric_limits<std::int16_t>::min() ||
        row > std::numeric_limits<std::int16_t>::max())
        return;
    pickedRow = static_cast<std::int16_t>(row);
    // The rows below the blank one (37, 38 at the foot of a full page) hold nothing to pick.
    if (!isInTable(pickedRow))
        return;

    const std::optional<std::int16_t> position =
        table.cell(pickedRow, Column::ListIndex).integerValue();
    target.selectFontListEntry(position ? *position : -1);

    ui.doEvents();

    // What ran meanwhile may have picked another row, beyond the table too.
    static constexpr int styleColumns[] = {Column::Bold, Column::Underline, Column::Italic};
    for (int option = 0; option < 3; ++option) {
        if (!isInTable(pickedRow))
            return;
        const std::optional<std::int16_t> value =
            table.cell(pickedRow, styleColumns[option]).integerValue();
        if (value && *value >= 0 && *value <= 2)
            target.setPropOption(option, *value);
    }
    if (!isInTable(pickedRow))
        return;
    target.setSizeText(table.cell(pickedRow, Column::Size).text());
}

} // namespace gv

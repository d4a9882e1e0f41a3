#include "gdi.h"

// First cut: to be completed with the real font mapping.
namespace gv {

HFONT CreateFontIndirectA(const LOGFONT &) { return 0; }
bool DeleteObject(HFONT) { return false; }
int liveFontCount() { return 0; }
const QFont *fontForHandle(HFONT) { return nullptr; }

DrawingSurface::DrawingSurface(QSize pixels, QObject *parent) : QObject(parent)
{
    resize(pixels);
}

void DrawingSurface::resize(QSize pixels)
{
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    m_image = image;
    emit changed();
}

void DrawingSurface::clear()
{
    m_image.fill(Qt::white);
    emit changed();
}

HFONT SelectObject(DrawingSurface &surface, HFONT font)
{
    const HFONT old = surface.m_font;
    surface.m_font = font;
    return old;
}

int SetTextCharacterExtra(DrawingSurface &surface, int extra)
{
    const int old = surface.m_charExtra;
    surface.m_charExtra = extra;
    return old;
}

bool TextOutA(DrawingSurface &, int, int, const char *, int) { return false; }

} // namespace gv

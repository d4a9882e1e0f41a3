#pragma once

#include "platform/gdi/text.h"

#include <QString>

namespace gv {

// The one display font that exists between drawings, program-wide; 0 for none. Whoever
// creates the next display font deletes this one first.
HFONT &CurrentFont();

// Deletes CurrentFont (when there is one) and sets it to 0.
void releaseCurrentFont();

// What the preview line is drawn from: the main window's controls.
struct PreviewLine
{
    QString faceName;  // selected entry of the font list, empty for none
    QString sizeText;  // size box text
    bool bold = false; // only a checked box counts
    bool underline = false;
    bool italic = false;
    QString widthText;
    QString spacingText;
    QString sampleText;
};

// Vertical position of the preview line for a request: 24 for heights up to 40, else 1.
int previewLineY(const LOGFONT &request);

// Draws the preview line into the preview box's surface with a fresh font held in
// CurrentFont; a font that cannot be created leaves the surface blank.
void display(const PreviewLine &line, DrawingSurface &picture3);

} // namespace gv

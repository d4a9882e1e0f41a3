#pragma once

#include "fontfile.h"

class QComboBox;
class QHBoxLayout;
class QWidget;

namespace gv {

// For a file of several faces: a "Face:" label and a box listing the faces by number and
// name, added to row. Returns the box, or null (and adds nothing) for a file of one face.
QComboBox *addFaceChooser(const FontDocument &document, const QString &objectName, QHBoxLayout *row,
                          QWidget *parent);

} // namespace gv

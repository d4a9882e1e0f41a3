#pragma once

#include "fontfile.h"

#include <QWidget>

class QComboBox;
class QScrollArea;

namespace gv {

// The Details page: everything the viewer knows of a face (fontdetails.h), one line each,
// selectable, web addresses as links; long texts (licence, description) in read-only text
// boxes. Each value's object name is "Detail" and its key ("DetailDesigner"); the face
// chooser, for a file of several faces, is "DetailsFace". Screen readers read each value
// labelled by its field.
class DetailsPage : public QWidget
{
    Q_OBJECT
public:
    DetailsPage(const FontDocument &document, QWidget *parent = nullptr);

    void setFace(int face);

private:
    const FontDocument &m_document;
    int m_face = -1;
    QComboBox *m_faceBox = nullptr;
    QScrollArea *m_scroll = nullptr;
};

} // namespace gv

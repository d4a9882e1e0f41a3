/*
 * Builds the picker with which a page switches between the faces of one file, and hands the box
 * back so that the caller can connect to its index changes.
 */
#include "facechooser.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace gv {

QComboBox *addFaceChooser(const FontDocument &document, const QString &objectName, QHBoxLayout *row,
                          QWidget *parent)
{
    if (document.faceCount() <= 1)
        return nullptr;
    auto *label = new QLabel(QStringLiteral("F&ace:"), parent);
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setAccessibleName(QStringLiteral("Face"));
    // Items are added in face order, so the box's index is the face index; only the text counts
    // from 1.
    for (int i = 0; i < document.faceCount(); ++i) {
        const FaceInfo &info = document.info(i);
        box->addItem(
            QStringLiteral("%1. %2").arg(i + 1).arg((info.family + u' ' + info.style).trimmed()));
    }
    label->setBuddy(box);
    row->addWidget(label);
    row->addWidget(box);
    return box;
}

} // namespace gv

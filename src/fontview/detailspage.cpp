#include "detailspage.h"

#include "facechooser.h"

#include "fontdetails.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace gv {

namespace {

// A licence or description box shows this many lines before it scrolls.
constexpr int ParagraphLines = 10;

} // namespace

DetailsPage::DetailsPage(const FontDocument &document, QWidget *parent)
    : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("Details"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_faceBox = addFaceChooser(m_document, QStringLiteral("DetailsFace"), top, this);
    if (m_faceBox) {
        connect(m_faceBox, &QComboBox::currentIndexChanged, this, &DetailsPage::setFace);
        top->addStretch(1);
        layout->addLayout(top);
    } else {
        delete top;
    }
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    layout->addWidget(m_scroll, 1);
    setFace(0);
}

void DetailsPage::setFace(int face)
{
    if (face < 0 || face >= m_document.faceCount() || face == m_face)
        return;
    m_face = face;
    if (m_faceBox)
        m_faceBox->setCurrentIndex(face);
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    for (const Detail &detail : faceDetails(m_document, face)) {
        auto *label = new QLabel(detail.label + u':', page);
        if (detail.kind == Detail::Paragraphs) {
            // Pages of text, in a box of its own that the keyboard reaches and a screen
            // reader reads whole.
            auto *text = new QPlainTextEdit(page);
            text->setObjectName(QStringLiteral("Detail") + detail.key);
            text->setReadOnly(true);
            text->setPlainText(detail.value);
            text->setAccessibleName(detail.label);
            text->setMinimumHeight(text->fontMetrics().lineSpacing() * ParagraphLines);
            text->setTabChangesFocus(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setBuddy(text);
            form->addRow(label, text);
            continue;
        }
        auto *value = new QLabel(page);
        value->setObjectName(QStringLiteral("Detail") + detail.key);
        value->setWordWrap(true);
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (detail.kind == Detail::Link) {
            // The address is the font's own text: escaped, and shown as it stands.
            const QString escaped = detail.value.toHtmlEscaped();
            value->setTextFormat(Qt::RichText);
            value->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(escaped));
            value->setOpenExternalLinks(true);
            value->setTextInteractionFlags(Qt::TextBrowserInteraction);
        } else {
            value->setTextFormat(Qt::PlainText);
            value->setText(detail.value);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
        // A screen reader names a label by its text: the value, after the field's label,
        // which is tied to it. The field's name is its description too.
        value->setAccessibleDescription(detail.label);
        label->setBuddy(value);
        form->addRow(label, value);
    }
    m_scroll->setWidget(page);
}

} // namespace gv

/*
 * Shows a font's characters as a scrolling grid, with a search field above it and the selected
 * character's facts and enlarged picture beside it. The page makes the CharacterGrid and the view
 * only points to it, so rebuild() gives the view the new grid before the old one goes. Mouse, keys
 * and search all go through the view's select(), whose selectionChanged signal makes the page fill
 * in the facts. A change of face or zoom builds a new grid and repeats the search on it.
 */
#include "characterpage.h"

#include "charactersearch.h"
#include "facechooser.h"
#include "fontsheet.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace gv {

namespace {

// The side of the large character's label; the picture in it is 4 pixels smaller, and the column
// around it 24 wider.
constexpr int LargePixels = 160;

QLabel *factLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // The facts can contain the character itself, and a '<' must not be taken for the start of
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

} // namespace

CharacterGridView::CharacterGridView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("CharacterGrid"));
    setAccessibleName(QStringLiteral("Characters of the font"));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Qt no longer clears the viewport before painting, so paintEvent() must fill the whole
    // exposed area itself; both of its branches do.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

// Emits no selectionChanged, so the caller has to refresh whatever shows the selection. With the
// selection back at -1, the next valid select() emits the signal even for the index that was
// selected before.
void CharacterGridView::setGrid(const CharacterGrid *grid)
{
    m_grid = grid;
    m_selected = -1;
    verticalScrollBar()->setValue(0);
    updateScrollBar();
    viewport()->update();
}

void CharacterGridView::select(int index, bool scrollTo)
{
    // An index outside the grid, such as the -1 of a click beside the cells, leaves the selection
    // as it is.
    if (!m_grid || index < 0 || index >= m_grid->count())
        return;
    if (index != m_selected) {
        m_selected = index;
        viewport()->update();
        emit selectionChanged(index);
    }
    // Reached for an unchanged selection too, so that going to the only match again brings it back
    // into view after scrolling.
    if (!scrollTo)
        return;
    // Keep the selected cell in view.
    const QRect cell = m_grid->cellRect(index, viewport()->width());
    QScrollBar *bar = verticalScrollBar();
    // A cell above the view is put at its top edge, one below at its bottom edge. QRect's bottom
    // is the last pixel inside, hence the + 1: a cell from 280 to 335 in a view 300 high moves the
    // bar to 36.
    if (cell.top() < bar->value())
        bar->setValue(cell.top());
    else if (cell.bottom() >= bar->value() + viewport()->height())
        bar->setValue(cell.bottom() + 1 - viewport()->height());
}

// The grid's height depends on the viewport's width through the number of columns, so this must
// run after each change of grid or size. A grid that fits gets the range 0 to 0.
void CharacterGridView::updateScrollBar()
{
    const int height = m_grid ? m_grid->height(viewport()->width()) : 0;
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, std::max(0, height - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(m_grid ? std::max(1, m_grid->cellSize().height() / 3) : 20);
}

void CharacterGridView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    if (!m_grid) {
        painter.fillRect(event->rect(), Qt::white);
        return;
    }
    const int top = verticalScrollBar()->value();
    // The painter moves up by the scroll position and the exposed area moves down by it, so the
    // grid works in its own coordinates: scrolled by 100, the viewport's top line shows the grid's
    // y = 100.
    painter.translate(0, -top);
    m_grid->paint(painter, event->rect().translated(0, top), viewport()->width(), m_selected);
}

void CharacterGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
}

void CharacterGridView::mousePressEvent(QMouseEvent *event)
{
    if (!m_grid || event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint() + QPoint(0, verticalScrollBar()->value());
    select(m_grid->indexAt(at, viewport()->width()));
}

void CharacterGridView::keyPressEvent(QKeyEvent *event)
{
    // A grid without characters has to leave here, because the clamp at the end needs a count of
    // at least 1.
    if (!m_grid || m_grid->count() == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int columns = m_grid->columns(viewport()->width());
    // Counts the rows that fit completely, but at least one: a view 300 high with cells of 56 has
    // 5 rows, so 10 columns make a page of 50 characters.
    const int perPage = columns * std::max(1, viewport()->height() / m_grid->cellSize().height());
    const int current = std::max(m_selected, 0);
    int next = -1;
    switch (event->key()) {
    case Qt::Key_Left:
        next = current - 1;
        break;
    case Qt::Key_Right:
        // With nothing selected, current is 0 as well; Right and Down then pick the first
        // character instead of stepping past it.
        next = m_selected < 0 ? 0 : current + 1;
        break;
    case Qt::Key_Up:
        next = current - columns;
        break;
    case Qt::Key_Down:
        next = m_selected < 0 ? 0 : current + columns;
        break;
    case Qt::Key_PageUp:
        next = current - perPage;
        break;
    case Qt::Key_PageDown:
        next = current + perPage;
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = m_grid->count() - 1;
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Moves beyond either end stop at the first or last character: Up from index 3 with 10 columns
    // gives -7, which becomes 0.
    select(std::clamp(next, 0, m_grid->count() - 1));
}

bool CharacterGridView::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip || !m_grid)
        return QAbstractScrollArea::viewportEvent(event);
    // Pointing at a cell tells what it is, without selecting it.
    auto *help = static_cast<QHelpEvent *>(event);
    const int index =
        m_grid->indexAt(help->pos() + QPoint(0, verticalScrollBar()->value()), viewport()->width());
    if (index < 0) {
        QToolTip::hideText();
        // Ignoring the event while returning true tells Qt that it was dealt with but that there
        // is no tip to show here.
        event->ignore();
        return true;
    }
    const CharacterFacts facts = describeCharacter(m_grid->at(index).code, m_grid->codes());
    // The rectangle is the area within which the tip stays up, so it is moved back from the grid's
    // coordinates to the viewport's.
    QToolTip::showText(
        help->globalPos(), facts.codePoint + u' ' + facts.name, viewport(),
        m_grid->cellRect(index, viewport()->width()).translated(0, -verticalScrollBar()->value()));
    return true;
}

CharacterPage::CharacterPage(const FontDocument &document, QWidget *parent)
    : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("Characters"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_faceBox = addFaceChooser(m_document, QStringLiteral("CharacterFace"), top, this);
    // There may be no chooser, which is why each use of m_faceBox tests it.
    if (m_faceBox)
        connect(m_faceBox, &QComboBox::currentIndexChanged, this, &CharacterPage::setFace);
    m_count = factLabel(QStringLiteral("CharacterCount"), this);
    m_count->setAccessibleDescription(QStringLiteral("Characters in the face"));
    top->addWidget(m_count, 1);
    auto *findLabel = new QLabel(QStringLiteral("&Find:"), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("CharacterSearch"));
    m_search->setAccessibleName(QStringLiteral("Find a character"));
    m_search->setPlaceholderText(QStringLiteral("A character, U+4E2D or words of its name"));
    m_search->setToolTip(QStringLiteral("Type a character, its code point (U+4E2D or 4E2D) or "
                                        "words of its Unicode name; Enter finds the next"));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumWidth(fontMetrics().averageCharWidth() * 32);
    findLabel->setBuddy(m_search);
    connect(m_search, &QLineEdit::textChanged, this, &CharacterPage::search);
    connect(m_search, &QLineEdit::returnPressed, this, &CharacterPage::nextMatch);
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, [this] {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });
    m_matches = factLabel(QStringLiteral("CharacterMatches"), this);
    m_matches->setAccessibleDescription(QStringLiteral("Characters found"));
    m_matches->setWordWrap(false);
    top->addWidget(findLabel);
    top->addWidget(m_search);
    top->addWidget(m_matches);
    layout->addLayout(top);

    auto *body = new QHBoxLayout;
    m_view = new CharacterGridView(this);
    connect(m_view, &CharacterGridView::selectionChanged, this, &CharacterPage::showSelected);
    body->addWidget(m_view, 1);
    auto *side = new QVBoxLayout;
    m_large = new QLabel(this);
    m_large->setObjectName(QStringLiteral("CharacterLarge"));
    m_large->setAccessibleName(QStringLiteral("The selected character, large"));
    m_large->setFixedSize(LargePixels, LargePixels);
    m_large->setFrameShape(QFrame::StyledPanel);
    side->addWidget(m_large);
    m_code = factLabel(QStringLiteral("CharacterCode"), this);
    m_code->setFont(headingFont(m_code->font()));
    m_name = factLabel(QStringLiteral("CharacterName"), this);
    m_byte = factLabel(QStringLiteral("CharacterByte"), this);
    side->addWidget(m_code);
    side->addWidget(m_name);
    side->addWidget(m_byte);
    side->addStretch(1);
    auto *sideWidget = new QWidget(this);
    sideWidget->setLayout(side);
    sideWidget->setFixedWidth(LargePixels + 24);
    body->addWidget(sideWidget);
    layout->addLayout(body, 1);
    // Comes last because it writes to the labels, the search field and the view made above, and
    // relies on the view's signal being connected.
    rebuild();
}

CharacterPage::~CharacterPage() = default;

bool CharacterPage::event(QEvent *event)
{
    // On a screen with other device pixels the large character is drawn anew for them.
    if (event->type() == QEvent::ScreenChangeInternal && m_grid)
        showSelected(m_view->selected());
    return QWidget::event(event);
}

// An outline face is rebuilt too, although it looks the same afterwards, since its grid sets the
// zoom back to 1.
void CharacterPage::setZoom(int zoom)
{
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    rebuild();
}

void CharacterPage::setFace(int face)
{
    if (face < 0 || face >= m_document.faceCount() || face == m_face)
        return;
    // Must be set before the chooser is: setCurrentIndex() can call this method again through its
    // signal, and that inner call then returns at once instead of building the grid twice.
    m_face = face;
    if (m_faceBox)
        m_faceBox->setCurrentIndex(face);
    rebuild();
}

void CharacterPage::rebuild()
{
    // Read before setGrid() resets it. It is a position, not a code, so in another face it may be
    // a different character.
    const int selected = m_view->selected();
    auto grid = std::make_unique<CharacterGrid>(m_document, m_face, m_zoom);
    m_view->setGrid(grid.get());
    // Only now is the old grid let go, when the view no longer points to it. It also has to come
    // before select() below, whose signal makes showSelected() read m_grid.
    m_grid = std::move(grid);
    m_count->setText(m_grid->count() == 1 ? QStringLiteral("1 character")
                                          : QStringLiteral("%1 characters").arg(m_grid->count()));
    // Clears the old facts first; for a face without characters the select() below does nothing,
    // and they would stay on display.
    showSelected(-1);
    // The view may not have its size yet: the grid starts at its top.
    m_view->select(selected >= 0 && selected < m_grid->count() ? selected : 0, false);
    // Another face has other characters: the search counts them anew.
    m_found = findCharacters(m_grid->characters(), m_grid->codes(), m_search->text());
    showMatchCount();
}

// Runs at each change of the text and goes to the first match. Without a match the selection stays
// where it was.
void CharacterPage::search(const QString &text)
{
    m_found = findCharacters(m_grid->characters(), m_grid->codes(), text);
    showMatchCount();
    if (!m_found.empty())
        m_view->select(m_found.front());
}

void CharacterPage::nextMatch()
{
    if (m_found.empty())
        return;
    // From the selected match on, in the order found; from anywhere else, the first.
    const auto at = std::find(m_found.begin(), m_found.end(), m_view->selected());
    // Wraps around at the end: of the matches 5, 9 and 12, 9 leads to 12 and 12 back to 5. The
    // test for end() comes first, as at + 1 is not valid there.
    m_view->select(at == m_found.end() || at + 1 == m_found.end() ? m_found.front() : *(at + 1));
}

void CharacterPage::showMatchCount()
{
    // A blank field shows no count at all, rather than "No match".
    if (m_search->text().trimmed().isEmpty())
        m_matches->clear();
    else if (m_found.empty())
        m_matches->setText(QStringLiteral("No match"));
    else if (m_found.size() == 1)
        m_matches->setText(QStringLiteral("1 match"));
    else
        m_matches->setText(QStringLiteral("%1 matches").arg(m_found.size()));
}

void CharacterPage::showSelected(int index)
{
    if (index < 0 || index >= m_grid->count()) {
        m_large->setPixmap(QPixmap());
        m_code->clear();
        m_name->clear();
        m_byte->clear();
        return;
    }
    const MappedCharacter &character = m_grid->at(index);
    const CharacterFacts facts = describeCharacter(character.code, m_grid->codes());
    // The picture is 156 pixels across in the label's own device pixels, so a screen with a ratio
    // of 2 gets 312 and stays sharp.
    m_large->setPixmap(
        QPixmap::fromImage(m_grid->large(index, LargePixels - 4, m_large->devicePixelRatioF())));
    m_code->setText(facts.codePoint);
    m_name->setText(facts.name);
    m_byte->setText(facts.byte);
    // Faces with a Unicode map have no byte text, and the hidden label then takes no room in the
    // column.
    m_byte->setVisible(!facts.byte.isEmpty());
    m_large->setAccessibleDescription(facts.codePoint + u' ' + facts.name);
}

} // namespace gv

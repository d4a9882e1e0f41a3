#pragma once

#include "charactermap.h"

#include <QAbstractScrollArea>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;

namespace gv {

// The grid of characters, painted a visible cell at a time. Click or the arrow keys select.
class CharacterGridView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit CharacterGridView(QWidget *parent = nullptr);

    void setGrid(const CharacterGrid *grid);
    int selected() const { return m_selected; }
    // Selects a character and, unless told otherwise, scrolls it into view.
    void select(int index, bool scrollTo = true);

signals:
    void selectionChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void updateScrollBar();

    const CharacterGrid *m_grid = nullptr;
    int m_selected = -1;
};

// The Characters page: every character a face maps, in a grid; the selected one large,
// with its code point, its Unicode name and, for a face without a Unicode map, its 1252
// byte. A search field finds characters (charactersearch.h): the first match is selected,
// Enter steps to the next. Object names: "CharacterFace", "CharacterCount",
// "CharacterSearch", "CharacterMatches", "CharacterGrid", "CharacterLarge", "CharacterCode",
// "CharacterName", "CharacterByte".
class CharacterPage : public QWidget
{
    Q_OBJECT
public:
    CharacterPage(const FontDocument &document, QWidget *parent = nullptr);
    ~CharacterPage() override;

    void setZoom(int zoom);
    void setFace(int face);
    const CharacterGrid &grid() const { return *m_grid; }
    CharacterGridView *view() const { return m_view; }

    // Finds the characters the text names and selects the first of them; a text that finds
    // none leaves the selection as it is.
    void search(const QString &text);
    // Selects the match after the selected character, after the last one the first.
    void nextMatch();

protected:
    bool event(QEvent *event) override;

private:
    void rebuild();
    void showSelected(int index);
    void showMatchCount();

    const FontDocument &m_document;
    int m_face = 0;
    int m_zoom = 1;
    std::unique_ptr<CharacterGrid> m_grid;
    QComboBox *m_faceBox = nullptr;
    QLabel *m_count = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_matches = nullptr;
    std::vector<int> m_found; // indexes of the characters the search finds
    CharacterGridView *m_view = nullptr;
    QLabel *m_large = nullptr;
    QLabel *m_code = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_byte = nullptr;
};

} // namespace gv

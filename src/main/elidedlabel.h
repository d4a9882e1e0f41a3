#pragma once

#include <QLabel>

namespace gv {

// A one-line label for a path: a text longer than the label loses its middle to "…", so
// that both the start and the file or folder name stay in view. The whole text is the
// label's tooltip and accessible name.
class ElidedLabel : public QLabel
{
public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    // The whole text; text() is what the label shows.
    QString fullText() const { return m_fullText; }
    void setFullText(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fit();

    QString m_fullText;
};

} // namespace gv

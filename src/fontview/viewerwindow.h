#pragma once

#include "fontfile.h"
#include "fontsheet.h"

#include <QWidget>

#include <memory>

class QLabel;
class QProcess;
class QPushButton;

namespace gv {

// The viewer's window: what the font file is (family, style, format, version, copyright,
// file), an Install button and the page of samples; or, when the file could not be
// shown, the message that says why. Controls carry object names for tests: "Family",
// "Style", "Format", "Version", "Copyright", "File", "Install", "InstallStatus",
// "Samples", "Message".
class ViewerWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ViewerWindow(FontLoad load, QWidget *parent = nullptr);
    ~ViewerWindow() override;

    // True when a font is shown; the viewer's exit code says so.
    bool showsFont() const { return m_document != nullptr; }
    const FontDocument *document() const { return m_document.get(); }
    const FontSheet *sheet() const { return m_sheet.get(); }

    // Where Install copies fonts to; the user's font folder unless set.
    void setFontsFolder(const QString &folder) { m_fontsFolder = folder; }

public slots:
    // Copies the font into the fonts folder and refreshes the font cache.
    void install();

private:
    void buildFontView();
    void buildMessageView(const QString &message);
    void refreshFontCache(const QString &folder, const QString &installedText);

    std::unique_ptr<FontDocument> m_document;
    std::unique_ptr<FontSheet> m_sheet;
    QString m_fontsFolder;
    QPushButton *m_installButton = nullptr;
    QLabel *m_installStatus = nullptr;
    QProcess *m_fcCache = nullptr;
};

} // namespace gv

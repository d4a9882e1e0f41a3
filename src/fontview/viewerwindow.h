#pragma once

#include "fontfile.h"
#include "fontsheet.h"

#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <thread>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSocketNotifier;
class QTabWidget;
class QVBoxLayout;

namespace gv {

class CharacterPage;
class DetailsPage;
class SheetWidget;

// Where a window whose content wants the given size goes on a screen's available area:
// at most about 80% of the area, centred; smaller when the content needs less (never below
// minimum). uncut is the width that shows whole every line that can be shown whole on
// the area; the window is that wide even where that takes more than 80%.
QRect fittedGeometry(const QSize &wanted, const QSize &minimum, const QRect &available,
                     int uncut = 0);

// The viewer's window: what the font file is (family, style, format, version, copyright,
// file), an Install button (or "Installed" when the same font is installed already), and
// the pages Samples, Characters and Details; or, when the file could not be shown, the
// message that says why. Ctrl+O or a file dropped on the window shows another file.
// The Samples page has a line for the user's own text above the waterfall.
// Controls carry object names for tests: "Family", "Style", "Format", "Version",
// "Copyright", "File", "Install", "InstallStatus", "Zoom", "Pages", "Samples", "SampleText",
// "Characters", "Details", "Message", "OpenProblem".
class ViewerWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ViewerWindow(FontLoad load, QWidget *parent = nullptr);
    ~ViewerWindow() override;

    // True when a font is shown now.
    bool showsFont() const { return m_document != nullptr; }
    // True when a font was shown at any time; the viewer's exit code says so.
    bool hasShownFont() const { return m_hasShownFont; }
    const FontDocument *document() const { return m_document.get(); }
    const FontSheet *sheet() const { return m_sheet.get(); }

    // Where Install copies fonts to; the user's font folder unless set.
    void setFontsFolder(const QString &folder) { m_fontsFolder = folder; }
    // The program that refreshes the font cache after Install, given the fonts folder;
    // "fc-cache" unless set.
    void setFontCacheProgram(const QString &program) { m_fontCacheProgram = program; }
    // Asks the user for a font file; returns its path, or nothing on Cancel. The file
    // dialog unless set.
    void setFileChooser(std::function<QString(QWidget *)> chooser)
    {
        m_chooseFile = std::move(chooser);
    }

    // Raises and activates the window once it has painted itself the first time. Asked
    // before, the activation and the X server's answers about it would come between the
    // window's mapping and its first painting.
    void activateAfterFirstPaint() { m_activateAfterPaint = true; }

    // The size the window wants to show its content whole.
    QSize wantedSize() const;
    // The width that shows whole every line of samples no wider than the screen.
    int uncutWidth(int screenWidth) const;

public slots:
    // Copies the font into the fonts folder and refreshes the font cache.
    void install();
    // Shows "Installed" when a file with the same content is installed for the user or
    // the system, checked now. The window checks by itself when it shows a font: on a
    // thread of its own, which hands its answer back through installedChecked.
    void checkInstalled();
    // Shows another font file; one that cannot be shown is explained and the font shown
    // so far stays.
    void openFile(const QString &path);
    // Asks for a font file and shows it (Ctrl+O).
    void chooseFile();

signals:
    // The installed fonts were searched for the font shown (check counts the fonts shown);
    // file is the installed file with its content, or empty. Sent from the searching
    // thread, taken on the window's.
    void installedChecked(quint64 check, const QString &file);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void present(FontLoad load);
    void buildFontView(QWidget *content, QVBoxLayout *layout, std::shared_ptr<LinesAhead> ahead);
    void buildMessageView(QWidget *content, QVBoxLayout *layout, const QString &message);
    QWidget *buildPage(int index);
    void setZoom(int zoom);
    // Lays the page of samples out anew for the zoom of now and scale device pixels per pixel.
    void layOutSheet(double scale);
    void refreshFontCache(const QString &folder, const QString &installedText);
    void fontCacheRefreshed(const QString &folder, const QString &installedText);
    void stopWatchingFontCache();
    void showInstalled(const QString &where, const QString &installedText);
    void startInstalledCheck(quint64 check);
    void takeInstalledCheck(quint64 check, const QString &file);

    std::unique_ptr<FontDocument> m_document;
    // Searches the installed fonts for the shown file's content; joined before the next
    // search starts and when the window goes, so that it never outlives the window.
    std::thread m_installedCheck;
    quint64 m_checkNumber = 0;
    std::unique_ptr<FontSheet> m_sheet;
    bool m_hasShownFont = false;
    bool m_activateAfterPaint = false;
    QString m_fontsFolder;
    QString m_fontCacheProgram = QStringLiteral("fc-cache");
    std::function<QString(QWidget *)> m_chooseFile;
    int m_zoom = 1;

    QVBoxLayout *m_layout = nullptr;
    QLabel *m_openProblem = nullptr;
    QWidget *m_content = nullptr; // all that shows the file, made anew for each file
    QWidget *m_header = nullptr;
    QPushButton *m_installButton = nullptr;
    QLabel *m_installStatus = nullptr;
    QTabWidget *m_pages = nullptr;
    QScrollArea *m_samples = nullptr;
    SheetWidget *m_sheetWidget = nullptr;
    QLineEdit *m_sampleText = nullptr;
    int m_sampleTextRow = 0; // the height of the sample text's line above the page
    CharacterPage *m_characters = nullptr;
    DetailsPage *m_details = nullptr;
    // The end of a detached fc-cache, told by a descriptor of its process.
    QSocketNotifier *m_fontCacheEnd = nullptr;
    int m_fontCacheProcess = -1;
};

} // namespace gv

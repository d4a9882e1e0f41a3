#include "viewerwindow.h"

#include "characterpage.h"
#include "detailspage.h"
#include "fontinstall.h"
#include "platform/base/errors.h"
#include "platform/desktop/filenames.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSocketNotifier>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace gv {

// The page of samples as a widget of its own size.
class SheetWidget : public QWidget
{
public:
    // Called with the device pixels per pixel when the page is painted at other device
    // pixels than it was laid out for (the window went to another screen, or the screen's
    // scale changed).
    std::function<void(double)> scaleChanged;

    SheetWidget(const FontSheet *sheet, QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        // The page takes the keyboard first: the arrow and page keys it leaves alone scroll
        // it (the scroll area around it handles them).
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QStringLiteral("Samples"));
        setSheet(sheet);
    }
    void setSheet(const FontSheet *sheet)
    {
        m_sheet = sheet;
        setFixedSize(sheet->size());
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        // Drawn sharp at the device's pixels at once; laid out for them once this painting
        // is over (bitmap faces take whole device pixels, and so more or less room).
        const double scale = deviceScale(painter);
        if (scale != m_sheet->scale() && scaleChanged)
            QTimer::singleShot(0, this, [this, scale] { scaleChanged(scale); });
        m_sheet->paint(painter, event->rect());
    }
    // The page looks the same with and without the focus; the toolkit's default would
    // repaint all of it whenever the focus comes or goes (the first time when the window
    // is activated, just after its first painting).
    void focusInEvent(QFocusEvent *) override {}
    void focusOutEvent(QFocusEvent *) override {}

private:
    const FontSheet *m_sheet = nullptr;
};

namespace {

// The line for the user's own sample text. Its I-beam pointer is set when the pointer first
// comes over it: a pointer shape set on any widget makes the X server's connection load the
// pointer theme as the window first appears.
class SampleLine : public QLineEdit
{
public:
    explicit SampleLine(QWidget *parent) : QLineEdit(parent) { unsetCursor(); }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        if (!testAttribute(Qt::WA_SetCursor))
            setCursor(Qt::IBeamCursor);
        QLineEdit::enterEvent(event);
    }
};

// The scroll area around the page of samples, with the line for the user's own sample text
// above the page. The toolkit's scroll area brings the child that had the focus into view
// whenever the focus moves on from it; the page is larger than the view, and would be
// scrolled to its middle each time the focus leaves it.
class SamplesArea : public QScrollArea
{
public:
    explicit SamplesArea(QWidget *parent) : QScrollArea(parent)
    {
        m_row = new QWidget(this);
        m_row->setObjectName(QStringLiteral("SampleTextRow"));
        m_row->setAutoFillBackground(true);
        m_row->setBackgroundRole(QPalette::Window);
        auto *layout = new QHBoxLayout(m_row);
        layout->setContentsMargins(6, 4, 6, 4);
        auto *label = new QLabel(QStringLiteral("Sample &text:"), m_row);
        m_text = new SampleLine(m_row);
        m_text->setObjectName(QStringLiteral("SampleText"));
        m_text->setAccessibleName(QStringLiteral("Sample text"));
        m_text->setAccessibleDescription(
            QStringLiteral("The waterfall shows this text; empty shows the font's own sample"));
        m_text->setPlaceholderText(QStringLiteral("Type your own text to see it at every size"));
        // No clear button: its icon would load the toolkit's image format plugins at start.
        label->setBuddy(m_text);
        layout->addWidget(label);
        layout->addWidget(m_text, 1);
        setViewportMargins(0, rowHeight(), 0, 0);
    }
    QLineEdit *sampleText() const { return m_text; }
    int rowHeight() const { return m_row->sizeHint().height(); }

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
    // The line stands right above the view of the page, as wide as the view: beside it the
    // scroll bar, when there is one.
    bool viewportEvent(QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
            const QRect view = viewport()->geometry();
            m_row->setGeometry(view.left(), view.top() - rowHeight(), view.width(), rowHeight());
        }
        return QScrollArea::viewportEvent(event);
    }

private:
    QWidget *m_row = nullptr;
    QLineEdit *m_text = nullptr;
};

// A label whose text can be selected with the mouse, as the toolkit's selectable labels are.
// The toolkit gives such a label (and any label that can take the focus) a text document of
// its own, which costs more to make and to lay out than all else the label does; it is made
// at the first press of a mouse button on the label, which then takes the focus and starts
// the selection (or opens the Copy menu) as it would have.
class SelectableLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (!(textInteractionFlags() & Qt::TextSelectableByMouse)) {
            setTextInteractionFlags(Qt::TextSelectableByMouse);
            setFocus(Qt::MouseFocusReason);
        }
        QLabel::mousePressEvent(event);
    }
};

const QString ProgramTitle = QStringLiteral("Font Viewer");
const QString FontFileFilter = QStringLiteral(
    "Font files (*.ttf *.otf *.ttc *.otc *.woff *.woff2 *.fon *.fnt *.pfb *.pfa *.pcf *.bdf "
    "*.TTF *.OTF *.TTC *.FON *.FNT);;All files (*)");

QLabel *valueLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new SelectableLabel(text.isEmpty() ? QStringLiteral("\u2014") : text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QString fileNameOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

bool hasBitmapFace(const FontDocument &document)
{
    for (int i = 0; i < document.faceCount(); ++i) {
        if (!document.info(i).scalable)
            return true;
    }
    return false;
}

// The one local file among dropped things, if there is exactly one.
QString droppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls()[0].isLocalFile())
        return QString();
    return localFileOfUrl(data->urls()[0]);
}

enum Page
{
    SamplesPage,
    CharactersPage,
    DetailsPageIndex
};

} // namespace

QRect fittedGeometry(const QSize &wanted, const QSize &minimum, const QRect &available, int uncut)
{
    const int mostWidth = available.width() * 4 / 5;
    const int mostHeight = available.height() * 4 / 5;
    int width = std::min(std::max(wanted.width(), minimum.width()), mostWidth);
    // A line that fits the screen is not cut, even when that takes more than 80%.
    if (wanted.width() > mostWidth && wanted.width() <= available.width())
        width = wanted.width();
    if (uncut > width && uncut <= available.width())
        width = uncut;
    int height = std::min(std::max(wanted.height(), minimum.height()), mostHeight);
    width = std::min(width, available.width());
    height = std::min(height, available.height());
    QRect geometry(0, 0, width, height);
    geometry.moveCenter(available.center());
    return geometry;
}

ViewerWindow::ViewerWindow(FontLoad load, QWidget *parent)
    : QWidget(parent), m_fontsFolder(userFontsFolder())
{
    setAcceptDrops(true);
    connect(this, &ViewerWindow::installedChecked, this, &ViewerWindow::takeInstalledCheck,
            Qt::QueuedConnection);
    m_layout = new QVBoxLayout(this);
    m_openProblem = new SelectableLabel(QString(), this);
    m_openProblem->setObjectName(QStringLiteral("OpenProblem"));
    m_openProblem->setTextFormat(Qt::PlainText);
    m_openProblem->setWordWrap(true);
    // Dark red, set in the palette: a style sheet draws the same but brings the toolkit's
    // style sheet machinery into every start (0.4 MB more memory at the painted window).
    QPalette problemColours = m_openProblem->palette();
    problemColours.setColor(QPalette::WindowText, QColor(0xa0, 0x00, 0x00));
    m_openProblem->setPalette(problemColours);
    m_openProblem->hide();
    m_layout->addWidget(m_openProblem);

    present(std::move(load));

    const QRect available = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 1024);
    setGeometry(
        fittedGeometry(wantedSize(), showsFont() ? QSize(640, 480) : QSize(520, 180), available));

    // A viewer is closed as often as it is opened: Escape and Ctrl+W close it.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
    connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, this,
            &ViewerWindow::chooseFile);
}

ViewerWindow::~ViewerWindow()
{
    // The search of the installed fonts sends to this window: it ends first. A detached
    // fc-cache goes on.
    if (m_installedCheck.joinable())
        m_installedCheck.join();
    stopWatchingFontCache();
    // The pages refer to the document: they go first.
    delete m_content;
    m_sheet.reset();
}

void ViewerWindow::present(FontLoad load)
{
    delete m_content;
    m_sheet.reset();
    m_header = nullptr;
    m_installButton = nullptr;
    m_installStatus = nullptr;
    m_pages = nullptr;
    m_samples = nullptr;
    m_sheetWidget = nullptr;
    m_sampleText = nullptr;
    m_sampleTextRow = 0;
    m_characters = nullptr;
    m_details = nullptr;
    stopWatchingFontCache(); // it runs on by itself
    m_document = load ? std::move(*load) : nullptr;

    m_content = new QWidget(this);
    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_content, 1);
    if (m_document) {
        m_hasShownFont = true;
        // The first face's samples are drawn meanwhile, as far as a window on this screen
        // can show them.
        const QScreen *shown = screen();
        auto ahead = std::make_shared<LinesAhead>(m_document->data(), logicalDpiY(),
                                                  shown ? shown->availableGeometry().width() : 4096,
                                                  devicePixelRatioF());
        buildFontView(m_content, layout, std::move(ahead));
        // fontconfig's list of installed fonts is read while the window is made and shown
        // (fontconfig's configuration is loaded by now), and the answer shown once it is up:
        // started here, it is mostly there for the window's first painting.
        startInstalledCheck(++m_checkNumber);
    } else {
        buildMessageView(m_content, layout, load.error());
    }
}

void ViewerWindow::buildFontView(QWidget *content, QVBoxLayout *layout,
                                 std::shared_ptr<LinesAhead> ahead)
{
    // The page is measured first: it loads the toolkit's fonts while the sample lines are
    // drawn ahead. The first label with text then waits while the toolkit connects to the
    // session bus to learn whether a screen reader listens.
    m_sheet = std::make_unique<FontSheet>(*m_document, logicalDpiY(), font(), m_zoom, ahead,
                                          devicePixelRatioF());

    const FaceInfo &info = m_document->info(0);
    const QString name = (info.family + u' ' + info.style).trimmed();
    setWindowTitle((name.isEmpty() ? displayFileName(fileNameOf(m_document->fontFile())) : name) +
                   QStringLiteral(" \u2014 ") + ProgramTitle);

    m_header = new QWidget(content);
    auto *header = new QVBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    auto *family = valueLabel(QStringLiteral("Family"), info.family, m_header);
    family->setFont(headingFont(family->font()));

    // The family name spans the form's first row: in the form it is measured at each width
    // once, where a box layout around the form asked it again at every pass.
    auto *form = new QFormLayout;
    form->addRow(family);
    form->addRow(QStringLiteral("Style:"),
                 valueLabel(QStringLiteral("Style"), info.style, m_header));
    form->addRow(QStringLiteral("Format:"),
                 valueLabel(QStringLiteral("Format"), info.format, m_header));
    form->addRow(QStringLiteral("Version:"),
                 valueLabel(QStringLiteral("Version"), info.version, m_header));
    form->addRow(QStringLiteral("Copyright:"),
                 valueLabel(QStringLiteral("Copyright"), info.copyright, m_header));
    // The file the user chose; a resource file that led to it is our own business.
    QString file = displayFileName(m_document->fontFile());
    if (m_document->facesInFile() > 1)
        file += QStringLiteral("  \u2014  %1 faces").arg(m_document->facesInFile());
    if (m_document->facesInFile() > m_document->faceCount())
        file += QStringLiteral(", the first %1 shown").arg(m_document->faceCount());
    form->addRow(QStringLiteral("File:"), valueLabel(QStringLiteral("File"), file, m_header));
    header->addLayout(form);

    auto *installRow = new QHBoxLayout;
    m_installButton = new QPushButton(QStringLiteral("&Install"), m_header);
    m_installButton->setObjectName(QStringLiteral("Install"));
    m_installButton->setToolTip(
        QStringLiteral("Copy this font into your font folder so that programs can use it"));
    connect(m_installButton, &QPushButton::clicked, this, &ViewerWindow::install);
    m_installStatus = new QLabel(m_header);
    m_installStatus->setObjectName(QStringLiteral("InstallStatus"));
    m_installStatus->setTextFormat(Qt::PlainText);
    m_installStatus->setWordWrap(true);
    installRow->addWidget(m_installButton);
    installRow->addWidget(m_installStatus, 1);
    if (hasBitmapFace(*m_document)) {
        // Bitmap faces are small on today's screens; they grow pixel for pixel.
        auto *zoomLabel = new QLabel(QStringLiteral("&Zoom:"), m_header);
        auto *zoom = new QComboBox(m_header);
        zoom->setObjectName(QStringLiteral("Zoom"));
        zoom->setAccessibleName(QStringLiteral("Zoom of the bitmap faces"));
        zoom->addItems(
            {QStringLiteral("1\u00D7"), QStringLiteral("2\u00D7"), QStringLiteral("3\u00D7")});
        zoom->setCurrentIndex(m_zoom - 1);
        zoomLabel->setBuddy(zoom);
        connect(zoom, &QComboBox::currentIndexChanged, this,
                [this](int index) { setZoom(index + 1); });
        installRow->addWidget(zoomLabel);
        installRow->addWidget(zoom);
    }
    header->addLayout(installRow);
    layout->addWidget(m_header);

    m_pages = new QTabWidget(content);
    m_pages->setObjectName(QStringLiteral("Pages"));
    // Tabs over the page, without a frame around it: the page's own frame is enough, and
    // the toolkit's frame around a page this large costs a millisecond to paint.
    m_pages->setDocumentMode(true);
    auto *samples = new SamplesArea(m_pages);
    m_samples = samples;
    m_samples->setObjectName(QStringLiteral("Samples"));
    m_samples->setBackgroundRole(QPalette::Base);
    m_sheetWidget = new SheetWidget(m_sheet.get(), m_samples);
    m_sheetWidget->scaleChanged = [this](double scale) { layOutSheet(scale); };
    m_samples->setWidget(m_sheetWidget);
    m_sampleText = samples->sampleText();
    m_sampleTextRow = samples->rowHeight();
    connect(m_sampleText, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_sheet->setSampleText(text);
        m_sheetWidget->setSheet(m_sheet.get());
    });
    m_samples->setFocusPolicy(Qt::NoFocus); // the page inside takes it
    m_pages->addTab(m_samples, QStringLiteral("&Samples"));
    // The other pages are made when first shown: most viewings never look at them.
    m_pages->addTab(new QWidget(m_pages), QStringLiteral("&Characters"));
    m_pages->addTab(new QWidget(m_pages), QStringLiteral("&Details"));
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) { buildPage(index); });
    layout->addWidget(m_pages, 1);
    m_sheetWidget->setFocus();
}

QWidget *ViewerWindow::buildPage(int index)
{
    if (!m_pages || !m_document)
        return nullptr;
    QWidget *page = nullptr;
    if (index == CharactersPage) {
        if (m_characters)
            return m_characters;
        m_characters = new CharacterPage(*m_document, m_pages);
        m_characters->setZoom(m_zoom);
        page = m_characters;
    } else if (index == DetailsPageIndex) {
        if (m_details)
            return m_details;
        m_details = new DetailsPage(*m_document, m_pages);
        page = m_details;
    } else {
        return m_pages->widget(index);
    }
    const QSignalBlocker blocker(m_pages);
    QWidget *placeholder = m_pages->widget(index);
    const QString title = m_pages->tabText(index);
    m_pages->removeTab(index);
    m_pages->insertTab(index, page, title);
    m_pages->setCurrentIndex(index);
    delete placeholder;
    return page;
}

void ViewerWindow::buildMessageView(QWidget *content, QVBoxLayout *layout, const QString &message)
{
    setWindowTitle(ProgramTitle);
    auto *row = new QHBoxLayout;
    auto *icon = new QLabel(content);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    auto *text = new SelectableLabel(message, content);
    text->setObjectName(QStringLiteral("Message"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    row->addWidget(icon);
    row->addWidget(text, 1);
    layout->addLayout(row);
    layout->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("&Close"), content);
    close->setObjectName(QStringLiteral("Close"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *open = new QPushButton(QStringLiteral("&Open Another\u2026"), content);
    open->setObjectName(QStringLiteral("OpenAnother"));
    connect(open, &QPushButton::clicked, this, &ViewerWindow::chooseFile);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(open);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

QSize ViewerWindow::wantedSize() const
{
    if (!m_sheet)
        return QSize(520, 180);
    // The page of samples whole, beside and below what the window shows around it.
    const QMargins margins = m_layout->contentsMargins();
    const int frame = 2 * m_samples->frameWidth();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int tabBar = m_pages->tabBar()->sizeHint().height();
    // The tabs, in document mode, put no frame of their own around the page.
    const int width =
        m_sheet->size().width() + frame + scrollBar + margins.left() + margins.right();
    const int height = m_header->sizeHint().height() + m_layout->spacing() + tabBar +
                       m_sampleTextRow + m_sheet->size().height() + frame + scrollBar +
                       margins.top() + margins.bottom();
    return QSize(std::max(width, m_header->sizeHint().width()), height);
}

int ViewerWindow::uncutWidth(int screenWidth) const
{
    if (!m_sheet)
        return 0;
    const int around = wantedSize().width() - m_sheet->size().width();
    return around + m_sheet->widthWithin(screenWidth - around);
}

void ViewerWindow::setZoom(int zoom)
{
    if (!m_document || zoom == m_zoom)
        return;
    m_zoom = zoom;
    layOutSheet(m_sheet->scale());
    if (m_characters)
        m_characters->setZoom(m_zoom);
}

void ViewerWindow::layOutSheet(double scale)
{
    if (!m_document || !m_sheet || (scale == m_sheet->scale() && m_sheet->bitmapZoom() == m_zoom))
        return;
    // The same samples and text, at the zoom and device pixels of now.
    auto sheet = std::make_unique<FontSheet>(*m_document, logicalDpiY(), font(), m_zoom, nullptr,
                                             scale, m_sheet->samples());
    sheet->setSampleText(m_sheet->sampleText());
    m_sheetWidget->setSheet(sheet.get());
    m_sheet = std::move(sheet);
}

void ViewerWindow::startInstalledCheck(quint64 check)
{
    if (!m_document)
        return;
    if (m_installedCheck.joinable())
        m_installedCheck.join();
    m_installedCheck =
        std::thread([this, check, data = m_document->data(), file = m_document->fontFile()] {
            emit installedChecked(check, fileWithContent(data, installedFontFiles(), file));
        });
}

void ViewerWindow::takeInstalledCheck(quint64 check, const QString &file)
{
    // An answer for a font shown before is no answer for this one.
    if (check != m_checkNumber || !m_document || !m_installButton || !m_installButton->isEnabled())
        return;
    // fontconfig's list first; the fonts folder too, for a copy not yet in its cache.
    QString same = file;
    if (same.isEmpty())
        same = fileWithContent(m_document->data(), filesInFolder(m_fontsFolder),
                               m_document->fontFile());
    if (!same.isEmpty())
        showInstalled(same, QStringLiteral("Installed as %1.").arg(displayFileName(same)));
}

void ViewerWindow::checkInstalled()
{
    if (!m_document)
        return;
    takeInstalledCheck(m_checkNumber, fileWithContent(m_document->data(), installedFontFiles(),
                                                      m_document->fontFile()));
}

void ViewerWindow::showInstalled(const QString &where, const QString &installedText)
{
    Q_UNUSED(where);
    m_installButton->setText(QStringLiteral("Installed"));
    m_installButton->setEnabled(false);
    m_installButton->setToolTip(QStringLiteral("This font is installed already"));
    m_installStatus->setText(installedText);
}

void ViewerWindow::install()
{
    if (!m_document)
        return;
    const InstallResult result =
        installFontFile(m_document->data(), fileNameOf(m_document->fontFile()), m_fontsFolder);
    if (!result) {
        m_installStatus->setText(
            QStringLiteral("The font could not be installed in %1: %2.")
                .arg(displayFileName(m_fontsFolder), standardErrorText(result.error())));
        return;
    }
    const QString where = displayFileName(result->path);
    const QString installed = result->alreadyThere
                                  ? QStringLiteral("Already installed as %1.").arg(where)
                                  : QStringLiteral("Installed as %1.").arg(where);
    showInstalled(result->path, installed);
    refreshFontCache(m_fontsFolder, installed);
}

void ViewerWindow::refreshFontCache(const QString &folder, const QString &installedText)
{
    // fontconfig finds the new file at its next scan; fc-cache makes that now, so that
    // programs started from here on see the font. It is detached from the viewer, which is
    // often closed right after Install, and must not take fc-cache with it.
    stopWatchingFontCache();
    QProcess process;
    process.setProgram(m_fontCacheProgram);
    process.setArguments({folder});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        m_installStatus->setText(installedText +
                                 QStringLiteral(" The font cache could not be refreshed: "
                                                "fc-cache could not be started."));
        return;
    }
    m_installStatus->setText(installedText + QStringLiteral(" Refreshing the font cache\u2026"));
    // Not a child of ours: its end is told by a descriptor of the process, which becomes
    // readable when it ends.
    const int processFd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (processFd < 0) {
        if (errno == ESRCH) // ended already
            fontCacheRefreshed(folder, installedText);
        else // a system that cannot watch it
            m_installStatus->setText(installedText +
                                     QStringLiteral(" The font cache is being refreshed."));
        return;
    }
    m_fontCacheProcess = processFd;
    m_fontCacheEnd = new QSocketNotifier(processFd, QSocketNotifier::Read, this);
    connect(m_fontCacheEnd, &QSocketNotifier::activated, this, [this, folder, installedText] {
        stopWatchingFontCache();
        fontCacheRefreshed(folder, installedText);
    });
}

void ViewerWindow::fontCacheRefreshed(const QString &folder, const QString &installedText)
{
    // fc-cache is no child of ours, so its exit status is not to be had: the cache itself
    // says whether it now holds the folder as it is.
    m_installStatus->setText(
        installedText +
        (fontCacheHolds(folder)
             ? QStringLiteral(" The font cache was refreshed; programs started from now on can "
                              "use the font.")
             : QStringLiteral(" The font cache could not be refreshed (fc-cache failed); "
                              "programs will see the font after the next refresh.")));
}

void ViewerWindow::stopWatchingFontCache()
{
    // Called from the notifier's own signal too: it goes once that has returned.
    if (m_fontCacheEnd) {
        m_fontCacheEnd->setEnabled(false);
        m_fontCacheEnd->deleteLater();
    }
    m_fontCacheEnd = nullptr;
    if (m_fontCacheProcess >= 0)
        ::close(m_fontCacheProcess);
    m_fontCacheProcess = -1;
}

void ViewerWindow::openFile(const QString &path)
{
    FontLoad load = loadFontFile(path);
    if (!load.ok() && m_document) {
        // The font shown stays; the window says why the other one is not shown.
        m_openProblem->setText(load.error());
        m_openProblem->show();
        return;
    }
    m_openProblem->hide();
    m_openProblem->clear();
    present(std::move(load));
}

void ViewerWindow::chooseFile()
{
    QString path;
    if (m_chooseFile) {
        path = m_chooseFile(this);
    } else {
        QString folder;
        if (m_document) {
            const QString file = m_document->fontFile();
            folder = file.left(std::max<qsizetype>(file.lastIndexOf(u'/'), 0));
        }
        path = QFileDialog::getOpenFileName(this, QStringLiteral("Open Font File"), folder,
                                            FontFileFilter);
    }
    if (!path.isEmpty())
        openFile(path);
}

void ViewerWindow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_activateAfterPaint) {
        m_activateAfterPaint = false;
        // After this painting has reached the screen.
        QTimer::singleShot(0, this, [this] {
            raise();
            activateWindow();
        });
    }
}

void ViewerWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void ViewerWindow::dropEvent(QDropEvent *event)
{
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // After the drop has ended: the drag source waits for it.
    QTimer::singleShot(0, this, [this, path] { openFile(path); });
}

} // namespace gv

#include "openformwindow.h"

#include "elidedlabel.h"

#include "platform/base/twips.h"
#include "platform/desktop/uiservices.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <cmath>
#include <functional>

namespace gv {

namespace {

// The client area as designed, in twips.
constexpr int ClientWidth = 5505;
constexpr int ClientHeight = 5250;

struct Place
{
    int left, top, width, height;
};

// The buttons of the array by index, and where each one stands: left to right the window
// shows Open, Next, Back, Close.
constexpr std::array<const char *, 4> ButtonCaptions = {"&Open", "&Close", "&Next", "&Back"};
constexpr std::array<Place, 4> ButtonPlaces = {{
    {60, 60, 795, 345},   // 0 Open
    {2580, 60, 795, 345}, // 1 Close
    {900, 60, 795, 345},  // 2 Next
    {1740, 60, 795, 345}, // 3 Back
}};

constexpr Place DirboxPlace{180, 480, 5055, 375};
constexpr Place Label4Place{180, 930, 2295, 225};
constexpr Place File1Place{180, 1170, 2055, 3180};
constexpr Place Label3Place{2760, 930, 2295, 225};
constexpr Place Dir1Place{2760, 1170, 2475, 2505};
constexpr Place Label2Place{2760, 3810, 2295, 225};
constexpr Place Drive1Place{2760, 4050, 2535, 315};
constexpr Place Label1Place{180, 4470, 1995, 225};
constexpr Place Combo1Place{180, 4710, 2055, 315};
constexpr Place Check1Place{2760, 4800, 2415, 255};

// The file list: a double-click anywhere in it, on an entry or in the empty space, is the
// list's double-click; Qt reports only those on an entry.
class FileListBox : public QListWidget
{
public:
    using QListWidget::QListWidget;
    std::function<void()> doubleClicked;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        QListWidget::mouseDoubleClickEvent(event);
        if (doubleClicked)
            doubleClicked();
    }
};

// Entries no wider than the list, so that a long name is shortened in the list's own way
// instead of running out of sight.
class ListWidthDelegate : public QStyledItemDelegate
{
public:
    explicit ListWidthDelegate(QListView *list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(std::min(size.width(), m_list->viewport()->width()));
        return size;
    }

private:
    QListView *m_list;
};

constexpr int PathRole = Qt::UserRole;

} // namespace

OpenformWindow::OpenformWindow(ExternalFontsState &state, UiServices &ui, ViewFunction view,
                               const OpenformConfig &config, QWidget *owner)
    : QWidget(owner, Qt::Window), m_ui(ui)
{
    setObjectName(QStringLiteral("Openform"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Glyvarin - External Fonts"));
    if (owner)
        setWindowIcon(owner->window()->windowIcon());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_twipsPerPixel = gv::twipsPerPixel(screen->logicalDotsPerInch());
    // The controls were designed for a small dialog font.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    resize(pixels(ClientWidth), pixels(ClientHeight));

    buildControls();
    m_logic = std::make_unique<Openform>(state, static_cast<OpenformHost &>(*this), ui,
                                         std::move(view), config);
    connectEvents();
    showDrives();
    showFolders();
    showFiles();

    // Ending the program closes every window at once; this one must then not save.
    qApp->installEventFilter(this);

    m_logic->load();
}

OpenformWindow::~OpenformWindow() = default;

int OpenformWindow::pixels(double twips) const
{
    return twipsToPixels(twips, m_twipsPerPixel);
}

void OpenformWindow::buildControls()
{
    const auto place = [this](QWidget *w, const char *name, const Place &p) {
        w->setObjectName(QString::fromLatin1(name));
        w->setGeometry(pixels(p.left), pixels(p.top), pixels(p.width), pixels(p.height));
    };
    const auto label = [&](const char *name, const QString &caption, const Place &p) {
        auto *l = new QLabel(caption, this);
        l->setTextFormat(Qt::PlainText);
        place(l, name, p);
        return l;
    };

    for (int i = 0; i < 4; ++i) {
        auto *button = new QPushButton(QString::fromLatin1(ButtonCaptions[i]), this);
        place(button, "", ButtonPlaces[i]);
        button->setObjectName(QStringLiteral("thebutton%1").arg(i));
        m_thebutton[i] = button;
    }

    // A long folder keeps its start and its own name in view.
    m_dirbox = new ElidedLabel(QStringLiteral("Dir:"), this);
    place(m_dirbox, "Dirbox", DirboxPlace);
    label("Label4", QStringLiteral("Files"), Label4Place);

    auto *file1 = new FileListBox(this);
    file1->doubleClicked = [this] { m_logic->fileDoubleClick(); };
    m_file1 = file1;
    place(m_file1, "File1", File1Place);
    m_file1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Long names lose their middle, not their ends: font files of one family differ in
    // their last part. The whole name is each entry's tooltip.
    m_file1->setTextElideMode(Qt::ElideMiddle);
    m_file1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_file1->setItemDelegate(new ListWidthDelegate(m_file1));
    m_file1->setResizeMode(QListView::Adjust);

    label("Label3", QStringLiteral("Directories"), Label3Place);

    m_dir1 = new QTreeWidget(this);
    place(m_dir1, "Dir1", Dir1Place);
    m_dir1->setHeaderHidden(true);
    m_dir1->setColumnCount(1);
    m_dir1->setRootIsDecorated(false);
    m_dir1->setItemsExpandable(false);
    m_dir1->setIndentation(pixels(150));
    m_dir1->setSelectionMode(QAbstractItemView::SingleSelection);

    label("Label2", QStringLiteral("Drive:"), Label2Place);

    m_drive1 = new QComboBox(this);
    place(m_drive1, "Drive1", Drive1Place);

    label("Label1", QStringLiteral("File Type:"), Label1Place);

    m_combo1 = new QComboBox(this);
    place(m_combo1, "Combo1", Combo1Place);
    m_combo1->setEditable(false);

    m_check1 = new QCheckBox(QStringLiteral("&Maximized"), this);
    place(m_check1, "Check1", Check1Place);

    // Tab order as the window reads: the buttons left to right, then the lists.
    setTabOrder(m_thebutton[Openform::OpenButton], m_thebutton[Openform::NextButton]);
    setTabOrder(m_thebutton[Openform::NextButton], m_thebutton[Openform::BackButton]);
    setTabOrder(m_thebutton[Openform::BackButton], m_thebutton[Openform::CloseButton]);
    setTabOrder(m_thebutton[Openform::CloseButton], m_file1);
    setTabOrder(m_file1, m_dir1);
    setTabOrder(m_dir1, m_drive1);
    setTabOrder(m_drive1, m_combo1);
    setTabOrder(m_combo1, m_check1);
}

void OpenformWindow::connectEvents()
{
    for (int i = 0; i < 4; ++i)
        connect(m_thebutton[i], &QPushButton::clicked, this,
                [this, i] { m_logic->buttonClick(i); });

    // The user's selection in the file list is the list's own business; a double-click
    // anywhere in it, on an entry or not, views (see FileListBox).
    connect(m_file1, &QListWidget::currentRowChanged, this,
            [this](int row) { m_logic->files().setCurrentIndex(row); });
    connect(&m_logic->files(), &FileList::listChanged, this, &OpenformWindow::showFiles);
    connect(&m_logic->files(), &FileList::currentChanged, this, &OpenformWindow::showFileCurrent);

    // Opening a folder (double-click or Enter) changes the folder list's folder.
    connect(m_dir1, &QTreeWidget::itemActivated, this, &OpenformWindow::dir1Activated);
    connect(&m_logic->folders(), &FolderList::listChanged, this, &OpenformWindow::showFolders);

    connect(m_drive1, &QComboBox::activated, this, [this](int index) {
        m_logic->driveChange(index);
        showDrives();
    });
    connect(&m_logic->drives(), &DriveList::changed, this, &OpenformWindow::showDrives);

    connect(m_combo1, &QComboBox::activated, this,
            [this](int index) { m_logic->chooseFileType(index); });
    connect(m_logic.get(), &Openform::fileTypesChanged, this, &OpenformWindow::showFileTypes);

    connect(m_check1, &QCheckBox::toggled, this,
            [this](bool ticked) { m_logic->setMaximized(ticked); });

    connect(m_logic.get(), &Openform::dirCaptionChanged, this,
            [this](const QString &caption) { m_dirbox->setFullText(caption); });
}

void OpenformWindow::showFiles()
{
    const QSignalBlocker block(m_file1);
    m_file1->clear();
    for (const QString &name : m_logic->files().names()) {
        auto *item = new QListWidgetItem(name, m_file1);
        item->setToolTip(name);
    }
    showFileCurrent(m_logic->files().currentIndex());
}

void OpenformWindow::showFileCurrent(int index)
{
    const QSignalBlocker block(m_file1);
    m_file1->setCurrentRow(index);
    if (index < 0)
        m_file1->clearSelection();
    else if (QListWidgetItem *item = m_file1->item(index))
        m_file1->scrollToItem(item);
}

void OpenformWindow::showFolders()
{
    const QSignalBlocker block(m_dir1);
    m_dir1->clear();
    const auto &entries = m_logic->folders().entries();
    const int currentEntry = m_logic->folders().currentEntry();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);

    QTreeWidgetItem *parent = nullptr;
    QTreeWidgetItem *current = nullptr;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const FolderList::Entry &entry = entries[static_cast<std::size_t>(i)];
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_dir1);
        item->setText(0, entry.name);
        item->setData(0, PathRole, entry.path);
        item->setIcon(0, entry.open ? openIcon : closedIcon);
        if (i < currentEntry)
            parent = item;
        else if (i == currentEntry)
            current = parent = item;
    }
    m_dir1->expandAll();
    if (current) {
        m_dir1->setCurrentItem(current);
        m_dir1->scrollToItem(current);
    }
}

void OpenformWindow::showDrives()
{
    const QSignalBlocker block(m_drive1);
    const DriveList &drives = m_logic->drives();
    m_drive1->clear();
    for (int i = 0; i < drives.count(); ++i)
        m_drive1->addItem(drives.text(i));
    m_drive1->setCurrentIndex(drives.currentIndex());
}

void OpenformWindow::showFileTypes()
{
    const QSignalBlocker block(m_combo1);
    if (m_combo1->count() != m_logic->fileTypes().size()) {
        m_combo1->clear();
        m_combo1->addItems(m_logic->fileTypes());
    }
    m_combo1->setCurrentIndex(m_logic->fileTypeIndex());
}

void OpenformWindow::dir1Activated(QTreeWidgetItem *item)
{
    if (!item)
        return;
    if (!m_logic->folders().setPath(item->data(0, PathRole).toString()))
        m_ui.beep();
}

void OpenformWindow::setTop(double twips)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(x(), screen.top() + pixels(twips));
}

void OpenformWindow::setLeft(double twips)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(screen.left() + pixels(twips), y());
}

void OpenformWindow::setOuterWidth(double twips)
{
    m_pendingOuterWidth = pixels(twips);
    fitOuterWidth();
}

void OpenformWindow::fitOuterWidth()
{
    // The frame belongs to the window manager and is known only once it has framed the
    // window; until then the width is set as if there were none, and set again then.
    QMargins frame;
    if (const QWindow *handle = windowHandle())
        frame = handle->frameMargins();
    resize(std::max(1, m_pendingOuterWidth - frame.left() - frame.right()), height());
    if (!frame.isNull())
        m_pendingOuterWidth = 0; // from here on the width is the user's
}

double OpenformWindow::outerWidth() const
{
    const int pixels = m_pendingOuterWidth > 0 ? m_pendingOuterWidth : frameGeometry().width();
    return pixelsToTwips(pixels, m_twipsPerPixel);
}

bool OpenformWindow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::WindowActivate:
        if (m_pendingOuterWidth > 0)
            fitOuterWidth();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

double OpenformWindow::screenWidth() const
{
    return pixelsToTwips(QGuiApplication::primaryScreen()->geometry().width(), m_twipsPerPixel);
}

void OpenformWindow::focusNext()
{
    m_thebutton[Openform::NextButton]->setFocus();
}

void OpenformWindow::closeWindow()
{
    close();
}

void OpenformWindow::closeEvent(QCloseEvent *event)
{
    // The Close button or the close box unload the window; the program ending does not.
    if (!m_programEnding && !QCoreApplication::closingDown())
        m_logic->unload();
    event->accept();
}

bool OpenformWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::Quit) {
        // The application closes all windows while it handles this event. Should it not end
        // after all, the next turn of the event loop clears the mark.
        m_programEnding = true;
        QTimer::singleShot(0, this, [this] { m_programEnding = false; });
    }
    return QWidget::eventFilter(watched, event);
}

OpenformWindow *showOpenform(QPointer<OpenformWindow> &window, QWidget *owner,
                             ExternalFontsState &state, UiServices &ui, ProgramStarter *starter,
                             const OpenformConfig &config)
{
    if (!window) {
        window = new OpenformWindow(state, ui, viewitWith(starter, ui), config, owner);
        window->show();
    } else {
        window->show();
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace gv

#include "mainwindow.h"

#include "checkbox.h"
#include "helpwindow.h"
#include "listbox.h"
#include "openformwindow.h"
#include "picturebox.h"
#include "qtfiledialog.h"
#include "qtprinter.h"
#include "scrollbarstyle.h"

#include "collection/collectionpage.h"
#include "collection/commands.h"
#include "collection/samplefilecommands.h"
#include "platform/base/twips.h"
#include "platform/desktop/programicon.h"
#include "platform/desktop/uiservices.h"
#include "platform/gdi/fontlist.h"
#include "platform/gdi/fontmapper.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QShortcutEvent>
#include <QSignalBlocker>
#include <QWindow>

#include <cmath>

namespace gv {

namespace {

// The version is the project's, set once in CMake's project().
const QString ProductTitleText = QStringLiteral("Glyvarin v" GLYVARIN_VERSION);
const QString BuildDateText = QStringLiteral("(13-Apr-97)");
const QString SampleText = QStringLiteral("This is the Sample Text");
const QStringList SizeTexts{
    QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("11"),
    QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
    QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
    QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")};
constexpr int DefaultSizeIndex = 12; // "28"

QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Check box values as the collection stores them: 0 unchecked, 1 checked, 2 grayed.
int checkBoxValue(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

Qt::CheckState checkStateFor(int value)
{
    switch (value) {
    case 1:
        return Qt::Checked;
    case 2:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}

} // namespace

MainWindow::MainWindow(const ProgramServices &services, QWidget *parent)
    : QMainWindow(parent), m_paths(services.paths), m_ui(services.ui), m_starter(services.starter),
      m_externalFonts(services.externalFonts), m_endProgram([] { QCoreApplication::exit(0); })
{
    // The font list is read while the window is made (main() starts it first of all); Load
    // fills it in.
    fontmapper::readAhead();
    setObjectName(QStringLiteral("fontf"));
    // A single fixed border: no maximize button, and the size never changes by hand.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The program's icon, unless the application carries it already (a window without an
    // icon of its own shows the application's): its images are then read only once.
    if (QApplication::windowIcon().isNull())
        setWindowIcon(programIcon());
    // The controls' text is the toolkit's first: fontconfig's configuration must be loaded.
    fontmapper::awaitConfiguration();
    buildControls();
    m_printing = std::make_unique<DesktopPrinting>(this, QCoreApplication::applicationDirPath());
    m_dialogcontrol = std::make_unique<QtFileDialog>(this);
    buildMenus();
    setTabOrderOfControls();
    connectEvents();
    load();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // The controls were designed for a small dialog font. The menu bar takes the same one:
    // one font less to look up and load at start-up (the menus that drop down keep theirs).
    QFont font = this->font();
    font.setPointSize(8);
    setFont(font);
    client->setMouseTracking(true);
    client->installEventFilter(this);
    setCentralWidget(client);

    m_list1 = new ListBox(client);
    m_list1->setObjectName(QStringLiteral("List1"));

    const std::array<const char *, 3> styleCaptions{"Bold", "Underline", "Italic"};
    for (int i = 0; i < 3; ++i) {
        m_propOption[i] = new CheckBox(QLatin1String(styleCaptions[i]), client);
        m_propOption[i]->setObjectName(QStringLiteral("PropOption%1").arg(i));
    }

    makeLabel(client, "Label1", QStringLiteral("Font Size:"));
    m_fontsizebox = new QComboBox(client);
    m_fontsizebox->setObjectName(QStringLiteral("Fontsizebox"));
    m_fontsizebox->setEditable(true);
    // Typing never adds to the list, completes a size or moves the selection: the text is
    // exactly what was typed.
    m_fontsizebox->setInsertPolicy(QComboBox::NoInsert);
    m_fontsizebox->setCompleter(nullptr);
    disconnect(m_fontsizebox->lineEdit(), &QLineEdit::editingFinished, m_fontsizebox, nullptr);
    m_fontsizebox->setEditText(QStringLiteral("Combo1"));

    makeLabel(client, "Label3", QStringLiteral("Width:"));
    m_widthbox = new QLineEdit(QStringLiteral("0"), client);
    m_widthbox->setObjectName(QStringLiteral("Widthbox"));
    makeLabel(client, "Label2", QStringLiteral("Spacing:"));
    m_spacingbox = new QLineEdit(QStringLiteral("0"), client);
    m_spacingbox->setObjectName(QStringLiteral("Spacingbox"));

    m_displaybutton = new QPushButton(QStringLiteral("&Display"), client);
    m_displaybutton->setObjectName(QStringLiteral("Displaybutton"));
    m_displaybutton->setDefault(true);

    makeLabel(client, "Label5", QStringLiteral("Sample Text"));
    m_samplebox = new QLineEdit(client);
    m_samplebox->setObjectName(QStringLiteral("Samplebox"));

    m_picture3 = new PictureBox(true, client);
    m_picture3->setObjectName(QStringLiteral("Picture3"));

    const std::array<const char *, 3> collectionCaptions{"&Add", "&Remove", "&Clear All"};
    for (int i = 0; i < 3; ++i) {
        m_collectionbutton[i] = new QPushButton(QLatin1String(collectionCaptions[i]), client);
        m_collectionbutton[i]->setObjectName(QStringLiteral("Collectionbutton%1").arg(i));
    }
    // Enter presses the command button that has the focus; elsewhere it presses Display
    // (see keyPressEvent).
    for (QPushButton *button :
         {m_displaybutton, m_collectionbutton[0], m_collectionbutton[1], m_collectionbutton[2]})
        button->setAutoDefault(true);

    m_instructions = makeLabel(client, "Instructions", QString());

    m_picture2 = new PictureBox(true, client);
    m_picture2->setObjectName(QStringLiteral("Picture2"));
    m_picture1 = new PictureBox(false, m_picture2);
    m_picture1->setObjectName(QStringLiteral("Picture1"));

    m_vscroll1 = new QScrollBar(Qt::Vertical, client);
    m_vscroll1->setObjectName(QStringLiteral("VScroll1"));
    m_vscroll1->setFocusPolicy(Qt::StrongFocus);
    // One step, small or large, is one unit of 1000 twips.
    m_vscroll1->setSingleStep(1);
    m_vscroll1->setPageStep(1);
    // The bar's range counts steps of the page, not a visible share of it.
    auto *thumbStyle = new FixedThumbStyle;
    thumbStyle->setParent(m_vscroll1);
    m_vscroll1->setStyle(thumbStyle);

    // Designed places; start-up moves the ones that follow the window's size.
    const float tpp = gv::twipsPerPixel(QGuiApplication::primaryScreen()
                                            ? QGuiApplication::primaryScreen()->logicalDotsPerInch()
                                            : 96.0);
    m_twipsPerPixel = tpp;
    for (const Design::Control &control : Design::Controls) {
        auto *widget = findChild<QWidget *>(QLatin1String(control.name));
        Q_ASSERT(widget);
        QRect pixels = toPixels(control.rect, tpp);
        if (widget == m_picture1)
            pixels.translate(m_picture2->contentsRect().topLeft());
        widget->setGeometry(pixels);
    }
}

void MainWindow::buildMenus()
{
    struct Entry
    {
        const char *name;
        const char *caption;
        QKeySequence shortcut;
        void (MainWindow::*handler)();
    };
    auto addMenu = [this](const char *name, const char *title,
                          std::initializer_list<Entry> entries) {
        QMenu *menu = menuBar()->addMenu(QString::fromLatin1(title));
        menu->setObjectName(QLatin1String(name));
        for (const Entry &entry : entries) {
            const QString caption = QString::fromLatin1(entry.caption);
            // A "-" entry is a separator: drawn as a line, with no text of its own (a
            // separator with text would be drawn as a labelled section).
            QAction *action = caption == u"-" ? menu->addSeparator() : menu->addAction(caption);
            action->setObjectName(QLatin1String(entry.name));
            if (action->isSeparator())
                continue;
            action->setShortcut(entry.shortcut);
            if (entry.handler)
                connect(action, &QAction::triggered, this, entry.handler);
        }
    };

    addMenu(
        "mnuFile", "&File",
        {
            {"mnuOpen", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O), &MainWindow::mnuOpenClick},
            {"mnuExternal", "&External Fonts", {}, &MainWindow::mnuExternalClick},
            // Ctrl+A, not Ctrl+S: the shortcut this program always had.
            {"mnuSaveas", "Save &As", QKeySequence(Qt::CTRL | Qt::Key_A),
             &MainWindow::mnuSaveasClick},
            {"dash2", "-", {}, nullptr},
            {"mnuPrint", "&Print", QKeySequence(Qt::CTRL | Qt::Key_P), &MainWindow::mnuPrintClick},
            {"dash3", "-", {}, nullptr},
            {"mnuExit", "E&xit", {}, &MainWindow::mnuExitClick},
        });
    addMenu("mnuOptions", "&Sampler",
            {
                // The same as the collection buttons, connected with them.
                {"mnuAdd", "&Add ", QKeySequence(Qt::Key_F5), nullptr},
                {"mnuRemove", "&Remove", QKeySequence(Qt::Key_Delete), nullptr},
                {"mnuClear", "&Clear", QKeySequence(Qt::SHIFT | Qt::Key_Delete), nullptr},
            });
    addMenu("mnuAbout", "&About",
            {{"mnuTechInfo", "&TechInfo", {}, &MainWindow::mnuTechInfoClick}});
    addMenu("mnuHelp", "&Help", {{"mnuHelp2", "&Help", {}, &MainWindow::mnuHelp2Click}});
}

void MainWindow::setTabOrderOfControls()
{
    // The designed tab order; labels have places in it but never take the focus.
    const std::array<QWidget *, 17> order{m_displaybutton,
                                          m_picture3,
                                          m_samplebox,
                                          m_propOption[0],
                                          m_propOption[2],
                                          m_propOption[1],
                                          m_list1,
                                          m_fontsizebox,
                                          m_vscroll1,
                                          m_picture2,
                                          m_picture1,
                                          m_collectionbutton[0],
                                          m_collectionbutton[1],
                                          m_collectionbutton[2],
                                          m_spacingbox,
                                          m_widthbox,
                                          m_displaybutton};
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    m_displaybutton->setFocus(Qt::OtherFocusReason);
}

void MainWindow::connectEvents()
{
    // Display action: List1 Click (every change of the selection, the program's own too).
    connect(m_list1, &QListWidget::itemSelectionChanged, this, &MainWindow::displayAction);
    // Fontsizebox Change and Click.
    connect(m_fontsizebox, &QComboBox::editTextChanged, this, &MainWindow::fontsizeboxChange);
    connect(m_fontsizebox, &QComboBox::currentIndexChanged, this,
            &MainWindow::fontsizeboxSelectionChange);
    connect(m_fontsizebox, &QComboBox::activated, this, &MainWindow::fontsizeboxActivated);
    // PropOption Click: every change of a box's value.
    for (QCheckBox *box : m_propOption)
        connect(box, &QCheckBox::stateChanged, this, &MainWindow::displayAction);
    connect(m_displaybutton, &QPushButton::clicked, this, &MainWindow::displayAction);

    // GotFocus of the width and spacing boxes.
    m_widthbox->installEventFilter(this);
    m_spacingbox->installEventFilter(this);

    // Hint clearing: the window's background, the preview, the hint itself, the page. A
    // move over any other control stays with that control; controls that follow the mouse
    // for themselves (the check boxes do) would otherwise pass their moves on to the
    // background.
    for (QWidget *control : centralWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        control->setAttribute(Qt::WA_NoMousePropagation);
    m_instructions->setMouseTracking(true);
    m_instructions->installEventFilter(this);
    for (PictureBox *box : {m_picture3, m_picture1}) {
        box->setMouseTracking(true);
        connect(box, &PictureBox::mouseMoved, this, &MainWindow::clearHint);
    }

    for (int i = 0; i < 3; ++i) {
        connect(m_collectionbutton[i], &QPushButton::clicked, this,
                [this, i] { collectionbuttonClick(i); });
        // A move over a button is the button's own: it never reaches the background, which
        // would clear the hint the button just set.
        m_collectionbutton[i]->setMouseTracking(true);
        m_collectionbutton[i]->setAttribute(Qt::WA_NoMousePropagation);
        m_collectionbutton[i]->installEventFilter(this);
    }
    const std::array<const char *, 3> sameAsButtons{"mnuAdd", "mnuRemove", "mnuClear"};
    for (int i = 0; i < 3; ++i) {
        connect(findChild<QAction *>(QLatin1String(sameAsButtons[i])), &QAction::triggered, this,
                [this, i] { collectionbuttonClick(i); });
    }

    // Alt+A: the Add button and the About menu share the access key. The button is the
    // command in view, so the key presses it whichever of the two Qt hands it to; About is
    // opened with the mouse, or from F10 or Alt and the arrow keys.
    menuBar()->installEventFilter(this);
    // F10 opens the first menu, as on other desktops; the arrow keys go on from there.
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] {
        if (!menuBar()->actions().isEmpty())
            menuBar()->setActiveAction(menuBar()->actions().first());
    });

    connect(m_picture1, &PictureBox::mousePressed, this, &MainWindow::picture1MouseDown);
    // The mouse wheel over the collection steps the scroll bar, whose Change moves the page.
    m_picture1->installEventFilter(this);
    m_picture2->installEventFilter(this);
    connect(m_vscroll1, &QScrollBar::valueChanged, this, &MainWindow::vscroll1Change);
    connect(m_vscroll1, &QScrollBar::sliderMoved, this, &MainWindow::vscroll1Scroll);
}

void MainWindow::load()
{
    // 1 and 2. The program's texts are constants; its folder and the help and settings files
    // named after it come with the services main() built.

    // 3 and 4. Sized to the screen, with the controls that follow the window's size.
    placeWindow();

    // 5. The font list, under the hourglass.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList names = displayFontFamilies();
    names.removeAll(QString());
    m_list1->addSorted(std::move(names));
    QGuiApplication::restoreOverrideCursor();

    // 6. The sizes. Adding raises no event (Qt would select the first entry of an empty
    // list by itself); choosing "28" raises Click, so the preview is drawn here already.
    {
        const QSignalBlocker quiet(m_fontsizebox);
        const QString text = m_fontsizebox->currentText();
        m_fontsizebox->addItems(SizeTexts);
        m_fontsizebox->setCurrentIndex(-1);
        m_fontsizebox->setEditText(text);
    }
    m_sizeIndex = m_fontsizebox->currentIndex();
    m_fontsizebox->setCurrentIndex(DefaultSizeIndex);

    // 7. The sample text.
    m_samplebox->setText(SampleText);

    // 8. The caption.
    setWindowTitle(ProductTitleText);
}

void MainWindow::placeWindow()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize screenPixels = screen ? screen->size() : QSize(800, 600);
    const auto toTwips = [this](int pixels) {
        return static_cast<int>(std::lround(static_cast<float>(pixels) * m_twipsPerPixel));
    };
    m_layout = computeMainLayout(toTwips(screenPixels.width()), toTwips(screenPixels.height()));

    const QRect window = toPixels(m_layout.window, m_twipsPerPixel);
    m_outerSize = window.size();
    move(window.topLeft());
    fitFrame();

    m_vscroll1->setGeometry(toPixels(m_layout.vscroll1, m_twipsPerPixel));
    m_picture2->setGeometry(toPixels(m_layout.picture2, m_twipsPerPixel));
    m_picture1->setGeometry(toPixels(m_layout.picture1, m_twipsPerPixel)
                                .translated(m_picture2->contentsRect().topLeft()));
    m_picture3->setGeometry(toPixels(m_layout.picture3, m_twipsPerPixel));
}

void MainWindow::fitFrame()
{
    // The layout gives the outer size, frame included; the frame is known only once the
    // window manager has framed the window, so this runs again then.
    QMargins frame;
    if (const QWindow *handle = windowHandle())
        frame = handle->frameMargins();
    const QSize inner(std::max(1, m_outerSize.width() - frame.left() - frame.right()),
                      std::max(1, m_outerSize.height() - frame.top() - frame.bottom()));
    if (inner != size() || minimumSize() != inner || maximumSize() != inner)
        setFixedSize(inner);
    // A fixed size that stands is not applied again; a window that moved to a screen of
    // another device pixel ratio keeps its device size, so it is resized here.
    if (size() != inner)
        resize(inner);
    if (QWindow *handle = windowHandle(); handle && handle->size() != inner)
        handle->resize(inner);
}

bool MainWindow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::WindowActivate:
        fitFrame();
        break;
    case QEvent::ScreenChangeInternal:
        // The window keeps its logical size on a screen of another density; the window
        // system sees the new size once the change is through.
        QMetaObject::invokeMethod(this, &MainWindow::fitFrame, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

PreviewLine MainWindow::previewInputs() const
{
    PreviewLine line;
    const QList<QListWidgetItem *> selected = m_list1->selectedItems();
    line.faceName = selected.isEmpty() ? QString() : selected.first()->text();
    line.sizeText = m_fontsizebox->currentText();
    // Only a checked box counts; a half-checked one does not.
    line.bold = m_propOption[0]->checkState() == Qt::Checked;
    line.underline = m_propOption[1]->checkState() == Qt::Checked;
    line.italic = m_propOption[2]->checkState() == Qt::Checked;
    line.widthText = m_widthbox->text();
    line.spacingText = m_spacingbox->text();
    line.sampleText = m_samplebox->text();
    return line;
}

void MainWindow::displayAction()
{
    ++m_displayActions;
    display(previewInputs(), m_picture3->surface());
    preview();
}

void MainWindow::fontsizeboxChange(const QString &text)
{
    // Choosing from the list changes the text first and the selection after; the
    // selection's handler runs the action for both.
    const int index = m_fontsizebox->currentIndex();
    if (index != m_sizeIndex && m_fontsizebox->itemText(index) == text)
        return;
    m_sizeIndex = index;
    noteFontsizeboxRun();
    displayAction();
}

void MainWindow::fontsizeboxSelectionChange(int index)
{
    m_sizeIndex = index;
    noteFontsizeboxRun();
    displayAction();
}

void MainWindow::fontsizeboxActivated()
{
    // Qt reports a choice from the list as activated after the change it made; only a
    // choice of the entry already shown has not run the action yet.
    if (m_sizeRunInThisAction)
        return;
    displayAction();
}

void MainWindow::noteFontsizeboxRun()
{
    if (m_sizeRunInThisAction)
        return;
    m_sizeRunInThisAction = true;
    // Cleared once control is back in the event loop, before the next user action.
    QMetaObject::invokeMethod(
        this, [this] { m_sizeRunInThisAction = false; }, Qt::QueuedConnection);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched == m_widthbox || watched == m_spacingbox) {
            auto *box = static_cast<QLineEdit *>(watched);
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::PopupFocusReason) {
                // GotFocus: select the whole text so that typing replaces it.
                box->selectAll();
                if (reason == Qt::MouseFocusReason)
                    m_selectAllOnPress = box;
            }
        }
        break;
    case QEvent::FocusOut:
        if (watched == m_selectAllOnPress)
            m_selectAllOnPress = nullptr;
        break;
    case QEvent::MouseButtonPress:
        if (watched == m_selectAllOnPress) {
            // The press that gave the focus would place the cursor and drop the selection.
            m_selectAllOnPress->selectAll();
            m_selectAllOnPress = nullptr;
            return true;
        }
        break;
    case QEvent::Shortcut:
        if ((watched == menuBar() || watched == m_collectionbutton[0]) &&
            static_cast<QShortcutEvent *>(event)->key() == QKeySequence(Qt::ALT | Qt::Key_A)) {
            m_collectionbutton[0]->setFocus(Qt::ShortcutFocusReason);
            m_collectionbutton[0]->animateClick();
            return true;
        }
        break;
    case QEvent::Wheel:
        if (watched == m_picture1 || watched == m_picture2) {
            QCoreApplication::sendEvent(m_vscroll1, event);
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (watched == centralWidget() || watched == m_instructions) {
            clearHint();
        } else {
            for (int i = 0; i < 3; ++i) {
                if (watched == m_collectionbutton[i])
                    collectionbuttonMouseMove(i);
            }
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_F1:
        if (modifiers == Qt::NoModifier) {
            showHelp();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Displaybutton is the default button: a key that no control took presses it. A
        // focused command button takes Enter itself.
        if (modifiers == Qt::NoModifier) {
            m_displaybutton->click();
            return;
        }
        break;
    default:
        break;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::clearHint()
{
    m_instructions->setText(QString());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Unload: each step may fail without stopping the next.
    releaseCurrentFont();
    event->accept();
    endProgram();
}

void MainWindow::mnuExitClick()
{
    releaseCurrentFont();
    endProgram();
}

void MainWindow::endProgram()
{
    if (m_endProgram)
        m_endProgram();
}

void MainWindow::mnuTechInfoClick()
{
    m_ui.messageBox(QStringLiteral("Application ") + ProductTitleText + u' ' + BuildDateText,
                    MsgStyle::OkInformation, QStringLiteral("TechInfo"));
}

void MainWindow::mnuHelp2Click()
{
    // Sends F1 to the program without waiting for it; the key reaches the focused control
    // and, untaken, this window, which opens the help.
    QWidget *target = focusWidget() ? focusWidget() : this;
    QCoreApplication::postEvent(target,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
    QCoreApplication::postEvent(target,
                                new QKeyEvent(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier));
}

void MainWindow::showHelp()
{
    if (!m_help)
        m_help = std::make_unique<HelpWindow>(this);
    m_help->showFile(m_paths.helpFile);
    m_help->open();
}

// --- What the collection asks of the window ---

void MainWindow::preview()
{
    gv::preview(m_sampleTable, m_widthbox->text(), m_spacingbox->text(), m_twipsPerPixel, *this);
}

void MainWindow::clearPage()
{
    m_picture1->surface().clear();
}

void MainWindow::clearPreviewLine()
{
    m_picture3->surface().clear();
}

void MainWindow::focusFontList()
{
    m_list1->setFocus(Qt::OtherFocusReason);
}

void MainWindow::setSpacingText(const QString &text)
{
    m_spacingbox->setText(text);
}

void MainWindow::setWidthText(const QString &text)
{
    m_widthbox->setText(text);
}

void MainWindow::setPageHeight(float twips)
{
    m_picture1->resize(m_picture1->width(), twipsToPixels(twips, m_twipsPerPixel));
}

void MainWindow::setScrollMax(int max)
{
    m_scrollMax = max;
    // A shrinking range moves the value, which raises Change and moves the page.
    m_vscroll1->setRange(0, scrollBarMaximum(max));
}

DrawingSurface &MainWindow::surface()
{
    return m_picture1->surface();
}

void MainWindow::selectFontListEntry(int index)
{
    if (index >= 0 && index < m_list1->count()) {
        m_list1->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        // The picked face is shown, wherever in the long list it stands.
        m_list1->scrollToItem(m_list1->item(index));
    } else {
        m_list1->clearSelection();
        m_list1->setCurrentRow(-1);
    }
}

void MainWindow::setPropOption(int option, int value)
{
    m_propOption.at(option)->setCheckState(checkStateFor(value));
}

void MainWindow::setSizeText(const QString &text)
{
    m_fontsizebox->setEditText(text);
}

SampleSettings MainWindow::currentSettings() const
{
    SampleSettings s;
    const QList<QListWidgetItem *> selected = m_list1->selectedItems();
    if (!selected.isEmpty()) {
        s.faceName = selected.first()->text();
        s.listIndex = m_list1->row(selected.first());
    }
    s.sizeText = m_fontsizebox->currentText();
    s.bold = checkBoxValue(m_propOption[0]);
    s.underline = checkBoxValue(m_propOption[1]);
    s.italic = checkBoxValue(m_propOption[2]);
    s.sampleText = m_samplebox->text();
    return s;
}

void MainWindow::scrollTo(int value)
{
    const int top = twipsToPixels(pageTopTwips(value), m_twipsPerPixel);
    m_picture1->move(m_picture1->x(), m_picture2->contentsRect().top() + top);
}

// --- Commands and events ---

void MainWindow::setDialogcontrol(std::unique_ptr<FileDialog> dialog)
{
    m_dialogcontrol = std::move(dialog);
}

void MainWindow::mnuOpenClick()
{
    SampleFileCommands(m_sampleTable, *m_dialogcontrol, m_ui, *this, m_paths.startFolder).open();
}

void MainWindow::mnuExternalClick()
{
    showOpenform(m_openform, this, m_externalFonts, m_ui, &m_starter,
                 {m_paths.settingsFile, m_paths.resourceFolder, {}, {}});
}

void MainWindow::mnuSaveasClick()
{
    SampleFileCommands(m_sampleTable, *m_dialogcontrol, m_ui, *this, m_paths.startFolder).saveAs();
}

void MainWindow::mnuPrintClick()
{
    // Reports what it must itself (a PDF file not written); other ends are silent.
    m_printing->print(m_sampleTable, m_ui);
}

void MainWindow::collectionbuttonClick(int index)
{
    runCollectionCommand(index, m_sampleTable, currentSettings(), m_ui, *this);
}

void MainWindow::collectionbuttonMouseMove(int index)
{
    m_instructions->setText(collectionHint(index));
}

void MainWindow::picture1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                   QPoint pos)
{
    // Any button and any shift state pick.
    Q_UNUSED(button);
    Q_UNUSED(modifiers);
    const float yTwips = static_cast<float>(pos.y()) * m_twipsPerPixel;
    pickSample(m_sampleTable, yTwips, m_twipsPerPixel, m_pickedRow, *this, m_ui);
}

void MainWindow::vscroll1Change()
{
    scrollTo(m_vscroll1->value());
}

void MainWindow::vscroll1Scroll()
{
    // While the thumb is dragged the position leads the value.
    scrollTo(m_vscroll1->sliderPosition());
}

} // namespace gv

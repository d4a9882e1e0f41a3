#include "viewerwindow.h"

#include "fontinstall.h"
#include "platform/errors.h"
#include "platform/filenames.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

namespace gv {

namespace {

const QString ProgramTitle = QStringLiteral("Font Viewer");

// The page of samples as a widget of its own size.
class SheetWidget : public QWidget
{
public:
    SheetWidget(const FontSheet &sheet, QWidget *parent) : QWidget(parent), m_sheet(sheet)
    {
        setFixedSize(sheet.size());
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        m_sheet.paint(painter, event->rect());
    }

private:
    const FontSheet &m_sheet;
};

QLabel *valueLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text.isEmpty() ? QStringLiteral("\u2014") : text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

QString fileNameOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace

ViewerWindow::ViewerWindow(FontLoad load, QWidget *parent)
    : QWidget(parent), m_document(std::move(load.document)), m_fontsFolder(userFontsFolder())
{
    if (m_document)
        buildFontView();
    else
        buildMessageView(load.error);
    // A viewer is closed as often as it is opened: Escape and Ctrl+W close it.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
}

ViewerWindow::~ViewerWindow()
{
    // The sheet refers to the document: it goes first.
    m_sheet.reset();
    if (m_fcCache)
        m_fcCache->disconnect(this);
}

void ViewerWindow::buildFontView()
{
    const FaceInfo &info = m_document->info(0);
    const QString name = (info.family + u' ' + info.style).trimmed();
    setWindowTitle((name.isEmpty() ? displayFileName(fileNameOf(m_document->fontFile())) : name) +
                   QStringLiteral(" \u2014 ") + ProgramTitle);

    auto *layout = new QVBoxLayout(this);
    auto *family = valueLabel(QStringLiteral("Family"), info.family, this);
    QFont big = family->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    family->setFont(big);
    layout->addWidget(family);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Style:"), valueLabel(QStringLiteral("Style"), info.style, this));
    form->addRow(QStringLiteral("Format:"),
                 valueLabel(QStringLiteral("Format"), info.format, this));
    form->addRow(QStringLiteral("Version:"),
                 valueLabel(QStringLiteral("Version"), info.version, this));
    form->addRow(QStringLiteral("Copyright:"),
                 valueLabel(QStringLiteral("Copyright"), info.copyright, this));
    QString file = displayFileName(m_document->fontFile());
    if (m_document->viaResource())
        file += QStringLiteral("  (through %1)").arg(displayFileName(m_document->path()));
    if (m_document->facesInFile() > 1)
        file += QStringLiteral("  \u2014  %1 faces").arg(m_document->facesInFile());
    if (m_document->facesInFile() > m_document->faceCount())
        file += QStringLiteral(", the first %1 shown").arg(m_document->faceCount());
    form->addRow(QStringLiteral("File:"), valueLabel(QStringLiteral("File"), file, this));
    layout->addLayout(form);

    auto *installRow = new QHBoxLayout;
    m_installButton = new QPushButton(QStringLiteral("&Install"), this);
    m_installButton->setObjectName(QStringLiteral("Install"));
    m_installButton->setToolTip(
        QStringLiteral("Copy this font into your font folder so that programs can use it"));
    connect(m_installButton, &QPushButton::clicked, this, &ViewerWindow::install);
    m_installStatus = new QLabel(this);
    m_installStatus->setObjectName(QStringLiteral("InstallStatus"));
    m_installStatus->setTextFormat(Qt::PlainText);
    m_installStatus->setWordWrap(true);
    installRow->addWidget(m_installButton);
    installRow->addWidget(m_installStatus, 1);
    layout->addLayout(installRow);

    m_sheet = std::make_unique<FontSheet>(*m_document, logicalDpiY(), font());
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("Samples"));
    scroll->setBackgroundRole(QPalette::Base);
    scroll->setWidget(new SheetWidget(*m_sheet, scroll));
    layout->addWidget(scroll, 1);

    resize(900, 700);
}

void ViewerWindow::buildMessageView(const QString &message)
{
    setWindowTitle(ProgramTitle);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    auto *text = new QLabel(message, this);
    text->setObjectName(QStringLiteral("Message"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(icon);
    row->addWidget(text, 1);
    layout->addLayout(row);
    layout->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("Close"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(520, 180);
}

void ViewerWindow::install()
{
    if (!m_document)
        return;
    const InstallResult result =
        installFontFile(m_document->data(), fileNameOf(m_document->fontFile()), m_fontsFolder);
    if (result.error != 0) {
        m_installStatus->setText(
            QStringLiteral("The font could not be installed in %1: %2.")
                .arg(displayFileName(m_fontsFolder), standardErrorText(result.error)));
        return;
    }
    m_installButton->setEnabled(false);
    const QString where = displayFileName(result.installedPath);
    const QString installed = result.alreadyThere
                                  ? QStringLiteral("Already installed as %1.").arg(where)
                                  : QStringLiteral("Installed as %1.").arg(where);
    refreshFontCache(m_fontsFolder, installed);
}

void ViewerWindow::refreshFontCache(const QString &folder, const QString &installedText)
{
    // fontconfig finds the new file at its next scan; fc-cache makes that now, so that
    // programs started from here on see the font.
    m_installStatus->setText(installedText + QStringLiteral(" Refreshing the font cache\u2026"));
    m_fcCache = new QProcess(this);
    m_fcCache->setProgram(QStringLiteral("fc-cache"));
    m_fcCache->setArguments({folder});
    m_fcCache->setStandardInputFile(QProcess::nullDevice());
    m_fcCache->setStandardOutputFile(QProcess::nullDevice());
    m_fcCache->setStandardErrorFile(QProcess::nullDevice());
    connect(m_fcCache, &QProcess::finished, this,
            [this, installedText](int exitCode, QProcess::ExitStatus status) {
                const bool ok = status == QProcess::NormalExit && exitCode == 0;
                m_installStatus->setText(
                    installedText +
                    (ok ? QStringLiteral(" The font cache was refreshed; programs started from "
                                         "now on can use the font.")
                        : QStringLiteral(" The font cache could not be refreshed (fc-cache "
                                         "failed); programs will see the font after the next "
                                         "refresh.")));
                m_fcCache->deleteLater();
                m_fcCache = nullptr;
            });
    connect(m_fcCache, &QProcess::errorOccurred, this,
            [this, installedText](QProcess::ProcessError error) {
                if (error != QProcess::FailedToStart)
                    return; // a crash ends in finished() too
                m_installStatus->setText(installedText +
                                         QStringLiteral(" The font cache could not be refreshed: "
                                                        "fc-cache was not found."));
                m_fcCache->deleteLater();
                m_fcCache = nullptr;
            });
    m_fcCache->start();
}

} // namespace gv

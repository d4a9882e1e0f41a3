#include "qtprinter.h"

#include "collection/printcollection.h"
#include "platform/errors.h"
#include "platform/uiservices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace gv {

QtPrinter::QtPrinter(QPrinter &printer) : PagePrinter(printer), m_printer(printer) {}

QtPrinter::~QtPrinter()
{
    dropTemporaryFile();
}

int QtPrinter::beginOutput()
{
    if (m_printer.outputFormat() != QPrinter::PdfFormat)
        return Err::None;

    m_target = m_printer.outputFileName();
    if (m_target.isEmpty())
        return Err::PrinterError; // a PDF printer with no file to write to

    const QFileInfo target(m_target);
    QTemporaryFile temporary(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(target.fileName())));
    temporary.setAutoRemove(false);
    if (!temporary.open()) {
        const int err = errno;
        return err != 0 ? errorFromErrno(err) : Err::PathFileAccess;
    }
    m_temporary = temporary.fileName();
    temporary.close();

    // The finished file gets the permissions a new file would get, or those of the file
    // it replaces.
    mode_t mode = 0;
    struct stat old;
    if (::stat(QFile::encodeName(m_target).constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::chmod(QFile::encodeName(m_temporary).constData(), mode);

    m_printer.setOutputFileName(m_temporary);
    return Err::None;
}

int QtPrinter::finishOutput(bool painted)
{
    if (m_target.isEmpty())
        return painted ? Err::None : Err::PrinterError;

    m_printer.setOutputFileName(m_target);
    int result = Err::None;
    if (!painted || QFileInfo(m_temporary).size() == 0) {
        result = Err::PrinterError;
    } else if (std::rename(QFile::encodeName(m_temporary).constData(),
                           QFile::encodeName(m_target).constData()) != 0) {
        result = errorFromErrno(errno);
    } else {
        m_temporary.clear();
    }
    dropTemporaryFile();
    m_target.clear();
    return result;
}

void QtPrinter::dropTemporaryFile()
{
    if (!m_temporary.isEmpty()) {
        QFile::remove(m_temporary);
        m_temporary.clear();
    }
}

QtPrintDialog::QtPrintDialog(QPrinter &printer, QWidget *parent)
    : m_printer(printer), m_parent(parent)
{}

int QtPrintDialog::showPrinter()
{
    QPrintDialog dialog(&m_printer, m_parent);
    dialog.setObjectName(QStringLiteral("dialogcontrol2"));
    QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
    options |= QAbstractPrintDialog::PrintToFile;
    options.setFlag(QAbstractPrintDialog::PrintPageRange, !(flags & PrintFlags::NoPageNums));
    options.setFlag(QAbstractPrintDialog::PrintCurrentPage, !(flags & PrintFlags::NoPageNums));
    options.setFlag(QAbstractPrintDialog::PrintSelection, !(flags & PrintFlags::NoSelection));
    dialog.setOptions(options);
    m_printer.setPrintRange(QPrinter::AllPages);

    if (dialog.exec() == QDialog::Accepted)
        return Err::None;
    return cancelError ? Err::Cancel : Err::None;
}

DesktopPrinting::DesktopPrinting(QWidget *dialogParent) : m_dialogParent(dialogParent) {}

DesktopPrinting::~DesktopPrinting() = default;

QPrinter &DesktopPrinting::printer()
{
    // Made when first asked for: finding the system's printers can take a moment.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setDocName(AppTitle);
        m_printer->setCreator(AppTitle);
    }
    return *m_printer;
}

int DesktopPrinting::print(const SampleTable &table, UiServices &ui)
{
    QtPrintDialog dialog(printer(), m_dialogParent);
    QtPrinter printerObject(printer());
    return printCollection(table, dialog, printerObject, ui);
}

} // namespace gv

/*
 * Puts a QPrinter behind the PrinterDevice interface. The paint device, the output file name and
 * the print dialog all act on the one printer that m_printer refers to, so what the user picks in
 * choosePrinter holds for the calls after it.
 */
#include "qtprinterdevice.h"

#include <QPrintDialog>
#include <QPrinter>

namespace gv {

QtPrinterDevice::QtPrinterDevice(const QString &documentName)
    : m_owned(std::make_unique<QPrinter>(QPrinter::HighResolution)), m_printer(*m_owned)
{
    m_printer.setDocName(documentName);
    m_printer.setCreator(documentName);
}

// m_owned stays null here, so destroying the device leaves the caller's printer alone; that
// printer has to outlive the device.
QtPrinterDevice::QtPrinterDevice(QPrinter &printer) : m_printer(printer) {}

QtPrinterDevice::~QtPrinterDevice() = default;

QPagedPaintDevice &QtPrinterDevice::paintDevice()
{
    return m_printer;
}

bool QtPrinterDevice::printsToPdf() const
{
    return m_printer.outputFormat() == QPrinter::PdfFormat;
}

QString QtPrinterDevice::outputFileName() const
{
    return m_printer.outputFileName();
}

void QtPrinterDevice::setOutputFileName(const QString &name)
{
    m_printer.setOutputFileName(name);
}

bool QtPrinterDevice::choosePrinter(QWidget *parent, bool offerPageRange, bool offerSelection)
{
    QPrintDialog dialog(&m_printer, parent);
    dialog.setObjectName(QStringLiteral("dialogcontrol2"));
    QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
    // The PDF printer is how a machine without printers prints at all.
    options |= QAbstractPrintDialog::PrintToFile;
    options.setFlag(QAbstractPrintDialog::PrintPageRange, offerPageRange);
    options.setFlag(QAbstractPrintDialog::PrintCurrentPage, offerPageRange);
    options.setFlag(QAbstractPrintDialog::PrintSelection, offerSelection);
    dialog.setOptions(options);
    // The printer keeps its range after a dialog, so it goes back to all pages before each one.
    m_printer.setPrintRange(QPrinter::AllPages);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace gv

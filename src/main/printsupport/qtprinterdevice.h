#pragma once

#include "main/printerdevice.h"

#include <memory>

class QPrinter;

namespace gv {

// The printer device over a QPrinter: the toolkit's print support, in the print module.
class QtPrinterDevice : public PrinterDevice
{
public:
    // A high-resolution printer of its own for a document of that name.
    explicit QtPrinterDevice(const QString &documentName);
    // Over a printer that the caller keeps.
    explicit QtPrinterDevice(QPrinter &printer);
    ~QtPrinterDevice() override;

    QPrinter &printer() { return m_printer; }

    QPagedPaintDevice &paintDevice() override;
    bool printsToPdf() const override;
    QString outputFileName() const override;
    void setOutputFileName(const QString &name) override;
    bool choosePrinter(QWidget *parent, bool offerPageRange, bool offerSelection) override;

private:
    std::unique_ptr<QPrinter> m_owned;
    QPrinter &m_printer;
};

} // namespace gv

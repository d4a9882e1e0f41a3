#pragma once

#include <QString>

#include <memory>

class QLibrary;
class QPagedPaintDevice;
class QWidget;

namespace gv {

// The system's printer as the print command uses it. The toolkit's print support is a
// library of its own that only printing needs: it is loaded with the module that
// implements this, at the first print, not with the program.
class PrinterDevice
{
public:
    virtual ~PrinterDevice() = default;

    // What the pages are painted on.
    virtual QPagedPaintDevice &paintDevice() = 0;
    // True when the chosen printer writes a PDF file rather than printing.
    virtual bool printsToPdf() const = 0;
    virtual QString outputFileName() const = 0;
    virtual void setOutputFileName(const QString &name) = 0;
    // Shows the print dialog over the printer, offering printing to a file always, the page
    // range and the selection as asked; true when the user chose to print. Printing then
    // covers all pages.
    virtual bool choosePrinter(QWidget *parent, bool offerPageRange, bool offerSelection) = 0;
};

// The module's entry point: makes a printer device for a document of that name.
using MakePrinterDevice = PrinterDevice *(*)(const QString &documentName);
inline constexpr char MakePrinterDeviceSymbol[] = "glyvarin_make_printer_device";

// Loads the print module into module, from programFolder (as a build has it) or from the
// installed library folder found from there, and makes a printer device; on failure, null
// and the reason in error. The module must stay loaded while the device lives.
std::unique_ptr<PrinterDevice> loadPrinterDevice(QLibrary &module, const QString &programFolder,
                                                 const QString &documentName, QString &error);

} // namespace gv

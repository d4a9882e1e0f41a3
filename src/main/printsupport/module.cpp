// The print module: the toolkit's print support behind one entry point, loaded at the first
// print.
#include "qtprinterdevice.h"

extern "C" Q_DECL_EXPORT gv::PrinterDevice *
glyvarin_make_printer_device(const QString &documentName)
{
    return new gv::QtPrinterDevice(documentName);
}

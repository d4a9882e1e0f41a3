#pragma once

#include "main/printerdevice.h"
#include "platform/fs/io.h"
#include "platform/print/pageprinter.h"
#include "platform/print/printdialog.h"

#include <QLibrary>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace gv {

class SampleTable;
class UiServices;

// The printer object over the system's printer: a real printer, or a PDF file when the
// chosen printer writes PDF. A PDF is written through the file room (fs::PendingFile) under a
// temporary name beside the chosen file and put in its place only when it is whole and
// holds together, so an abandoned or failed document (a full disk included) leaves no file
// behind and an older file of that name stays as it was.
class QtPrinter : public PagePrinter
{
public:
    explicit QtPrinter(PrinterDevice &printer);
    ~QtPrinter() override;

    // A PDF file that could not be written, and why.
    struct PdfFailure
    {
        QString file;
        Err error = Err::None;
    };
    // The last document's PDF file when it could not be written; empty after a document
    // written whole, one for a real printer, or one never begun.
    const std::optional<PdfFailure> &pdfFailure() const { return m_pdfFailure; }

protected:
    Err beginOutput() override;
    Err finishOutput(bool painted) override;

private:
    class PdfPump;

    PrinterDevice &m_printer;
    QString m_target;      // the PDF file the user chose; empty for a real printer
    fs::PendingFile m_pdf; // where the PDF is written meanwhile
    std::unique_ptr<PdfPump> m_pump;
    std::optional<PdfFailure> m_pdfFailure;
};

// The print dialog over QPrintDialog. The dialog configures the printer that the printer
// object prints to. The flags take away the page range and the selection; the print-to-file
// box stays offered whatever the flags say, since the PDF printer is how a machine without
// printers prints at all.
class QtPrintDialog : public PrintDialog
{
public:
    QtPrintDialog(PrinterDevice &printer, QWidget *parent);

    Err showPrinter() override;

private:
    PrinterDevice &m_printer;
    QWidget *m_parent;
};

// The print command on the desktop. The program has one printer, made on first use (with
// the print module loaded then) and kept for the run, so the printer and settings chosen in
// the dialog stay chosen; each run shows the Qt print dialog over it and prints through a
// fresh printer object.
class DesktopPrinting
{
public:
    // The print module is looked for from moduleFolder: the program's own folder.
    DesktopPrinting(QWidget *dialogParent, QString moduleFolder);
    ~DesktopPrinting();

    // Runs the print command on the table: Err::None when the document was handed over, else the
    // error that ended it. A print module that cannot be loaded, and a PDF file that could not
    // be written, are reported in a message box (naming the file and the reason); the other
    // ends, Cancel among them, are shown to no one. A print asked for while one runs (from
    // the events let run meanwhile) is refused with a beep and ends as Err::Cancel: the
    // printer stays as the running one set it up.
    Err print(const SampleTable &table, UiServices &ui);

private:
    QWidget *m_dialogParent;
    QString m_moduleFolder;
    QLibrary m_module; // before the device: it outlives it
    std::unique_ptr<PrinterDevice> m_printer;
    bool m_running = false;
};

} // namespace gv

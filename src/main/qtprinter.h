#pragma once

#include "platform/fs/io.h"
#include "platform/print/pageprinter.h"
#include "platform/print/printdialog.h"

#include <QString>

#include <memory>

class QPrinter;
class QWidget;

namespace gv {

class SampleTable;
class UiServices;

// The printer object over a QPrinter: a real printer, or a PDF file when the printer's
// output format is PDF. A PDF is written through the file room (fs::PendingFile) under a
// temporary name beside the chosen file and put in its place only when it is whole and
// holds together, so an abandoned or failed document (a full disk included) leaves no file
// behind and an older file of that name stays as it was.
class QtPrinter : public PagePrinter
{
public:
    explicit QtPrinter(QPrinter &printer);
    ~QtPrinter() override;

protected:
    Err beginOutput() override;
    Err finishOutput(bool painted) override;

private:
    class PdfPump;

    QPrinter &m_printer;
    QString m_target;      // the PDF file the user chose; empty for a real printer
    fs::PendingFile m_pdf; // where the PDF is written meanwhile
    std::unique_ptr<PdfPump> m_pump;
};

// The print dialog over QPrintDialog. The dialog configures the QPrinter that the printer
// object prints to. The flags take away the page range and the selection; the print-to-file
// box stays offered whatever the flags say, since the PDF printer is how a machine without
// printers prints at all.
class QtPrintDialog : public PrintDialog
{
public:
    QtPrintDialog(QPrinter &printer, QWidget *parent);

    Err showPrinter() override;

private:
    class PdfPump;

    QPrinter &m_printer;
    QWidget *m_parent;
};

// The print command on the desktop. The program has one QPrinter, made on first use and
// kept for the run, so the printer and settings chosen in the dialog stay chosen; each run
// shows the Qt print dialog over it and prints through a fresh printer object.
class DesktopPrinting
{
public:
    explicit DesktopPrinting(QWidget *dialogParent);
    ~DesktopPrinting();

    // Runs the print command on the table: Err::None when the document was handed over, else the
    // error that ended it, which is shown to no one.
    Err print(const SampleTable &table, UiServices &ui);
    QPrinter &printer();

private:
    QWidget *m_dialogParent;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace gv

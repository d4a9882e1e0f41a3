#include "qtprinter.h"

#include "collection/printcollection.h"
#include "platform/base/errors.h"
#include "platform/desktop/uiservices.h"
#include "platform/print/pdfcheck.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>

namespace gv {

namespace {

// A document larger than this is not checked but refused: nothing the program prints
// comes near it.
constexpr qint64 MaxPdfBytes = qint64(1) << 30;

} // namespace

// Carries what the PDF engine writes into the pending file. Qt's PDF engine drops every
// later write, for the rest of its printer's life, once one write has failed; so the
// engine writes into a pipe, which does not fail, and the writes to the disk happen here,
// each one checked by the file room.
class QtPrinter::PdfPump
{
public:
    explicit PdfPump(fs::PendingFile &file) : m_file(file) {}
    PdfPump(const PdfPump &) = delete;
    PdfPump &operator=(const PdfPump &) = delete;
    ~PdfPump() { stop(false); }

    // The name under which the engine reaches the pipe; empty when there is none.
    QString start()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return {};
        m_read = fds[0];
        m_write = fds[1];
        const QString name = QStringLiteral("/proc/self/fd/%1").arg(m_write);
        if (::access(QFile::encodeName(name).constData(), W_OK) != 0) {
            stop(false);
            return {};
        }
        try {
            m_thread = std::thread([this] {
                QByteArray chunk(64 * 1024, Qt::Uninitialized);
                for (;;) {
                    const ssize_t n = ::read(m_read, chunk.data(), size_t(chunk.size()));
                    if (n < 0 && errno == EINTR)
                        continue;
                    if (n <= 0 || m_abandoned.load())
                        break;
                    // After a failure the rest is still drained, so the engine never waits.
                    m_file.write(QByteArrayView(chunk.constData(), n));
                }
            });
        } catch (const std::system_error &) {
            // No thread to be had: the engine writes the temporary file itself.
            stop(false);
            return {};
        }
        return name;
    }

    // Ends the pipe. With wholeDocument, waits until all the engine wrote is in the file.
    void stop(bool wholeDocument)
    {
        m_abandoned = !wholeDocument;
        if (m_write >= 0) {
            ::close(m_write);
            m_write = -1;
        }
        // The engine has closed its end by now (its document ended or never began), so
        // the pipe is at its end once the rest is read.
        if (m_thread.joinable())
            m_thread.join();
        if (m_read >= 0) {
            ::close(m_read);
            m_read = -1;
        }
    }

private:
    fs::PendingFile &m_file;
    int m_read = -1;
    int m_write = -1;
    std::atomic<bool> m_abandoned{false};
    std::thread m_thread;
};

QtPrinter::QtPrinter(PrinterDevice &printer)
    : PagePrinter(printer.paintDevice()), m_printer(printer)
{}

QtPrinter::~QtPrinter() = default;

Err QtPrinter::beginOutput()
{
    m_pdfFailure.reset();
    if (!m_printer.printsToPdf())
        return Err::None;

    m_target = m_printer.outputFileName();
    if (m_target.isEmpty())
        return Err::PrinterError; // a PDF printer with no file to write to

    // The finished file gets the permissions of the file it replaces, or those the umask
    // gives a new file.
    if (const Err err = m_pdf.open(m_target); failed(err)) {
        m_pdfFailure = PdfFailure{m_target, err};
        m_target.clear();
        return err;
    }
    m_pump = std::make_unique<PdfPump>(m_pdf);
    const QString pipe = m_pump->start();
    // Without a pipe (no /proc) the engine writes the temporary file itself.
    m_printer.setOutputFileName(pipe.isEmpty() ? m_pdf.temporaryPath() : pipe);
    return Err::None;
}

Err QtPrinter::finishOutput(bool painted)
{
    if (m_target.isEmpty())
        return painted ? Err::None : Err::PrinterError;

    const QString target = std::exchange(m_target, QString());
    m_printer.setOutputFileName(target);
    m_pump->stop(painted);
    m_pump.reset();
    const auto fail = [&](Err err) {
        m_pdf.abandon();
        m_pdfFailure = PdfFailure{target, err};
        return err;
    };
    if (!painted)
        return fail(Err::PrinterError);
    // The engine reports success even when writes failed: the document must hold together
    // before it takes the old file's place (a failed write of the pump fails the commit).
    if (const Err err = m_pdf.error(); failed(err))
        return fail(err);
    const Result<QByteArray, fs::ReadError> written =
        fs::readFile(m_pdf.temporaryPath(), MaxPdfBytes);
    if (!written || !pdfIsWhole(*written)) {
        const Err err = written.error().error;
        return fail(err == Err::OutOfMemory || err == Err::None ? Err::DeviceIO : err);
    }
    if (const Err err = m_pdf.commit(); failed(err)) {
        m_pdfFailure = PdfFailure{target, err};
        return err;
    }
    return Err::None;
}

QtPrintDialog::QtPrintDialog(PrinterDevice &printer, QWidget *parent)
    : m_printer(printer), m_parent(parent)
{}

Err QtPrintDialog::showPrinter()
{
    if (m_printer.choosePrinter(m_parent, !(flags & PrintFlags::NoPageNums),
                                !(flags & PrintFlags::NoSelection)))
        return Err::None;
    return cancelError ? Err::Cancel : Err::None;
}

DesktopPrinting::DesktopPrinting(QWidget *dialogParent, QString moduleFolder)
    : m_dialogParent(dialogParent), m_moduleFolder(std::move(moduleFolder))
{}

DesktopPrinting::~DesktopPrinting() = default;

Err DesktopPrinting::print(const SampleTable &table, UiServices &ui)
{
    if (m_running) {
        ui.beep();
        return Err::Cancel;
    }
    m_running = true;
    const auto done = qScopeGuard([this] { m_running = false; });

    // Made when first asked for: the print support is loaded, and the system's printers
    // found, only by the first print.
    if (!m_printer) {
        QString error;
        m_printer = loadPrinterDevice(m_module, m_moduleFolder, AppTitle, error);
        if (!m_printer) {
            ui.messageBox(QStringLiteral("Printing is not available: %1").arg(error),
                          MsgStyle::OkExclamation, AppTitle);
            return Err::PrinterError;
        }
    }
    QtPrintDialog dialog(*m_printer, m_dialogParent);
    QtPrinter printerObject(*m_printer);
    const Err err = printCollection(table, dialog, printerObject, ui);
    // Anything else that ends the command silently would leave the user believing the file
    // was written.
    if (const std::optional<QtPrinter::PdfFailure> &failure = printerObject.pdfFailure()) {
        ui.messageBox(
            QStringLiteral("The PDF file %1 could not be written: %2.")
                .arg(QDir::toNativeSeparators(failure->file), standardErrorText(failure->error)),
            MsgStyle::OkExclamation, AppTitle);
    }
    return err;
}

} // namespace gv

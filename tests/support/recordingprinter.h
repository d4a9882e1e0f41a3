#pragma once

#include "platform/base/errors.h"
#include "platform/print/printer.h"

#include <QStringList>

namespace gv {

// A printer object for tests: records every operation as a line of text ("ScaleLeft -720",
// "FontName Arial", "FontBold True", "Print \"Arial (12)\"", "EndDoc", "KillDoc") and
// can be told to fail at one of them.
class RecordingPrinter : public Printer
{
public:
    QStringList operations;
    // The operation with this index, counted from 0 over every call, fails with failCode and
    // is not recorded; -1: none fails.
    int failAt = -1;
    Err failCode = Err::PrinterError;

    // The texts printed so far, in order.
    QStringList printedLines() const;

    Err setScaleLeft(double twips) override;
    Err setScaleTop(double twips) override;
    Err setCurrentX(double twips) override;
    Err setCurrentY(double twips) override;
    Err setFontName(const QString &name) override;
    Err setFontSize(double points) override;
    Err setFontBold(bool on) override;
    Err setFontUnderline(bool on) override;
    Err setFontItalic(bool on) override;
    Err printLine(const QString &text) override;
    Err endDoc() override;
    Err killDoc() override;

private:
    Err record(const QString &operation);

    int m_calls = 0;
};

} // namespace gv

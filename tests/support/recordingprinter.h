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
    int failCode = Err::PrinterError;

    // The texts printed so far, in order.
    QStringList printedLines() const;

    int setScaleLeft(double twips) override;
    int setScaleTop(double twips) override;
    int setCurrentX(double twips) override;
    int setCurrentY(double twips) override;
    int setFontName(const QString &name) override;
    int setFontSize(double points) override;
    int setFontBold(bool on) override;
    int setFontUnderline(bool on) override;
    int setFontItalic(bool on) override;
    int printLine(const QString &text) override;
    int endDoc() override;
    int killDoc() override;

private:
    int record(const QString &operation);

    int m_calls = 0;
};

} // namespace gv

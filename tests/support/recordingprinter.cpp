/*
 * Turns each printer call into one line of text in a shared list, so that a test can compare a
 * whole print job as strings. The setters, the text output and both ways to end a document go
 * through record(), which counts the calls and decides whether one fails.
 */
#include "recordingprinter.h"

namespace gv {

namespace {

QString number(double value)
{
    // Up to ten significant digits without trailing zeros: -720.0 becomes -720, 8.25 stays 8.25.
    return QString::number(value, 'g', 10);
}

QString boolean(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

const QString printPrefix = QStringLiteral("Print \"");

} // namespace

QStringList RecordingPrinter::printedLines() const
{
    QStringList lines;
    for (const QString &op : operations) {
        // Cuts off the prefix and the closing quote: Print "Arial" has 13 characters, so 13 - 7 -
        // 1 leaves the five of the name.
        if (op.startsWith(printPrefix))
            lines << op.mid(printPrefix.size(), op.size() - printPrefix.size() - 1);
    }
    return lines;
}

Err RecordingPrinter::record(const QString &operation)
{
    // A failing call is counted too: with failAt 2 the third call fails and repeating it succeeds.
    if (m_calls++ == failAt)
        return failCode;
    operations << operation;
    return Err::None;
}

Err RecordingPrinter::setScaleLeft(double twips)
{
    return record(QStringLiteral("ScaleLeft ") + number(twips));
}

Err RecordingPrinter::setScaleTop(double twips)
{
    return record(QStringLiteral("ScaleTop ") + number(twips));
}

Err RecordingPrinter::setCurrentX(double twips)
{
    return record(QStringLiteral("CurrentX ") + number(twips));
}

Err RecordingPrinter::setCurrentY(double twips)
{
    return record(QStringLiteral("CurrentY ") + number(twips));
}

Err RecordingPrinter::setFontName(const QString &name)
{
    return record(QStringLiteral("FontName ") + name);
}

Err RecordingPrinter::setFontSize(double points)
{
    return record(QStringLiteral("FontSize ") + number(points));
}

Err RecordingPrinter::setFontBold(bool on)
{
    return record(QStringLiteral("FontBold ") + boolean(on));
}

Err RecordingPrinter::setFontUnderline(bool on)
{
    return record(QStringLiteral("FontUnderline ") + boolean(on));
}

Err RecordingPrinter::setFontItalic(bool on)
{
    return record(QStringLiteral("FontItalic ") + boolean(on));
}

Err RecordingPrinter::printLine(const QString &text)
{
    return record(printPrefix + text + u'"');
}

Err RecordingPrinter::endDoc()
{
    return record(QStringLiteral("EndDoc"));
}

Err RecordingPrinter::killDoc()
{
    return record(QStringLiteral("KillDoc"));
}

} // namespace gv

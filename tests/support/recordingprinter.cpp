#include "recordingprinter.h"

namespace gv {

namespace {

QString number(double value)
{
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
        if (op.startsWith(printPrefix))
            lines << op.mid(printPrefix.size(), op.size() - printPrefix.size() - 1);
    }
    return lines;
}

int RecordingPrinter::record(const QString &operation)
{
    if (m_calls++ == failAt)
        return failCode;
    operations << operation;
    return Err::None;
}

int RecordingPrinter::setScaleLeft(double twips)
{
    return record(QStringLiteral("ScaleLeft ") + number(twips));
}

int RecordingPrinter::setScaleTop(double twips)
{
    return record(QStringLiteral("ScaleTop ") + number(twips));
}

int RecordingPrinter::setCurrentX(double twips)
{
    return record(QStringLiteral("CurrentX ") + number(twips));
}

int RecordingPrinter::setCurrentY(double twips)
{
    return record(QStringLiteral("CurrentY ") + number(twips));
}

int RecordingPrinter::setFontName(const QString &name)
{
    return record(QStringLiteral("FontName ") + name);
}

int RecordingPrinter::setFontSize(double points)
{
    return record(QStringLiteral("FontSize ") + number(points));
}

int RecordingPrinter::setFontBold(bool on)
{
    return record(QStringLiteral("FontBold ") + boolean(on));
}

int RecordingPrinter::setFontUnderline(bool on)
{
    return record(QStringLiteral("FontUnderline ") + boolean(on));
}

int RecordingPrinter::setFontItalic(bool on)
{
    return record(QStringLiteral("FontItalic ") + boolean(on));
}

int RecordingPrinter::printLine(const QString &text)
{
    return record(printPrefix + text + u'"');
}

int RecordingPrinter::endDoc()
{
    return record(QStringLiteral("EndDoc"));
}

int RecordingPrinter::killDoc()
{
    return record(QStringLiteral("KillDoc"));
}

} // namespace gv

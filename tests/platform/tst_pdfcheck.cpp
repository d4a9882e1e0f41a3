#include "platform/print/pdfcheck.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>

using namespace gv;

namespace {

// A real document as Qt's PDF engine writes it: two pages of text, fonts embedded.
QByteArray makePdf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
    painter.drawText(100, 300, QStringLiteral("The first page"));
    writer.newPage();
    painter.drawText(100, 300, QStringLiteral("The second page"));
    painter.end();
    return buffer.data();
}

} // namespace

class TestPdfCheck : public QObject
{
    Q_OBJECT
private slots:
    void wholeDocument();
    void damagedDocuments_data();
    void damagedDocuments();
};

void TestPdfCheck::wholeDocument()
{
    const QByteArray pdf = makePdf();
    QVERIFY(pdf.size() > 1000);
    QVERIFY(pdfIsWhole(pdf));
}

void TestPdfCheck::damagedDocuments_data()
{
    QTest::addColumn<QByteArray>("pdf");
    const QByteArray pdf = makePdf();
    const qsizetype middle = pdf.size() / 2;
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut in the middle") << pdf.left(middle);
    QTest::newRow("cut before %%EOF") << pdf.left(pdf.lastIndexOf("%%EOF"));
    QTest::newRow("cut at the table") << pdf.left(pdf.lastIndexOf("xref"));
    // A write that failed part-way and the rest that followed it: the end is all there,
    // but everything after the gap lies short of where the table says.
    QTest::newRow("block lost in the middle") << pdf.left(middle) + pdf.mid(middle + 4096);
    QTest::newRow("block lost before the table")
        << pdf.left(pdf.lastIndexOf("xref") - 10) + pdf.mid(pdf.lastIndexOf("xref"));
    QTest::newRow("first bytes lost") << pdf.mid(512);
    QByteArray doubled = pdf;
    doubled.insert(middle, pdf.mid(middle, 100));
    QTest::newRow("block written twice") << doubled;
    QTest::newRow("not a PDF") << QByteArray("hello %%EOF\n");
}

void TestPdfCheck::damagedDocuments()
{
    QFETCH(QByteArray, pdf);
    QVERIFY(!pdfIsWhole(pdf));
}

QTEST_MAIN(TestPdfCheck)
#include "tst_pdfcheck.moc"

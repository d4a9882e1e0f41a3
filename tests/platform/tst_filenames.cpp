/*
 * Checks that a file name survives the way from bytes to QString and back, whatever its bytes,
 * since a Unix name need not be valid UTF-8. The round-trip tests compare
 * encodeFileName(decodeFileName(bytes)) with the bytes they started from, first on picked cases
 * and then on a large generated set. The others look at one direction at a time, at making a name
 * absolute, and at taking a name out of a file URL.
 */
#include "platform/desktop/filenames.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace gv;

class TestFileNames : public QObject
{
    Q_OBJECT
private slots:
    void roundTripKeepsBytes_data();
    void roundTripKeepsBytes();
    void everyByteSequenceRoundTrips();
    void validUtf8DecodesAsText();
    void strayLoneSurrogatesEncodeAsQuestionMark();
    void absolutePath();
    void localFileOfUrl_data();
    void localFileOfUrl();
};

void TestFileNames::roundTripKeepsBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QByteArray("/usr/share/fonts/a b.ttf");
    QTest::newRow("utf-8") << QByteArray("/tmp/caf\xc3\xa9 \xe2\x82\xac.ttf");
    QTest::newRow("latin-1 byte") << QByteArray("/tmp/caf\xe9.ttf");
    QTest::newRow("lone continuation") << QByteArray("\x80\xbf");
    // A two-byte form of '/', which UTF-8 forbids; read as text it would come back as the single
    // byte 2F.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf");
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80");
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80");
    QTest::newRow("cut sequence at end") << QByteArray("ab\xe2\x82");
    QTest::newRow("ff fe") << QByteArray("\xff\xfe");
    QTest::newRow("four-byte") << QByteArray("\xf0\x9f\x98\x80");
}

void TestFileNames::roundTripKeepsBytes()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(encodeFileName(decodeFileName(bytes)), bytes);
}

void TestFileNames::everyByteSequenceRoundTrips()
{
    // Every pair of bytes and a run of pseudo-random strings.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const char raw[] = {char(a), char(b), char(0xe2), char(b)};
            // The length is given because a or b may be zero, which would end a C string. E2 opens
            // a three-byte sequence but one byte follows, so each string ends in a broken one.
            const QByteArray bytes(raw, 4);
            QCOMPARE(encodeFileName(decodeFileName(bytes)), bytes);
        }
    }
    quint32 seed = 1;
    for (int i = 0; i < 2000; ++i) {
        QByteArray bytes(i % 17 + 1, '\0');
        for (char &c : bytes) {
            // The fixed seed makes a failure repeat. The product wraps at 32 bits, and the top
            // byte is taken because the low bits of such a generator repeat soonest.
            seed = seed * 1664525u + 1013904223u;
            c = char(seed >> 24);
        }
        QCOMPARE(encodeFileName(decodeFileName(bytes)), bytes);
    }
}

void TestFileNames::validUtf8DecodesAsText()
{
    QCOMPARE(decodeFileName("caf\xc3\xa9 \xf0\x9f\x98\x80"),
             QString::fromUtf8("caf\xc3\xa9 \xf0\x9f\x98\x80"));
    QCOMPARE(encodeFileName(QStringLiteral("é")), QByteArray("\xc3\xa9"));
    // A byte that is no UTF-8 takes one QChar, neither dropped nor merged with its neighbour.
    QCOMPARE(decodeFileName("a\xe9").size(), 2);
}

void TestFileNames::strayLoneSurrogatesEncodeAsQuestionMark()
{
    const QString text = QString(QChar(0xD800)) + u'a' + QChar(0xDC41);
    QCOMPARE(encodeFileName(text), QByteArray("?a?"));
}

void TestFileNames::absolutePath()
{
    QCOMPARE(absoluteFileNameBytes(u"/x/y"), QByteArray("/x/y"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString old = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const QByteArray made = absoluteFileNameBytes(u"a.ttf");
    // Put back before the comparison, which returns on failure and would leave later tests in the
    // temporary folder.
    QDir::setCurrent(old);
    QCOMPARE(made, QFile::encodeName(QDir(dir.path()).canonicalPath()) + "/a.ttf");
}

void TestFileNames::localFileOfUrl_data()
{
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QByteArray>("bytes"); // of the file's name; empty for none
    QTest::newRow("plain") << QByteArray("file:///tmp/a.ttf") << QByteArray("/tmp/a.ttf");
    QTest::newRow("escaped blank")
        << QByteArray("file:///tmp/a%20b.ttf") << QByteArray("/tmp/a b.ttf");
    QTest::newRow("UTF-8") << QByteArray("file:///tmp/caf%C3%A9.ttf")
                           << QByteArray("/tmp/caf\xC3\xA9.ttf");
    // %E9 alone is no UTF-8, so the name must carry the raw byte, not a replacement character.
    QTest::newRow("Latin-1 byte") << QByteArray("file:///tmp/caf%E9.ttf")
                                  << QByteArray("/tmp/caf\xE9.ttf");
    QTest::newRow("localhost") << QByteArray("file://localhost/tmp/%FF") << QByteArray("/tmp/\xFF");
    QTest::newRow("not a file") << QByteArray("https://example.org/a.ttf") << QByteArray();
}

void TestFileNames::localFileOfUrl()
{
    QFETCH(QByteArray, url);
    QFETCH(QByteArray, bytes);
    const QString name = gv::localFileOfUrl(QUrl::fromEncoded(url));
    QCOMPARE(gv::encodeFileName(name), bytes);
    QCOMPARE(name.isEmpty(), bytes.isEmpty());
}

QTEST_GUILESS_MAIN(TestFileNames)
#include "tst_filenames.moc"

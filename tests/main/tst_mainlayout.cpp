/*
 * Checks computeMainLayout against rectangles worked out in advance, and twipsToPixels against
 * rounded quotients. The layout is tested twice: by exact numbers for some screen sizes, and by
 * relations that must hold at any width. A changed margin shows up in the first, a gap between
 * frame and scroll bar in the second. Nothing here opens a window, so the tests run without an
 * application object.
 */
#include "main/mainlayout.h"

#include <QTest>

using namespace gv;

// Test data columns store values by metatype, so TwipsRect must be declared before addColumn and
// QFETCH can use it.
Q_DECLARE_METATYPE(gv::TwipsRect)

namespace QTest {
// Lets a failed comparison print the four numbers. QTest frees the returned text with delete[],
// which is why it is copied with qstrdup.
template <> char *toString(const gv::TwipsRect &r)
{
    return qstrdup(QByteArray("TwipsRect(" + QByteArray::number(r.left) + ", " +
                              QByteArray::number(r.top) + ", " + QByteArray::number(r.width) +
                              ", " + QByteArray::number(r.height) + ")")
                       .constData());
}
} // namespace QTest

class TestMainLayout : public QObject
{
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void framePicturesAndScrollBarMeet();
    void twipsToPixels_data();
    void twipsToPixels();
};

// The columns follow from each other. At 12000 x 9000 the window is 12000 - 720 = 11280 wide, the
// scroll bar starts at 11280 - 615 = 10665, and the frame, which begins at 3000, is 10665 - 3000 =
// 7665 wide.
void TestMainLayout::layout_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<TwipsRect>("window");
    QTest::addColumn<TwipsRect>("vscroll1");
    QTest::addColumn<TwipsRect>("picture2");
    QTest::addColumn<TwipsRect>("picture1");
    QTest::addColumn<TwipsRect>("picture3");

    // The two screens worked through by hand when the layout was designed.
    QTest::newRow("12000 x 9000") << 12000 << 9000 << TwipsRect{60, 0, 11280, 8400}
                                  << TwipsRect{10665, 1860, 255, 5640}
                                  << TwipsRect{3000, 1860, 7665, 5640}
                                  << TwipsRect{0, 0, 7665, 1665}
                                  << TwipsRect{3000, 120, 7665, 1245};
    QTest::newRow("9600 x 7200") << 9600 << 7200 << TwipsRect{60, 0, 9480, 6600}
                                 << TwipsRect{8865, 1860, 255, 3840}
                                 << TwipsRect{3000, 1860, 5865, 3840} << TwipsRect{0, 0, 5865, 1665}
                                 << TwipsRect{3000, 120, 5865, 1245};
    // The wide margin needs a screen strictly wider than 11000 twips.
    QTest::newRow("exactly 11000 wide")
        << 11000 << 9000 << TwipsRect{60, 0, 10880, 8400} << TwipsRect{10265, 1860, 255, 5640}
        << TwipsRect{3000, 1860, 7265, 5640} << TwipsRect{0, 0, 7265, 1665}
        << TwipsRect{3000, 120, 7265, 1245};
    // One twip more takes 720 off the width instead of 120: 11001 - 720 = 10281, against 11000 -
    // 120 = 10880.
    QTest::newRow("11001 wide") << 11001 << 9000 << TwipsRect{60, 0, 10281, 8400}
                                << TwipsRect{9666, 1860, 255, 5640}
                                << TwipsRect{3000, 1860, 6666, 5640} << TwipsRect{0, 0, 6666, 1665}
                                << TwipsRect{3000, 120, 6666, 1245};
    // 1920 x 1080 pixels at 15 twips per pixel.
    QTest::newRow("full HD") << 28800 << 16200 << TwipsRect{60, 0, 28080, 15600}
                             << TwipsRect{27465, 1860, 255, 12840}
                             << TwipsRect{3000, 1860, 24465, 12840} << TwipsRect{0, 0, 24465, 1665}
                             << TwipsRect{3000, 120, 24465, 1245};
}

void TestMainLayout::layout()
{
    QFETCH(int, screenWidth);
    QFETCH(int, screenHeight);
    const MainLayout layout = computeMainLayout(screenWidth, screenHeight);
    QTEST(layout.window, "window");
    QTEST(layout.vscroll1, "vscroll1");
    QTEST(layout.picture2, "picture2");
    QTEST(layout.picture1, "picture1");
    QTEST(layout.picture3, "picture3");
}

void TestMainLayout::framePicturesAndScrollBarMeet()
{
    // 11000 and 11001 lie on either side of the margin change, and the edges must meet on both.
    for (int width : {6000, 9600, 11000, 11001, 12000, 20000, 38400}) {
        const MainLayout layout = computeMainLayout(width, 9000);
        QCOMPARE(layout.picture2.left + layout.picture2.width, layout.vscroll1.left);
        QCOMPARE(layout.vscroll1.height, layout.picture2.height);
        QCOMPARE(layout.vscroll1.top, layout.picture2.top);
    }
}

void TestMainLayout::twipsToPixels_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<float>("twipsPerPixel");
    QTest::addColumn<int>("pixels");

    QTest::newRow("96 dpi") << 4635 << 15.0f << 309;
    QTest::newRow("zero") << 0 << 15.0f << 0;
    QTest::newRow("rounds to nearest") << 22 << 15.0f << 1;
    QTest::newRow("rounds up past half") << 23 << 15.0f << 2;
    QTest::newRow("negative") << -30 << 15.0f << -2;
    // 2715 / 10 = 271.5 is the row that lands exactly on a half, and it goes up.
    QTest::newRow("144 dpi") << 2715 << 10.0f << 272;
    QTest::newRow("120 dpi") << 255 << 12.0f << 21;
}

void TestMainLayout::twipsToPixels()
{
    QFETCH(int, twips);
    QFETCH(float, twipsPerPixel);
    QFETCH(int, pixels);
    // The gv:: is needed: the plain name would find this slot, which takes no arguments.
    QCOMPARE(gv::twipsToPixels(twips, twipsPerPixel), pixels);
}

QTEST_APPLESS_MAIN(TestMainLayout)
#include "tst_mainlayout.moc"

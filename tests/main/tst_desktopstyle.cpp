/*
 * Holds a style wrapped by desktopStyle against a second instance of the same style, made by name.
 * The first test compares standard icons at two sizes, image by image. The second puts the wrapped
 * style on a real window that is too narrow for its menus and looks at the pixels of the extension
 * button. Both delete the style they made once the comparison is done.
 */
#include "main/desktopstyle.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

using namespace gv;

class TestDesktopStyle : public QObject
{
    Q_OBJECT
private slots:
    void extensionArrowsAreTheBaseStyles_data();
    void extensionArrowsAreTheBaseStyles();
    void menuBarShowsItsExtensionWhenTheMenusDoNotFit();
};

void TestDesktopStyle::extensionArrowsAreTheBaseStyles_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("horizontal") << int(QStyle::SP_ToolBarHorizontalExtensionButton);
    QTest::newRow("vertical") << int(QStyle::SP_ToolBarVerticalExtensionButton);
    // An icon that is no extension arrow must come through the wrapper unchanged as well.
    QTest::newRow("another icon") << int(QStyle::SP_ArrowRight);
}

// The arrows are made when first drawn, and are then the base style's own.
void TestDesktopStyle::extensionArrowsAreTheBaseStyles()
{
    QFETCH(int, which);
    const auto pixmap = QStyle::StandardPixmap(which);
    const QString name = QApplication::style()->name();
    QStyle *base = QStyleFactory::create(name);
    const QIcon expected = base->standardIcon(pixmap);
    // The wrapper gets an instance of its own, so expected stays the answer of an unwrapped style.
    QStyle *style = desktopStyle(QStyleFactory::create(name));
    const QIcon icon = style->standardIcon(pixmap);
    // Two null icons would compare equal below, so an empty icon has to fail here.
    QVERIFY(!icon.isNull());
    for (const int side : {16, 24}) {
        QCOMPARE(icon.actualSize(QSize(side, side)), expected.actualSize(QSize(side, side)));
        QCOMPARE(icon.pixmap(side, side).toImage(), expected.pixmap(side, side).toImage());
    }
    QCOMPARE(icon.availableSizes(), expected.availableSizes());
    delete style;
    delete base;
}

void TestDesktopStyle::menuBarShowsItsExtensionWhenTheMenusDoNotFit()
{
    QStyle *style = desktopStyle(QStyleFactory::create(QApplication::style()->name()));
    QMainWindow window;
    window.setStyle(style);
    for (const char *title : {"&File", "&Sampler", "&About", "&Help", "&More", "&Still more"})
        window.menuBar()->addMenu(QString::fromLatin1(title));
    window.resize(90, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *extension = window.menuBar()->findChild<QToolButton *>();
    QVERIFY(extension);
    QTRY_VERIFY(extension->isVisible());
    QVERIFY(!extension->icon().isNull());
    const QImage arrow = extension->grab().toImage();
    bool drawn = false;
    // One pixel unlike the top left one proves that something was painted; the scan stops at the
    // first.
    for (int y = 0; y < arrow.height() && !drawn; ++y)
        for (int x = 0; x < arrow.width() && !drawn; ++x)
            drawn = arrow.pixel(x, y) != arrow.pixel(0, 0);
    QVERIFY2(drawn, "the extension button shows nothing");
    window.close();
    delete style;
}

QTEST_MAIN(TestDesktopStyle)
#include "tst_desktopstyle.moc"

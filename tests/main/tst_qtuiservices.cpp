/*
 * Opens real message boxes through QtUiServices::messageBox and checks their look, answer, title,
 * width and button icons. The call blocks until its box closes, so a test that shows one first
 * arms onNextMessageBox, whose timer then fires inside the box's own event loop, inspects the box
 * and closes it by a click or a key. look() shows no box, because messageBoxLook turns a style
 * number straight into icon, buttons and default button. The icon test replaces the
 * application-wide style while it runs.
 */
#include "main/desktopstyle.h"
#include "main/qtuiservices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace gv;

namespace {

// Runs an action on the next message box that opens; the box is modal, so this is queued
// before the call that shows it.
void onNextMessageBox(std::function<void(QMessageBox *)> action)
{
    // The timer has no parent, so it has to free itself: it polls every 10 ms and goes away once
    // it has found a box.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        // With no modal widget, or one that is not a message box, this is null and the next tick
        // tries again.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before the action runs, so that no later tick can run it a second time if the
        // action spins the event loop.
        timer->stop();
        // Deletion is deferred because this lambda belongs to the timer's connection and still has
        // to call action.
        timer->deleteLater();
        action(box);
    });
    timer->start();
}

} // namespace

class TestQtUiServices : public QObject
{
    Q_OBJECT
private slots:
    void look_data();
    void look();
    void answers_data();
    void answers();
    void closingTheBox_data();
    void closingTheBox();
    void titleDefaultsToTheProgram();
    void boxIsWideEnoughForItsTitle_data();
    void boxIsWideEnoughForItsTitle();
    void buttonsCarryNoIcons();
};

void TestQtUiServices::look_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");

    using MB = QMessageBox;
    QTest::newRow("0 OK") << 0 << int(MB::NoIcon) << int(MB::Ok) << int(MB::Ok);
    QTest::newRow("35 question, Yes No Cancel")
        << 35 << int(MB::Question) << int(MB::Yes | MB::No | MB::Cancel) << int(MB::Yes);
    QTest::newRow("48 exclamation, OK") << 48 << int(MB::Warning) << int(MB::Ok) << int(MB::Ok);
    QTest::newRow("49 exclamation, OK Cancel")
        << 49 << int(MB::Warning) << int(MB::Ok | MB::Cancel) << int(MB::Ok);
    QTest::newRow("64 information, OK") << 64 << int(MB::Information) << int(MB::Ok) << int(MB::Ok);
    QTest::newRow("16 stop") << 16 << int(MB::Critical) << int(MB::Ok) << int(MB::Ok);
    // 4 alone asks for Yes and No; adding 256 moves the default from the first button to the
    // second, so 260 must give No.
    QTest::newRow("4 + 256: Yes No, No the default")
        << 260 << int(MB::NoIcon) << int(MB::Yes | MB::No) << int(MB::No);
    // 512 is two steps of 256 and points past the only button, yet the default must be a button
    // the box has.
    QTest::newRow("default beyond the buttons falls back to the first")
        << 512 << int(MB::NoIcon) << int(MB::Ok) << int(MB::Ok);
    QTest::newRow("unknown button choice: OK")
        << 9 << int(MB::NoIcon) << int(MB::Ok) << int(MB::Ok);
}

void TestQtUiServices::look()
{
    QFETCH(int, style);
    const MessageBoxLook look = messageBoxLook(style);
    QTEST(int(look.icon), "icon");
    QTEST(int(look.buttons), "buttons");
    QTEST(int(look.defaultButton), "defaultButton");
}

void TestQtUiServices::answers_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("press");
    QTest::addColumn<MsgAnswer>("answer");

    using MB = QMessageBox;
    QTest::newRow("OK") << 0 << int(MB::Ok) << MsgAnswer::Ok;
    QTest::newRow("Yes") << 35 << int(MB::Yes) << MsgAnswer::Yes;
    QTest::newRow("No") << 35 << int(MB::No) << MsgAnswer::No;
    QTest::newRow("Cancel of Yes No Cancel") << 35 << int(MB::Cancel) << MsgAnswer::Cancel;
    QTest::newRow("OK of OK Cancel") << 49 << int(MB::Ok) << MsgAnswer::Ok;
    QTest::newRow("Cancel of OK Cancel") << 49 << int(MB::Cancel) << MsgAnswer::Cancel;
    QTest::newRow("information OK") << 64 << int(MB::Ok) << MsgAnswer::Ok;
    QTest::newRow("Retry") << 5 << int(MB::Retry) << MsgAnswer::Retry;
    QTest::newRow("Ignore") << 2 << int(MB::Ignore) << MsgAnswer::Ignore;
}

void TestQtUiServices::answers()
{
    QFETCH(int, style);
    QFETCH(int, press);
    QFETCH(MsgAnswer, answer);

    QString shownText;
    // Capturing locals by reference works because messageBox returns only after the box has
    // closed, while they are still alive.
    onNextMessageBox([&](QMessageBox *box) {
        shownText = box->text();
        // button() returns null for a button the box lacks, so the press in a row must be among
        // the buttons its style gives.
        box->button(QMessageBox::StandardButton(press))->click();
    });
    QtUiServices ui;
    QCOMPARE(ui.messageBox(QStringLiteral("Are you sure you want to clear ALL?"), MsgStyle(style),
                           QStringLiteral("Title")),
             answer);
    QCOMPARE(shownText, QStringLiteral("Are you sure you want to clear ALL?"));
}

void TestQtUiServices::closingTheBox_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<MsgAnswer>("answer");

    // QMessageBox treats a lone button as its escape button, so Escape answers Ok here; in the
    // other rows it picks Cancel.
    QTest::newRow("OK only") << 48 << MsgAnswer::Ok;
    QTest::newRow("Yes No Cancel") << 35 << MsgAnswer::Cancel;
    QTest::newRow("OK Cancel") << 49 << MsgAnswer::Cancel;
}

void TestQtUiServices::closingTheBox()
{
    QFETCH(int, style);
    QFETCH(MsgAnswer, answer);

    onNextMessageBox([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
    QtUiServices ui;
    QCOMPARE(ui.messageBox(QStringLiteral("Closing"), MsgStyle(style), QString()), answer);
}

void TestQtUiServices::titleDefaultsToTheProgram()
{
    QString title;
    onNextMessageBox([&](QMessageBox *box) {
        title = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    QtUiServices ui;
    ui.messageBox(QStringLiteral("You can save only 36 samples."), MsgStyle::OkExclamation,
                  QString());
    QCOMPARE(title, QStringLiteral("Glyvarin"));
}

void TestQtUiServices::boxIsWideEnoughForItsTitle_data()
{
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("title");
    QTest::newRow("short prompt, the program's title") << "Please select a file." << QString();
    QTest::newRow("one word") << "Overflow"
                              << "Glyvarin";
    QTest::newRow("long title") << "Path not found"
                                << "A title much longer than the prompt below it, for sure";
}

void TestQtUiServices::boxIsWideEnoughForItsTitle()
{
    QFETCH(QString, prompt);
    QFETCH(QString, title);
    int width = 0;
    QString shownTitle;
    onNextMessageBox([&](QMessageBox *box) {
        width = box->frameGeometry().width();
        // Read from the box, since the first row passes no title and the width must fit the one
        // put in its place.
        shownTitle = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    QtUiServices ui;
    ui.messageBox(prompt, MsgStyle::OkExclamation, title);
    // The title is measured in bold and MessageBoxTitleBarRoom added to it. The fixed minimum is
    // checked separately, so a short title cannot make the box narrower than that.
    QFont bold = QApplication::font();
    bold.setBold(true);
    QVERIFY2(width >= MessageBoxMinimumWidth, qPrintable(QString::number(width)));
    QVERIFY2(width >= QFontMetrics(bold).horizontalAdvance(shownTitle) + MessageBoxTitleBarRoom,
             qPrintable(QString::number(width)));
}

// A platform theme that puts icons on dialog buttons, as the generic Unix one does.
class ButtonIconsStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    // Forces this one hint to yes and passes every other to the wrapped style, so nothing but the
    // button icons differs.
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

void TestQtUiServices::buttonsCarryNoIcons()
{
    // Kept as a name, not a pointer, because setStyle deletes the application's previous style;
    // each later step creates a fresh one from it.
    const QString styleName = QApplication::style()->name();
    // Shows one box, counts the buttons that have an icon while it is open, and clicks the first
    // merely to end it. Style 49 has OK and Cancel, so a theme with icons gives 2.
    const auto buttonIcons = [](int style) {
        int withIcon = 0;
        onNextMessageBox([&](QMessageBox *box) {
            for (QAbstractButton *button : box->buttons())
                withIcon += button->icon().isNull() ? 0 : 1;
            box->buttons().first()->click();
        });
        QtUiServices ui;
        ui.messageBox(QStringLiteral("Are you sure you want to clear ALL?"), MsgStyle(style),
                      QString());
        return withIcon;
    };

    // Such a theme alone gives every button an icon ...
    QApplication::setStyle(new ButtonIconsStyle(QStyleFactory::create(styleName)));
    QCOMPARE(buttonIcons(49), 2);
    // ... the program's look over it none.
    QApplication::setStyle(desktopStyle(new ButtonIconsStyle(QStyleFactory::create(styleName))));
    QCOMPARE(buttonIcons(49), 0);
    QCOMPARE(buttonIcons(35), 0);
    QApplication::setStyle(QStyleFactory::create(styleName));
}

QTEST_MAIN(TestQtUiServices)
#include "tst_qtuiservices.moc"

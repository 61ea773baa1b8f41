/*
 * Checks the slot arithmetic on its own through a table of widths, then drives live bars handed to
 * a small recording widget. The layout and menu tests keep one order: make loose buttons, give
 * them to a bar, connect the owner's handler, fix the width, then show, because showing is what
 * places the buttons and asks the owner for their state. Buttons are known by numbers from 1, and
 * where one landed is read from its parent, the bar or its menu. The remaining tests cover what
 * passes between bar, menu and grid: hiding, key presses and window flags.
 */
#include "widgets/video/widget_video_controlbar.h"
#include "widgets/video/widget_video_controlbar_menu.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

// The tool button row over a live cell: how many buttons a cell width holds,
// the rest in the menu, and the bar going with its menu.
class tst_Widget_Video_Controlbar : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its table by the _data suffix. Renaming only one of them leaves
    // the test without rows, and its QFETCH calls then fail.
    void buttonSlots_data();
    void buttonSlots();
    void overflowIntoMenu_data();
    void overflowIntoMenu();
    void menuUnderItsButton();
    void closedMenuTakesTheBar();
    void hiddenBarClosesMenu();
    void escapeLeavesFullScreen_data();
    void escapeLeavesFullScreen();
    void stayOnTop();
};

namespace {

// The grid the bar belongs to; it records the keys the bar hands on.
class Grid : public QWidget
{
public:
    QList<int> keys;

protected:
    // The base handler is not called, so a key that arrives here is recorded and goes no further.
    void keyPressEvent(QKeyEvent *event) override
    {
        // Recorded before the full-screen check, so the list also shows keys that change nothing.
        keys.append(event->key());
        if (event->key() == Qt::Key_Escape && isFullScreen())
            showNormal();
    }
};

// The buttons start without a parent. Whatever parent they have later was given by the bar, which
// is what shownOn relies on.
QList<QWidget *> makeButtons(int count)
{
    QList<QWidget *> buttons;
    for (int index = 0; index < count; ++index) {
        auto *button = new QToolButton;
        button->setText(QString::number(index + 1));
        buttons.append(button);
    }
    return buttons;
}

QList<int> shownOn(const QWidget *parent, const QList<QWidget *> &buttons)
{
    QList<int> shown;
    for (int index = 0; index < buttons.size(); ++index) {
        // isHidden() reads the button's own flag, while isVisible() also needs every ancestor on
        // screen. Buttons in a menu that has not been opened therefore still count as shown.
        if (buttons.at(index)->parentWidget() == parent && !buttons.at(index)->isHidden())
            shown.append(index + 1);
    }
    return shown;
}

// Acts as the bar's owner: once the bar has placed its buttons, the owner
// shows those its channel offers (numbers from 1) and hides the others.
void offerButtons(Widget_Video_Controlbar &bar, const QList<QWidget *> &buttons,
                  const QList<int> &notOffered = {})
{
    // The handler runs inside the signal's emission, so the bar can act on the new states as soon
    // as the emit returns. It must be connected before the first show, and it copies both lists
    // because it outlives this call.
    QObject::connect(&bar, &Widget_Video_Controlbar::updateBtnStatus, &bar, [buttons, notOffered] {
        for (int index = 0; index < buttons.size(); ++index)
            buttons.at(index)->setVisible(!notOffered.contains(index + 1));
    });
}

} // namespace

void tst_Widget_Video_Controlbar::buttonSlots_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("inBar");
    QTest::addColumn<bool>("overflows");

    // (width - 10) / 28 slots; one of them goes to the menu button on overflow.
    QTest::newRow("180 px cell: five and the menu") << 180 << 7 << 5 << true;
    // 196 / 28 is exactly 7, so no slot has to be given up for the menu button.
    QTest::newRow("room for exactly seven") << 206 << 7 << 7 << false;
    // 195 / 28 truncates to 6. Seven buttons do not fit, the menu button takes one slot, and 5
    // remain: a pixel less costs two buttons.
    QTest::newRow("one pixel short of seven") << 205 << 7 << 5 << true;
    QTest::newRow("wider than needed") << 1000 << 7 << 7 << false;
    QTest::newRow("one slot: only the menu") << 38 << 7 << 0 << true;
    // 27 / 28 gives 0 slots, and taking one away for the menu button would give -1, hence the
    // clamp.
    QTest::newRow("under one slot clamps at 0") << 37 << 7 << 0 << true;
    QTest::newRow("no width clamps at 0") << 0 << 7 << 0 << true;
    QTest::newRow("narrower than the margins") << 4 << 7 << 0 << true;
    // The one row whose division itself is negative: -70 / 28 truncates to -2. At widths 0 and 4
    // it truncates to 0.
    QTest::newRow("negative width") << -60 << 7 << 0 << true;
    // The same single slot as in the 38 px row above, but nothing is left over, so the button
    // keeps it.
    QTest::newRow("one button fits alone") << 38 << 1 << 1 << false;
    QTest::newRow("no buttons") << 180 << 0 << 0 << false;
}

void tst_Widget_Video_Controlbar::buttonSlots()
{
    QFETCH(int, width);
    QFETCH(int, buttons);
    QFETCH(int, inBar);
    QFETCH(bool, overflows);

    const VideoControlbarSlots result = videoControlbarSlots(width, buttons);
    QCOMPARE(result.inBar, inBar);
    QCOMPARE(result.overflows, overflows);
}

void tst_Widget_Video_Controlbar::overflowIntoMenu_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("ownerHides");
    QTest::addColumn<QList<int>>("onBar");
    QTest::addColumn<QList<int>>("inMenu");
    QTest::addColumn<bool>("menuButton");

    QTest::newRow("180 px: two in the menu") << 180 << QList<int>{} << QList<int>{1, 2, 3, 4, 5}
                                             << QList<int>{6, 7} << true;
    QTest::newRow("one of the two hidden") << 180 << QList<int>{6} << QList<int>{1, 2, 3, 4, 5}
                                           << QList<int>{7} << true;
    // The split goes by width alone: five stay on the bar although hiding two leaves five buttons
    // for six slots. Only the menu button reacts, since its menu would be empty.
    QTest::newRow("both hidden: no menu button")
        << 180 << QList<int>{6, 7} << QList<int>{1, 2, 3, 4, 5} << QList<int>{} << false;
    QTest::newRow("wide: all on the bar") << 260 << QList<int>{} << QList<int>{1, 2, 3, 4, 5, 6, 7}
                                          << QList<int>{} << false;
    QTest::newRow("too narrow for any button")
        << 20 << QList<int>{} << QList<int>{} << QList<int>{1, 2, 3, 4, 5, 6, 7} << true;
}

void tst_Widget_Video_Controlbar::overflowIntoMenu()
{
    QFETCH(int, width);
    QFETCH(QList<int>, ownerHides);
    QFETCH(QList<int>, onBar);
    QFETCH(QList<int>, inMenu);
    QFETCH(bool, menuButton);

    // Declared before the bar, so it is destroyed after it. A QObject parent deletes its children,
    // which must not happen to a bar on the stack.
    Grid grid;
    const QList<QWidget *> buttons = makeButtons(7);
    Widget_Video_Controlbar bar(&grid, buttons, 1);
    offerButtons(bar, buttons, ownerHides);
    QSignalSpy statusAsked(&bar, &Widget_Video_Controlbar::updateBtnStatus);
    bar.setFixedWidth(width);
    bar.show();

    // Setting the width before the show asks for nothing; the single request comes from the show.
    QCOMPARE(statusAsked.count(), 1);
    QCOMPARE(shownOn(&bar, buttons), onBar);
    QCOMPARE(!bar.menuButton()->isHidden(), menuButton);
    QCOMPARE(shownOn(bar.menu(), buttons), inMenu);
    QVERIFY(!bar.isMenuShown());

    // A second show lays the bar out afresh, the menu's buttons included.
    bar.hide();
    bar.show();
    QCOMPARE(shownOn(&bar, buttons), onBar);
    QCOMPARE(shownOn(bar.menu(), buttons), inMenu);
}

void tst_Widget_Video_Controlbar::menuUnderItsButton()
{
    Grid grid;
    const QList<QWidget *> buttons = makeButtons(7);
    Widget_Video_Controlbar bar(&grid, buttons, 1);
    offerButtons(bar, buttons);
    bar.setFixedWidth(180);
    bar.move(300, 200);
    bar.show();
    // Global positions are compared below, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QVERIFY(!bar.menuButton()->isHidden());

    QTest::mouseClick(bar.menuButton(), Qt::LeftButton);
    QTRY_VERIFY(bar.isMenuShown());
    QVERIFY(bar.isVisible());

    // Right-aligned with the menu button, directly below it; one row of two
    // buttons (10 + 2 x (24 + 4)).
    const QPoint anchor = bar.menuButton()->mapToGlobal(QPoint(0, 0));
    const QRect menu = bar.menuGeometry();
    // QRect::right() is left + width - 1, hence the -1 here. The top needs none, as the menu
    // starts on the first row below the button.
    QCOMPARE(menu.right(), anchor.x() + bar.menuButton()->width() - 1);
    QCOMPARE(menu.top(), anchor.y() + bar.menuButton()->height());
    QCOMPARE(menu.size(), QSize(66, 30));

    bar.hideMenu();
    QVERIFY(!bar.isMenuShown());
}

void tst_Widget_Video_Controlbar::closedMenuTakesTheBar()
{
    Grid grid;
    const QList<QWidget *> buttons = makeButtons(7);
    Widget_Video_Controlbar bar(&grid, buttons, 1);
    offerButtons(bar, buttons);
    QSignalSpy wasHidden(&bar, &Widget_Video_Controlbar::controlBarWasHiden);
    bar.setFixedWidth(180);
    bar.show();
    QVERIFY(!bar.menuButton()->isHidden());
    bar.showMenu();
    QVERIFY(bar.isMenuShown());

    // A pop-up closes on a click elsewhere: the pointer has left the cell.
    bar.hideMenu();
    // Closing the menu takes the bar along and tells the owner once, unlike hiding the bar
    // directly in the next test.
    QVERIFY(bar.isHidden());
    QCOMPARE(wasHidden.count(), 1);
}

void tst_Widget_Video_Controlbar::hiddenBarClosesMenu()
{
    Grid grid;
    const QList<QWidget *> buttons = makeButtons(7);
    Widget_Video_Controlbar bar(&grid, buttons, 1);
    offerButtons(bar, buttons);
    QSignalSpy wasHidden(&bar, &Widget_Video_Controlbar::controlBarWasHiden);
    bar.setFixedWidth(180);
    bar.show();
    QVERIFY(!bar.menuButton()->isHidden());
    bar.showMenu();
    QVERIFY(bar.isMenuShown());

    bar.hide();
    QVERIFY(!bar.isMenuShown());
    // The owner hid the bar itself; it needs no word back.
    QCOMPARE(wasHidden.count(), 0);
}

void tst_Widget_Video_Controlbar::escapeLeavesFullScreen_data()
{
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<int>("key");
    QTest::addColumn<QList<int>>("gridGets");

    QTest::newRow("Escape on a full-screen grid") << true << int(Qt::Key_Escape) << QList<int>{Qt::Key_Escape};
    QTest::newRow("Escape on a normal grid") << false << int(Qt::Key_Escape) << QList<int>{};
    // The bar filters by key as well as by grid state: this key never reaches the grid, which
    // stays full screen.
    QTest::newRow("another key on a full-screen grid") << true << int(Qt::Key_A) << QList<int>{};
}

void tst_Widget_Video_Controlbar::escapeLeavesFullScreen()
{
    QFETCH(bool, fullScreen);
    QFETCH(int, key);
    QFETCH(QList<int>, gridGets);

    Grid grid;
    if (fullScreen)
        grid.showFullScreen();
    else
        grid.show();
    Widget_Video_Controlbar bar(&grid, makeButtons(3), 1);
    bar.setFixedWidth(180);
    bar.show();

    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&bar, &press);
    QCOMPARE(grid.keys, gridGets);
    // A new QKeyEvent starts out accepted, so this holds only if handling it cleared the flag.
    QVERIFY(!press.isAccepted());
    // The grid leaves full screen on the Escape it was handed, and only then.
    QCOMPARE(grid.isFullScreen(), fullScreen && gridGets.isEmpty());
}

void tst_Widget_Video_Controlbar::stayOnTop()
{
    Grid grid;
    Widget_Video_Controlbar bar(&grid, makeButtons(7), 1);
    bar.setFixedWidth(180);
    bar.show();

    bar.setStayOnTop(true);
    // The width differs from the one before, so a real resize follows the change of the flag;
    // setting the same width again would cause none.
    bar.setFixedWidth(200);
    QTRY_VERIFY(bar.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt hides a widget when its window flags are changed, so the bar has to be shown again
    // afterwards.
    QVERIFY(bar.isVisible());
    QVERIFY(bar.windowFlags().testFlag(Qt::FramelessWindowHint));

    bar.setStayOnTop(false);
    bar.setFixedWidth(180);
    QTRY_VERIFY(!bar.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(bar.isVisible());
}

QTEST_MAIN(tst_Widget_Video_Controlbar)
#include "tst_widget_video_controlbar.moc"

/*
 * Feeds fixed pixel positions and indices to the static functions of TabStripRules and compares
 * the index, count or flag that returns; no widget is made. The position tests share the home
 * rectangles laid out by the strip helper: tab i starts at 190 + 59 * i, so at 190, 249, 308 and
 * 367. A QRect 56 wide has its right edge at left + 55 and rounds its centre down, which puts the
 * first three centres at 217, 276 and 335. Those are the thresholds behind the swap and drop rows.
 */
#include "app/tabstriprules.h"

#include <QtTest>

// The title bar's strip arithmetic with 56-pixel tabs and a 3-pixel gap.
class tst_TabStripRules : public QObject
{
    Q_OBJECT

private:
    static QList<QRect> strip(int count, int logoRight = 190)
    {
        QList<QRect> rects;
        for (int i = 0; i < count; ++i)
            rects.append(TabStripRules::tabRect(i, logoRight, 56, 3, 56));
        return rects;
    }

private slots:
    void fit_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("space");
        QTest::addColumn<int>("visible");
        QTest::addColumn<bool>("dropDown");
        // Each tab counts 59 pixels, its gap included. Ten need 590, more than 416, so 24 pixels
        // are set aside for the drop-down and 392 / 59 leaves six whole tabs.
        QTest::newRow("ten tabs in 416 px: six show, the rest overflow") << 10 << 416 << 6 << true;
        QTest::newRow("three tabs fit easily") << 3 << 416 << 3 << false;
        QTest::newRow("seven tabs need 413 px, exactly the room left") << 7 << 416 << 7 << false;
        // Eight need 472 and do not fit, and with the 24 pixels taken off, the seventh (413) does
        // not fit in 392 either, so one tab too many hides two.
        QTest::newRow("one more than fits") << 8 << 416 << 6 << true;
        QTest::newRow("no room at all") << 4 << 20 << 0 << true;
        QTest::newRow("no tabs") << 0 << 416 << 0 << false;
    }
    void fit()
    {
        QFETCH(int, tabs);
        QFETCH(int, space);
        QFETCH(int, visible);
        QFETCH(bool, dropDown);
        const TabStripRules::Fit fit = TabStripRules::fitTabs(tabs, 190, 190 + space, 56, 3, 24);
        QCOMPARE(fit.visibleCount, visible);
        QCOMPARE(fit.dropDownShown, dropDown);
    }

    void tabAt_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("visible");
        QTest::addColumn<int>("tab");
        QTest::newRow("left edge of the first tab") << 190 << 5 << 0;
        QTest::newRow("the gap belongs to the tab before it") << 247 << 5 << 0;
        QTest::newRow("third tab") << 320 << 5 << 2;
        QTest::newRow("left of the strip") << 100 << 5 << -1;
        // Position 320 lies inside the third rectangle, which is still in the list; the visible
        // count of 2 is what rules it out.
        QTest::newRow("a hidden tab is not found") << 320 << 2 << -1;
    }
    void tabAt()
    {
        QFETCH(int, x);
        QFETCH(int, visible);
        QFETCH(int, tab);
        QCOMPARE(TabStripRules::tabAtPosition(strip(5), visible, 3, x), tab);
    }

    void swap_data()
    {
        QTest::addColumn<int>("cursorX");
        QTest::addColumn<int>("lastX");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("draggedX");
        QTest::addColumn<bool>("swaps");
        // Tab 1 (home at x 249) is dragged; tab 2's home is x 308, centre 335.
        QTest::newRow("right edge passed the neighbour's centre, moving right")
            << 320 << 310 << 2 << 281 << true;
        // Here the right edge is at 270 + 55 = 325, short of 335; in the row above it is 281 + 55
        // = 336, one pixel past.
        QTest::newRow("right edge short of the neighbour's centre") << 320 << 310 << 2 << 270 << false;
        // Same rectangle as in the first row; only the cursor's direction, 310 to 300, stops the
        // swap.
        QTest::newRow("past the centre but the cursor moves left") << 300 << 310 << 2 << 281 << false;
        // Tab 0's home is x 190, centre 217.
        QTest::newRow("left edge passed the left neighbour's centre, moving left")
            << 200 << 210 << 0 << 210 << true;
        QTest::newRow("left edge short of the left neighbour's centre") << 200 << 210 << 0 << 230 << false;
        // The right edge at 336 is past this tab's own centre, 276, and the cursor moves right, so
        // only the target being the dragged index 1 stops the swap.
        QTest::newRow("over the dragged tab itself") << 260 << 250 << 1 << 281 << false;
    }
    void swap()
    {
        QFETCH(int, cursorX);
        QFETCH(int, lastX);
        QFETCH(int, target);
        QFETCH(int, draggedX);
        QFETCH(bool, swaps);
        const QList<QRect> homes = strip(4);
        QCOMPARE(TabStripRules::shouldSwap(cursorX, lastX, target, 1, QRect(draggedX, 0, 56, 56),
                                           homes.at(target)),
                 swaps);
    }

    void drop_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<bool>("firstFixed");
        QTest::addColumn<int>("index");
        QTest::newRow("left of the home tab in the main window: after it") << 100 << true << 1;
        QTest::newRow("left of the first tab in a floating window: first") << 100 << false << 0;
        // 200 is left of the centre 217 and would give 0, but a fixed first tab raises the lowest
        // index to 1.
        QTest::newRow("over the home tab: after it") << 200 << true << 1;
        QTest::newRow("left half of the third tab: before it") << 310 << true << 2;
        QTest::newRow("right half of the third tab: after it") << 345 << true << 3;
        QTest::newRow("right of the last visible tab: at the end") << 600 << true << 4;
    }
    void drop()
    {
        QFETCH(int, x);
        QFETCH(bool, firstFixed);
        QFETCH(int, index);
        QCOMPARE(TabStripRules::dropIndex(strip(4), 4, firstFixed, 3, x), index);
    }

    void dropOnEmptyStrip()
    {
        // The fixed first tab must not push the index to 1 here, since that would lie past the end
        // of an empty strip.
        QCOMPARE(TabStripRules::dropIndex(QList<QRect>(), 0, true, 3, 400), 0);
    }

    void currentAfterMove_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("after");
        QTest::newRow("the current tab moves") << 3 << 3 << 1 << 1;
        // Taking out tab 1 shifts the current tab from 3 to 2, and putting it back at 4, behind
        // the current one, changes nothing more.
        QTest::newRow("a tab before the current one moves past it") << 3 << 1 << 4 << 2;
        QTest::newRow("a tab after the current one moves before it") << 2 << 4 << 1 << 3;
        QTest::newRow("a move elsewhere") << 1 << 3 << 4 << 1;
        QTest::newRow("no current tab") << -1 << 3 << 4 << -1;
    }
    void currentAfterMove()
    {
        QFETCH(int, current);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, after);
        QCOMPARE(TabStripRules::currentAfterMove(current, from, to), after);
    }

    void currentAfterRemove_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("removed");
        // The number of tabs after the removal, so 0 means there is nothing left to select and the
        // result is -1.
        QTest::addColumn<int>("remaining");
        QTest::addColumn<int>("after");
        QTest::newRow("closing the current tab selects the one before") << 3 << 3 << 4 << 2;
        QTest::newRow("closing the current first tab selects the new first") << 0 << 0 << 2 << 0;
        QTest::newRow("closing a tab before the current one") << 3 << 1 << 4 << 2;
        QTest::newRow("closing a tab after the current one") << 1 << 3 << 4 << 1;
        QTest::newRow("closing the last tab") << 0 << 0 << 0 << -1;
    }
    void currentAfterRemove()
    {
        QFETCH(int, current);
        QFETCH(int, removed);
        QFETCH(int, remaining);
        QFETCH(int, after);
        QCOMPARE(TabStripRules::currentAfterRemove(current, removed, remaining), after);
    }
};

QTEST_APPLESS_MAIN(tst_TabStripRules)
#include "tst_tabstriprules.moc"

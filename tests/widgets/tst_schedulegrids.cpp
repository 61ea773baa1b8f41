/*
 * Checks the schedule grid arithmetic on plain numbers, then drives the two grid widgets with
 * mouse events and reads back their bytes and pixels. A drag becomes a band of rows and columns,
 * and flip() inverts one bit in each cell of that band. A cell is one byte at row * 48 + column;
 * the board has one row per day, the setup frame one row per day and kind. The widget tests pick
 * window sizes that give cells of 10 by 20 pixels, so most expected bytes follow from dividing the
 * mouse position.
 */
#include "ai/setup/ktsetupscheduleframe.h"
#include "widgets/schedules/ktscheduleboard.h"
#include "widgets/schedules/ktscheduleframe.h"
#include "widgets/schedules/schedulegridrules.h"

#include <QSignalSpy>
#include <QtTest>

#include <vector>

using Band = ScheduleGridRules::Band;
// QTest needs the metatype to carry a Band as a data column and to fetch it again.
Q_DECLARE_METATYPE(Band)

namespace {

// The end values are one past the last row and column: makeBand(1, 2, 1, 2) is the single cell in
// row 1, column 1.
Band makeBand(int firstRow, int endRow, int firstColumn, int endColumn)
{
    Band band;
    band.firstRow = firstRow;
    band.endRow = endRow;
    band.firstColumn = firstColumn;
    band.endColumn = endColumn;
    return band;
}

// Sends press, move and release straight to the widget. The move names no button of its own but
// reports the left one as held, which is how a drag looks to a handler. Neither end may be
// QPoint(0, 0), because QTest would replace it with the widget's centre.
void drag(QWidget *widget, const QPoint &from, const QPoint &to)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, widget->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
}

} // namespace

class tst_ScheduleGrids : public QObject
{
    Q_OBJECT

private slots:
    void band_data();
    void band();
    void flip_data();
    void flip();
    void kindIndex_data();
    void kindIndex();

    void boardClickFlipsOneCell();
    void boardClickAtTheOriginFlipsNothingButReports();
    void boardTypeOneEditsBitOneOnly();
    void boardMoveOnlyCopiesTheCache();
    void boardGrabShowsSetCellInItsColour();
    void setupFrameEditsOnlyTheCurrentKind_data();
    void setupFrameEditsOnlyTheCurrentKind();
    void setupFrameColoursRowsByTheirKind();
    void setupFrameWithoutKindsOrRoom();
};

void tst_ScheduleGrids::band_data()
{
    // A 481 x 141 board: cells 10 pixels wide, rows 20 pixels high.
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<float>("rowHeight");
    QTest::addColumn<float>("cellWidth");
    QTest::addColumn<Band>("band");

    QTest::newRow("click without moving: one cell") << QPoint(15, 25) << QPoint(15, 25) << 20.0f << 10.0f << makeBand(1, 2, 1, 2);
    QTest::newRow("pixel (0, 0): no drag") << QPoint(0, 0) << QPoint(0, 0) << 20.0f << 10.0f << Band();
    // The start is column 400 / 10 = 40 and row 100 / 20 = 5. The end would be column 90, row 25,
    // so it is clamped to 47 and 6, and the band stores 48 and 7.
    QTest::newRow("past right and bottom: column 47, day 6")
            << QPoint(400, 100) << QPoint(900, 500) << 20.0f << 10.0f << makeBand(5, 7, 40, 48);
    // The negative start is clamped to cell (0, 0); the end is column 25 / 10 = 2, row 15 / 20 =
    // 0, stored as 3 and 1.
    QTest::newRow("past left and top: column 0, day 0")
            << QPoint(-30, -40) << QPoint(25, 15) << 20.0f << 10.0f << makeBand(0, 1, 0, 3);
    // The corners are put in order first: x 15 to 55 gives columns 1 to 5, y 25 to 65 gives rows 1
    // to 3.
    QTest::newRow("dragged backwards") << QPoint(55, 65) << QPoint(15, 25) << 20.0f << 10.0f << makeBand(1, 4, 1, 6);
    // A grid without room has cell sizes of zero, which must give an empty band and not a division
    // by zero.
    QTest::newRow("cells of zero width: nothing") << QPoint(3, 3) << QPoint(4, 4) << 0.0f << 0.0f << Band();
    QTest::newRow("rows of zero height: nothing") << QPoint(3, 3) << QPoint(4, 4) << 0.0f << 10.0f << Band();
}

void tst_ScheduleGrids::band()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(float, rowHeight);
    QFETCH(float, cellWidth);
    QFETCH(Band, band);
    const Band got = ScheduleGridRules::band(from, to, rowHeight, cellWidth, 7, 48);
    // For an empty band only the emptiness counts; its edges are left open, so they are compared
    // just for bands that hold cells.
    QCOMPARE(got.isEmpty(), band.isEmpty());
    if (!band.isEmpty()) {
        QCOMPARE(got.firstRow, band.firstRow);
        QCOMPARE(got.endRow, band.endRow);
        QCOMPARE(got.firstColumn, band.firstColumn);
        QCOMPARE(got.endColumn, band.endColumn);
    }
}

void tst_ScheduleGrids::flip_data()
{
    QTest::addColumn<int>("bit");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("kind");
    // The length 4 is passed with each literal because the data holds zero bytes, at which
    // QByteArray would otherwise stop.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // Two rows of two cells each shown (the band covers rows 0-1, columns 0-1).
    QTest::newRow("bit 0 inverts each cell") << 0 << 0 << 0 << QByteArray("\x01\x00\x03\x02", 4) << QByteArray("\x00\x01\x02\x03", 4);
    // Inverting bit 1 is an exclusive or with 2: 1, 0, 3, 2 become 3, 2, 1, 0.
    QTest::newRow("bit 1 leaves bit 0") << 1 << 0 << 0 << QByteArray("\x01\x00\x03\x02", 4) << QByteArray("\x03\x02\x01\x00", 4);
    // With a count the rows alternate between the kinds, so of two rows kind 1 owns the second. A
    // count of 0, as in the rows above, flips the band whatever the kind.
    QTest::newRow("count 2, kind 1: second row only") << 0 << 2 << 1 << QByteArray("\x00\x00\x00\x00", 4) << QByteArray("\x00\x00\x01\x01", 4);
    QTest::newRow("count 2, kind 7 (rsd): nothing") << 0 << 2 << 7 << QByteArray("\x00\x01\x00\x01", 4) << QByteArray("\x00\x01\x00\x01", 4);
    QTest::newRow("bit 9 is outside a byte: nothing") << 9 << 0 << 0 << QByteArray("\x00\x01\x00\x01", 4) << QByteArray("\x00\x01\x00\x01", 4);
    // The bit number wraps at 32, so 33 sets the value 2, while 9 stays 9 and its value 512 misses
    // the byte.
    QTest::newRow("bit 33 is bit 1") << 33 << 0 << 0 << QByteArray("\x00\x00\x00\x00", 4) << QByteArray("\x02\x02\x02\x02", 4);
}

void tst_ScheduleGrids::flip()
{
    QFETCH(int, bit);
    QFETCH(int, count);
    QFETCH(int, kind);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    std::vector<quint8> cells(2 * 48, 0);
    // Spreads the four bytes over the start of both rows: i = 0, 1, 2, 3 lands on cells 0, 1, 48,
    // 49.
    for (int i = 0; i < 4; ++i)
        cells[size_t((i / 2) * 48 + i % 2)] = quint8(before.at(i));
    ScheduleGridRules::flip(cells.data(), 2, makeBand(0, 2, 0, 2), bit, count, kind);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(int(cells[size_t((i / 2) * 48 + i % 2)]), int(quint8(after.at(i))));
    // Cell 2 is the first one right of the band and shows that the end column is excluded.
    QCOMPARE(int(cells[2]), 0);
}

void tst_ScheduleGrids::kindIndex_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("index");

    QTest::newRow("fd") << "fd" << 0;
    QTest::newRow("pld_lcd") << "pld_lcd" << 2;
    QTest::newRow("rsd") << "rsd" << 7;
    QTest::newRow("unknown keeps the previous") << "smoke" << 4;
}

void tst_ScheduleGrids::kindIndex()
{
    QFETCH(QString, kind);
    QFETCH(int, index);
    // The 4 plays the previous index. No known kind in the rows expects 4, so a lookup that
    // wrongly fell back would show.
    QCOMPARE(ScheduleGridRules::kindIndex(kind, 4), index);
}

void tst_ScheduleGrids::boardClickFlipsOneCell()
{
    ktScheduleFrame frame;
    // The frame keeps 30 pixels beside and above the board. The rest is 48 * 10 + 1 by 7 * 20 + 1,
    // which makes cells 10 wide and 20 high; the size check below guards the positions used after
    // it.
    frame.resize(30 + 481, 30 + 141);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QCOMPARE(frame.board()->size(), QSize(481, 141));
    QSignalSpy changed(&frame, &ktScheduleFrame::ChangeScheduleReq);

    QTest::mouseClick(frame.board(), Qt::LeftButton, Qt::NoModifier, QPoint(15, 25));
    QCOMPARE(changed.count(), 1);
    // This pointer is read again after the second drag, so the frame has to go on editing the same
    // buffer.
    const quint8 *map = frame.scheduleData();
    // Position (15, 25) is column 1 of day 1, hence byte 49; the loop also proves that no other
    // cell changed.
    for (int i = 0; i < ScheduleGridRules::WeekBytes; ++i)
        QCOMPARE(int(map[i]), i == 48 + 1 ? 1 : 0);

    // Starts in the last cell, column 47 of day 6, and ends far outside. Clamping keeps the band
    // to that one cell, so the same column one day earlier stays 0.
    drag(frame.board(), QPoint(470, 130), QPoint(900, 900));
    QCOMPARE(int(map[6 * 48 + 47]), 1);
    QCOMPARE(int(map[5 * 48 + 47]), 0);
}

void tst_ScheduleGrids::boardClickAtTheOriginFlipsNothingButReports()
{
    ktScheduleFrame frame;
    frame.resize(30 + 481, 30 + 141);
    frame.show();
    std::vector<quint8> week(ScheduleGridRules::WeekBytes, 0);
    quint8 modified = 0;
    frame.board()->setSchedule(week.data(), &modified);
    QSignalSpy changed(&frame, &ktScheduleFrame::ChangeScheduleReq);

    // QTest reads a null position as the centre, so the events go by hand.
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(0, 0), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame.board(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPoint(0, 0), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(frame.board(), &release);
    // The signal and the modified flag follow the release, not the result: both come although the
    // band is empty and the week stays zero.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(int(modified), 1);
    QCOMPARE(std::count(frame.scheduleData(), frame.scheduleData() + ScheduleGridRules::WeekBytes, quint8(0)),
             long(ScheduleGridRules::WeekBytes));

    // The right button must not edit; byte 49 is the cell under this position.
    QTest::mouseClick(frame.board(), Qt::RightButton, Qt::NoModifier, QPoint(15, 25));
    QCOMPARE(int(frame.scheduleData()[49]), 0);
}

void tst_ScheduleGrids::boardTypeOneEditsBitOneOnly()
{
    ktScheduleFrame frame;
    frame.resize(30 + 481, 30 + 141);
    frame.show();
    std::vector<quint8> week(ScheduleGridRules::WeekBytes, 0);
    week[49] = 1;
    frame.setSchedule(week.data());
    // Type 1 works on the value 2 and leaves bit 0 alone: byte 49 goes from 1 to 3, byte 50 from 0
    // to 2.
    frame.setScheduleType(1);
    QTest::mouseClick(frame.board(), Qt::LeftButton, Qt::NoModifier, QPoint(15, 25));
    QTest::mouseClick(frame.board(), Qt::LeftButton, Qt::NoModifier, QPoint(25, 25));
    QCOMPARE(int(frame.scheduleData()[49]), 3);
    QCOMPARE(int(frame.scheduleData()[50]), 2);
}

void tst_ScheduleGrids::boardMoveOnlyCopiesTheCache()
{
    ktScheduleFrame frame;
    frame.resize(30 + 481, 30 + 141);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    ktScheduleBoard *board = frame.board();
    // Taken once the window is exposed, so that the first painting is not counted as part of the
    // drag.
    const int before = board->cacheRepaints();
    QTest::mousePress(board, Qt::LeftButton, Qt::NoModifier, QPoint(15, 25));
    for (int x = 20; x < 200; x += 20) {
        QMouseEvent move(QEvent::MouseMove, QPoint(x, 60), board->mapToGlobal(QPoint(x, 60)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(board, &move);
        // repaint() paints at once, where update() could merge several moves into one painting and
        // hide a cache redraw.
        board->repaint();
    }
    QCOMPARE(board->cacheRepaints(), before);
    QTest::mouseRelease(board, Qt::LeftButton, Qt::NoModifier, QPoint(200, 60));
    // The release changes cells and so costs one redraw of the cache; the change of type costs
    // another. Both are counted without returning to the event loop.
    QCOMPARE(board->cacheRepaints(), before + 1);
    frame.setScheduleType(1);
    QCOMPARE(board->cacheRepaints(), before + 2);
}

void tst_ScheduleGrids::boardGrabShowsSetCellInItsColour()
{
    ktScheduleFrame frame;
    frame.resize(30 + 481, 30 + 141);
    frame.show();
    std::vector<quint8> week(ScheduleGridRules::WeekBytes, 0);
    // Day 2, column 10 covers x 100 to 109 and y 40 to 59, so (105, 50) is inside it, while x 125
    // falls in column 12, which is not set.
    week[2 * 48 + 10] = 1;
    frame.setSchedule(week.data());
    const QImage image = frame.board()->grab().toImage();
    QCOMPARE(image.pixelColor(105, 50), QColor(0, 150, 30));
    QVERIFY(image.pixelColor(125, 50) != QColor(0, 150, 30));
}

void tst_ScheduleGrids::setupFrameEditsOnlyTheCurrentKind_data()
{
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    // Row * 48 + column of the one byte expected to flip, or -1 for none. Positions count x from
    // the grid's left edge and y from the frame's top, with 30 pixels of ruler: (15, 35) is row 0,
    // column 1, and (15, 55) is row 1.
    QTest::addColumn<int>("flippedByte");

    // Count 2: rows 20 pixels high; without a list row 0 = Sunday "fd", row 1 = Sunday "pvd".
    const QStringList fixed;
    QTest::newRow("fd on its row") << fixed << "fd" << QPoint(15, 35) << QPoint(15, 35) << 1;
    QTest::newRow("pvd on its row") << fixed << "pvd" << QPoint(15, 55) << QPoint(15, 55) << 48 + 1;
    QTest::newRow("fd on a pvd row: nothing") << fixed << "fd" << QPoint(15, 55) << QPoint(15, 55) << -1;
    // The fixed index of "rsd" is 7, which no row can have when the count is 2.
    QTest::newRow("rsd with two kinds: nothing") << fixed << "rsd" << QPoint(15, 35) << QPoint(15, 55) << -1;
    // A drag that starts or ends outside the grid is dropped whole here, whereas the board clamps
    // it.
    QTest::newRow("starting in the labels: nothing") << fixed << "fd" << QPoint(-5, 35) << QPoint(15, 35) << -1;
    QTest::newRow("ending in the ruler: nothing") << fixed << "fd" << QPoint(15, 35) << QPoint(15, 20) << -1;
    // The device lists "pvd" and "cc": their rows are 0 and 1, whatever their fixed index.
    const QStringList pvdCc{"pvd", "cc"};
    // The drag covers rows 0 and 1, yet only the row at the kind's place in the list may flip.
    QTest::newRow("listed pvd edits row 0") << pvdCc << "pvd" << QPoint(15, 35) << QPoint(15, 55) << 1;
    QTest::newRow("listed cc edits row 1") << pvdCc << "cc" << QPoint(15, 35) << QPoint(15, 55) << 48 + 1;
    QTest::newRow("fd not listed: nothing") << pvdCc << "fd" << QPoint(15, 35) << QPoint(15, 55) << -1;
    QTest::newRow("listed order reversed") << QStringList{"cc", "pvd"} << "cc" << QPoint(15, 35) << QPoint(15, 55)
                                           << 1;
}

void tst_ScheduleGrids::setupFrameEditsOnlyTheCurrentKind()
{
    QFETCH(QStringList, kinds);
    QFETCH(QString, kind);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(int, flippedByte);

    ktSetupScheduleFrame frame;
    const int label = frame.labelWidth();
    // Seven days of two kinds make 14 rows of 20 pixels below the ruler.
    frame.resize(label + 1 + 480, 31 + 14 * 20);
    frame.show();
    std::vector<quint8> maps(2 * ScheduleGridRules::WeekBytes, 0);
    quint8 modified = 0;
    frame.setKinds(kinds);
    frame.setSchedules(maps.data(), &modified, 2);
    frame.setAlarmType(kind);
    QSignalSpy changed(&frame, &ktSetupScheduleFrame::ChangeSchedule);

    // The label width is asked of the frame, so the rows can give their positions without knowing
    // it.
    const QPoint grid(label, 0);
    drag(&frame, from + grid, to + grid);
    // Rows that flip nothing still expect one signal and a set flag.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(int(modified), 1);
    for (int i = 0; i < 2 * ScheduleGridRules::WeekBytes; ++i)
        QCOMPARE(int(frame.schedules()[i]), i == flippedByte ? 1 : 0);
}

void tst_ScheduleGrids::setupFrameColoursRowsByTheirKind()
{
    // "cc" listed first: Sunday's first row is drawn in the cross-counting
    // colour, its second in the PVD one.
    ktSetupScheduleFrame frame;
    const int label = frame.labelWidth();
    frame.resize(label + 1 + 480, 31 + 14 * 20);
    frame.show();
    std::vector<quint8> maps(2 * ScheduleGridRules::WeekBytes, 0);
    maps[5] = 1;
    maps[48 + 5] = 1;
    frame.setKinds({"cc", "pvd"});
    frame.setSchedules(maps.data(), nullptr, 2);
    const QImage image = frame.grab().toImage();
    // The colour goes by the kind's fixed index, 3 for "cc" and 1 for "pvd", not by its place in
    // the list, which is 0 and 1 here.
    QCOMPARE(image.pixelColor(label + 55, 30 + 10), ScheduleGridRules::kindColour(3));
    QCOMPARE(image.pixelColor(label + 55, 30 + 30), ScheduleGridRules::kindColour(1));
}

void tst_ScheduleGrids::setupFrameWithoutKindsOrRoom()
{
    ktSetupScheduleFrame fresh;
    fresh.resize(300, 200);
    fresh.show();
    QSignalSpy changed(&fresh, &ktSetupScheduleFrame::ChangeSchedule);
    // Dragging before a schedule was ever set must still report once and must not touch a map.
    drag(&fresh, QPoint(fresh.labelWidth() + 20, 50), QPoint(fresh.labelWidth() + 80, 90));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(fresh.count(), 0);
    fresh.grab();

    fresh.setSchedules(nullptr, nullptr, 0);
    drag(&fresh, QPoint(fresh.labelWidth() + 20, 50), QPoint(fresh.labelWidth() + 80, 90));
    fresh.grab();

    std::vector<quint8> maps(2 * ScheduleGridRules::WeekBytes, 0);
    ktSetupScheduleFrame tiny;
    tiny.setSchedules(maps.data(), nullptr, 2);
    // Leaves about 3 by 3 pixels for 48 columns and 14 rows. The drag may not flip anything, and
    // grab() forces a painting at that size.
    tiny.resize(tiny.labelWidth() + 3, 33);
    tiny.show();
    drag(&tiny, QPoint(tiny.labelWidth() + 1, 31), QPoint(tiny.labelWidth() + 2, 32));
    tiny.grab();
    QCOMPARE(std::count(tiny.schedules(), tiny.schedules() + 2 * ScheduleGridRules::WeekBytes, quint8(0)),
             long(2 * ScheduleGridRules::WeekBytes));

    ktScheduleFrame smallFrame;
    smallFrame.resize(32, 32);
    smallFrame.show();
    // Nothing is compared for this frame; the click and the painting just have to come through
    // with 2 pixels of board.
    QTest::mouseClick(smallFrame.board(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    smallFrame.grab();
}

QTEST_MAIN(tst_ScheduleGrids)
#include "tst_schedulegrids.moc"

// The local playback timeline: its geometry, zoom and paging, how overlapping
// recordings are drawn, the play pointers, and which clicks reach the page as
// a seek.
#include "localrecord/playback/widget_localplayback_timectrl.h"
#include "core/languagetable.h"
#include "storage/localconfig.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

#include <cstdlib>
#include <memory>

using Span = Widget_LocalPlayback_TimeCtrl::RecordSpan;
// Lets a QList<Span> be a column type in the data-driven tests. addColumn and QFETCH store values
// through the metatype system, and the macro has to stand at global scope, outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(Span)

namespace {

// At a width of 1000 a division is 66 pixels, and at zoom level 0 (two hours
// a division) an hour is 33 pixels: whole hours fall on whole pixels.
constexpr int kWidth = 1000;
constexpr int kHourPx = 33;

// Builds a record time in a fixed year and month, so that two spans can differ only by day and
// time of day. The time must be valid: an invalid QTime reports -1 for its parts, which would wrap
// to 255 in the 8-bit fields.
DevTime devTime(int day, const QTime &t)
{
    DevTime d;
    d.year = 2026;
    d.month = 12;
    d.day = quint8(day);
    d.hour = quint8(t.hour());
    d.minute = quint8(t.minute());
    d.second = quint8(t.second());
    return d;
}

// Start and end take separate days so that a span can lie on the day before or cross midnight,
// e.g. startDay 15 with endDay 16. Left at their defaults, both ends fall on the same day and the
// type is the normal one, 1.
Span span(const QTime &start, const QTime &end, int type = 1, const QColor &color = Qt::green, int startDay = 16,
          int endDay = 16)
{
    Span s;
    s.color = color;
    s.start = devTime(startDay, start);
    s.end = devTime(endDay, end);
    s.recordType = type;
    return s;
}

// Gives each test a fresh, parentless widget that dies with the returned pointer, so no zoom
// level, pointer or span leaks from one test into the next. The width is only settled once events
// run, which is why tests that depend on pixel positions first wait for pixelsPerDivision() with
// QTRY_COMPARE.
std::unique_ptr<Widget_LocalPlayback_TimeCtrl> makeTimeline(int width = kWidth)
{
    auto timeline = std::make_unique<Widget_LocalPlayback_TimeCtrl>();
    timeline->setRowMode(4);
    timeline->setFixedWidth(width);
    timeline->show();
    return timeline;
}

// x of a time of day at zoom level 0; whole pixels for multiples of 20 minutes.
int hourX(int hour, int minute = 0)
{
    // The scale starts at x 120, right of the row labels. The multiplication comes before the
    // integer division to keep the minutes: 10:20 is 620 minutes, 620 * 33 / 60 = 341, so x is
    // 461.
    return 120 + (hour * 60 + minute) * kHourPx / 60;
}

// A point inside a row's bar. The scale takes the top 30 pixels, rows follow every 25, and a bar
// is 20 high, so 12 down is well within it: row 1 gives y 67, in a bar that covers 55 to 74. The
// row is the one on screen, which in one-row mode is always 0.
QPoint rowPoint(int x, int row)
{
    return QPoint(x, 30 + 25 * row + 12);
}

// Sends the move directly, with the held buttons stated: with the left button the widget sees a
// drag, with none it sees a hover. sendEvent delivers before it returns, so the event can live on
// the stack and the result can be checked on the next line.
void moveTo(QWidget *widget, const QPoint &pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(QEvent::MouseMove, pos, Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// Drives the widget through its public calls and synthetic mouse events, then checks its getters,
// its grabbed image and the SendChangePos signal. Qt Test runs initTestCase first and then the
// slots in order, and a slot with a _data companion runs once for each row that companion adds.
class tst_Widget_LocalPlayback_TimeCtrl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void spanRecordLayout();
    void geometryFollowsWidth_data();
    void geometryFollowsWidth();
    void zoomAnchorsTheView_data();
    void zoomAnchorsTheView();
    void pagingStopsAtTheDay_data();
    void pagingStopsAtTheDay();
    void finerSyncZoomFollowsThePick();
    void draggingTheScale();
    void overlappingSpans_data();
    void overlappingSpans();
    void paintShowsBarsAndPointers();
    void rowsOutsideTheTimelineAreIgnored();
    void containsTime_data();
    void containsTime();
    void cursorState();
    void rowMode();
    void clickSeeks_data();
    void clickSeeks();
    void oneRowModeSeeksTheCurrentRow();
    void syncClickSeeksUpToTheLatestEnd();
    void hoverText();
};

void tst_Widget_LocalPlayback_TimeCtrl::initTestCase()
{
    // The function hands back a reference, so this assignment sets the channel count that the
    // timelines take their rows from. It has to happen before the first timeline is built;
    // rowsOutsideTheTimelineAreIgnored relies on the resulting 16 rows.
    getMaxPlaybackChannels() = 16;
    // The path is built from an environment variable that the test run has to set to the source
    // directory; unset, it would point at the root of the file system.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
}

void tst_Widget_LocalPlayback_TimeCtrl::spanRecordLayout()
{
    // The panes hand over the record byte for byte: check the fields land
    // where the 64-byte layout puts them.
    Span s = span(QTime(1, 2, 3), QTime(4, 5, 6), 0x100, QColor(1, 2, 3));
    // Read as raw bytes, so a reordered, resized or padded field shows up here even though all
    // code using the names would still compile. The values differ from field to field, so a swap
    // is noticed too.
    const auto *bytes = reinterpret_cast<const uchar *>(&s);
    QCOMPARE(sizeof(Span), size_t(64));
    for (int i = 0; i < 12; ++i)
        QCOMPARE(int(bytes[i]), 0);
    // The start time sits at offset 32 with the year in two bytes, low byte first; month, day,
    // hour, minute and second follow in one byte each.
    QCOMPARE(int(bytes[32]) | int(bytes[33]) << 8, 2026);
    QCOMPARE(int(bytes[34]), 12);
    QCOMPARE(int(bytes[36]), 1);
    QCOMPARE(int(bytes[38]), 3);
    // The end time begins at offset 40, with the same inner layout as the start, so its hour is at
    // 40 + 4.
    QCOMPARE(int(bytes[44]), 4);
    // The type 0x100 needs the second byte, so a field cut down to one byte would read as 0 here.
    QCOMPARE(int(bytes[48]) | int(bytes[49]) << 8, 0x100);
    QCOMPARE(*reinterpret_cast<const QColor *>(bytes + 12), QColor(1, 2, 3));
}

void tst_Widget_LocalPlayback_TimeCtrl::geometryFollowsWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pixelsPerDivision");
    QTest::addColumn<int>("rightMargin");
    // The twelve divisions and both margins fill the width exactly: 120 + 12 * 66 + 88 = 1000. The
    // right margin takes up what the division into whole pixels leaves over, so it varies from
    // width to width.
    QTest::newRow("1000") << 1000 << 66 << 88;
    QTest::newRow("1920") << 1920 << 143 << 84;
    // Too narrow for a pixel a division: still one, so nothing divides by zero.
    QTest::newRow("211") << 211 << 1 << 79;
    // Even at one pixel a division the sum holds: 120 + 12 * 1 + 18 = 150.
    QTest::newRow("150") << 150 << 1 << 18;
}

void tst_Widget_LocalPlayback_TimeCtrl::geometryFollowsWidth()
{
    QFETCH(int, width);
    QFETCH(int, pixelsPerDivision);
    QFETCH(int, rightMargin);
    auto timeline = makeTimeline(width);
    QTRY_COMPARE(timeline->pixelsPerDivision(), pixelsPerDivision);
    QCOMPARE(timeline->rightMargin(), rightMargin);
    // 30 pixels of scale plus four rows of 25.
    QCOMPARE(timeline->height(), 130);

    // Zooming, paging, mapping and painting work at any width.
    timeline->addSpan(0, span(QTime(8, 0), QTime(9, 0)));
    timeline->setCursorShown(0, true, false);
    timeline->setCursorTime(0, 12, 0, 0, false);
    timeline->btnZoomOut();
    timeline->btnForward();
    // x 120 is the first pixel of the scale and maps to a time; 119 still belongs to the labels
    // and gives an invalid one.
    QVERIFY(timeline->timeAt(120).isValid());
    QVERIFY(!timeline->timeAt(119).isValid());
    QVERIFY(!timeline->grab().isNull());
    QTest::mouseClick(timeline.get(), Qt::LeftButton, {}, rowPoint(120, 0));
}

// The view starts at the division that holds the anchor, pulled back if twelve divisions from
// there would pass midnight. At level 1 they span 12 hours, so 20:00 gives 12:00; at level 5 they
// span one hour, so 10:07:40 rounds down to 10:05, which is division 605 / 5 = 121. A last label
// of 00:00 is the midnight that ends the day.
void tst_Widget_LocalPlayback_TimeCtrl::zoomAnchorsTheView_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QTime>("anchor");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<QTime>("viewStart");
    QTest::addColumn<int>("firstDivision");
    QTest::addColumn<QString>("firstLabel");
    QTest::addColumn<QString>("lastLabel");
    // The view never runs past midnight.
    QTest::newRow("level 1 at 20:00") << 1 << QTime(20, 0) << false << QTime(12, 0) << 12 << "12:00" << "00:00";
    QTest::newRow("level 1 at 08:30") << 1 << QTime(8, 30) << false << QTime(8, 0) << 8 << "08:00" << "20:00";
    QTest::newRow("level 1 at 12:00") << 1 << QTime(12, 0) << false << QTime(12, 0) << 12 << "12:00" << "00:00";
    QTest::newRow("level 2 at 09:45") << 2 << QTime(9, 45) << false << QTime(9, 30) << 19 << "09:30" << "15:30";
    QTest::newRow("level 5 at 10:07") << 5 << QTime(10, 7, 40) << false << QTime(10, 5) << 121 << "10:05" << "11:05";
    QTest::newRow("level 5 at 23:30") << 5 << QTime(23, 30) << false << QTime(23, 0) << 276 << "23:00" << "00:00";
    QTest::newRow("back to level 0") << 0 << QTime(15, 0) << false << QTime(0, 0) << 0 << "00:00" << "00:00";
    QTest::newRow("sync anchor") << 1 << QTime(8, 30) << true << QTime(8, 0) << 8 << "08:00" << "20:00";
}

void tst_Widget_LocalPlayback_TimeCtrl::zoomAnchorsTheView()
{
    QFETCH(int, level);
    QFETCH(QTime, anchor);
    QFETCH(bool, sync);
    QFETCH(QTime, viewStart);
    QFETCH(int, firstDivision);
    QFETCH(QString, firstLabel);
    QFETCH(QString, lastLabel);
    auto timeline = makeTimeline();
    timeline->setCurrentRow(2);
    // Comes before the times are set, because showing a position puts it back to midnight.
    timeline->setCursorShown(2, true, sync);
    // The other play position must not steer the zoom.
    timeline->setCursorTime(2, 3, 0, 0, !sync);
    timeline->setCursorTime(2, anchor.hour(), anchor.minute(), anchor.second(), sync);
    // btnZoomOut raises the level and makes the scale finer, btnZoomIn lowers it. One step out is
    // taken in any case, so the level 0 row really leaves the whole-day view and comes back.
    timeline->btnZoomOut();
    while (timeline->zoomLevel() < level)
        timeline->btnZoomOut();
    while (timeline->zoomLevel() > level)
        timeline->btnZoomIn();
    QCOMPARE(timeline->viewStart(), viewStart);
    QCOMPARE(timeline->firstDivision(), firstDivision);
    QCOMPARE(timeline->lastDivision(), firstDivision + 12);
    // The divisions of a level always add up to one day: 24 of 60 minutes at level 1, 288 of 5
    // minutes at level 5.
    QCOMPARE(timeline->maxDivision() * timeline->minutesPerDivision(), 1440);
    QCOMPARE(timeline->scrollOffset(), 0);
    const QStringList labels = timeline->scaleLabels();
    // Twelve divisions have thirteen boundaries, and with no scroll offset each of them is
    // labelled.
    QCOMPARE(labels.size(), 13);
    QCOMPARE(labels.first(), firstLabel);
    QCOMPARE(labels.last(), lastLabel);
}

// One step moves the view by one division, and a step that would leave the day changes nothing.
// From 08:00 at level 1, three steps reach 11:00, while ten stop at 12:00, the last start from
// which twelve hours still fit. At level 0 the view is the whole day, so there is nowhere to go.
void tst_Widget_LocalPlayback_TimeCtrl::pagingStopsAtTheDay_data()
{
    QTest::addColumn<QTime>("anchor");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("steps"); // > 0 btnForward, < 0 btnNext
    QTest::addColumn<QTime>("viewStart");
    QTest::addColumn<int>("firstDivision");
    QTest::newRow("earlier at the start of the day") << QTime(0, 0) << 1 << -1 << QTime(0, 0) << 0;
    QTest::newRow("later at the end of the day") << QTime(20, 0) << 1 << 1 << QTime(12, 0) << 12;
    QTest::newRow("later within the day") << QTime(8, 0) << 1 << 3 << QTime(11, 0) << 11;
    QTest::newRow("later runs into the end") << QTime(8, 0) << 1 << 10 << QTime(12, 0) << 12;
    QTest::newRow("earlier runs into the start") << QTime(1, 0) << 2 << -5 << QTime(0, 0) << 0;
    QTest::newRow("no paging at level 0") << QTime(8, 0) << 0 << 3 << QTime(0, 0) << 0;
}

void tst_Widget_LocalPlayback_TimeCtrl::pagingStopsAtTheDay()
{
    QFETCH(QTime, anchor);
    QFETCH(int, level);
    QFETCH(int, steps);
    QFETCH(QTime, viewStart);
    QFETCH(int, firstDivision);
    auto timeline = makeTimeline();
    timeline->setCursorShown(0, true, false);
    timeline->setCursorTime(0, anchor.hour(), anchor.minute(), anchor.second(), false);
    for (int i = 0; i < level; ++i)
        timeline->btnZoomOut();
    // Go by the direction, not the names: btnForward pages to later times, btnNext to earlier
    // ones.
    for (int i = 0; i < std::abs(steps); ++i)
        steps > 0 ? timeline->btnForward() : timeline->btnNext();
    QCOMPARE(timeline->viewStart(), viewStart);
    QCOMPARE(timeline->firstDivision(), firstDivision);
    QCOMPARE(timeline->lastDivision(), firstDivision + 12);

    // The zoom levels end at 0 and 5.
    for (int i = 0; i < 8; ++i)
        timeline->btnZoomOut();
    // Eight presses are more than the five steps there are, so the surplus ones must be ignored.
    // The same holds on the way back to 0.
    QCOMPARE(timeline->zoomLevel(), 5);
    QCOMPARE(timeline->minutesPerDivision(), 5);
    for (int i = 0; i < 8; ++i)
        timeline->btnZoomIn();
    QCOMPARE(timeline->zoomLevel(), 0);
    QCOMPARE(timeline->minutesPerDivision(), 120);
}

void tst_Widget_LocalPlayback_TimeCtrl::finerSyncZoomFollowsThePick()
{
    auto timeline = makeTimeline();
    timeline->addSpan(0, span(QTime(0, 0), QTime(23, 0)));
    timeline->setCursorShown(0, true, true);
    // The play position at 01:00 alone would anchor the finer view at 01:00, which ends at 13:00
    // and would lose the pick.
    timeline->setCursorTime(0, 1, 0, 0, true);
    // Pick 18:00 in synchronous play: the finer view pages on until the pick
    // lies within its first nine divisions.
    QTest::mouseClick(timeline.get(), Qt::LeftButton, {}, rowPoint(hourX(18), 0));
    QCOMPARE(timeline->pickedTime(), QTime(18, 0));
    timeline->btnZoomOut();
    // From 01:00 the view moves on until 18:00 is nine one-hour divisions from the start, hence
    // 09:00.
    QCOMPARE(timeline->viewStart(), QTime(9, 0));
    QCOMPARE(timeline->firstDivision(), 9);
}

void tst_Widget_LocalPlayback_TimeCtrl::draggingTheScale()
{
    auto timeline = makeTimeline();
    QTRY_COMPARE(timeline->pixelsPerDivision(), 66);
    timeline->setCursorShown(0, true, false);
    timeline->setCursorTime(0, 8, 0, 0, false);
    // y 15 lies in the 30-pixel scale; a press further down would land in a row and count as a
    // click there.
    const QPoint start(500, 15);

    // Level 0 shows the whole day: the scale does not move.
    QTest::mousePress(timeline.get(), Qt::LeftButton, {}, start);
    moveTo(timeline.get(), start - QPoint(40, 0), Qt::LeftButton);
    QCOMPARE(timeline->scrollOffset(), 0);
    QCOMPARE(timeline->viewStart(), QTime(0, 0));
    QTest::mouseRelease(timeline.get(), Qt::LeftButton, {}, start - QPoint(40, 0));

    timeline->btnZoomOut(); // 08:00 - 20:00, an hour a division
    QTest::mousePress(timeline.get(), Qt::LeftButton, {}, start);
    // Towards earlier times: the offset grows until a division passes.
    moveTo(timeline.get(), start + QPoint(30, 0), Qt::LeftButton);
    QCOMPARE(timeline->scrollOffset(), 30);
    QCOMPARE(timeline->viewStart(), QTime(8, 0));
    moveTo(timeline.get(), start + QPoint(70, 0), Qt::LeftButton);
    // 70 pixels are one division of 66 and 4 over, so the view steps back an hour and keeps the 4
    // as its offset.
    QCOMPARE(timeline->viewStart(), QTime(7, 0));
    QCOMPARE(timeline->firstDivision(), 7);
    QCOMPARE(timeline->scrollOffset(), 4);
    // With an offset the thirteenth boundary is pushed past the right end of the scale, so one
    // label fewer is left.
    QCOMPARE(timeline->scaleLabels().size(), 12);
    // Back towards later times.
    moveTo(timeline.get(), start + QPoint(60, 0), Qt::LeftButton);
    QCOMPARE(timeline->viewStart(), QTime(8, 0));
    QCOMPARE(timeline->firstDivision(), 8);
    // Each move counts from the one before: 10 pixels back from an offset of 4 would give -6, so
    // the view steps on to 08:00 and the offset becomes -6 + 66 = 60. 08:00 is thereby drawn
    // exactly 10 pixels left of where it was, with no jump at the change of division.
    QCOMPARE(timeline->scrollOffset(), 60);
    QTest::mouseRelease(timeline.get(), Qt::LeftButton, {}, start);

    // At the start of the day the scale cannot be dragged earlier.
    auto early = makeTimeline();
    QTRY_COMPARE(early->pixelsPerDivision(), 66);
    early->btnZoomOut();
    QTest::mousePress(early.get(), Qt::LeftButton, {}, start);
    moveTo(early.get(), start + QPoint(100, 0), Qt::LeftButton);
    moveTo(early.get(), start + QPoint(200, 0), Qt::LeftButton);
    // The offset must stay 0 too, not just the view start, or the scale would slide away from
    // midnight. Two moves are made so that a leftover from the first would show.
    QCOMPARE(early->viewStart(), QTime(0, 0));
    QCOMPARE(early->firstDivision(), 0);
    QCOMPARE(early->scrollOffset(), 0);
}

// Spans are taken in the order added. One that ends no later than the running end is dropped; one
// that overlaps it is cut to start there. 08:00-10:00 followed by 09:00-12:00 thus gives bars from
// 384 to 450 and from 450 to 516. Each data row lists the bar edges in pixels and the indexes of
// the spans that got a bar.
void tst_Widget_LocalPlayback_TimeCtrl::overlappingSpans_data()
{
    QTest::addColumn<QList<Span>>("spans");
    QTest::addColumn<QList<int>>("edges"); // left, right of each painted bar, in order
    QTest::addColumn<QList<int>>("shown"); // the span index of each painted bar

    const int h8 = hourX(8), h9 = hourX(9), h10 = hourX(10), h11 = hourX(11), h12 = hourX(12);
    QTest::newRow("apart") << QList<Span>{span(QTime(8, 0), QTime(9, 0)), span(QTime(10, 0), QTime(11, 0))}
                           << QList<int>{h8, h9, h10, h11} << QList<int>{0, 1};
    QTest::newRow("later starts where the earlier ended")
        << QList<Span>{span(QTime(8, 0), QTime(10, 0)), span(QTime(9, 0), QTime(12, 0), 4)}
        << QList<int>{h8, h10, h10, h12} << QList<int>{0, 1};
    QTest::newRow("ending inside the earlier is not drawn")
        << QList<Span>{span(QTime(8, 0), QTime(12, 0)), span(QTime(9, 0), QTime(10, 0), 2)}
        << QList<int>{h8, h12} << QList<int>{0};
    QTest::newRow("ending with the earlier is not drawn")
        << QList<Span>{span(QTime(8, 0), QTime(12, 0)), span(QTime(9, 0), QTime(12, 0), 2)}
        << QList<int>{h8, h12} << QList<int>{0};
    // The third span starts after the second has ended. Measured against the second alone it would
    // be drawn, but the first still runs until 12:00.
    QTest::newRow("the running end, not the last span's")
        << QList<Span>{span(QTime(8, 0), QTime(12, 0)), span(QTime(9, 0), QTime(10, 0)),
                       span(QTime(11, 0), QTime(12, 0))}
        << QList<int>{h8, h12} << QList<int>{0};
    // A zero-length alarm span is a one-pixel bar; a normal span after it
    // does not cover it, an alarm span may.
    QTest::newRow("lower priority stays right of a higher one")
        << QList<Span>{span(QTime(9, 0), QTime(9, 0), 2), span(QTime(9, 0), QTime(11, 0), 1)}
        << QList<int>{h9, h9 + 1, h9 + 1, h11} << QList<int>{0, 1};
    // The second bar starts on the very pixel of the first, 417, where the data row before had to
    // move on to 418.
    QTest::newRow("equal priority may cover")
        << QList<Span>{span(QTime(9, 0), QTime(9, 0), 2), span(QTime(9, 0), QTime(11, 0), 2)}
        << QList<int>{h9, h9 + 1, h9, h11} << QList<int>{0, 1};
    QTest::newRow("unknown type counts as normal")
        << QList<Span>{span(QTime(9, 0), QTime(9, 0), 1), span(QTime(9, 0), QTime(11, 0), 0x4000)}
        << QList<int>{h9, h9 + 1, h9, h11} << QList<int>{0, 1};
    // Ends compare as whole date-times: a span of the day before ends
    // earlier, whatever its time of day.
    QTest::newRow("a span of the day before does not hide a later one")
        << QList<Span>{span(QTime(10, 0), QTime(11, 0), 1, Qt::green, 15, 15), span(QTime(9, 0), QTime(10, 0))}
        << QList<int>{h10, h11, h9, h10} << QList<int>{0, 1};
    // Positions come from the time of day alone, so the first span would run backwards from 23:00
    // to 01:00 and gets no bar. Its end on the 16th still counts, and cuts the second span's start
    // from 00:30 to 01:00.
    QTest::newRow("the span after one from the day before starts at its end")
        << QList<Span>{span(QTime(23, 0), QTime(1, 0), 1, Qt::green, 15, 16), span(QTime(0, 30), QTime(2, 0))}
        << QList<int>{hourX(1), hourX(2)} << QList<int>{1};
}

void tst_Widget_LocalPlayback_TimeCtrl::overlappingSpans()
{
    QFETCH(QList<Span>, spans);
    QFETCH(QList<int>, edges);
    QFETCH(QList<int>, shown);
    auto timeline = makeTimeline();
    QTRY_COMPARE(timeline->pixelsPerDivision(), 66);
    for (const Span &s : spans)
        timeline->addSpan(1, s);
    const QList<Widget_LocalPlayback_TimeCtrl::PaintedBar> bars = timeline->paintedBars(1);
    QList<int> paintedEdges;
    QList<int> paintedSpans;
    // A painted bar points at the span kept by the widget, so its place in this list is its index
    // in the order added. A pointer that is not in the list would give -1 and fail the comparison.
    const QList<const Span *> kept = timeline->spans(1);
    for (const Widget_LocalPlayback_TimeCtrl::PaintedBar &bar : bars) {
        // Uses left plus width because QRect::right() is one pixel less; this way bars that touch
        // share the same edge value.
        paintedEdges << bar.rect.left() << bar.rect.left() + bar.rect.width();
        paintedSpans << int(kept.indexOf(bar.span));
        QCOMPARE(bar.rect.top(), 30 + 25);
        QCOMPARE(bar.rect.height(), 20);
    }
    QCOMPARE(paintedEdges, edges);
    QCOMPARE(paintedSpans, shown);
    // The spans went to row 1 only, so nothing may turn up in its neighbour.
    QVERIFY(timeline->paintedBars(0).isEmpty());
}

void tst_Widget_LocalPlayback_TimeCtrl::paintShowsBarsAndPointers()
{
    auto timeline = makeTimeline();
    QTRY_COMPARE(timeline->pixelsPerDivision(), 66);
    timeline->addSpan(0, span(QTime(8, 0), QTime(10, 0), 1, QColor(0, 200, 0)));
    timeline->addSpan(0, span(QTime(9, 0), QTime(12, 0), 4, QColor(250, 250, 0)));
    timeline->addSpan(2, span(QTime(2, 0), QTime(4, 0), 2, QColor(200, 0, 0)));
    timeline->setCursorShown(3, true, false);
    timeline->setCursorTime(3, 6, 0, 0, false);
    // Shown but out of the widget's four rows: never drawn.
    timeline->setCursorShown(5, true, false);
    QImage image = timeline->grab().toImage();
    // Ten pixels into the bar of row 0; adding 50 moves down two rows. The coordinates fit the
    // grabbed image at a device pixel ratio of 1.
    const int y0 = 30 + 10;
    // 09:00 lies in both spans: the earlier one keeps its colour up to 10:00, and the later one
    // only shows from there on.
    QCOMPARE(image.pixelColor(hourX(9), y0), QColor(0, 200, 0));
    QCOMPARE(image.pixelColor(hourX(11), y0), QColor(250, 250, 0));
    QCOMPARE(image.pixelColor(hourX(3), y0 + 50), QColor(200, 0, 0));
    // The background colour of a row: the bar at 03:00 belongs to row 2 and must not reach up into
    // row 0.
    QCOMPARE(image.pixelColor(hourX(3), y0), QColor(199, 214, 222));
    // Row 3 has no spans, so the black pixel can only be its pointer; an hour further on there is
    // plain background.
    QCOMPARE(image.pixelColor(hourX(6), 30 + 75 + 10), QColor(0, 0, 0));
    QCOMPARE(image.pixelColor(hourX(7), 30 + 75 + 10), QColor(199, 214, 222));

    // Cleared rows and moved pointers show at the next paint.
    timeline->clearRow(0);
    timeline->setCursorTime(3, 7, 0, 0, false);
    image = timeline->grab().toImage();
    QCOMPARE(image.pixelColor(hourX(9), y0), QColor(199, 214, 222));
    QCOMPARE(image.pixelColor(hourX(6), 30 + 75 + 10), QColor(199, 214, 222));
    QCOMPARE(image.pixelColor(hourX(7), 30 + 75 + 10), QColor(0, 0, 0));

    // Synchronous play: one white pointer down all rows instead of the rows' own.
    timeline->setCursorShown(0, true, true);
    timeline->setCursorTime(0, 10, 0, 0, true);
    image = timeline->grab().toImage();
    QCOMPARE(image.pixelColor(hourX(10), 30 + 25 + 10), QColor(255, 255, 255));
    QCOMPARE(image.pixelColor(hourX(10), 30 + 75 + 10), QColor(255, 255, 255));
    // Row 3 still has its own pointer set to 07:00, but it is not painted as long as synchronous
    // play is on.
    QCOMPARE(image.pixelColor(hourX(7), 30 + 75 + 10), QColor(199, 214, 222));
    // Ends synchronous play before the one-row check.
    timeline->setCursorShown(0, false, true);

    // One row: the current row at the top.
    timeline->setRowMode(1);
    timeline->setCurrentRow(2);
    image = timeline->grab().toImage();
    QCOMPARE(image.height(), 55);
    QCOMPARE(image.pixelColor(hourX(3), y0), QColor(200, 0, 0));
}

void tst_Widget_LocalPlayback_TimeCtrl::rowsOutsideTheTimelineAreIgnored()
{
    auto timeline = makeTimeline();
    QCOMPARE(timeline->rowCount(), 16);
    timeline->addSpan(3, span(QTime(8, 0), QTime(9, 0)));
    // One below the first row, the first one past the last, and one far out. The setters must do
    // nothing and the getters return their empty value: 0, false, -1 or an invalid time.
    for (int row : {-1, 16, 1000}) {
        timeline->addSpan(row, span(QTime(8, 0), QTime(9, 0)));
        QCOMPARE(timeline->spanCount(row), 0);
        QVERIFY(!timeline->containsTime(row, QTime(8, 30)));
        timeline->clearRow(row);
        timeline->setCursorTime(row, 1, 2, 3, false);
        timeline->setCursorTime(row, 1, 2, 3, true);
        timeline->setCursorShown(row, true, false);
        timeline->setRectType(row, 7);
        QCOMPARE(timeline->rectType(row), -1);
        QVERIFY(!timeline->cursorTime(row).isValid());
        QVERIFY(timeline->paintedBars(row).isEmpty());
    }
    // Even the synchronous time, which is not kept for a row, is left alone when the row passed
    // with it is out of range.
    QVERIFY(!timeline->syncCursorTime().isValid());
    QCOMPARE(timeline->spanCount(3), 1);
    // 15 is the last valid row, the other side of the limit tested with 16.
    QCOMPARE(timeline->spanCount(15), 0);
    timeline->setRectType(15, 7);
    QCOMPARE(timeline->rectType(15), 7);
    QVERIFY(!timeline->grab().isNull());
}

// A row contains everything from its first start to its last end, both included, whether or not
// there is a recording at that moment. The seek on a click is stricter: it leaves out the last
// end.
void tst_Widget_LocalPlayback_TimeCtrl::containsTime_data()
{
    QTest::addColumn<QTime>("t");
    QTest::addColumn<bool>("contained");
    QTest::newRow("before the first start") << QTime(7, 59, 59) << false;
    QTest::newRow("the first start") << QTime(8, 0) << true;
    QTest::newRow("in the gap") << QTime(10, 30) << true;
    QTest::newRow("the last end") << QTime(12, 0) << true;
    QTest::newRow("after the last end") << QTime(12, 0, 1) << false;
}

void tst_Widget_LocalPlayback_TimeCtrl::containsTime()
{
    QFETCH(QTime, t);
    QFETCH(bool, contained);
    auto timeline = makeTimeline();
    // A row without spans contains no time at all.
    QVERIFY(!timeline->containsTime(0, t));
    timeline->addSpan(0, span(QTime(8, 0), QTime(10, 0)));
    timeline->addSpan(0, span(QTime(11, 0), QTime(12, 0)));
    QCOMPARE(timeline->containsTime(0, t), contained);
    QVERIFY(!timeline->containsTime(1, t));
}

void tst_Widget_LocalPlayback_TimeCtrl::cursorState()
{
    auto timeline = makeTimeline();
    QVERIFY(!timeline->cursorTime(2).isValid());
    // A time can be set for a row whose pointer is not shown; it is simply kept.
    timeline->setCursorTime(2, 10, 11, 12, false);
    QCOMPARE(timeline->cursorTime(2), QTime(10, 11, 12));
    // Showing (or hiding) a position starts it at midnight.
    timeline->setCursorShown(2, true, false);
    QVERIFY(timeline->cursorShown(2));
    QCOMPARE(timeline->cursorTime(2), QTime(0, 0, 0));
    QVERIFY(!timeline->syncMode());

    timeline->setCursorShown(0, true, true);
    QVERIFY(timeline->syncMode());
    QCOMPARE(timeline->syncCursorTime(), QTime(0, 0, 0));
    timeline->setCursorTime(0, 5, 6, 7, true);
    QCOMPARE(timeline->syncCursorTime(), QTime(5, 6, 7));
    // The synchronous position is stored apart from the rows' own, so row 0 still has no valid
    // time.
    QCOMPARE(timeline->cursorTime(0), QTime());
    // An invalid row still ends synchronous play but keeps its time.
    timeline->setCursorShown(-1, false, true);
    QVERIFY(!timeline->syncMode());
    QCOMPARE(timeline->syncCursorTime(), QTime(5, 6, 7));
}

// Going from one row to four puts the current row back to 0; going to one row keeps it, and so
// does setting the mode already in force. Callers that switch back to four rows have to choose the
// row again.
void tst_Widget_LocalPlayback_TimeCtrl::rowMode()
{
    auto timeline = makeTimeline();
    timeline->setCurrentRow(6);
    timeline->setRowMode(1);
    QCOMPARE(timeline->height(), 55);
    QCOMPARE(timeline->currentRow(), 6);
    timeline->setRowMode(4);
    QCOMPARE(timeline->height(), 130);
    QCOMPARE(timeline->currentRow(), 0);
    timeline->setCurrentRow(3);
    timeline->setRowMode(4);
    QCOMPARE(timeline->currentRow(), 3);
}

// A pick needs the release in the pressed row and on the scale; otherwise pickedTime() stays at
// midnight. A seek also needs the picked time to be before the row's last end, so 12:00 is picked
// but not sought, while a time in a gap or before the first recording is sought.
void tst_Widget_LocalPlayback_TimeCtrl::clickSeeks_data()
{
    QTest::addColumn<int>("pressRow");
    QTest::addColumn<int>("releaseRow");
    QTest::addColumn<int>("x");
    QTest::addColumn<QTime>("picked"); // invalid: no pick
    QTest::addColumn<QTime>("sought"); // invalid: no seek
    QTest::newRow("before the first recording") << 1 << 1 << hourX(7) << QTime(7, 0) << QTime(7, 0);
    QTest::newRow("in a recording") << 1 << 1 << hourX(9) << QTime(9, 0) << QTime(9, 0);
    QTest::newRow("in a gap") << 1 << 1 << hourX(10, 20) << QTime(10, 20) << QTime(10, 20);
    QTest::newRow("at the last end") << 1 << 1 << hourX(12) << QTime(12, 0) << QTime();
    QTest::newRow("after the last end") << 1 << 1 << hourX(13) << QTime(13, 0) << QTime();
    QTest::newRow("a row without recordings") << 2 << 2 << hourX(9) << QTime(9, 0) << QTime();
    QTest::newRow("released in another row") << 1 << 2 << hourX(9) << QTime(0, 0) << QTime();
    QTest::newRow("released on the labels") << 1 << 1 << 60 << QTime(0, 0) << QTime();
    // x 960 lies beyond the scale, which ends at 120 + 12 * 66 = 912.
    QTest::newRow("released right of the scale") << 1 << 1 << kWidth - 40 << QTime(0, 0) << QTime();
}

void tst_Widget_LocalPlayback_TimeCtrl::clickSeeks()
{
    QFETCH(int, pressRow);
    QFETCH(int, releaseRow);
    QFETCH(int, x);
    QFETCH(QTime, picked);
    QFETCH(QTime, sought);
    auto timeline = makeTimeline();
    QTRY_COMPARE(timeline->pixelsPerDivision(), 66);
    timeline->addSpan(1, span(QTime(8, 0), QTime(10, 0)));
    timeline->addSpan(1, span(QTime(11, 0), QTime(12, 0)));
    // Row 0 records past every time clicked, so a seek judged by the wrong row would show up as an
    // extra signal.
    timeline->addSpan(0, span(QTime(0, 0), QTime(23, 0)));
    QSignalSpy seeks(timeline.get(), &Widget_LocalPlayback_TimeCtrl::SendChangePos);
    // The press is at 09:00 in every data row; the position of the release decides the time.
    QTest::mousePress(timeline.get(), Qt::LeftButton, {}, rowPoint(hourX(9), pressRow));
    moveTo(timeline.get(), rowPoint(x, releaseRow), Qt::LeftButton);
    QTest::mouseRelease(timeline.get(), Qt::LeftButton, {}, rowPoint(x, releaseRow));
    QCOMPARE(timeline->pickedTime(), picked);
    if (sought.isValid()) {
        QCOMPARE(seeks.size(), 1);
        QCOMPARE(seeks.first().at(0).toTime(), sought);
        // The signal carries the row as its second argument.
        QCOMPARE(seeks.first().at(1).toInt(), pressRow);
    } else {
        QCOMPARE(seeks.size(), 0);
    }
}

void tst_Widget_LocalPlayback_TimeCtrl::oneRowModeSeeksTheCurrentRow()
{
    auto timeline = makeTimeline();
    QTRY_COMPARE(timeline->pixelsPerDivision(), 66);
    timeline->addSpan(5, span(QTime(8, 0), QTime(10, 0)));
    timeline->setRowMode(1);
    timeline->setCurrentRow(5);
    QSignalSpy seeks(timeline.get(), &Widget_LocalPlayback_TimeCtrl::SendChangePos);
    // The only row on screen stands for the current row, so a click at screen row 0 has to report
    // row 5.
    QTest::mouseClick(timeline.get(), Qt::LeftButton, {}, rowPoint(hourX(9), 0));
    QCOMPARE(seeks.size(), 1);
    QCOMPARE(seeks.first().at(0).toTime(), QTime(9, 0));
    QCOMPARE(seeks.first().at(1).toInt(), 5);
    // 11:00 is after the end of row 5's only span, so the signal count stays at one.
    QTest::mouseClick(timeline.get(), Qt::LeftButton, {}, rowPoint(hourX(11), 0));
    QCOMPARE(seeks.size(), 1);
    // Row 4 has no recordings: the same click that was a seek before now does nothing.
    timeline->setCurrentRow(4);
    QTest::mouseClick(timeline.get(), Qt::LeftButton, {}, rowPoint(hourX(9), 0));
    QCOMPARE(seeks.size(), 1);
}

void tst_Widget_LocalPlayback_TimeCtrl::syncClickSeeksUpToTheLatestEnd()
{
    auto timeline = makeTimeline();
    QTRY_COMPARE(timeline->pixelsPerDivision(), 66);
    timeline->addSpan(0, span(QTime(8, 0), QTime(10, 0)));
    timeline->addSpan(2, span(QTime(1, 0), QTime(14, 0)));
    // Added last, so it is the one that counts for row 2, although the span before it ends much
    // later.
    timeline->addSpan(2, span(QTime(2, 0), QTime(3, 0)));
    timeline->setCursorShown(0, true, true);
    QSignalSpy seeks(timeline.get(), &Widget_LocalPlayback_TimeCtrl::SendChangePos);
    // Before the latest end of the rows' last spans (10:00 and 03:00): a
    // seek, for the group; past it nothing, though row 2 records until 14:00.
    QTest::mouseClick(timeline.get(), Qt::LeftButton, {}, rowPoint(hourX(9), 1));
    QCOMPARE(seeks.size(), 1);
    QCOMPARE(seeks.first().at(0).toTime(), QTime(9, 0));
    // Row 1 has no recordings, yet the click counts, since in synchronous play the limit is taken
    // over all rows. The clicked row is still the one reported.
    QCOMPARE(seeks.first().at(1).toInt(), 1);
    QTest::mouseClick(timeline.get(), Qt::LeftButton, {}, rowPoint(hourX(11), 3));
    QCOMPARE(seeks.size(), 1);
    // The pick is updated even though no seek follows.
    QCOMPARE(timeline->pickedTime(), QTime(11, 0));
}

// The text follows the pointer over both the scale and the rows, and is emptied over the labels
// and when the pointer leaves the widget.
void tst_Widget_LocalPlayback_TimeCtrl::hoverText()
{
    auto timeline = makeTimeline();
    QTRY_COMPARE(timeline->pixelsPerDivision(), 66);
    moveTo(timeline.get(), QPoint(hourX(9), 15), Qt::NoButton);
    QCOMPARE(timeline->hoverText(), QStringLiteral("09:00:00"));
    moveTo(timeline.get(), rowPoint(hourX(13, 20), 1), Qt::NoButton);
    QCOMPARE(timeline->hoverText(), QStringLiteral("13:20:00"));
    moveTo(timeline.get(), QPoint(40, 15), Qt::NoButton);
    QVERIFY(timeline->hoverText().isEmpty());
    moveTo(timeline.get(), QPoint(hourX(9), 15), Qt::NoButton);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(timeline.get(), &leave);
    QVERIFY(timeline->hoverText().isEmpty());
}

QTEST_MAIN(tst_Widget_LocalPlayback_TimeCtrl)
#include "tst_widget_localplayback_timectrl.moc"

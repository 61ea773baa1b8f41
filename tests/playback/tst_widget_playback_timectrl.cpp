// The record timeline: its scale and zoom levels, how overlapping record
// files are painted, and which pointer moves and releases reach the page.
#include "playback/widget_playback_timectrl.h"
#include "core/languagetable.h"
#include "storage/localconfig.h"

#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

// Needed for the data columns that hold lists of RecordSpan.
Q_DECLARE_METATYPE(RecordSpan)

namespace {

DevTime devTime(const QTime &t)
{
    // The date is the same for all records, so tests differ in the time of day alone. A span
    // cannot reach past midnight here, since its end would come out earlier than its begin.
    DevTime d;
    d.year = 2026;
    d.month = 12;
    d.day = 16;
    d.hour = quint8(t.hour());
    d.minute = quint8(t.minute());
    d.second = quint8(t.second());
    return d;
}

RecordSpan span(const QTime &begin, const QTime &end, int type, const QColor &color = Qt::blue)
{
    RecordSpan s;
    s.color = color;
    s.record.begin = devTime(begin);
    s.record.end = devTime(end);
    s.record.recordType = type;
    return s;
}

// A shown timeline of the given width: the geometry is set by its first resize.
std::unique_ptr<Widget_Playback_TimeCtrl> makeTimeline(int width = 1000)
{
    // The size is set before show(), so the first resize event already carries it. Tests still
    // wait for the expected step width before they use pixel positions, because every mapping
    // depends on it.
    auto timeline = std::make_unique<Widget_Playback_TimeCtrl>();
    timeline->resize(width, 135);
    timeline->show();
    return timeline;
}

// Centre of row r at the given x.
QPoint rowPoint(int x, int r)
{
    // Rows start at y 30 below the scale and are 25 apart; 12 more pixels land inside the 20-pixel
    // bar. Row 1 gives 30 + 25 + 12 = 67.
    return QPoint(x, 30 + 25 * r + 12);
}

// A move with the left button held, as a drag sends it.
void dragTo(QWidget *widget, const QPoint &pos)
{
    // As in a real move, no button changes state, so the button is none and the left button
    // appears only among those held.
    QMouseEvent event(QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A timeline whose listed windows hold records from 08:00 to 12:00 in green,
// with window `current`'s pointer at the given time.
std::unique_ptr<Widget_Playback_TimeCtrl> clipTimeline(const QList<int> &recorded, const QTime &pointer,
                                                       int current = 0)
{
    // Every listed window gets the same four hours, so a test can tell the windows apart only by
    // which rows have records. The pointer matters because startClip puts the start mark on it.
    auto timeline = makeTimeline();
    for (int window : recorded)
        timeline->addRecordSpan(window, span(QTime(8, 0), QTime(12, 0), 1, Qt::green), 1);
    timeline->setCurrentWindow(current);
    timeline->setPointerTime(current, pointer.hour(), pointer.minute(), pointer.second(), false);
    return timeline;
}

int markX(const Widget_Playback_TimeCtrl &timeline, const QTime &t)
{
    // timeToX counts from the left end of the scale, while marks and mouse positions count from
    // the widget's edge. The scale begins at x 120, so that much is added.
    return 120 + timeline.timeToX(t.hour(), t.minute(), t.second());
}

// Answers the mark time dialog as a user would: types a time and presses a
// button; a refused OK is followed by Cancel, as the dialog stays open.
struct MarkDialogUser
{
    // The first two fields are the answer to give, the two lists record what the dialog showed.
    // One object may answer several dialogs, and the lists grow with each.
    QTime typed;
    QString button;
    QStringList titles;
    QStringList shownRanges;

    int operator()(QWidget *content, const QString &title)
    {
        titles << title;
        if (auto *range = content->findChild<QLabel *>(QStringLiteral("label")))
            shownRanges << range->text();
        auto *editor = qobject_cast<Widget_DialogBase *>(content);
        if (editor == nullptr)
            return -2;
        // The spy must exist before a button is pressed, as the click emits its signal at once.
        QSignalSpy done(editor, &Widget_DialogBase::doneRequest);
        content->findChild<QTimeEdit *>(QStringLiteral("m_ptimeEdit"))->setTime(typed);
        press(content, button);
        // No signal after the first press means that the dialog refused the time and is still
        // open.
        if (done.isEmpty())
            press(content, QStringLiteral("Cancel"));
        // Hands back the result of the last doneRequest, as a modal run would. -2 is returned when
        // the content is no Widget_DialogBase or no button ended it.
        return done.isEmpty() ? -2 : done.last().at(0).toInt();
    }

    static void press(QWidget *content, const QString &text)
    {
        // Buttons are found by their exact caption, so the texts depend on the loaded language.
        // Static, so that the test with the real dialog frame can use it without a MarkDialogUser.
        for (QPushButton *candidate : content->findChildren<QPushButton *>()) {
            if (candidate->text() == text)
                candidate->click();
        }
    }
};

} // namespace

// Each test builds its own timeline, so the tests do not depend on each other. They share only
// what initTestCase sets: the channel count, the registered type and the language table.
class tst_Widget_Playback_TimeCtrl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void geometryFollowsWidth_data();
    void geometryFollowsWidth();
    void wholeDayScale();
    void zoomKeepsThePointerInView_data();
    void zoomKeepsThePointerInView();
    void zoomAndPagingStopAtTheirLimits();
    void finerZoomFollowsTheLastSeek_data();
    void finerZoomFollowsTheLastSeek();
    void timeAndPixelMapping();
    void draggingTheScalePages();
    void overlappingSpansPaint_data();
    void overlappingSpansPaint();
    void barsPaintAsListed_data();
    void barsPaintAsListed();
    void barsFollowRowChanges();
    void pointersOfPlayingWindows();
    void outOfRangeWindowsAreIgnored();
    void pointerStopsAtTheLastEnd_data();
    void pointerStopsAtTheLastEnd();
    void releaseSeeks_data();
    void releaseSeeks();
    void oneRowModeSeeksTheCurrentWindow();
    void syncReleaseSeeksTheGroup();
    void singleWindowCopyTakesTheSourceRow();
    void startClipPlacesTheMarks_data();
    void startClipPlacesTheMarks();
    void clipWindowsAreRecordedAndChosenRows_data();
    void clipWindowsAreRecordedAndChosenRows();
    void marksPaintOverTheChosenRows();
    void resetClipEndsTheClip();
    void draggingTheMarks();
    void doubleClickEditsAMark_data();
    void doubleClickEditsAMark();
    void doubleClickElsewhereOpensNothing();
    void markDialogInItsFrame();
};

void tst_Widget_Playback_TimeCtrl::initTestCase()
{
    // The function returns a reference, so this sets the global channel count. It has to happen
    // before a timeline is made: outOfRangeWindowsAreIgnored counts on 16 windows, with 15 as the
    // last valid index.
    getMaxPlaybackChannels() = 16;
    // Signal spies can store only arguments whose type is known to the meta-type system, so the
    // type is registered before any spy is created.
    qRegisterMetaType<ResultType>("ResultType");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The dialog titles are later compared with this table. If the table were empty, that
    // comparison would hold without proving anything.
    QVERIFY(!LanguageTable::text(1245).isEmpty());
}

void tst_Widget_Playback_TimeCtrl::geometryFollowsWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("stepWidth");
    QTest::addColumn<int>("rightMargin");
    // A width is made up of 120 pixels left of the scale, twelve steps and the right margin: 120 +
    // 12 * 66 + 88 = 1000. Likewise 120 + 12 * 143 + 84 = 1920.
    QTest::newRow("1000") << 1000 << 66 << 88;
    QTest::newRow("1920") << 1920 << 143 << 84;
    // Too narrow for a pixel a step: still one, so no mapping divides by zero.
    QTest::newRow("211") << 211 << 1 << 79;
    // Here even twelve one-pixel steps eat into the usual margin: 150 - 120 - 12 leaves 18.
    QTest::newRow("150") << 150 << 1 << 18;
}

void tst_Widget_Playback_TimeCtrl::geometryFollowsWidth()
{
    QFETCH(int, width);
    QFETCH(int, stepWidth);
    QFETCH(int, rightMargin);
    auto timeline = makeTimeline(width);
    QSignalSpy resets(timeline.get(), &Widget_Playback_TimeCtrl::ResetVideoClipRequest);
    QTRY_COMPARE(timeline->stepWidth(), stepWidth);
    QCOMPARE(timeline->rightMargin(), rightMargin);
    timeline->resize(width + 12, 135);
    // A resize changes the pixel position of every time, so the timeline asks for the clip to be
    // reset. At least one request is expected rather than exactly one, since the first resize may
    // be counted too.
    QTRY_VERIFY(resets.count() >= 1);
    timeline->setPointerTime(0, 12, 0, 0, false);
    timeline->btnZoomOut();
    // x 130 is ten pixels into the scale, which is still within the twelve pixels that the
    // narrowest scale has. The zoom before it makes the mapping run at a second level as well.
    QVERIFY(timeline->xToTime(130).isValid());
}

void tst_Widget_Playback_TimeCtrl::wholeDayScale()
{
    auto timeline = makeTimeline();
    QTRY_COMPARE(timeline->stepWidth(), 66);
    // Twelve steps of two hours have thirteen edges, so thirteen labels are shown. The last one is
    // midnight again and reads 00:00, not 24:00.
    QCOMPARE(timeline->scaleLabels(),
             QStringList({"00:00", "02:00", "04:00", "06:00", "08:00", "10:00", "12:00", "14:00",
                          "16:00", "18:00", "20:00", "22:00", "00:00"}));
    QCOMPARE(timeline->firstStep(), 0);
    QCOMPARE(timeline->lastStep(), 12);
}

void tst_Widget_Playback_TimeCtrl::zoomKeepsThePointerInView_data()
{
    QTest::addColumn<QTime>("pointer");
    QTest::addColumn<int>("level");
    QTest::addColumn<QTime>("viewStart");
    QTest::addColumn<int>("firstStep");
    QTest::addColumn<int>("totalSteps");
    QTest::addColumn<QString>("firstLabel");
    QTest::addColumn<QString>("lastLabel");
    // Twelve steps are in view at each level, and a level sets how many the day has: 24 of an hour
    // at level 1, 288 of five minutes at level 5. A view from 23:00 would pass midnight, so the
    // first step is held at 24 - 12 = 12.
    QTest::newRow("23:00 at level 1 ends at midnight")
        << QTime(23, 0) << 1 << QTime(12, 0) << 12 << 24 << "12:00" << "00:00";
    // The view starts on the step that holds the pointer: 01:17 is 77 minutes, 77 / 5 is step 15,
    // and that step begins at 01:15.
    QTest::newRow("01:17 at level 5")
        << QTime(1, 17) << 5 << QTime(1, 15) << 15 << 288 << "01:15" << "02:15";
    QTest::newRow("09:40 at level 2")
        << QTime(9, 40) << 2 << QTime(9, 30) << 19 << 48 << "09:30" << "15:30";
    // Step 278 would hold 23:10, but the last possible first step is 288 - 12 = 276, which is
    // 23:00.
    QTest::newRow("23:10 at level 5 ends at midnight")
        << QTime(23, 10) << 5 << QTime(23, 0) << 276 << 288 << "23:00" << "00:00";
}

void tst_Widget_Playback_TimeCtrl::zoomKeepsThePointerInView()
{
    QFETCH(QTime, pointer);
    QFETCH(int, level);
    auto timeline = makeTimeline();
    QTRY_COMPARE(timeline->stepWidth(), 66);
    // The pointer must be placed before zooming, since the zoom takes the new view from it.
    timeline->setPointerTime(0, pointer.hour(), pointer.minute(), pointer.second(), false);
    // Despite its name, btnZoomOut goes to the finer scale and raises the level; btnZoomIn lowers
    // it.
    for (int i = 0; i < level; ++i)
        timeline->btnZoomOut();
    QCOMPARE(timeline->zoomLevel(), level);
    QTEST(timeline->viewStart(), "viewStart");
    QTEST(timeline->firstStep(), "firstStep");
    QCOMPARE(timeline->lastStep(), timeline->firstStep() + 12);
    QTEST(timeline->totalSteps(), "totalSteps");
    const QStringList labels = timeline->scaleLabels();
    QCOMPARE(labels.size(), 13);
    QTEST(labels.first(), "firstLabel");
    QTEST(labels.last(), "lastLabel");
}

void tst_Widget_Playback_TimeCtrl::zoomAndPagingStopAtTheirLimits()
{
    auto timeline = makeTimeline();
    QTRY_COMPARE(timeline->stepWidth(), 66);
    // Level 0 is the coarsest. Going further changes nothing, and with the whole day in view the
    // paging buttons have nowhere to go.
    timeline->btnZoomIn();
    QCOMPARE(timeline->zoomLevel(), 0);
    timeline->btnNext();
    timeline->btnForward();
    QCOMPARE(timeline->viewStart(), QTime(0, 0));
    QCOMPARE(timeline->firstStep(), 0);

    // Two presses more than there are levels, so the level has to stop at 5.
    for (int i = 0; i < 7; ++i)
        timeline->btnZoomOut();
    QCOMPARE(timeline->zoomLevel(), 5);
    QCOMPARE(timeline->minutesPerStep(), 5);
    // btnNext moves one step earlier and btnForward one step later, whatever the names suggest. At
    // the start of the day btnNext has no effect.
    timeline->btnNext();
    QCOMPARE(timeline->firstStep(), 0);
    timeline->btnForward();
    QCOMPARE(timeline->viewStart(), QTime(0, 5));
    QCOMPARE(timeline->firstStep(), 1);
    QCOMPARE(timeline->lastStep(), 13);
    timeline->btnNext();
    QCOMPARE(timeline->viewStart(), QTime(0, 0));

    timeline->btnZoomIn();
    timeline->btnZoomIn();
    timeline->btnZoomIn();
    timeline->btnZoomIn();
    QCOMPARE(timeline->zoomLevel(), 1);
    // Twelve steps are enough to reach the end of the day from midnight. The other presses must
    // leave the view on steps 12 to 24.
    for (int i = 0; i < 20; ++i)
        timeline->btnForward();
    QCOMPARE(timeline->lastStep(), 24);
    QCOMPARE(timeline->viewStart(), QTime(12, 0));
}

void tst_Widget_Playback_TimeCtrl::finerZoomFollowsTheLastSeek_data()
{
    QTest::addColumn<int>("rowMode");
    QTest::addColumn<QTime>("viewStart");
    // No pointer time is set, so the pointer stays at midnight and the four-row view begins there.
    // In one-row mode the view moves on to 11:00 to 23:00, which includes the seek at 20:00.
    QTest::newRow("four rows keep the pointer's view") << 4 << QTime(0, 0);
    QTest::newRow("one row pages towards the seek") << 1 << QTime(11, 0);
}

void tst_Widget_Playback_TimeCtrl::finerZoomFollowsTheLastSeek()
{
    QFETCH(int, rowMode);
    auto timeline = makeTimeline();
    timeline->setRowMode(rowMode);
    QTRY_COMPARE(timeline->stepWidth(), 66);
    timeline->addRecordSpan(0, span(QTime(1, 0), QTime(23, 0), 1), 1);
    // 660 pixels are ten steps of two hours, 20:00. The record has to cover that time, as a
    // release outside the records does not seek.
    QTest::mousePress(timeline.get(), Qt::LeftButton, {}, rowPoint(120 + 660, 0));
    QTest::mouseRelease(timeline.get(), Qt::LeftButton, {}, rowPoint(120 + 660, 0));
    QCOMPARE(timeline->lastSeekTime(), QTime(20, 0));
    timeline->btnZoomOut();
    QTEST(timeline->viewStart(), "viewStart");
    // At level 1 a step is an hour, so the index of the first step equals the hour of the view's
    // start.
    QCOMPARE(timeline->firstStep(), timeline->viewStart().hour());
}

void tst_Widget_Playback_TimeCtrl::timeAndPixelMapping()
{
    auto timeline = makeTimeline();
    QTRY_COMPARE(timeline->stepWidth(), 66);
    QCOMPARE(timeline->timeToX(0, 0, 0), 0);
    QCOMPARE(timeline->timeToX(12, 0, 0), 396);
    // 10:30 is 5.25 steps of two hours: 5.25 * 66 = 346.5, rounded up to 347.
    QCOMPARE(timeline->timeToX(10, 30, 0), 347);
    // xToTime takes a widget position, including the 120 pixels that timeToX leaves out.
    QCOMPARE(timeline->xToTime(120 + 396), QTime(12, 0));
    QCOMPARE(timeline->xToTime(120 + 33), QTime(1, 0));
    // A position outside the scale gives an invalid time instead of the nearest end. The scale
    // covers 12 * 66 = 792 pixels, so 793 is the first one past it.
    QVERIFY(!timeline->xToTime(119).isValid());
    QVERIFY(!timeline->xToTime(120 + 12 * 66 + 1).isValid());
}

void tst_Widget_Playback_TimeCtrl::draggingTheScalePages()
{
    auto timeline = makeTimeline();
    QTRY_COMPARE(timeline->stepWidth(), 66);
    auto move = [&timeline](int x) {
        QMouseEvent event(QEvent::MouseMove, QPoint(x, 20), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(timeline.get(), &event);
    };
    // The whole day does not move.
    QTest::mousePress(timeline.get(), Qt::LeftButton, {}, QPoint(500, 20));
    // y 20 is in the scale above the rows, where a drag pages the view instead of seeking.
    move(450);
    QCOMPARE(timeline->pixelOffset(), 0);
    QCOMPARE(timeline->firstStep(), 0);
    QTest::mouseRelease(timeline.get(), Qt::LeftButton, {}, QPoint(450, 20));

    timeline->btnZoomOut();
    QTest::mousePress(timeline.get(), Qt::LeftButton, {}, QPoint(500, 20));
    move(490);
    QCOMPARE(timeline->firstStep(), 1);
    QCOMPARE(timeline->viewStart(), QTime(1, 0));
    // Ten pixels to the left push 00:00 out of view. The first step shown is now 01:00, 66 - 10 =
    // 56 pixels in, and with one label gone twelve remain.
    QCOMPARE(timeline->pixelOffset(), 56);
    QCOMPARE(timeline->scaleLabels().size(), 12);
    move(510);
    QCOMPARE(timeline->firstStep(), 0);
    // A move counts from the one before it: 56 + 20 = 76 pixels is more than a step, so the view
    // goes back one step and 76 - 66 = 10 remain.
    QCOMPARE(timeline->pixelOffset(), 10);
    // At the start of the day the scale stops at 00:00.
    move(515);
    QCOMPARE(timeline->pixelOffset(), 0);
    QCOMPARE(timeline->scaleLabels().size(), 13);
    QTest::mouseRelease(timeline.get(), Qt::LeftButton, {}, QPoint(515, 20));
}

void tst_Widget_Playback_TimeCtrl::overlappingSpansPaint_data()
{
    QTest::addColumn<QList<RecordSpan>>("spans");
    QTest::addColumn<QList<int>>("shownSpans");
    QTest::addColumn<QList<QTime>>("shownBegins");
    // The two files overlap from 10:20 to 10:30. Which of them is cut depends on their order in
    // the list, not on their times, so the first two rows use the same pair both ways round.
    const RecordSpan event = span(QTime(10, 0), QTime(10, 30), 0x4, Qt::red);
    const RecordSpan normal = span(QTime(10, 20), QTime(10, 40), 0x1, Qt::blue);
    QTest::newRow("later file starts where the earlier ended")
        << QList<RecordSpan>{event, normal} << QList<int>{0, 1}
        << QList<QTime>{QTime(10, 0), QTime(10, 30)};
    // The file that ends at 10:40 comes first. The event ends at 10:30, before that latest end, so
    // nothing of it is left to draw, though it began earlier.
    QTest::newRow("file ending before the latest end is not drawn")
        << QList<RecordSpan>{normal, event} << QList<int>{0} << QList<QTime>{QTime(10, 20)};
    QTest::newRow("separate files")
        << QList<RecordSpan>{span(QTime(1, 0), QTime(2, 0), 0x1), span(QTime(3, 0), QTime(4, 0), 0x2)}
        << QList<int>{0, 1} << QList<QTime>{QTime(1, 0), QTime(3, 0)};
}

void tst_Widget_Playback_TimeCtrl::overlappingSpansPaint()
{
    QFETCH(QList<RecordSpan>, spans);
    QFETCH(QList<int>, shownSpans);
    QFETCH(QList<QTime>, shownBegins);
    auto timeline = makeTimeline();
    QTRY_COMPARE(timeline->stepWidth(), 66);
    for (const RecordSpan &s : spans)
        timeline->addRecordSpan(0, s, s.record.recordType);
    // A file that is not painted is still kept in the list.
    QCOMPARE(timeline->recordSpanCount(0), spans.size());

    const QList<Widget_Playback_TimeCtrl::PaintedBar> bars = timeline->paintedBars(0);
    QCOMPARE(bars.size(), shownSpans.size());
    const QImage image = timeline->grab().toImage();
    for (int i = 0; i < bars.size(); ++i) {
        const RecordSpan *painted = bars.at(i).span;
        // Compares addresses: a bar points at the stored span itself and is of use only as long as
        // that span stays in the row.
        QVERIFY(painted == timeline->recordSpans(0).at(shownSpans.at(i)));
        const QTime &b = shownBegins.at(i);
        const DevTime &e = painted->record.end;
        QCOMPARE(bars.at(i).rect.left(), 120 + timeline->timeToX(b.hour(), b.minute(), b.second()));
        // QRect::right() is the last pixel inside the rectangle, one less than the edge, hence the
        // added one.
        QCOMPARE(bars.at(i).rect.right() + 1, 120 + timeline->timeToX(e.hour, e.minute, e.second));
        QCOMPARE(bars.at(i).rect.top(), 30);
        QCOMPARE(bars.at(i).rect.height(), 20);
        const QPoint middle = bars.at(i).rect.center();
        // The grabbed image is in device pixels, so the position is scaled by the pixel ratio of
        // the screen.
        QCOMPARE(QColor(image.pixel(middle * image.devicePixelRatio())), painted->color);
    }
}

void tst_Widget_Playback_TimeCtrl::barsPaintAsListed_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("alpha");
    QTest::newRow("whole day, opaque") << 0 << 255;
    // With a half-transparent colour, a pixel filled twice looks different from one filled once.
    // These rows therefore catch bars that are merged or repeated in a way opaque colours would
    // hide.
    QTest::newRow("whole day, see-through") << 0 << 128;
    QTest::newRow("an hour, opaque") << 5 << 255;
    QTest::newRow("an hour, see-through") << 5 << 128;
}

// However the bars are filled, the rows show what filling every painted bar
// in list order over the row bar gives.
void tst_Widget_Playback_TimeCtrl::barsPaintAsListed()
{
    QFETCH(int, level);
    QFETCH(int, alpha);
    auto timeline = makeTimeline(1920);
    QTRY_COMPARE(timeline->stepWidth(), 143);
    QColor green(0, 255, 0, alpha);
    QColor yellow(255, 255, 0, alpha);
    // A day of 30-second files, every 40th a motion file reaching into the one
    // before; an hour of hand-placed files overlapping out of order in row 1.
    for (int i = 0; i < 2880; ++i) {
        // A motion file starts 15 seconds early, within the file listed before it, so its bar
        // begins only at that file's end. The last end is held at 86399, because 86400 seconds
        // would wrap round to 00:00 and end before it begins.
        const bool motion = i % 40 == 39;
        timeline->addRecordSpan(0, span(QTime(0, 0).addSecs(i * 30 - (motion ? 15 : 0)),
                                        QTime(0, 0).addSecs(std::min(i * 30 + 30, 86399)), motion ? 4 : 1,
                                        motion ? yellow : green), 1);
    }
    // Seconds of the day, with 43200 as noon. The second and fourth files end before the latest
    // end so far and are not drawn. The third is drawn only from 43800, where the first ended. The
    // one-second file and the one-second gap after it test bars narrower than a pixel.
    const QList<QPair<int, int>> handPlaced = {{43200, 43800}, {43500, 43700}, {43650, 44100}, {42000, 43300},
                                               {44100, 44101}, {44102, 44160}, {44160, 44400}};
    int n = 0;
    for (const auto &secs : handPlaced) {
        timeline->addRecordSpan(1, span(QTime(0, 0).addSecs(secs.first), QTime(0, 0).addSecs(secs.second),
                                        n % 3 == 1 ? 4 : 1, n % 2 ? yellow : green), 1);
        ++n;
    }
    // Zooming keeps the pointer in view, so at level 5 the hour starts at noon, where the files of
    // row 1 lie. No window is set playing, so no pointer line crosses the compared rows.
    timeline->setPointerTime(0, 12, 0, 0, false);
    for (int i = 0; i < level; ++i)
        timeline->btnZoomOut();

    QImage painted(timeline->size(), QImage::Format_ARGB32_Premultiplied);
    timeline->render(&painted, QPoint(), QRegion(), {});
    // The expected picture starts as a copy of the painted one. Only the two rows are then filled
    // again, one bar after the other, over an opaque row bar that wipes out what was there.
    QImage expected = painted.copy();
    {
        QPainter painter(&expected);
        for (int row = 0; row < 2; ++row) {
            painter.fillRect(QRect(120, 30 + 25 * row, 1920 - 120, 20), QColor(199, 214, 222));
            for (const Widget_Playback_TimeCtrl::PaintedBar &bar : timeline->paintedBars(row))
                painter.fillRect(bar.rect, bar.span->color);
        }
    }
    // Guards against an empty comparison: both rows must really have bars at each level.
    QVERIFY(timeline->paintedBars(0).size() > 100);
    QVERIFY(timeline->paintedBars(1).size() >= 3);
    // Covers the scale's width from y 30 to 74, the two rows and the gap between them.
    QCOMPARE(painted.copy(120, 30, 1800, 45), expected.copy(120, 30, 1800, 45));
}

// Rows emptied and filled again, or grown through the row itself, paint
// what they now hold.
void tst_Widget_Playback_TimeCtrl::barsFollowRowChanges()
{
    auto timeline = makeTimeline();
    QTRY_COMPARE(timeline->stepWidth(), 66);
    timeline->setPointerTime(0, 12, 0, 0, false);
    for (int i = 0; i < 5; ++i)
        timeline->btnZoomOut();
    QCOMPARE(timeline->viewStart(), QTime(12, 0));
    auto fill = [&timeline](const QTime &from) {
        // A hundred files of one minute, each starting where the one before ended, so a fill
        // covers 100 minutes and no bar is cut by its neighbour.
        for (int i = 0; i < 100; ++i)
            timeline->addRecordSpan(0, span(from.addSecs(i * 60), from.addSecs(i * 60 + 60), 1), 1);
    };
    // 12:00 to 12:40 of files from 11:00 to 12:40.
    fill(QTime(11, 0));
    QCOMPARE(timeline->paintedBars(0).size(), 40);
    timeline->clearRecordSpans(0);
    fill(QTime(4, 0));
    // 04:00 to 05:40 is entirely before the view. Bars left over from the first fill would show up
    // here.
    QCOMPARE(timeline->paintedBars(0).size(), 0);
    timeline->clearRecordSpans(0);
    // The hour from 12:00, and the file starting at 13:00 a pixel wide.
    fill(QTime(11, 30));
    // 11:30 to 13:10 fills the view's 60 minutes, and the file that begins exactly at its right
    // edge still counts as one bar.
    QCOMPARE(timeline->paintedBars(0).size(), 61);
    // A file put first through the row itself: the ten minutes it covers
    // pass over the files listed after it.
    TimelineRow *row = timeline->windowRow(0);
    // Goes round addRecordSpan on purpose, so the timeline is not told of the change. The list
    // holds pointers, which is why the span is created with new.
    row->spans.prepend(new RecordSpan(span(QTime(12, 0), QTime(12, 10), 1)));
    QCOMPARE(timeline->paintedBars(0).first().rect.left(), 120);
    // The new file adds one bar and hides the ten one-minute files up to 12:10: 61 + 1 - 10 = 52.
    QCOMPARE(timeline->paintedBars(0).size(), 52);
}

void tst_Widget_Playback_TimeCtrl::pointersOfPlayingWindows()
{
    auto timeline = makeTimeline();
    QTRY_COMPARE(timeline->stepWidth(), 66);
    timeline->setPointerTime(0, 12, 0, 0, false);
    timeline->setPointerTime(1, 12, 0, 0, false);
    // Both windows have a pointer at noon, but only window 1 plays, so only its row may show the
    // line.
    timeline->setPlaying(1, true, false);
    const QColor pointerColor(0, 43, 54);
    const int x = 120 + 396;
    QImage image = timeline->grab().toImage();
    QVERIFY(QColor(image.pixel(x, 30 + 10)) != pointerColor);
    // Noon is 396 pixels into the scale, and ten pixels below a row's top is the middle of its
    // bar.
    QCOMPARE(QColor(image.pixel(x, 30 + 25 + 10)), pointerColor);

    // In synchronous play one pointer crosses every row.
    timeline->setPlaying(0, true, true);
    // 06:00 is three steps, 198 pixels. The line is looked for in rows 0 and 3, though only
    // windows 0 and 1 were set playing, and the old line at noon must be gone from row 1.
    timeline->setPointerTime(0, 6, 0, 0, true);
    image = timeline->grab().toImage();
    QCOMPARE(QColor(image.pixel(120 + 198, 30 + 10)), pointerColor);
    QCOMPARE(QColor(image.pixel(120 + 198, 30 + 75 + 10)), pointerColor);
    QVERIFY(QColor(image.pixel(x, 30 + 25 + 10)) != pointerColor);
}

void tst_Widget_Playback_TimeCtrl::outOfRangeWindowsAreIgnored()
{
    auto timeline = makeTimeline();
    QCOMPARE(timeline->count(), 16);
    // A window index outside 0 to 15 must do nothing when written to and give zero or null when
    // read, so callers can pass an index unchecked.
    timeline->addRecordSpan(16, span(QTime(1, 0), QTime(2, 0), 1), 1);
    timeline->addRecordSpan(-1, span(QTime(1, 0), QTime(2, 0), 1), 1);
    QCOMPARE(timeline->recordSpanCount(16), 0);
    QCOMPARE(timeline->recordSpanCount(-1), 0);
    QVERIFY(timeline->windowRow(16) == nullptr);
    QVERIFY(timeline->windowRow(-1) == nullptr);
    QVERIFY(timeline->windowRow(15) != nullptr);
    timeline->setPointerTime(16, 1, 0, 0, false);
    // A valid window without records cannot be sought in either.
    QVERIFY(!timeline->canSeek(3, QTime(1, 30)));

    timeline->addRecordSpan(3, span(QTime(1, 0), QTime(2, 0), 1), 1);
    timeline->addRecordSpan(3, span(QTime(3, 0), QTime(4, 0), 2), 2);
    // Holds the type passed with the file added last, not a combination of all types.
    QCOMPARE(timeline->windowRow(3)->lastType, 2);
    QVERIFY(timeline->canSeek(3, QTime(1, 30)));
    timeline->clearRecordSpans(3);
    QCOMPARE(timeline->recordSpanCount(3), 0);
}

void tst_Widget_Playback_TimeCtrl::pointerStopsAtTheLastEnd_data()
{
    QTest::addColumn<bool>("stopAtLastSpan");
    QTest::addColumn<QTime>("pointer");
    QTest::addColumn<bool>("outOfBounds");
    QTest::newRow("before the end") << true << QTime(10, 40, 29) << false;
    // The end itself already counts as out: 10:40:29 is accepted and 10:40:30 is not.
    QTest::newRow("at the end") << true << QTime(10, 40, 30) << true;
    // A fast play steps over the end second and even the end minute.
    QTest::newRow("seconds after") << true << QTime(10, 40, 45) << true;
    // 10:42:05 has fewer seconds than the end at 10:40:30. The check must compare whole times, not
    // seconds alone.
    QTest::newRow("minutes after") << true << QTime(10, 42, 5) << true;
    QTest::newRow("hours after") << true << QTime(11, 0, 0) << true;
    QTest::newRow("not asked") << false << QTime(11, 0, 0) << false;
}

void tst_Widget_Playback_TimeCtrl::pointerStopsAtTheLastEnd()
{
    QFETCH(bool, stopAtLastSpan);
    QFETCH(QTime, pointer);
    QFETCH(bool, outOfBounds);
    auto timeline = makeTimeline();
    timeline->setStopAtLastSpan(stopAtLastSpan);
    timeline->addRecordSpan(1, span(QTime(9, 0), QTime(10, 0), 1), 1);
    timeline->addRecordSpan(1, span(QTime(10, 0), QTime(10, 40, 30), 1), 1);
    // Gives the pointer a known place within the records. A refused time must leave it there,
    // which is checked below.
    timeline->setPointerTime(1, 9, 30, 0, false);
    QSignalSpy out(timeline.get(), &Widget_Playback_TimeCtrl::RecfileOutOfBounds);
    timeline->setPointerTime(1, pointer.hour(), pointer.minute(), pointer.second(), false);
    QCOMPARE(out.count(), outOfBounds ? 1 : 0);
    if (outOfBounds) {
        // The signal carries the window's index, which lets the receiver stop only that window.
        QCOMPARE(out.first().first().toInt(), 1);
        QCOMPARE(timeline->pointerTime(1), QTime(9, 30));
    } else {
        QCOMPARE(timeline->pointerTime(1), pointer);
    }
}

void tst_Widget_Playback_TimeCtrl::releaseSeeks_data()
{
    // At 1000 pixels and level 0 every 33 pixels are one hour.
    QTest::addColumn<int>("pressRow");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<int>("window");
    QTest::addColumn<QTime>("time");
    QTest::newRow("inside the records") << 1 << rowPoint(120 + 66, 1) << 1 << QTime(2, 0);
    // The records run from 01:00 to 05:00. Both ends are excluded: 33 pixels are exactly 01:00 and
    // 165 exactly 05:00, and neither seeks.
    QTest::newRow("on the first begin") << 1 << rowPoint(120 + 33, 1) << -1 << QTime();
    QTest::newRow("on the last end") << 1 << rowPoint(120 + 165, 1) << -1 << QTime();
    QTest::newRow("after the records") << 1 << rowPoint(120 + 200, 1) << -1 << QTime();
    // Both rows must agree: a press in row 1 that is let go in row 2 is dropped, though the time
    // itself is inside row 1's records.
    QTest::newRow("in another row") << 1 << rowPoint(120 + 66, 2) << -1 << QTime();
    QTest::newRow("on an empty row") << 2 << rowPoint(120 + 66, 2) << -1 << QTime();
    QTest::newRow("outside the rows") << 1 << QPoint(120 + 66, 20) << -1 << QTime();
}

void tst_Widget_Playback_TimeCtrl::releaseSeeks()
{
    QFETCH(int, pressRow);
    QFETCH(QPoint, release);
    QFETCH(int, window);
    auto timeline = makeTimeline();
    QTRY_COMPARE(timeline->stepWidth(), 66);
    timeline->addRecordSpan(1, span(QTime(1, 0), QTime(3, 0), 1), 1);
    timeline->addRecordSpan(1, span(QTime(3, 0), QTime(5, 0), 1), 1);
    QSignalSpy seeks(timeline.get(), &Widget_Playback_TimeCtrl::SendChangePos);
    // The press is at 02:00 in each case, so only its row and the place of the release differ
    // between the cases. A window of -1 in the data means that no seek is expected.
    QTest::mousePress(timeline.get(), Qt::LeftButton, {}, rowPoint(120 + 66, pressRow));
    QTest::mouseRelease(timeline.get(), Qt::LeftButton, {}, release);
    if (window < 0) {
        QCOMPARE(seeks.count(), 0);
        return;
    }
    QCOMPARE(seeks.count(), 1);
    QTEST(seeks.first().at(0).toTime(), "time");
    QCOMPARE(seeks.first().at(1).toInt(), window);
    QCOMPARE(timeline->lastSeekTime(), QTime(2, 0));
}

void tst_Widget_Playback_TimeCtrl::oneRowModeSeeksTheCurrentWindow()
{
    auto timeline = makeTimeline();
    timeline->setRowMode(1);
    timeline->setCurrentWindow(5);
    QTRY_COMPARE(timeline->stepWidth(), 66);
    timeline->addRecordSpan(5, span(QTime(1, 0), QTime(5, 0), 1), 1);
    // Window 1 has records too, so a click in row 1 would seek if rows were still taken as windows
    // in this mode.
    timeline->addRecordSpan(1, span(QTime(1, 0), QTime(5, 0), 1), 1);
    QSignalSpy seeks(timeline.get(), &Widget_Playback_TimeCtrl::SendChangePos);

    for (int row = 1; row < 4; ++row) {
        QTest::mousePress(timeline.get(), Qt::LeftButton, {}, rowPoint(120 + 66, row));
        QTest::mouseRelease(timeline.get(), Qt::LeftButton, {}, rowPoint(120 + 66, row));
    }
    QCOMPARE(seeks.count(), 0);

    QTest::mousePress(timeline.get(), Qt::LeftButton, {}, rowPoint(120 + 99, 0));
    QTest::mouseRelease(timeline.get(), Qt::LeftButton, {}, rowPoint(120 + 99, 0));
    QCOMPARE(seeks.count(), 1);
    QCOMPARE(seeks.first().at(0).toTime(), QTime(3, 0));
    // The one row shows the current window, so the signal carries 5 and not the row's index 0.
    QCOMPARE(seeks.first().at(1).toInt(), 5);
}

void tst_Widget_Playback_TimeCtrl::syncReleaseSeeksTheGroup()
{
    auto timeline = makeTimeline();
    QTRY_COMPARE(timeline->stepWidth(), 66);
    timeline->addRecordSpan(0, span(QTime(1, 0), QTime(2, 0), 1), 1);
    timeline->addRecordSpan(3, span(QTime(2, 0), QTime(4, 0), 1), 1);
    timeline->setPlaying(0, true, true);
    timeline->setPointerTime(0, 1, 30, 0, true);
    // A time set in synchronous play moves the pointers of all windows, including those that have
    // no records.
    QCOMPARE(timeline->pointerTime(2), QTime(1, 30));
    QSignalSpy seeks(timeline.get(), &Widget_Playback_TimeCtrl::SendChangePos);

    // 165 pixels are 05:00, after the last record of the whole group.
    QTest::mousePress(timeline.get(), Qt::LeftButton, {}, rowPoint(120 + 165, 2));
    QTest::mouseRelease(timeline.get(), Qt::LeftButton, {}, rowPoint(120 + 165, 2));
    QCOMPARE(seeks.count(), 0);

    QTest::mousePress(timeline.get(), Qt::LeftButton, {}, rowPoint(120 + 99, 2));
    // 03:00 is covered by window 3 alone, and the release is in another row than the press.
    // Neither matters in synchronous play: the records of all windows count together, and the
    // signal carries -1 for the group in place of one window.
    QTest::mouseRelease(timeline.get(), Qt::LeftButton, {}, rowPoint(120 + 99, 1));
    QCOMPARE(seeks.count(), 1);
    QCOMPARE(seeks.first().at(0).toTime(), QTime(3, 0));
    QCOMPARE(seeks.first().at(1).toInt(), -1);
}

void tst_Widget_Playback_TimeCtrl::singleWindowCopyTakesTheSourceRow()
{
    auto page = makeTimeline();
    page->addRecordSpan(2, span(QTime(8, 0), QTime(9, 0), 1), 1);
    page->addRecordSpan(2, span(QTime(9, 0), QTime(9, 30), 4), 4);
    page->setPlaying(2, true, false);
    page->setPointerTime(2, 8, 15, 0, false);
    // Points into the page's timeline, which must outlive each use of it here.
    const TimelineRow *source = page->windowRow(2);
    // Another row handed out in between must not redirect the copy.
    page->windowRow(0);

    auto single = makeTimeline();
    single->setRowMode(1);
    single->AddWndRecTimeFish(source, 2);
    QCOMPARE(single->currentWindow(), 2);
    QCOMPARE(single->recordSpanCount(2), 2);
    QCOMPARE(single->recordSpanCount(0), 0);
    // The spans are copied, not shared, so each timeline can clear its own without touching the
    // other's.
    QVERIFY(single->recordSpans(2).first() != source->spans.first());
    QCOMPARE(single->windowRow(2)->playing, 1);
    QCOMPARE(single->pointerTime(2), QTime(8, 15));

    // The copy stops at the end of its records without being asked.
    QSignalSpy out(single.get(), &Widget_Playback_TimeCtrl::RecfileOutOfBounds);
    // One minute after the last end at 09:30. setStopAtLastSpan was not called, so taking over the
    // row must itself have switched the stop on.
    single->setPointerTime(2, 9, 31, 0, false);
    QCOMPARE(out.count(), 1);
    QCOMPARE(single->pointerTime(2), QTime(8, 15));
}

void tst_Widget_Playback_TimeCtrl::startClipPlacesTheMarks_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QTime>("zoomedAt");
    QTest::addColumn<QTime>("pointer");
    QTest::addColumn<QTime>("viewStart");
    QTest::addColumn<QString>("startText");
    QTest::addColumn<QString>("endText");
    QTest::addColumn<QTime>("endTime");
    // A new clip is 30 minutes long from the pointer.
    QTest::newRow("whole day") << 0 << QTime(0, 0) << QTime(10, 0, 10) << QTime(0, 0) << "10:00:10"
                               << "10:30:10" << QTime(10, 30, 10);
    // 23:45:10 and 30 minutes make 24:15:10. The text can show that, but QTime cannot hold it, so
    // the end time is invalid.
    QTest::newRow("past midnight gives no end time")
        << 0 << QTime(0, 0) << QTime(23, 45, 10) << QTime(0, 0) << "23:45:10" << "24:15:10" << QTime();
    QTest::newRow("a view ending at midnight stays")
        << 5 << QTime(23, 50) << QTime(23, 50) << QTime(23, 0) << "23:50:00" << "24:20:00" << QTime();
    // The view from 10:00 to 11:00 would hide the end at 11:10. It moves to 10:20 to 11:20, where
    // both marks are visible.
    QTest::newRow("an end beyond the view pages later")
        << 5 << QTime(10, 0) << QTime(10, 40) << QTime(10, 20) << "10:40:00" << "11:10:00" << QTime(11, 10);
    // 09:30 lies before the view from 10:00, so the view goes back to 09:25, one step of five
    // minutes before the mark.
    QTest::newRow("a start before the view pages earlier")
        << 5 << QTime(10, 0) << QTime(9, 30) << QTime(9, 25) << "09:30:00" << "10:00:00" << QTime(10, 0);
    QTest::newRow("an hour view holds both") << 5 << QTime(10, 0) << QTime(10, 20, 59) << QTime(10, 0)
                                             << "10:20:59" << "10:50:59" << QTime(10, 50, 59);
}

void tst_Widget_Playback_TimeCtrl::startClipPlacesTheMarks()
{
    QFETCH(int, level);
    QFETCH(QTime, zoomedAt);
    QFETCH(QTime, pointer);
    QFETCH(QTime, viewStart);
    QFETCH(QString, startText);
    QFETCH(QString, endText);
    QFETCH(QTime, endTime);

    auto timeline = clipTimeline({0}, zoomedAt);
    QTRY_COMPARE(timeline->stepWidth(), 66);
    for (int i = 0; i < level; ++i)
        timeline->btnZoomOut();
    // Moving the pointer after zooming leaves the view where it was, which allows a start outside
    // of it. Then startClip has to page.
    timeline->setPointerTime(0, pointer.hour(), pointer.minute(), pointer.second(), false);
    timeline->startClip();

    QCOMPARE(timeline->viewStart(), viewStart);
    QCOMPARE(timeline->clipStartText(), startText);
    QCOMPARE(timeline->clipEndText(), endText);
    QCOMPARE(timeline->clipStartTime(), pointer);
    QCOMPARE(timeline->clipEndTime().isValid(), endTime.isValid());
    QCOMPARE(timeline->clipEndTime(), endTime);
    // The marks have y 0 until one is dragged; only their x is derived from a time.
    QCOMPARE(timeline->clipStartPoint(), QPoint(markX(*timeline, pointer), 0));
    QCOMPARE(timeline->clipSelectedRows(), 1);
    if (endTime.isValid()) {
        QCOMPARE(timeline->clipEndPoint(), QPoint(markX(*timeline, endTime), 0));
        // Both marks can be seen and taken.
        QVERIFY(timeline->clipStartPoint().x() >= 120);
        QVERIFY(timeline->clipEndPoint().x() <= 120 + 12 * 66);
    } else {
        // The scale ends at 120 + 12 * 66 = 912. A mark past midnight lies to the right of it.
        QVERIFY(timeline->clipEndPoint().x() > 120 + 12 * 66);
    }
}

void tst_Widget_Playback_TimeCtrl::clipWindowsAreRecordedAndChosenRows_data()
{
    QTest::addColumn<QList<int>>("recorded");
    QTest::addColumn<int>("rowMode");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("dragToY");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("windows");
    QTest::newRow("the first row when placed") << QList<int>{0, 1} << 4 << 0 << -1 << 0x1 << 0x1;
    QTest::newRow("the first row without records") << QList<int>{1, 2} << 4 << 0 << -1 << 0x1 << 0x0;
    // Both results are bit masks, with bit n for row n. y 80 is in row 2 ((80 - 30) / 25), so rows
    // 0 to 2 are chosen, 0x7. Row 1 has no records and falls out, which leaves 0x5. A dragToY of
    // -1 means no drag.
    QTest::newRow("down to y 80: three rows, 0 and 2 recorded") << QList<int>{0, 2} << 4 << 0 << 80 << 0x7 << 0x5;
    QTest::newRow("down to y 55: two rows") << QList<int>{0, 1, 2} << 4 << 0 << 55 << 0x3 << 0x3;
    // Five rows are chosen and all five have records, but the windows stop after the first four:
    // 0xf, not 0x1f.
    QTest::newRow("to the bottom: four windows at most") << QList<int>{0, 1, 2, 3, 4} << 4 << 0 << 300 << 0x1f << 0xf;
    QTest::newRow("up into the header: the first row") << QList<int>{0, 1} << 4 << 0 << 0 << 0x1 << 0x1;
    // In one-row mode bit 0 stands for the row and not for window 0: window 5 gives 0x1.
    QTest::newRow("one row: the current window") << QList<int>{5} << 1 << 5 << -1 << 0x1 << 0x1;
    QTest::newRow("one row: another window's records") << QList<int>{0} << 1 << 5 << -1 << 0x1 << 0x0;
}

void tst_Widget_Playback_TimeCtrl::clipWindowsAreRecordedAndChosenRows()
{
    QFETCH(QList<int>, recorded);
    QFETCH(int, rowMode);
    QFETCH(int, current);
    QFETCH(int, dragToY);
    QFETCH(int, selected);
    QFETCH(int, windows);

    auto timeline = clipTimeline(recorded, QTime(10, 0), current);
    QTRY_COMPARE(timeline->stepWidth(), 66);
    timeline->setRowMode(rowMode);
    timeline->setCurrentWindow(current);
    timeline->startClip();
    timeline->setClipMode(true);
    if (dragToY >= 0) {
        const QPoint end = timeline->clipEndPoint();
        // Any height on the mark will do for the press; the rows are chosen by where the drag
        // goes.
        QTest::mousePress(timeline.get(), Qt::LeftButton, {}, QPoint(end.x(), 40));
        dragTo(timeline.get(), QPoint(end.x() + 33, dragToY));
        QTest::mouseRelease(timeline.get(), Qt::LeftButton, {}, QPoint(end.x() + 33, dragToY));
        // The drag sets both at once: the x gives the time, the y the rows.
        QCOMPARE(timeline->clipEndPoint().x(), end.x() + 33);
    }
    QCOMPARE(timeline->clipSelectedRows(), selected);
    QCOMPARE(timeline->clipWindows(), windows);
}

void tst_Widget_Playback_TimeCtrl::marksPaintOverTheChosenRows()
{
    auto timeline = clipTimeline({0, 1, 2}, QTime(9, 0));
    QTRY_COMPARE(timeline->stepWidth(), 66);
    timeline->startClip();
    timeline->setClipMode(true);
    const int endX = timeline->clipEndPoint().x();
    QTest::mousePress(timeline.get(), Qt::LeftButton, {}, QPoint(endX, 40));
    dragTo(timeline.get(), QPoint(endX + 66, 55));
    // While dragged, the end mark shows as an opaque bar down over the rows.
    const int draggedX = timeline->clipEndPoint().x();
    // y 120 is in the fourth row, below the two chosen ones: during the drag the bar runs on past
    // the selection.
    QCOMPARE(timeline->grab().toImage().pixelColor(draggedX, 120), QColor(230, 184, 175));
    QTest::mouseRelease(timeline.get(), Qt::LeftButton, {}, QPoint(endX + 66, 55));

    const int x = (timeline->clipStartPoint().x() + timeline->clipEndPoint().x()) / 2;
    auto blueAt = [&timeline, x](int row) {
        // The records are pure green, without any blue. Blue in a bar can therefore only come from
        // the band drawn over it.
        return timeline->grab().toImage().pixelColor(x, 30 + 25 * row + 10).blue();
    };
    // The band tints the green bars of the two chosen rows only.
    QVERIFY2(blueAt(0) > 40, qPrintable(QString::number(blueAt(0))));
    QVERIFY(blueAt(1) > 40);
    QCOMPARE(blueAt(2), 0);
    QVERIFY(!timeline->clipEndHandle().isEmpty());
    // Once the button is released, the bar is gone from the rows that were not chosen.
    QCOMPARE(timeline->grab().toImage().pixelColor(draggedX, 120) == QColor(230, 184, 175), false);

    timeline->resetClip();
    QCOMPARE(blueAt(0), 0);
    QVERIFY(timeline->clipStartHandle().isEmpty());

    // Records in a lower row only: the marks show, so that they can be
    // dragged down to it, but no band is drawn yet.
    auto lower = clipTimeline({2}, QTime(9, 0));
    QTRY_COMPARE(lower->stepWidth(), 66);
    lower->startClip();
    lower->setClipMode(true);
    QVERIFY(!lower->clipEndHandle().isEmpty());
    // Only row 0 is chosen at the start, and it has no records here.
    QCOMPARE(lower->clipWindows(), 0);
    QCOMPARE(lower->grab().toImage().pixelColor(x, 30 + 10), QColor(199, 214, 222));

    // Without records in any row there is nothing to clip and nothing to take.
    auto empty = clipTimeline({}, QTime(9, 0));
    empty->startClip();
    empty->setClipMode(true);
    QVERIFY(empty->clipStartHandle().isEmpty());
    QVERIFY(empty->clipEndHandle().isEmpty());
    QCOMPARE(empty->clipWindows(), 0);
}

void tst_Widget_Playback_TimeCtrl::resetClipEndsTheClip()
{
    auto timeline = clipTimeline({0, 1}, QTime(10, 0));
    QTRY_COMPARE(timeline->stepWidth(), 66);
    const QList<QToolButton *> scaleButtons = timeline->findChildren<QToolButton *>();
    // Makes sure the loops below really test the four scale buttons. They are disabled while
    // clipping because a new scale would move the marks.
    QCOMPARE(scaleButtons.size(), 4);
    timeline->startClip();
    timeline->setClipMode(true);
    for (QToolButton *button : scaleButtons)
        QVERIFY(!button->isEnabled());
    QCOMPARE(timeline->clipWindows(), 1);

    timeline->resetClip();
    // resetClip also leaves clip mode, so callers need no setClipMode(false) after it.
    QVERIFY(!timeline->clipMode());
    for (QToolButton *button : scaleButtons)
        QVERIFY(button->isEnabled());
    QVERIFY(timeline->clipStartText().isEmpty());
    QVERIFY(timeline->clipEndText().isEmpty());
    QVERIFY(!timeline->clipStartTime().isValid());
    QVERIFY(!timeline->clipEndTime().isValid());
    QCOMPARE(timeline->clipEndPoint(), QPoint(0, 0));
    QCOMPARE(timeline->clipSelectedRows(), 0);
    QCOMPARE(timeline->clipWindows(), 0);

    // Back out of clip mode a release seeks again.
    QSignalSpy seeks(timeline.get(), &Widget_Playback_TimeCtrl::SendChangePos);
    QTest::mousePress(timeline.get(), Qt::LeftButton, {}, rowPoint(120 + 330, 0));
    // 330 pixels are 10:00, inside the records from 08:00 to 12:00.
    QTest::mouseRelease(timeline.get(), Qt::LeftButton, {}, rowPoint(120 + 330, 0));
    QCOMPARE(seeks.count(), 1);
}

void tst_Widget_Playback_TimeCtrl::draggingTheMarks()
{
    auto timeline = clipTimeline({0, 1, 2, 3}, QTime(10, 0));
    QTRY_COMPARE(timeline->stepWidth(), 66);
    timeline->btnZoomOut();
    QCOMPARE(timeline->viewStart(), QTime(10, 0));
    timeline->setPointerTime(0, 11, 0, 0, false);
    timeline->startClip();
    timeline->setClipMode(true);
    QSignalSpy seeks(timeline.get(), &Widget_Playback_TimeCtrl::SendChangePos);
    const int startX = timeline->clipStartPoint().x();
    const int endX = timeline->clipEndPoint().x();
    // At level 1 an hour is 66 pixels and the view starts at 10:00: 11:00 is at 120 + 66 = 186 and
    // 11:30 at 186 + 33 = 219.
    QCOMPARE(startX, 186);
    QCOMPARE(endX, 219);

    // The end mark follows the mouse sideways and chooses rows downwards.
    QTest::mousePress(timeline.get(), Qt::LeftButton, {}, QPoint(endX, 40));
    dragTo(timeline.get(), QPoint(endX + 66, 80));
    QCOMPARE(timeline->clipEndPoint(), QPoint(endX + 66, 80));
    QCOMPARE(timeline->clipEndText(), timeline->xToTime(endX + 66).toString("hh:mm:ss"));
    QCOMPARE(timeline->clipEndTime(), QTime(12, 30));
    QCOMPARE(timeline->clipSelectedRows(), 0x7);
    // Not to the left of the start mark.
    dragTo(timeline.get(), QPoint(startX - 20, 40));
    // A refused move is dropped as a whole. The mark keeps its height of 80 too, and with it the
    // chosen rows.
    QCOMPARE(timeline->clipEndPoint(), QPoint(endX + 66, 80));
    QCOMPARE(timeline->clipEndTime(), QTime(12, 30));
    // Beyond the right edge the mark stops at the day's last second.
    dragTo(timeline.get(), QPoint(995, 80));
    // This view ends at 22:00, at x 912. The mark is held five pixels beyond that, and its time
    // reads as the end of the view.
    QCOMPARE(timeline->clipEndPoint(), QPoint(917, 80));
    QCOMPARE(timeline->clipEndText(), QStringLiteral("22:00:00"));
    dragTo(timeline.get(), QPoint(endX + 66, 80));
    QTest::mouseRelease(timeline.get(), Qt::LeftButton, {}, QPoint(endX + 66, 80));
    QCOMPARE(timeline->clipEndTime(), QTime(12, 30));

    // The start mark, not past the end mark.
    QTest::mousePress(timeline.get(), Qt::LeftButton, {}, QPoint(startX, 40));
    dragTo(timeline.get(), QPoint(startX + 200, 40));
    // 186 + 200 = 386 is to the right of the end mark at 285, so the start mark stays.
    QCOMPARE(timeline->clipStartPoint().x(), startX);
    dragTo(timeline.get(), QPoint(startX - 33, 40));
    QCOMPARE(timeline->clipStartPoint(), QPoint(startX - 33, 40));
    QCOMPARE(timeline->clipStartTime(), QTime(10, 30));
    // The rows follow the mark dragged last: the start mark was let go in row 0, though the end
    // mark is still at height 80.
    QCOMPARE(timeline->clipSelectedRows(), 0x1);
    QTest::mouseRelease(timeline.get(), Qt::LeftButton, {}, QPoint(startX - 33, 40));
    QCOMPARE(timeline->clipEndTime(), QTime(12, 30));

    // A press away from the marks moves nothing.
    QTest::mousePress(timeline.get(), Qt::LeftButton, {}, QPoint(600, 60));
    dragTo(timeline.get(), QPoint(650, 60));
    QTest::mouseRelease(timeline.get(), Qt::LeftButton, {}, QPoint(650, 60));
    QCOMPARE(timeline->clipStartPoint(), QPoint(startX - 33, 40));
    QCOMPARE(timeline->clipEndPoint(), QPoint(endX + 66, 80));

    // The scale does not drag, and no release seeks, while clipping.
    QTest::mousePress(timeline.get(), Qt::LeftButton, {}, QPoint(500, 20));
    dragTo(timeline.get(), QPoint(400, 20));
    QTest::mouseRelease(timeline.get(), Qt::LeftButton, {}, QPoint(400, 20));
    QCOMPARE(timeline->pixelOffset(), 0);
    QCOMPARE(timeline->viewStart(), QTime(10, 0));
    // Counts from the start of the test, so none of the releases above, on or off the marks, may
    // have caused a seek.
    QCOMPARE(seeks.count(), 0);
}

void tst_Widget_Playback_TimeCtrl::doubleClickEditsAMark_data()
{
    QTest::addColumn<bool>("onStart");
    QTest::addColumn<QTime>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("startText");
    QTest::addColumn<QString>("endText");
    QTest::newRow("start typed") << true << QTime(9, 15, 20) << "Ok" << "09:15:20" << "10:30:00";
    QTest::newRow("end typed") << false << QTime(10, 45, 33) << "Ok" << "10:00:00" << "10:45:33";
    QTest::newRow("start cancelled") << true << QTime(9, 15, 20) << "Cancel" << "10:00:00" << "10:30:00";
    // 09:00 is before the start mark at 10:00. OK does not close the dialog, the helper then
    // cancels, and the end mark stays as it was.
    QTest::newRow("end refused, then cancelled") << false << QTime(9, 0) << "Ok" << "10:00:00" << "10:30:00";
}

void tst_Widget_Playback_TimeCtrl::doubleClickEditsAMark()
{
    QFETCH(bool, onStart);
    QFETCH(QTime, typed);
    QFETCH(QString, button);
    QFETCH(QString, startText);
    QFETCH(QString, endText);

    auto timeline = clipTimeline({0}, QTime(10, 0));
    QTRY_COMPARE(timeline->stepWidth(), 66);
    MarkDialogUser user{typed, button, {}, {}};
    // Passed by reference, so the timeline fills this very object. A copy would keep the titles
    // and ranges to itself.
    timeline->setDialogRunner(std::ref(user));
    timeline->startClip();
    timeline->setClipMode(true);
    // At this scale 30 minutes are about 17 pixels, so the two handles are close together. Two
    // pixels to the right of the end mark lands on its handle, away from the start.
    const QPoint mark(onStart ? timeline->clipStartPoint().x() : timeline->clipEndPoint().x() + 2, 40);

    QTest::mouseDClick(timeline.get(), Qt::LeftButton, {}, mark);
    QTest::mouseRelease(timeline.get(), Qt::LeftButton, {}, mark);
    QCOMPARE(user.titles, QStringList{LanguageTable::text(onStart ? 1245 : 1246)});
    // The whole day is shown: its first and last second bound the marks.
    QCOMPARE(user.shownRanges, QStringList{onStart ? "00:00:00~10:30:00" : "10:00:00~23:59:59"});
    // The typed seconds stay, though a pixel here is more than a minute.
    QCOMPARE(timeline->clipStartText(), startText);
    QCOMPARE(timeline->clipEndText(), endText);
    // The typed time also moves the mark. One pixel is about 109 seconds (7200 / 66), so reading
    // the time back from x would lose the seconds.
    QCOMPARE(timeline->clipStartPoint().x(), markX(*timeline, timeline->clipStartTime()));
    QCOMPARE(timeline->clipEndPoint().x(), markX(*timeline, timeline->clipEndTime()));
}

void tst_Widget_Playback_TimeCtrl::doubleClickElsewhereOpensNothing()
{
    auto timeline = clipTimeline({0}, QTime(10, 0));
    QTRY_COMPARE(timeline->stepWidth(), 66);
    timeline->btnZoomOut();
    timeline->setPointerTime(0, 11, 0, 0, false);
    MarkDialogUser user{QTime(11, 10), QStringLiteral("Ok"), {}, {}};
    timeline->setDialogRunner(std::ref(user));
    timeline->startClip();

    // Not yet in clip mode.
    QTest::mouseDClick(timeline.get(), Qt::LeftButton, {}, QPoint(186, 40));
    timeline->setClipMode(true);
    // Between the marks, on neither.
    QTest::mouseDClick(timeline.get(), Qt::LeftButton, {}, QPoint(205, 40));
    // With the right button.
    QTest::mouseDClick(timeline.get(), Qt::RightButton, {}, QPoint(186, 40));
    QVERIFY(user.titles.isEmpty());
    QCOMPARE(timeline->clipStartText(), QStringLiteral("11:00:00"));

    // A scale of one hour a step bounds the marks by the view.
    QTest::mouseDClick(timeline.get(), Qt::LeftButton, {}, QPoint(186, 40));
    // The view starts at 10:00 and the end mark is at 11:30, so the lower bound is the view's
    // start and no longer midnight.
    QCOMPARE(user.shownRanges, QStringList{"10:00:00~11:30:00"});
    QCOMPARE(timeline->clipStartText(), QStringLiteral("11:10:00"));
}

void tst_Widget_Playback_TimeCtrl::markDialogInItsFrame()
{
    auto timeline = clipTimeline({0}, QTime(10, 0));
    QTRY_COMPARE(timeline->stepWidth(), 66);
    timeline->startClip();
    timeline->setClipMode(true);
    // Answered inside the dialog's own modal loop: the time is read before the
    // frame frees its content.
    bool answered = false;
    QTimer user;
    // No dialog runner is set, so the double click blocks in the real modal loop. Only a timer
    // still runs there; it looks every 10 ms until the dialog is open.
    connect(&user, &QTimer::timeout, [&answered] {
        QWidget *dialog = QApplication::activeModalWidget();
        auto *editor = dialog != nullptr ? dialog->findChild<QTimeEdit *>(QStringLiteral("m_ptimeEdit")) : nullptr;
        // The timer keeps firing after the answer while the dialog closes, and the flag stops it
        // from answering twice.
        if (editor == nullptr || answered)
            return;
        answered = true;
        editor->setTime(QTime(10, 40, 5));
        MarkDialogUser::press(dialog, QStringLiteral("Ok"));
    });
    user.start(10);
    QTest::mouseDClick(timeline.get(), Qt::LeftButton, {}, QPoint(timeline->clipEndPoint().x() + 2, 40));
    // Without this, a dialog that never opened would show up only as a wrong time below.
    QVERIFY(answered);
    QCOMPARE(timeline->clipEndText(), QStringLiteral("10:40:05"));
}

QTEST_MAIN(tst_Widget_Playback_TimeCtrl)
#include "tst_widget_playback_timectrl.moc"

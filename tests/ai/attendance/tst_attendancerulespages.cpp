// The pages of the attendance rules tab: the weekly overtime grid's rules and
// pointer handling, the overtime page's span texts and level switches, the
// basic rules page's links and save check, the flip widget's faces and turns,
// the tab's page switching, its load order and what a save stores, and the
// rewrite of the leave data, which keeps the stored rows when it fails.
#include "ai/attendance/attendance_basicsetupwidget.h"
#include "ai/attendance/attendance_workovertimesetupwidget.h"
#include "ai/attendance/attendanceleavedatastore.h"
#include "ai/attendance/ktattendanceconfigtable.h"
#include "ai/attendance/ktattendancescheduleframe.h"
#include "ai/attendance/ktattendancewidget.h"
#include "ai/attendance/kttransformwidget.h"
#include "core/languagetable.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/basequeries.h"
#include "widgets/buttons/ktfacedevbtn.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QtTest>

#include <cmath>

using RulesPagesDay = QVector<int>;

// Drives the attendance rules pages through their public calls, named child widgets and synthetic
// mouse events, and the leave data store through a real database file. Qt Test runs the private
// slots in order, and a slot ending in _data fills the table whose rows are fed one by one to the
// slot of the same name. Grid values are half hours from midnight, four boundaries to a day, where
// levels next to each other share a boundary: {0, 4, 8, 12} means level 1 until 2:00, level 2
// until 4:00 and level 3 until 6:00.
class tst_AttendanceRulesPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void switchingLevels_data();
    void switchingLevels();
    void draggingBoundaries_data();
    void draggingBoundaries();
    void hoverAndReleaseFollowThePointer();
    void barsFollowTheLevels();
    void setLevelSpanRefusals_data();
    void setLevelSpanRefusals();
    void resizeRescalesTheGrid();

    void overtimeFreshPage();
    void overtimeUserSwitchAdjustsLoadDoesNot();
    void overtimeSpanTexts_data();
    void overtimeSpanTexts();
    void overtimeRatiosAndWeekendRule();
    void overtimeForwardsPointerToGrid();

    void basicDefaults();
    void basicTimeLinks();
    void basicSaveCheck_data();
    void basicSaveCheck();
    void basicSetters();

    void flipFaceByAngle_data();
    void flipFaceByAngle();
    void flipPaintsChosenFace_data();
    void flipPaintsChosenFace();
    void flipOverItsOwnFace();
    void flipTurnsBackAfterEachRun();
    void flipIgnoresSameAngleAndNullFaces();

    void tabSwitchesPages_data();
    void tabSwitchesPages();
    void tabLoadOrder();
    void tabWeekendChoiceOnLoad_data();
    void tabWeekendChoiceOnLoad();
    void tabSavesThreeLevels();

    void leaveDataReplacedTogether();
    void leaveDataKeptWhenAStatementFails_data();
    void leaveDataKeptWhenAStatementFails();

private:
    static QStringList storedRows(const QString &sql);
    bool startBase();
    // One directory serves the whole run, since a single fixture object executes all the tests. It
    // is deleted with the fixture, so databases left in it need no cleanup.
    QTemporaryDir m_dir;
    static void sendMouse(QWidget *target, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
                          Qt::MouseButtons buttons);
    static void setMonday(ktAttendanceScheduleFrame *grid, const RulesPagesDay &day);
    static RulesPagesDay monday(const ktAttendanceScheduleFrame &grid);
    static QPoint hoverPoint(const ktAttendanceScheduleFrame &grid, int dayIndex, int value);
    static QColor gridPixel(ktAttendanceScheduleFrame &grid, int dayIndex, double halfHours);
};

// Runs once before the other slots. The database driver must be registered before startBase opens
// a file, and the language table must be loaded before the pages that take their texts from it are
// built.
void tst_AttendanceRulesPages::initTestCase()
{
    registerSqlCipherDriver();
    QVERIFY(m_dir.isValid());
    // The language file is found through an environment variable, so the test has to be started
    // with ZELVO_SOURCE_DIR pointing at the source tree.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
}

// Delivers the event straight to the target and returns once it is handled, with no window system
// in between, so a test can check the result on the next line. For a move, Qt expects button to be
// NoButton and the held buttons to be in buttons; for a release, button names the released one and
// buttons no longer holds it.
void tst_AttendanceRulesPages::sendMouse(QWidget *target, QEvent::Type type, const QPoint &pos,
                                         Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // sendEvent does not take ownership, so the event can live on the stack. The global position
    // is derived from the local one, so both describe the same point.
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// Writes all four Monday boundaries with two calls: level 1 owns the first pair and level 3 the
// last, and level 2 is whatever lies between them. setLevelSpan takes hours, hence the division:
// {0, 4, 8, 12} becomes 0 to 2 for level 1 and 4 to 6 for level 3, which leaves 2 to 4 for level
// 2.
void tst_AttendanceRulesPages::setMonday(ktAttendanceScheduleFrame *grid, const RulesPagesDay &day)
{
    grid->setLevelSpan(1, 1, day[0] / 2.0, day[1] / 2.0);
    grid->setLevelSpan(3, 1, day[2] / 2.0, day[3] / 2.0);
}

// Monday is the first group of four in the week's boundaries; day d, counted from 0, starts at
// index 4 * d.
RulesPagesDay tst_AttendanceRulesPages::monday(const ktAttendanceScheduleFrame &grid)
{
    const auto &b = grid.boundaries();
    return RulesPagesDay{b[0], b[1], b[2], b[3]};
}

// Inside the hit area of a handle standing at this value.
QPoint tst_AttendanceRulesPages::hoverPoint(const ktAttendanceScheduleFrame &grid, int dayIndex, int value)
{
    // A day takes four row units. dayIndex counts from 0 here, while setLevelSpan counts days from
    // 1. The top is cut to a whole pixel before the offset is added.
    const double top = int(grid.headerBottom() + 4 * grid.rowUnit() * dayIndex);
    return QPoint(int(grid.gridLeft() + value * grid.columnUnit()), int(top + grid.rowUnit() / 4) + 2);
}

// Renders the grid afresh and reads one pixel 1.5 row units below the top of the day, at the
// height of the bars. A fractional halfHours such as 10.5 samples between two half-hour positions.
QColor tst_AttendanceRulesPages::gridPixel(ktAttendanceScheduleFrame &grid, int dayIndex, double halfHours)
{
    const QImage image = grid.grab().toImage();
    const double top = int(grid.headerBottom() + 4 * grid.rowUnit() * dayIndex);
    return image.pixelColor(int(grid.gridLeft() + halfHours * grid.columnUnit()), int(top + 1.5 * grid.rowUnit()));
}

// --- The grid's rules.

void tst_AttendanceRulesPages::switchingLevels_data()
{
    QTest::addColumn<QList<int>>("levelsOn");
    QTest::addColumn<RulesPagesDay>("before");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("on");
    QTest::addColumn<RulesPagesDay>("after");

    QTest::newRow("level 3 alone opens 0:00-4:00") << QList<int>{} << RulesPagesDay{0, 0, 0, 0} << 3 << true << RulesPagesDay{0, 0, 0, 8};
    // Level 1 is empty, so it gets four half hours; level 3 moves from 0-8 to 4-12 and keeps its
    // length of eight.
    QTest::newRow("then level 1 gives two hours and pushes level 3")
        << QList<int>{3} << RulesPagesDay{0, 0, 0, 8} << 1 << true << RulesPagesDay{0, 4, 4, 12};
    QTest::newRow("level 1 alone gives 0:00-2:00") << QList<int>{} << RulesPagesDay{0, 0, 0, 0} << 1 << true << RulesPagesDay{0, 4, 4, 4};
    QTest::newRow("level 1 with a length keeps it")
        << QList<int>{3} << RulesPagesDay{0, 6, 6, 10} << 1 << true << RulesPagesDay{0, 6, 6, 10};
    // Level 2 grows from 4-4 to 4-8, and level 3 moves from 4-12 to 8-16, again with its length
    // unchanged.
    QTest::newRow("level 2 lengthens and pushes level 3")
        << QList<int>{1, 3} << RulesPagesDay{0, 4, 4, 12} << 2 << true << RulesPagesDay{0, 4, 8, 16};
    QTest::newRow("level 1 off collapses onto its end")
        << QList<int>{1, 3} << RulesPagesDay{0, 4, 4, 12} << 1 << false << RulesPagesDay{4, 4, 4, 12};
    // With level 1 off too, its boundaries must not stay behind at 2, so the first three all land
    // on 8, where level 3 begins.
    QTest::newRow("level 2 off with level 1 off moves both onto its end")
        << QList<int>{2, 3} << RulesPagesDay{2, 2, 8, 12} << 2 << false << RulesPagesDay{8, 8, 8, 12};
    QTest::newRow("level 3 off collapses onto its start")
        << QList<int>{1, 3} << RulesPagesDay{0, 4, 4, 12} << 3 << false << RulesPagesDay{0, 4, 4, 4};
    // Four hours, as in the first row, would run from 22:00 to 26:00, which is 52; the expected
    // end is held at 48.
    QTest::newRow("nothing passes 24:00") << QList<int>{1, 2} << RulesPagesDay{0, 4, 44, 44} << 3 << true << RulesPagesDay{0, 4, 44, 48};
    QTest::newRow("the last level off zeroes every boundary")
        << QList<int>{3} << RulesPagesDay{0, 0, 0, 8} << 3 << false << RulesPagesDay{0, 0, 0, 0};
}

// Calls the rule directly on plain arrays, without a widget. switchLevel changes the boundaries
// and the flags in place.
void tst_AttendanceRulesPages::switchingLevels()
{
    QFETCH(QList<int>, levelsOn);
    QFETCH(RulesPagesDay, before);
    QFETCH(int, level);
    QFETCH(bool, on);
    QFETCH(RulesPagesDay, after);

    AttendanceSchedule::Boundaries b{};
    AttendanceSchedule::LevelFlags flags{};
    // Levels are numbered from 1, while the flags are indexed from 0.
    for (int l : levelsOn)
        flags[l - 1] = true;
    // The same day is copied into all seven, so the loop below also proves that a switch acts on
    // the whole week and not just on Monday.
    for (int d = 0; d < 7; ++d)
        std::copy(before.cbegin(), before.cend(), b.begin() + 4 * d);
    AttendanceSchedule::switchLevel(b, flags, level, on);
    for (int d = 0; d < 7; ++d)
        QCOMPARE(RulesPagesDay(b.begin() + 4 * d, b.begin() + 4 * d + 4), after);
    QCOMPARE(flags[level - 1], on);
}

// pointAt is the value under the pointer, handle the index the grid is expected to pick there, and
// steps the number of half hours to drag, negative to the left. Where several boundaries coincide,
// the rows fix which one is picked.
void tst_AttendanceRulesPages::draggingBoundaries_data()
{
    QTest::addColumn<QList<int>>("levelsOn");
    QTest::addColumn<RulesPagesDay>("before");
    QTest::addColumn<int>("pointAt");
    QTest::addColumn<int>("handle");
    QTest::addColumn<int>("steps");
    QTest::addColumn<RulesPagesDay>("after");

    // Boundaries 1 and 2 both stand at 4 and the later one is picked. As level 2 is off, it must
    // stay empty, so boundary 1 follows from 4 to 5.
    QTest::newRow("level 1 end with level 2 off: level 3 starts later")
        << QList<int>{1, 3} << RulesPagesDay{0, 4, 4, 12} << 4 << 2 << 1 << RulesPagesDay{0, 5, 5, 12};
    // The handle reaches 12 after four of the six steps, and the last two must change nothing.
    QTest::newRow("level 2 end stops at level 3 end")
        << QList<int>{1, 2, 3} << RulesPagesDay{0, 4, 8, 12} << 8 << 2 << 6 << RulesPagesDay{0, 4, 12, 12};
    QTest::newRow("level 2 start stops at level 1 start")
        << QList<int>{1, 2, 3} << RulesPagesDay{0, 4, 8, 12} << 4 << 1 << -6 << RulesPagesDay{0, 0, 8, 12};
    QTest::newRow("level 3 down to zero length while on")
        << QList<int>{1, 2, 3} << RulesPagesDay{0, 4, 8, 12} << 12 << 3 << -6 << RulesPagesDay{0, 4, 8, 8};
    // Three boundaries stand at 4 and the last is picked. Levels 2 and 3 are off, so all three
    // move to 6 together and both stay empty.
    QTest::newRow("only level 1: its end takes the empty levels along")
        << QList<int>{1} << RulesPagesDay{0, 4, 4, 4} << 4 << 3 << 2 << RulesPagesDay{0, 6, 6, 6};
    // At the right edge, picking the last boundary would leave no way to move, so index 0 is
    // chosen and goes from 48 to 46.
    QTest::newRow("at 24:00 the first boundary is picked and moves left")
        << QList<int>{1, 2, 3} << RulesPagesDay{48, 48, 48, 48} << 48 << 0 << -2 << RulesPagesDay{46, 48, 48, 48};
    QTest::newRow("nothing goes below 0:00")
        << QList<int>{1, 2, 3} << RulesPagesDay{0, 4, 8, 12} << 0 << 0 << -2 << RulesPagesDay{0, 4, 8, 12};
}

// Plays a full drag on Monday: hover to select, press, one move per half hour, release. Tuesday is
// set up beforehand to show that a drag stays within its own day.
void tst_AttendanceRulesPages::draggingBoundaries()
{
    QFETCH(QList<int>, levelsOn);
    QFETCH(RulesPagesDay, before);
    QFETCH(int, pointAt);
    QFETCH(int, handle);
    QFETCH(int, steps);
    QFETCH(RulesPagesDay, after);

    ktAttendanceScheduleFrame grid;
    grid.resize(700, 310);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    for (int l : levelsOn)
        grid.setLevelFlag(l, true);
    // The spans are written after the flags, so the drag starts from exactly the boundaries in the
    // row.
    setMonday(&grid, before);
    grid.setLevelSpan(2, 2, 3, 5); // Tuesday must stay as it is
    // This is a copy, not a reference, so it still holds the old values when it is compared after
    // the drag.
    const auto tuesday = grid.boundaries();
    // Handle positions are those of the last painting. Without this repaint they would not match
    // the spans just set.
    grid.repaint();

    // The hover has to come before the press: it selects the handle, and the press then drags what
    // is selected.
    sendMouse(&grid, QEvent::MouseMove, hoverPoint(grid, 0, pointAt), Qt::NoButton, Qt::NoButton);
    QCOMPARE(grid.selectedHandle(), handle);
    sendMouse(&grid, QEvent::MouseButtonPress, hoverPoint(grid, 0, pointAt), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(grid.isDragging());
    // One half hour per move, measured from where the handle was last painted.
    const int step = int(std::ceil(grid.columnUnit())) + 1;
    // step is a little more than one column and less than two for the widths used here; a column
    // of 13.2 pixels gives 15. The repaint in each round moves the painted handle along, so the
    // next move is measured from its new place. At a limit the handle stays put and the remaining
    // rounds ask in vain.
    for (int i = 0; i < std::abs(steps); ++i) {
        grid.repaint();
        const QPoint from = grid.handlePoint(handle) + QPoint(0, 2);
        sendMouse(&grid, QEvent::MouseMove, from + QPoint(steps > 0 ? step : -step, 0), Qt::NoButton,
                  Qt::LeftButton);
    }
    sendMouse(&grid, QEvent::MouseButtonRelease, grid.handlePoint(handle) + QPoint(0, 2), Qt::LeftButton,
              Qt::NoButton);
    QVERIFY(!grid.isDragging());
    QCOMPARE(monday(grid), after);
    // Indexes 4 to 7 are Tuesday's four boundaries.
    for (int i = 4; i < 8; ++i)
        QCOMPARE(grid.boundaries()[i], tuesday[i]);
}

// Follows the selected handle and the application's override cursor through hover, press, release,
// leave and destruction. The override cursor is shared by the whole application, so a grid has to
// remove its own and nobody else's.
void tst_AttendanceRulesPages::hoverAndReleaseFollowThePointer()
{
    ktAttendanceScheduleFrame grid;
    grid.resize(700, 310);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Switching level 3 on with nothing else set gives every day a bar from 0 to 8, which puts a
    // handle at 8 for the points used below.
    grid.setLevelEnabled(3, true);
    grid.repaint();

    const QPoint onEnd = hoverPoint(grid, 2, 8); // Wednesday's level 3 end
    sendMouse(&grid, QEvent::MouseMove, onEnd, Qt::NoButton, Qt::NoButton);
    // Wednesday is day 2 counted from 0, and a level 3 end is the fourth boundary of its day: 4 *
    // 2 + 3 = 11.
    QCOMPARE(grid.selectedHandle(), 11);
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::SizeHorCursor);

    // A press off every handle drags nothing.
    const QPoint empty = hoverPoint(grid, 2, 30);
    sendMouse(&grid, QEvent::MouseMove, empty, Qt::NoButton, Qt::NoButton);
    QCOMPARE(grid.selectedHandle(), -1);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    const auto before = grid.boundaries();
    sendMouse(&grid, QEvent::MouseButtonPress, empty, Qt::LeftButton, Qt::LeftButton);
    // The button is held during this move, so a press that had wrongly begun a drag would show up
    // as changed boundaries.
    sendMouse(&grid, QEvent::MouseMove, empty + QPoint(60, 0), Qt::NoButton, Qt::LeftButton);
    sendMouse(&grid, QEvent::MouseButtonRelease, empty + QPoint(60, 0), Qt::LeftButton, Qt::NoButton);
    QVERIFY(grid.boundaries() == before);

    // Released away from the dragged handle: nothing stays selected.
    sendMouse(&grid, QEvent::MouseMove, onEnd, Qt::NoButton, Qt::NoButton);
    sendMouse(&grid, QEvent::MouseButtonPress, onEnd, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&grid, QEvent::MouseButtonRelease, empty, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(grid.selectedHandle(), -1);
    QVERIFY(QApplication::overrideCursor() == nullptr);

    // The pointer leaves the grid from a handle: the cursor goes with it.
    sendMouse(&grid, QEvent::MouseMove, onEnd, Qt::NoButton, Qt::NoButton);
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QEvent leave(QEvent::Leave);
    // Synthetic moves never make Qt send a leave event, so the test sends it itself.
    QCoreApplication::sendEvent(&grid, &leave);
    QCOMPARE(grid.selectedHandle(), -1);
    QVERIFY(QApplication::overrideCursor() == nullptr);

    // A grid that goes while a handle is under the pointer takes its
    // cursor along, and leaves another owner's cursor alone.
    {
        ktAttendanceScheduleFrame other;
        other.resize(700, 310);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        other.setLevelEnabled(3, true);
        other.repaint();
        sendMouse(&other, QEvent::MouseMove, hoverPoint(other, 0, 8), Qt::NoButton, Qt::NoButton);
        QCOMPARE(other.selectedHandle(), 3);
        QVERIFY(QApplication::overrideCursor() != nullptr);
    }
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // Stands in for another owner's cursor and has the same shape as the grid's, so the grid
    // cannot tell the two apart by shape. Hovering on and off a handle must leave this one in
    // place.
    QApplication::setOverrideCursor(Qt::SizeHorCursor);
    sendMouse(&grid, QEvent::MouseMove, onEnd, Qt::NoButton, Qt::NoButton);
    sendMouse(&grid, QEvent::MouseMove, empty, Qt::NoButton, Qt::NoButton);
    QVERIFY(QApplication::overrideCursor() != nullptr);
    // Qt keeps override cursors on a stack. Popping the test's own one must empty it, which also
    // shows that the grid left none behind.
    QApplication::restoreOverrideCursor();
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// Checks the painted colours rather than the numbers: amber for level 1, green for level 2, blue
// for level 3, and white where no level applies.
void tst_AttendanceRulesPages::barsFollowTheLevels()
{
    ktAttendanceScheduleFrame grid;
    grid.resize(700, 310);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const QColor white(Qt::white);
    const QColor amber(255, 211, 76);
    const QColor green(59, 237, 139);
    const QColor blue(114, 195, 252);

    QCOMPARE(gridPixel(grid, 0, 5), white);
    // Each day now runs from 0 to 8 in blue, so 5 lies inside the bar and 10.5 outside.
    grid.setLevelEnabled(3, true);
    for (int d = 0; d < 7; ++d) {
        QCOMPARE(gridPixel(grid, d, 5), blue);
        QCOMPARE(gridPixel(grid, d, 10.5), white);
    }
    // The day becomes {0, 4, 4, 12}: amber up to 4, then blue up to 12. The sample at 10.5, white
    // a moment ago, turns blue because level 3 was pushed along.
    grid.setLevelEnabled(1, true);
    QCOMPARE(gridPixel(grid, 6, 2.5), amber);
    QCOMPARE(gridPixel(grid, 6, 6.5), blue);
    QCOMPARE(gridPixel(grid, 6, 10.5), blue);
    QCOMPARE(gridPixel(grid, 6, 13.5), white);
    // The day becomes {0, 4, 8, 16}, so 6.5 changes from blue to green.
    grid.setLevelEnabled(2, true);
    QCOMPARE(gridPixel(grid, 0, 6.5), green);
    // Switching off in this order gives {4, 4, 8, 16}, then {8, 8, 8, 16}. Collapsing level 3 onto
    // its start would leave everything at 8; the zeros checked below come from the rule that the
    // last level off clears every boundary.
    grid.setLevelEnabled(1, false);
    grid.setLevelEnabled(2, false);
    grid.setLevelEnabled(3, false);
    QCOMPARE(gridPixel(grid, 0, 6.5), white);
    for (int b : grid.boundaries())
        QCOMPARE(b, 0);
}

// Apart from the first row, each one must be refused as a whole: a span that is valid at one end
// only, such as 23 to 24.5, stores neither end.
void tst_AttendanceRulesPages::setLevelSpanRefusals_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("day");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<RulesPagesDay>("monday");

    // Values are cut down, not rounded: 8.74 hours are 17.48 half hours and become 17, and 9.2
    // hours are 18.4 and become 18.
    QTest::newRow("finer than half an hour is dropped") << 1 << 1 << 8.74 << 9.2 << RulesPagesDay{17, 18, 0, 0};
    QTest::newRow("start after end") << 1 << 1 << 10.0 << 9.0 << RulesPagesDay{0, 0, 0, 0};
    QTest::newRow("beyond 24") << 1 << 1 << 23.0 << 24.5 << RulesPagesDay{0, 0, 0, 0};
    QTest::newRow("negative") << 1 << 1 << -1.0 << 2.0 << RulesPagesDay{0, 0, 0, 0};
    QTest::newRow("level 4") << 4 << 1 << 1.0 << 2.0 << RulesPagesDay{0, 0, 0, 0};
    QTest::newRow("day 8") << 1 << 8 << 1.0 << 2.0 << RulesPagesDay{0, 0, 0, 0};
    // Two times 1e12 does not fit an int, and converting such a double is undefined in C++, so the
    // range has to be checked before the conversion.
    QTest::newRow("far beyond an int") << 1 << 1 << 1.0 << 1e12 << RulesPagesDay{0, 0, 0, 0};
}

void tst_AttendanceRulesPages::setLevelSpanRefusals()
{
    QFETCH(int, level);
    QFETCH(int, day);
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(RulesPagesDay, monday);

    ktAttendanceScheduleFrame grid;
    grid.setLevelSpan(level, day, start, end);
    // The fetched variable named monday hides the helper of the same name, hence the qualified
    // call.
    QCOMPARE(tst_AttendanceRulesPages::monday(grid), monday);
    // Counts over all 28 boundaries, so a refused level or day that landed in another day would be
    // noticed too. The accepted row expects two values that are not zero, the others none.
    int nonZero = 0;
    for (int b : grid.boundaries())
        nonZero += b != 0;
    QCOMPARE(nonZero, int(monday[0] != 0) + int(monday[1] != 0));
}

// The units must follow the widget's size, and so must the handles after the next painting.
void tst_AttendanceRulesPages::resizeRescalesTheGrid()
{
    ktAttendanceScheduleFrame grid;
    grid.resize(700, 310);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setLevelEnabled(3, true);
    grid.repaint();
    const double narrow = grid.columnUnit();
    // The width to the right of the labels is split into 48 half hours.
    QCOMPARE(narrow, (700.0 - grid.gridLeft()) / 48.0);
    const int endBefore = grid.handlePoint(3).x();
    grid.resize(900, 400);
    grid.repaint();
    QCOMPARE(grid.columnUnit(), (900.0 - grid.gridLeft()) / 48.0);
    // The height below the header is 27 row units, one fewer than seven days of four units each.
    QCOMPARE(grid.rowUnit(), (400.0 - grid.headerBottom()) / 27.0);
    QVERIFY(grid.handlePoint(3).x() > endBefore);
    QCOMPARE(gridPixel(grid, 6, 7.5), QColor(114, 195, 252));
}

// --- The overtime page.

void tst_AttendanceRulesPages::overtimeFreshPage()
{
    Attendance_WorkOvertimeSetupWidget page;
    for (int level = 1; level <= 3; ++level) {
        QVERIFY(!page.isLevelEnabled(level));
        QCOMPARE(page.hourRatio(level), 1.0);
        for (int day = 1; day <= 7; ++day)
            QCOMPARE(page.levelTimeText(level, day), QStringLiteral("0-0"));
    }
    QCOMPARE(page.currentLevel(), 0);
    QCOMPARE(page.scheduleFrame()->objectName(), QStringLiteral("scheduleFrame"));
}

// Separates the two ways a level is switched on. A click on the check box is the user's action and
// gives an empty level its default length, whereas the page's setLevelEnabled is used for loading
// and must leave the spans alone, because they come from the stored texts.
void tst_AttendanceRulesPages::overtimeUserSwitchAdjustsLoadDoesNot()
{
    Attendance_WorkOvertimeSetupWidget page;
    auto *box3 = page.findChild<QCheckBox *>(QStringLiteral("m_chkGrade3"));
    QVERIFY(box3);
    box3->click();
    for (int day = 1; day <= 7; ++day)
        QCOMPARE(page.levelTimeText(3, day), QStringLiteral("0-4"));
    box3->click();
    QCOMPARE(page.levelTimeText(3, 1), QStringLiteral("0-0"));
    // Level 3 is off again by now, so level 1 starts from an empty day and gets two hours.
    page.findChild<QCheckBox *>(QStringLiteral("m_chkGrade1"))->click();
    QCOMPARE(page.levelTimeText(1, 5), QStringLiteral("0-2"));

    Attendance_WorkOvertimeSetupWidget loaded;
    // The flag reaches both the check box state and the grid, yet the span still reads 0-0. The
    // grid's own setLevelEnabled behaves differently and does adjust the spans.
    loaded.setLevelEnabled(3, true);
    QVERIFY(loaded.isLevelEnabled(3));
    QVERIFY(loaded.scheduleFrame()->levelFlag(3));
    QCOMPARE(loaded.levelTimeText(3, 1), QStringLiteral("0-0"));
    loaded.setLevelEnabled(4, true);
    QVERIFY(!loaded.isLevelEnabled(4));
}

// text goes in through setLevelTime and readBack is what levelTimeText returns. A refused text
// leaves the fresh page's 0-0 in place.
void tst_AttendanceRulesPages::overtimeSpanTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("half hours") << "8.5-17" << "8.5-17";
    QTest::newRow("evening") << "18-20.5" << "18-20.5";
    QTest::newRow("whole day") << "0-24" << "0-24";
    QTest::newRow("finer than half an hour") << "8.74-9.2" << "8.5-9";
    QTest::newRow("start after end") << "17-8" << "0-0";
    // The leading minus is a separator like the other one, so the text splits into an empty part,
    // 1 and 2, and a span needs exactly two parts.
    QTest::newRow("three parts") << "-1-2" << "0-0";
    QTest::newRow("beyond 24") << "25-26" << "0-0";
    QTest::newRow("no dash") << "17" << "0-0";
    // Unlike a wrong number of parts, a part that is no number does not refuse the text; it is
    // read as 0, and 0 to 3 is a valid span.
    QTest::newRow("malformed part counts as 0") << "x-3" << "0-3";
}

void tst_AttendanceRulesPages::overtimeSpanTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, readBack);

    Attendance_WorkOvertimeSetupWidget page;
    // Level 2 on day 4 is written and day 3 is read as well, to catch a day index that is off by
    // one.
    page.setLevelTime(2, 4, text);
    QCOMPARE(page.levelTimeText(2, 4), readBack);
    QCOMPARE(page.levelTimeText(2, 3), QStringLiteral("0-0"));
    if (text == QLatin1String("8.5-17")) {
        // Thursday is the fourth day, so its boundaries start at 12; level 2 lies between the
        // second and third of them, at 13 and 14. 8.5 hours are stored as 17 half hours and 17
        // hours as 34.
        const auto &b = page.scheduleFrame()->boundaries();
        QCOMPARE(b[4 * 3 + 1], 17); // Thursday 8:30
        QCOMPARE(b[4 * 3 + 2], 34); // 17:00
    }
}

void tst_AttendanceRulesPages::overtimeRatiosAndWeekendRule()
{
    Attendance_WorkOvertimeSetupWidget page;
    // 1.0 is the lowest ratio, so 0.5 reads back as 1.0.
    page.setHourRatio(2, 0.5);
    QCOMPARE(page.hourRatio(2), 1.0);
    page.setHourRatio(3, 2.5);
    QCOMPARE(page.hourRatio(3), 2.5);
    // There is no level 0; level 1 is read back to see that the value did not slip into the
    // nearest one.
    page.setHourRatio(0, 5);
    QCOMPARE(page.hourRatio(1), 1.0);

    page.setWeekendOvertimeMode(2);
    QCOMPARE(page.currentLevel(), 2);
    // Modes outside the range are ignored and do not fall back to 0, so the earlier choice of 2
    // remains.
    page.setWeekendOvertimeMode(7);
    page.setWeekendOvertimeMode(-1);
    QCOMPARE(page.currentLevel(), 2);
    page.setWeekendOvertimeMode(0);
    QCOMPARE(page.currentLevel(), 0);
    // Mode 0 is a choice with a button of its own, so exactly one radio button stays checked even
    // then.
    int checked = 0;
    for (auto *radio : page.findChildren<QRadioButton *>())
        checked += radio->isChecked();
    QCOMPARE(checked, 1);

    QSignalSpy saves(&page, &Attendance_WorkOvertimeSetupWidget::saveDataReq);
    page.findChild<QPushButton *>(QStringLiteral("m_btnSave"))->click();
    QCOMPARE(saves.count(), 1);
}

// A drag may leave the grid, or begin beside it, without being lost: the page passes its own mouse
// events on to the grid. The selected handle decides what is dragged, not the place of the press.
void tst_AttendanceRulesPages::overtimeForwardsPointerToGrid()
{
    Attendance_WorkOvertimeSetupWidget page;
    page.resize(820, 560);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.setLevelEnabled(1, true);
    // Three hours put the end of level 1 at 6, while boundaries 2 and 3 stay at 0. The handle at 6
    // is therefore index 1, with no other boundary on the same spot.
    page.setLevelTime(1, 1, QStringLiteral("0-3"));
    ktAttendanceScheduleFrame *grid = page.scheduleFrame();
    grid->repaint();

    // Hover the handle, then press and drag beside the grid: the grid
    // follows.
    sendMouse(grid, QEvent::MouseMove, hoverPoint(*grid, 0, 6), Qt::NoButton, Qt::NoButton);
    QCOMPARE(grid->selectedHandle(), 1);
    // The events go to the page, so points worked out in grid coordinates have to be shifted by
    // the grid's position within the page.
    const QPoint offset = grid->mapTo(&page, QPoint(0, 0));
    sendMouse(&page, QEvent::MouseButtonPress, QPoint(5, grid->height() + 20) + offset, Qt::LeftButton,
              Qt::LeftButton);
    QVERIFY(grid->isDragging());
    grid->repaint();
    // A little over one column to the right of the handle and 20 pixels below the grid: only the
    // horizontal distance counts, and the end moves from 6 to 7, which is 3.5 hours.
    const QPoint below(grid->handlePoint(1).x() + int(grid->columnUnit()) + 2, grid->height() + 20);
    sendMouse(&page, QEvent::MouseMove, below + offset, Qt::NoButton, Qt::LeftButton);
    sendMouse(&page, QEvent::MouseButtonRelease, below + offset, Qt::LeftButton, Qt::NoButton);
    QVERIFY(!grid->isDragging());
    QCOMPARE(page.levelTimeText(1, 1), QStringLiteral("0-3.5"));
}

// --- The basic rules page.

void tst_AttendanceRulesPages::basicDefaults()
{
    Attendance_BasicSetupWidget page;
    QCOMPARE(page.onDutyTime(), QTime(8, 30));
    QCOMPARE(page.offDutyTime(), QTime(17, 30));
    QTime from;
    QTime to;
    page.inEffectiveTime(from, to);
    QCOMPARE(from, QTime(8, 0));
    QCOMPARE(to, QTime(8, 30));
    page.outEffectiveTime(from, to);
    QCOMPARE(from, QTime(17, 30));
    QCOMPARE(to, QTime(18, 0));
    // Weekend days are a mask of seven bits with Monday as bit 0; 96 is 32 + 64, so bits 5 and 6
    // are set.
    QCOMPARE(page.weekendDays(), 96);
    QCOMPARE(page.lateValue(), 30);
    QCOMPARE(page.leaveEarlyValue(), 30);
    QCOMPARE(page.noSignInIndex(), 0);
    QCOMPARE(page.notSignedOutIndex(), 0);
    QCOMPARE(page.findChild<QTimeEdit *>(QStringLiteral("m_tEditOnWork"))->displayFormat(), QStringLiteral("h:mm"));
    QCOMPARE(page.findChild<QComboBox *>(QStringLiteral("m_cBoxDisArrive"))->itemText(1), LanguageTable::text(1337));
    QCOMPARE(page.findChild<QComboBox *>(QStringLiteral("m_cBoxDisLeave"))->itemText(1), LanguageTable::text(1338));

    QList<int> notices;
    // The sink receives the ids of the notices the page raises, so the test can record them.
    page.setNoticeSink([&notices](int id) { notices << id; });
    QSignalSpy saves(&page, &Attendance_BasicSetupWidget::saveDataReq);
    page.findChild<QPushButton *>(QStringLiteral("m_btnSave"))->click();
    QCOMPARE(saves.count(), 1);
    QVERIFY(notices.isEmpty());
}

// The on-duty time is also the end of the sign-in window, and the off-duty time the start of the
// sign-out window. Each pair is linked both ways; this settles because QTimeEdit signals only a
// real change.
void tst_AttendanceRulesPages::basicTimeLinks()
{
    Attendance_BasicSetupWidget page;
    auto *onWork = page.findChild<QTimeEdit *>(QStringLiteral("m_tEditOnWork"));
    auto *arriveEnd = page.findChild<QTimeEdit *>(QStringLiteral("m_tEditArriveR"));
    auto *offWork = page.findChild<QTimeEdit *>(QStringLiteral("m_tEditOffWork"));
    auto *leaveStart = page.findChild<QTimeEdit *>(QStringLiteral("m_tEditLeaveL"));
    QVERIFY(onWork && arriveEnd && offWork && leaveStart);

    // Typing goes to the selected section, so the hour has to be selected before the 9 is sent.
    // This covers the link for keyboard input, and the setTime calls below cover it for changes
    // from code.
    onWork->setFocus();
    onWork->setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClicks(onWork, QStringLiteral("9"));
    QCOMPARE(onWork->time().hour(), 9);
    QCOMPARE(arriveEnd->time(), onWork->time());
    arriveEnd->setTime(QTime(7, 45));
    QCOMPARE(onWork->time(), QTime(7, 45));
    offWork->setTime(QTime(16, 0));
    QCOMPARE(leaveStart->time(), QTime(16, 0));
    leaveStart->setTime(QTime(19, 15));
    QCOMPARE(page.offDutyTime(), QTime(19, 15));
}

// A save needs on-duty not after off-duty, sign-in opening not after on-duty, and sign-out closing
// not before off-duty. Equal times pass. Four times are enough for a row, because the other ends
// of the windows are the duty times themselves.
void tst_AttendanceRulesPages::basicSaveCheck_data()
{
    QTest::addColumn<QTime>("onDuty");
    QTest::addColumn<QTime>("offDuty");
    QTest::addColumn<QTime>("inFrom");
    QTest::addColumn<QTime>("outTo");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("on-duty after off-duty") << QTime(18, 0) << QTime(17, 30) << QTime(8, 0) << QTime(18, 30) << false;
    QTest::newRow("on-duty equal to off-duty") << QTime(17, 30) << QTime(17, 30) << QTime(8, 0) << QTime(18, 0) << true;
    QTest::newRow("sign-in opens after on-duty") << QTime(8, 30) << QTime(17, 30) << QTime(9, 0) << QTime(18, 0) << false;
    QTest::newRow("sign-in opens at on-duty") << QTime(8, 30) << QTime(17, 30) << QTime(8, 30) << QTime(18, 0) << true;
    QTest::newRow("sign-out closes before off-duty") << QTime(8, 30) << QTime(17, 30) << QTime(8, 0) << QTime(17, 0) << false;
    // Times are compared within one day, so a shift from 22:00 to 6:00 counts as on-duty after
    // off-duty and is refused.
    QTest::newRow("night shift") << QTime(22, 0) << QTime(6, 0) << QTime(21, 0) << QTime(7, 0) << false;
}

void tst_AttendanceRulesPages::basicSaveCheck()
{
    QFETCH(QTime, onDuty);
    QFETCH(QTime, offDuty);
    QFETCH(QTime, inFrom);
    QFETCH(QTime, outTo);
    QFETCH(bool, accepted);

    Attendance_BasicSetupWidget page;
    QList<int> notices;
    page.setNoticeSink([&notices](int id) { notices << id; });
    QSignalSpy saves(&page, &Attendance_BasicSetupWidget::saveDataReq);
    // The duty times are never set directly: each window setter carries its linked duty time
    // along, which the next two checks confirm.
    page.setInEffectiveTime(inFrom, onDuty);
    page.setOutEffectiveTime(offDuty, outTo);
    QCOMPARE(page.onDutyTime(), onDuty);
    QCOMPARE(page.offDutyTime(), offDuty);
    page.findChild<QPushButton *>(QStringLiteral("m_btnSave"))->click();
    // A refused save sends no signal and raises one notice; an accepted save does the reverse.
    QCOMPARE(saves.count(), accepted ? 1 : 0);
    QCOMPARE(notices, accepted ? QList<int>() : QList<int>{1862});
    // The editors keep what was entered.
    QCOMPARE(page.onDutyTime(), onDuty);
}

// Shows how the setters treat values out of range: the limits are clamped to 0 to 60, a combo
// index that does not exist clears the selection, and invalid times are ignored.
void tst_AttendanceRulesPages::basicSetters()
{
    Attendance_BasicSetupWidget page;
    page.setWeekendDays(1);
    QCOMPARE(page.weekendDays(), 1);
    QVERIFY(page.findChild<QCheckBox *>(QStringLiteral("m_chkMon"))->isChecked());
    QVERIFY(!page.findChild<QCheckBox *>(QStringLiteral("m_chkSun"))->isChecked());
    // 127 has all seven bits set, one for each check box.
    page.setWeekendDays(127);
    QCOMPARE(page.findChildren<QCheckBox *>().size(), 7);
    for (auto *box : page.findChildren<QCheckBox *>())
        QVERIFY(box->isChecked());

    page.setLateValue(90);
    QCOMPARE(page.lateValue(), 60);
    QCOMPARE(page.findChild<QSpinBox *>(QStringLiteral("m_spinBoxLate"))->text(), QStringLiteral("60"));
    page.setLeaveEarlyValue(-5);
    QCOMPARE(page.leaveEarlyValue(), 0);
    page.setNoSignInIndex(5);
    QCOMPARE(page.noSignInIndex(), -1);

    // One invalid time refuses the whole window: the valid 7:00 is not taken either, and the start
    // stays at 8:00.
    page.setInEffectiveTime(QTime(7, 0), QTime());
    QTime from;
    QTime to;
    page.inEffectiveTime(from, to);
    QCOMPARE(from, QTime(8, 0));
    QCOMPARE(to, QTime(8, 30));
    page.setOutEffectiveTime(QTime(), QTime(19, 0));
    page.outEffectiveTime(from, to);
    QCOMPARE(to, QTime(18, 0));
    page.setOnDutyTime(QTime());
    QCOMPARE(page.onDutyTime(), QTime(8, 30));
}

// --- The flip widget.

void tst_AttendanceRulesPages::flipFaceByAngle_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<QString>("face");
    const QString front = QStringLiteral("front");
    const QString back = QStringLiteral("back");
    for (double a : {0.0, 45.0, 90.0, 180.0, 200.0, 270.0, 360.0})
        QTest::newRow(qPrintable(QStringLiteral("front at %1").arg(a))) << a << front;
    for (double a : {91.0, 135.0, 179.0, 271.0, 300.0, 359.0})
        QTest::newRow(qPrintable(QStringLiteral("back at %1").arg(a))) << a << back;
}

void tst_AttendanceRulesPages::flipFaceByAngle()
{
    QFETCH(double, angle);
    QFETCH(QString, face);
    QCOMPARE(ktTransformWidget::faceKeyForAngle(angle), face);
}

// The two halves of the front have different colours, so a mirrored front can be told from one
// shown as it is. Both samples are taken from the left half of the picture.
void tst_AttendanceRulesPages::flipPaintsChosenFace_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<QColor>("centre");
    QTest::addColumn<QColor>("leftOfCentre");

    // Front: left half red, right half green; back: blue.
    QTest::newRow("0 front as is") << 0.0 << QColor(Qt::red) << QColor(Qt::red);
    QTest::newRow("135 back") << 135.0 << QColor(Qt::blue) << QColor(Qt::blue);
    QTest::newRow("180 front mirrored") << 180.0 << QColor(Qt::green) << QColor(Qt::green);
    QTest::newRow("300 back") << 300.0 << QColor(Qt::blue) << QColor(Qt::blue);
    QTest::newRow("360 front") << 360.0 << QColor(Qt::red) << QColor(Qt::red);
}

void tst_AttendanceRulesPages::flipPaintsChosenFace()
{
    QFETCH(double, angle);
    QFETCH(QColor, centre);
    QFETCH(QColor, leftOfCentre);

    // The holder comes first so that it is destroyed last. The children on the stack are then gone
    // and have left its child list before it would delete them.
    QWidget holder;
    QWidget front(&holder);
    front.setGeometry(0, 0, 350, 510);
    QWidget left(&front);
    left.setGeometry(0, 0, 175, 510);
    QWidget right(&front);
    right.setGeometry(175, 0, 175, 510);
    for (auto pair : {std::make_pair(&left, QColor(Qt::red)), std::make_pair(&right, QColor(Qt::green))}) {
        QPalette pal = pair.first->palette();
        pal.setColor(QPalette::Window, pair.second);
        pair.first->setPalette(pal);
        // A plain child widget does not fill its background unless told to, and the palette
        // colours would not show up in the picture.
        pair.first->setAutoFillBackground(true);
    }
    QWidget back(&holder);
    back.setGeometry(0, 0, 350, 510);
    QPalette pal = back.palette();
    pal.setColor(QPalette::Window, Qt::blue);
    back.setPalette(pal);
    back.setAutoFillBackground(true);

    ktTransformWidget flip(&holder);
    QCOMPARE(flip.size(), QSize(350, 510));
    flip.setFrontWidget(&front);
    flip.setBackWidget(&back);
    flip.setTranformY(angle);
    const QImage image = flip.grab().toImage();
    // The axis is at x = 175, and the samples lie 20 and 60 pixels to its left. At 180 degrees x =
    // 155 shows what was at 195, in the green half. At 300 degrees the face is about half as wide,
    // some 87 pixels on each side of the axis, so both samples still hit it.
    QCOMPARE(image.pixelColor(175 - 20, 255), leftOfCentre);
    QCOMPARE(image.pixelColor(175 - 60, 255), centre);
}

void tst_AttendanceRulesPages::flipOverItsOwnFace()
{
    // As the correction dialog lays it: over the panel it shows, the panel
    // being both faces.
    QWidget panel;
    panel.resize(350, 510);
    QPalette pal = panel.palette();
    pal.setColor(QPalette::Window, Qt::darkCyan);
    panel.setPalette(pal);
    panel.setAutoFillBackground(true);
    // The flip widget is a child of the very panel it renders, so drawing the panel must not draw
    // the flip widget into its own picture.
    ktTransformWidget flip(&panel);
    flip.setFrontWidget(&panel);
    flip.setBackWidget(&panel);
    flip.setTranformY(300);
    const QImage image = flip.grab().toImage();
    QCOMPARE(image.pixelColor(175, 255), QColor(Qt::darkCyan));
}

// A run that has finished reverses the animation, so the same startFlip call turns the widget to
// 360 the first time and back to 0 the second.
void tst_AttendanceRulesPages::flipTurnsBackAfterEachRun()
{
    ktTransformWidget flip;
    QPropertyAnimation *animation = flip.animation();
    QCOMPARE(animation->duration(), ktTransformWidget::FlipMs);
    QCOMPARE(animation->easingCurve().type(), QEasingCurve::InCurve);
    // The animation finds its property by this string, so it must keep the spelling under which
    // the property is declared.
    QCOMPARE(animation->propertyName(), QByteArray("tranformY"));
    // Shortens the run for the test, after the default duration has been checked. QTRY_COMPARE
    // keeps the event loop going, without which the animation would not advance.
    animation->setDuration(30);

    QSignalSpy finished(animation, &QPropertyAnimation::finished);
    flip.startFlip();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(flip.tranformY(), 360.0);
    QCOMPARE(animation->direction(), QAbstractAnimation::Backward);

    QList<double> angles;
    connect(&flip, &ktTransformWidget::tranformYChanged, &flip, [&] { angles << flip.tranformY(); });
    flip.startFlip();
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(flip.tranformY(), 0.0);
    QCOMPARE(animation->direction(), QAbstractAnimation::Forward);
    // The signal comes before the store: receivers read the old angle, and
    // whole degrees only.
    QVERIFY(!angles.isEmpty());
    // The second run starts at 360 and goes down. Reading 360 at the first change shows that the
    // receiver still sees the value from before it.
    QCOMPARE(angles.first(), 360.0);
    for (double a : angles)
        QCOMPARE(a, std::round(a));
}

void tst_AttendanceRulesPages::flipIgnoresSameAngleAndNullFaces()
{
    ktTransformWidget flip;
    QWidget face;
    flip.setFrontWidget(&face);
    flip.setFrontWidget(nullptr);
    flip.setBackWidget(nullptr);
    // A null face is ignored and does not clear the one already set; a face never set reads as
    // null.
    QCOMPARE(flip.face(QStringLiteral("front")), &face);
    QVERIFY(flip.face(QStringLiteral("back")) == nullptr);

    QSignalSpy changes(&flip, &ktTransformWidget::tranformYChanged);
    // The widget starts at 0, so this is no change and sends no signal. The same holds for the
    // second call with 45.
    flip.setTranformY(0);
    QCOMPARE(changes.count(), 0);
    flip.setTranformY(45);
    flip.setTranformY(45);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(flip.tranformY(), 45.0);
}

// --- The tab.

void tst_AttendanceRulesPages::tabSwitchesPages_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("page");
    QTest::newRow("basic") << "OnBasicPageClick" << 0;
    QTest::newRow("overtime") << "OnWorkOverTimePageClick" << 1;
    QTest::newRow("holidays") << "OnHolidayPageClick" << 2;
    QTest::newRow("leave") << "OnLeavePageClick" << 3;
    QTest::newRow("personnel") << "OnPersonnelPageClick" << 4;
}

void tst_AttendanceRulesPages::tabSwitchesPages()
{
    QFETCH(QString, slot);
    QFETCH(int, page);

    ktAttendanceWidget tab;
    QCOMPARE(tab.currentPage(), 0);
    QVERIFY(tab.pageButton(0)->isSelected());
    for (int i = 1; i <= 4; ++i)
        QVERIFY(!tab.pageButton(i)->isSelected());

    // Leaves the first page beforehand, so that the row for page 0 really has to switch back.
    tab.OnLeavePageClick();
    QVERIFY(QMetaObject::invokeMethod(&tab, qPrintable(slot)));
    QCOMPARE(tab.currentPage(), page);
    for (int i = 0; i <= 4; ++i)
        QCOMPARE(tab.pageButton(i)->isSelected(), i == page);
    const char *names[] = {"basicSetupPage", "workOverTimeSetupPage", "holidaySetupPage", "leaveSetupPage",
                           "personnelManagementPage"};
    QCOMPARE(tab.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentWidget()->objectName(),
             QLatin1String(names[page]));

    // The button's click reaches the same page.
    tab.OnBasicPageClick();
    // Emitting the button's signal stands in for a click.
    emit tab.pageButton(page)->btnClicked();
    QCOMPARE(tab.currentPage(), page);
}

// Values are chosen so that the duty times disagree with the windows, which makes the order of
// loading visible in the result.
void tst_AttendanceRulesPages::tabLoadOrder()
{
    ktAttendanceWidget tab;
    AttendanceBasicRules rules;
    rules.weekendSettings = 65;
    rules.late = 10;
    rules.leaveEarly = 15;
    rules.noSignIn = 1;
    rules.notSignedOut = 1;
    // The sign-in window ends at 8:45 and the sign-out window begins at 17:15. Being applied after
    // the duty times, they replace 9:00 with 8:45 and 17:00 with 17:15 through the links.
    rules.onDutyTime = QTime(9, 0);
    rules.offDutyTime = QTime(17, 0);
    rules.outEffectiveFrom = QTime(17, 15);
    rules.outEffectiveTo = QTime(19, 0);
    rules.inEffectiveFrom = QTime(7, 30);
    rules.inEffectiveTo = QTime(8, 45);
    tab.applyBasicRules(rules);

    Attendance_BasicSetupWidget *page = tab.basicPage();
    QCOMPARE(page->weekendDays(), 65);
    QCOMPARE(page->lateValue(), 10);
    QCOMPARE(page->leaveEarlyValue(), 15);
    QCOMPARE(page->noSignInIndex(), 1);
    QCOMPARE(page->notSignedOutIndex(), 1);
    // The windows come last and carry the linked duty times with them.
    QCOMPARE(page->onDutyTime(), QTime(8, 45));
    QCOMPARE(page->offDutyTime(), QTime(17, 15));

    const AttendanceBasicRules saved = tab.basicRulesOfPage();
    QCOMPARE(saved.onDutyTime, QTime(8, 45));
    QCOMPARE(saved.inEffectiveFrom, QTime(7, 30));
    QCOMPARE(saved.inEffectiveTo, QTime(8, 45));
    QCOMPARE(saved.outEffectiveFrom, QTime(17, 15));
    QCOMPARE(saved.outEffectiveTo, QTime(19, 0));
    QCOMPARE(saved.weekendSettings, 65);

    // A store without a row yet leaves every default, the weekend and the
    // limits too.
    ktAttendanceWidget fresh;
    // The times in a record built by default are invalid, and the page's setters ignore such
    // times.
    fresh.applyBasicRules(AttendanceBasicRules());
    QCOMPARE(fresh.basicPage()->onDutyTime(), QTime(8, 30));
    QCOMPARE(fresh.basicPage()->offDutyTime(), QTime(17, 30));
    QCOMPARE(fresh.basicPage()->weekendDays(), 96);
    QCOMPARE(fresh.basicPage()->lateValue(), 30);
    QCOMPARE(fresh.basicRulesOfPage().leaveEarly, 30);
}

void tst_AttendanceRulesPages::tabWeekendChoiceOnLoad_data()
{
    QTest::addColumn<int>("flaggedLevel");
    QTest::addColumn<int>("choice");
    QTest::newRow("no level flagged") << 0 << 0;
    QTest::newRow("level 2 flagged") << 2 << 2;
    QTest::newRow("level 3 flagged") << 3 << 3;
}

void tst_AttendanceRulesPages::tabWeekendChoiceOnLoad()
{
    QFETCH(int, flaggedLevel);
    QFETCH(int, choice);

    ktAttendanceWidget tab;
    // Mode 1 is set beforehand, so the row without a flagged level proves that loading resets the
    // choice to 0 and does not just leave it alone.
    tab.overtimePage()->setWeekendOvertimeMode(1);
    QMap<int, OvertimeLevelRecord> levels;
    for (int level = 1; level <= 3; ++level) {
        OvertimeLevelRecord record;
        // Level 2 is disabled on purpose: its spans are still loaded, and it can still be the
        // flagged level.
        record.enabled = level != 2;
        // Gives 2-4, 4-6 and 6-8. Each level begins where the one before ends, as on Sunday,
        // because neighbours share a boundary and a gap could not be stored.
        record.mon = QStringLiteral("%1-%2").arg(2 * level).arg(2 * level + 2);
        const char *sunday[] = {"17-18", "18-20.5", "20.5-22"};
        record.sun = QLatin1String(sunday[level - 1]);
        record.hourRatio = 1.5 * level;
        record.weekendOvertime = level == flaggedLevel ? 1 : 0;
        levels.insert(level, record);
    }
    tab.applyOvertimeSettings(levels);
    Attendance_WorkOvertimeSetupWidget *page = tab.overtimePage();
    QCOMPARE(page->currentLevel(), choice);
    QVERIFY(page->isLevelEnabled(1));
    QVERIFY(!page->isLevelEnabled(2));
    QCOMPARE(page->levelTimeText(3, 1), QStringLiteral("6-8"));
    QCOMPARE(page->levelTimeText(1, 1), QStringLiteral("2-4"));
    QCOMPARE(page->levelTimeText(2, 7), QStringLiteral("18-20.5"));
    QCOMPARE(page->hourRatio(3), 4.5);
}

// A save hands over all three levels, including those that are off, keyed by level number.
void tst_AttendanceRulesPages::tabSavesThreeLevels()
{
    ktAttendanceWidget tab;
    QList<int> notices;
    tab.setNoticeSink([&notices](int id) { notices << id; });
    tab.overtimePage()->setWeekendOvertimeMode(2);
    tab.overtimePage()->setLevelTime(1, 3, QStringLiteral("17.5-19"));

    const QMap<int, OvertimeLevelRecord> levels = tab.overtimeSettingsOfPage();
    QCOMPARE(levels.keys(), (QList<int>{1, 2, 3}));
    for (const OvertimeLevelRecord &record : levels) {
        QVERIFY(!record.enabled);
        // All three records carry the chosen mode 2, not just the one for level 2.
        QCOMPARE(record.weekendOvertime, 2);
        QCOMPARE(record.hourRatio, 1.0);
        QCOMPARE(record.mon, QStringLiteral("0-0"));
    }
    QCOMPARE(levels.value(1).wed, QStringLiteral("17.5-19"));

    // Without a store the notice still follows each save.
    tab.findChild<Attendance_WorkOvertimeSetupWidget *>()->findChild<QPushButton *>(QStringLiteral("m_btnSave"))->click();
    tab.basicPage()->findChild<QPushButton *>(QStringLiteral("m_btnSave"))->click();
    QCOMPARE(notices, (QList<int>{225, 225}));
}

// --- The leave data rewrite.

QStringList tst_AttendanceRulesPages::storedRows(const QString &sql)
{
    QStringList rows;
    for (const QVariant &value : BaseQueries::column(sql))
        rows << value.toString();
    return rows;
}

bool tst_AttendanceRulesPages::startBase()
{
    // A test that failed half way returns early and leaves "base" open, so it is closed here
    // before it is started again.
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
    // The file is named after the running test function, so all the rows of one data-driven test
    // use the same name.
    return BaseQueries::startFromTemplate(
        QStringLiteral("base"), m_dir.filePath(QStringLiteral("%1.db").arg(QTest::currentTestFunction())));
}

void tst_AttendanceRulesPages::leaveDataReplacedTogether()
{
    QVERIFY(startBase());
    // The map sorts its keys, so Annual comes before Sick here, while the list passed as first
    // argument keeps Sick first. The two checks below rely on that difference.
    const QMap<QString, QStringList> first{{QStringLiteral("Sick"), {QStringLiteral("Short"), QStringLiteral("Long")}},
                                           {QStringLiteral("Annual"), {QStringLiteral("Paid")}}};
    QVERIFY(AttendanceLeaveDataStore::replaceLeaveData({QStringLiteral("Sick"), QStringLiteral("Annual")}, first));
    QCOMPARE(storedRows(QStringLiteral("SELECT Leave_Type FROM TAttendanceLeaveSetting ORDER BY ID")),
             (QStringList{QStringLiteral("Sick"), QStringLiteral("Annual")}));
    // Leave types in ascending order, sub-types in list order.
    QCOMPARE(storedRows(QStringLiteral("SELECT L_Type || '/' || Type FROM TAttendanceType ORDER BY ID")),
             (QStringList{QStringLiteral("Annual/Paid"), QStringLiteral("Sick/Short"), QStringLiteral("Sick/Long")}));

    // A second rewrite replaces, and names that look like SQL are stored as
    // they are.
    const QString odd = QStringLiteral("x'); DELETE FROM TAttendanceType; --");
    QVERIFY(AttendanceLeaveDataStore::replaceLeaveData({odd}, {{odd, {odd}}}));
    QCOMPARE(storedRows(QStringLiteral("SELECT Leave_Type FROM TAttendanceLeaveSetting")), QStringList{odd});
    QCOMPARE(storedRows(QStringLiteral("SELECT Type FROM TAttendanceType")), QStringList{odd});
    // Empty input is valid and clears the stored rows.
    QVERIFY(AttendanceLeaveDataStore::replaceLeaveData({}, {}));
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT COUNT(*) FROM TAttendanceType")).value(0).toInt(), 0);
    DataBaseWrap::closeDataBase(QStringLiteral("base"));

    // Without an open "base" nothing is claimed.
    QVERIFY(!AttendanceLeaveDataStore::replaceLeaveData({QStringLiteral("Sick")}, {}));
}

// Each trigger makes SQLite refuse one particular statement of the rewrite, so the failure comes
// at a different stage in each row.
void tst_AttendanceRulesPages::leaveDataKeptWhenAStatementFails_data()
{
    QTest::addColumn<QString>("trigger");
    // Long is accepted before bad is refused, so new rows are already written when the failure
    // comes.
    QTest::newRow("a sub-type insert fails")
        << "CREATE TRIGGER refuse BEFORE INSERT ON TAttendanceType WHEN NEW.Type = 'bad' "
           "BEGIN SELECT RAISE(ABORT, 'refused'); END";
    QTest::newRow("a leave type insert fails")
        << "CREATE TRIGGER refuse BEFORE INSERT ON TAttendanceLeaveSetting WHEN NEW.Leave_Type = 'bad' "
           "BEGIN SELECT RAISE(ABORT, 'refused'); END";
    // A delete trigger fires once per row, so it needs the leave types stored at the start of the
    // test to be there.
    QTest::newRow("the clear of the leave types fails")
        << "CREATE TRIGGER refuse BEFORE DELETE ON TAttendanceLeaveSetting "
           "BEGIN SELECT RAISE(ABORT, 'refused'); END";
}

void tst_AttendanceRulesPages::leaveDataKeptWhenAStatementFails()
{
    QFETCH(QString, trigger);
    QVERIFY(startBase());
    // These rows have to survive. They are stored before the trigger exists, as it could refuse
    // them otherwise.
    QVERIFY(AttendanceLeaveDataStore::replaceLeaveData({QStringLiteral("Sick"), QStringLiteral("Annual")},
                                                       {{QStringLiteral("Sick"), {QStringLiteral("Short")}}}));
    QVERIFY(BaseQueries::run(trigger));
    // The expected warning has to be announced before the call that logs it. The test also fails
    // if the warning never comes, which ties the refusal to the trigger.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^sql errno:.*refused")));
    // RAISE(ABORT) undoes only the statement that failed and leaves the transaction open, so the
    // store has to roll back the earlier deletes and inserts itself.
    QVERIFY(!AttendanceLeaveDataStore::replaceLeaveData({QStringLiteral("Sick"), QStringLiteral("bad")},
                                                        {{QStringLiteral("Sick"), {QStringLiteral("Long"), QStringLiteral("bad")}}}));
    QCOMPARE(storedRows(QStringLiteral("SELECT Leave_Type FROM TAttendanceLeaveSetting ORDER BY ID")),
             (QStringList{QStringLiteral("Sick"), QStringLiteral("Annual")}));
    QCOMPARE(storedRows(QStringLiteral("SELECT Type FROM TAttendanceType")), QStringList{QStringLiteral("Short")});
    // The connection is left outside any transaction: the next write lands.
    QVERIFY(BaseQueries::run(QStringLiteral("DROP TRIGGER refuse")));
    QVERIFY(AttendanceLeaveDataStore::replaceLeaveData({QStringLiteral("Unpaid")}, {}));
    QCOMPARE(storedRows(QStringLiteral("SELECT Leave_Type FROM TAttendanceLeaveSetting")),
             QStringList{QStringLiteral("Unpaid")});
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

// Supplies main with a QApplication, which the widgets need. As the class is declared in a source
// file, its moc output has to be included at the end.
QTEST_MAIN(tst_AttendanceRulesPages)
#include "tst_attendancerulespages.moc"

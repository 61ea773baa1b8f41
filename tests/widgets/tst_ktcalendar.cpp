#include "widgets/inputs/calendarmonthgrid.h"
#include "widgets/inputs/ktcalendar.h"
#include "widgets/inputs/ktcalendarbutton.h"

#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

QList<QDate> daysOf(int year, int month, int from, int to)
{
    QList<QDate> days;
    for (int d = from; d <= to; ++d)
        days.append(QDate(year, month, d));
    return days;
}

// A move with the left button held, as the calendar receives it once the
// pointer has left the pressed day button.
void dragTo(KtCalendar &calendar, int cell)
{
    const QPoint pos = calendar.dayButton(cell)->geometry().center();
    QMouseEvent move(QEvent::MouseMove, pos, calendar.mapToGlobal(pos), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&calendar, &move);
}

} // namespace

class tst_KtCalendar : public QObject
{
    Q_OBJECT

private slots:
    void monthLayout_data();
    void monthLayout();
    void dragRun_data();
    void dragRun();
    void cellLook_data();
    void cellLook();
    void navigationLimits_data();
    void navigationLimits();

    void titleButtonsStopAtTheLimits_data();
    void titleButtonsStopAtTheLimits();
    void clickOnNextMonthDayShowsThatMonth();
    void dragSelectsRunWithinOneMonth();
    void singleDateModeDragSelectsNothing();
    void marksSurviveRefillOnlyOnSelectedCells();
    void looksOfWeekendsAndSelection();
    void selectionSpanningMonthsColoursOnlyItsOwnCells();
    void emptySelectionListChangesNothing();
};

void tst_KtCalendar::monthLayout_data()
{
    QTest::addColumn<QDate>("month");
    QTest::addColumn<int>("previousDays");
    QTest::addColumn<int>("nextDays");
    QTest::addColumn<QDate>("firstCell");

    QTest::newRow("28-day February starting on Sunday: 7 + 28 + 7")
            << QDate(2015, 2, 1) << 7 << 7 << QDate(2015, 1, 25);
    QTest::newRow("31 days starting on Sunday leave 4 cells of the next month")
            << QDate(2015, 3, 1) << 7 << 4 << QDate(2015, 2, 22);
    QTest::newRow("a Monday start shows one day before")
            << QDate(2015, 6, 1) << 1 << 11 << QDate(2015, 5, 31);
    QTest::newRow("leap February starting on Thursday")
            << QDate(2024, 2, 10) << 4 << 9 << QDate(2024, 1, 28);
    QTest::newRow("January 2000 starts on Saturday")
            << QDate(2000, 1, 1) << 6 << 5 << QDate(1999, 12, 26);
}

void tst_KtCalendar::monthLayout()
{
    QFETCH(QDate, month);
    QFETCH(int, previousDays);
    QFETCH(int, nextDays);
    QFETCH(QDate, firstCell);

    const QVector<QDate> cells = CalendarMonthGrid::cellDates(month);
    QCOMPARE(cells.size(), 42);
    QCOMPARE(cells.first(), firstCell);
    QCOMPARE(cells.at(previousDays), QDate(month.year(), month.month(), 1));
    QCOMPARE(cells.at(previousDays + month.daysInMonth() - 1),
             QDate(month.year(), month.month(), month.daysInMonth()));
    QCOMPARE(42 - previousDays - month.daysInMonth(), nextDays);
    for (int i = 1; i < cells.size(); ++i)
        QCOMPARE(cells.at(i - 1).daysTo(cells.at(i)), qint64(1));
}

void tst_KtCalendar::dragRun_data()
{
    // March 2024 starts on Friday: the 3rd is cell 7, the 5th cell 9, the 10th cell 14.
    QTest::addColumn<int>("pressed");
    QTest::addColumn<int>("hovered");
    QTest::addColumn<QList<QDate>>("run");

    QTest::newRow("3rd to 10th") << 7 << 14 << daysOf(2024, 3, 3, 10);
    QTest::newRow("back to the 5th") << 7 << 9 << daysOf(2024, 3, 3, 5);
    QTest::newRow("10th back to the 3rd, in grid order") << 14 << 7 << daysOf(2024, 3, 3, 10);
    QTest::newRow("onto the same cell") << 7 << 7 << daysOf(2024, 3, 3, 3);
    QTest::newRow("onto a day of the next month") << 7 << 40 << QList<QDate>();
    QTest::newRow("onto a day of the previous month") << 7 << 2 << QList<QDate>();
    QTest::newRow("within the previous month's days") << 0 << 3 << daysOf(2024, 2, 25, 28);
    QTest::newRow("outside the grid") << 7 << 42 << QList<QDate>();
}

void tst_KtCalendar::dragRun()
{
    QFETCH(int, pressed);
    QFETCH(int, hovered);
    QFETCH(QList<QDate>, run);
    QCOMPARE(CalendarMonthGrid::dragRun(CalendarMonthGrid::cellDates(QDate(2024, 3, 1)), pressed, hovered), run);
}

void tst_KtCalendar::cellLook_data()
{
    QTest::addColumn<QDate>("cell");
    QTest::addColumn<QList<QDate>>("selected");
    QTest::addColumn<int>("look");

    const QDate month(2024, 3, 1);
    const QList<QDate> fifth = {QDate(2024, 3, 5)};
    QTest::newRow("Tuesday") << QDate(2024, 3, 12) << fifth << 0;
    QTest::newRow("Saturday") << QDate(2024, 3, 9) << fifth << 1;
    QTest::newRow("Sunday") << QDate(2024, 3, 10) << fifth << 1;
    QTest::newRow("selected Tuesday") << QDate(2024, 3, 5) << fifth << 2;
    QTest::newRow("selected Saturday") << QDate(2024, 3, 9) << QList<QDate>{QDate(2024, 3, 9)} << 2;
    QTest::newRow("day of the next month") << QDate(2024, 4, 2) << fifth << 3;
    QTest::newRow("selected day of the previous month")
            << QDate(2024, 2, 28) << QList<QDate>{QDate(2024, 2, 28)} << 2;
    QTest::newRow("selected date outside the first date's month stays grey")
            << QDate(2024, 4, 1) << QList<QDate>{QDate(2024, 3, 31), QDate(2024, 4, 1)} << 3;
    Q_UNUSED(month)
}

void tst_KtCalendar::cellLook()
{
    QFETCH(QDate, cell);
    QFETCH(QList<QDate>, selected);
    QFETCH(int, look);
    QCOMPARE(CalendarMonthGrid::cellLook(cell, QDate(2024, 3, 1), selected), look);
}

void tst_KtCalendar::navigationLimits_data()
{
    QTest::addColumn<QDate>("month");
    QTest::addColumn<bool>("backMonth");
    QTest::addColumn<bool>("forwardMonth");
    QTest::addColumn<bool>("backYear");
    QTest::addColumn<bool>("forwardYear");

    QTest::newRow("January 2000") << QDate(2000, 1, 1) << false << true << false << true;
    QTest::newRow("June 2000") << QDate(2000, 6, 1) << true << true << false << true;
    QTest::newRow("December 2036") << QDate(2036, 12, 1) << true << false << true << false;
    QTest::newRow("January 2036") << QDate(2036, 1, 1) << true << true << true << false;
    QTest::newRow("May 2024") << QDate(2024, 5, 1) << true << true << true << true;
}

void tst_KtCalendar::navigationLimits()
{
    QFETCH(QDate, month);
    QFETCH(bool, backMonth);
    QFETCH(bool, forwardMonth);
    QFETCH(bool, backYear);
    QFETCH(bool, forwardYear);
    QCOMPARE(CalendarMonthGrid::canGoBackMonth(month), backMonth);
    QCOMPARE(CalendarMonthGrid::canGoForwardMonth(month), forwardMonth);
    QCOMPARE(CalendarMonthGrid::canGoBackYear(month), backYear);
    QCOMPARE(CalendarMonthGrid::canGoForwardYear(month), forwardYear);
}

void tst_KtCalendar::titleButtonsStopAtTheLimits_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QDate>("shown");

    QTest::newRow("previous month at January 2000")
            << QDate(2000, 1, 15) << "toolButton_monB_2" << QDate(2000, 1, 1);
    QTest::newRow("previous year anywhere in 2000")
            << QDate(2000, 8, 15) << "toolButton_yearB_2" << QDate(2000, 8, 1);
    QTest::newRow("next month at December 2036")
            << QDate(2036, 12, 15) << "toolButton_monT_3" << QDate(2036, 12, 1);
    QTest::newRow("next year anywhere in 2036")
            << QDate(2036, 3, 15) << "toolButton_yearT_2" << QDate(2036, 3, 1);
    QTest::newRow("previous month moves back")
            << QDate(2024, 1, 15) << "toolButton_monB_2" << QDate(2023, 12, 1);
    QTest::newRow("next year moves on")
            << QDate(2024, 2, 29) << "toolButton_yearT_2" << QDate(2025, 2, 1);
}

void tst_KtCalendar::titleButtonsStopAtTheLimits()
{
    QFETCH(QDate, start);
    QFETCH(QString, button);
    QFETCH(QDate, shown);

    KtCalendar calendar(start, true, true);
    QSignalSpy changed(&calendar, &KtCalendar::dateChanged);
    auto *tool = calendar.findChild<QToolButton *>(button);
    QVERIFY(tool);
    tool->click();
    QCOMPARE(calendar.shownMonth(), shown);
    QCOMPARE(changed.count(), shown == QDate(start.year(), start.month(), 1) ? 0 : 1);
    QCOMPARE(calendar.selectedDate(), start);
}

void tst_KtCalendar::clickOnNextMonthDayShowsThatMonth()
{
    KtCalendar calendar(QDate(2024, 3, 15), false, true);
    calendar.show();
    QSignalSpy changed(&calendar, &KtCalendar::dateChanged);
    KtCalendarButton *grey = calendar.dayButton(41);
    QCOMPARE(grey->date(), QDate(2024, 4, 6));
    QCOMPARE(grey->look(), 3);
    QTest::mouseClick(grey, Qt::LeftButton);
    QCOMPARE(calendar.selectedDates(), QList<QDate>{QDate(2024, 4, 6)});
    QCOMPARE(calendar.shownMonth(), QDate(2024, 4, 1));
    QCOMPARE(changed.count(), 1);
    // April 2024 starts on Monday: the 6th is cell 6, now selected.
    QCOMPARE(calendar.dayButton(6)->date(), QDate(2024, 4, 6));
    QCOMPARE(calendar.dayButton(6)->look(), 2);
}

void tst_KtCalendar::dragSelectsRunWithinOneMonth()
{
    KtCalendar calendar(QDate(2024, 3, 20), false, true);
    calendar.resize(300, 250);
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));

    QTest::mousePress(calendar.dayButton(7), Qt::LeftButton);
    dragTo(calendar, 14);
    QCOMPARE(calendar.selectedDates(), daysOf(2024, 3, 3, 10));
    dragTo(calendar, 9);
    QCOMPARE(calendar.selectedDates(), daysOf(2024, 3, 3, 5));
    QCOMPARE(calendar.dayButton(8)->look(), 2);
    QCOMPARE(calendar.dayButton(12)->look(), 0);
    dragTo(calendar, 40);
    QCOMPARE(calendar.selectedDates(), daysOf(2024, 3, 3, 5));
    QCOMPARE(calendar.shownMonth(), QDate(2024, 3, 1));
    QTest::mouseRelease(&calendar, Qt::LeftButton);
}

void tst_KtCalendar::singleDateModeDragSelectsNothing()
{
    KtCalendar calendar(QDate(2024, 3, 20), true, true);
    calendar.resize(300, 250);
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));

    QTest::mousePress(calendar.dayButton(7), Qt::LeftButton);
    dragTo(calendar, 14);
    QTest::mouseRelease(&calendar, Qt::LeftButton);
    QCOMPARE(calendar.selectedDates(), QList<QDate>{QDate(2024, 3, 20)});
}

void tst_KtCalendar::marksSurviveRefillOnlyOnSelectedCells()
{
    KtCalendar calendar(QDate(2024, 3, 15), true, true);
    calendar.setRecordMark(QDate(2024, 3, 15));
    calendar.setRecordMark(QDate(2024, 3, 20));
    calendar.setRecordMark(QDate(2025, 1, 1));
    QVERIFY(calendar.hasRecordMarks());
    QVERIFY(calendar.isSelectedDateMarked());

    calendar.setSelectedDate(QDate(2024, 3, 15));
    QVERIFY(calendar.isSelectedDateMarked());
    calendar.clearRecordMark(QDate(2024, 3, 15));
    QVERIFY(!calendar.hasRecordMarks());

    calendar.setRecordMark(QDate(2024, 3, 15));
    calendar.setRecordMark(QDate(2024, 3, 20));
    calendar.forwordToMonth();
    calendar.backTOLastMonth();
    QVERIFY(!calendar.hasRecordMarks());

    calendar.setRecordMark(QDate(2024, 3, 20));
    calendar.clearRecordMarks();
    QVERIFY(!calendar.hasRecordMarks());
}

void tst_KtCalendar::looksOfWeekendsAndSelection()
{
    // 9 March 2024 is a Saturday (cell 13), the 10th a Sunday (cell 14).
    KtCalendar calendar(QDate(2024, 3, 9), true, true);
    QCOMPARE(calendar.dayButton(13)->look(), 2);
    QCOMPARE(calendar.dayButton(14)->look(), 1);
    QCOMPARE(calendar.dayButton(15)->look(), 0);
    QCOMPARE(calendar.dayButton(0)->look(), 3);
    QVERIFY(calendar.dayButton(14)->styleSheet().contains(QLatin1String("color:red")));
}

void tst_KtCalendar::selectionSpanningMonthsColoursOnlyItsOwnCells()
{
    // January 2024 starts on Monday: cell 1 is the 1st, cell 32 the 1st of February.
    KtCalendar calendar(QDate(2024, 1, 10), false, true);
    calendar.setSelectedDates({QDate(2024, 1, 31), QDate(2024, 2, 1)});
    QCOMPARE(calendar.shownMonth(), QDate(2024, 1, 1));
    QCOMPARE(calendar.dayButton(1)->date(), QDate(2024, 1, 1));
    QCOMPARE(calendar.dayButton(1)->look(), 0);
    QCOMPARE(calendar.dayButton(31)->look(), 2);
    QCOMPARE(calendar.dayButton(32)->date(), QDate(2024, 2, 1));
    QCOMPARE(calendar.dayButton(32)->look(), 3);
}

void tst_KtCalendar::emptySelectionListChangesNothing()
{
    KtCalendar calendar(QDate(2024, 1, 10), false, true);
    QSignalSpy changed(&calendar, &KtCalendar::dateChanged);
    calendar.setSelectedDates({});
    QCOMPARE(calendar.selectedDates(), QList<QDate>{QDate(2024, 1, 10)});
    QCOMPARE(changed.count(), 0);
}

QTEST_MAIN(tst_KtCalendar)
#include "tst_ktcalendar.moc"

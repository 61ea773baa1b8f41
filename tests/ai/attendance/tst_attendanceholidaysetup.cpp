// The holidays of the attendance rules: the month calendar (cells, styles,
// navigation within 2000 to 2050, names, today's dot), the holiday dialog
// (the n-th weekday rule, its refusals, the round trip of a weekday holiday
// of any year) and the holiday page (which holidays a year lists, overlaps,
// sorting and marks, adding, modifying and deleting, the details panel).
#include "ai/attendance/attendance_holidaysetupwidget.h"
#include "ai/attendance/ktholidayaddwidget.h"
#include "ai/attendance/ktholidaycalendar.h"
#include "ai/attendance/ktholidaysetupheaderview.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

namespace HolidaySetupTest {

// "name:yyyy-MM-dd+days", with a trailing "y" for a yearly holiday and
// "/w" for one on the n-th weekday; the level after "@".
HolidayRecord holiday(const QString &text)
{
    // The marks are taken off from the end inwards. "Mothers:2031-05-11+2y/w@2" gives the name
    // Mothers, then level 2, then type 2 for "/w", then yearly for "y", and leaves "2031-05-11+2"
    // for the date and the 2 days. Without "@" the record keeps its default level.
    HolidayRecord record;
    const int colon = text.indexOf(QLatin1Char(':'));
    record.name = text.left(colon);
    QString rest = text.mid(colon + 1);
    if (rest.contains(QLatin1Char('@'))) {
        record.level = rest.section(QLatin1Char('@'), 1).toInt();
        rest = rest.section(QLatin1Char('@'), 0, 0);
    }
    record.type = rest.endsWith(QLatin1String("/w")) ? 2 : 1;
    rest.remove(QLatin1String("/w"));
    // The "y" stands before "/w", so it is at the end only after "/w" has been removed.
    record.annualCycle = rest.endsWith(QLatin1Char('y'));
    if (record.annualCycle)
        rest.chop(1);
    // The "y" must be gone by now: toInt() on "2y" would fail and give 0 days.
    record.date = QDate::fromString(rest.section(QLatin1Char('+'), 0, 0), QStringLiteral("yyyy-MM-dd"));
    record.days = rest.section(QLatin1Char('+'), 1).toInt();
    return record;
}

QList<HolidayRecord> holidays(const QStringList &texts)
{
    QList<HolidayRecord> list;
    for (const QString &text : texts)
        list << holiday(text);
    return list;
}

QStringList namesOf(const QList<HolidayRecord> &list)
{
    QStringList names;
    for (const HolidayRecord &record : list)
        names << record.name;
    return names;
}

QString noticeShown()
{
    // Empty when no popup has been made yet or when its text was cleared, so the tests can read an
    // empty string as "nothing was reported".
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

void clearNotice()
{
    // Only the text is emptied. The popup may stay, and its next text is then sure to be a new
    // notice.
    if (Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow())
        popup->textLabel()->clear();
}

// Finds a child by its object name or by its "formName" property, whichever matches first, and
// gives null when there is none. The tests use the result without a check, so a renamed field ends
// in a crash and not in a failed comparison.
template <typename T>
T *formChild(QWidget *form, const QString &name)
{
    for (T *child : form->findChildren<T *>()) {
        if (child->objectName() == name || child->property("formName").toString() == name)
            return child;
    }
    return nullptr;
}

QRgb pixelAt(QWidget *widget, const QPoint &point)
{
    // grab() renders the widget itself, so this works on widgets that were never shown.
    return widget->grab().toImage().pixel(point);
}

// The cell's dot sits at (w / 2 - 2, h - 12), 4 x 4.
bool hasTodayDot(KtHolidayCalendarButton *cell)
{
    // The dot covers the rows h - 12 to h - 9 and the columns w / 2 - 2 to w / 2 + 1, so the
    // probed point (w / 2, h - 10) lies inside it and off its edge.
    const QImage image = cell->grab().toImage();
    const QPoint centre(cell->width() / 2, cell->height() - 10);
    return QColor(image.pixel(centre)) == QColor(135, 135, 135);
}

} // namespace HolidaySetupTest

// The tests go from the parts to the whole: the calendar alone, the free date rules and the
// dialog, the table model with its header, and then the page that joins them. The holidays are
// written as short texts that HolidaySetupTest turns into records, and notices are read back from
// the shared popup.
class tst_AttendanceHolidaySetup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void calendarLaysOutTheMonth_data();
    void calendarLaysOutTheMonth();
    void calendarNavigatesWithinTheRange_data();
    void calendarNavigatesWithinTheRange();
    void calendarGreyCellsKeepTheRange_data();
    void calendarGreyCellsKeepTheRange();
    void calendarNamesHolidayDays();
    void calendarDotsToday();

    void nthWeekday_data();
    void nthWeekday();
    void dialogChecksTheEntry_data();
    void dialogChecksTheEntry();
    void dialogRoundTripsAWeekdayHoliday_data();
    void dialogRoundTripsAWeekdayHoliday();

    void yearListsItsHolidays_data();
    void yearListsItsHolidays();
    void overlaps_data();
    void overlaps();
    void modelShowsAndSorts();
    void modelMarksByName();
    void pageAddsModifiesAndDeletes();
    void pageFollowsTheYear();
    void pageDetailsOfADay();
    void pageOpensTheDialogOnDoubleClick();

private:
    std::unique_ptr<Model_ServiceLocator> m_locator;
};

void tst_AttendanceHolidaySetup::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Many checks compare a widget's text with a text of this table. With no table loaded both
    // sides could be empty and still agree, so an empty entry stops the run here.
    QVERIFY(!LanguageTable::text(1741).isEmpty());
    qRegisterMetaType<ResultType>("ResultType");
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
}

void tst_AttendanceHolidaySetup::init()
{
    // Runs before each test function and each of its data rows. The popup is shared by the whole
    // process, so a notice from an earlier row would otherwise be taken for a new one.
    HolidaySetupTest::clearNotice();
}

// ---------------------------------------------------------------- calendar

void tst_AttendanceHolidaySetup::calendarLaysOutTheMonth_data()
{
    QTest::addColumn<QDate>("shown");
    QTest::addColumn<QDate>("firstCell");
    QTest::addColumn<int>("dayOneCell");
    QTest::addColumn<QDate>("lastCell");
    // Sunday first: a month that begins on a Sunday shows a whole week before it.
    QTest::newRow("September 2024 begins on a Sunday")
        << QDate(2024, 9, 15) << QDate(2024, 8, 25) << 7 << QDate(2024, 10, 5);
    // 1 February falls on the second column, so one grey day goes before it. The 28 days then end
    // in cell 28, and the 13 cells after them belong to March.
    QTest::newRow("February 2021 begins on a Monday")
        << QDate(2021, 2, 28) << QDate(2021, 1, 31) << 1 << QDate(2021, 3, 13);
    // The grey cells may show days outside 2000 to 2050, here the end of December 1999. Whether
    // such a day can be chosen is tested further below.
    QTest::newRow("January 2000, the first month") << QDate(2000, 1, 1) << QDate(1999, 12, 26) << 6
                                                   << QDate(2000, 2, 5);
}

void tst_AttendanceHolidaySetup::calendarLaysOutTheMonth()
{
    QFETCH(QDate, shown);
    QFETCH(QDate, firstCell);
    QFETCH(int, dayOneCell);
    QFETCH(QDate, lastCell);
    KtHolidayCalendar calendar(shown);
    QCOMPARE(calendar.cell(0)->date(), firstCell);
    QCOMPARE(calendar.cell(KtHolidayCalendar::CellCount - 1)->date(), lastCell);
    for (int i = 0; i < KtHolidayCalendar::CellCount; ++i) {
        KtHolidayCalendarButton *cell = calendar.cell(i);
        QCOMPARE(cell->date(), firstCell.addDays(i));
        // 0 is a plain day of the month, 2 the selected day and 3 a grey day of a neighbouring
        // month. For 15 September 2024, cells 0 to 6 and 37 to 41 are grey and cell 21 is
        // selected.
        int state = 0;
        if (i < dayOneCell || i >= dayOneCell + shown.daysInMonth())
            state = 3;
        else if (cell->date() == shown)
            state = 2;
        QVERIFY2(cell->styleState() == state, qPrintable(QStringLiteral("cell %1").arg(i)));
    }
    QCOMPARE(calendar.findChild<QLabel *>(QStringLiteral("label_year"))->text(), QString::number(shown.year()));
    // The month names are the texts 521 for January to 532 for December.
    QCOMPARE(calendar.findChild<QLabel *>(QStringLiteral("label_mon"))->text(),
             LanguageTable::text(520 + shown.month()));
}

void tst_AttendanceHolidaySetup::calendarNavigatesWithinTheRange_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QDate>("expected");
    // A day that the target month lacks becomes that month's last day: 31 January goes to 29
    // February in 2024, and 29 February goes to the 28th in 2025.
    QTest::newRow("31 January, next month") << QDate(2024, 1, 31) << "monR" << QDate(2024, 2, 29);
    QTest::newRow("29 February, next year") << QDate(2024, 2, 29) << "yearR" << QDate(2025, 2, 28);
    QTest::newRow("31 March, previous month") << QDate(2023, 3, 31) << "monL" << QDate(2023, 2, 28);
    QTest::newRow("wheel up over a day") << QDate(2024, 5, 10) << "wheelUp" << QDate(2024, 4, 10);
    QTest::newRow("wheel down over a day") << QDate(2024, 5, 10) << "wheelDown" << QDate(2024, 6, 10);
    // A step that would leave the range is refused as a whole. The date isn't moved to the nearest
    // limit, as setDate() does.
    QTest::newRow("January 2000 stays") << QDate(2000, 1, 15) << "monL" << QDate(2000, 1, 15);
    QTest::newRow("wheel in January 2000 stays") << QDate(2000, 1, 15) << "wheelUp" << QDate(2000, 1, 15);
    QTest::newRow("2000 stays a year back") << QDate(2000, 6, 1) << "yearL" << QDate(2000, 6, 1);
    QTest::newRow("December 2050 stays") << QDate(2050, 12, 1) << "monR" << QDate(2050, 12, 1);
    QTest::newRow("2050 stays a year on") << QDate(2050, 3, 1) << "yearR" << QDate(2050, 3, 1);
}

void tst_AttendanceHolidaySetup::calendarNavigatesWithinTheRange()
{
    QFETCH(QDate, start);
    QFETCH(QString, step);
    QFETCH(QDate, expected);
    KtHolidayCalendar calendar(start);
    calendar.show();
    // The spy is made after the calendar, so the drawing of the start month is not counted.
    QSignalSpy changed(&calendar, &KtHolidayCalendar::dateChanged);
    if (step.startsWith(QLatin1String("wheel"))) {
        // Cell 20 belongs to the shown month whatever weekday the month begins on, since day one
        // is in cell 7 at the latest. The event goes to the calendar, at this cell's place in the
        // calendar's own coordinates.
        KtHolidayCalendarButton *cell = calendar.cell(20);
        const QPoint at = cell->mapTo(&calendar, cell->rect().center());
        // 120 is one notch of a usual wheel in Qt's angle units, positive for a turn away from the
        // user.
        QWheelEvent wheel(at, calendar.mapToGlobal(at), QPoint(), QPoint(0, step == QLatin1String("wheelUp") ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&calendar, &wheel);
    } else {
        // The step names are the endings of the button names: monL, monR, yearL and yearR.
        calendar.findChild<QToolButton *>(QStringLiteral("toolButton_") + step)->click();
    }
    QCOMPARE(calendar.date(), expected);
    // Every redraw announces its date once; a refused step redraws nothing.
    QCOMPARE(changed.count(), expected == start ? 0 : 1);
    if (!changed.isEmpty())
        QCOMPARE(changed.first().first().toDate(), expected);
}

void tst_AttendanceHolidaySetup::calendarGreyCellsKeepTheRange_data()
{
    QTest::addColumn<QDate>("shown");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QDate>("expected");
    // September 2024 has its first day in cell 7, so cell 6 is 31 August, and cell 37, right after
    // the 30 days, is 1 October.
    QTest::newRow("31 August from September 2024") << QDate(2024, 9, 10) << 6 << QDate(2024, 8, 31);
    QTest::newRow("1 October from September 2024") << QDate(2024, 9, 10) << 37 << QDate(2024, 10, 1);
    QTest::newRow("December 1999 is not offered") << QDate(2000, 1, 20) << 0 << QDate(2000, 1, 20);
    // December 2050 ends in cell 37 at the latest, so the last cell is always a day of January
    // 2051.
    QTest::newRow("January 2051 is not offered") << QDate(2050, 12, 20) << 41 << QDate(2050, 12, 20);
}

void tst_AttendanceHolidaySetup::calendarGreyCellsKeepTheRange()
{
    QFETCH(QDate, shown);
    QFETCH(int, cell);
    QFETCH(QDate, expected);
    KtHolidayCalendar calendar(shown);
    calendar.cell(cell)->click();
    QCOMPARE(calendar.date(), expected);
    // After a refused click this is still the day selected before, and after an accepted one it is
    // the clicked date in the newly drawn month.
    QCOMPARE(calendar.cellOf(expected)->styleState(), 2);
    QCOMPARE(calendar.findChild<QLabel *>(QStringLiteral("label_mon"))->text(),
             LanguageTable::text(520 + expected.month()));
    // The page's own date entry has the same limits.
    calendar.setDate(QDate(1999, 12, 31));
    QCOMPARE(calendar.date(), QDate(2000, 1, 1));
    calendar.setDate(QDate(2051, 1, 1));
    QCOMPARE(calendar.date(), QDate(2050, 12, 31));
}

void tst_AttendanceHolidaySetup::calendarNamesHolidayDays()
{
    using HolidaySetupTest::holidays;
    KtHolidayCalendar calendar(QDate(2025, 2, 10));
    // The days count the first one: Carnival covers 9 to 11 February, Week 10 to 16 February, Late
    // 30 and 31 January, and Leap 28 and 29 February of each leap year from 2024.
    calendar.setHolidays(holidays({QStringLiteral("Carnival:2025-02-09+3"), QStringLiteral("Week:2025-02-10+7"),
                                   QStringLiteral("Leap:2024-02-28+2y"), QStringLiteral("Late:2025-01-30+2")}));
    // The first of the list wins on a shared day; the neighbouring months'
    // grey days never show names.
    QCOMPARE(calendar.cellOf(QDate(2025, 2, 9))->holidayName(), QStringLiteral("Carnival"));
    QCOMPARE(calendar.cellOf(QDate(2025, 2, 11))->holidayName(), QStringLiteral("Carnival"));
    QCOMPARE(calendar.cellOf(QDate(2025, 2, 12))->holidayName(), QStringLiteral("Week"));
    // Week starts on the 10th and has 7 days, so the 16th is its last and the 17th is free.
    QCOMPARE(calendar.cellOf(QDate(2025, 2, 17))->holidayName(), QString());
    QCOMPARE(calendar.cellOf(QDate(2025, 1, 31))->holidayName(), QString());
    // The lookup by date has an answer for 31 January although the cell shows none: leaving out
    // the names is a matter of the grey cell, not of the holiday list.
    QCOMPARE(calendar.holidayNameOn(QDate(2025, 1, 31)), QStringLiteral("Late"));
    // A yearly holiday over 29 February marks nothing in a common year.
    QCOMPARE(calendar.cellOf(QDate(2025, 2, 28))->holidayName(), QString());
    QCOMPARE(calendar.cellOf(QDate(2025, 3, 1))->holidayName(), QString());
    // The holidays given above stay in force when the date changes, and the new month is marked
    // from the same list.
    calendar.setDate(QDate(2028, 2, 1));
    QCOMPARE(calendar.cellOf(QDate(2028, 2, 28))->holidayName(), QStringLiteral("Leap"));
    QCOMPARE(calendar.cellOf(QDate(2028, 2, 29))->holidayName(), QStringLiteral("Leap"));

    // The selected holiday is blue without the light fill; another holiday day has it.
    calendar.setDate(QDate(2028, 2, 28));
    KtHolidayCalendarButton *selected = calendar.cellOf(QDate(2028, 2, 28));
    KtHolidayCalendarButton *other = calendar.cellOf(QDate(2028, 2, 29));
    QCOMPARE(selected->styleState(), 2);
    // Both cells are probed at the same point near the top, away from the dot's place at the
    // bottom.
    QCOMPARE(QColor(HolidaySetupTest::pixelAt(selected, QPoint(60, 5))), QColor(51, 110, 211));
    QCOMPARE(QColor(HolidaySetupTest::pixelAt(other, QPoint(60, 5))), QColor(231, 239, 244));
}

void tst_AttendanceHolidaySetup::calendarDotsToday()
{
    const QDate today = QDate::currentDate();
    KtHolidayCalendar calendar(today);
    QVERIFY(HolidaySetupTest::hasTodayDot(calendar.cellOf(today)));
    // The other day has to lie in the same month, or today's cell would turn grey and lose its
    // dot. On the 1st the 2nd is taken, on other days the day before.
    const QDate otherDay = today.day() == 1 ? today.addDays(1) : today.addDays(-1);
    QVERIFY(!HolidaySetupTest::hasTodayDot(calendar.cellOf(otherDay)));
    calendar.setDate(otherDay);
    // Today is now a plain day, so the dot can't come from the selection.
    QCOMPARE(calendar.cellOf(today)->styleState(), 0);
    QVERIFY(HolidaySetupTest::hasTodayDot(calendar.cellOf(today)));

    // A grey cell that shows today has none.
    KtHolidayCalendarButton grey(0);
    grey.setDate(today);
    grey.setStyleState(3);
    QVERIFY(!HolidaySetupTest::hasTodayDot(&grey));
    grey.setStyleState(0);
    QVERIFY(HolidaySetupTest::hasTodayDot(&grey));
}

// ---------------------------------------------------------------- dialog

void tst_AttendanceHolidaySetup::nthWeekday_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<int>("weekday");
    QTest::addColumn<QDate>("expected");
    // The occurrence counts from 0 and the weekday from 1 for Monday to 7 for Sunday. May 2024
    // begins on a Wednesday, so its Sundays are the 5th and the 12th, and occurrence 1 gives the
    // 12th.
    QTest::newRow("second Sunday of May 2024") << 2024 << 5 << 1 << 7 << QDate(2024, 5, 12);
    QTest::newRow("first Sunday of May 2024") << 2024 << 5 << 0 << 7 << QDate(2024, 5, 5);
    // The month's first day is itself the first of its weekday; a rule that began to look on the
    // next day would give the 8th.
    QTest::newRow("first Wednesday, the month's first day") << 2024 << 5 << 0 << 3 << QDate(2024, 5, 1);
    QTest::newRow("fourth Thursday of November 2024") << 2024 << 11 << 3 << 4 << QDate(2024, 11, 28);
    // The Thursdays are the 7th, 14th, 21st and 28th. A fifth would be 5 December, and the result
    // is an invalid date instead of a day of the next month.
    QTest::newRow("fifth Thursday of November 2024") << 2024 << 11 << 4 << 4 << QDate();
    QTest::newRow("first Monday of September 2024") << 2024 << 9 << 0 << 1 << QDate(2024, 9, 2);
    // November 2024 begins on a Friday, so this weekday does come five times: 1, 8, 15, 22 and 29.
    QTest::newRow("fifth Friday of November 2024") << 2024 << 11 << 4 << 5 << QDate(2024, 11, 29);
    // A 28-day month has each weekday exactly four times, so a fifth one never exists there.
    QTest::newRow("fifth Monday of February 2021") << 2021 << 2 << 4 << 1 << QDate();
}

void tst_AttendanceHolidaySetup::nthWeekday()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, occurrence);
    QFETCH(int, weekday);
    QFETCH(QDate, expected);
    QCOMPARE(nthWeekdayOfMonth(year, month, occurrence, weekday), expected);
}

void tst_AttendanceHolidaySetup::dialogChecksTheEntry_data()
{
    QTest::addColumn<QStringList>("names");
    // A non-empty "former" opens the form as for modifying that holiday. "weekday" holds the year,
    // the month, the occurrence from 0 and the weekday from 1, and is empty for a fixed date.
    // Notice 0 means that the entry is accepted.
    QTest::addColumn<QString>("former");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("weekday");
    QTest::addColumn<int>("notice");
    const QStringList names{QStringLiteral("May Day"), QStringLiteral("Harvest")};
    QTest::newRow("empty name") << names << QString() << QString() << QString() << 1738;
    QTest::newRow("another holiday's name") << names << QString() << "Harvest" << QString() << 1740;
    QTest::newRow("renamed to another holiday's name") << names << "May Day" << "Harvest" << QString() << 1740;
    // The name is in the list of taken names because the holiday itself is there, so the form has
    // to let its own former name pass.
    QTest::newRow("kept name of the modified holiday") << names << "May Day" << "May Day" << QString() << 0;
    // Names are compared exactly, so "harvest" may stand beside "Harvest".
    QTest::newRow("differs only in letter case") << names << QString() << "harvest" << QString() << 0;
    QTest::newRow("only spaces") << names << QString() << "   " << QString() << 0;
    QTest::newRow("fifth Thursday of November 2024") << names << QString() << "Thanks" << "2024 11 4 4" << 1739;
    QTest::newRow("fourth Thursday of November 2024") << names << QString() << "Thanks" << "2024 11 3 4" << 0;
}

void tst_AttendanceHolidaySetup::dialogChecksTheEntry()
{
    using HolidaySetupTest::formChild;
    QFETCH(QStringList, names);
    QFETCH(QString, former);
    QFETCH(QString, entered);
    QFETCH(QString, weekday);
    QFETCH(int, notice);
    ktHolidayAddWidget form(names);
    if (!former.isEmpty())
        form.setHolidayRecord(HolidaySetupTest::holiday(former + QStringLiteral(":2024-05-01+1")));
    // Entered after the record was set, because setting a record also fills the name field.
    formChild<QLineEdit>(&form, QStringLiteral("m_lineName"))->setText(entered);
    if (!weekday.isEmpty()) {
        const QStringList parts = weekday.split(QLatin1Char(' '));
        // The kind is switched first, as a user would do it, and then the weekday fields are
        // filled.
        formChild<QRadioButton>(&form, QStringLiteral("m_rBtnIrregular"))->click();
        formChild<QComboBox>(&form, QStringLiteral("m_comBoxYear"))->setCurrentText(parts.at(0));
        // The month and the weekday count from 1 in the text and from 0 in their boxes, while the
        // occurrence counts from 0 in both. "2024 11 3 4" selects items 10, 3 and 3.
        formChild<QComboBox>(&form, QStringLiteral("m_comBoxMon"))->setCurrentIndex(parts.at(1).toInt() - 1);
        formChild<QComboBox>(&form, QStringLiteral("m_comBoxWeekNum"))->setCurrentIndex(parts.at(2).toInt());
        formChild<QComboBox>(&form, QStringLiteral("m_comBoxWeek"))->setCurrentIndex(parts.at(3).toInt() - 1);
    }
    QSignalSpy done(&form, &Widget_DialogBase::doneRequest);
    formChild<QPushButton>(&form, QStringLiteral("m_btnOK"))->click();
    // A refused entry shows its notice and sends no doneRequest, so the dialog stays open for a
    // correction.
    if (notice != 0) {
        QCOMPARE(HolidaySetupTest::noticeShown(), LanguageTable::text(notice));
        QCOMPARE(done.count(), 0);
    } else {
        QCOMPARE(HolidaySetupTest::noticeShown(), QString());
        QCOMPARE(done.count(), 1);
        // The first argument of doneRequest is the dialog's result, 0 for an accepted entry.
        QCOMPARE(done.first().first().toInt(), 0);
        QCOMPARE(form.holidayRecord().name, entered);
    }
}

void tst_AttendanceHolidaySetup::dialogRoundTripsAWeekdayHoliday_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("weekNumber");
    QTest::addColumn<int>("weekdayItem");
    // The week item follows from the day of the month: (2 - 1) / 7 is 0, the first week. The
    // weekday items begin with Monday, so Monday is item 0 and Sunday item 6.
    QTest::newRow("2 September 2024, a first Monday") << "Labour:2024-09-02+1/w" << 0 << 0;
    QTest::newRow("12 May 2024, a second Sunday") << "Mothers:2024-05-12+1/w" << 1 << 6;
    // Years beyond the old item list keep their year when modified.
    QTest::newRow("11 May 2031, a year after 2025") << "Mothers:2031-05-11+2y/w@2" << 1 << 6;
    // Day 29 gives (29 - 1) / 7 = 4, the fifth week item, the highest one that a date can lead to.
    // Wednesday is item 2.
    QTest::newRow("29 November 2000, the first year") << "Late:2000-11-29+1/w" << 4 << 2;
    QTest::newRow("26 December 2050, the last year") << "Last:2050-12-26+3/w" << 3 << 0;
}

void tst_AttendanceHolidaySetup::dialogRoundTripsAWeekdayHoliday()
{
    using HolidaySetupTest::formChild;
    QFETCH(QString, stored);
    QFETCH(int, weekNumber);
    QFETCH(int, weekdayItem);
    const HolidayRecord record = HolidaySetupTest::holiday(stored);
    ktHolidayAddWidget form({record.name});
    auto *years = formChild<QComboBox>(&form, QStringLiteral("m_comBoxYear"));
    // Checked before a record is set, so the list of years is the same for every holiday and isn't
    // extended to fit the one being modified.
    QCOMPARE(years->count(), 51);
    QCOMPARE(years->itemText(0), QStringLiteral("2000"));
    QCOMPARE(years->itemText(50), QStringLiteral("2050"));
    form.setHolidayRecord(record);
    QCOMPARE(years->currentText(), QString::number(record.date.year()));
    QCOMPARE(formChild<QComboBox>(&form, QStringLiteral("m_comBoxWeekNum"))->currentIndex(), weekNumber);
    QCOMPARE(formChild<QComboBox>(&form, QStringLiteral("m_comBoxWeek"))->currentIndex(), weekdayItem);
    // isHidden() tells whether a field was hidden on purpose. The form is never shown here, so
    // isVisible() would be false for both fields.
    QVERIFY(formChild<QDateTimeEdit>(&form, QStringLiteral("m_editStartTime"))->isHidden());
    QVERIFY(!years->isHidden());
    QSignalSpy done(&form, &Widget_DialogBase::doneRequest);
    formChild<QPushButton>(&form, QStringLiteral("m_btnOK"))->click();
    QCOMPARE(done.count(), 1);
    // The form keeps a rule, not the date, and works the date out again. The second week item and
    // Sunday in May 2024 must lead back to the 12th, and the level, days and yearly mark must come
    // through unchanged.
    const HolidayRecord back = form.holidayRecord();
    QCOMPARE(back.type, 2);
    QCOMPARE(back.date, record.date);
    QCOMPARE(back.days, record.days);
    QCOMPARE(back.level, record.level);
    QCOMPARE(back.annualCycle, record.annualCycle);

    // The fixed-date kind gives the editor's date, which stays within 2000 to 2050.
    formChild<QRadioButton>(&form, QStringLiteral("m_rBtnRegular"))->click();
    QVERIFY(years->isHidden());
    auto *start = formChild<QDateTimeEdit>(&form, QStringLiteral("m_editStartTime"));
    // A day past the limit is brought back to 31 December 2050 by the editor, so the record can't
    // hold a year that the calendar doesn't reach.
    start->setDate(QDate(2051, 3, 1));
    QCOMPARE(form.holidayRecord().type, 1);
    QCOMPARE(form.holidayRecord().date, QDate(2050, 12, 31));
    auto *days = formChild<QSpinBox>(&form, QStringLiteral("m_sBoxDays"));
    // The number of days is held between 1 and 365 by the box: 0 becomes 1 and 400 becomes 365.
    days->setValue(0);
    QCOMPARE(form.holidayRecord().days, 1);
    days->setValue(400);
    QCOMPARE(form.holidayRecord().days, 365);
}

// ---------------------------------------------------------------- page rules

void tst_AttendanceHolidaySetup::yearListsItsHolidays_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<int>("year");
    QTest::addColumn<QStringList>("listed");
    const QStringList leap{QStringLiteral("Leap:2024-02-29+1y")};
    // A yearly holiday is listed from its first year on, and only for years in which its date
    // exists. With 29 February 2024 that means 2024 and 2028, but neither 2025 nor the leap year
    // 2020 before it.
    QTest::newRow("yearly 29 February in 2024") << leap << 2024 << QStringList{"Leap"};
    QTest::newRow("yearly 29 February in 2025") << leap << 2025 << QStringList{};
    QTest::newRow("yearly 29 February in 2028") << leap << 2028 << QStringList{"Leap"};
    QTest::newRow("yearly 29 February before its year") << leap << 2020 << QStringList{};
    // Turn runs from 30 December 2025 to 1 January 2026. The year of its first day decides, so it
    // is listed for 2025 alone although its last day is in 2026.
    const QStringList later{QStringLiteral("Future:2026-05-01+1y"), QStringLiteral("Turn:2025-12-30+3")};
    QTest::newRow("yearly from 2026, and the turn of 2025") << later << 2025 << QStringList{"Turn"};
    QTest::newRow("the turn is not listed for 2026") << later << 2026 << QStringList{"Future"};
    // The result is not sorted by date: B in June stays ahead of A in January. C is yearly from
    // 2023 and is listed, while D, once in 2023, is not.
    QTest::newRow("list order kept")
        << QStringList{"B:2024-06-01+1", "A:2024-01-01+1", "C:2023-03-01+1y", "D:2023-03-01+1"} << 2024
        << QStringList{"B", "A", "C"};
}

void tst_AttendanceHolidaySetup::yearListsItsHolidays()
{
    QFETCH(QStringList, list);
    QFETCH(int, year);
    QFETCH(QStringList, listed);
    const QList<HolidayRecord> result = holidaysOfYear(HolidaySetupTest::holidays(list), year);
    QCOMPARE(HolidaySetupTest::namesOf(result), listed);
    // The stored records themselves, with their first year's date.
    for (const HolidayRecord &record : result) {
        // The text the record came from is found by its name and read again. For the yearly Leap
        // listed for 2028 the date must still be 29 February 2024; a copy moved to the asked year
        // would change the stored holiday when written back.
        const QStringList stored = list.filter(QRegularExpression(QLatin1Char('^') + record.name + QLatin1Char(':')));
        QCOMPARE(record.date, HolidaySetupTest::holiday(stored.value(0)).date);
    }
}

void tst_AttendanceHolidaySetup::overlaps_data()
{
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QString>("added");
    QTest::addColumn<bool>("overlap");
    // Three days from 1 October end on the 3rd, which is where B begins. One shared day is enough,
    // and a start on the 4th, in the next row, is free.
    QTest::newRow("days meet on the last day") << QStringList{"A:2024-10-01+3"} << "B:2024-10-03+2" << true;
    QTest::newRow("the next day after") << QStringList{"A:2024-10-01+3"} << "B:2024-10-04+2" << false;
    // The yearly holiday is placed in the year of the one-off: 1 to 7 October 2024 holds the 5th.
    // The next row turns this around, as a holiday that begins in 2025 has no occurrence in 2024.
    QTest::newRow("within a yearly holiday of an earlier year")
        << QStringList{"A:2020-10-01+7y"} << "B:2024-10-05+1" << true;
    QTest::newRow("before a yearly holiday's first year")
        << QStringList{"A:2025-10-01+7y"} << "B:2024-10-05+1" << false;
    // Here the added holiday is the yearly one. Its 1 to 3 May is placed in 2027 and meets the
    // 2nd. A one-off of 2023, in the next row, lies before its first year.
    QTest::newRow("yearly over a later one-off") << QStringList{"A:2027-05-02+1"} << "B:2024-05-01+3y" << true;
    QTest::newRow("yearly after an earlier one-off") << QStringList{"A:2023-05-02+1"} << "B:2024-05-01+3y"
                                                     << false;
    // The first years differ, but from 2024 on both come every year, and 5 October is within 1 to
    // 7 October.
    QTest::newRow("two yearly ones of different years")
        << QStringList{"A:2018-10-01+7y"} << "B:2024-10-05+1y" << true;
    // Each occurrence is placed in one year: a run into January is not met there.
    QTest::newRow("a yearly run into January")
        << QStringList{"A:2018-12-30+4y"} << "B:2024-01-02+1y" << false;
    QTest::newRow("two yearly ones apart") << QStringList{"A:2018-12-30+2y"} << "B:2024-01-02+1y" << false;
    // The two meet in leap years only: in 2024 A covers 28 and 29 February. An overlap in some
    // years counts as an overlap.
    QTest::newRow("a yearly 29 February meets a yearly 28 February")
        << QStringList{"A:2021-02-28+2y"} << "B:2024-02-29+1y" << true;
    QTest::newRow("its own former form does not count") << QStringList{} << "A:2024-10-01+3y" << false;
}

void tst_AttendanceHolidaySetup::overlaps()
{
    QFETCH(QStringList, others);
    QFETCH(QString, added);
    QFETCH(bool, overlap);
    QList<HolidayRecord> list = HolidaySetupTest::holidays(others);
    const HolidayRecord record = HolidaySetupTest::holiday(added);
    // The record is itself part of the list it is checked against, as it is on the page, so the
    // rule has to pass over it. In the last data row it is the only entry.
    list << record;
    QCOMPARE(overlapsOthers(record, list), overlap);
}

void tst_AttendanceHolidaySetup::modelShowsAndSorts()
{
    KTHolidaySetupModel model;
    model.setHolidayList(HolidaySetupTest::holidays({QStringLiteral("Oct:2024-10-01+1y"),
                                                     QStringLiteral("Turn:2024-12-30+3/w"),
                                                     QStringLiteral("May:2024-05-01+5")}));
    QCOMPARE(model.columnCount(), 7);
    // Reads the table afresh at each call, so the same helper shows the order after each sort.
    auto column = [&](int c) {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.index(row, c).data().toString();
        return texts;
    };
    // Each refill lists by start date, ascending.
    QCOMPARE(column(1), (QStringList{"May", "Oct", "Turn"}));
    // The last day is the first plus days - 1: 30 December with 3 days ends on 1 January. The text
    // has no year, so the turn of the year can't be seen in it.
    QCOMPARE(column(4), (QStringList{"05/01-05/05", "10/01-10/01", "12/30-01/01"}));
    // Turn is the one given with "/w", and it alone shows text 1718 for its kind.
    QCOMPARE(column(3), (QStringList{LanguageTable::text(1719), LanguageTable::text(1719), LanguageTable::text(1718)}));
    QCOMPARE(column(5), (QStringList{LanguageTable::text(151), LanguageTable::text(315), LanguageTable::text(151)}));
    // In the date column this role gives the first day as a real date with its year, which the
    // shown text lacks.
    QCOMPARE(model.index(2, 4).data(KTHolidaySetupModel::CheckRole).toDate(), QDate(2024, 12, 30));
    QCOMPARE(model.index(0, 6).data(), QVariant());
    QCOMPARE(model.index(0, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

    // The clicks build on each other, so an expected order depends on all clicks before it and the
    // entries can't be moved or left out singly.
    struct Click
    {
        int column;
        QStringList order;
    };
    // The first click on the date turns it to descending; the first click on
    // the others uses their second order.
    const QList<Click> clicks{{4, {"Turn", "Oct", "May"}},
                              {4, {"May", "Oct", "Turn"}},
                              {2, {"May", "Turn", "Oct"}},
                              {2, {"Oct", "Turn", "May"}},
                              {3, {"Turn", "Oct", "May"}},
                              {5, {"Turn", "May", "Oct"}},
                              {5, {"Oct", "Turn", "May"}},
                              {1, {"Oct", "Turn", "May"}},
                              {6, {"Oct", "Turn", "May"}}};
    // Marked before the first sort, so that the loop can follow the mark through every reordering.
    model.setData(model.index(0, 0), true, KTHolidaySetupModel::CheckRole); // May
    for (const Click &click : clicks) {
        model.sortByColumnRes(click.column);
        QCOMPARE(column(1), click.order);
        QCOMPARE(model.checkedNames(), QStringList{"May"});
        // The mark has to move with its holiday: May is looked up in the expected order and its
        // box must be ticked in the row where it now stands.
        const int mayRow = click.order.indexOf(QStringLiteral("May"));
        QVERIFY(model.index(mayRow, 0).data(KTHolidaySetupModel::CheckRole).toBool());
    }
    // The sort state is one per process: a refill resets it for every table.
    KTHolidaySetupModel other;
    other.setHolidayList(HolidaySetupTest::holidays({QStringLiteral("X:2024-01-01+1")}));
    // These calls are static and need no model. Column 4 with flag 1 is the ascending date order
    // of a refill, and column 3, clicked above, is back at 0.
    QCOMPARE(KTHolidaySetupModel::sortColumn(), 4);
    QCOMPARE(KTHolidaySetupModel::sortFlag(4), 1);
    QCOMPARE(KTHolidaySetupModel::sortFlag(3), 0);
}

void tst_AttendanceHolidaySetup::modelMarksByName()
{
    KTHolidaySetupModel model;
    KTHolidaySetupHeaderView header(Qt::Horizontal);
    // The header learns of marks through this signal alone, as in the page. It is connected before
    // the list is set, so it also sees the first state.
    connect(&model, &KTHolidaySetupModel::changeCheckBox, &header, &KTHolidaySetupHeaderView::onCheckStateChangeToTable);
    QSignalSpy enable(&model, &KTHolidaySetupModel::deleteBtnEnableSig);
    model.setHolidayList(HolidaySetupTest::holidays({QStringLiteral("A:2024-01-01+1"), QStringLiteral("B:2024-02-01+1"),
                                                     QStringLiteral("C:2024-03-01+1")}));
    struct Step
    {
        int row;
        bool mark;
        Qt::CheckState header;
        bool deleteEnabled;
    };
    // The steps build on each other: A, then A and B, then all three, and then B, A and C are
    // taken away again. The header is full at three marks, empty at none and partial in between,
    // while deleting is possible with at least one.
    const QList<Step> steps{{0, true, Qt::PartiallyChecked, true},
                            {1, true, Qt::PartiallyChecked, true},
                            {2, true, Qt::Checked, true},
                            {1, false, Qt::PartiallyChecked, true},
                            {0, false, Qt::PartiallyChecked, true},
                            {2, false, Qt::Unchecked, false}};
    for (const Step &step : steps) {
        QVERIFY(model.setData(model.index(step.row, 0), step.mark, KTHolidaySetupModel::CheckRole));
        QCOMPARE(header.currentCheckState(), step.header);
        QCOMPARE(enable.last().first().toBool(), step.deleteEnabled);
    }
    // Marks are taken in column 0 and under the model's own role. Another column, or Qt's usual
    // check role, is refused and reported by false.
    QVERIFY(!model.setData(model.index(0, 1), true, KTHolidaySetupModel::CheckRole));
    QVERIFY(!model.setData(model.index(0, 0), true, Qt::CheckStateRole));

    // The header's box marks every row; a partial request clears them all.
    model.changeSubCheckBox(Qt::Checked);
    QCOMPARE(model.checkedNames(), (QStringList{"A", "B", "C"}));
    QVERIFY(enable.last().first().toBool());
    model.changeSubCheckBox(Qt::PartiallyChecked);
    QCOMPARE(model.checkedNames(), QStringList());
    QVERIFY(!enable.last().first().toBool());
    model.changeSubCheckBox(Qt::Checked);
    // A is in the new list too, yet its mark is gone: a refill drops all marks, including those of
    // names that stay, and tells the header so.
    model.setHolidayList(HolidaySetupTest::holidays({QStringLiteral("A:2024-01-01+1")}));
    QCOMPARE(model.checkedNames(), QStringList());
    QCOMPARE(header.currentCheckState(), Qt::Unchecked);
}

// ---------------------------------------------------------------- page

namespace HolidaySetupTest {

// Answers the holiday dialog: fills the form with the record (or only
// renames to name) and presses OK; cancels when nothing is queued.
struct DialogScript
{
    // Taken from the front, one for each opened dialog.
    QList<HolidayRecord> answers;
    // Counts each opening, cancelled ones included, so a test can also prove that no dialog came
    // up.
    int opened = 0;
    QStringList offeredNames;
    QString shownName;

    DialogRunner runner()
    {
        // Stands in for the modal dialog and returns its result at once. It keeps a pointer to
        // this script, so the script must stay in place as long as the page may open a dialog.
        return [this](QWidget *content, const QString &title) {
            ++opened;
            auto *form = qobject_cast<ktHolidayAddWidget *>(content);
            if (form == nullptr || title != LanguageTable::text(767))
                return int(ResultCancelled);
            // Read before the form is filled from the script, so it holds the name that the page
            // itself put there: empty for a new holiday, the chosen one for a modified holiday.
            shownName = formChild<QLineEdit>(form, QStringLiteral("m_lineName"))->text();
            if (answers.isEmpty())
                return int(ResultCancelled);
            form->setHolidayRecord(answers.takeFirst());
            // Stays cancelled when the form refuses the entry, because then no doneRequest is
            // sent. The page therefore sees a refused entry in the same way as a cancelled one.
            int result = ResultCancelled;
            // The click below emits the signal before it returns, so the reference to the local
            // result is still valid when it is written.
            QObject::connect(form, &Widget_DialogBase::doneRequest, form, [&result](int r, QObject *) { result = r; });
            formChild<QPushButton>(form, QStringLiteral("m_btnOK"))->click();
            return result;
        };
    }
};

QStringList tableNames(Attendance_HolidaySetupWidget *page)
{
    QStringList names;
    for (int row = 0; row < page->model()->rowCount(); ++row)
        names << page->model()->index(row, 1).data().toString();
    return names;
}

QTableView *tableOf(Attendance_HolidaySetupWidget *page)
{
    return page->findChild<QTableView *>(QStringLiteral("tableView"));
}

QSpinBox *yearOf(Attendance_HolidaySetupWidget *page)
{
    return page->findChild<QSpinBox *>(QStringLiteral("m_spinBoxYear"));
}

} // namespace HolidaySetupTest

void tst_AttendanceHolidaySetup::pageAddsModifiesAndDeletes()
{
    using namespace HolidaySetupTest;
    Attendance_HolidaySetupWidget page;
    DialogScript script;
    page.setDialogRunner(script.runner());
    QCOMPARE(yearOf(&page)->value(), QDate::currentDate().year());
    page.setHolidayList(holidays({QStringLiteral("Spring:2024-04-04+3"), QStringLiteral("Oct:2020-10-01+7y")}));
    yearOf(&page)->setValue(2024);
    // A yearly holiday keeps the date of its first year, and the table lists by whole dates.
    QCOMPARE(tableNames(&page), (QStringList{"Oct", "Spring"}));

    // Cancelled: nothing changes.
    page.addHoliday();
    QCOMPARE(script.opened, 1);
    QCOMPARE(page.holidayList().size(), 2);

    // An overlapping holiday is reported once and kept, selected, with the
    // calendar on its first day.
    script.answers << holiday(QStringLiteral("Bridge:2024-04-06+2"));
    page.addHoliday();
    QCOMPARE(noticeShown(), LanguageTable::text(1741));
    QCOMPARE(namesOf(page.holidayList()), (QStringList{"Spring", "Oct", "Bridge"}));
    QCOMPARE(tableNames(&page), (QStringList{"Oct", "Spring", "Bridge"}));
    // The table is sorted by date and Bridge comes last in it, so the selected row is 2, the new
    // holiday and not merely the first row.
    QCOMPARE(tableOf(&page)->currentIndex().row(), 2);
    QCOMPARE(page.calendar()->date(), QDate(2024, 4, 6));
    // The shared day keeps the name of the holiday that is earlier in the list; Bridge shows on
    // the day it has to itself.
    QCOMPARE(page.calendar()->cellOf(QDate(2024, 4, 6))->holidayName(), QStringLiteral("Spring"));
    QCOMPARE(page.calendar()->cellOf(QDate(2024, 4, 7))->holidayName(), QStringLiteral("Bridge"));

    // A holiday of another year switches the page to that year.
    clearNotice();
    script.answers << holiday(QStringLiteral("Mothers:2031-05-11+1/w"));
    page.addHoliday();
    QCOMPARE(noticeShown(), QString());
    QCOMPARE(yearOf(&page)->value(), 2031);
    QCOMPARE(tableNames(&page), (QStringList{"Oct", "Mothers"}));
    QCOMPARE(page.calendar()->date(), QDate(2031, 5, 11));

    // Modifying keeps the position in the list; a change onto another
    // holiday's days is reported and stays.
    script.answers << holiday(QStringLiteral("Mothers:2031-10-02+1/w"));
    page.modifyHoliday(QStringLiteral("Mothers"));
    QCOMPARE(script.shownName, QStringLiteral("Mothers"));
    QCOMPARE(noticeShown(), LanguageTable::text(1741));
    // Mothers is still the fourth entry. The position counts, because the order of this list
    // decides whose name a shared day shows.
    QCOMPARE(namesOf(page.holidayList()), (QStringList{"Spring", "Oct", "Bridge", "Mothers"}));
    QCOMPARE(page.holidayList().at(3).date, QDate(2031, 10, 2));
    QCOMPARE(tableNames(&page), (QStringList{"Oct", "Mothers"}));
    QCOMPARE(tableOf(&page)->currentIndex().row(), 1);
    // An unknown name opens no dialog. The four openings are the cancelled one, Bridge, Mothers
    // and its change.
    page.modifyHoliday(QStringLiteral("Nobody"));
    QCOMPARE(script.opened, 4);

    // Deleting the marked names, without a question.
    yearOf(&page)->setValue(2024);
    QCOMPARE(tableNames(&page), (QStringList{"Oct", "Spring", "Bridge"}));
    auto *deleteButton = formChild<QToolButton>(&page, QStringLiteral("m_btnDelete"));
    QVERIFY(!deleteButton->isEnabled());
    // Rows 0 and 1 are Oct and Spring in the table, while in the stored list Spring comes first.
    // Deleting goes by name, so the different order does no harm.
    page.model()->setData(page.model()->index(0, 0), true, KTHolidaySetupModel::CheckRole);
    page.model()->setData(page.model()->index(1, 0), true, KTHolidaySetupModel::CheckRole);
    QVERIFY(deleteButton->isEnabled());
    deleteButton->click();
    // Mothers isn't listed for 2024 and stays: what is removed is the marked names, not whatever
    // the table doesn't show.
    QCOMPARE(namesOf(page.holidayList()), (QStringList{"Bridge", "Mothers"}));
    QCOMPARE(tableNames(&page), QStringList{"Bridge"});
    QVERIFY(!deleteButton->isEnabled());
    // The calendar is drawn again from the shortened list, so Spring's first day has lost its
    // name.
    QCOMPARE(page.calendar()->cellOf(QDate(2024, 4, 4))->holidayName(), QString());

    // An empty list handed in leaves the page as it is.
    page.setHolidayList({});
    QCOMPARE(page.holidayList().size(), 2);
}

void tst_AttendanceHolidaySetup::pageFollowsTheYear()
{
    using namespace HolidaySetupTest;
    Attendance_HolidaySetupWidget page;
    page.setHolidayList(holidays({QStringLiteral("NewYear:2025-01-01+1"), QStringLiteral("Kings:2025-01-06+1"),
                                  QStringLiteral("Xmas:2024-12-25+2")}));
    // Only the calendar is moved here; the year box and the table have to follow by themselves.
    page.calendar()->setDate(QDate(2024, 12, 20));
    QCOMPARE(yearOf(&page)->value(), 2024);
    QCOMPARE(tableNames(&page), QStringList{"Xmas"});
    // Into January: the spin box and the table follow, and the calendar moves
    // to the new year's first holiday.
    page.calendar()->findChild<QToolButton *>(QStringLiteral("toolButton_monR"))->click();
    QCOMPARE(yearOf(&page)->value(), 2025);
    QCOMPARE(tableNames(&page), (QStringList{"NewYear", "Kings"}));
    QCOMPARE(page.calendar()->date(), QDate(2025, 1, 1));
    // A click on a row moves the calendar there, the check column included.
    page.clickTableItem(page.model()->index(1, 0));
    QCOMPARE(page.calendar()->date(), QDate(2025, 1, 6));
    // A year without holidays keeps the calendar's month and day.
    yearOf(&page)->setValue(2030);
    // 2030 lists nothing, so there is no first holiday to move to and 6 January is kept from the
    // row click.
    QCOMPARE(page.calendar()->date(), QDate(2030, 1, 6));
    QCOMPARE(page.model()->rowCount(), 0);
}

void tst_AttendanceHolidaySetup::pageDetailsOfADay()
{
    using namespace HolidaySetupTest;
    Attendance_HolidaySetupWidget page;
    // The number after "@" is the level. One covers 1 to 10 August, Two 2 to 4 August and the
    // other three the 3rd alone, so the days tested below have five holidays, one and none.
    page.setHolidayList(holidays({QStringLiteral("One:2024-08-01+10@0"), QStringLiteral("Two:2024-08-02+3@1"),
                                  QStringLiteral("Three:2024-08-03+1@2"), QStringLiteral("Four:2024-08-03+1@3"),
                                  QStringLiteral("Five:2024-08-03+1@1")}));
    yearOf(&page)->setValue(2024);
    // Gives null for an unknown name, so the names must match those in the page's form.
    auto label = [&](const char *name) { return page.findChild<QLabel *>(QLatin1String(name)); };
    auto *hint = page.findChild<QToolButton *>(QStringLiteral("HolidayToolBtn"));
    page.calendar()->setDate(QDate(2024, 8, 3));
    // All five holidays fall on this day. The first three in list order have lines of their own,
    // and the fourth line is "..." for the rest.
    QCOMPARE(label("m_labTime")->text(), QStringLiteral("2024/08/03"));
    QCOMPARE(label("m_labHoliday1")->text(), QStringLiteral("One"));
    QCOMPARE(label("m_labHoliday2")->text(), QStringLiteral("Two"));
    QCOMPARE(label("m_labHoliday3")->text(), QStringLiteral("Three"));
    // The level decides the last text: level 1 gives 1724, level 2 gives 1725 and level 0, checked
    // below, gives 1727.
    QCOMPARE(label("m_labDetails2")->text(),
             QStringLiteral("Two %1 %2").arg(LanguageTable::text(1728), LanguageTable::text(1724)));
    QCOMPARE(label("m_labDetails3")->text(),
             QStringLiteral("Three %1 %2").arg(LanguageTable::text(1728), LanguageTable::text(1725)));
    for (const char *name : {"m_labHoliday1", "m_labHoliday2", "m_labHoliday3", "m_labHoliday4", "m_labDetails1",
                             "m_labDetails2", "m_labDetails3", "m_labDetails4"})
        QVERIFY2(!label(name)->isHidden(), name);
    QCOMPARE(label("m_labHoliday4")->text(), QStringLiteral("..."));
    QCOMPARE(label("m_labDetails4")->text(), QStringLiteral("..."));
    QVERIFY(!hint->isHidden());

    // One alone covers the 1st, so the further lines that the 3rd had filled must be hidden again,
    // and the hint button with them.
    page.calendar()->setDate(QDate(2024, 8, 1));
    QCOMPARE(label("m_labDetails1")->text(),
             QStringLiteral("One %1 %2").arg(LanguageTable::text(1728), LanguageTable::text(1727)));
    QVERIFY(label("m_labHoliday2")->isHidden());
    QVERIFY(hint->isHidden());

    // One ended on the 10th. On a day without a holiday the first details line remains and carries
    // text 1723, while the name line is hidden.
    page.calendar()->setDate(QDate(2024, 8, 20));
    QCOMPARE(label("m_labDetails1")->text(), LanguageTable::text(1723));
    QVERIFY(!label("m_labDetails1")->isHidden());
    QVERIFY(label("m_labHoliday1")->isHidden());
}

void tst_AttendanceHolidaySetup::pageOpensTheDialogOnDoubleClick()
{
    using namespace HolidaySetupTest;
    Attendance_HolidaySetupWidget page;
    DialogScript script;
    page.setDialogRunner(script.runner());
    // No answer is queued, so each opened dialog is cancelled, the list stays as it is and row 1
    // remains B for the whole loop.
    page.setHolidayList(holidays({QStringLiteral("A:2024-01-01+1"), QStringLiteral("B:2024-02-01+1")}));
    yearOf(&page)->setValue(2024);
    QTableView *table = tableOf(&page);
    for (int column = 0; column < 7; ++column) {
        // Emptied for each column, or the name from the column before would hide that no dialog
        // was opened.
        script.shownName.clear();
        emit table->doubleClicked(page.model()->index(1, column));
        // Column 0 holds the check box and column 6 has no text; neither opens the dialog.
        const bool opens = column >= 1 && column <= 5;
        QVERIFY2(script.shownName == (opens ? QStringLiteral("B") : QString()), qPrintable(QString::number(column)));
    }
    // Five openings for the columns 1 to 5, so a double click opens the dialog once and not twice.
    QCOMPARE(script.opened, 5);
}

QTEST_MAIN(tst_AttendanceHolidaySetup)
#include "tst_attendanceholidaysetup.moc"

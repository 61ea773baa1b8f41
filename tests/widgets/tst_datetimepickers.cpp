/*
 * Checks the size, placement and text calculations of the date and time pop-ups on plain numbers,
 * then drives the edit widgets with mouse presses and direct calls. The calculation tests are fed
 * from data rows and call functions that need no widget object. The widget tests reach the
 * calendar, time edits and list through popup(), change them there and read the outcome back from
 * the edit. Where the time between closing and pressing matters, a local variable replaces the
 * pop-up's clock, so nothing has to wait. The tests share no members; the ones that need widgets
 * build their own.
 */
#include "playback/perioddatetimeedit.h"
#include "playback/perioddatetimepopup.h"
#include "widgets/inputs/ktcalendar.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/inputs/ktdatetimeeditpopup.h"
#include "widgets/inputs/popupgeometry.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QtTest>

class tst_DateTimePickers : public QObject
{
    Q_OBJECT

private slots:
    void rescale_data();
    void rescale();
    void besideEdit_data();
    void besideEdit();
    void aboveEdit_data();
    void aboveEdit();
    void periodText_data();
    void periodText();

    void textClickEditsAndDropDownOpens();
    void pressThatClosedThePopupDoesNotReopen();
    void confirmedValue_data();
    void confirmedValue();
    void halfHourPickKeepsSeconds();
    void periodEditShowsTheClosedPeriod();
    void periodDropDownNeedsAParent();
};

void tst_DateTimePickers::rescale_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("popup");
    QTest::addColumn<int>("sideFrame");

    // The only row that grows. Width and height do not share one factor: 552 / 323 is about 1.71
    // and 390 / 238 about 1.64, so the expected sizes are no plain proportional scaling.
    QTest::newRow("3840 x 2160 grows") << QSize(3840, 2160) << QSize(552, 390) << 337;
    QTest::newRow("1920 x 1080 as designed") << QSize(1920, 1080) << QSize(323, 238) << 200;
    QTest::newRow("2560 x 1440 is no multiple of 1080") << QSize(2560, 1440) << QSize(323, 238) << 200;
    QTest::newRow("1366 x 768 as designed") << QSize(1366, 768) << QSize(323, 238) << 200;
}

void tst_DateTimePickers::rescale()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, popup);
    QFETCH(int, sideFrame);
    // The unchanged rows also pin the designed size to 323 x 238. besideEdit() repeats that size
    // as a literal, so a new design has to change both.
    QCOMPARE(PopupGeometry::rescaled(screen, KtDateTimeEditPopup::designedSize()), popup);
    QCOMPARE(PopupGeometry::rescaledHeight(screen, 200), sideFrame);
}

void tst_DateTimePickers::besideEdit_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("edit");
    QTest::addColumn<QPoint>("popup");

    const QRect full(0, 0, 1920, 1080);
    // The pop-up starts at the edit's right end, 100 + 150 = 250, and shares its top, 100.
    QTest::newRow("upper left: right of it, tops aligned") << full << QRect(100, 100, 150, 24) << QPoint(250, 100);
    // Left of the edit gives x = 1500 - 323 = 1177. Aligned bottoms give y = 900 + 24 - 238 = 686.
    QTest::newRow("lower right: left of it, bottoms aligned") << full << QRect(1500, 900, 150, 24) << QPoint(1177, 686);
    QTest::newRow("upper right: left of it") << full << QRect(1500, 100, 150, 24) << QPoint(1177, 100);
    QTest::newRow("lower left: bottoms aligned") << full << QRect(100, 900, 150, 24) << QPoint(250, 686);
    // The middle of this screen is x = 2880, so an edit at 2020 is in its left half. Measured from
    // 0 it would count as far right.
    QTest::newRow("second screen: halves of that screen")
            << QRect(1920, 0, 1920, 1080) << QRect(2020, 100, 150, 24) << QPoint(2170, 100);
    // With tops aligned the pop-up would end at 100 + 238 = 338, below the screen's 300, so it
    // moves up to 300 - 238 = 62.
    QTest::newRow("small screen: kept inside") << QRect(0, 0, 800, 300) << QRect(10, 100, 150, 24) << QPoint(160, 62);
}

void tst_DateTimePickers::besideEdit()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, edit);
    QFETCH(QPoint, popup);
    const QRect placed = PopupGeometry::besideEdit(edit, QSize(323, 238), screen);
    QCOMPARE(placed.topLeft(), popup);
    QCOMPARE(placed.size(), QSize(323, 238));
}

void tst_DateTimePickers::aboveEdit_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("edit");
    QTest::addColumn<QPoint>("popup");

    const QRect full(0, 0, 1920, 1080);
    // y is 500 - 320 = 180, which puts the bottom on the edit's top. x is 100 plus the 200 passed
    // in, plus 5.
    QTest::newRow("right of the edit, bottom on its top") << full << QPoint(100, 500) << QPoint(305, 180);
    // 1700 + 205 + 207 would pass 1920, so x is held at 1920 - 207 = 1713. The wider screen gives
    // 2560 - 207 = 2353 in the same way.
    QTest::newRow("against the right edge") << full << QPoint(1700, 500) << QPoint(1713, 180);
    QTest::newRow("against the right edge of a wider screen")
            << QRect(0, 0, 2560, 1440) << QPoint(2300, 500) << QPoint(2353, 180);
}

void tst_DateTimePickers::aboveEdit()
{
    QFETCH(QRect, screen);
    QFETCH(QPoint, edit);
    QFETCH(QPoint, popup);
    QCOMPARE(PopupGeometry::aboveEdit(edit, 200, QSize(207, 320), screen), popup);
}

void tst_DateTimePickers::periodText_data()
{
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QTime>("end");
    QTest::addColumn<QString>("text");

    QTest::newRow("08:00 to 17:30") << QTime(8, 0) << QTime(17, 30) << "2024-03-05 08:00:00 -- 17:30:00";
    QTest::newRow("whole day") << QTime(0, 0) << QTime(23, 59, 59) << "2024-03-05 00:00:00 -- 23:59:59";
    // The times are neither swapped nor moved to the next day. The text shows the date once, so
    // nothing in it marks such a period.
    QTest::newRow("end before start kept") << QTime(18, 0) << QTime(6, 15, 5) << "2024-03-05 18:00:00 -- 06:15:05";
}

void tst_DateTimePickers::periodText()
{
    QFETCH(QTime, start);
    QFETCH(QTime, end);
    QFETCH(QString, text);
    const QDate day(2024, 3, 5);
    QCOMPARE(periodDateTimeEdit::periodText(QDateTime(day, start), QDateTime(day, end)), text);
}

void tst_DateTimePickers::textClickEditsAndDropDownOpens()
{
    KtDateTimeEdit edit;
    edit.setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    edit.setDateTime(QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
    edit.resize(200, 24);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));

    // At 19 pixels from the right end a click still belongs to the text; the press at 5 pixels
    // further down hits the drop-down part.
    QTest::mouseClick(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit.width() - 19, 12));
    QVERIFY(!edit.popup()->isVisible());
    QTest::mouseClick(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(4, 12));
    QVERIFY(!edit.popup()->isVisible());
    QCOMPARE(edit.currentSection(), QDateTimeEdit::YearSection);

    QDateTime now = QDateTime::currentDateTime();
    // The lambda holds a reference, so each later change of now moves the pop-up's clock.
    edit.popup()->setClock([&now] { return now; });
    // Gets past the 300 ms in which a press does not open the pop-up;
    // pressThatClosedThePopupDoesNotReopen() checks that limit.
    now = now.addMSecs(301);
    QTest::mousePress(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit.width() - 5, 12));
    QVERIFY(edit.popup()->isVisible());
    // Opening hands the edit's date and time over to the pop-up.
    QCOMPARE(edit.popup()->calendar()->selectedDate(), QDate(2024, 3, 5));
    QCOMPARE(edit.popup()->timeEdit()->time(), QTime(10, 30));
    edit.popup()->hide();
}

void tst_DateTimePickers::pressThatClosedThePopupDoesNotReopen()
{
    KtDateTimeEdit edit;
    edit.resize(200, 24);
    edit.show();
    QDateTime now = QDateTime::currentDateTime();
    edit.popup()->setClock([&now] { return now; });
    now = now.addSecs(1);
    const QPoint dropDown(edit.width() - 5, 12);

    QTest::mousePress(&edit, Qt::LeftButton, Qt::NoModifier, dropDown);
    QVERIFY(edit.popup()->isVisible());
    // Qt closes the pop-up on the press outside it; the same press then reaches the edit.
    edit.popup()->hide();
    // The clock stood still during hide(), so this press comes exactly 300 ms after it and is
    // still refused: the limit is inclusive.
    now = now.addMSecs(300);
    QTest::mousePress(&edit, Qt::LeftButton, Qt::NoModifier, dropDown);
    QVERIFY(!edit.popup()->isVisible());
    // 301 ms after hiding the press opens again. The refused press in between must therefore not
    // start the wait anew.
    now = now.addMSecs(1);
    QTest::mousePress(&edit, Qt::LeftButton, Qt::NoModifier, dropDown);
    QVERIFY(edit.popup()->isVisible());
    edit.popup()->hide();
}

void tst_DateTimePickers::confirmedValue_data()
{
    QTest::addColumn<bool>("dateOnly");
    QTest::addColumn<QDateTime>("value");

    QTest::newRow("date and time") << false << QDateTime(QDate(2024, 3, 5), QTime(10, 30));
    // The pop-up's time edit is set to 10:30 in this row too; confirming has to drop that to
    // 00:00.
    QTest::newRow("date only: midnight") << true << QDateTime(QDate(2024, 3, 5), QTime(0, 0));
}

void tst_DateTimePickers::confirmedValue()
{
    QFETCH(bool, dateOnly);
    QFETCH(QDateTime, value);

    KtDateTimeEdit edit;
    edit.setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    edit.setDateOnly(dateOnly);
    QSignalSpy confirmed(&edit, &KtDateTimeEdit::dateChangeEvent);
    edit.popup()->calendar()->setSelectedDate(QDate(2024, 3, 5));
    edit.popup()->timeEdit()->setTime(QTime(10, 30));
    // Finds the confirm button by its object name. findChild() returns nullptr once that name
    // changes, so the two must stay the same.
    QTest::mouseClick(edit.popup()->findChild<QPushButton *>(QStringLiteral("tablebtn")), Qt::LeftButton);
    QCOMPARE(confirmed.count(), 1);
    QCOMPARE(confirmed.at(0).at(0).toDateTime(), value);
    QCOMPARE(edit.dateTime(), value);
    // The pop-up is never shown here, so isVisible() would be false in both rows. isHidden() reads
    // the list's own state.
    QCOMPARE(edit.popup()->timeList()->isHidden(), dateOnly);
}

void tst_DateTimePickers::halfHourPickKeepsSeconds()
{
    KtDateTimeEditPopup popup;
    // One entry per half hour from 00:00, so row n stands for n * 30 minutes: row 47 is 23:30 and
    // row 17 is 08:30.
    QCOMPARE(popup.timeList()->count(), 48);
    QCOMPARE(popup.timeList()->item(47)->text(), QStringLiteral("23:30"));
    popup.timeEdit()->setTime(QTime(10, 0, 42));
    popup.timeList()->setCurrentRow(17);
    // Hour and minute come from the row, while the 42 seconds typed before stay.
    QCOMPARE(popup.timeEdit()->time(), QTime(8, 30, 42));
}

void tst_DateTimePickers::periodEditShowsTheClosedPeriod()
{
    QWidget page;
    auto *edit = new periodDateTimeEdit(&page);
    const QDate today = QDate::currentDate();
    QCOMPARE(edit->text(), periodDateTimeEdit::periodText(QDateTime(today, QTime(0, 0)),
                                                          QDateTime(today, QTime(23, 59, 59))));
    QVERIFY(edit->isReadOnly());

    periodDateTimePopup *popup = edit->popup();
    popup->calendar()->setSelectedDate(QDate(2024, 3, 5));
    popup->startTimeEdit()->setTime(QTime(8, 0));
    popup->endTimeEdit()->setTime(QTime(17, 30));
    // The two time texts follow the pop-up at once, whereas text() keeps the old period until the
    // pop-up closes.
    QCOMPARE(edit->startTimeText(), QStringLiteral("08:00:00"));
    QCOMPARE(edit->endTimeText(), QStringLiteral("17:30:00"));
    QVERIFY(edit->text() != QStringLiteral("2024-03-05 08:00:00 -- 17:30:00"));
    // QWidget::close() sends a close event to a widget that is not on screen as well, so the test
    // need not open the pop-up first.
    popup->close();
    QCOMPARE(edit->text(), QStringLiteral("2024-03-05 08:00:00 -- 17:30:00"));
}

void tst_DateTimePickers::periodDropDownNeedsAParent()
{
    // Without a parent the action must leave the pop-up closed.
    periodDateTimeEdit lonely;
    lonely.dropDownAction()->trigger();
    QVERIFY(!lonely.popup()->isVisible());

    // The same action on an edit inside a shown page does open it, so the first half does not pass
    // merely because the action is dead.
    QWidget page;
    page.resize(400, 100);
    auto *edit = new periodDateTimeEdit(&page);
    edit->setGeometry(10, 60, 250, 24);
    page.show();
    edit->dropDownAction()->trigger();
    QVERIFY(edit->popup()->isVisible());
    edit->popup()->close();
}

// Supplies main() for this test class. The .moc include after it is needed because a Q_OBJECT
// class is declared in a source file.
QTEST_MAIN(tst_DateTimePickers)
#include "tst_datetimepickers.moc"

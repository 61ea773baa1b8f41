/*
 * Drives the urgent-alarm pop-up with appended alarms, clicks on its bar and the modal list those
 * clicks open, and checks which alarms stay pending afterwards. A click on the bar returns only
 * when the list has ended, so the cases queue endListWith beforehand; its timer fires inside the
 * list's event loop, compares the row count and ends the dialog. What is left is then read back
 * through the pop-up's pending alarms, mostly as a list of their details texts. The texts come
 * from the language table loaded once before the first case.
 */
#include "alarms/alarmlistdialog.h"
#include "alarms/dialog_alarm.h"
#include "alarms/dialog_alarmbar.h"
#include "core/languagetable.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/dialog_titlebar.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// The urgent-alarm pop-up: the red bar, its close button and the modal list
// that acknowledges what it showed.
class tst_Dialog_Alarm : public QObject
{
    Q_OBJECT

private:
    // Ends the modal list once it runs: with its title bar's close button for
    // code -1, else with the code; while it is open, appends the alarm late
    // (when its device name is not empty).
    static void endListWith(Dialog_Alarm *popUp, int code, const UrgentAlarmRecord &late)
    {
        // A zero timer fires at the next turn of an event loop, here the loop the modal list
        // starts, so this has to be called before the click that opens the list. The code and the
        // late alarm are captured by copy because this function has returned by then. With the
        // pop-up as context, the call is dropped if the pop-up is destroyed first.
        QTimer::singleShot(0, popUp, [popUp, code, late] {
            auto *dialog = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto *list = qobject_cast<AlarmListDialog *>(dialog->content());
            QVERIFY(list);
            // Compared before the late alarm is added, since the rows were filled from what was
            // pending when the list opened.
            QCOMPARE(list->model()->rowCount(), popUp->pendingAlarms().size());
            if (!late.deviceName.isEmpty())
                popUp->appendAlarm(late);
            if (code == ResultCancelled) {
                // Ending through the real button also covers the wiring from the title bar to the
                // dialog's result, which a direct closeDialog would bypass.
                auto *close = dialog->titleBar()->findChild<QToolButton *>(QStringLiteral("toolbutton"));
                QVERIFY(close);
                close->click();
            } else {
                dialog->closeDialog(code);
            }
        });
    }

    // Reduces the pending records to their details in pending order, so one string list shows both
    // which alarms are left and their order. This works because the alarms within a case have
    // different details texts.
    static QStringList details(const Dialog_Alarm &popUp)
    {
        QStringList texts;
        for (const UrgentAlarmRecord &record : popUp.pendingAlarms())
            texts << record.details;
        return texts;
    }

private slots:
    void initTestCase()
    {
        // An unset variable reads as an empty string, and the path would then start at /resources,
        // so the test needs ZELVO_SOURCE_DIR in its environment.
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR")
                            + QStringLiteral("/resources/Language/ENU.xml"));
    }

    void barShowsTheTitleAtItsSize()
    {
        Dialog_Alarm popUp(LanguageTable::text(60));
        QCOMPARE(popUp.size(), QSize(252, 32));
        QCOMPARE(popUp.bar()->objectName(), QStringLiteral("m_pTitleBar"));
        QCOMPARE(popUp.bar()->title(), LanguageTable::text(60));
        QCOMPARE(popUp.bar()->size(), QSize(252, 32));
    }

    void closeButtonDropsEveryPendingAlarm()
    {
        Dialog_Alarm popUp(LanguageTable::text(60));
        popUp.show();
        // The fields are, in order, the time, the device name, the kind of alarm and the details.
        popUp.appendAlarm({"t1", "nvr", "Disk alarm", "first"});
        // Unlike a click on the bar itself, this button opens no list: the alarms are dropped and
        // the pop-up hides at once.
        popUp.bar()->closeButton()->click();
        QVERIFY(popUp.pendingAlarms().isEmpty());
        QVERIFY(!popUp.isVisible());
    }

    void listFillsInPendingOrder()
    {
        AlarmListDialog list;
        list.setAlarms({{"t1", "nvr", "Disk alarm", "first"}, {"t2", "dvr", "Disk full", "second"}});
        QStandardItemModel *model = list.model();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->columnCount(), 5);
        QCOMPARE(model->horizontalHeaderItem(0)->text(), LanguageTable::text(157));
        // The columns do not follow the order of the record's fields: {t2, dvr, Disk full, second}
        // is shown as number, kind, device, time, details. The number is the position in the
        // pending order, counted from 1.
        const QStringList secondRow{model->item(1, 0)->text(), model->item(1, 1)->text(),
                                    model->item(1, 2)->text(), model->item(1, 3)->text(),
                                    model->item(1, 4)->text()};
        QCOMPARE(secondRow, (QStringList{"2", "Disk full", "dvr", "t2", "second"}));
    }

    // The number column is text: sorted by it, "10" comes before "2".
    void numberColumnSortsAsText()
    {
        AlarmListDialog list;
        QList<UrgentAlarmRecord> records;
        for (int i = 0; i < 11; ++i)
            records.append({"t", QStringLiteral("dev%1").arg(i), "Disk alarm", QString()});
        list.setAlarms(records);
        auto *table = list.findChild<QTableView *>(QStringLiteral("urgentAlarmTable"));
        QVERIFY(table);
        QVERIFY(table->isSortingEnabled());
        // The numbers 1 to 11 sort as 1, 10, 11, 2 and so on. Row 1 is then number 10, made from i
        // = 9 and so from dev9, and row 3 is number 2. Sorting moves the rows of the model itself,
        // so the new order can be read from it.
        table->sortByColumn(0, Qt::AscendingOrder);
        QCOMPARE(list.model()->item(1, 0)->text(), QStringLiteral("10"));
        QCOMPARE(list.model()->item(1, 2)->text(), QStringLiteral("dev9"));
        QCOMPARE(list.model()->item(3, 0)->text(), QStringLiteral("2"));
    }

    void closingTheListAcknowledges_data()
    {
        // The columns are the code that ends the list, the four fields of an alarm arriving while
        // it is open (empty for none), and the details expected to stay pending.
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("late");
        QTest::addColumn<QStringList>("left");
        const QStringList none;
        const QStringList otherDevice{"t3", "ipc", "Disk alarm", "late"};
        // Replaces the shown "first" and goes to the end of the list.
        const QStringList again{"t3", "nvr", "Disk alarm", "again"};
        QTest::newRow("closed: shown alarms acknowledged") << -1 << none << QStringList();
        // Only what the list showed is acknowledged; an alarm that came in while it was open was
        // not among its rows.
        QTest::newRow("closed: a late alarm stays") << -1 << otherDevice << QStringList{"late"};
        QTest::newRow("closed: a late repeat of a shown alarm stays") << -1 << again << QStringList{"again"};
        QTest::newRow("other end keeps everything") << 0 << none << QStringList{"first", "second"};
        // The repeat took the place of "first" while the list was open, so keeping everything
        // leaves "second" and then "again".
        QTest::newRow("other end keeps the repeat") << 0 << again << QStringList{"second", "again"};
    }

    void closingTheListAcknowledges()
    {
        QFETCH(int, code);
        QFETCH(QStringList, late);
        QFETCH(QStringList, left);
        Dialog_Alarm popUp(LanguageTable::text(60));
        popUp.show();
        popUp.appendAlarm({"t1", "nvr", "Disk alarm", "first"});
        popUp.appendAlarm({"t2", "dvr", "Disk alarm", "second"});
        const UrgentAlarmRecord lateRecord
            = late.isEmpty() ? UrgentAlarmRecord{} : UrgentAlarmRecord{late.at(0), late.at(1), late.at(2), late.at(3)};
        // Has to come before the click, which does not return until the list is closed.
        endListWith(&popUp, code, lateRecord);
        QTest::mouseClick(popUp.bar(), Qt::LeftButton);
        // The pop-up hides after either end of the list, even when alarms stay pending.
        QVERIFY(!popUp.isVisible());
        QCOMPARE(details(popUp), left);
        // What stayed is listed the next time, in order.
        if (!left.isEmpty()) {
            endListWith(&popUp, ResultCancelled, {});
            QTest::mouseClick(popUp.bar(), Qt::LeftButton);
            QVERIFY(popUp.pendingAlarms().isEmpty());
        }
    }

    void sameDeviceAndKindKeepsTheLatest()
    {
        Dialog_Alarm popUp(LanguageTable::text(60));
        popUp.appendAlarm({"t1", "nvr", "Disk alarm", "first"});
        popUp.appendAlarm({"t2", "nvr", "Disk full", "other kind"});
        popUp.appendAlarm({"t3", "nvr", "Disk alarm", "later"});
        // An alarm replaces a pending one only if both device and kind match, and the replacement
        // goes to the end. The Disk full alarm of the same device therefore stays and moves to the
        // front.
        QCOMPARE(details(popUp), (QStringList{"other kind", "later"}));
        QCOMPARE(popUp.pendingAlarms().last().time, QStringLiteral("t3"));
    }

    void emptyListOpens()
    {
        Dialog_Alarm popUp(LanguageTable::text(60));
        popUp.show();
        // With nothing pending, the row count check inside compares 0 with 0 and the list still
        // has to open and close normally.
        endListWith(&popUp, ResultCancelled, {});
        popUp.openAlarmlist();
        QVERIFY(popUp.pendingAlarms().isEmpty());
        QVERIFY(!popUp.isVisible());
    }
};

QTEST_MAIN(tst_Dialog_Alarm)
#include "tst_dialog_alarm.moc"

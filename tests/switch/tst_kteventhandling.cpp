// The switch event page and the stored events behind it: events are read on
// first need, committed as they come (a killed client keeps them), cleared
// from the page and dropped with their switch, in memory and in "Alarm".
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "services/ktequipmentmodel.h"
#include "switch/kteventhandling.h"
#include "switch/kteventhandlingmodel.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/tables/ktequipmentheadview.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "switcheventstore.h"

namespace EventPageTest {

// A report of PoE port events, one per time, ports counted from 1.
QJsonObject report(bool first, const QStringList &times)
{
    QJsonArray entries;
    int port = 0;
    for (const QString &time : times) {
        // Each time becomes an alarm entry of its own with a single port. The counter is raised
        // before use, so {"c1", "c2", "c3"} gives c1 on port 1, c2 on port 2 and c3 on port 3.
        entries.append(QJsonObject{{"time", time},
                                   {"port_alarm", QJsonArray{QJsonObject{{"port", ++port},
                                                                         {"port_category", "poe"},
                                                                         {"poe_state", "poe close"}}}}});
    }
    // The flag decides what the model does with the entries: with true they set port states but
    // add no events, with false they are stored as events.
    return QJsonObject{{"data", QJsonObject{{"first_flag", first}, {"alarm_list", entries}}}};
}

// Reads the text of the popup as it stands now. Without a popup the result is an empty string,
// which differs from the marker that init() shows.
QString lastNotice()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

// Clicks where the style draws the row's check box, so the change takes the user's way through the
// view instead of a direct setData. The table must be laid out on screen first, as the position
// comes from visualRect.
void clickCheckBox(QTableView *table, int row)
{
    QStyleOptionViewItem option;
    option.initFrom(table->viewport());
    option.rect = table->visualRect(table->model()->index(row, 0));
    // Tells the style that the cell has a check box, so that it reserves and reports a place for
    // it.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.widget = table;
    const QRect box = table->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, table);
    // visualRect counts from the viewport's corner, so the click has to go to the viewport and not
    // to the table.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

QStringList shownColumn(QTableView *table, int column)
{
    QStringList texts;
    // Goes through the view's model with the display role, so the texts are those the page shows,
    // in row order.
    for (int row = 0; row < table->model()->rowCount(); ++row)
        texts << table->model()->index(row, column).data().toString();
    return texts;
}

// The committed rows' times of one device id.
QStringList committedTimes(const QString &path, qulonglong deviceId)
{
    QStringList times;
    for (const QString &row : SwitchEventStore::committedRows(path)) {
        // A row reads "42|1|t1|...", so field 0 is the device id and field 2 the time. The "no
        // table" answer has one field that equals no id, and so adds nothing to the result.
        const QStringList fields = row.split(QLatin1Char('|'));
        if (fields.value(0) == QString::number(deviceId))
            times << fields.value(2);
    }
    return times;
}

} // namespace EventPageTest

// The database, the locator and its model live for the whole run, so the tests share them. Tests
// of reading and saving build a model of their own on the same database, to start with nothing in
// memory. Tests of the page use the locator's model and add switches with ids of their own, 43 to
// 45, so that events of other tests do not show up in their counts.
class tst_ktEventHandling : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void storedEventsAreReadOnFirstNeed_data();
    void storedEventsAreReadOnFirstNeed();
    void eventIsCommittedWhenAnalysed_data();
    void eventIsCommittedWhenAnalysed();
    void shutdownSaveWritesWhatMemoryHolds_data();
    void shutdownSaveWritesWhatMemoryHolds();
    void checkingTwoOfThreeThenClear();
    void headerBoxClearsEveryRow();
    void deletingTheSwitchDropsItsEvents();

private:
    // The model the page shows, and the one that has to follow when the equipment model deletes a
    // switch.
    ktEventHandlingModel *model() const { return Model_ServiceLocator::getEventHandlingModel(); }

    // Declared before the locator, so it is destroyed after it and the database file outlives the
    // objects working on it.
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    QString m_path;
    // Both switches belong to the equipment model's device list; the test must not delete them.
    DeviceIteminfo *m_core = nullptr;
    DeviceIteminfo *m_edge = nullptr;
};

void tst_ktEventHandling::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The environment variable has to name the source root. The tests compare English texts, so
    // the table is loaded before a report is analysed.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(1992).isEmpty());
    SwitchEventStore::start(m_dir, m_locator, m_path);
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    // Adding a switch goes through the locator's equipment model, so start() has to come first.
    m_core = SwitchEventStore::addSwitch(41, QStringLiteral("core"));
    m_edge = SwitchEventStore::addSwitch(42, QStringLiteral("edge"));
}

// Runs before each test function and each data row. If lastNotice() still gives the marker
// afterwards, no notice was shown in between.
void tst_ktEventHandling::init()
{
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
}

void tst_ktEventHandling::cleanupTestCase()
{
    // Releases the locator's objects first and closes the database after them.
    SwitchEventStore::stop(m_locator);
}

void tst_ktEventHandling::storedEventsAreReadOnFirstNeed_data()
{
    QTest::addColumn<bool>("reportFirst");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("the page opens first") << false << QStringList{"1|s1|Port:Eth1|on", "2|s2|Port:Eth2|off"};
    // The report's event has to come after the stored ones even though it reached the model before
    // the page asked for them.
    QTest::newRow("a report comes first")
        << true << QStringList{"1|s1|Port:Eth1|on", "2|s2|Port:Eth2|off", "1|n1|Port:Eth1|Port POE power-off alarm"};
}

void tst_ktEventHandling::storedEventsAreReadOnFirstNeed()
{
    QFETCH(bool, reportFirst);
    QFETCH(QStringList, events);
    // Drops the whole table; the first storeRow creates it again, so exactly the three rows below
    // are stored.
    SwitchEventStore::run(QStringLiteral("DROP TABLE IF EXISTS TSwitchAlarmEvent"));
    QVERIFY(SwitchEventStore::storeRow(41, 1, QStringLiteral("s1"), QStringLiteral("on")));
    // A row of an id that is not in the device list, placed between the two rows of switch 41. It
    // must not appear among that switch's events.
    QVERIFY(SwitchEventStore::storeRow(77, 5, QStringLiteral("gone"), QStringLiteral("on")));
    QVERIFY(SwitchEventStore::storeRow(41, 2, QStringLiteral("s2"), QStringLiteral("off")));

    // A new model has read nothing yet, so the first read happens in this test, through the report
    // or through setCurrentDevice.
    ktEventHandlingModel fresh;
    if (reportFirst)
        fresh.AnalysisAlarmEvent(m_core, EventPageTest::report(false, {"n1"}));
    fresh.setCurrentDevice(m_core);
    QCOMPARE(SwitchEventStore::describe(fresh.events(m_core)), events);
    QCOMPARE(fresh.rowCount(), events.size());
    // The stored source text is shown as it is. Built anew from the device's name it would read
    // "Switch Device:core".
    QCOMPARE(fresh.index(0, 3).data().toString(), QStringLiteral("Switch Device:stored"));
    // Read once: the stored events are not added a second time.
    fresh.setCurrentDevice(m_edge);
    fresh.setCurrentDevice(m_core);
    QCOMPARE(fresh.rowCount(), events.size());
    // The file has no doubled rows either: two without the report, three with it.
    QCOMPARE(EventPageTest::committedTimes(m_path, 41).size(), events.size());
}

void tst_ktEventHandling::eventIsCommittedWhenAnalysed_data()
{
    QTest::addColumn<bool>("first");
    QTest::addColumn<QStringList>("committed");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("statusSignals");
    // A first report leaves no row, no notice and no signal, so the marker from init() is still
    // the last text.
    QTest::newRow("a first report stores nothing") << true << QStringList() << "-- marker --" << 0;
    QTest::newRow("a later report's events are in the file at once")
        << false
        << QStringList{"42|1|t1|Switch Device:edge|Port:Eth1|Port POE power-off alarm",
                       "42|2|t2|Switch Device:edge|Port:Eth2|Port POE power-off alarm"}
        << "The network topology has changed!" << 1;
}

void tst_ktEventHandling::eventIsCommittedWhenAnalysed()
{
    QFETCH(bool, first);
    QFETCH(QStringList, committed);
    QFETCH(QString, notice);
    QFETCH(int, statusSignals);
    ktEventHandlingModel fresh;
    fresh.setCurrentDevice(nullptr);
    // committedRows reads the rows of all switches, so leftovers of earlier tests have to go.
    // Deleting the rows keeps the table; without it the result would be "no table" instead of an
    // empty list.
    SwitchEventStore::run(QStringLiteral("DELETE FROM TSwitchAlarmEvent"));
    // The spy has to exist before the report, as it does not see earlier signals.
    QSignalSpy status(m_edge, &DeviceIteminfo::sendSwitchStatus);
    fresh.AnalysisAlarmEvent(m_edge, EventPageTest::report(first, {"t1", "t2"}));
    // No save, no wait: what a client killed now would find.
    QCOMPARE(SwitchEventStore::committedRows(m_path), committed);
    QCOMPARE(EventPageTest::lastNotice(), notice);
    // The count is per report, not per event: two events in one report give one signal.
    QCOMPARE(status.count(), statusSignals);
}

void tst_ktEventHandling::shutdownSaveWritesWhatMemoryHolds_data()
{
    QTest::addColumn<bool>("used");
    QTest::addColumn<QStringList>("times");
    // The save of a run that never read the stored events must not drop them.
    QTest::newRow("nothing read: stored events stay") << false << QStringList{"s1", "s2"};
    QTest::newRow("after a report") << true << QStringList{"s1", "s2", "n1"};
}

void tst_ktEventHandling::shutdownSaveWritesWhatMemoryHolds()
{
    QFETCH(bool, used);
    QFETCH(QStringList, times);
    SwitchEventStore::run(QStringLiteral("DELETE FROM TSwitchAlarmEvent"));
    QVERIFY(SwitchEventStore::storeRow(41, 1, QStringLiteral("s1"), QStringLiteral("on")));
    QVERIFY(SwitchEventStore::storeRow(41, 2, QStringLiteral("s2"), QStringLiteral("off")));
    ktEventHandlingModel fresh;
    // Without the report the model has not been asked for anything, so saveEvents runs with no
    // events read into memory.
    if (used)
        fresh.AnalysisAlarmEvent(m_core, EventPageTest::report(false, {"n1"}));
    fresh.saveEvents();
    // Compares order and number as well: rows written twice would give s1 or s2 more than once.
    QCOMPARE(EventPageTest::committedTimes(m_path, 41), times);
}

void tst_ktEventHandling::checkingTwoOfThreeThenClear()
{
    DeviceIteminfo *panel = SwitchEventStore::addSwitch(44, QStringLiteral("panel"));
    // The report adds ports 1 to 3 for c1 to c3. The second report gives another switch an event
    // that the clear below must leave alone.
    model()->AnalysisAlarmEvent(panel, EventPageTest::report(false, {"c1", "c2", "c3"}));
    model()->AnalysisAlarmEvent(m_edge, EventPageTest::report(false, {"e1"}));

    ktEventHandling page(panel, QStringLiteral("panel"), nullptr);
    page.show();
    // The clicks need real positions, which exist once the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTableView *table = page.m_pTableViewEvent;
    // The page shows the shared model itself, so what is checked on the page can be compared with
    // model() directly.
    QCOMPARE(table->model(), model());
    QCOMPARE(EventPageTest::shownColumn(table, 2), (QStringList{"c1", "c2", "c3"}));
    QCOMPARE(EventPageTest::shownColumn(table, 3), (QStringList{"Switch Device:panel", "Switch Device:panel", "Switch Device:panel"}));
    auto *header = qobject_cast<KTEquipmentHeadView *>(table->horizontalHeader());
    QVERIFY(header != nullptr);

    EventPageTest::clickCheckBox(table, 0);
    EventPageTest::clickCheckBox(table, 2);
    // The number is Qt::Checked. The header's 1 below is Qt::PartiallyChecked, as two of three
    // rows are checked.
    QCOMPARE(table->model()->index(2, 0).data(Qt::CheckStateRole).toInt(), 2);
    QCOMPARE(header->checkState(), 1);
    QTest::mouseClick(page.m_pBtnClear, Qt::LeftButton);

    // The clear is checked in three places: the table, the model's stored list and the file. The
    // remaining event keeps port 2, the number its report gave it.
    QCOMPARE(EventPageTest::shownColumn(table, 2), QStringList{"c2"});
    QCOMPARE(SwitchEventStore::describe(model()->events(panel)), QStringList{"2|c2|Port:Eth2|Port POE power-off alarm"});
    QCOMPARE(EventPageTest::committedTimes(m_path, 44), QStringList{"c2"});
    // The one row left is unchecked, so the header must fall back from partly checked to
    // unchecked.
    QCOMPARE(header->checkState(), 0);
    // The other switch keeps its events.
    QVERIFY(EventPageTest::committedTimes(m_path, 42).contains(QStringLiteral("e1")));
}

void tst_ktEventHandling::headerBoxClearsEveryRow()
{
    DeviceIteminfo *access = SwitchEventStore::addSwitch(45, QStringLiteral("access"));
    model()->AnalysisAlarmEvent(access, EventPageTest::report(false, {"h1", "h2"}));
    ktEventHandling page(access, QStringLiteral("access"), nullptr);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTableView *table = page.m_pTableViewEvent;
    QCOMPARE(table->model()->rowCount(), 2);
    auto *header = qobject_cast<KTEquipmentHeadView *>(table->horizontalHeader());
    QVERIFY(header != nullptr);
    // The header is a scroll area too, so the click goes to its viewport, at the middle of the box
    // the header reports.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, header->checkBoxRect().center());
    QCOMPARE(header->checkState(), 2);
    for (int row = 0; row < 2; ++row)
        QCOMPARE(table->model()->index(row, 0).data(Qt::CheckStateRole).toInt(), 2);
    // Unchecking one row leaves the header partly checked.
    EventPageTest::clickCheckBox(table, 0);
    QCOMPARE(header->checkState(), 1);
    EventPageTest::clickCheckBox(table, 0);
    // Checking the one missing row again makes the header fully checked, so the clear below takes
    // both rows.
    QCOMPARE(header->checkState(), 2);
    QTest::mouseClick(page.m_pBtnClear, Qt::LeftButton);
    QCOMPARE(table->model()->rowCount(), 0);
    QVERIFY(model()->events(access).isEmpty());
    // An empty page is not enough: the rows must be gone from the file as well, or they would come
    // back at the next start.
    QCOMPARE(EventPageTest::committedTimes(m_path, 45), QStringList());
}

void tst_ktEventHandling::deletingTheSwitchDropsItsEvents()
{
    DeviceIteminfo *doomed = SwitchEventStore::addSwitch(43, QStringLiteral("doomed"));
    model()->AnalysisAlarmEvent(doomed, EventPageTest::report(false, {"d1", "d2"}));
    // An event of another switch, to show that the deletion takes the rows of id 43 and not the
    // whole table.
    model()->AnalysisAlarmEvent(m_core, EventPageTest::report(false, {"k1"}));
    QCOMPARE(EventPageTest::committedTimes(m_path, 43), (QStringList{"d1", "d2"}));
    ktEventHandling page(doomed, QStringLiteral("doomed"), nullptr);
    // The page is not shown here; creating it is enough to make its switch the current one, with
    // both events in the table.
    QCOMPARE(page.m_pTableViewEvent->model()->rowCount(), 2);

    // Deleting goes through the equipment model, as in the program. The test does not call the
    // event model, so the events must be dropped as a consequence of this call.
    Model_ServiceLocator::getEquipmentModel()->deleteDevice(43, nullptr);
    QVERIFY(Model_ServiceLocator::getEquipmentModel()->findDeviceById(43) == nullptr);
    QVERIFY(model()->events(doomed).isEmpty());
    // The open page empties by itself, without another setCurrentDevice.
    QCOMPARE(page.m_pTableViewEvent->model()->rowCount(), 0);
    QCOMPARE(EventPageTest::committedTimes(m_path, 43), QStringList());
    QVERIFY(EventPageTest::committedTimes(m_path, 41).contains(QStringLiteral("k1")));
    // The front panel may still draw its ports for the rest of the run.
    QCOMPARE(model()->portStates(doomed).keys(), (QList<int>{1, 2}));
}

// The test class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here after the class.
QTEST_MAIN(tst_ktEventHandling)
#include "tst_kteventhandling.moc"

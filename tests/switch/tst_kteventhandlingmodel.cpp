// A managed switch's alarm reports: a first report only rebuilds the port
// states; later ones add events, and the switch's nodes hear of them. As a
// table the model shows one switch's events with a check column.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "switch/kteventhandlingmodel.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

namespace EventHandlingTest {

QJsonObject report(bool first, const QJsonArray &ports, const QJsonArray &system = QJsonArray(),
                   const QString &time = QStringLiteral("2024-05-06 07:08:09"))
{
    // Builds a single alarm entry that holds both lists under one time, so one report can carry
    // port events and switch-wide events together.
    return QJsonObject{{"data", QJsonObject{{"first_flag", first},
                                            {"alarm_list", QJsonArray{QJsonObject{{"time", time},
                                                                                  {"system_alarm", system},
                                                                                  {"port_alarm", ports}}}}}}};
}

// A later report of one PoE port event per time.
QJsonObject poeEvents(const QStringList &times)
{
    QJsonArray entries;
    int port = 0;
    for (const QString &time : times) {
        // Ports count up with the times: {"t1", "t2"} gives t1 on port 1 and t2 on port 2. Tests
        // rely on this when they expect the port states 1 and 2.
        entries.append(QJsonObject{{"time", time},
                                   {"port_alarm", QJsonArray{QJsonObject{{"port", ++port},
                                                                         {"port_category", "poe"},
                                                                         {"poe_state", "poe close"}}}}});
    }
    return QJsonObject{{"data", QJsonObject{{"first_flag", false}, {"alarm_list", entries}}}};
}

// Reads the time column of the table, which is the page's view of the events. The stored list
// behind it is read with events(), and several tests compare both.
QStringList shownTimes(const QAbstractItemModel &model)
{
    QStringList times;
    for (int row = 0; row < model.rowCount(); ++row)
        times << model.index(row, 2).data().toString();
    return times;
}

} // namespace EventHandlingTest

// Each test builds its own model and devices on the stack, so no events or check marks pass from
// one test to the next. The model is declared before the devices and is therefore destroyed after
// them.
class tst_ktEventHandlingModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reports_data();
    void reports();
    void firstReportReplacesThePortStates();
    void cells_data();
    void cells();
    void headerAndFlags();
    void checkStates_data();
    void checkStates();
    void headerBoxChecksEveryRow();
    void clearRemovesCheckedRows();
    void pageFollowsTheCurrentSwitch();
    void reportRefreshesOnlyItsSwitchsPage();
    void removedDeviceLosesEventsKeepsPortStates();
};

void tst_ktEventHandlingModel::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // An id without a text would leave event contents empty, so a table that failed to load is
    // noticed here and not in each comparison.
    QVERIFY(!LanguageTable::text(2001).isEmpty());
}

// A port state is written as "port state category initial", with several ports joined by a bar. "1
// online poe 1" is port 1, online, category poe, set by a first report. The last column says
// whether the switch's nodes get a signal.
void tst_ktEventHandlingModel::reports_data()
{
    QTest::addColumn<QJsonObject>("report");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("portState");
    QTest::addColumn<bool>("told");
    using EventHandlingTest::report;
    // A link state is kept as it came, while a PoE state is kept as "alarm". Both ports are marked
    // initial, and no event is added.
    QTest::newRow("first report: port states only")
        << report(true, QJsonArray{QJsonObject{{"port", 1}, {"port_category", "poe"}, {"link_state", "online"}},
                                   QJsonObject{{"port", 2}, {"port_category", "ge"}, {"poe_state", "poe open"}}})
        << QStringList() << "1 online poe 1|2 alarm ge 1" << false;
    QTest::newRow("first report: no switch-wide event either")
        << report(true, QJsonArray(), QJsonArray{QJsonObject{{"device_name", "sw"}, {"poe_power", "over budget"}}})
        << QStringList() << "" << false;
    // A later report adds an event and also updates the port state, now with initial 0. Ports of
    // category poe are labelled Eth with their own number.
    QTest::newRow("PoE power off")
        << report(false, QJsonArray{QJsonObject{{"port", 3}, {"port_category", "poe"}, {"poe_state", "poe close"}}})
        << QStringList{"3|Port:Eth3|Port POE power-off alarm"} << "3 alarm poe 0" << true;
    QTest::newRow("PoE power on")
        << report(false, QJsonArray{QJsonObject{{"port", 12}, {"port_category", "poe"}, {"poe_state", "poe open"}}})
        << QStringList{"12|Port:Eth12|Port POE power-on alarm"} << "12 alarm poe 0" << true;
    // Other categories get a Ge label. Port 4 reads Ge1 here, and so does port 9 in the next row,
    // so the label does not carry the port number; the event's port field does.
    QTest::newRow("link up")
        << report(false, QJsonArray{QJsonObject{{"port", 4}, {"port_category", "ge"}, {"link_state", "online"}}})
        << QStringList{"4|Port:Ge1|Network port connection event"} << "4 online ge 0" << true;
    QTest::newRow("link down")
        << report(false, QJsonArray{QJsonObject{{"port", 9}, {"port_category", "sfp"}, {"link_state", "offline"}}})
        << QStringList{"9|Port:Ge1|Network port disconnection alarm"} << "9 offline sfp 0" << true;
    // With both states present one event comes out, not two, and the port state follows the link
    // as well: "offline" and not "alarm".
    QTest::newRow("link down wins over PoE")
        << report(false, QJsonArray{QJsonObject{
               {"port", 5}, {"port_category", "poe"}, {"poe_state", "poe open"}, {"link_state", "offline"}}})
        << QStringList{"5|Port:Eth5|Network port disconnection alarm"} << "5 offline poe 0" << true;
    // The event is still added, with empty content, and the nodes are still told. The port gets no
    // state, so an earlier one would not be overwritten by an empty one.
    QTest::newRow("neither state: an empty event, no port state")
        << report(false, QJsonArray{QJsonObject{{"port", 6}, {"port_category", "poe"}}})
        << QStringList{"6|Port:Eth6|"} << "" << true;
    QTest::newRow("null states count as absent")
        << report(false, QJsonArray{QJsonObject{
               {"port", 7}, {"port_category", "poe"}, {"poe_state", QJsonValue()}, {"link_state", QJsonValue()}}})
        << QStringList{"7|Port:Eth7|"} << "" << true;
    // A switch-wide event has port -1 and no port text, and leaves the port states alone. The
    // entry's device_name is not used for the source: the test expects the name of the device
    // object.
    QTest::newRow("system alarm")
        << report(false, QJsonArray(), QJsonArray{QJsonObject{{"device_name", "sw"}, {"poe_power", "PoE over budget"}}})
        << QStringList{"-1||PoE over budget"} << "" << true;
    // The port is a string and the category a number, so they read as 0 and as empty text. The two
    // spaces in "0 online  0" surround the empty category.
    QTest::newRow("members of the wrong type read as empty")
        << report(false, QJsonArray{QJsonObject{{"port", "8"}, {"port_category", 1}, {"link_state", "online"}}})
        << QStringList{"0|Port:Ge1|Network port connection event"} << "0 online  0" << true;
    // The alarm list does hold one entry with a time, but its port and system lists are empty. No
    // event comes of it, so no signal is sent.
    QTest::newRow("later report without entries tells nobody") << report(false, QJsonArray()) << QStringList()
                                                               << "" << false;
}

void tst_ktEventHandlingModel::reports()
{
    QFETCH(QJsonObject, report);
    QFETCH(QStringList, events);
    QFETCH(QString, portState);
    QFETCH(bool, told);
    ktEventHandlingModel model;
    DeviceIteminfo device(false, nullptr);
    device.Name = QStringLiteral("switch-1");
    // Set up before the report, so that the signal sent while it is analysed is counted.
    QSignalSpy status(&device, &DeviceIteminfo::sendSwitchStatus);
    model.AnalysisAlarmEvent(&device, report);
    QStringList found;
    for (const SwitchEventRecord &event : model.events(&device)) {
        found << QStringLiteral("%1|%2|%3").arg(event.port).arg(event.portInfo, event.content);
        QCOMPARE(event.time, QStringLiteral("2024-05-06 07:08:09"));
        // The source is built from the device's name, also for the system alarm row, whose entry
        // names another device.
        QCOMPARE(event.source, QStringLiteral("Switch Device:switch-1"));
        QCOMPARE(event.check, 0);
    }
    QCOMPARE(found, events);
    QStringList states;
    // Goes over the states in ascending port order, which is why the expected texts name port 1
    // before port 2.
    for (const SwitchPortState &state : model.portStates(&device))
        states << QStringLiteral("%1 %2 %3 %4").arg(state.port).arg(state.state, state.category).arg(state.initial);
    QCOMPARE(states.join(QLatin1Char('|')), portState);
    // One signal for each report that added something, however many events it held.
    QCOMPARE(status.count(), told ? 1 : 0);
    if (told)
        QCOMPARE(status.first().first().toInt(), 1);
}

void tst_ktEventHandlingModel::firstReportReplacesThePortStates()
{
    ktEventHandlingModel model;
    DeviceIteminfo device(false, nullptr);
    DeviceIteminfo other(false, nullptr);
    // Port 7 is set by a later report, so it is a state the first report below has to throw away.
    model.AnalysisAlarmEvent(&device, EventHandlingTest::report(false, QJsonArray{QJsonObject{
                                                                           {"port", 7}, {"link_state", "offline"}}}));
    model.AnalysisAlarmEvent(&other, EventHandlingTest::report(false, QJsonArray{QJsonObject{
                                                                          {"port", 1}, {"link_state", "offline"}}}));
    QCOMPARE(model.portStates(&device).size(), 1);
    model.AnalysisAlarmEvent(&device, EventHandlingTest::report(true, QJsonArray{QJsonObject{
                                                                          {"port", 8}, {"link_state", "online"}}}));
    // Port 7 is gone: a first report describes the switch anew and its ports replace the old ones
    // instead of joining them.
    QCOMPARE(model.portStates(&device).keys(), QList<int>{8});
    QVERIFY(model.portStates(&device).value(8).initial);
    // A later report updates one port and keeps the others.
    model.AnalysisAlarmEvent(&device, EventHandlingTest::report(false, QJsonArray{QJsonObject{
                                                                           {"port", 2}, {"poe_state", "poe open"}}}));
    QCOMPARE(model.portStates(&device).keys(), (QList<int>{2, 8}));
    // The earlier events and the other switch stay.
    QCOMPARE(model.events(&device).size(), 2);
    // Replacing the states of one switch must not touch those of another.
    QCOMPARE(model.portStates(&other).keys(), QList<int>{1});
}

// An invalid QVariant as the value means that the cell must answer nothing for that role.
void tst_ktEventHandlingModel::cells_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    // Column 0 holds the check mark and nothing to read, so it answers the check role but not the
    // display role.
    QTest::newRow("check column: unchecked") << 0 << 0 << int(Qt::CheckStateRole) << QVariant(0);
    QTest::newRow("check column has no text") << 0 << 0 << int(Qt::DisplayRole) << QVariant();
    // The number is the row plus one: row 1 shows 2.
    QTest::newRow("number counts from 1") << 1 << 1 << int(Qt::DisplayRole) << QVariant(uint(2));
    QTest::newRow("time") << 1 << 2 << int(Qt::DisplayRole) << QVariant("2024-05-06 10:00:02");
    QTest::newRow("source") << 0 << 3 << int(Qt::DisplayRole) << QVariant("Switch Device:core");
    QTest::newRow("port") << 1 << 4 << int(Qt::DisplayRole) << QVariant("Port:Eth2");
    QTest::newRow("content") << 0 << 5 << int(Qt::DisplayRole) << QVariant("Port POE power-off alarm");
    QTest::newRow("other columns have no check") << 0 << 3 << int(Qt::CheckStateRole) << QVariant();
    QTest::newRow("centred") << 1 << 4 << int(Qt::TextAlignmentRole) << QVariant(int(Qt::AlignCenter));
    QTest::newRow("no other role") << 0 << 2 << int(Qt::ToolTipRole) << QVariant();
}

void tst_ktEventHandlingModel::cells()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(QVariant, value);
    ktEventHandlingModel model;
    DeviceIteminfo device(false, nullptr);
    device.Name = QStringLiteral("core");
    // Gives rows 0 and 1 with ports 1 and 2, which the expected cells name.
    model.AnalysisAlarmEvent(&device, EventHandlingTest::poeEvents({"2024-05-06 10:00:01", "2024-05-06 10:00:02"}));
    model.setCurrentDevice(&device);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 6);
    const QVariant found = model.index(row, column).data(role);
    // Validity is compared first, so an empty but valid answer does not pass for no answer.
    QCOMPARE(found.isValid(), value.isValid());
    if (value.isValid())
        QCOMPARE(found, value);
    // An invalid index gets nothing, even for the alignment role, which a real cell answers.
    QVERIFY(!model.data(QModelIndex(), Qt::TextAlignmentRole).isValid());
}

void tst_ktEventHandlingModel::headerAndFlags()
{
    ktEventHandlingModel model;
    QStringList headers;
    for (int section = 0; section < model.columnCount(); ++section)
        headers << model.headerData(section, Qt::Horizontal).toString();
    // The first two headings, of the check and number columns, are left out of the comparison.
    QCOMPARE(headers.mid(2), (QStringList{"Date and time", "Event Source", "Port Information", "Event Content"}));
    // Rows have no headings, and columns have them for the display role, not for tooltips.
    QVERIFY(!model.headerData(1, Qt::Vertical).isValid());
    QVERIFY(!model.headerData(2, Qt::Horizontal, Qt::ToolTipRole).isValid());

    DeviceIteminfo device(false, nullptr);
    model.AnalysisAlarmEvent(&device, EventHandlingTest::poeEvents({"t1"}));
    model.setCurrentDevice(&device);
    // The check column alone can be checked by the user; the loop below makes sure that the other
    // five columns cannot.
    QCOMPARE(model.flags(model.index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    for (int column = 1; column < 6; ++column)
        QCOMPARE(model.flags(model.index(0, column)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);
}

// The header states are those signalled after each step: 0 for no row checked, 1 for some, 2 for
// all.
void tst_ktEventHandlingModel::checkStates_data()
{
    QTest::addColumn<QList<int>>("rowsChecked");
    QTest::addColumn<QList<int>>("headerStates");
    QTest::newRow("one of three") << QList<int>{0} << QList<int>{1};
    // Three rows: after row 0 and after row 2 some are checked, which gives 1 twice, and row 1
    // completes them, which gives 2.
    QTest::newRow("two, then all three") << QList<int>{0, 2, 1} << QList<int>{1, 1, 2};
    // The entry -2 stands for row 1, so the row just checked is unchecked and the header returns
    // to 0.
    QTest::newRow("checked and unchecked again") << QList<int>{1, -2} << QList<int>{1, 0};
    QTest::newRow("all, then one unchecked") << QList<int>{0, 1, 2, -2} << QList<int>{1, 1, 2, 1};
}

// Rows checked in order; a negative entry -n - 1 unchecks row n.
void tst_ktEventHandlingModel::checkStates()
{
    QFETCH(QList<int>, rowsChecked);
    QFETCH(QList<int>, headerStates);
    ktEventHandlingModel model;
    DeviceIteminfo device(false, nullptr);
    model.AnalysisAlarmEvent(&device, EventHandlingTest::poeEvents({"t1", "t2", "t3"}));
    model.setCurrentDevice(&device);
    // Created after the page is filled, so signals sent by setCurrentDevice do not count among the
    // expected ones.
    QSignalSpy header(&model, &ktEventHandlingModel::checkstatetoheadview);
    for (int entry : rowsChecked) {
        // The offset of one lets row 0 be unchecked too, as -0 would be the same as 0. The entry
        // -2 gives 2 - 1 = 1.
        const int row = entry >= 0 ? entry : -entry - 1;
        QVERIFY(model.setData(model.index(row, 0), entry >= 0 ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(model.index(row, 0).data(Qt::CheckStateRole).toInt(), entry >= 0 ? 2 : 0);
    }
    QList<int> told;
    // qAsConst keeps the loop from detaching, and so copying, the spy's list.
    for (const QList<QVariant> &signal : qAsConst(header))
        told << signal.first().toInt();
    // Each change sends a signal even if the header's state stays the same, as in 1, 1, 2.
    QCOMPARE(told, headerStates);
    // Other roles change nothing, and still answer true.
    QVERIFY(model.setData(model.index(0, 2), QStringLiteral("edited"), Qt::EditRole));
    // The edit was answered with true but the time is as before, and the count below shows that
    // the header was not told either.
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("t1"));
    QCOMPARE(header.count(), headerStates.size());
    // Check marks live on the page only: the stored list is unchecked.
    for (const SwitchEventRecord &event : model.events(&device))
        QCOMPARE(event.check, 0);
}

void tst_ktEventHandlingModel::headerBoxChecksEveryRow()
{
    ktEventHandlingModel model;
    DeviceIteminfo device(false, nullptr);
    model.AnalysisAlarmEvent(&device, EventHandlingTest::poeEvents({"t1", "t2", "t3"}));
    model.setCurrentDevice(&device);
    // Checking comes first: unchecking rows that were not checked would prove nothing.
    for (int state : {2, 0}) {
        // The slot that takes the state of the header's box. It has to reach each row of the
        // current switch, with the same number the rows then report.
        model.oncheckstatechange(state);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(model.index(row, 0).data(Qt::CheckStateRole).toInt(), state);
    }
}

void tst_ktEventHandlingModel::clearRemovesCheckedRows()
{
    ktEventHandlingModel model;
    DeviceIteminfo device(false, nullptr);
    DeviceIteminfo other(false, nullptr);
    model.AnalysisAlarmEvent(&device, EventHandlingTest::poeEvents({"t1", "t2", "t3"}));
    model.AnalysisAlarmEvent(&other, EventHandlingTest::poeEvents({"o1"}));
    model.setCurrentDevice(&device);
    // Rows 0 and 2 are not neighbours, so removing the first one moves the second. A clear that
    // ignores this shift would remove the wrong row.
    model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole);
    model.setData(model.index(2, 0), Qt::Checked, Qt::CheckStateRole);
    // Created after the checking, so what it records comes from the clear.
    QSignalSpy header(&model, &ktEventHandlingModel::checkstatetoheadview);
    model.clearSelectData();
    QCOMPARE(EventHandlingTest::shownTimes(model), QStringList{"t2"});
    // The rows go from the stored list as well as from the table, otherwise they would be back
    // when the switch is shown again.
    QCOMPARE(model.events(&device).size(), 1);
    QCOMPARE(model.events(&device).first().time, QStringLiteral("t2"));
    // Nothing is checked any more.
    QVERIFY(!header.isEmpty());
    // The last signal counts, since the model may send more than one during the clear. It must
    // leave the header unchecked.
    QCOMPARE(header.last().first().toInt(), 0);
    QCOMPARE(model.events(&other).size(), 1);

    // The same clear after checking by the header's box, which must leave neither rows nor stored
    // events.
    model.oncheckstatechange(2);
    model.clearSelectData();
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(model.events(&device).isEmpty());
}

void tst_ktEventHandlingModel::pageFollowsTheCurrentSwitch()
{
    ktEventHandlingModel model;
    DeviceIteminfo busy(false, nullptr);
    DeviceIteminfo quiet(false, nullptr);
    model.AnalysisAlarmEvent(&busy, EventHandlingTest::poeEvents({"t1", "t2"}));
    model.setCurrentDevice(&busy);
    QCOMPARE(model.rowCount(), 2);
    // A mark left on the first switch's page, to see below that it does not survive a change of
    // switch.
    model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole);
    model.setCurrentDevice(&quiet);
    // A switch without events gives an empty table, not the rows of the switch shown before.
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.currentDevice(), &quiet);
    // A clear on a switch without events takes nothing from another switch.
    model.oncheckstatechange(2);
    model.clearSelectData();
    QCOMPARE(model.events(&busy).size(), 2);
    // Null is allowed as the current switch and empties the page.
    model.setCurrentDevice(nullptr);
    QCOMPARE(model.rowCount(), 0);
    // Back on the first switch, its rows are unchecked again.
    model.setCurrentDevice(&busy);
    QCOMPARE(model.index(0, 0).data(Qt::CheckStateRole).toInt(), 0);
}

void tst_ktEventHandlingModel::reportRefreshesOnlyItsSwitchsPage()
{
    ktEventHandlingModel model;
    DeviceIteminfo shown(false, nullptr);
    DeviceIteminfo other(false, nullptr);
    model.AnalysisAlarmEvent(&shown, EventHandlingTest::poeEvents({"t1", "t2"}));
    model.setCurrentDevice(&shown);
    // The mark serves as a probe: showing a switch anew unchecks its rows, so a mark that stays
    // means the page was not rebuilt.
    model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole);

    // A report for a switch that is not shown is stored, but must change neither the rows nor the
    // marks on the page.
    model.AnalysisAlarmEvent(&other, EventHandlingTest::poeEvents({"o1"}));
    QCOMPARE(EventHandlingTest::shownTimes(model), (QStringList{"t1", "t2"}));
    QCOMPARE(model.index(1, 0).data(Qt::CheckStateRole).toInt(), 2);

    // A report for the shown switch appears without another setCurrentDevice, with its event after
    // the older ones.
    model.AnalysisAlarmEvent(&shown, EventHandlingTest::poeEvents({"t3"}));
    QCOMPARE(EventHandlingTest::shownTimes(model), (QStringList{"t1", "t2", "t3"}));
}

void tst_ktEventHandlingModel::removedDeviceLosesEventsKeepsPortStates()
{
    ktEventHandlingModel model;
    DeviceIteminfo gone(false, nullptr);
    DeviceIteminfo kept(false, nullptr);
    model.AnalysisAlarmEvent(&gone, EventHandlingTest::poeEvents({"g1", "g2"}));
    model.AnalysisAlarmEvent(&kept, EventHandlingTest::poeEvents({"k1"}));
    // The switch to be removed is the one shown, so the page has to change as well as the stored
    // list.
    model.setCurrentDevice(&gone);
    model.removeDeviceEvents(&gone);
    QVERIFY(model.events(&gone).isEmpty());
    // The table is emptied by the removal itself; no other switch has been chosen.
    QCOMPARE(model.rowCount(), 0);
    // Ports 1 and 2 come from g1 and g2. Their states outlast the events, so a view that still
    // draws the switch can go on reading them.
    QCOMPARE(model.portStates(&gone).keys(), (QList<int>{1, 2}));
    // The removal goes by device, so the other switch keeps its one event.
    QCOMPARE(model.events(&kept).size(), 1);
}

// The test class with Q_OBJECT is defined in this source file, so its moc code is included below.
QTEST_MAIN(tst_ktEventHandlingModel)
#include "tst_kteventhandlingmodel.moc"

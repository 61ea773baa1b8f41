// A managed switch's alarm reports: a first report only rebuilds the port
// states; later ones add events, and the switch's nodes hear of them.
#include "comm/deviceiteminfo.h"
#include "switch/kteventhandlingmodel.h"

#include <QJsonArray>
#include <QtTest>

namespace EventHandlingTest {

QJsonObject report(bool first, const QJsonArray &ports, const QJsonArray &system = QJsonArray())
{
    return QJsonObject{{"data", QJsonObject{{"first_flag", first},
                                            {"alarm_list", QJsonArray{QJsonObject{{"time", "2024-05-06 07:08:09"},
                                                                                  {"system_alarm", system},
                                                                                  {"port_alarm", ports}}}}}}};
}

} // namespace EventHandlingTest

class tst_ktEventHandlingModel : public QObject
{
    Q_OBJECT

private slots:
    void reports_data();
    void reports();
    void firstReportReplacesThePortStates();
};

void tst_ktEventHandlingModel::reports_data()
{
    QTest::addColumn<QJsonObject>("report");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("portState");
    QTest::addColumn<bool>("told");
    using EventHandlingTest::report;
    QTest::newRow("first report: port states only")
        << report(true, QJsonArray{QJsonObject{{"port", 1}, {"port_category", "poe"}, {"link_state", "online"}},
                                   QJsonObject{{"port", 2}, {"port_category", "ge"}, {"poe_state", "poe open"}}})
        << QStringList() << "1 online poe 1" << false;
    QTest::newRow("PoE power off")
        << report(false, QJsonArray{QJsonObject{{"port", 3}, {"port_category", "poe"}, {"poe_state", "poe close"}}})
        << QStringList{"3|Port:Eth3|Port POE power-off alarm"} << "3 alarm poe 0" << true;
    QTest::newRow("link up")
        << report(false, QJsonArray{QJsonObject{{"port", 4}, {"port_category", "ge"}, {"link_state", "online"}}})
        << QStringList{"4|Port:Ge1|Network port connection event"} << "4 online ge 0" << true;
    QTest::newRow("link down wins over PoE")
        << report(false, QJsonArray{QJsonObject{
               {"port", 5}, {"port_category", "poe"}, {"poe_state", "poe open"}, {"link_state", "offline"}}})
        << QStringList{"5|Port:Eth5|Network port disconnection alarm"} << "5 offline poe 0" << true;
    QTest::newRow("neither state: an empty event, no port state")
        << report(false, QJsonArray{QJsonObject{{"port", 6}, {"port_category", "poe"}}})
        << QStringList{"6|Port:Eth6|"} << "" << true;
    QTest::newRow("system alarm")
        << report(false, QJsonArray(), QJsonArray{QJsonObject{{"device_name", "sw"}, {"poe_power", "PoE over budget"}}})
        << QStringList{"-1||PoE over budget"} << "" << true;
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
    QSignalSpy status(&device, &DeviceIteminfo::sendSwitchStatus);
    model.AnalysisAlarmEvent(&device, report);
    QStringList found;
    for (const SwitchEventRecord &event : model.events(&device)) {
        found << QStringLiteral("%1|%2|%3").arg(event.port).arg(event.portInfo, event.content);
        QCOMPARE(event.time, QStringLiteral("2024-05-06 07:08:09"));
        QCOMPARE(event.source, QStringLiteral("switch-1"));
    }
    QCOMPARE(found, events);
    QStringList states;
    for (const SwitchPortState &state : model.portStates(&device))
        states << QStringLiteral("%1 %2 %3 %4").arg(state.port).arg(state.state, state.category).arg(state.initial);
    QCOMPARE(states.value(0), portState);
    QCOMPARE(status.count(), told ? 1 : 0);
    if (told)
        QCOMPARE(status.first().first().toInt(), 1);
}

void tst_ktEventHandlingModel::firstReportReplacesThePortStates()
{
    ktEventHandlingModel model;
    DeviceIteminfo device(false, nullptr);
    model.AnalysisAlarmEvent(&device, EventHandlingTest::report(false, QJsonArray{QJsonObject{
                                                                           {"port", 7}, {"link_state", "offline"}}}));
    QCOMPARE(model.portStates(&device).size(), 1);
    model.AnalysisAlarmEvent(&device, EventHandlingTest::report(true, QJsonArray{QJsonObject{
                                                                          {"port", 8}, {"link_state", "online"}}}));
    QCOMPARE(model.portStates(&device).keys(), QList<int>{8});
    // The earlier event stays.
    QCOMPARE(model.events(&device).size(), 1);
}

QTEST_MAIN(tst_ktEventHandlingModel)
#include "tst_kteventhandlingmodel.moc"

// A switch's details page and port status page, driven by the device
// session's reply signals: what each accepted reply shows, what a refused or
// unreadable one does, how the refresh cycle re-arms its timer, and that the
// clear shows zeroed counters at once. One case talks to a scripted HTTP
// device on 127.0.0.1 to see which reads go out.
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "support/scriptedhttpdevice.h"
#include "support/testtimescale.h"
#include "switch/ktdevicedetails.h"
#include "switch/ktdevicestatuspage.h"
#include "switch/ktnettopology.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace SwitchStatusPagesTest {

// The two types differ in a single byte, 05 against 09. The data rows further down expect other
// uplink names and fewer statistics columns for the first.
constexpr quint64 FourPortType = 0x4B540700012F0501ULL;
constexpr quint64 EightPortType = 0x4B540700012F0901ULL;

// Ports first..last; multi_channel 1 except where named otherwise.
QJsonObject statusReply(int first, int last, const QMap<int, int> &multiChannel = {}, int status = 200)
{
    // send_bytes grows with the port number so that a row can be told by its figure: port 3 gives
    // 3000, which the statistics table shows as "3,000". The other counters are the same for each
    // port.
    QJsonArray ports;
    // device_type goes through double because JSON numbers are doubles. The value lies below 2 to
    // the power 53, so the cast loses nothing.
    for (int port = first; port <= last; ++port)
        ports.append(QJsonObject{{"index", port},
                                 {"multi_channel", multiChannel.value(port, 1)},
                                 {"device_type", double(0x0000040000000001ULL)},
                                 {"ip", QStringLiteral("192.0.2.%1").arg(port)},
                                 {"alias", QStringLiteral("cam-%1").arg(port)},
                                 {"output_power", "4W"},
                                 {"send_bytes", 1000 * port},
                                 {"send_messages", 20},
                                 {"receive_bytes", 30},
                                 {"receive_messages", 4000},
                                 {"send_rate", 128},
                                 {"receive_rate", 129},
                                 {"sendrate_peak", 125000},
                                 {"receiverate_peak", 200000000}});
    // The PoE figures are texts with a unit, as the page expects them. It shows them unchanged in
    // the labels and takes whole numbers from them for the bars.
    return QJsonObject{{"htt_status", status},
                       {"currentIndex", 159},
                       {"data", QJsonObject{{"poe_max", "120W"},
                                            {"poe_min", "0W"},
                                            {"poe_power", "12.5W"},
                                            {"poe_peak", "30.9W"},
                                            {"port_info", ports}}}};
}

// Ports first..last: PoE up to lastPoe, uplinks above; the offline ones named.
QJsonObject infoReply(int first, int last, int lastPoe, const QList<int> &offline = {}, int status = 200)
{
    // Each port carries the same settings, so the tables' texts follow from this one set:
    // port_rate 3 is shown as "1000M", poe_switch true as "Enable" and flow_ctrl false as
    // "Disable", unless the port is offline.
    QJsonArray ports;
    for (int port = first; port <= last; ++port)
        ports.append(QJsonObject{{"index", port},
                                 {"port_rate", 3},
                                 {"port_duplex", 1},
                                 {"poe_switch", true},
                                 {"flow_ctrl", false},
                                 {"port_name", QStringLiteral("P%1").arg(port)},
                                 {"port_category", port <= lastPoe ? "poe" : "uplink"},
                                 {"link_state", offline.contains(port) ? "offline" : "online"}});
    return QJsonObject{{"htt_status", status}, {"currentIndex", 150}, {"data", QJsonObject{{"port", ports}}}};
}

// What the HTTP client hands on for a 200 reply whose body was not JSON.
QJsonObject notJsonReply(int index)
{
    // The status is accepted but there is no "data" key, so a page that reads the figures finds
    // them empty rather than being stopped by the status check.
    return QJsonObject{{"htt_status", 200}, {"currentIndex", index}};
}

// The caller owns the device and the pages get a bare pointer. Each test declares the device
// before its pages, so the pages are destroyed first.
std::unique_ptr<DeviceIteminfo> makeSwitch(quint64 type)
{
    auto device = std::make_unique<DeviceIteminfo>(false);
    device->Name = QStringLiteral("switch-1");
    device->m_DevKind = 7;
    device->DevTypeULL = type;
    device->ChannelNum = 10;
    device->m_MacAddr = QStringLiteral("00-11-22-33-44-55");
    // This address is from a range reserved for documentation, so no real switch answers what a
    // page sends by itself. The replies come from the signals the tests emit; readsGoToTheSwitch
    // sets another address.
    device->m_HttpIp = QStringLiteral("192.0.2.200");
    device->EquipmentType = QStringLiteral("PS1008");
    return device;
}

QStringList tableColumn(const QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << (table->item(row, column) != nullptr ? table->item(row, column)->text() : QStringLiteral("<none>"));
    return texts;
}

// Reads the display texts from the model and not from the view, so the page need not be shown or
// laid out first.
QStringList viewColumn(const QTableView *view, int column)
{
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts << view->model()->index(row, column).data().toString();
    return texts;
}

// Puts range and value into one text, so a failed comparison shows the three numbers together, for
// example "0..120 at 12".
QString barState(const QProgressBar *bar)
{
    return QStringLiteral("%1..%2 at %3").arg(bar->minimum()).arg(bar->maximum()).arg(bar->value());
}

// A label that cannot be found gives "<missing>", so the comparison fails with a readable text
// instead of crashing on a null pointer.
QString labelText(const QWidget *page, const char *name)
{
    const auto *label = page->findChild<QLabel *>(QLatin1String(name));
    return label != nullptr ? label->text() : QStringLiteral("<missing>");
}

// The search stops at direct children because the port status page embeds a details page with a
// timer of the same name. A recursive search could return that inner timer. The result is null if
// the page has none.
QTimer *pageTimer(QObject *page)
{
    return page->findChild<QTimer *>(QStringLiteral("m_RefreshTimer"), Qt::FindDirectChildrenOnly);
}

// Stands for the main window: answers findPage with the topology page it holds.
class PageFinder : public QObject
{
    Q_OBJECT
public:
    // Q_INVOKABLE lets this be called by name through the meta-object, so the caller needs no
    // knowledge of this class. The returned page stays a member here, and the caller must not
    // delete it.
    Q_INVOKABLE QWidget *findPage(const QString &objectName)
    {
        // The name is noted before the answer is chosen, so a lookup that gets null is recorded
        // too.
        asked << objectName;
        return objectName == QLatin1String("Topology_Management") ? &topology : nullptr;
    }

    // Names in the order they were asked for, repeats included, so a test can count the lookups.
    QStringList asked;
    // Nothing is ever placed in this topology. It is found when asked for, but knows no switch.
    KTNetTopology topology;
};

} // namespace SwitchStatusPagesTest

// Qt Test runs initTestCase first and then feeds the rows of each _data slot to the slot of the
// same name. Each case builds its own device and pages, and most cases emit the device's reply
// signals themselves, so results do not depend on network timing.
class tst_SwitchStatusPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void detailsShowsAStatusReply_data();
    void detailsShowsAStatusReply();
    void detailsKeepsOrEmptiesOnOtherReplies_data();
    void detailsKeepsOrEmptiesOnOtherReplies();
    void detailsPollsOnlyStandalone();
    void detailsAsksTheOpenTopology();
    void statusPageRows_data();
    void statusPageRows();
    void refreshCycleNeedsBothReplies();
    void refreshRateRestartsTheTimer();
    void clearZeroesTheStatisticsAtOnce();
    void withoutDeviceNothingIsAsked();
    void sectionListPicksThePage();
    void readsGoToTheSwitch();
};

void tst_SwitchStatusPages::initTestCase()
{
    // The tests compare English texts and find buttons by their text, so the table must be loaded
    // before any page is built. The path hangs on the environment variable that names the source
    // directory.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Probes one entry to prove that the file was read. A failure in initTestCase makes Qt Test
    // skip the test functions, so a wrong path shows up here and not as many odd text mismatches.
    QCOMPARE(LanguageTable::text(1342), QStringLiteral("Refresh"));
}

void tst_SwitchStatusPages::detailsShowsAStatusReply_data()
{
    QTest::addColumn<quint64>("type");
    QTest::addColumn<QStringList>("names");
    const QStringList eight{"Eth1", "Eth2", "Eth3", "Eth4", "Eth5", "Eth6", "Eth7", "Eth8", "G1", "G2"};
    // Ports 9 and 10 are G5 and G6 on this type but G1 and G2 on the other. The first eight names
    // are equal.
    const QStringList four{"Eth1", "Eth2", "Eth3", "Eth4", "Eth5", "Eth6", "Eth7", "Eth8", "G5", "G6"};
    QTest::newRow("8-port switch") << SwitchStatusPagesTest::EightPortType << eight;
    QTest::newRow("4-port switch") << SwitchStatusPagesTest::FourPortType << four;
    QTest::newRow("another type keeps the 8-port panel") << quint64(0x4B540700012F1101ULL) << eight;
}

void tst_SwitchStatusPages::detailsShowsAStatusReply()
{
    using namespace SwitchStatusPagesTest;
    QFETCH(quint64, type);
    QFETCH(QStringList, names);
    auto device = makeSwitch(type);
    ktDevicedetails page(1);
    // getDevice has to come before the signal, because a standalone page listens to the device
    // only from then on.
    page.getDevice(device.get());
    // Port 4's device comes from the topology, which is not open; port 5 shows none.
    emit device->sendSwitchStatusInfo(159, statusReply(1, 10, {{4, 2}, {5, 0}}), 0);

    // The reply carries no address for the switch itself. The one shown is the device's own
    // m_HttpIp, set in makeSwitch.
    QCOMPARE(labelText(&page, "m_pLabDeviceType"), QStringLiteral("SWITCH"));
    QCOMPARE(labelText(&page, "m_pLabDeviceIP"), QStringLiteral("192.0.2.200"));
    // Both labels divide by poe_max, the peak as well. The bars drop the fraction and do not
    // round: 12.5W gives 12 and 30.9W gives 30, out of 120.
    QCOMPARE(labelText(&page, "m_pLabPOEPercentage"), QStringLiteral("12.5W/120W"));
    QCOMPARE(labelText(&page, "m_pLabPOEPeakPercentage"), QStringLiteral("30.9W/120W"));
    QCOMPARE(barState(page.findChild<QProgressBar *>("m_pProgressBarPOE")), QStringLiteral("0..120 at 12"));
    QCOMPARE(barState(page.findChild<QProgressBar *>("m_pProgressBarPOEPeak")), QStringLiteral("0..120 at 30"));

    const auto *table = page.findChild<QTableWidget *>("tableWidget");
    QVERIFY(table != nullptr);
    // Rows follow the port numbers, so row 8 is port 9, the first uplink.
    QCOMPARE(tableColumn(table, 0), names);
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("IPC"));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("192.0.2.1"));
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral("cam-1"));
    // Rows 3 and 4 are ports 4 and 5, with multi_channel 2 and 0. The reply holds an address and
    // an alias for both, yet their cells must stay empty, so multi_channel decides whether the
    // reply's device data is used.
    for (int row : {3, 4})
        for (int column = 1; column < 4; ++column)
            QVERIFY2(table->item(row, column)->text().isEmpty(), qPrintable(QStringLiteral("row %1").arg(row)));
}

void tst_SwitchStatusPages::detailsKeepsOrEmptiesOnOtherReplies_data()
{
    using namespace SwitchStatusPagesTest;
    QTest::addColumn<int>("index");
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("bar");
    // The bar as the first, good reply leaves it. Rows that expect this text prove that the second
    // reply was ignored.
    const QString kept = QStringLiteral("0..120 at 12");
    // The refused reply still carries three ports, so ten remaining rows show that its body was
    // not read.
    QTest::newRow("status 404: nothing changes") << 159 << statusReply(1, 3, {}, 404) << 10 << "12.5W/120W" << kept;
    // A missing status is not taken for success.
    QTest::newRow("no status: nothing changes") << 159 << QJsonObject{{"data", QJsonObject()}} << 10 << "12.5W/120W"
                                                << kept;
    // The body is a valid status reply with status 200, so the index passed along is the one thing
    // that can make the page reject it.
    QTest::newRow("another index: nothing changes") << 150 << statusReply(1, 3) << 10 << "12.5W/120W" << kept;
    // The label is two empty texts joined by the slash. Without a maximum the bar falls back to a
    // range of 0 to 0.
    QTest::newRow("not JSON: empties the page") << 159 << notJsonReply(159) << 0 << "/" << "0..0 at 0";
    // Numbers where texts are expected count as absent and give the same empty page as a body that
    // was not JSON. There is no port_info either, hence no rows.
    QTest::newRow("PoE figures not texts") << 159
                                           << QJsonObject{{"htt_status", 200},
                                                          {"data", QJsonObject{{"poe_max", 120}, {"poe_power", 12}}}}
                                           << 0 << "/" << "0..0 at 0";
}

void tst_SwitchStatusPages::detailsKeepsOrEmptiesOnOtherReplies()
{
    using namespace SwitchStatusPagesTest;
    QFETCH(int, index);
    QFETCH(QJsonObject, reply);
    QFETCH(int, rows);
    QFETCH(QString, label);
    QFETCH(QString, bar);
    auto device = makeSwitch(EightPortType);
    ktDevicedetails page(1);
    page.getDevice(device.get());
    // Fills the page first, so that "kept" and "emptied" can be told apart afterwards.
    emit device->sendSwitchStatusInfo(159, statusReply(1, 10), 0);
    QCOMPARE(page.findChild<QTableWidget *>("tableWidget")->rowCount(), 10);

    // Calls the handler directly, without the signal, so the checks on index and status must lie
    // in the handler itself or below it.
    page.AnalyseStatusInfo(index, reply, 0);
    QCOMPARE(page.findChild<QTableWidget *>("tableWidget")->rowCount(), rows);
    QCOMPARE(labelText(&page, "m_pLabPOEPercentage"), label);
    QCOMPARE(barState(page.findChild<QProgressBar *>("m_pProgressBarPOE")), bar);
}

void tst_SwitchStatusPages::detailsPollsOnlyStandalone()
{
    using namespace SwitchStatusPagesTest;
    auto device = makeSwitch(EightPortType);

    ktDevicedetails standalone(1);
    QTimer *timer = pageTimer(&standalone);
    QVERIFY(timer != nullptr);
    // The poll runs from construction, before any device is set.
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 5000);
    // isHidden is used because the page is never shown: isVisible would be false for every child,
    // while isHidden is true just for those hidden explicitly.
    QVERIFY(!standalone.findChild<QWidget *>("m_pGroBoxBaseInfo")->isHidden());
    QVERIFY(standalone.findChild<QWidget *>("m_pLabDeviceMode")->isHidden());
    standalone.getDevice(nullptr); // ignored
    standalone.getDevice(device.get());
    // Each accepted reply re-arms the poll: the timer runs again from the start.
    timer->stop();
    emit device->sendSwitchStatusInfo(159, statusReply(1, 2), 0);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 5000);
    // Stopped again, so that an active timer afterwards could come from the next reply alone. The
    // refused one must leave it stopped.
    timer->stop();
    emit device->sendSwitchStatusInfo(159, statusReply(1, 2, {}, 404), 0);
    QVERIFY(!timer->isActive());

    ktDevicedetails embedded(0);
    QVERIFY(!pageTimer(&embedded)->isActive());
    QVERIFY(embedded.findChild<QWidget *>("m_pGroBoxBaseInfo")->isHidden());
    embedded.getDevice(device.get());
    // Embedded, it listens to nobody: the port status page forwards its replies.
    emit device->sendSwitchStatusInfo(159, statusReply(1, 2), 0);
    // getDevice made no connection in this mode. If it did, the embedded page would handle each
    // reply twice, once from the signal and once as forwarded.
    QCOMPARE(embedded.findChild<QTableWidget *>("tableWidget")->rowCount(), 0);
    // The same reply handed in directly fills the table, so the embedded page differs in how
    // replies reach it and not in how it reads them.
    embedded.AnalyseStatusInfo(159, statusReply(1, 2), 0);
    QCOMPARE(embedded.findChild<QTableWidget *>("tableWidget")->rowCount(), 2);
    // Even an accepted reply must not start this timer: the page around it sets the pace, and a
    // second poll would double the reads.
    QVERIFY(!pageTimer(&embedded)->isActive());
}

void tst_SwitchStatusPages::detailsAsksTheOpenTopology()
{
    using namespace SwitchStatusPagesTest;
    PageFinder window;
    // The window has to be registered before the reply arrives, since the topology page is looked
    // up while the reply is handled.
    Model_ServiceLocator::setMainWindow(&window);
    QCOMPARE(Model_ServiceLocator::getMainWindow(), &window);
    auto device = makeSwitch(EightPortType);
    ktDevicedetails page(1);
    page.getDevice(device.get());
    // Port 1 gets multi_channel 2 and needs the topology. Port 2 keeps the default 1 and is filled
    // from the reply itself.
    emit device->sendSwitchStatusInfo(159, statusReply(1, 2, {{1, 2}}), 0);
    // One entry means one lookup: port 2 caused none.
    QCOMPARE(window.asked, QStringList{"Topology_Management"});
    // The topology has not placed this switch: the row names the port only.
    const auto *table = page.findChild<QTableWidget *>("tableWidget");
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Eth1"));
    QVERIFY(table->item(0, 1)->text().isEmpty());
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("IPC"));
}

void tst_SwitchStatusPages::statusPageRows_data()
{
    using namespace SwitchStatusPagesTest;
    QTest::addColumn<quint64>("type");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("portRows");
    QTest::addColumn<QStringList>("poeRows");
    QTest::addColumn<int>("statisticsColumns");
    // infoReply is called with 8 as the last PoE port, so ports 9 and 10 are uplinks. They appear
    // in the port table and are missing from the PoE table.
    QTest::newRow("ports 1-10, PoE 1-8")
        << EightPortType << 1 << 10 << QStringList{"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10"}
        << QStringList{"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8"} << 9;
    // Rows are built from the ports received and not from port numbers as row indexes: ports 2 to
    // 5 give four rows, with port 2 in row 0.
    QTest::newRow("ports from 2: no blank row, the last one kept")
        << EightPortType << 2 << 5 << QStringList{"P2", "P3", "P4", "P5"} << QStringList{"P2", "P3", "P4", "P5"} << 9;
    // Three columns are the port name and the two message counters. The byte counters and rates
    // are left out.
    QTest::newRow("4-port model: message counters only")
        << FourPortType << 1 << 5 << QStringList{"P1", "P2", "P3", "P4", "P5"}
        << QStringList{"P1", "P2", "P3", "P4", "P5"} << 3;
}

void tst_SwitchStatusPages::statusPageRows()
{
    using namespace SwitchStatusPagesTest;
    QFETCH(quint64, type);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QStringList, portRows);
    QFETCH(QStringList, poeRows);
    QFETCH(int, statisticsColumns);
    auto device = makeSwitch(type);
    // The constructor connects the page to the device and opens the first refresh cycle, so one
    // reply of each kind is enough to fill the tables.
    KTDeviceStatusPage page(device.get());
    emit device->sendSwitchStatusInfo(159, statusReply(first, last), 0);
    // The offline port is first + 1, which lands in row 1 for any starting port: port 2 when
    // counting from 1, port 3 when counting from 2.
    emit device->sendSwitchRemoteSetting(150, infoReply(first, last, 8, {first + 1}), 0);

    const auto *portTable = page.findChild<QTableView *>("m_portStatusTable");
    const auto *statistics = page.findChild<QTableView *>("m_pStatisticsTable");
    const auto *poe = page.findChild<QTableView *>("m_pPoeStatusTable");
    QCOMPARE(viewColumn(portTable, 0), portRows);
    QCOMPARE(viewColumn(statistics, 0), portRows);
    QCOMPARE(viewColumn(poe, 0), poeRows);
    QCOMPARE(statistics->model()->columnCount(), statisticsColumns);
    // The second port is offline: "--" for speed, duplex and flow control.
    QCOMPARE(portTable->model()->index(1, 1).data().toString(), QStringLiteral("--"));
    QCOMPARE(portTable->model()->index(1, 3).data().toString(), QStringLiteral("--"));
    QCOMPARE(portTable->model()->index(0, 1).data().toString(), QStringLiteral("1000M"));
    QCOMPARE(portTable->model()->index(0, 3).data().toString(), QStringLiteral("Disable"));
    // This row joins both replies: "Enable" comes from poe_switch in the info reply and "4W" from
    // output_power in the status reply.
    QCOMPARE(poe->model()->index(0, 1).data().toString(), QStringLiteral("Enable"));
    QCOMPARE(poe->model()->index(0, 2).data().toString(), QStringLiteral("4W"));
    if (statisticsColumns == 9) {
        QCOMPARE(statistics->model()->index(0, 1).data().toString(), QStringLiteral("%1,000").arg(first));
        // The rates arrive in bytes and are shown in bits. 128 times 8 is 1024, which is still
        // printed plain; 129 times 8 is 1032, divided by 1024 is 1.0078, shown as "1.01Kbps". The
        // pair pins the point where the unit changes.
        QCOMPARE(statistics->model()->index(0, 5).data().toString(), QStringLiteral("1024"));
        QCOMPARE(statistics->model()->index(0, 6).data().toString(), QStringLiteral("1.01Kbps"));
    } else {
        // In the short layout column 2 is receive_messages, 4000 in the reply.
        QCOMPARE(statistics->model()->index(0, 2).data().toString(), QStringLiteral("4,000"));
    }
    // The embedded details page got the status reply too.
    QCOMPARE(page.findChild<QTableWidget *>("tableWidget")->rowCount(), last - first + 1);
}

void tst_SwitchStatusPages::refreshCycleNeedsBothReplies()
{
    using namespace SwitchStatusPagesTest;
    auto device = makeSwitch(EightPortType);
    // The cycle opened by the constructor is the one that the replies below have to complete.
    KTDeviceStatusPage page(device.get());
    QTimer *timer = pageTimer(&page);
    QVERIFY(timer != nullptr);
    QVERIFY(!timer->isActive()); // not before the first cycle completes
    const auto *portTable = page.findChild<QTableView *>("m_portStatusTable");

    // Refused or unreadable replies do not count.
    emit device->sendSwitchStatusInfo(159, statusReply(1, 4, {}, 404), 0);
    emit device->sendSwitchRemoteSetting(150, infoReply(1, 4, 4, {}, 404), 0);
    QCOMPARE(portTable->model()->rowCount(), 0);
    QVERIFY(!timer->isActive());
    QCOMPARE(page.findChild<QTableWidget *>("tableWidget")->rowCount(), 0);

    // The status read alone: the details page shows it, the tables wait.
    emit device->sendSwitchStatusInfo(159, statusReply(1, 4), 0);
    // The details page takes each status reply as it comes, while the three tables wait until the
    // info reply has arrived as well.
    QCOMPARE(page.findChild<QTableWidget *>("tableWidget")->rowCount(), 4);
    QCOMPARE(portTable->model()->rowCount(), 0);
    QVERIFY(!timer->isActive());

    // A reply of another index on the shared signal completes nothing.
    emit device->sendSwitchRemoteSetting(146, QJsonObject{{"htt_status", 200}}, 0);
    QCOMPARE(portTable->model()->rowCount(), 0);

    // This is the second counted reply. It ends the cycle, so the tables are filled and the timer
    // is armed at the default rate.
    emit device->sendSwitchRemoteSetting(150, infoReply(1, 4, 4), 0);
    QCOMPARE(viewColumn(portTable, 0), (QStringList{"P1", "P2", "P3", "P4"}));
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 5000);

    // A status reply whose body was not JSON counts toward the cycle and merges nothing.
    page.GetDevStatusInfo();
    // GetDevStatusInfo has just opened a new cycle, so both replies are needed again. If this
    // unreadable one did not count, the info reply alone could not finish the cycle and polling
    // would stall.
    emit device->sendSwitchStatusInfo(159, notJsonReply(159), 0);
    emit device->sendSwitchRemoteSetting(150, infoReply(1, 6, 4), 0);
    // Ports 5 and 6 have never had a status reply, yet they get rows from the info reply alone.
    QCOMPARE(viewColumn(portTable, 0), (QStringList{"P1", "P2", "P3", "P4", "P5", "P6"}));
    QCOMPARE(page.findChild<QTableWidget *>("tableWidget")->rowCount(), 0);
    // Ports keep their last values when a later read leaves them out.
    QCOMPARE(page.portMap().value(2).alias, QStringLiteral("cam-2"));
}

void tst_SwitchStatusPages::refreshRateRestartsTheTimer()
{
    using namespace SwitchStatusPagesTest;
    auto device = makeSwitch(EightPortType);
    KTDeviceStatusPage page(device.get());
    QTimer *timer = pageTimer(&page);
    auto *rate = page.findChild<QComboBox *>("comboBox");
    QVERIFY(rate != nullptr);
    QStringList offered;
    // The item data holds seconds and the timer wants milliseconds: the entry 20 becomes an
    // interval of 20000.
    for (int i = 0; i < rate->count(); ++i)
        offered << QStringLiteral("%1=%2").arg(rate->itemText(i)).arg(rate->itemData(i).toInt());
    QCOMPARE(offered, (QStringList{"5s=5", "10s=10", "20s=20"}));
    QCOMPARE(rate->currentIndex(), 0);

    // Picking a rate starts the timer at once, even before any reply.
    rate->setCurrentIndex(2);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 20000);
    rate->setCurrentIndex(1);
    QCOMPARE(timer->interval(), 10000);
    // Goes back to 20 s, so that the interval checked after the cycle cannot be mistaken for the 5
    // s default.
    rate->setCurrentIndex(2);

    // A completed cycle re-arms it at the chosen rate.
    timer->stop();
    emit device->sendSwitchStatusInfo(159, statusReply(1, 2), 0);
    emit device->sendSwitchRemoteSetting(150, infoReply(1, 2, 2), 0);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 20000);

    // The refresh button starts a new cycle: its count starts again from nothing.
    timer->stop();
    QPushButton *refresh = nullptr;
    // The table buttons share one object name, so the button is found by its text, which relies on
    // the language table loaded in initTestCase.
    for (QPushButton *button : page.findChildren<QPushButton *>("tablebtn"))
        if (button->text() == LanguageTable::text(1342))
            refresh = button;
    QVERIFY(refresh != nullptr);
    QTest::mouseClick(refresh, Qt::LeftButton);
    // The info reply comes first this time and the status reply second, the reverse of the cycle
    // above: either order completes a cycle. A count left over from the cycle before could end
    // this one after a single reply.
    emit device->sendSwitchRemoteSetting(150, infoReply(1, 3, 3), 0);
    QVERIFY(!timer->isActive());
    emit device->sendSwitchStatusInfo(159, statusReply(1, 3), 0);
    QVERIFY(timer->isActive());
    QCOMPARE(page.findChild<QTableView *>("m_portStatusTable")->model()->rowCount(), 3);
}

void tst_SwitchStatusPages::clearZeroesTheStatisticsAtOnce()
{
    using namespace SwitchStatusPagesTest;
    auto device = makeSwitch(EightPortType);
    KTDeviceStatusPage page(device.get());
    emit device->sendSwitchStatusInfo(159, statusReply(1, 3), 0);
    emit device->sendSwitchRemoteSetting(150, infoReply(1, 3, 3), 0);
    const auto *statistics = page.findChild<QTableView *>("m_pStatisticsTable");
    // Row 2 is port 3, with 3 times 1000 bytes. The check proves that there is something to clear.
    QCOMPARE(statistics->model()->index(2, 1).data().toString(), QStringLiteral("3,000"));

    QPushButton *clear = nullptr;
    for (QPushButton *button : page.findChildren<QPushButton *>("tablebtn"))
        if (button->text() == LanguageTable::text(1068))
            clear = button;
    QVERIFY(clear != nullptr);
    // No reply is emitted after the click, so the zeroes below come from the page itself and not
    // from a new read.
    QTest::mouseClick(clear, Qt::LeftButton);

    for (int row = 0; row < 3; ++row) {
        QStringList cells;
        for (int column = 1; column < 9; ++column)
            cells << statistics->model()->index(row, column).data().toString();
        // The four counters become "0" while the rates and their peaks become "--". Column 0 is
        // checked apart because the port names must survive the clear.
        QCOMPARE(cells, (QStringList{"0", "0", "0", "0", "--", "--", "--", "--"}));
        QCOMPARE(statistics->model()->index(row, 0).data().toString(), QStringLiteral("P%1").arg(row + 1));
    }
    // The port map must be zeroed along with the view, or the old figures would return at the next
    // redraw. The values are unsigned, so a zero sum stands for three zeroes.
    for (const SwitchPortRecord &record : page.portMap())
        QCOMPARE(record.sendBytes + record.receiveRatePeak + record.sendMessages, quint64(0));
    // The other tables keep what they showed.
    QCOMPARE(page.findChild<QTableView *>("m_pPoeStatusTable")->model()->index(0, 2).data().toString(),
             QStringLiteral("4W"));
}

void tst_SwitchStatusPages::withoutDeviceNothingIsAsked()
{
    KTDeviceStatusPage page(nullptr);
    auto *statistics = page.findChild<QTableView *>("m_pStatisticsTable");
    // Without a device to give a type, the table takes the full nine-column layout.
    QCOMPARE(statistics->model()->columnCount(), 9);
    page.GetDevStatusInfo();
    page.clearData();
    // Neither call may touch the missing device, and a clear on an empty table adds no rows.
    QCOMPARE(statistics->model()->rowCount(), 0);
    QTimer *timer = SwitchStatusPagesTest::pageTimer(&page);
    // No reply can arrive, so no cycle completes and nothing arms the timer.
    QVERIFY(!timer->isActive());
    // Only a rate choice starts the timer; its ticks find nothing to ask.
    page.findChild<QComboBox *>("comboBox")->setCurrentIndex(1);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 10000);
}

void tst_SwitchStatusPages::sectionListPicksThePage()
{
    using namespace SwitchStatusPagesTest;
    auto device = makeSwitch(EightPortType);
    KTDeviceStatusPage page(device.get());
    page.show();
    // The list has to be laid out before visualRect gives usable positions, so this test shows the
    // page, unlike the others.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *list = page.findChild<QListView *>("m_StatusListview");
    auto *stack = page.findChild<QStackedWidget *>("stackedWidget");
    QCOMPARE(stack->currentIndex(), 0);
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("m_DeviceStatusWidget"));
    // In the order of the list's rows, so that a row number picks the expected page.
    const QStringList pages{"m_DeviceStatusWidget", "m_PortStatusWidget", "m_PortStatisticsWidget",
                            "m_POEPortStatusWidget"};
    // The page starts at 0, so with this order each click has to change it; starting with row 0
    // would pass without any reaction. It ends at row 0, where the right-button check needs it.
    for (int row : {2, 3, 1, 0}) {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QCOMPARE(rect.height(), 30);
        // The events go to the viewport, because item views take the mouse there and visualRect
        // uses its coordinates.
        QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QCOMPARE(stack->currentWidget()->objectName(), pages.at(row));
    }
    // A right-button press changes nothing.
    const QRect third = list->visualRect(list->model()->index(2, 0));
    // Pressed on row 2 while page 0 is shown, so a reaction would be visible.
    QTest::mousePress(list->viewport(), Qt::RightButton, Qt::NoModifier, third.center());
    QCOMPARE(stack->currentIndex(), 0);
}

void tst_SwitchStatusPages::readsGoToTheSwitch()
{
    using namespace SwitchStatusPagesTest;
    ScriptedHttpDevice http(false);
    // Matches by prefix because the targets go on with a query string. A request that fits neither
    // path, such as the clear, gets the default answer.
    http.responder = [](const ScriptedRequest &request) {
        ScriptedAnswer answer;
        // The body holds "data" alone. The status and index that the pages check are therefore
        // added on the way, by the HTTP client.
        if (request.target.startsWith("/API/switch/portConfig/status/Get"))
            answer.body = QJsonDocument(QJsonObject{{"data", statusReply(1, 3).value("data")}})
                              .toJson(QJsonDocument::Compact);
        else if (request.target.startsWith("/API/switch/portConfig/info/Get"))
            answer.body = QJsonDocument(QJsonObject{{"data", infoReply(1, 3, 3).value("data")}})
                              .toJson(QJsonDocument::Compact);
        return answer;
    };
    const quint16 port = http.start();
    QVERIFY(port != 0);
    auto device = makeSwitch(EightPortType);
    // Protocol, address and port must be set before the page exists, because its constructor
    // already sends the first reads.
    device->m_IsHttps = 0;
    device->m_HttpIp = QStringLiteral("127.0.0.1");
    device->m_HttpPort = port;

    // Cuts off the query string and sorts, as the two reads of a cycle may arrive in either order.
    const auto paths = [&http] {
        QStringList found;
        for (const ScriptedRequest &request : http.requests)
            found << QString::fromLatin1(request.target.left(request.target.indexOf('?')));
        found.sort();
        return found;
    };
    KTDeviceStatusPage page(device.get());
    const auto *portTable = page.findChild<QTableView *>("m_portStatusTable");
    // Rows appear once both replies are in, so by then both requests are recorded and the list of
    // paths can be compared exactly.
    QTRY_COMPARE_WITH_TIMEOUT(portTable->model()->rowCount(), 3, TestTimeScale::ms(10000));
    QCOMPARE(paths(), (QStringList{"/API/switch/portConfig/info/Get", "/API/switch/portConfig/status/Get"}));
    // The reads go out as POST with an empty JSON object, although their paths end in Get.
    QCOMPARE(http.requests.first().method, QByteArray("POST"));
    QCOMPARE(http.requests.first().body, QByteArray("{}"));

    page.clearData();
    // Two reads of the first cycle plus one clear make three.
    QTRY_COMPARE_WITH_TIMEOUT(http.requests.size(), 3, TestTimeScale::ms(10000));
    QVERIFY(paths().contains(QStringLiteral("/API/switch/portConfig/status/Clear")));

    // A tick of the refresh timer runs the next cycle, which re-arms it at the rate.
    http.requests.clear();
    QTimer *timer = pageTimer(&page);
    QCOMPARE(timer->interval(), 5000);
    // Stopped first, so that the requests counted next come from the tick fired by hand, and an
    // active timer later proves that it was re-armed.
    timer->stop();
    // Invoking the signal by name runs what is connected to it at once, without waiting out the 5
    // s.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QTRY_COMPARE_WITH_TIMEOUT(http.requests.size(), 2, TestTimeScale::ms(10000));
    QCOMPARE(paths(), (QStringList{"/API/switch/portConfig/info/Get", "/API/switch/portConfig/status/Get"}));
    // Waits separately, because a request is recorded before its reply has reached the page.
    QTRY_VERIFY_WITH_TIMEOUT(timer->isActive(), TestTimeScale::ms(10000));
    QCOMPARE(timer->interval(), 5000);

    // The standalone details page asks for the status read alone.
    http.requests.clear();
    ktDevicedetails details(1);
    details.getDevice(device.get());
    // Sends the read without waiting for the page's own poll.
    details.getDevicedetails();
    QTRY_COMPARE_WITH_TIMEOUT(details.findChild<QTableWidget *>("tableWidget")->rowCount(), 3,
                              TestTimeScale::ms(10000));
    QCOMPARE(paths(), QStringList{"/API/switch/portConfig/status/Get"});

    // Without an HTTP client nothing goes out and nothing breaks.
    http.requests.clear();
    // The pointer is set to null right after the delete, since the pages reach the client through
    // the device and would otherwise use freed memory.
    delete device->m_httpObj;
    device->m_httpObj = nullptr;
    page.GetDevStatusInfo();
    page.clearData();
    details.getDevicedetails();
    // Gives anything that was queued the chance to go out before the list is checked for being
    // empty.
    QCoreApplication::processEvents();
    QVERIFY(http.requests.isEmpty());
    // The timer's cycle had brought port 1 back to 1000 bytes. Zero here shows that clearData
    // resets the display even when no request can be sent.
    QCOMPARE(page.findChild<QTableView *>("m_pStatisticsTable")->model()->index(0, 1).data().toString(),
             QStringLiteral("0"));
}

// Supplies main with the application object that widgets need. The generated file is included
// below because classes with Q_OBJECT are defined in this source file.
QTEST_MAIN(tst_SwitchStatusPages)
#include "tst_switchstatuspages.moc"

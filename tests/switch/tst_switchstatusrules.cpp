// How a managed switch's port reads are shown: rates in bits per second,
// grouped counters, class and speed texts, PoE bar figures; how the two reads
// merge into one record per port; which record each table row shows; where
// the front panel puts each port and in which colour.
#include "core/languagetable.h"
#include "switch/ktdevicedetails.h"
#include "switch/ktdevicestatusmodel.h"
#include "switch/ktdevstatusmodel.h"
#include "switch/ktswitchdevsimulation.h"
#include "switch/switchportrecord.h"

#include <QJsonArray>
#include <QtTest>

namespace SwitchStatusRulesTest {

// Mixes JSON numbers with numbers sent as text, since the status read must take both. The device
// type 4398046511105 is 2^42 + 1, or 0x40000000001, whose bits 40 to 43 hold 4, the camera class.
// Only the address, alias, sent bytes and send rate vary between calls; later tests rely on the
// fixed figures.
QJsonObject statusPort(int index, quint64 sendBytes, quint64 sendRate)
{
    return QJsonObject{{"index", index},
                       {"multi_channel", 1},
                       {"device_type", "4398046511105"},
                       {"ip", QStringLiteral("192.0.2.%1").arg(index)},
                       {"alias", QStringLiteral("cam-%1").arg(index)},
                       {"output_power", "3.5W"},
                       {"send_bytes", double(sendBytes)},
                       {"send_messages", "1234567"},
                       {"receive_bytes", 999},
                       {"receive_messages", 1000},
                       {"send_rate", double(sendRate)},
                       {"receive_rate", 0},
                       {"sendrate_peak", 125000},
                       {"receiverate_peak", 200000000}};
}

// PoE is on for odd port numbers and off for even ones, so a table of neighbouring ports shows
// both texts. The name prefix follows the category, which lets the row tests tell from the name
// alone which record a row shows.
QJsonObject infoPort(int index, const QString &category, const QString &link = QStringLiteral("online"))
{
    return QJsonObject{{"index", index},
                       {"port_rate", 2},
                       {"port_duplex", 1},
                       {"poe_switch", index % 2 == 1},
                       {"flow_ctrl", true},
                       {"port_name", QString::fromLatin1(category == "poe" ? "Eth%1" : "G%1").arg(index)},
                       {"port_category", category},
                       {"link_state", link}};
}

// Port numbers first..last, PoE ports but for the uplinks named.
SwitchPortMap portsFromReads(int first, int last, const QList<int> &uplinks)
{
    // Both reads cover the same ports, so each record ends up complete: traffic and alias from the
    // status read, name, category and link state from the information read.
    QJsonArray status;
    QJsonArray info;
    for (int port = first; port <= last; ++port) {
        status.append(statusPort(port, 1000 * port, 128));
        info.append(infoPort(port, uplinks.contains(port) ? QStringLiteral("uplink") : QStringLiteral("poe")));
    }
    SwitchPortMap ports;
    mergeSwitchPortStatus(QJsonObject{{"port_info", status}}, &ports);
    mergeSwitchPortInfo(QJsonObject{{"port", info}}, &ports);
    return ports;
}

// Reads the texts through the model's index and data calls, as a view would, so row order and row
// count are tested along with the cell contents.
QStringList column(const ktDevStatusModel &model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString();
    return texts;
}

} // namespace SwitchStatusRulesTest

// The rules are tested without a switch, a service locator or a window: plain functions get
// literal values, and the table models get port maps built from JSON. Qt Test pairs each function
// ending in _data with the test of the same name and runs that test once for each row.
class tst_SwitchStatusRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rateText_data();
    void rateText();
    void counterText_data();
    void counterText();
    void classText_data();
    void classText();
    void speedText_data();
    void speedText();
    void poeBarValue_data();
    void poeBarValue();
    void readsMergeIntoOneRecordPerPort();
    void wrongJsonTypesReadEmpty();
    void tableRows_data();
    void tableRows();
    void cellsFollowTheDisplayRules();
    void portNames_data();
    void portNames();
    void peerKindText_data();
    void peerKindText();
    void sectionList();
    void panelPorts_data();
    void panelPorts();
};

void tst_SwitchStatusRules::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The expected texts in this class are English ones, so these two checks show early that the
    // language table was loaded. If they fail, Qt Test skips the remaining functions.
    QCOMPARE(switchEnableText(true), QStringLiteral("Enable"));
    QCOMPARE(switchEnableText(false), QStringLiteral("Disable"));
}

void tst_SwitchStatusRules::rateText_data()
{
    // Column names and types must match the QFETCH lines of the test, which look the values up by
    // name at run time.
    QTest::addColumn<quint64>("bytesPerSecond");
    QTest::addColumn<QString>("text");
    // A rate of zero is shown as dashes, unlike a counter, where zero is the figure 0.
    QTest::newRow("nothing") << quint64(0) << "--";
    QTest::newRow("one byte: bits, no unit") << quint64(1) << "8";
    // The unit changes only above 1024, not at it: 128 bytes are 1024 bits and stay plain, while
    // 129 bytes are 1032 bits, and 1032 / 1024 = 1.0078 is shown as 1.01Kbps. The same holds at
    // the two higher steps.
    QTest::newRow("exactly 1024 bits: no unit") << quint64(128) << "1024";
    QTest::newRow("just above 1024 bits") << quint64(129) << "1.01Kbps";
    // 125000 * 8 = 1000000 bits, divided by 1024 is 976.5625: the units step by 1024, not by 1000.
    QTest::newRow("a million bits") << quint64(125000) << "976.56Kbps";
    QTest::newRow("exactly 2^20 bits stays Kbps") << quint64(131072) << "1024.00Kbps";
    QTest::newRow("just above 2^20 bits") << quint64(131073) << "1.00Mbps";
    QTest::newRow("exactly 2^30 bits stays Mbps") << quint64(134217728) << "1024.00Mbps";
    QTest::newRow("1.6 billion bits") << quint64(200000000) << "1.49Gbps";
    // 1342177280 * 8 is 10 * 2^30, more than 32 bits can hold, so the multiplication has to be
    // done in 64 bits.
    QTest::newRow("large rate") << quint64(1342177280) << "10.00Gbps";
}

void tst_SwitchStatusRules::rateText()
{
    QFETCH(quint64, bytesPerSecond);
    QFETCH(QString, text);
    QCOMPARE(switchRateText(bytesPerSecond), text);
}

void tst_SwitchStatusRules::counterText_data()
{
    QTest::addColumn<quint64>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << quint64(0) << "0";
    QTest::newRow("three digits") << quint64(100) << "100";
    QTest::newRow("999") << quint64(999) << "999";
    QTest::newRow("1000") << quint64(1000) << "1,000";
    QTest::newRow("seven digits") << quint64(1234567) << "1,234,567";
    // This value fits only an unsigned 64-bit type; taken as signed it would come out as -1.
    QTest::newRow("largest 64-bit value") << quint64(18446744073709551615ULL) << "18,446,744,073,709,551,615";
}

void tst_SwitchStatusRules::counterText()
{
    QFETCH(quint64, value);
    QFETCH(QString, text);
    QCOMPARE(switchCounterText(value), text);
}

void tst_SwitchStatusRules::classText_data()
{
    QTest::addColumn<quint64>("deviceType");
    QTest::addColumn<QString>("text");
    // A type word of zero means that no type is known. The next row has class bits 0 in a word
    // that isn't zero and reads DVR, so the test for zero must cover the whole word and not just
    // its class bits.
    QTest::newRow("no type") << quint64(0) << "Unknown";
    QTest::newRow("class bits 0") << quint64(0x4B54000000000001ULL) << "DVR";
    // Bits 40 to 43 of this word hold 7, the switch class; 4 is a camera and 3 an NVR. Other class
    // values fall back to DVR, as the row with 5 shows.
    QTest::newRow("switch") << quint64(0x4B540700012F0901ULL) << "SWITCH";
    QTest::newRow("camera") << quint64(0x0000040000000000ULL) << "IPC";
    QTest::newRow("NVR") << quint64(0x0000030000000000ULL) << "NVR";
    QTest::newRow("other class") << quint64(0x0000050000000000ULL) << "DVR";
    // Bits 44 to 47 are set here too, so shifting the word without masking it to four bits would
    // give 0xF4 or more instead of 4.
    QTest::newRow("only bits 40..43 count") << quint64(0xFFFFF4FFFFFFFFFFULL) << "IPC";
}

void tst_SwitchStatusRules::classText()
{
    QFETCH(quint64, deviceType);
    QFETCH(QString, text);
    QCOMPARE(switchClassText(deviceType), text);
}

void tst_SwitchStatusRules::speedText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("text");
    QTest::newRow("10M on a PoE port") << 1 << "poe" << "10M";
    // Code 1 depends on the port category: it means 10M on a PoE port but falls back to
    // self-negotiation on an uplink. Codes 2 and 3 read as a speed in the rows below, and 0 and
    // unknown codes use the fallback.
    QTest::newRow("code 1 on an uplink") << 1 << "uplink" << "Self-negotiation";
    QTest::newRow("100M") << 2 << "uplink" << "100M";
    QTest::newRow("1000M") << 3 << "poe" << "1000M";
    QTest::newRow("auto") << 0 << "poe" << "Self-negotiation";
    QTest::newRow("unknown code") << 7 << "poe" << "Self-negotiation";
}

void tst_SwitchStatusRules::speedText()
{
    QFETCH(int, code);
    QFETCH(QString, category);
    QFETCH(QString, text);
    QCOMPARE(switchSpeedText(code, category), text);
}

void tst_SwitchStatusRules::poeBarValue_data()
{
    QTest::addColumn<QString>("figure");
    QTest::addColumn<int>("value");
    // The bar takes whole numbers, so the fraction is cut off and not rounded.
    QTest::newRow("fraction truncated") << "12.5W" << 12;
    QTest::newRow("whole watts") << "120W" << 120;
    QTest::newRow("no unit") << "30" << 30;
    // The figure must parse as a whole once a capital W is gone. Leading digits don't count, so
    // this gives 0 and not 12.
    QTest::newRow("lower-case w does not parse") << "12w" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("text") << "n/a" << 0;
}

void tst_SwitchStatusRules::poeBarValue()
{
    QFETCH(QString, figure);
    QFETCH(int, value);
    QCOMPARE(switchPoeBarValue(figure), value);
}

void tst_SwitchStatusRules::readsMergeIntoOneRecordPerPort()
{
    using namespace SwitchStatusRulesTest;
    SwitchPortMap ports;
    // The map starts empty, so the merge itself has to create the record for port 3.
    mergeSwitchPortStatus(QJsonObject{{"port_info", QJsonArray{statusPort(3, 5000, 129)}}}, &ports);
    QCOMPARE(ports.keys(), QList<int>{3});
    SwitchPortRecord record = ports.value(3);
    QCOMPARE(record.alias, QStringLiteral("cam-3"));
    QCOMPARE(record.classText, QStringLiteral("IPC")); // the type word came as decimal text
    QCOMPARE(record.ip, QStringLiteral("192.0.2.3"));
    QCOMPARE(record.outputPower, QStringLiteral("3.5W"));
    QCOMPARE(record.sendBytes, quint64(5000));
    // This counter was sent as text and the receive counter below as a JSON number; both must end
    // up as 64-bit values.
    QCOMPARE(record.sendMessages, quint64(1234567));
    QCOMPARE(record.receiveMessages, quint64(1000));
    QCOMPARE(record.receiveRatePeak, quint64(200000000));
    // Only the status read has answered: the settings are empty.
    QVERIFY(record.portName.isEmpty());
    QVERIFY(record.category.isEmpty());
    QVERIFY(!record.poeEnabled);

    // The port information read fills the same record and a new one for port 4.
    mergeSwitchPortInfo(QJsonObject{{"port", QJsonArray{infoPort(3, "poe"), infoPort(4, "uplink", "offline")}}},
                        &ports);
    // Merging adds to the map and never starts it afresh: port 3 keeps the alias from the status
    // read, while port 4, known only from the information read, has an empty alias and zero
    // traffic.
    QCOMPARE(ports.keys(), (QList<int>{3, 4}));
    record = ports.value(3);
    QCOMPARE(record.alias, QStringLiteral("cam-3"));
    QCOMPARE(record.portName, QStringLiteral("Eth3"));
    QCOMPARE(record.category, QStringLiteral("poe"));
    QVERIFY(record.poeEnabled);
    QVERIFY(record.flowControl);
    QCOMPARE(record.speedCode, 2);
    QCOMPARE(record.duplexCode, 1);
    QCOMPARE(ports.value(4).linkState, QStringLiteral("offline"));
    QVERIFY(ports.value(4).alias.isEmpty());
    QCOMPARE(ports.value(4).sendBytes, quint64(0));

    // A later status read overwrites its own fields and keeps the settings.
    mergeSwitchPortStatus(QJsonObject{{"port_info", QJsonArray{statusPort(3, 7000, 0)}}}, &ports);
    // The repeated read replaces the 5000 bytes with 7000 and doesn't add to them.
    QCOMPARE(ports.value(3).sendBytes, quint64(7000));
    QCOMPARE(ports.value(3).portName, QStringLiteral("Eth3"));

    // operator[] reaches the record in the map, whereas value() would return a copy and leave the
    // stored figures as they were.
    ports[3].clearTraffic();
    record = ports.value(3);
    // Clearing covers both directions, with bytes, messages, current rate and peak rate for each.
    // The alias check after the loop shows that the description of the port survives.
    const quint64 traffic[] = {record.sendBytes, record.sendRate, record.sendRatePeak, record.sendMessages,
                               record.receiveMessages, record.receiveBytes, record.receiveRate,
                               record.receiveRatePeak};
    for (quint64 value : traffic)
        QCOMPARE(value, quint64(0));
    QCOMPARE(record.alias, QStringLiteral("cam-3"));
}

void tst_SwitchStatusRules::wrongJsonTypesReadEmpty()
{
    SwitchPortRecord record;
    // Only the port number has a usable type. Each other field must fall back to empty or zero,
    // without a failure and without converting the value: the number 3.5 does not become the power
    // text "3.5".
    readSwitchPortStatus(QJsonObject{{"index", 2},
                                     {"alias", 5},
                                     {"device_type", true},
                                     {"send_bytes", "not a number"},
                                     {"receive_bytes", QJsonArray{1}},
                                     {"output_power", 3.5}},
                         &record);
    QCOMPARE(record.port, 2);
    QVERIFY(record.alias.isEmpty());
    // A boolean type reads as 0, and a type of 0 has the class text for an unknown device.
    QCOMPARE(record.classText, QStringLiteral("Unknown"));
    QCOMPARE(record.sendBytes, quint64(0));
    QCOMPARE(record.receiveBytes, quint64(0));
    QVERIFY(record.outputPower.isEmpty());
    // The speed code is stricter than the counters: "3" sent as text reads as 0 here, while a
    // counter sent as text is accepted. The string "true" likewise does not switch PoE on.
    readSwitchPortInfo(QJsonObject{{"index", 2}, {"poe_switch", "true"}, {"port_rate", "3"}, {"port_name", 1}},
                       &record);
    QVERIFY(!record.poeEnabled);
    QCOMPARE(record.speedCode, 0);
    QVERIFY(record.portName.isEmpty());
    // A null status and a missing one both give 0, so a caller sees the same value for either.
    QCOMPARE(switchReplyStatus(QJsonObject{{"htt_status", QJsonValue()}}), 0);
    QCOMPARE(switchReplyStatus(QJsonObject()), 0);
    QCOMPARE(switchReplyStatus(QJsonObject{{"htt_status", 200}}), 200);
}

void tst_SwitchStatusRules::tableRows_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // Ports listed as uplinks get the category that keeps them out of the PoE table. The expected
    // names give both the row order and the row count.
    QTest::addColumn<QList<int>>("uplinks");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("names");
    const QStringList oneToTen{"Eth1", "Eth2", "Eth3", "Eth4", "Eth5", "Eth6", "Eth7", "Eth8", "G9", "G10"};
    const QList<int> nineAndTen{9, 10};
    QTest::newRow("port status: ports 1-10")
        << 1 << 10 << nineAndTen << int(ktDevStatusModel::PortStatusKind) << oneToTen;
    QTest::newRow("statistics: ports 1-10")
        << 1 << 10 << nineAndTen << int(ktDevStatusModel::StatisticsKind) << oneToTen;
    QTest::newRow("PoE: only the 8 PoE ports")
        << 1 << 10 << nineAndTen << int(ktDevStatusModel::PoeKind) << QStringList(oneToTen.mid(0, 8));
    // Rows are filled from the records present, not by counting port numbers from 1: port 2 stands
    // in row 0 and port 6 in row 4.
    QTest::newRow("ports from 2: no blank row, the last port shown")
        << 2 << 6 << QList<int>() << int(ktDevStatusModel::PortStatusKind)
        << QStringList{"Eth2", "Eth3", "Eth4", "Eth5", "Eth6"};
    // The PoE table chooses by category and not by position. Port 1 is an uplink, so row 0 shows
    // port 2; taking the first rows of the map would show the uplink and lose the last PoE port.
    QTest::newRow("PoE ports behind an uplink numbered first")
        << 1 << 4 << QList<int>{1} << int(ktDevStatusModel::PoeKind) << QStringList{"Eth2", "Eth3", "Eth4"};
    QTest::newRow("4-port statistics: ports from 2")
        << 2 << 5 << QList<int>{5} << int(ktDevStatusModel::MessageStatisticsKind)
        << QStringList{"Eth2", "Eth3", "Eth4", "G5"};
}

void tst_SwitchStatusRules::tableRows()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QList<int>, uplinks);
    QFETCH(int, kind);
    QFETCH(QStringList, names);
    ktDevStatusModel model(kind);
    model.setPortMap(SwitchStatusRulesTest::portsFromReads(first, last, uplinks));
    QCOMPARE(model.rowCount(), names.size());
    QCOMPARE(SwitchStatusRulesTest::column(model, 0), names);
    // Row names.size() is one past the end and must give no data.
    QVERIFY(!model.index(names.size(), 0).data().isValid());
}

void tst_SwitchStatusRules::cellsFollowTheDisplayRules()
{
    using namespace SwitchStatusRulesTest;
    QJsonArray info{infoPort(1, "poe"), infoPort(2, "poe", "offline"), infoPort(9, "uplink")};
    QJsonObject uplinkTen = infoPort(9, "uplink");
    uplinkTen["port_rate"] = 1;
    // Replaces the entry of port 9 with one whose speed code is 1. On an uplink that code reads as
    // self-negotiation, so the speed column shows whether the model passes the category along with
    // the code.
    info[2] = uplinkTen;
    SwitchPortMap ports;
    mergeSwitchPortStatus(QJsonObject{{"port_info", QJsonArray{statusPort(1, 1000, 128), statusPort(2, 5, 129),
                                                               statusPort(9, 0, 0)}}},
                          &ports);
    mergeSwitchPortInfo(QJsonObject{{"port", info}}, &ports);

    ktDevStatusModel portStatus(ktDevStatusModel::PortStatusKind);
    portStatus.setPortMap(ports);
    QCOMPARE(portStatus.columnCount(), 4);
    QCOMPARE(portStatus.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Flow Control"));
    // Port 2 is offline, so its speed, duplex and flow control cells show dashes although the read
    // did carry values for them.
    QCOMPARE(SwitchStatusRulesTest::column(portStatus, 1), (QStringList{"100M", "--", "Self-negotiation"}));
    QCOMPARE(SwitchStatusRulesTest::column(portStatus, 2), (QStringList{"Self-negotiation", "--", "Self-negotiation"}));
    QCOMPARE(SwitchStatusRulesTest::column(portStatus, 3), (QStringList{"Enable", "--", "Enable"}));
    QCOMPARE(portStatus.index(1, 0).data().toString(), QStringLiteral("Eth2")); // an offline port keeps its name
    QCOMPARE(portStatus.index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    // A role the model doesn't handle must give an invalid value, not the cell text.
    QVERIFY(!portStatus.index(0, 1).data(Qt::EditRole + 100).isValid());

    ktDevStatusModel statistics(ktDevStatusModel::StatisticsKind);
    statistics.setPortMap(ports);
    QCOMPARE(statistics.columnCount(), 9);
    QStringList row;
    for (int c = 0; c < statistics.columnCount(); ++c)
        row << statistics.index(0, c).data().toString();
    // Port 1 sent 1000 bytes at 128 bytes a second and received at 0, so its rate cells read 1024
    // and dashes. The two peak rates fill the last two columns, after both current rates, sending
    // before receiving each time.
    QCOMPARE(row, (QStringList{"Eth1", "1,000", "1,234,567", "999", "1,000", "1024", "--", "976.56Kbps", "1.49Gbps"}));
    // Row 1 is the offline port 2. Being offline blanks cells in the port status table only; its
    // traffic figures are still shown here.
    QCOMPARE(statistics.index(1, 5).data().toString(), QStringLiteral("1.01Kbps"));

    ktDevStatusModel messages(ktDevStatusModel::MessageStatisticsKind);
    messages.setPortMap(ports);
    // The message table shows the same two message counters as the full statistics, but in columns
    // 1 and 2, so a column number means something different in each kind of model.
    QCOMPARE(messages.columnCount(), 3);
    QCOMPARE(messages.index(0, 1).data().toString(), QStringLiteral("1,234,567"));
    QCOMPARE(messages.index(0, 2).data().toString(), QStringLiteral("1,000"));
    QVERIFY(!messages.index(0, 3).isValid());

    ktDevStatusModel poe(ktDevStatusModel::PoeKind);
    poe.setPortMap(ports);
    // Three ports were read, but port 9 is an uplink and gets no row in the PoE table.
    QCOMPARE(poe.rowCount(), 2);
    // Port 2 has PoE switched off and its link is down. The table still shows its switch setting
    // and output power, with no dashes.
    QCOMPARE(SwitchStatusRulesTest::column(poe, 1), (QStringList{"Enable", "Disable"}));
    QCOMPARE(SwitchStatusRulesTest::column(poe, 2), (QStringList{"3.5W", "3.5W"}));
    QCOMPARE(poe.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Output Power"));
    QVERIFY(!poe.headerData(0, Qt::Vertical).isValid());
}

void tst_SwitchStatusRules::portNames_data()
{
    QTest::addColumn<int>("electric");
    QTest::addColumn<QList<int>>("ports");
    QTest::addColumn<QStringList>("names");
    // Above port 8 the number of electric ports is subtracted, so port 9 becomes 9 - 8 = G1.
    QTest::newRow("8-port panel")
        << 8 << QList<int>{1, 8, 9, 10} << QStringList{"Eth1", "Eth8", "G1", "G2"};
    // The change from Eth to G stays after port 8 whatever the number of electric ports. Only the
    // subtraction uses that number: port 9 is 9 - 4 = G5, and port 5 is still Eth5.
    QTest::newRow("4-port panel: Eth up to 8, G above")
        << 4 << QList<int>{1, 4, 5, 8, 9, 10} << QStringList{"Eth1", "Eth4", "Eth5", "Eth8", "G5", "G6"};
}

void tst_SwitchStatusRules::portNames()
{
    QFETCH(int, electric);
    QFETCH(QList<int>, ports);
    QFETCH(QStringList, names);
    QStringList found;
    for (int port : ports)
        found << switchPortDisplayName(port, electric);
    QCOMPARE(found, names);
}

void tst_SwitchStatusRules::peerKindText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    // These node kinds are numbered apart from the class bits in a device type: a switch is 1 here
    // but 7 there, and 7 here gives no text. The two must not be passed to each other's function.
    QTest::newRow("switch") << 1 << "SWITCH";
    QTest::newRow("NVR") << 2 << "NVR";
    QTest::newRow("DVR") << 3 << "DVR";
    QTest::newRow("camera") << 4 << "IPC";
    // Nodes that aren't one of the four device kinds get an empty text, not the DVR fallback that
    // the class text uses.
    QTest::newRow("the network's top node") << 0 << "";
    QTest::newRow("unknown node") << 6 << "";
    QTest::newRow("device without type") << 7 << "";
}

void tst_SwitchStatusRules::peerKindText()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QCOMPARE(switchPeerKindText(kind), text);
}

void tst_SwitchStatusRules::sectionList()
{
    ktDeviceStatusModel model;
    QCOMPARE(model.rowCount(), 4);
    QStringList sections;
    for (int row = 0; row < model.rowCount(); ++row) {
        // The section names come under the role Qt::UserRole + 1 and the display role stays empty,
        // so a view has to ask for that role to show them.
        sections << model.index(row).data(Qt::UserRole + 1).toString();
        // 132 is Qt::AlignCenter, the sum of 4 for horizontal and 128 for vertical centring.
        QCOMPARE(model.index(row).data(Qt::TextAlignmentRole).toInt(), 132);
        QVERIFY(!model.index(row).data(Qt::DisplayRole).isValid());
    }
    QCOMPARE(sections, (QStringList{"Device Status", "Port Status", "Port Statistics", "POE Port Status"}));
}

void tst_SwitchStatusRules::panelPorts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("initial");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("colour");
    const int eight = ktSwitchDevSimulation::EightPortPanel;
    const int four = ktSwitchDevSimulation::FourPortPanel;
    // PoE ports are placed by number, 62 pixels apart from x 106, so port 8 is at 106 + 7 * 62 =
    // 540.
    QTest::newRow("8-port: port 1 online") << eight << 1 << "poe" << "online" << false << 106 << 0;
    QTest::newRow("8-port: port 3 alarm") << eight << 3 << "poe" << "alarm" << true << 230 << 1;
    QTest::newRow("8-port: port 8") << eight << 8 << "poe" << "online" << true << 540 << 0;
    QTest::newRow("8-port: uplink 9") << eight << 9 << "uplink" << "online" << false << 610 << 0;
    // The category decides before the number does: port 2 would be at x 168 as a PoE port, but any
    // other category sends it to the uplink place at 610.
    QTest::newRow("8-port: any non-PoE port at the uplink place")
        << eight << 2 << "ge" << "online" << false << 610 << 0;
    QTest::newRow("4-port: port 1") << four << 1 << "poe" << "online" << false << 233 << 0;
    // The 4-port panel has the same spacing from its own start: 233 + 3 * 62 = 419.
    QTest::newRow("4-port: port 4") << four << 4 << "poe" << "online" << false << 419 << 0;
    QTest::newRow("4-port: uplink") << four << 5 << "uplink" << "online" << false << 487 << 0;
    // A port that is offline when the first report comes is taken as unused and drawn in grey. The
    // same state in a later report is drawn like an alarm, so the colour depends on the initial
    // flag as well as on the state.
    QTest::newRow("offline in a first report: grey") << eight << 2 << "poe" << "offline" << true << 168 << 2;
    QTest::newRow("offline in a later report: red") << eight << 2 << "poe" << "offline" << false << 168 << 1;
    QTest::newRow("no state in a first report: grey") << eight << 2 << "poe" << "" << true << 168 << 2;
}

void tst_SwitchStatusRules::panelPorts()
{
    QFETCH(int, kind);
    QFETCH(int, port);
    QFETCH(QString, category);
    QFETCH(QString, state);
    QFETCH(bool, initial);
    QFETCH(int, x);
    QFETCH(int, colour);
    // The members are filled in order, with the state before the category, while the test data
    // lists them the other way round. Both are strings, so swapping them would still compile.
    const SwitchPortState portState{port, state, category, initial};
    QCOMPARE(ktSwitchDevSimulation::portRect(kind, portState), QRect(x, 22, 62, 52));
    QCOMPARE(ktSwitchDevSimulation::portStateIndex(portState), colour);
    // The port rectangles are in widget coordinates, not relative to the panel picture, and lie
    // inside these rectangles: the 8-port uplink covers x 610 to 671 in a panel that ends at x
    // 700.
    QCOMPARE(ktSwitchDevSimulation::panelRect(kind),
             kind == ktSwitchDevSimulation::EightPortPanel ? QRect(58, 0, 643, 100) : QRect(185, 0, 393, 100));
}

QTEST_MAIN(tst_SwitchStatusRules)
#include "tst_switchstatusrules.moc"

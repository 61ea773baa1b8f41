// The IP channel page (530): the channel table, the list of IP devices a
// recorder found (310) and the network change of a found device (848).
// Records to JSON and back on hand-written record fixtures (ipcfixtures.py),
// then end to end through the request thread to simulated devices on
// 127.0.0.1, checked byte for byte on the device.
#include "pagefailurechecks.h"
#include "paramdevsim.h"
#include "recordfixtures.h"

#include "params/image/ipcset.h"
#include "params/paramjson.h"

#include <QtTest>

namespace {

const int kPage = 530;
const int kSearch = 310;
const int kNetwork = 848;
const int kTableType = 1300;
const int kSearchType = 1100;

using recordfixtures::objectOf;
using recordfixtures::parsed;
using recordfixtures::recordOf;
using recordfixtures::textOf;

const recordfixtures::File fixtures(QStringLiteral("ipcfixtures.json"));

quint32 le32(const QByteArray &bytes, int at)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value |= quint32(quint8(bytes[at + i])) << (8 * i);
    return value;
}

QString setText(int type, const QJsonValue &data)
{
    return textOf(QJsonObject{{"type", type}, {"data", data}});
}

// The devices a recorder finds: one already added as its channel 0
// (192.168.1.101:9000), one on another port of that address, a camera and
// a recorder.
const QJsonArray searchConfig{
    QJsonObject{{"ip", "192.168.1.101"}, {"port", 9000}, {"mac", "00:11:22:33:44:01"}},
    QJsonObject{{"ip", "192.168.1.101"}, {"port", 9001}, {"mac", "00:11:22:33:44:02"}},
    QJsonObject{{"ip", "192.168.1.120"}, {"mac", "00:11:22:33:44:20"}, {"model", "IPC-T"}},
    QJsonObject{{"ip", "192.168.1.121"}, {"class", "NVR8"}, {"mac", "00:11:22:33:44:21"}}};

QStringList addressesOf(const QJsonArray &list)
{
    QStringList addresses;
    for (const QJsonValue &found : list)
        addresses << QStringLiteral("%1:%2").arg(found["IPAddr"].toString()).arg(found["port"].toInt());
    return addresses;
}

} // namespace

class tst_IpcPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Records and JSON.
    void channelSelector_data();
    void channelSelector();
    void channelTableReadsEveryField();
    void channelWrite_data();
    void channelWrite();
    void searchListLeavesOutAddedAndRecorders_data();
    void searchListLeavesOutAddedAndRecorders();
    void networkRecordFromTheRequest();
    // End to end.
    void searchShowsTheFoundCameras();
    void writeNamesItsChannel_data();
    void writeNamesItsChannel();
    void deleteDisablesAndTheTableShowsIt();
    void editWritesOneChannel();
    void reAddressedCameraShowsInTheNextSearch();
    void refusedSetsSendNothing_data();
    void refusedSetsSendNothing();
    void deviceFailures_data();
    void deviceFailures();
    void setNeedsAGetOnItsOwnConnection();
    void droppedDuringAGet();

private:
    ParamDevsim m_sim;
};

void tst_IpcPages::initTestCase()
{
    QVERIFY(!fixtures.isEmpty());
    const QJsonArray table41 = fixtures.value("table41").toArray();
    QCOMPARE(table41.size(), 41);
    QMap<QString, QJsonObject> extra;
    extra["nvr"] = QJsonObject{{"ipc_search", searchConfig}};
    extra["hvr"] = QJsonObject{{"params", QJsonObject{{"530", QJsonObject{{"channels", table41}}}}}};
    QVERIFY2(m_sim.start(extra), qPrintable(m_sim.errorText()));
}

void tst_IpcPages::cleanupTestCase()
{
    m_sim.stop();
}

void tst_IpcPages::channelSelector_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<quint32>("selector");
    QTest::newRow("first") << 0 << 1u;
    QTest::newRow("channel 3") << 3 << 8u;
    QTest::newRow("last bit") << 31 << 0x80000000u;
    QTest::newRow("first beyond the bits") << 32 << 0xFFFF0020u;
    QTest::newRow("channel 40") << 40 << 0xFFFF0028u;
    QTest::newRow("last channel") << 255 << 0xFFFF00FFu;
}

void tst_IpcPages::channelSelector()
{
    QFETCH(int, channel);
    QFETCH(quint32, selector);
    QCOMPARE(CParamBase::channelSelector(channel), selector);
}

void tst_IpcPages::channelTableReadsEveryField()
{
    const auto record = recordOf<IpChannelRecord>(fixtures.bytes("channel"));
    const QJsonObject out = objectOf(IPCSet::channelToJson(record, 3));
    const QJsonObject expected{
        {"ch", 3}, {"IP0", 192}, {"IP1", 168}, {"IP2", 1}, {"IP3", 64}, {"Port", 9000},
        {"UserName", QString(36, 'u')}, {"UserPW", QString(36, 'p')}, {"ChnNo", 2}, {"Protocol", 1},
        {"Enable", 1}, {"ChnMax", 4}, {"IPChnStatus", 1}, {"Version", 3}, {"switchmode", 5},
        {"u64devType_Low", -2147483647}, {"u64devType_High", 1024}, {"macAddr", QString(36, 'm')},
        {"IpcName", QString(36, 'n')}, {"DevType2", QString(36, 't')}, {"Manufacturer", QString(36, 'f')},
        {"SoftVersion", QString(36, 'v')}, {"mask", "255.255.254.0"}, {"DevAlias", QString(36, 'a')},
        {"AliasPos", 7}, {"sIPAddr", "192.168.1.64"}, {"GateWay", QJsonArray{10, 0, 0, 1}},
        {"dns1", QJsonArray{8, 8, 8, 8}}, {"dns2", QJsonArray{1, 1, 1, 1}}, {"IEport", 8080},
        {"P2pUID", QString(32, 'q')}, {"poeflag", 1}, {"poePhyMode", 2}, {"Ipv6Addr", QString(64, '6')},
        {"netMode", 1}};
    QCOMPARE(out, expected);
}

void tst_IpcPages::channelWrite_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QJsonObject>("element");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    const QJsonObject base{{"boundchannel", 3}, {"ip", "10.1.1.1"}, {"port", 9001}};
    QJsonObject disabled = base;
    disabled["Enable"] = 0;
    QJsonObject nullEnable = base;
    nullEnable["Enable"] = QJsonValue();
    QJsonObject withMask = base;
    withMask["Netmask_0"] = 1;
    withMask["mask_0"] = 255;
    withMask["mask_1"] = 0;
    withMask["mask_2"] = 0;
    withMask["mask_3"] = 0;
    QJsonObject maskWithoutFlag = base;
    maskWithoutFlag["mask_0"] = 1;
    QJsonObject textPort = base;
    textPort["port"] = "9001";
    QJsonObject numberName = base;
    numberName["username"] = 5;
    QTest::newRow("no Enable enables") << 0 << base << true << 90 << QByteArray("\x01", 1);
    QTest::newRow("Enable 0 disables") << 0 << disabled << true << 90 << QByteArray("\x00", 1);
    QTest::newRow("null Enable enables") << 0 << nullEnable << true << 90 << QByteArray("\x01", 1);
    QTest::newRow("mask_ with Netmask_0") << 0 << withMask << true << 284 << QByteArray("\xff\x00\x00\x00", 4);
    QTest::newRow("mask_ without Netmask_0 keeps the mask")
        << 0 << maskWithoutFlag << true << 284 << QByteArray("\xff\xff\xfe\x00", 4);
    QTest::newRow("address text") << 0 << base << true << 328 << QByteArray("10.1.1.1\0", 9);
    QTest::newRow("port") << 0 << base << true << 12 << QByteArray("\x29\x23\x00\x00", 4);
    QTest::newRow("edit without netmask_ clears the mask")
        << 1 << base << true << 284 << QByteArray("\x00\x00\x00\x00", 4);
    QTest::newRow("edit keeps the address octets")
        << 1 << base << true << 8 << QByteArray("\xc0\xa8\x01\x40", 4);
    QTest::newRow("a text port is refused") << 0 << textPort << false << 0 << QByteArray();
    QTest::newRow("a number name is refused") << 1 << numberName << false << 0 << QByteArray();
}

void tst_IpcPages::channelWrite()
{
    QFETCH(int, type);
    QFETCH(QJsonObject, element);
    QFETCH(bool, ok);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    auto record = recordOf<IpChannelRecord>(fixtures.bytes("channel"));
    QCOMPARE(IPCSet::writeChannel(parsed(textOf(element)), type, &record), ok);
    if (ok)
        QCOMPARE(recordfixtures::bytesOf(record).mid(offset, bytes.size()).toHex(), bytes.toHex());
}

void tst_IpcPages::searchListLeavesOutAddedAndRecorders_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("added and recorder left out")
        << QStringList{"found_added", "found_camera", "found_recorder"} << QStringList{"192.168.1.70:9000"};
    QTest::newRow("a lone empty record is no device") << QStringList{"found_nothing"} << QStringList{};
    QTest::newRow("an empty record among others is shown")
        << QStringList{"found_nothing", "found_camera"} << QStringList{"0.0.0.0:0", "192.168.1.70:9000"};
}

void tst_IpcPages::searchListLeavesOutAddedAndRecorders()
{
    QFETCH(QStringList, records);
    QFETCH(QStringList, shown);
    std::vector<IpcSearchRecord> found;
    for (const QString &name : records)
        found.push_back(recordOf<IpcSearchRecord>(fixtures.bytes(name)));
    // The added address of an enabled channel is "%u.%u.%u.%u:%u".
    const std::set<std::string> added{"192.168.1.64:9000"};
    const QJsonArray list = QJsonDocument::fromJson(
        QByteArray::fromStdString(paramjson::write(IPCSet::searchList(found, added)))).array();
    QCOMPARE(addressesOf(list), shown);
}

void tst_IpcPages::networkRecordFromTheRequest()
{
    const QJsonObject request{{"ChannelMask", 1}, {"DevTypeULL_High", 4}, {"DevTypeULL_Low", 2},
                              {"httpPort", 80}, {"mediaPort", 9000}, {"oldIPAddr", QJsonArray{192, 168, 1, 70}},
                              {"ipaddr", QJsonArray{192, 168, 1, 90}}, {"submask", QJsonArray{255, 255, 0, 0}},
                              {"macaddr", "00:11"}, {"Password", "pw"}};
    IpcNetworkRecord record;
    QVERIFY(IPCSet::writeNetwork(parsed(textOf(request)), &record));
    const QByteArray bytes = recordfixtures::bytesOf(record);
    QCOMPARE(le32(bytes, 4), 1u);
    QCOMPARE(le32(bytes, 8), 2u);
    QCOMPARE(le32(bytes, 12), 4u);
    QCOMPARE(le32(bytes, 16), 80u);
    QCOMPARE(le32(bytes, 20), 9000u);
    QCOMPARE(bytes.mid(252, 8).toHex(), QByteArray("c0a8014600000000"));
    QCOMPARE(bytes.mid(316, 4).toHex(), QByteArray("c0a8015a"));
    QCOMPARE(bytes.mid(380, 4).toHex(), QByteArray("ffff0000"));
    QCOMPARE(bytes.mid(508, 6), QByteArray("00:11\0", 6));
    QCOMPARE(bytes.mid(732, 3), QByteArray("pw\0", 3));
    // Everything without a member is zero, IPv6 too.
    QCOMPARE(bytes.mid(764, 64), QByteArray(64, '\0'));
    QVERIFY(!IPCSet::writeNetwork(parsed(textOf(QJsonObject{{"ipaddr", "192.168.1.90"}})), &record));
}

void tst_IpcPages::searchShowsTheFoundCameras()
{
    // A connection that read no channel table filters by none of its own:
    // another connection's table does not count.
    QCOMPARE(m_sim.get("nvr", kPage).result, 0);
    QVERIFY(m_sim.reconnect("nvr"));
    const ParamDevsim::Reply unfiltered = m_sim.get("nvr", kPage, kSearchType);
    QCOMPARE(unfiltered.result, 0);
    QCOMPARE(addressesOf(unfiltered.document().array()),
             (QStringList{"192.168.1.101:9000", "192.168.1.101:9001", "192.168.1.120:9000"}));
    // The device has no factory table: a default read shows the current one.
    const ParamDevsim::Reply current = m_sim.get("nvr", kPage);
    QCOMPARE(current.result, 0);
    QCOMPARE(m_sim.get("nvr", kPage, 1200).text, current.text);
    const ParamDevsim::Reply search = m_sim.get("nvr", kPage, kSearchType);
    QCOMPARE(search.result, 0);
    const QJsonArray list = search.document().array();
    QCOMPARE(addressesOf(list), (QStringList{"192.168.1.101:9001", "192.168.1.120:9000"}));
    QCOMPARE(list.at(1)["devtype"].toString(), QStringLiteral("IPC-T"));
    QCOMPARE(list.at(1)["MacAddr"].toString(), QStringLiteral("00:11:22:33:44:20"));
}

void tst_IpcPages::writeNamesItsChannel_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<quint32>("selector");
    QTest::newRow("channel 40") << 40 << 0xFFFF0028u;
    QTest::newRow("channel 3") << 3 << 8u;
}

void tst_IpcPages::writeNamesItsChannel()
{
    QFETCH(int, channel);
    QFETCH(quint32, selector);
    QList<QByteArray> before;
    QVERIFY(m_sim.records("hvr", kPage, nullptr, &before));
    QCOMPARE(before.size(), 41);
    QCOMPARE(m_sim.get("hvr", kPage).result, 0);
    const QJsonObject element{{"boundchannel", channel}, {"ip", "192.168.9.40"}, {"port", 9100},
                              {"username", "viewer"}, {"password", "pw"}, {"protocol", 0}};
    QCOMPARE(m_sim.set("hvr", kPage, setText(0, QJsonArray{element})).result, 0);
    QList<QByteArray> after;
    QVERIFY(m_sim.records("hvr", kPage, nullptr, &after));
    QCOMPARE(after.size(), 41);
    QByteArray expected = before.at(channel);
    const auto put = [&expected](int at, const QByteArray &bytes) { expected.replace(at, bytes.size(), bytes); };
    QByteArray word(4, '\0');
    for (int i = 0; i < 4; ++i)
        word[i] = char(quint8(selector >> (8 * i)));
    put(4, word);
    put(12, QByteArray("\x8c\x23\x00\x00", 4));
    put(16, QByteArray("viewer") + QByteArray(30, '\0'));
    put(52, QByteArray("pw") + QByteArray(34, '\0'));
    put(89, QByteArray("\x00\x01", 2)); // protocol, and Enable when absent
    put(328, QByteArray("192.168.9.40") + QByteArray(52, '\0'));
    QCOMPARE(after.at(channel).toHex(), expected.toHex());
    for (int i = 0; i < 41; ++i) {
        if (i != channel)
            QCOMPARE(after.at(i), before.at(i));
    }
}

void tst_IpcPages::deleteDisablesAndTheTableShowsIt()
{
    QList<QByteArray> before;
    QVERIFY(m_sim.records("nvr", kPage, nullptr, &before));
    QCOMPARE(m_sim.get("nvr", kPage).result, 0);
    QCOMPARE(m_sim.set("nvr", kPage, setText(2, QJsonArray{QJsonObject{{"deleteindex", 1}}})).result, 0);
    QList<QByteArray> after;
    QVERIFY(m_sim.records("nvr", kPage, nullptr, &after));
    QByteArray expected = before.at(1);
    expected[90] = '\0';
    QCOMPARE(after.at(1).toHex(), expected.toHex());
    QCOMPARE(after.at(0), before.at(0));
    // The table of the held records shows the change without a device call.
    const ParamDevsim::Reply table = m_sim.get("nvr", kPage, kTableType);
    QCOMPARE(table.result, 0);
    QCOMPARE(table.document().array().at(1)["Enable"].toInt(), 0);
    QCOMPARE(table.document().array().at(0)["Enable"].toInt(), 1);
    // Channel 1 enabled again for the other cases.
    QCOMPARE(m_sim.set("nvr", kPage, setText(0, QJsonArray{QJsonObject{{"boundchannel", 1}, {"ip", "192.168.1.102"},
                                                                       {"port", 9000}, {"username", "admin"}}}))
                 .result,
             0);
}

void tst_IpcPages::editWritesOneChannel()
{
    QList<QByteArray> before;
    QVERIFY(m_sim.records("nvr", kPage, nullptr, &before));
    QCOMPARE(m_sim.get("nvr", kPage).result, 0);
    const QJsonObject element{{"boundchannel", 2}, {"ip", "192.168.1.103"}, {"port", 9000},
                              {"username", "admin"}, {"netmask_0", 255}, {"netmask_1", 255},
                              {"netmask_2", 0}, {"netmask_3", 0}, {"devalias", "Door"}, {"aliaspos", 1}};
    QCOMPARE(m_sim.set("nvr", kPage, setText(1, element)).result, 0);
    QList<QByteArray> after;
    QVERIFY(m_sim.records("nvr", kPage, nullptr, &after));
    QByteArray expected = before.at(2);
    expected.replace(284, 4, QByteArray("\xff\xff\x00\x00", 4));
    expected.replace(288, 5, QByteArray("Door\0", 5));
    expected[324] = '\x01';
    QCOMPARE(after.at(2).toHex(), expected.toHex());
    QCOMPARE(after.at(3), before.at(3));
}

void tst_IpcPages::reAddressedCameraShowsInTheNextSearch()
{
    QCOMPARE(m_sim.get("nvr", kPage).result, 0);
    QCOMPARE(m_sim.get("nvr", kPage, kSearchType).result, 0);
    const int sets = m_sim.setCount("nvr", kNetwork);
    const QJsonObject change{{"macaddr", "00:11:22:33:44:20"}, {"oldIPAddr", QJsonArray{192, 168, 1, 120}},
                             {"ipaddr", QJsonArray{192, 168, 1, 130}}, {"submask", QJsonArray{255, 255, 255, 0}},
                             {"gateway", QJsonArray{192, 168, 1, 1}}, {"mediaPort", 9000}};
    QCOMPARE(m_sim.set("nvr", kPage, setText(3, change)).result, 0);
    QCOMPARE(m_sim.setCount("nvr", kNetwork), sets + 1);
    const ParamDevsim::Reply search = m_sim.get("nvr", kPage, kSearchType);
    QCOMPARE(search.result, 0);
    QCOMPARE(addressesOf(search.document().array()), (QStringList{"192.168.1.101:9001", "192.168.1.130:9000"}));
}

void tst_IpcPages::refusedSetsSendNothing_data()
{
    QTest::addColumn<QString>("text");
    const QJsonObject one{{"boundchannel", 0}, {"ip", "192.168.1.101"}};
    QTest::newRow("null") << QStringLiteral("null");
    QTest::newRow("no JSON") << QStringLiteral("{\"type\": 0, \"data\": [");
    QTest::newRow("an array at the top") << textOf(QJsonArray{QJsonObject{{"type", 0}}});
    QTest::newRow("no type") << textOf(QJsonObject{{"data", QJsonArray{one}}});
    QTest::newRow("type 4") << setText(4, QJsonArray{one});
    QTest::newRow("type as text") << textOf(QJsonObject{{"type", "0"}, {"data", QJsonArray{one}}});
    QTest::newRow("empty channel list") << setText(0, QJsonArray{});
    QTest::newRow("more channels than held")
        << setText(0, QJsonArray{one, one, one, one, one});
    QTest::newRow("boundchannel naming no held record")
        << setText(0, QJsonArray{one, QJsonObject{{"boundchannel", 4}}});
    QTest::newRow("negative boundchannel") << setText(0, QJsonArray{QJsonObject{{"boundchannel", -1}}});
    QTest::newRow("boundchannel as text") << setText(0, QJsonArray{QJsonObject{{"boundchannel", "1"}}});
    QTest::newRow("element not an object") << setText(0, QJsonArray{1});
    QTest::newRow("channel data not an array") << setText(0, one);
    QTest::newRow("edit beyond the held records") << setText(1, QJsonObject{{"boundchannel", 4}});
    QTest::newRow("edit with a text password")
        << setText(1, QJsonObject{{"boundchannel", 0}, {"password", QJsonArray{1}}});
    QTest::newRow("deleteindex naming no held record")
        << setText(2, QJsonArray{QJsonObject{{"deleteindex", 0}}, QJsonObject{{"deleteindex", 9}}});
    QTest::newRow("empty delete list") << setText(2, QJsonArray{});
}

void tst_IpcPages::refusedSetsSendNothing()
{
    QFETCH(QString, text);
    QList<QByteArray> before;
    QVERIFY(m_sim.records("nvr", kPage, nullptr, &before));
    QCOMPARE(m_sim.get("nvr", kPage).result, 0);
    const int sets = m_sim.setCount("nvr", kPage);
    QCOMPARE(m_sim.set("nvr", kPage, text).result, -1);
    QCOMPARE(m_sim.setCount("nvr", kPage), sets);
    // Nothing of a refused set stays in the held records either.
    QCOMPARE(m_sim.get("nvr", kPage, kTableType).text, m_sim.get("nvr", kPage).text);
}

void tst_IpcPages::deviceFailures_data()
{
    pagefailures::addDeviceFailureRows({kPage});
    // The search list is read into a buffer: a refused search is a failed one.
    QTest::newRow("310: search fails") << kSearch << 0 << false << -1;
    QTest::newRow("310: a refused search is a failure") << kSearch << 2 << false << -1;
}

void tst_IpcPages::deviceFailures()
{
    QFETCH(int, page);
    if (page == kSearch) {
        QFETCH(int, injected);
        QFETCH(int, result);
        QCOMPARE(m_sim.get("nvr", kPage).result, 0);
        QVERIFY(m_sim.failNext("nvr", kSearch, injected));
        QCOMPARE(m_sim.get("nvr", kPage, kSearchType).result, result);
        return;
    }
    const QJsonObject element{{"boundchannel", 0}, {"ip", "192.168.1.101"}, {"port", 9000}};
    for (const QString &device : ParamDevsim::deviceIds()) {
        pagefailures::deviceFailure(m_sim, device, pagefailures::Read(kPage), setText(0, QJsonArray{element}));
        if (QTest::currentTestFailed())
            return;
    }
}

void tst_IpcPages::setNeedsAGetOnItsOwnConnection()
{
    const QString write = setText(0, QJsonArray{QJsonObject{{"boundchannel", 0}, {"ip", "192.168.1.10"}}});
    const QString remove = setText(2, QJsonArray{QJsonObject{{"deleteindex", 0}}});
    pagefailures::setNeedsAGetOnItsOwnConnection(m_sim, pagefailures::Read(kPage), remove, write);
    // A fresh connection holds no channel table, nor may it re-address a
    // device it did not search for.
    QVERIFY(m_sim.reconnect("ipc"));
    QCOMPARE(m_sim.get("ipc", kPage, kTableType).text, QStringLiteral("[]\n"));
    const int networkSets = m_sim.setCount("ipc", kNetwork);
    QCOMPARE(m_sim.set("ipc", kPage, setText(3, QJsonObject{{"ipaddr", QJsonArray{1, 2, 3, 4}}})).result, -1);
    QCOMPARE(m_sim.setCount("ipc", kNetwork), networkSets);
}

void tst_IpcPages::droppedDuringAGet()
{
    pagefailures::droppedDuringAGet(m_sim, "nvr", pagefailures::Read(kPage));
    pagefailures::droppedDuringAGet(m_sim, "nvr", pagefailures::Read(kPage, kSearchType, QString(), kSearch));
}

QTEST_GUILESS_MAIN(tst_IpcPages)
#include "tst_ipcpages.moc"

#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "comm/ktupgrade.h"

#include <QJsonArray>
#include <QtTest>

class tst_DeviceIteminfo : public QObject
{
    Q_OBJECT

private slots:
    void wiringRunsOnce();
    void defaultChannelName_data();
    void defaultChannelName();
    void loginKinds_data();
    void loginKinds();
    void logoutTellsThePages();
    void ftpUpgradeReason_data();
    void ftpUpgradeReason();
    void controlBits_data();
    void controlBits();
};

void tst_DeviceIteminfo::wiringRunsOnce()
{
    DeviceIteminfo later(false, nullptr);
    QVERIFY(later.m_ParamWrap == nullptr);
    later.CreateConnection();
    KTDevParamWrap *wrap = later.m_ParamWrap;
    QVERIFY(wrap != nullptr);
    later.CreateConnection();
    QCOMPARE(later.m_ParamWrap, wrap);
    QCOMPARE(later.findChildren<KTDevParamWrap *>().size(), 1);

    DeviceIteminfo now(true, nullptr);
    QVERIFY(now.m_ParamWrap != nullptr);
    QCOMPARE(now.WebPort, quint16(80));
    QCOMPARE(now.MediaPort, quint16(9000));
    QVERIFY(now.EnableHttpCheck);
    QCOMPARE(now.m_DevKind, 10);
}

void tst_DeviceIteminfo::defaultChannelName_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("analog");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::newRow("camera with one channel") << 4 << 1 << 0 << 0 << "CH1";
    QTest::newRow("NVR without analog channels") << 3 << 8 << 0 << 4 << "CH5";
    QTest::newRow("hybrid DVR kind 0 past the analog ones") << 0 << 8 << 4 << 4 << "CH5";
    QTest::newRow("hybrid DVR kind 1 past the analog ones") << 1 << 8 << 4 << 4 << "IP_CH1";
    QTest::newRow("hybrid DVR kind 1 analog channel") << 1 << 8 << 4 << 3 << "CH4";
    QTest::newRow("IP recorder of kind 6") << 6 << 8 << 0 << 2 << "IP_CH3";
}

void tst_DeviceIteminfo::defaultChannelName()
{
    QFETCH(int, kind);
    QFETCH(int, channels);
    QFETCH(int, analog);
    QFETCH(int, index);
    QFETCH(QString, name);
    DeviceIteminfo device(false, nullptr);
    device.m_DevKind = kind;
    device.ChannelNum = channels;
    device.AnalogNum = analog;
    QCOMPARE(device.defaultChannelName(index), name);
}

void tst_DeviceIteminfo::loginKinds_data()
{
    QTest::addColumn<int>("loginType");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<bool>("p2pId");
    QTest::addColumn<bool>("paramApi");
    QTest::newRow("address login, own SDK") << 0 << 0 << false << true;
    QTest::newRow("P2P id type 2, ONVIF") << 2 << 3 << true << true;
    QTest::newRow("P2P id type 5, Hikvision") << 5 << 1 << true << false;
    QTest::newRow("login type 6, Dahua") << 6 << 2 << false << false;
}

void tst_DeviceIteminfo::loginKinds()
{
    QFETCH(int, loginType);
    QFETCH(int, vendor);
    QFETCH(bool, p2pId);
    QFETCH(bool, paramApi);
    DeviceIteminfo device(false, nullptr);
    device.LoginType = loginType;
    device.FactoryType = vendor;
    QCOMPARE(device.isP2pIdLogin(), p2pId);
    QCOMPARE(device.hasParamApi(), paramApi);
}

void tst_DeviceIteminfo::logoutTellsThePages()
{
    DeviceIteminfo device(false, nullptr);
    device.ID = 42;
    device.m_bOnline = true;
    device.m_LoginStatus = 14;
    QSignalSpy logout(&device, &DeviceIteminfo::DevLogout);
    device.logout(false);
    QCOMPARE(logout.count(), 1);
    QCOMPARE(logout.first().at(0).toULongLong(), qulonglong(42));
    QCOMPARE(logout.first().at(1).toInt(), -1);
    QVERIFY(!device.m_bOnline);
    // The last status code stays until the next login.
    QVERIFY(device.isOnline());
    device.logout(true);
    QVERIFY(!device.isOnline());
}

void tst_DeviceIteminfo::ftpUpgradeReason_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("reason");
    QTest::newRow("new firmware") << R"({"status": 3})" << 3;
    QTest::newRow("no new firmware") << R"({"status": 0})" << 0;
    QTest::newRow("status missing") << R"({"other": 1})" << 0;
    QTest::newRow("not JSON") << "status=3" << -1;
}

void tst_DeviceIteminfo::ftpUpgradeReason()
{
    QFETCH(QString, reply);
    QFETCH(int, reason);
    ktUpgrade upgrade;
    QCOMPARE(ktUpgrade::ftpUpgradeReason(upgrade.parseUpgradeInfo(reply)), reason);
}

void tst_DeviceIteminfo::controlBits_data()
{
    QTest::addColumn<QJsonObject>("info");
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("bit");
    QTest::addColumn<bool>("set");
    QTest::newRow("ControlBit bit 25") << QJsonObject{{"ControlBit", 0x2000000}} << 0 << 25 << true;
    QTest::newRow("ControlBit bit 24 clear") << QJsonObject{{"ControlBit", 0x2000000}} << 0 << 24 << false;
    QTest::newRow("array bit 41") << QJsonObject{{"ControlBitArray", QJsonArray{0, 0x200}}} << 4 << 41 << true;
    QTest::newRow("array too short") << QJsonObject{{"ControlBitArray", QJsonArray{0}}} << 4 << 41 << false;
    QTest::newRow("array missing") << QJsonObject() << 4 << 3 << false;
    QTest::newRow("unknown word") << QJsonObject{{"ControlBit", -1}} << 7 << 0 << false;
}

void tst_DeviceIteminfo::controlBits()
{
    QFETCH(QJsonObject, info);
    QFETCH(int, word);
    QFETCH(int, bit);
    QFETCH(bool, set);
    KTDevParamWrap wrap;
    wrap.init(info, 3, 0, false);
    QCOMPARE(wrap.testControlBit(word, bit), set);
}

QTEST_MAIN(tst_DeviceIteminfo)
#include "tst_deviceiteminfo.moc"

#include "alarms/devmsgdistributor.h"
#include "comm/deviceiteminfo.h"

#include <QtTest>

class tst_DevMsgDistributor : public QObject
{
    Q_OBJECT

private slots:
    void alarmTypes_data();
    void alarmTypes();
    void jsonMessagesAreCopied();
};

void tst_DevMsgDistributor::alarmTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("queued");
    QTest::newRow("device offline") << 17 << true;
    QTest::newRow("motion") << 191 << true;
    QTest::newRow("last of the table") << 861 << true;
    QTest::newRow("device disk alarm is not handled") << 3 << false;
    QTest::newRow("switch port alarm is not handled") << 16 << false;
    QTest::newRow("unknown") << 999 << false;
}

void tst_DevMsgDistributor::alarmTypes()
{
    QFETCH(int, type);
    QFETCH(bool, queued);
    DevMsgDistributor distributor;
    DeviceIteminfo device(false, nullptr);
    DeviceIteminfo other(false, nullptr);
    DevTime time;
    time.year = 2024;
    time.second = 9;
    distributor.postAlarm(&device, type, 0x5, 1, time);
    const QList<DevMsgDistributor::CachedAlarm> cached = distributor.cachedAlarms(&device);
    QCOMPARE(cached.size(), queued ? 1 : 0);
    if (queued) {
        QCOMPARE(cached.first().alarmType, type);
        QCOMPARE(cached.first().channelBits, qulonglong(0x5));
        QCOMPARE(cached.first().state, 1);
        QCOMPARE(cached.first().time.second, quint8(9));
    }
    // Per device: nothing of it reaches another device's cache.
    QVERIFY(distributor.cachedAlarms(&other).isEmpty());
    distributor.postAlarm(nullptr, 17, 0, 1, time);
    QVERIFY(distributor.cachedAlarms(nullptr).isEmpty());
}

void tst_DevMsgDistributor::jsonMessagesAreCopied()
{
    DevMsgDistributor distributor;
    DeviceIteminfo device(false, nullptr);
    QByteArray message("{\"logInfo\":{\"MainType\":6,\"Operation\":19,\"SubType\":0}}\n");
    distributor.postJsonAlarm(&device, message.constData(), message.size());
    message.fill('x');
    distributor.postJsonAlarm(&device, message.constData(), 0);
    const QList<DevMsgDistributor::CachedAlarm> cached = distributor.cachedAlarms(&device);
    QCOMPARE(cached.size(), 1);
    QCOMPARE(cached.first().kind, 15);
    QCOMPARE(cached.first().json, QByteArray("{\"logInfo\":{\"MainType\":6,\"Operation\":19,\"SubType\":0}}\n"));
}

QTEST_MAIN(tst_DevMsgDistributor)
#include "tst_devmsgdistributor.moc"

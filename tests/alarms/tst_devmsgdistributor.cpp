#include "alarms/devmsgdistributor.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "model/ktchanneldata.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"

#include <cstring>

#include <QtTest>

class tst_DevMsgDistributor : public QObject
{
    Q_OBJECT

private slots:
    void alarmTypes_data();
    void alarmTypes();
    void jsonMessagesAreCopied();
    void deviceEvents_data();
    void deviceEvents();
    void channelAlarmStates();
    void videoLoss();
    void cleanupTestCase();
};

// Sessions that went with table tasks pending waited on "base".
void tst_DevMsgDistributor::cleanupTestCase()
{
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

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

void tst_DevMsgDistributor::deviceEvents_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("queued");
    QTest::newRow("disk state") << 213 << true;
    QTest::newRow("device disk alarm is not handled") << 3 << false;
}

void tst_DevMsgDistributor::deviceEvents()
{
    QFETCH(int, type);
    QFETCH(bool, queued);
    DevMsgDistributor distributor;
    DeviceIteminfo device(false, nullptr);
    const DevTime time = dateTimeTextToDevTime(QStringLiteral("2024-03-02 01:04:05"));
    qulonglong packed = 0;
    std::memcpy(&packed, &time, sizeof(packed));
    distributor.postEvent(&device, type, 4, packed);
    const QList<DevMsgDistributor::CachedAlarm> cached = distributor.cachedAlarms(&device);
    QCOMPARE(cached.size(), queued ? 1 : 0);
    if (queued) {
        QCOMPARE(cached.first().alarmType, type);
        QCOMPARE(cached.first().state, 4);
        QCOMPARE(cached.first().channelBits, qulonglong(0));
        QCOMPARE(devTimeToDateTime(cached.first().time), QDateTime(QDate(2024, 3, 2), QTime(1, 4, 5)));
    }
}

void tst_DevMsgDistributor::channelAlarmStates()
{
    // Device-login mode: the session's own channel records.
    DeviceSessionServices::install();
    deviceLoginMode = 1;
    DevMsgDistributor distributor;
    DeviceIteminfo device(true, nullptr);
    device.updateChannelCount(3, 0);
    QCOMPARE(device.m_ChnList.size(), 3);
    QSignalSpy changed(&distributor, &DevMsgDistributor::channelAlarmChanged);
    distributor.updateChannelAlarmStates(&device, 191, 1, true);
    distributor.updateChannelAlarmStates(&device, 192, -1, true);
    QCOMPARE(device.m_ChnList.at(1)->m_activeAlarmTypes, (QList<int>{191, 192}));
    QCOMPARE(device.m_ChnList.at(0)->m_activeAlarmTypes, QList<int>{192});
    distributor.updateChannelAlarmStates(&device, 191, 1, false);
    distributor.updateChannelAlarmStates(&device, 191, 1, false);
    QCOMPARE(device.m_ChnList.at(1)->m_activeAlarmTypes, QList<int>{192});
    QCOMPARE(changed.count(), 6);
    QCOMPARE(changed.first().at(1).toInt(), 191);
    QCOMPARE(changed.first().at(2).toBool(), true);
    deviceLoginMode = 0;
    DeviceSessionListener::setListener(nullptr);
}

void tst_DevMsgDistributor::videoLoss()
{
    DevMsgDistributor distributor;
    DeviceIteminfo device(false, nullptr);
    device.ID = 77;
    QSignalSpy lost(&distributor, &DevMsgDistributor::videoLossChanged);
    distributor.updateVideoLoss(&device, 3, true);
    distributor.updateVideoLoss(nullptr, 3, true);
    QCOMPARE(lost.count(), 1);
    QCOMPARE(lost.first(), (QList<QVariant>{qulonglong(77), 3, true}));
}

QTEST_MAIN(tst_DevMsgDistributor)
#include "tst_devmsgdistributor.moc"

#include "model/ktchanneldata.h"
#include "storage/localconfig.h"

#include <QtTest>

// A channel's preview status follows its device: 0 offline, 1 online,
// 2 online and playing, 3 offline while a cell still shows it, 6 asleep.
class tst_ChannelStates : public QObject
{
    Q_OBJECT

private slots:
    void followsTheDevice_data();
    void followsTheDevice();
    void switchAlarmStatus_data();
    void switchAlarmStatus();
};

void tst_ChannelStates::followsTheDevice_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("deviceState");
    QTest::addColumn<int>("after");
    QTest::addColumn<QVariantList>("videoStates");
    QTest::newRow("offline channel comes online") << 0 << 0 << 1 << QVariantList{};
    QTest::newRow("playing channel keeps playing") << 2 << 0 << 2 << QVariantList{};
    QTest::newRow("shown while offline restarts") << 3 << 0 << 1 << QVariantList{false};
    QTest::newRow("sleeping channel wakes") << 6 << 0 << 1 << QVariantList{false};
    QTest::newRow("alarm state comes online") << 4 << 0 << 1 << QVariantList{};
    QTest::newRow("playing channel loses its device") << 2 << 2 << 3 << QVariantList{true};
    QTest::newRow("playing alarm loses its device") << 5 << 2 << 3 << QVariantList{true};
    QTest::newRow("online channel goes offline") << 1 << 2 << 0 << QVariantList{};
    QTest::newRow("playing channel falls asleep") << 2 << 3 << 6 << QVariantList{true};
    QTest::newRow("offline channel asleep") << 0 << 3 << 6 << QVariantList{};
    QTest::newRow("logout whatever the state") << 2 << 1 << 0 << QVariantList{};
    QTest::newRow("unknown device state") << 2 << 9 << 2 << QVariantList{};
}

void tst_ChannelStates::followsTheDevice()
{
    QFETCH(int, before);
    QFETCH(int, deviceState);
    QFETCH(int, after);
    QFETCH(QVariantList, videoStates);
    deviceLoginMode = 0;
    ktChannelData channel;
    channel.m_previewStatus = before;
    channel.m_activeAlarmTypes = {191, 192};
    QSignalSpy video(&channel, &ktChannelData::videoState);
    channel.syncStatusWithDevice(deviceState);
    QCOMPARE(channel.m_previewStatus, after);
    QVariantList emitted;
    for (const QList<QVariant> &arguments : video)
        emitted << arguments.first();
    QCOMPARE(emitted, videoStates);
    // Offline and logged-out channels have no active alarm left.
    const bool cleared = deviceState == 1 || deviceState == 2;
    QCOMPARE(channel.m_activeAlarmTypes.isEmpty(), cleared);
}

void tst_ChannelStates::switchAlarmStatus_data()
{
    QTest::addColumn<int>("offline");
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("emissions");
    QTest::newRow("online takes the flag") << 0 << true << 18 << 1;
    QTest::newRow("offline clears it") << 2 << false << 0 << 0;
    QTest::newRow("logged out clears it") << 1 << false << 0 << 0;
}

void tst_ChannelStates::switchAlarmStatus()
{
    QFETCH(int, offline);
    QFETCH(bool, online);
    QFETCH(int, flag);
    QFETCH(int, emissions);
    ktChannelData channel;
    channel.m_statusFlag = 7;
    QSignalSpy alarm(&channel, &ktChannelData::switchAlarmStatus);
    channel.setSwitchAlarmStatus(offline, 18);
    QCOMPARE(channel.m_online, online);
    QCOMPARE(channel.m_statusFlag, flag);
    QCOMPARE(alarm.count(), emissions);
}

QTEST_MAIN(tst_ChannelStates)
#include "tst_channelstates.moc"

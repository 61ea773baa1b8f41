#include "model/channelconnectstate.h"

#include <QtTest>

// A channel's connect status as its device reports it: connected (2, 3),
// asleep (6), anything else offline; the tree and the device view differ on
// whether an asleep channel raises no switch alarm.
class tst_ChannelConnectState : public QObject
{
    Q_OBJECT

private slots:
    void meaning_data();
    void meaning();
};

void tst_ChannelConnectState::meaning_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("deviceState");
    QTest::addColumn<int>("treeOffline");
    QTest::addColumn<int>("deviceViewOffline");
    QTest::newRow("connected") << 2 << 0 << 0 << 0;
    QTest::newRow("connected, playing") << 3 << 0 << 0 << 0;
    QTest::newRow("asleep") << 6 << 3 << 0 << 2;
    QTest::newRow("not connected") << 0 << 2 << 2 << 2;
    QTest::newRow("connecting") << 1 << 2 << 2 << 2;
    QTest::newRow("unknown status") << 42 << 2 << 2 << 2;
    QTest::newRow("no answer") << -1 << 2 << 2 << 2;
}

void tst_ChannelConnectState::meaning()
{
    QFETCH(int, status);
    QFETCH(int, deviceState);
    QFETCH(int, treeOffline);
    QFETCH(int, deviceViewOffline);
    QCOMPARE(ChannelConnectState::deviceState(status), deviceState);
    QCOMPARE(ChannelConnectState::switchAlarmOffline(status), treeOffline);
    QCOMPARE(ChannelConnectState::deviceViewOffline(status), deviceViewOffline);
}

QTEST_APPLESS_MAIN(tst_ChannelConnectState)
#include "tst_channelconnectstate.moc"

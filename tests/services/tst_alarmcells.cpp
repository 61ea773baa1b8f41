// The live cells the alarm distributor marks a report in: the cells provided
// last are reached, channel by channel in the device's order, with the alarm
// type or the video loss the report says, before the distributor tells its
// listeners or queues the report; with none provided the distributor marks
// nothing and does the rest as before.
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "model/ktchanneldata.h"
#include "services/alarms/alarmcells.h"
#include "services/alarms/devmsgdistributor.h"
#include "storage/localconfig.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace AlarmCellsTest {

// Writes "alarm <channel> <type> <on>" and "loss <device> <channel> <on>"
// for every call; whenCalled adds what the caller had done by then.
class RecordingCells : public AlarmCells
{
public:
    QStringList calls;
    std::function<QString()> whenCalled;

protected:
    void setAlarmState(ktChannelData *channel, int alarmType, bool active) override
    {
        record(QStringLiteral("alarm %1 %2 %3").arg(channel->m_channelNo).arg(alarmType).arg(int(active)));
    }
    void setVideoLost(qint64 deviceId, quint16 channelNo, bool lost) override
    {
        record(QStringLiteral("loss %1 %2 %3").arg(deviceId).arg(channelNo).arg(int(lost)));
    }

private:
    void record(const QString &call) { calls << (whenCalled ? call + whenCalled() : call); }
};

} // namespace AlarmCellsTest

using AlarmCellsTest::RecordingCells;

class tst_AlarmCells : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void lastProvidedAreReached();
    void distributorReachesCells_data();
    void distributorReachesCells();
    void noCellsNothingMarked();
    void videoLossAlarmMarkedBeforeQueued();

private:
    // What the distributor is asked: "loss" updateVideoLoss, "alarm"
    // postAlarm, "state" updateChannelAlarmStates.
    void ask(DevMsgDistributor &distributor, const QString &call, int code, qlonglong channel, bool on);

    DeviceIteminfo *m_device = nullptr;
    QObject m_channels;
};

void tst_AlarmCells::initTestCase()
{
    // Device-login mode: the device's own channel records, three of them.
    DeviceSessionServices::install();
    deviceLoginMode = 1;
    m_device = new DeviceIteminfo(true, nullptr);
    m_device->ID = 7;
    m_device->ChannelNum = 3;
    for (int number = 0; number < 3; ++number) {
        auto *channel = new ktChannelData(&m_channels);
        channel->m_deviceId = 7;
        channel->m_channelNo = qulonglong(number);
        m_device->m_ChnList << channel;
    }
}

void tst_AlarmCells::init()
{
    QCOMPARE(AlarmCells::provided(), static_cast<AlarmCells *>(nullptr));
}

void tst_AlarmCells::cleanup()
{
    AlarmCells::provide(nullptr);
    for (ktChannelData *channel : qAsConst(m_device->m_ChnList))
        channel->m_activeAlarmTypes.clear();
}

void tst_AlarmCells::cleanupTestCase()
{
    m_device->m_ChnList.clear();
    delete m_device;
    deviceLoginMode = 0;
    DeviceSessionListener::setListener(nullptr);
}

void tst_AlarmCells::ask(DevMsgDistributor &distributor, const QString &call, int code, qlonglong channel, bool on)
{
    if (call == QLatin1String("loss"))
        distributor.updateVideoLoss(m_device, int(channel), on);
    else if (call == QLatin1String("alarm"))
        distributor.postAlarm(m_device, code, qulonglong(channel), on ? 1 : 0, DevTime());
    else
        distributor.updateChannelAlarmStates(m_device, code, int(channel), on);
}

void tst_AlarmCells::lastProvidedAreReached()
{
    RecordingCells first;
    RecordingCells second;
    AlarmCells::provide(&first);
    AlarmCells::provide(&second);
    QCOMPARE(AlarmCells::provided(), static_cast<AlarmCells *>(&second));
    AlarmCells::showVideoLoss(7, 2, true);
    AlarmCells::showAlarmState(m_device->m_ChnList.at(1), 191, false);
    QVERIFY(first.calls.isEmpty());
    QCOMPARE(second.calls, (QStringList{"loss 7 2 1", "alarm 1 191 0"}));

    AlarmCells::provide(nullptr);
    AlarmCells::showVideoLoss(7, 2, false);
    QCOMPARE(second.calls.size(), 2);
}

void tst_AlarmCells::distributorReachesCells_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("code");
    QTest::addColumn<qlonglong>("channel");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QStringList>("reached");
    QTest::newRow("video loss of one channel") << "loss" << 0 << 1LL << true
        << QStringList{"loss 7 1 1", "told 7 1 1"};
    QTest::newRow("video back on every channel, in order") << "loss" << 0 << -1LL << false
        << QStringList{"loss 7 0 0", "loss 7 1 0", "loss 7 2 0", "told 7 -1 0"};
    QTest::newRow("video loss past the 16-bit channels") << "loss" << 0 << 0x10000LL << true
        << QStringList{"told 7 65536 1"};
    QTest::newRow("video-loss alarm starts") << "alarm" << 189 << 2LL << true << QStringList{"loss 7 2 1"};
    QTest::newRow("video-loss alarm ends") << "alarm" << 189 << 2LL << false << QStringList{"loss 7 2 0"};
    QTest::newRow("video-loss alarm past the 16-bit channels") << "alarm" << 189 << 0x10000LL << true
        << QStringList{};
    QTest::newRow("motion alarm marks no cell when it comes") << "alarm" << 191 << 1LL << true << QStringList{};
    QTest::newRow("alarm state of one channel") << "state" << 191 << 1LL << true
        << QStringList{"alarm 1 191 1", "told 1 191 1"};
    QTest::newRow("alarm state of every channel, in order") << "state" << 192 << -1LL << false
        << QStringList{"alarm 0 192 0", "told 0 192 0", "alarm 1 192 0", "told 1 192 0",
                       "alarm 2 192 0", "told 2 192 0"};
}

void tst_AlarmCells::distributorReachesCells()
{
    QFETCH(QString, call);
    QFETCH(int, code);
    QFETCH(qlonglong, channel);
    QFETCH(bool, on);
    QFETCH(QStringList, reached);
    RecordingCells cells;
    AlarmCells::provide(&cells);
    DevMsgDistributor distributor;
    // The listeners' signals go into the same list, to show the order.
    connect(&distributor, &DevMsgDistributor::videoLossChanged, this,
            [&cells](qulonglong device, int number, bool lost) {
                cells.calls << QStringLiteral("told %1 %2 %3").arg(device).arg(number).arg(int(lost));
            });
    connect(&distributor, &DevMsgDistributor::channelAlarmChanged, this,
            [&cells](ktChannelData *record, int type, bool active) {
                cells.calls << QStringLiteral("told %1 %2 %3").arg(record->m_channelNo).arg(type).arg(int(active));
            });
    ask(distributor, call, code, channel, on);
    QCOMPARE(cells.calls, reached);
    distributor.removeDevice(m_device);
}

// As in a client or a test without a live page: the channels' alarm codes,
// the signals and the queue are as with cells, and nothing else happens.
void tst_AlarmCells::noCellsNothingMarked()
{
    DevMsgDistributor distributor;
    QSignalSpy lost(&distributor, &DevMsgDistributor::videoLossChanged);
    QSignalSpy changed(&distributor, &DevMsgDistributor::channelAlarmChanged);
    distributor.updateVideoLoss(m_device, -1, true);
    distributor.postAlarm(m_device, 189, 1, 1, DevTime());
    distributor.updateChannelAlarmStates(m_device, 191, -1, true);
    QCOMPARE(lost.count(), 1);
    QCOMPARE(changed.count(), 3);
    QCOMPARE(distributor.cachedAlarms(m_device).size(), 1);
    for (ktChannelData *record : qAsConst(m_device->m_ChnList))
        QCOMPARE(record->m_activeAlarmTypes, QList<int>{191});
    distributor.removeDevice(m_device);
}

// The cells show a video loss at once: the report is queued only after.
void tst_AlarmCells::videoLossAlarmMarkedBeforeQueued()
{
    RecordingCells cells;
    AlarmCells::provide(&cells);
    DevMsgDistributor distributor;
    cells.whenCalled = [&distributor, this] {
        return QStringLiteral(" after %1 queued").arg(distributor.cachedAlarms(m_device).size());
    };
    distributor.postAlarm(m_device, 189, 0, 1, DevTime());
    distributor.postAlarm(m_device, 189, 0, 0, DevTime());
    QCOMPARE(cells.calls, (QStringList{"loss 7 0 1 after 0 queued", "loss 7 0 0 after 1 queued"}));
    QCOMPARE(distributor.cachedAlarms(m_device).size(), 2);
    distributor.removeDevice(m_device);
}

QTEST_MAIN(tst_AlarmCells)
#include "tst_alarmcells.moc"

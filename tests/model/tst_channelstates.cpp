/*
 * Drives channel objects, alone or in a small tree around one device, through device state changes
 * and compares preview status, online flag, alarm list and emitted signals with expected values.
 * The tests on a bare channel hand it a state code directly. The tree tests first call build(),
 * which pairs channels with connection records, and then pass the device to the model's report
 * methods. Nearly all state is local to a test; the exceptions are the device login mode, the
 * registered tree services and the logging filter, which are global.
 */
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "storage/localconfig.h"

#include <QLoggingCategory>
#include <QtTest>

#include "support/logcapture.h"
#include "treefixture.h"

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
    void channelInLiveCellComesOnlineInOneReport();
    void devicePerChannelReport_data();
    void devicePerChannelReport();
    void logoutClearsEveryChannel();
    void statusReportOfKindOneKeepsPreviewStatus();
    void deviceGroupFollowsItsDevice();
    void previewStatusAndAlarms();
    void reportForDeviceWithoutChannelsChangesNothing();

private:
    // Each tree test makes its own as a local, so no status carries over between data rows.
    // device.m_ParamWrap points at wrap inside the same object, so a Tree must stay in place once
    // build() has run.
    struct Tree
    {
        ktTreeModel model;
        DeviceIteminfo device{false};
        // Owns the channel records.
        KTDevParamWrap wrap;
    };
    // A device of three channels (group 10) with channel records of the given
    // connect statuses.
    static void build(Tree &tree, const QList<int> &statuses);
};

void tst_ChannelStates::build(Tree &tree, const QList<int> &statuses)
{
    tree.device.ID = 1;
    tree.device.GroupID = 10;
    tree.device.m_ParamWrap = &tree.wrap;
    QList<TreeFixture::ChannelRow> channels;
    // Index n ties the parts together: record n in the wrap's list, channel ID 100 + n and channel
    // number n. With {2, 255}, channel 100 has connect status 2 and channel 101 has 255.
    for (int n = 0; n < statuses.size(); ++n) {
        auto *record = new KTDevParamWrap::ChannelRecord{};
        // The cast keeps only 8 bits, so statuses must lie between 0 and 255. The 255 of the
        // disconnected rows is the largest that survives it.
        record->connectStatus = quint8(statuses.at(n));
        tree.wrap.m_ChannelList.append(record);
        channels.append({qulonglong(100 + n), QStringLiteral("CH%1").arg(n + 1), 10, 1, qulonglong(n)});
    }
    // Group 10 has to be among the groups, because the channel rows and device.GroupID refer to it
    // and findGroup(10) looks it up later.
    TreeFixture::load(tree.model,
                      {{1, QStringLiteral("Devices"), 0, 1}, {2, QStringLiteral("Custom"), 0, 1},
                       {10, QStringLiteral("NVR"), 1, 1}},
                      channels);
}

void tst_ChannelStates::followsTheDevice_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("deviceState");
    QTest::addColumn<int>("after");
    // Holds the argument of every expected videoState emission, in order. An empty list demands
    // that the signal stays silent.
    QTest::addColumn<QVariantList>("videoStates");
    QTest::newRow("offline channel comes online") << 0 << 0 << 1 << QVariantList{};
    QTest::newRow("playing channel keeps playing") << 2 << 0 << 2 << QVariantList{};
    // Coming online from 3 or 6 ends at 1 with one false emission, while 0 and 4 reach 1 without a
    // signal.
    QTest::newRow("shown while offline restarts") << 3 << 0 << 1 << QVariantList{false};
    QTest::newRow("sleeping channel wakes") << 6 << 0 << 1 << QVariantList{false};
    QTest::newRow("alarm state comes online") << 4 << 0 << 1 << QVariantList{};
    // Losing the device turns both playing statuses, 2 and 5, into 3 and emits true. A channel
    // that is online but not playing drops to 0 silently.
    QTest::newRow("playing channel loses its device") << 2 << 2 << 3 << QVariantList{true};
    QTest::newRow("playing alarm loses its device") << 5 << 2 << 3 << QVariantList{true};
    QTest::newRow("online channel goes offline") << 1 << 2 << 0 << QVariantList{};
    QTest::newRow("playing channel falls asleep") << 2 << 3 << 6 << QVariantList{true};
    QTest::newRow("offline channel asleep") << 0 << 3 << 6 << QVariantList{};
    QTest::newRow("logout whatever the state") << 2 << 1 << 0 << QVariantList{};
    // A state outside 0 to 3 is ignored: the status stays 2, nothing is emitted and the alarm list
    // is kept.
    QTest::newRow("unknown device state") << 2 << 9 << 2 << QVariantList{};
}

void tst_ChannelStates::followsTheDevice()
{
    QFETCH(int, before);
    QFETCH(int, deviceState);
    QFETCH(int, after);
    QFETCH(QVariantList, videoStates);
    // This variable lives outside the test object. Setting it for every row keeps the results
    // independent of a value left there earlier.
    deviceLoginMode = 0;
    ktChannelData channel;
    channel.m_previewStatus = before;
    // The list starts filled so that the last check can tell a cleared list from an untouched one.
    channel.m_activeAlarmTypes = {191, 192};
    QSignalSpy video(&channel, &ktChannelData::videoState);
    channel.syncStatusWithDevice(deviceState);
    QCOMPARE(channel.m_previewStatus, after);
    QVariantList emitted;
    // Flattens the recorded emissions into one list, so a single comparison covers their number,
    // order and values. A second, unexpected emission fails the row as well.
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
    // Every row starts from flag 7 and passes 18. First argument 0 stores 18 and emits once; 1 or
    // 2 stores 0 and emits nothing.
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
    // 7 differs from both expected results, 18 and 0, so either one proves that the call wrote the
    // field.
    channel.m_statusFlag = 7;
    QSignalSpy alarm(&channel, &ktChannelData::switchAlarmStatus);
    channel.setSwitchAlarmStatus(offline, 18);
    QCOMPARE(channel.m_online, online);
    QCOMPARE(channel.m_statusFlag, flag);
    QCOMPARE(alarm.count(), emissions);
}

void tst_ChannelStates::channelInLiveCellComesOnlineInOneReport()
{
    // The services object is a local registered by address, so it has to be unregistered before it
    // goes out of scope.
    TreeFixture::Services services;
    ktTreeModelServices::setServices(&services);
    // Debug messages of a disabled category are dropped before they reach a handler, so the
    // category is enabled before the call whose log lines are checked.
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.tree.debug=true"));
    ktChannelData channel;
    services.shownInCells << &channel;
    QSignalSpy video(&channel, &ktChannelData::videoState);
    {
        LogCapture log;
        // Because a cell shows the channel, this one report takes it from 0 to 3 and then from 3
        // to 1. A channel outside the cells goes straight from 0 to 1. The final status is the
        // same, so the log lines and the single false emission are what reveal the middle step.
        channel.syncStatusWithDevice(0);
        const QString lines = log.lines().join(QLatin1Char('\n'));
        QVERIFY(lines.contains(QStringLiteral("set to CH_OFFLINE_ON_PLAYING")));
        QVERIFY(lines.contains(QStringLiteral("set to CH_ONLINE and start stream")));
    }
    QLoggingCategory::setFilterRules(QString());
    ktTreeModelServices::setServices(nullptr);
    QCOMPARE(channel.m_previewStatus, 1);
    QCOMPARE(video.count(), 1);
    QCOMPARE(video.at(0).at(0).toBool(), false);
}

void tst_ChannelStates::devicePerChannelReport_data()
{
    QTest::addColumn<int>("connectStatus");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("online");
    // The channel's own record decides here: 2 and 3 count as connected, 6 gives status 6 but
    // still sets the online flag, and 255 means offline, which becomes 3 instead of 0 if the
    // channel was playing.
    QTest::newRow("connected channel") << 2 << 0 << 1 << true;
    QTest::newRow("connecting channel") << 3 << 0 << 1 << true;
    QTest::newRow("playing channel keeps playing") << 2 << 2 << 2 << true;
    QTest::newRow("sleeping channel") << 6 << 1 << 6 << true;
    QTest::newRow("disconnected channel") << 255 << 1 << 0 << false;
    QTest::newRow("disconnected while playing") << 255 << 2 << 3 << false;
}

void tst_ChannelStates::devicePerChannelReport()
{
    QFETCH(int, connectStatus);
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(bool, online);
    Tree tree;
    // Channel 100 gets connect status 2 in every row and serves as a control: it must reach status
    // 1 whatever happens to channel 101.
    build(tree, {2, connectStatus});
    ktChannelData *channel = tree.model.findChannel(101);
    channel->m_previewStatus = before;
    QSignalSpy rows(&tree.model, &QAbstractItemModel::dataChanged);
    tree.model.updateChStates(&tree.device, -1, true, 0);
    QCOMPARE(channel->m_previewStatus, after);
    QCOMPARE(channel->m_online, online);
    QCOMPARE(tree.model.findChannel(100)->m_previewStatus, 1);
    // Two emissions for two channels, even in the row where channel 101 keeps status 2 throughout.
    QCOMPARE(rows.count(), 2);
}

void tst_ChannelStates::logoutClearsEveryChannel()
{
    Tree tree;
    build(tree, {2, 2, 6});
    const QList<int> before{2, 5, 6};
    for (int n = 0; n < 3; ++n) {
        tree.model.findChannel(100 + n)->m_previewStatus = before.at(n);
        tree.model.findChannel(100 + n)->m_activeAlarmTypes = {191};
    }
    tree.device.m_ConnState = 1;
    // The records still say 2, 2 and 6, none of which leads to offline in the per-channel report.
    // With the third argument false and m_ConnState 1, all three channels end at 0 regardless.
    tree.model.updateChStates(&tree.device, -1, false, 0);
    for (int n = 0; n < 3; ++n) {
        ktChannelData *channel = tree.model.findChannel(100 + n);
        QCOMPARE(channel->m_previewStatus, 0);
        QVERIFY(channel->m_activeAlarmTypes.isEmpty());
        QVERIFY(!channel->m_online);
    }
}

void tst_ChannelStates::statusReportOfKindOneKeepsPreviewStatus()
{
    Tree tree;
    build(tree, {255, 2});
    ktChannelData *channel = tree.model.findChannel(101);
    channel->m_previewStatus = 0;
    // With 1 as second and last argument, instead of -1 and 0, the records reach only m_online:
    // 255 gives false and 2 gives true. Channel 101 would otherwise have gone from 0 to 1.
    tree.model.updateChStates(&tree.device, 1, true, 1);
    QCOMPARE(channel->m_previewStatus, 0);
    QVERIFY(channel->m_online);
    QVERIFY(!tree.model.findChannel(100)->m_online);
    // The device view has no rows yet: its report changes nothing.
    tree.model.applySwitchAlarmStates(&tree.device, -1, true);
}

void tst_ChannelStates::deviceGroupFollowsItsDevice()
{
    Tree tree;
    build(tree, {2});
    ktGroupData *group = tree.model.findGroup(10);
    tree.device.m_LoginStatus = 1;
    tree.device.SupportFaceOP = true;
    tree.device.support_human_vehicle_search = true;
    tree.model.updateGrpIconStatusForDev(&tree.device);
    // m_state runs opposite to the login status: logged in (1) gives 0, logged out (0) gives 1.
    // The group pointer is fetched once, so the update has to change the existing object.
    QCOMPARE(group->m_state, 0);
    QVERIFY(group->m_faceCapable && group->m_vehicleCapable);
    tree.device.m_LoginStatus = 0;
    tree.device.support_human_vehicle_search = false;
    tree.model.updateGrpIconStatusForDev(&tree.device);
    QCOMPARE(group->m_state, 1);
    // Capabilities are taken over on every update, not only added: a flag withdrawn by the device
    // disappears from the group too.
    QVERIFY(!group->m_vehicleCapable);
}

void tst_ChannelStates::previewStatusAndAlarms()
{
    ktChannelData channel;
    channel.setPreviewStatus(2, true);
    QCOMPARE(channel.m_previewStatus, 2);
    channel.setAlarmActive(191, true);
    // Activating a type twice stores it twice, so the list works as a count per type. Clearing 191
    // once later removes one of the two entries, and clearing the absent 192 changes nothing.
    channel.setAlarmActive(191, true);
    channel.setAlarmActive(192, false);
    QCOMPARE(channel.m_activeAlarmTypes, (QList<int>{191, 191}));
    channel.setAlarmActive(191, false);
    QCOMPARE(channel.m_activeAlarmTypes, QList<int>{191});
}

void tst_ChannelStates::reportForDeviceWithoutChannelsChangesNothing()
{
    Tree tree;
    build(tree, {2});
    DeviceIteminfo other(false);
    other.ID = 7;
    QSignalSpy rows(&tree.model, &QAbstractItemModel::dataChanged);
    // No channel in the tree belongs to device 7. Channel 100 stays at 0 although its record says
    // 2, since a record takes effect only through a report for its own device.
    tree.model.updateChStates(&other, -1, false, 0);
    QCOMPARE(rows.count(), 0);
    QCOMPARE(tree.model.findChannel(100)->m_previewStatus, 0);
}

// The test class is defined in a source file, so its generated moc code has to be included here,
// after the class.
QTEST_MAIN(tst_ChannelStates)
#include "tst_channelstates.moc"

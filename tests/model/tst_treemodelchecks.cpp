#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "model/treemodelchecks.h"

#include <QtTest>

#include <memory>

// The check-box rules of the pages that show the tree, on nodes built by hand:
// which nodes show a box, how a group's tick follows its children, how a tick
// spreads down, and which new ticks are refused.
class tst_TreeModelChecks : public QObject
{
    Q_OBJECT

private slots:
    void showsCheckBox_data();
    void showsCheckBox();
    void groupState_data();
    void groupState();
    void recomputeGroup_data();
    void recomputeGroup();
    void spreadDownReachesChannelsAndGroups();
    void playbackRefusal_data();
    void playbackRefusal();
    void deviceRefusals_data();
    void deviceRefusals();
    void checkedChannelsAndOthers();
};

namespace {

ktGroupData *newGroup(int itemType = 3)
{
    auto *group = new ktGroupData(nullptr);
    group->setItemType(itemType);
    return group;
}

ktChannelData *newChannel(qulonglong id, qulonglong deviceId)
{
    auto *channel = new ktChannelData(nullptr);
    channel->m_id = id;
    channel->m_deviceId = deviceId;
    return channel;
}

} // namespace

void tst_TreeModelChecks::showsCheckBox_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("itemType");
    QTest::addColumn<bool>("shows");
    QTest::newRow("remote playback on a channel") << int(ktTreeModel::RemotePlaybackCheckRole) << 4 << true;
    QTest::newRow("remote playback on a group") << int(ktTreeModel::RemotePlaybackCheckRole) << 3 << false;
    QTest::newRow("remote playback on a device-view channel") << int(ktTreeModel::RemotePlaybackCheckRole) << 7
                                                              << true;
    QTest::newRow("local playback not on a device-view channel") << int(ktTreeModel::LocalPlaybackCheckRole) << 7
                                                                 << false;
    QTest::newRow("tag playback not on the device root") << int(ktTreeModel::TagPlaybackCheckRole) << 1 << false;
    QTest::newRow("heat map only on channels") << int(ktTreeModel::HeatMapCheckRole) << 5 << false;
    QTest::newRow("face devices on a group") << int(ktTreeModel::FaceDeviceCheckRole) << 3 << true;
    QTest::newRow("face devices not on the device root") << int(ktTreeModel::FaceDeviceCheckRole) << 1 << false;
    QTest::newRow("log page on the custom root") << int(ktTreeModel::LogPageCheckRole) << 2 << true;
    QTest::newRow("account rights not on the device root") << int(ktTreeModel::AccountRightCheckRole) << 1
                                                           << false;
    QTest::newRow("alarm config on the device root") << int(ktTreeModel::AlarmConfigCheckRole) << 1 << true;
    QTest::newRow("record strategy on a channel") << int(ktTreeModel::RecordStrategyCheckRole) << 4 << true;
}

void tst_TreeModelChecks::showsCheckBox()
{
    QFETCH(int, role);
    QFETCH(int, itemType);
    QFETCH(bool, shows);
    QCOMPARE(TreeModelChecks::showsCheckBox(role, itemType), shows);
}

void tst_TreeModelChecks::groupState_data()
{
    QTest::addColumn<int>("partial");
    QTest::addColumn<int>("full");
    QTest::addColumn<int>("counted");
    QTest::addColumn<int>("state");
    QTest::newRow("no children") << 0 << 0 << 0 << 0;
    QTest::newRow("nothing checked") << 0 << 0 << 3 << 0;
    QTest::newRow("every child full") << 0 << 3 << 3 << 2;
    QTest::newRow("some full") << 0 << 1 << 3 << 1;
    QTest::newRow("one partial child") << 1 << 0 << 3 << 1;
    QTest::newRow("partial and the rest full") << 1 << 2 << 3 << 1;
}

void tst_TreeModelChecks::groupState()
{
    QFETCH(int, partial);
    QFETCH(int, full);
    QFETCH(int, counted);
    QFETCH(int, state);
    QCOMPARE(TreeModelChecks::groupState(partial, full, counted), state);
}

void tst_TreeModelChecks::recomputeGroup_data()
{
    QTest::addColumn<int>("role");
    // One channel per entry: its check and whether the account may record it.
    QTest::addColumn<QList<int>>("checks");
    QTest::addColumn<QList<bool>>("recordable");
    QTest::addColumn<int>("state");
    const int record = ktTreeModel::RecordStrategyCheckRole;
    const int alarm = ktTreeModel::AlarmConfigCheckRole;
    const int custom = ktTreeModel::CustomGroupAlarmCheckRole;
    QTest::newRow("all checked") << alarm << QList<int>{2, 2} << QList<bool>{true, true} << 2;
    QTest::newRow("none checked") << alarm << QList<int>{0, 0} << QList<bool>{true, true} << 0;
    QTest::newRow("half checked") << alarm << QList<int>{2, 0} << QList<bool>{true, true} << 1;
    QTest::newRow("record: unrecordable channel does not count")
        << record << QList<int>{2, 0} << QList<bool>{true, false} << 2;
    QTest::newRow("custom alarm: unrecordable channel does not count")
        << custom << QList<int>{2, 0} << QList<bool>{true, false} << 2;
    QTest::newRow("alarm config: every channel counts") << alarm << QList<int>{2, 0} << QList<bool>{true, false}
                                                        << 1;
    QTest::newRow("record: a recordable unchecked channel counts")
        << record << QList<int>{2, 0, 0} << QList<bool>{true, false, true} << 1;
}

void tst_TreeModelChecks::recomputeGroup()
{
    QFETCH(int, role);
    QFETCH(QList<int>, checks);
    QFETCH(QList<bool>, recordable);
    QFETCH(int, state);
    std::unique_ptr<ktGroupData> group(newGroup());
    QSet<const ktChannelData *> mayRecord;
    for (int i = 0; i < checks.size(); ++i) {
        ktChannelData *channel = newChannel(qulonglong(i + 1), 1);
        TreeModelChecks::setValue(channel, role, uint(checks.at(i)));
        if (recordable.at(i))
            mayRecord.insert(channel);
        group->appendChild(channel);
    }
    TreeModelChecks::recomputeGroup(group.get(), role,
                                    [&mayRecord](ktChannelData *channel) { return mayRecord.contains(channel); });
    QCOMPARE(TreeModelChecks::value(group.get(), role), state);
}

void tst_TreeModelChecks::spreadDownReachesChannelsAndGroups()
{
    // devices (2) -> [group (0) -> [channel 1 (2), channel 2 (0)], face row (0), channel 3 (0)]
    const int role = ktTreeModel::AlarmConfigCheckRole;
    std::unique_ptr<ktGroupData> devices(newGroup(1));
    ktGroupData *group = newGroup();
    ktChannelData *first = newChannel(1, 1);
    ktChannelData *second = newChannel(2, 1);
    ktChannelData *faceRow = newChannel(9, 1);
    faceRow->setItemType(5);
    ktChannelData *third = newChannel(3, 2);
    group->appendChild(first);
    group->appendChild(second);
    devices->appendChild(group);
    devices->appendChild(faceRow);
    devices->appendChild(third);
    TreeModelChecks::setValue(devices.get(), role, 2);
    TreeModelChecks::setValue(first, role, 2);

    QList<ktItemData *> reached;
    QList<bool> changed;
    TreeModelChecks::spreadDown(devices.get(), role, [&](ktItemData *node, bool differs) {
        reached.append(node);
        changed.append(differs);
    });
    QCOMPARE(reached, (QList<ktItemData *>{group, first, second, third}));
    QCOMPARE(changed, (QList<bool>{true, false, true, true}));
    for (ktItemData *node : reached)
        QCOMPARE(TreeModelChecks::value(node, role), 2);
    QCOMPARE(TreeModelChecks::value(faceRow, role), 0);

    // Without a listener the values still go down.
    TreeModelChecks::setValue(devices.get(), role, 0);
    TreeModelChecks::spreadDown(devices.get(), role, {});
    QCOMPARE(TreeModelChecks::value(second, role), 0);
}

void tst_TreeModelChecks::playbackRefusal_data()
{
    QTest::addColumn<bool>("singleChannel");
    QTest::addColumn<int>("listed");
    QTest::addColumn<int>("maxChannels");
    QTest::addColumn<int>("refusal");
    QTest::newRow("first channel") << false << 0 << 16 << 0;
    QTest::newRow("below the limit") << false << 15 << 16 << 0;
    QTest::newRow("at the limit") << false << 16 << 16 << 285;
    QTest::newRow("limit of none") << false << 0 << 0 << 285;
    QTest::newRow("single channel, first") << true << 0 << 16 << 0;
    QTest::newRow("single channel, second") << true << 1 << 16 << 1391;
    QTest::newRow("single channel wins over the limit") << true << 1 << 1 << 1391;
}

void tst_TreeModelChecks::playbackRefusal()
{
    QFETCH(bool, singleChannel);
    QFETCH(int, listed);
    QFETCH(int, maxChannels);
    QFETCH(int, refusal);
    QCOMPARE(TreeModelChecks::playbackRefusal(singleChannel, listed, maxChannels), refusal);
}

void tst_TreeModelChecks::deviceRefusals_data()
{
    QTest::addColumn<int>("otherGroups");
    QTest::addColumn<bool>("hasSubgroups");
    QTest::addColumn<int>("groupRefusal");
    QTest::addColumn<QList<qulonglong>>("listedDevices");
    QTest::addColumn<qulonglong>("device");
    QTest::addColumn<int>("channelRefusal");
    const QList<qulonglong> three{1, 2, 3};
    QTest::newRow("nothing ticked yet") << 0 << false << 0 << QList<qulonglong>() << 7ull << 0;
    QTest::newRow("two others") << 2 << false << 0 << QList<qulonglong>{1, 2} << 7ull << 0;
    QTest::newRow("three others") << 3 << false << 750 << three << 7ull << 752;
    QTest::newRow("a listed device's channel") << 3 << true << 750 << three << 2ull << 0;
    QTest::newRow("group with subgroups") << 0 << true << 751 << QList<qulonglong>{1} << 1ull << 0;
}

void tst_TreeModelChecks::deviceRefusals()
{
    QFETCH(int, otherGroups);
    QFETCH(bool, hasSubgroups);
    QFETCH(int, groupRefusal);
    QFETCH(QList<qulonglong>, listedDevices);
    QFETCH(qulonglong, device);
    QFETCH(int, channelRefusal);
    QCOMPARE(TreeModelChecks::deviceGroupRefusal(otherGroups, hasSubgroups), groupRefusal);
    const QSet<qulonglong> listed(listedDevices.cbegin(), listedDevices.cend());
    QCOMPARE(TreeModelChecks::deviceChannelRefusal(listed, device), channelRefusal);
}

void tst_TreeModelChecks::checkedChannelsAndOthers()
{
    const int role = ktTreeModel::TagPlaybackCheckRole;
    std::unique_ptr<ktChannelData> full(newChannel(1, 10));
    std::unique_ptr<ktChannelData> partial(newChannel(2, 10));
    std::unique_ptr<ktChannelData> other(newChannel(3, 20));
    TreeModelChecks::setValue(full.get(), role, 2);
    TreeModelChecks::setValue(partial.get(), role, 1);
    TreeModelChecks::setValue(other.get(), role, 2);
    const QMap<qulonglong, ktChannelData *> channels{{1, full.get()}, {2, partial.get()}, {3, other.get()}};

    QCOMPARE(TreeModelChecks::fullyChecked(channels, role), (QList<ktChannelData *>{full.get(), other.get()}));
    QCOMPARE(TreeModelChecks::anyChecked(channels, role),
             (QList<ktChannelData *>{full.get(), partial.get(), other.get()}));
    // Another role's checks are another page's.
    QVERIFY(TreeModelChecks::anyChecked(channels, ktTreeModel::HeatMapCheckRole).isEmpty());

    TreeModelChecks::uncheckOthers(channels, role, [](const ktChannelData *c) { return c->m_deviceId == 10; });
    QCOMPARE(TreeModelChecks::value(full.get(), role), 2);
    QCOMPARE(TreeModelChecks::value(partial.get(), role), 1);
    QCOMPARE(TreeModelChecks::value(other.get(), role), 0);
}

QTEST_MAIN(tst_TreeModelChecks)
#include "tst_treemodelchecks.moc"

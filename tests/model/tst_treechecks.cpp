#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/ktlocalrecordplan.h"
#include "model/kttreemodel.h"
#include "storage/localconfig.h"

#include <QtTest>

#include "treefixture.h"

// The check selections of the pages kept in the one tree: what each role
// answers, how a check spreads to channels and back to groups, and what a page
// may not select.
class tst_TreeChecks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void roleAnswers_data();
    void roleAnswers();
    void marksAnswerOnlyAtTheirIndex();
    void playbackLimit_data();
    void playbackLimit();
    void playbackListKeepsOneEntry();
    void singleChannelPlaybackTakesOne();
    void silentPlaybackRoleEmitsNothing();
    void localPlaybackLimitAndSearch();
    void picturePlaybackKeepsOneDevice();
    void tagPlaybackListsFullChecksAndClears();
    void heatMapAndCrossLine_data();
    void heatMapAndCrossLine();
    void alarmConfigSpreadsAndRecomputes();
    void faceStatisticsOnDeviceGroup();
    void faceStatisticsOnGroupWithoutChannels();
    void offlineDeviceGroupIsIgnored_data();
    void offlineDeviceGroupIsIgnored();
    void faceDevicesAtMostThree();
    void faceDeviceGroupRefusals_data();
    void faceDeviceGroupRefusals();
    void faceDevicesOnGroupWithoutChannels();
    void logPageGroupState();
    void recordStrategyCountsRecordableChannels();
    void accountRightsSpreadBelowFixedGroup();
    void removePlaybackChannel_data();
    void removePlaybackChannel();
    void recordStrategiesAtStartUp();

private:
    ktTreeModel *m_model = nullptr;
    // Registered by address in init, so it has to live as long as a model may call it. Tests read
    // the recorded messages and calls from it and fill unrecordable to withhold the recording
    // right from single channels.
    TreeFixture::Services m_services;
    // Makes the index afresh from the node pointer, so tests can hold on to nodes and need not
    // keep indexes valid.
    QModelIndex at(ktItemData *item) { return m_model->indexForItem(item); }
    ktChannelData *channel(qulonglong id) { return m_model->findChannel(id); }
    ktGroupData *group(qulonglong id) { return m_model->findGroup(id); }
    void addDevice(qulonglong id, qint64 groupId);
};

void tst_TreeChecks::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    // The refusal tests compare messages with texts from this table; with nothing loaded they
    // would compare empty strings and prove little.
    QVERIFY(!LanguageTable::text(285).isEmpty());
    ktChannelData::setDeviceLookup(&TreeFixture::findDevice);
}

// The device list holds the pointer until cleanup deletes it. Use a new id for each call:
// inserting an id twice would drop the first pointer without deleting it.
void tst_TreeChecks::addDevice(qulonglong id, qint64 groupId)
{
    auto *device = new DeviceIteminfo(false);
    device->ID = id;
    device->GroupID = groupId;
    device->Name = QStringLiteral("device %1").arg(id);
    TreeFixture::devices().insert(id, device);
}

void tst_TreeChecks::init()
{
    // This limit is a global reached through a reference. playbackLimit and
    // localPlaybackLimitAndSearch lower it, so it is set again before each test.
    getMaxPlaybackChannels() = 16;
    ktTreeModelServices::setServices(&m_services);
    // Assigning a fresh value clears what the last test recorded but keeps the same object, so the
    // address registered above stays valid.
    m_services = TreeFixture::Services();
    for (qulonglong d = 1; d <= 5; ++d)
        addDevice(d, qint64(9 + d));
    m_model = new ktTreeModel;
    QList<TreeFixture::ChannelRow> channels;
    // 18 channels of device 1, one of each other device.
    for (qulonglong n = 0; n < 18; ++n)
        channels.append({100 + n, QStringLiteral("NVR %1").arg(n + 1), 10, 1, n});
    // Devices 2 to 5 get the channels 200, 300, 400 and 500 in groups 11 to 14. A group with a
    // single channel is therefore either unchecked or fully checked, while group 10 with channels
    // 100 to 117 can be partly checked.
    for (qulonglong d = 2; d <= 5; ++d)
        channels.append({100 * d, QStringLiteral("Camera %1").arg(d), 9 + d, d, 0});
    // Groups 30 and 40 serve the edge cases: 30 holds no channel of its own but the subgroup 31,
    // and 40 holds nothing at all.
    TreeFixture::load(*m_model,
                      {{1, QStringLiteral("Devices"), 0, 1},
                       {2, QStringLiteral("Custom"), 0, 1},
                       {10, QStringLiteral("NVR"), 1, 1},
                       {11, QStringLiteral("IPC 2"), 1, 1},
                       {12, QStringLiteral("IPC 3"), 1, 1},
                       {13, QStringLiteral("IPC 4"), 1, 1},
                       {14, QStringLiteral("IPC 5"), 1, 1},
                       {30, QStringLiteral("Office"), 1, 1},
                       {31, QStringLiteral("Floor"), 30, 1},
                       {40, QStringLiteral("Empty"), 1, 1}},
                      channels);
    // Device groups follow their device; here every device is online.
    for (qulonglong g = 10; g <= 14; ++g)
        group(g)->m_state = 0;
}

void tst_TreeChecks::cleanup()
{
    // The model goes first, while the services and the devices that its channels look up still
    // exist.
    delete m_model;
    m_model = nullptr;
    ktTreeModelServices::setServices(nullptr);
    qDeleteAll(TreeFixture::devices());
    TreeFixture::devices().clear();
}

// Sorts the check roles into three families by what a group answers: no box on a device group, a
// box on device groups but not on fixed group 1, and a box even on fixed group 1. A new check role
// belongs in one of these loops.
void tst_TreeChecks::roleAnswers_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<qulonglong>("node");
    QTest::addColumn<QVariant>("answer");
    const QVariant none = ktTreeModel::unShowCheckBox();
    // node: 1 fixed group 1, 10 a device group, 100 a channel.
    for (int role : {359, 366, 369, 375, 377, 378}) {
        QTest::addRow("%d on a group: no box", role) << role << 10ull << none;
        QTest::addRow("%d on a channel", role) << role << 100ull << QVariant(0);
    }
    for (int role : {361, 362, 370, 371, 372, 374, 376}) {
        QTest::addRow("%d on fixed group 1: no box", role) << role << 1ull << none;
        QTest::addRow("%d on a group", role) << role << 10ull << QVariant(0);
        QTest::addRow("%d on a channel", role) << role << 100ull << QVariant(0);
    }
    for (int role : {363, 365, 380})
        QTest::addRow("%d on fixed group 1", role) << role << 1ull << QVariant(0);
    // A role the model does not know answers an invalid value, which differs from the answer for a
    // hidden box.
    QTest::newRow("unlisted role") << 500 << 100ull << QVariant();
    QTest::newRow("name") << 0 << 10ull << QVariant(QStringLiteral("NVR"));
}

void tst_TreeChecks::roleAnswers()
{
    QFETCH(int, role);
    QFETCH(qulonglong, node);
    QFETCH(QVariant, answer);
    // Node 100 is the one channel in the table and the other nodes are groups. The cast gives both
    // branches of the conditional a common type, without which it does not compile.
    ktItemData *item = node == 100 ? static_cast<ktItemData *>(channel(node)) : group(node);
    QCOMPARE(m_model->data(at(item), role), answer);
    QVERIFY(!m_model->data(QModelIndex(), role).isValid());
    // Leaves out the name row, whose role is 0. The unlisted role 500 passes the condition too and
    // must be refused on an invalid index like the others.
    if (role >= 359)
        QVERIFY(!m_model->setData(QModelIndex(), 2, role));
}

// The marks are public members of the model that views set directly. A mark role answers at the
// marked index and gives an invalid value elsewhere, so a delegate can tell "not marked" from
// "marked, with the value false".
void tst_TreeChecks::marksAnswerOnlyAtTheirIndex()
{
    const QModelIndex nvr = at(group(10));
    const QModelIndex camera = at(channel(100));
    QVERIFY(!m_model->data(nvr, ktTreeModel::ChannelDropRole).isValid());
    m_model->channelDropIndex = nvr;
    m_model->channelDropAbove = true;
    m_model->hoverIndex = camera;
    m_model->previewDropIndex = camera;
    QCOMPARE(m_model->data(nvr, ktTreeModel::ChannelDropRole), QVariant(true));
    QVERIFY(!m_model->data(camera, ktTreeModel::ChannelDropRole).isValid());
    QCOMPARE(m_model->data(camera, ktTreeModel::HoverRole), QVariant(true));
    // Valid but false: the index is marked, and the flag set above for the channel drop has no
    // effect on the preview drop.
    QCOMPARE(m_model->data(camera, ktTreeModel::PreviewDropRole), QVariant(false));
}

void tst_TreeChecks::playbackLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::newRow("16 channels") << 16;
    QTest::newRow("4 channels (BRAND_001 builds)") << 4;
}

void tst_TreeChecks::playbackLimit()
{
    QFETCH(int, limit);
    getMaxPlaybackChannels() = limit;
    for (int n = 0; n < limit; ++n)
        QVERIFY(m_model->setData(at(channel(100 + n)), 2, ktTreeModel::RemotePlaybackCheckRole));
    // Created after the allowed channels are checked, so it counts signals of the refused check
    // alone.
    QSignalSpy changed(m_model, &ktTreeModel::SendCkBoxChangeToPB);
    // With a limit of 16 this is channel 116, the seventeenth of device 1; its 18 channels leave
    // room for one more than the limit.
    ktChannelData *next = channel(100 + limit);
    // A refusal has to leave no trace: setData answers false, one message is shown, the check
    // stays 0, the list keeps its length and no signal goes out.
    QVERIFY(!m_model->setData(at(next), 2, ktTreeModel::RemotePlaybackCheckRole));
    QCOMPARE(m_services.messages, QStringList{LanguageTable::text(285)});
    QCOMPARE(next->m_checkRemotePlayback, quint16(0));
    QCOMPARE(m_model->playbackChannels().size(), limit);
    QCOMPARE(changed.count(), 0);
}

void tst_TreeChecks::playbackListKeepsOneEntry()
{
    ktChannelData *first = channel(100);
    // Clearing a check that was never set succeeds and leaves the list empty.
    QVERIFY(m_model->setData(at(channel(101)), 0, ktTreeModel::RemotePlaybackCheckRole));
    QVERIFY(m_model->playbackChannels().isEmpty());
    QVERIFY(m_model->setData(at(first), 2, ktTreeModel::RemotePlaybackCheckRole));
    // Setting the same check twice must not list the channel twice, or the single uncheck below
    // would leave one entry behind.
    QVERIFY(m_model->setData(at(first), 2, ktTreeModel::RemotePlaybackCheckRole));
    QCOMPARE(m_model->playbackChannels(), QList<ktChannelData *>{first});
    QVERIFY(m_model->setData(at(first), 0, ktTreeModel::RemotePlaybackCheckRole));
    QVERIFY(m_model->playbackChannels().isEmpty());
}

void tst_TreeChecks::singleChannelPlaybackTakesOne()
{
    m_model->setSingleChannelPlayback(true);
    QVERIFY(m_model->setData(at(channel(100)), 2, ktTreeModel::RemotePlaybackCheckRole));
    // The general limit is 16 here, so this refusal comes from the single-channel mode, which has
    // a message of its own.
    QVERIFY(!m_model->setData(at(channel(101)), 2, ktTreeModel::RemotePlaybackCheckRole));
    QCOMPARE(m_services.messages, QStringList{LanguageTable::text(1391)});
}

// The silent role still announces the row through dataChanged, so views repaint, but it does not
// send the playback signal. Checking the same channel through the normal role afterwards sends
// that signal once, and the list still holds a single entry.
void tst_TreeChecks::silentPlaybackRoleEmitsNothing()
{
    QSignalSpy changed(m_model, &ktTreeModel::SendCkBoxChangeToPB);
    QSignalSpy rows(m_model, &QAbstractItemModel::dataChanged);
    QVERIFY(m_model->setData(at(channel(100)), 2, ktTreeModel::SilentPlaybackCheckRole));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(rows.count(), 1);
    QVERIFY(m_model->setData(at(channel(100)), 2, ktTreeModel::RemotePlaybackCheckRole));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_model->playbackChannels().size(), 1);
}

void tst_TreeChecks::localPlaybackLimitAndSearch()
{
    getMaxPlaybackChannels() = 1;
    QSignalSpy search(m_model, &ktTreeModel::localPbMonthSearchReq);
    QVERIFY(m_model->setData(at(channel(100)), 2, ktTreeModel::LocalPlaybackCheckRole));
    QVERIFY(!m_model->setData(at(channel(101)), 2, ktTreeModel::LocalPlaybackCheckRole));
    QCOMPARE(m_services.messages, QStringList{LanguageTable::text(285)});
    QVERIFY(m_model->setData(at(channel(100)), 0, ktTreeModel::LocalPlaybackCheckRole));
    // The accepted check and the later uncheck ask for a search; the refused one asks for nothing.
    // The second argument tells the two apart, true for checked and false for cleared.
    QCOMPARE(search.count(), 2);
    QCOMPARE(search.at(0).at(1).toBool(), true);
    QCOMPARE(search.at(1).at(1).toBool(), false);
    QVERIFY(m_model->localPlaybackChannels().isEmpty());
}

void tst_TreeChecks::picturePlaybackKeepsOneDevice()
{
    QSignalSpy view(m_model, &ktTreeModel::UpdataImagePlayView);
    QVERIFY(m_model->setData(at(channel(300)), 2, ktTreeModel::PicturePlaybackCheckRole));
    // Channel 100 belongs to device 1 and channel 300 to device 3. The first check on another
    // device drops the earlier device's checks, while 101, on the same device as 100, is added to
    // them.
    QVERIFY(m_model->setData(at(channel(100)), 2, ktTreeModel::PicturePlaybackCheckRole));
    QVERIFY(m_model->setData(at(channel(101)), 2, ktTreeModel::PicturePlaybackCheckRole));
    QCOMPARE(channel(300)->m_checkPicturePlayback, quint16(0));
    QList<ktChannelData *> checked;
    m_model->pictureChannels(checked);
    QCOMPARE(checked, (QList<ktChannelData *>{channel(100), channel(101)}));
    QCOMPARE(m_model->firstCheckedPictureDevice(), TreeFixture::findDevice(1));
    QCOMPARE(view.count(), 3);
    // A channel without a device, or a group, is not taken.
    QVERIFY(!m_model->setData(at(group(10)), 2, ktTreeModel::PicturePlaybackCheckRole));
    // No device has id 99, so the lookup finds none for this channel, and the tag page refuses it.
    channel(102)->m_deviceId = 99;
    QVERIFY(!m_model->setData(at(channel(102)), 2, ktTreeModel::TagPlaybackCheckRole));
}

void tst_TreeChecks::tagPlaybackListsFullChecksAndClears()
{
    QVERIFY(m_model->setData(at(channel(300)), 2, ktTreeModel::TagPlaybackCheckRole));
    QVERIFY(m_model->setData(at(channel(103)), 2, ktTreeModel::TagPlaybackCheckRole));
    // Checked after 103 but expected before it: the list does not follow the order of checking.
    QVERIFY(m_model->setData(at(channel(101)), 2, ktTreeModel::TagPlaybackCheckRole));
    // A value of 1 is accepted and stored, yet the list leaves the channel out because it takes
    // full checks.
    QVERIFY(m_model->setData(at(channel(102)), 1, ktTreeModel::TagPlaybackCheckRole));
    QVERIFY(m_model->setData(at(channel(104)), 2, ktTreeModel::PicturePlaybackCheckRole));
    // The other device's channel went with the second device's first check;
    // a partial check and another page's check are not tag channels.
    QCOMPARE(m_model->tagChannels(), (QList<ktChannelData *>{channel(101), channel(103)}));

    m_model->clearTagPlaybackChecks();
    QVERIFY(m_model->tagChannels().isEmpty());
    for (qulonglong id : {101, 102, 103})
        QCOMPARE(at(channel(id)).data(ktTreeModel::TagPlaybackCheckRole).toInt(), 0);
    // The picture check on the same device survives the clearing of the tag checks, so the two
    // pages must keep separate fields.
    QCOMPARE(channel(104)->m_checkPicturePlayback, quint16(2));
    m_model->clearPicturePlaybackChecks();
    QCOMPARE(channel(104)->m_checkPicturePlayback, quint16(0));
}

void tst_TreeChecks::heatMapAndCrossLine_data()
{
    QTest::addColumn<int>("role");
    QTest::newRow("heat map") << int(ktTreeModel::HeatMapCheckRole);
    QTest::newRow("cross line") << int(ktTreeModel::CrossLineCheckRole);
}

void tst_TreeChecks::heatMapAndCrossLine()
{
    QFETCH(int, role);
    QList<QPair<ktChannelData *, bool>> told;
    // Both signals feed one list, so a signal of the wrong page shows up as an extra entry. The
    // lambda refers to a local, while the connection lasts until cleanup deletes the model;
    // nothing may send these signals once the function has returned.
    auto record = [&told](ktChannelData *c, bool on) { told.append({c, on}); };
    connect(m_model, &ktTreeModel::updataHeatMap, this, record);
    connect(m_model, &ktTreeModel::updataCross, this, record);
    QSignalSpy rows(m_model, &QAbstractItemModel::dataChanged);
    ktChannelData *camera = channel(200);
    QVERIFY(m_model->setData(at(camera), 2, role));
    QCOMPARE(m_model->data(at(camera), role).toInt(), 2);
    QCOMPARE(told, (QList<QPair<ktChannelData *, bool>>{{camera, true}}));
    // The check changes one row and so announces one row; the group above is not announced with
    // it.
    QCOMPARE(rows.count(), 1);
    // A group stores the value without telling the page.
    QVERIFY(m_model->setData(at(group(11)), 2, role));
    QCOMPARE(told.size(), 1);
    if (role == ktTreeModel::HeatMapCheckRole)
        m_model->clearHeatMapCheck(camera);
    else
        m_model->clearCrossLineCheck(camera);
    QCOMPARE(m_model->data(at(camera), role).toInt(), 0);
}

void tst_TreeChecks::alarmConfigSpreadsAndRecomputes()
{
    QSignalSpy rows(m_model, &QAbstractItemModel::dataChanged);
    QVERIFY(m_model->setData(at(group(10)), 2, ktTreeModel::AlarmConfigCheckRole));
    QCOMPARE(channel(117)->m_checkAlarmConfig, 2u);
    // Group 1 becomes partly checked, because group 10 below it is full while the other device
    // groups are not.
    QCOMPARE(group(1)->m_checkAlarmConfig, 1u);
    QVERIFY(m_model->setData(at(channel(100)), 0, ktTreeModel::AlarmConfigCheckRole));
    // 17 of the 18 channels are still checked, so the group drops from 2 to 1.
    QCOMPARE(group(10)->m_checkAlarmConfig, 1u);
    // Neither the spread nor the recomputing announces rows for this role, so a page that shows
    // these checks cannot wait for dataChanged.
    QCOMPARE(rows.count(), 0);
    m_model->clearAlarmConfigChecks();
    QCOMPARE(group(10)->m_checkAlarmConfig, 0u);
    QCOMPARE(channel(117)->m_checkAlarmConfig, 0u);

    // The custom-group variant counts only channels the account may record:
    // a checked one it may not record leaves its group unchecked.
    m_services.unrecordable = {200};
    QVERIFY(m_model->setData(at(channel(200)), 2, ktTreeModel::CustomGroupAlarmCheckRole));
    QCOMPARE(channel(200)->m_checkCustomGroupAlarm, 2u);
    // Channel 200 is the only channel of group 11. Once it is left out there is nothing to count,
    // and nothing counts as unchecked, not as full.
    QCOMPARE(group(11)->m_checkCustomGroupAlarm, 0u);
    QVERIFY(m_model->setData(at(channel(300)), 2, ktTreeModel::CustomGroupAlarmCheckRole));
    // The same step with a recordable channel: one of one is checked, so its group is full.
    QCOMPARE(group(12)->m_checkCustomGroupAlarm, 2u);
}

void tst_TreeChecks::faceStatisticsOnDeviceGroup()
{
    // Gives device 3 a check first, so the test can see it go from both the channel and its group
    // when the group of device 1 is chosen.
    QVERIFY(m_model->setData(at(channel(300)), 2, ktTreeModel::FaceStatisticsCheckRole));
    QList<DeviceIteminfo *> selected;
    // Connected after that first check, so the list starts with the selection of group 10.
    connect(m_model, &ktTreeModel::UpdataFaceStatistics, this, [&selected](DeviceIteminfo *d) { selected << d; });
    QVERIFY(m_model->setData(at(group(10)), 2, ktTreeModel::FaceStatisticsCheckRole));
    QCOMPARE(channel(300)->m_checkFaceStatistics, quint16(0));
    QCOMPARE(group(12)->m_checkFaceStatistics, quint16(0));
    for (qulonglong id = 100; id < 118; ++id)
        QCOMPARE(channel(id)->m_checkFaceStatistics, quint16(2));
    QCOMPARE(m_model->faceStatisticsChannels().size(), 18);
    // One signal for the whole group, although 18 channels changed.
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0), TreeFixture::findDevice(1));

    QVERIFY(m_model->setData(at(group(10)), 0, ktTreeModel::FaceStatisticsCheckRole));
    QCOMPARE(selected.size(), 2);
    // Clearing the group reports a null device; a receiver of this signal has to accept nullptr.
    QCOMPARE(selected.at(1), nullptr);
    QVERIFY(m_model->faceStatisticsChannels().isEmpty());
}

void tst_TreeChecks::faceStatisticsOnGroupWithoutChannels()
{
    // A group without channels has no first channel: no device is selected
    // and nothing spreads.
    QVERIFY(m_model->setData(at(channel(300)), 2, ktTreeModel::AttendanceCheckRole));
    QList<DeviceIteminfo *> selected;
    connect(m_model, &ktTreeModel::UpdataAttendance, this, [&selected](DeviceIteminfo *d) { selected << d; });
    QVERIFY(m_model->setData(at(group(40)), 2, ktTreeModel::AttendanceCheckRole));
    // The signal is still sent once, with a null device, so the page learns that nothing is
    // selected.
    QCOMPARE(selected, QList<DeviceIteminfo *>{nullptr});
    // An empty group does not displace the earlier device either: channel 300 keeps its check.
    QCOMPARE(channel(300)->m_checkAttendance, quint16(2));
}

void tst_TreeChecks::offlineDeviceGroupIsIgnored_data()
{
    QTest::addColumn<int>("role");
    for (int role : {361, 370, 372, 374, 376})
        QTest::addRow("role %d", role) << role;
}

void tst_TreeChecks::offlineDeviceGroupIsIgnored()
{
    QFETCH(int, role);
    // State 0 is online, as init sets it, and 1 stands for offline here.
    group(11)->m_state = 1;
    // setData answers true although nothing is stored. A caller therefore cannot take true as
    // proof that the check was set, and the test reads the values back.
    QVERIFY(m_model->setData(at(group(11)), 2, role));
    // The channel below the offline group is ignored as well, so the group's state decides for its
    // channels too.
    QVERIFY(m_model->setData(at(channel(200)), 2, role));
    QCOMPARE(m_model->data(at(group(11)), role).toInt(), 0);
    QCOMPARE(m_model->data(at(channel(200)), role).toInt(), 0);
    // Fixed group 1 takes nothing either.
    QVERIFY(m_model->setData(at(group(1)), 2, role));
    // Both fields are unsigned, so a sum of 0 means that each of them is 0.
    QCOMPARE(group(1)->m_checkFaceDevices + group(1)->m_checkHumanVehicle, 0u);
}

void tst_TreeChecks::faceDevicesAtMostThree()
{
    QSignalSpy button(m_model, &ktTreeModel::createFaceDevBtnReq);
    QVERIFY(m_model->setData(at(channel(100)), 2, ktTreeModel::FaceDeviceCheckRole));
    QVERIFY(m_model->setData(at(channel(200)), 2, ktTreeModel::FaceDeviceCheckRole));
    QVERIFY(m_model->setData(at(channel(300)), 2, ktTreeModel::FaceDeviceCheckRole));
    // Another channel of a device already chosen is fine.
    QVERIFY(m_model->setData(at(channel(101)), 2, ktTreeModel::FaceDeviceCheckRole));
    // Channel 400 would bring in a fourth device and is refused. The limit counts devices, not
    // channels: four channels of three devices are already chosen.
    QVERIFY(!m_model->setData(at(channel(400)), 2, ktTreeModel::FaceDeviceCheckRole));
    QCOMPARE(m_services.messages, QStringList{LanguageTable::text(752)});
    QCOMPARE(m_model->faceDeviceChannels().size(), 4);
    // One request per accepted check and none for the refused one.
    QCOMPARE(button.count(), 4);
    // The one-level group state: two of 18 checked.
    QCOMPARE(group(10)->m_checkFaceDevices, 1u);
    // Channel 200 is the only one of group 11, so a single check fills the group.
    QCOMPARE(group(11)->m_checkFaceDevices, 2u);
}

void tst_TreeChecks::faceDeviceGroupRefusals_data()
{
    QTest::addColumn<qulonglong>("checked");
    QTest::addColumn<int>("message");
    // Group 13 belongs to device 4; the test first checks groups 10, 11 and 12, which use up the
    // three devices.
    QTest::newRow("a fourth device") << 13ull << 750;
    // Group 30 holds just the subgroup 31, so it stands for no single device and is refused
    // without any earlier check.
    QTest::newRow("a group of groups") << 30ull << 751;
}

void tst_TreeChecks::faceDeviceGroupRefusals()
{
    QFETCH(qulonglong, checked);
    QFETCH(int, message);
    if (message == 750) {
        for (qulonglong g : {10, 11, 12})
            QVERIFY(m_model->setData(at(group(g)), 2, ktTreeModel::HumanVehicleCheckRole));
        QCOMPARE(group(10)->m_checkHumanVehicle, 2u);
        // 18 channels of device 1 and one each of devices 2 and 3.
        QCOMPARE(m_model->humanVehicleChannels().size(), 20);
    }
    QVERIFY(!m_model->setData(at(group(checked)), 2, ktTreeModel::HumanVehicleCheckRole));
    QCOMPARE(m_services.messages, QStringList{LanguageTable::text(message)});
    QCOMPARE(group(checked)->m_checkHumanVehicle, 0u);
}

// An empty group is accepted and stores its own check, unlike the group of groups that is refused
// with a message, and it adds no channel to the list.
void tst_TreeChecks::faceDevicesOnGroupWithoutChannels()
{
    QVERIFY(m_model->setData(at(group(40)), 2, ktTreeModel::FaceDeviceCheckRole));
    QCOMPARE(group(40)->m_checkFaceDevices, 2u);
    QVERIFY(m_model->faceDeviceChannels().isEmpty());
}

void tst_TreeChecks::logPageGroupState()
{
    QVERIFY(m_model->setData(at(group(10)), 2, ktTreeModel::LogPageCheckRole));
    QCOMPARE(m_model->data(at(group(10)), ktTreeModel::LogPageCheckRole).toInt(), 2);
    QCOMPARE(m_model->logPageChannels().size(), 18);
    // One channel cleared out of 18 leaves 17 in the list and turns the group's answer from 2 to
    // 1.
    QVERIFY(m_model->setData(at(channel(105)), 0, ktTreeModel::LogPageCheckRole));
    QCOMPARE(m_model->data(at(group(10)), ktTreeModel::LogPageCheckRole).toInt(), 1);
    QCOMPARE(m_model->logPageChannels().size(), 17);
    // The state stops at the device group: fixed group 1 stores nothing and keeps showing no box,
    // although channels below it are checked.
    QCOMPARE(group(1)->m_checkLogPage, 0u);
    QCOMPARE(m_model->data(at(group(1)), ktTreeModel::LogPageCheckRole), QVariant(ktTreeModel::unShowCheckBox()));
    m_model->clearLogPageChecks();
    QCOMPARE(m_model->data(at(group(10)), ktTreeModel::LogPageCheckRole).toInt(), 0);
}

// Group 11 ends up with channels 200, 201 and 202, of which the account may record 202 alone.
// Checking that one makes the group full, one of one; counting all three would give 1 instead of
// 2.
void tst_TreeChecks::recordStrategyCountsRecordableChannels()
{
    m_services.unrecordable = {200};
    auto *second = new ktChannelData(nullptr);
    second->m_id = 201;
    second->m_groupId = 11;
    second->m_deviceId = 2;
    second->m_channelNo = 1;
    QVERIFY(m_model->addChannel(second, false));
    m_services.unrecordable << 201;
    auto *third = new ktChannelData(nullptr);
    third->m_id = 202;
    third->m_groupId = 11;
    third->m_deviceId = 2;
    third->m_channelNo = 2;
    QVERIFY(m_model->addChannel(third, false));
    QVERIFY(m_model->setData(at(third), 2, ktTreeModel::RecordStrategyCheckRole));
    QCOMPARE(m_model->data(at(group(11)), ktTreeModel::RecordStrategyCheckRole).toInt(), 2);
}

void tst_TreeChecks::accountRightsSpreadBelowFixedGroup()
{
    QSignalSpy rows(m_model, &QAbstractItemModel::dataChanged);
    QVERIFY(m_model->setData(at(group(30)), 2, ktTreeModel::AccountRightCheckRole));
    QCOMPARE(group(31)->m_checkAccountRights, 2u);
    // The subgroup takes the check too, but a single announcement covers the whole change.
    QCOMPARE(rows.count(), 1);
    QVERIFY(m_model->setData(at(channel(100)), 2, ktTreeModel::AccountRightCheckRole));
    QCOMPARE(group(10)->m_checkAccountRights, 1u);
    // The partial state of group 10 does not climb further; fixed group 1 stays at 0.
    QCOMPARE(group(1)->m_checkAccountRights, 0u);
    m_model->checkAllChannelsForAccount();
    QCOMPARE(group(10)->m_checkAccountRights, 2u);
}

void tst_TreeChecks::removePlaybackChannel_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("left");
    // Number 1 on device 1 is channel 101, since 100 + n has number n. Of the checked channels
    // 100, 101 and 200 two remain.
    QTest::newRow("one channel") << 1 << 2;
    // -1 stands for all channels of the device: 100 and 101 go, and 200 of device 2 remains.
    QTest::newRow("every channel of the device") << -1 << 1;
}

void tst_TreeChecks::removePlaybackChannel()
{
    QFETCH(int, number);
    QFETCH(int, left);
    for (qulonglong id : {100, 101, 200})
        QVERIFY(m_model->setData(at(channel(id)), 2, ktTreeModel::RemotePlaybackCheckRole));
    m_model->removePlaybackChannel(1, number);
    QCOMPARE(m_model->playbackChannels().size(), left);
    // Holds in both rows: leaving the list also clears the channel's check, so box and list keep
    // agreeing.
    QCOMPARE(channel(101)->m_checkRemotePlayback, quint16(0));
}

void tst_TreeChecks::recordStrategiesAtStartUp()
{
    m_services.unrecordable = {101};
    auto plan = [](qulonglong channelId, qlonglong strategyId, bool checked, bool started) {
        auto *row = new KTLocalRecordPlan;
        row->ChannelID = channelId;
        row->StrategyID = strategyId;
        row->IsChecked = checked;
        row->IsStart = started;
        return row;
    };
    // Three cases in one call: 100 starts recording, 101 may not be recorded and stays in state 0,
    // and 999 names no channel and has to be skipped without harm.
    QList<KTLocalRecordPlan *> schedules{plan(100, 7, true, true), plan(101, 7, true, true), plan(999, 7, true, true)};
    m_model->applySchedules(schedules);
    QCOMPARE(channel(100)->m_recordStrategyId, 7);
    QCOMPARE(channel(100)->m_localRecordState, 2);
    QVERIFY(channel(100)->m_localRecordFlag);
    QCOMPARE(channel(101)->m_localRecordState, 0);
    QVERIFY(!channel(101)->m_localRecordFlag);
    // The record models are rebuilt once for the whole list, not once per plan.
    QCOMPARE(m_services.calls, QStringList{QStringLiteral("rebuildRecordModels")});
    // The row for 102 is checked but not started and still ends in state 2, with strategy -1
    // stored as 1000. The unchecked row for 100 takes back the state that the first call gave it.
    QList<KTLocalRecordPlan *> alarmManual{plan(102, -1, true, false), plan(100, 7, false, false)};
    m_model->applyAlarmManualSchedules(alarmManual);
    QCOMPARE(channel(102)->m_recordStrategyId, 1000);
    QCOMPARE(channel(102)->m_localRecordState, 2);
    QCOMPARE(channel(100)->m_localRecordState, 0);
    // The plan rows stay the test's property: the model reads them during the calls, and they are
    // deleted here.
    qDeleteAll(schedules);
    qDeleteAll(alarmManual);
}

QTEST_MAIN(tst_TreeChecks)
#include "tst_treechecks.moc"

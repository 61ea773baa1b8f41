/*
 * Checks the tree model and its nodes: order among siblings, loading, adding, deleting and the
 * ownership of nodes. A load runs in steps that must keep their order: a worker reads rows into
 * load maps, rebuildGroupMap and recreateChannels turn them into nodes of the current thread, and
 * attachFixedGroups hangs these into the tree. Tests that write to the database open a base made
 * from a template and close it at their end, since those using startBase share one file. Many
 * start from the tree of loadDeviceTree, whose ids and counts their expected values rely on.
 */
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"
#include "storage/qdatabaseevent.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "support/basequeries.h"
#include "support/fakedevice.h"
#include "support/treeloader.h"
#include "treefixture.h"
#include "core/model_servicelocator.h"
#include "comm/deviceiteminfo.h"

namespace {

// The node has no parent, so the caller must hand it to one or delete it.
ktChannelData *channelWithKey(qulonglong key)
{
    auto *channel = new ktChannelData(nullptr);
    channel->m_sortKey = key;
    return channel;
}

ktGroupData *groupNamed(const QString &name)
{
    auto *group = new ktGroupData(nullptr);
    group->setName(name);
    return group;
}

} // namespace

class tst_TreeNodes : public QObject
{
    Q_OBJECT

private slots:
    void newNodeDefaults();
    void takeAndDeleteOutOfRange();
    void channelOrderBySortKey_data();
    void channelOrderBySortKey();
    void groupOrderByName();
    void channelWithoutGroupStaysOut();
    void loadsAndAttachesTheTree();
    void loadFillsMapsOfItsOwn();
    void modelGoneBeforeAttachFreesItsNodes();
    void addChannelWritesNoOrphanRow();
    void addAndAttachWriteLogEntries();
    void channelsUnderNeedGroupAndDevice();
    void deviceDeletionSequence();
    void deletingCheckedChannelLeavesPlaybackList();
    void trimDeviceChannels();
    void unknownIdsChangeNoTree();
    void closeRecordSearches_data();
    void closeRecordSearches();

    // Last: it loads the UI texts for the rest of the run.
    void rootsShowTheirUiTexts();

private:
    QTemporaryDir m_dir;
    // Records service calls as texts. A test that installs it clears the list first and puts null
    // back afterwards, so its entries do not mix with those of another test.
    TreeFixture::Services m_services;
    bool startBase();
    static void loadDeviceTree(ktTreeModel &model);
};

bool tst_TreeNodes::startBase()
{
    registerSqlCipherDriver();
    return BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db")));
}

// Device 1 (group 10, a subgroup 11 of it) with channels 0 to 7, device 2
// (group 12) with one channel, a custom group holding a channel of device 1.
void tst_TreeNodes::loadDeviceTree(ktTreeModel &model)
{
    QList<TreeFixture::ChannelRow> channels;
    // Id and number run together: 100 to 107 carry the numbers 0 to 7 and the names CH1 to CH8, so
    // id 101 is CH2 with number 1.
    for (qulonglong n = 0; n < 8; ++n)
        channels.append({100 + n, QStringLiteral("CH%1").arg(n + 1), 10, 1, n});
    channels.append({110, QStringLiteral("Sub"), 11, 1, 8});
    channels.append({120, QStringLiteral("Other"), 12, 2, 0});
    channels.append({200, QStringLiteral("Tour"), 20, 1, 0});
    // Each group row is id, name, parent id and type, with parents listed ahead of their children.
    // Tests count on the totals: six groups and eleven channels, ten of them of device 1.
    TreeFixture::load(model,
                      {{1, QStringLiteral("Devices"), 0, 1},
                       {2, QStringLiteral("Custom"), 0, 1},
                       {10, QStringLiteral("NVR"), 1, 1},
                       {11, QStringLiteral("NVR sub"), 10, 1},
                       {12, QStringLiteral("IPC"), 1, 1},
                       {20, QStringLiteral("Tour"), 2, 2}},
                      channels);
}

void tst_TreeNodes::newNodeDefaults()
{
    ktItemData item;
    QCOMPARE(item.itemType(), 1);
    QCOMPARE(item.name(), QStringLiteral("init_root"));
    QCOMPARE(item.m_recordStrategyId, -1);
    QCOMPARE(item.m_checkRemotePlayback, quint16(0));
    QCOMPARE(ktGroupData().itemType(), 3);
    QCOMPARE(ktGroupData().m_groupType, 1);
    QCOMPARE(ktChannelData().itemType(), 4);
}

// Row 1 is the first one past the end of a parent with a single child; neither it nor -1 or 5 may
// touch that child.
void tst_TreeNodes::takeAndDeleteOutOfRange()
{
    ktGroupData parent;
    parent.appendChild(groupNamed(QStringLiteral("a")));
    QVERIFY(!parent.takeChildAt(-1));
    QVERIFY(!parent.takeChildAt(1));
    parent.deleteChildAt(5);
    QCOMPARE(parent.childCount(), 1);
    QCOMPARE(parent.childAt(0)->parentItem(), &parent);
}

// The siblings have keys 3 and 5 in rows 0 and 1. Key 4 goes between them, and an equal key 3 goes
// behind the existing one, so channels with equal keys stay in the order of insertion.
void tst_TreeNodes::channelOrderBySortKey_data()
{
    QTest::addColumn<qulonglong>("key");
    QTest::addColumn<int>("row");
    QTest::newRow("before a larger key") << qulonglong(4) << 1;
    QTest::newRow("after an equal key") << qulonglong(3) << 1;
    QTest::newRow("first") << qulonglong(0) << 0;
    QTest::newRow("last") << qulonglong(9) << 2;
}

void tst_TreeNodes::channelOrderBySortKey()
{
    QFETCH(qulonglong, key);
    QFETCH(int, row);
    ktGroupData parent;
    parent.appendChild(channelWithKey(3));
    parent.appendChild(channelWithKey(5));
    ktChannelData *added = channelWithKey(key);
    // insertRowFor works out the row without inserting, so the node still has no owner and is
    // deleted below.
    QCOMPARE(parent.insertRowFor(added), row);
    delete added;
}

void tst_TreeNodes::groupOrderByName()
{
    ktTreeModel model;
    ktGroupData *root = groupNamed(QStringLiteral("root"));
    model.insertSorted(model.root(), root);
    model.insertSorted(root, groupNamed(QStringLiteral("a")));
    model.insertSorted(root, groupNamed(QStringLiteral("B")));
    // Upper case sorts before lower case, as B is 66 and a is 97; a comparison that ignored case
    // would put a first.
    QCOMPARE(root->childAt(0)->name(), QStringLiteral("B"));
    QCOMPARE(root->childAt(1)->name(), QStringLiteral("a"));
    QCOMPARE(model.rowCount(model.index(0, 0)), 2);
}

void tst_TreeNodes::channelWithoutGroupStaysOut()
{
    ktTreeModel model;
    auto *channel = new ktChannelData(nullptr);
    channel->m_groupId = 77;
    // Group 77 is unknown to the empty model. A refused channel stays with the caller, hence the
    // delete at the end.
    QVERIFY(!model.addChannel(channel, false));
    // An empty list has no last channel whose group could be found, so the answer is false.
    QVERIFY(!model.attachChannels({}));
    delete channel;
}

void tst_TreeNodes::loadsAndAttachesTheTree()
{
    registerSqlCipherDriver();
    QTemporaryDir dir;
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), dir.filePath(QStringLiteral("base.db"))));
    DataBaseWrap *base = DataBaseWrap::instance(QStringLiteral("base"));
    base->sendSql([](ktDataBase *db) {
        db->exec(QStringLiteral("INSERT OR IGNORE INTO TGroup(ID,Name,parentID,GroupType) VALUES(1,'devices',0,1)"));
        db->exec(QStringLiteral("INSERT INTO TGroup(ID,Name,parentID,GroupType) VALUES(10,'NVR',1,1)"));
        db->exec(QStringLiteral("INSERT INTO TGroupChannel(ID,Name,GroupID,DeviceID,NO) VALUES(100,'CH1',10,1,0)"));
    });

    ktTreeModel model;
    TreeLoader receiver(&model);
    model.loadFromDatabase(&receiver);
    // QTRY_VERIFY runs the event loop while it waits, which lets the receiver get its results;
    // both have to be in before the fixed groups are attached.
    QTRY_VERIFY(receiver.groupsDone && receiver.channelsDone);
    model.attachFixedGroups();
    DataBaseWrap::closeDataBase(QStringLiteral("base"));

    QVERIFY(!model.fixedGroupsPending());
    QCOMPARE(model.rowCount(), 2);
    ktGroupData *devices = model.findGroup(1);
    QVERIFY(devices != nullptr);
    QCOMPARE(devices->itemType(), 1);
    QCOMPARE(model.findGroup(2)->itemType(), 2);
    ktGroupData *nvr = model.findGroup(10);
    QCOMPARE(nvr->parentItem(), devices);
    ktChannelData *channel = model.findChannel(100);
    QVERIFY(channel != nullptr);
    QCOMPARE(channel->parentItem(), nvr);
    QCOMPARE(channel->group(), nvr);
    // The rows are read in a worker thread; the node the tree ends up with has to belong to the
    // thread that uses the model.
    QCOMPARE(channel->thread(), QThread::currentThread());
    QCOMPARE(model.channelsOfDevice(1).size(), 1);
    const QModelIndex nvrIndex = model.index(0, 0, model.index(0, 0));
    QCOMPARE(model.data(nvrIndex).toString(), QStringLiteral("NVR"));
    QCOMPARE(model.data(model.index(0, 0, nvrIndex)).toString(), QStringLiteral("CH1"));
}

void tst_TreeNodes::loadFillsMapsOfItsOwn()
{
    QVERIFY(startBase());
    BaseQueries::base()->sendSql([](ktDataBase *db) {
        db->exec(QStringLiteral("INSERT INTO TGroup(ID,Name,parentID,GroupType) VALUES(10,'NVR',1,1)"));
        db->exec(QStringLiteral("INSERT INTO TGroupChannel(ID,Name,GroupID,DeviceID,NO) VALUES(100,'CH1',10,1,0)"));
    });
    ktTreeModel model;
    // A bare QObject does nothing with the load's results, so the test takes each step itself and
    // can look between them.
    QObject receiver;
    model.loadFromDatabase(&receiver);
    // Once the worker has run both reads, the nodes wait in the load maps:
    // the maps the GUI thread reads are not the worker's.
    BaseQueries::base()->sendSql([](ktDataBase *) {});
    QVERIFY(model.groupMapForLoad()->contains(10));
    QVERIFY(model.channelMapForLoad()->contains(100));
    // Still null: nodes in the load maps are not found until the two steps below have moved them
    // over.
    QCOMPARE(model.findGroup(10), nullptr);
    QCOMPARE(model.findChannel(100), nullptr);
    model.rebuildGroupMap(model.groupMapForLoad(), true);
    model.recreateChannels();
    QVERIFY(model.groupMapForLoad()->isEmpty());
    QCOMPARE(model.findGroup(10)->thread(), QThread::currentThread());
    QCOMPARE(model.findChannel(100)->thread(), QThread::currentThread());
    // The rest of the loading sequence hangs the nodes into the tree.
    model.attachFixedGroups();
    QVERIFY(model.findGroup(10)->parentItem() != nullptr);
    QCoreApplication::removePostedEvents(&receiver);
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

void tst_TreeNodes::modelGoneBeforeAttachFreesItsNodes()
{
    QVERIFY(startBase());
    BaseQueries::base()->sendSql([](ktDataBase *db) {
        db->exec(QStringLiteral("INSERT INTO TGroup(ID,Name,parentID,GroupType) VALUES(10,'NVR',1,1)"));
        db->exec(QStringLiteral("INSERT INTO TGroupChannel(ID,Name,GroupID,DeviceID,NO) VALUES(100,'CH1',10,1,0)"));
    });
    // Loaded, but the fixed groups are never attached (the start-up ends
    // before its last load): the nodes sit in the maps only.
    auto model = std::make_unique<ktTreeModel>();
    QObject receiver;
    model->loadFromDatabase(&receiver);
    BaseQueries::base()->sendSql([](ktDataBase *) {});
    model->rebuildGroupMap(model->groupMapForLoad(), true);
    model->recreateChannels();
    // A QPointer turns null when its object is destroyed, which lets the test see the release
    // after the model is gone. The nodes have no parent item that would delete them, so the
    // model's destructor must do it.
    const QList<QPointer<ktItemData>> nodes = {model->findGroup(1), model->findGroup(2), model->findGroup(10),
                                               model->findChannel(100)};
    for (const QPointer<ktItemData> &node : nodes)
        QVERIFY(node && node->parentItem() == nullptr);
    model.reset();
    for (const QPointer<ktItemData> &node : nodes)
        QVERIFY(node.isNull());
    QCoreApplication::removePostedEvents(&receiver);
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

void tst_TreeNodes::addChannelWritesNoOrphanRow()
{
    QVERIFY(startBase());
    ktTreeModel model;
    loadDeviceTree(model);
    auto *orphan = new ktChannelData(nullptr);
    orphan->setName(QStringLiteral("Lost"));
    orphan->m_groupId = 77;
    // The second argument asks for a stored row. The refusal must come before any write: no row
    // appears and m_id stays 0, or the table would keep a channel that no group shows.
    QVERIFY(!model.addChannel(orphan, true));
    QCOMPARE(orphan->m_id, 0ull);
    QVERIFY(BaseQueries::column(QStringLiteral("SELECT ID FROM TGroupChannel WHERE Name='Lost'")).isEmpty());
    delete orphan;

    auto *placed = new ktChannelData(nullptr);
    placed->setName(QStringLiteral("Placed"));
    placed->m_groupId = 12;
    placed->m_deviceId = 2;
    // After success the node belongs to the tree and is not deleted here; the insert has given it
    // an id.
    QVERIFY(model.addChannel(placed, true));
    QVERIFY(placed->m_id != 0);
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT GroupID FROM TGroupChannel WHERE Name='Placed'")),
             QVariantList{12});
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

void tst_TreeNodes::addAndAttachWriteLogEntries()
{
    ktTreeModelServices::setServices(&m_services);
    m_services.calls.clear();
    ktTreeModel model;
    loadDeviceTree(model);
    auto *group = new ktGroupData(nullptr);
    group->m_id = 30;
    group->m_parentId = 1;
    QVERIFY(model.addGroup(group, false));
    auto *first = new ktChannelData(nullptr);
    first->m_id = 300;
    first->m_groupId = 30;
    auto *lost = new ktChannelData(nullptr);
    lost->m_id = 301;
    lost->m_groupId = 77;
    // The last channel's group decides the answer; a channel without group is skipped.
    QVERIFY(!model.attachChannels({first, lost}));
    QCOMPARE(first->parentItem(), group);
    // The whole list is compared, so it also shows that loading the tree writes no entry and that
    // the skipped channel 301 has none.
    QCOMPARE(m_services.calls, (QStringList{"logGroupAdded 30", "logChannelAdded 300"}));
    delete lost;
    ktTreeModelServices::setServices(nullptr);
}

void tst_TreeNodes::channelsUnderNeedGroupAndDevice()
{
    DeviceIteminfo device(false);
    device.ID = 2;
    device.Name = QStringLiteral("Camera");
    // The device list and the lookup outlive this function while the device is a local, so both
    // are reset before the end.
    TreeFixture::devices().insert(2, &device);
    ktChannelData::setDeviceLookup(&TreeFixture::findDevice);
    ktTreeModel model;
    loadDeviceTree(model);
    QVERIFY(model.channelsUnder(nullptr).isEmpty());
    // Under group 1 are ten channels: 100 to 107, 110 and 120. The nine of device 1 fall out
    // because the lookup does not find their device.
    const QList<ktChannelData *> channels = model.channelsUnder(model.findGroup(1));
    // Only device 2 is in the device list.
    QCOMPARE(channels, QList<ktChannelData *>{model.findChannel(120)});
    QCOMPARE(channels.first()->m_groupName, QStringLiteral("IPC"));
    QCOMPARE(channels.first()->m_deviceName, QStringLiteral("Camera"));
    ktChannelData::setDeviceLookup(nullptr);
    TreeFixture::devices().clear();
}

void tst_TreeNodes::deviceDeletionSequence()
{
    QVERIFY(startBase());
    ktTreeModelServices::setServices(&m_services);
    m_services.calls.clear();
    ktTreeModel model;
    loadDeviceTree(model);
    QSignalSpy deleted(&model, &ktTreeModel::delDevByIDSig);
    QSignalSpy hotSpots(&model, &ktTreeModel::deleteItemForhotSpotDeleted);
    // Marks a channel of the device, so that the log page list has an entry for forgetItem to
    // clear.
    QVERIFY(model.setData(model.indexForItem(model.findChannel(101)), 2, ktTreeModel::LogPageCheckRole));

    // Starts from an empty set, so the keys are exactly group 10 itself and its subgroup 11.
    model.groupIdSet().clear();
    model.collectSubGroups(10);
    QCOMPARE(model.groupIdSet().keys(), (QList<qulonglong>{10, 11}));
    model.forgetItem(1);
    QVERIFY(model.logPageChannels().isEmpty());
    QList<qulonglong> removed;
    // Channels go first, while their groups still exist: the kept copies checked below carry the
    // group's name NVR and its id 10.
    model.removeDeviceChannels(1, removed);
    model.removeChannelsOfGroups(removed, model.groupIdSet().keys());
    model.removeDeviceNodes(1);
    // keys() returns a list of its own, so the loop is not disturbed if deleteGroup changes the
    // set.
    for (qulonglong id : model.groupIdSet().keys())
        model.deleteGroup(id);

    // Every channel of the device, the custom group's one included.
    QCOMPARE(removed.size(), 10);
    // Eight channels in group 10, one in subgroup 11 and one in the custom group 20; each is
    // announced once and leaves one kept copy.
    QCOMPARE(deleted.count(), 10);
    QCOMPARE(Model_ServiceLocator::deletedChannels().size(), 10);
    const ktChannelData *kept = Model_ServiceLocator::deletedChannels().first();
    QCOMPARE(kept->m_groupName, QStringLiteral("NVR"));
    QCOMPARE(kept->m_keptGroupId, 10ull);
    QVERIFY(model.channelsOfDevice(1).isEmpty());
    QCOMPARE(model.findGroup(10), nullptr);
    QCOMPARE(model.findGroup(11), nullptr);
    QCOMPARE(model.findGroup(1)->childCount(), 1);
    QCOMPARE(model.findChannel(120)->parentItem(), model.findGroup(12));
    QCOMPARE(hotSpots.last().at(0).toInt(), 1);
    QVERIFY(m_services.calls.contains(QStringLiteral("refreshDeletedChannelModels")));
    // The subgroup went with its parent, which the set lists first.
    QVERIFY(m_services.calls.contains(QStringLiteral("logGroupDeleted 10")));
    QVERIFY(!m_services.calls.contains(QStringLiteral("logGroupDeleted 11")));
    QCOMPARE(m_services.calls.filter(QStringLiteral("removeRecordChannel")).size(), 10);
    // The list outlives the test and holds bare pointers: free the copies first, then clear it, or
    // later tests would find dangling entries.
    qDeleteAll(Model_ServiceLocator::deletedChannels());
    Model_ServiceLocator::deletedChannels().clear();
    ktTreeModelServices::setServices(nullptr);
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

void tst_TreeNodes::deletingCheckedChannelLeavesPlaybackList()
{
    QVERIFY(startBase());
    // The function returns a reference to the limit, so this sets it beyond this test and keeps
    // the check below from depending on an earlier value.
    getMaxPlaybackChannels() = 16;
    ktTreeModel model;
    loadDeviceTree(model);
    QVERIFY(model.setData(model.indexForItem(model.findChannel(101)), 2, ktTreeModel::RemotePlaybackCheckRole));
    QSignalSpy hotSpots(&model, &ktTreeModel::deleteItemForhotSpotDeleted);
    model.deleteChannel(101);
    QVERIFY(model.playbackChannels().isEmpty());
    QCOMPARE(model.findChannel(101), nullptr);
    // Group 10 had nine children, eight channels and the subgroup 11; one channel less leaves 8.
    QCOMPARE(model.findGroup(10)->childCount(), 8);
    QCOMPARE(hotSpots.count(), 1);
    QCOMPARE(hotSpots.at(0).at(1).toInt(), 101);
    // The empty job goes through after the work queued by the deletion, so the base is not closed
    // under it.
    BaseQueries::base()->sendSql([](ktDataBase *) {});
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

void tst_TreeNodes::trimDeviceChannels()
{
    QVERIFY(startBase());
    ktTreeModel model;
    loadDeviceTree(model);
    // Device 1 has channels 0 to 8 (8 under the subgroup) and 0 in the custom group.
    const QMap<int, bool> remaining = model.trimDeviceChannels(1, 4);
    // Numbers 4 to 8 are gone and 0 to 3 stay. The map is keyed by number, so the two channels
    // with number 0, ids 100 and 200, share one key.
    QCOMPARE(remaining.keys(), (QList<int>{0, 1, 2, 3}));
    QList<int> numbers;
    for (ktChannelData *channel : model.channelsOfDevice(1))
        numbers << int(channel->m_channelNo);
    // The trailing 0 is the channel in the custom group: the number decides what is trimmed, not
    // the group.
    QCOMPARE(numbers, (QList<int>{0, 1, 2, 3, 0}));
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

void tst_TreeNodes::unknownIdsChangeNoTree()
{
    QVERIFY(startBase());
    ktTreeModel model;
    loadDeviceTree(model);
    QSignalSpy hotSpots(&model, &ktTreeModel::deleteItemForhotSpotDeleted);
    model.deleteChannel(999);
    model.deleteGroup(999);
    QCOMPARE(hotSpots.count(), 1);
    QCOMPARE(model.channelMap().size(), 11);
    model.removeItem(nullptr, true);
    ktGroupData loose;
    // A node that was never put into the tree; neither it nor null may change the six groups.
    model.removeItem(&loose, true);
    QCOMPARE(model.allGroups().size(), 6);
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

namespace {

// A device object that keeps the record searches it was asked to stop.
class StopRecorder : public FakeDevice
{
public:
    QList<void *> stopped;
    // Keeps the handles in call order, which the comparison with the expected list relies on: day
    // before month when both stop.
    void stopRecordSearch(void *search) override { stopped << search; }
};

} // namespace

void tst_TreeNodes::closeRecordSearches_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("dayLeft");
    QTest::addColumn<bool>("monthLeft");
    QTest::newRow("day") << 0 << false << true;
    QTest::newRow("month") << 1 << true << false;
    QTest::newRow("both") << 2 << false << false;
    QTest::newRow("other value") << 3 << true << true;
}

void tst_TreeNodes::closeRecordSearches()
{
    QFETCH(int, which);
    QFETCH(bool, dayLeft);
    QFETCH(bool, monthLeft);
    // The addresses of these ints serve as two distinct non-null handles; the test does not read
    // through them.
    int day = 0;
    int month = 0;
    ktChannelData channel;
    channel.setDaySearchHandle(&day);
    channel.setMonthSearchHandle(&month);
    // Without a device object nothing stops.
    channel.closeRecordSearches(nullptr, which);
    QVERIFY(channel.m_daySearchHandle != nullptr && channel.m_monthSearchHandle != nullptr);
    StopRecorder device;
    channel.closeRecordSearches(&device, which);
    QCOMPARE(channel.m_daySearchHandle != nullptr, dayLeft);
    QCOMPARE(channel.m_monthSearchHandle != nullptr, monthLeft);
    QList<void *> expected;
    if (!dayLeft)
        expected << &day;
    if (!monthLeft)
        expected << &month;
    QCOMPARE(device.stopped, expected);

    // Only a month search running: both end empty.
    ktChannelData monthOnly;
    // The day handle is null here and must not reach stopRecordSearch, so only the month's address
    // is recorded.
    monthOnly.setMonthSearchHandle(&month);
    StopRecorder other;
    monthOnly.closeRecordSearches(&other, 2);
    QCOMPARE(other.stopped, QList<void *>{&month});
    QVERIFY(monthOnly.m_daySearchHandle == nullptr && monthOnly.m_monthSearchHandle == nullptr);
}

void tst_TreeNodes::rootsShowTheirUiTexts()
{
    // The stored names of the two fixed groups are keys; the tree shows the
    // client's texts for them.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The path depends on an environment variable. Without a loaded text 575 the comparison below
    // would prove nothing, so the test ends here.
    QVERIFY(!LanguageTable::text(575).isEmpty());
    ktTreeModel model;
    TreeFixture::load(model,
                      {{1, QStringLiteral("devicegroup"), 0, 1},
                       {2, QStringLiteral("customgroup"), 0, 2},
                       {10, QStringLiteral("NVR"), 1, 1}},
                      {});
    // The stored name is devicegroup, so a match shows that the name was replaced; the name of
    // group 10 below appears as stored.
    QCOMPARE(model.data(model.index(0, 0)).toString(), LanguageTable::text(575));
    QCOMPARE(model.findGroup(1)->itemType(), 1);
    QCOMPARE(model.data(model.index(0, 0, model.index(0, 0))).toString(), QStringLiteral("NVR"));
}

QTEST_MAIN(tst_TreeNodes)
#include "tst_treenodes.moc"

/*
 * Tests the operations that change the tree's structure together with the database behind it: drag
 * moves, the rows added per device, the face-picture rows and deletions. init refills the tables,
 * loads a new model through the event loop and sets a QAbstractItemModelTester on it, so a wrongly
 * announced change fails the running test. SQL triggers note each updated row in the table Writes,
 * which lets a test tell a stored move from a refused one. Devices come from a shared list that
 * tests fill through addDevice, and cleanup empties that list before the devices are deleted.
 */
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "model/ktdevtablemodel.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"
#include "storage/qdatabaseevent.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QAbstractItemModelTester>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"
#include "support/fakedevice.h"
#include "support/treeloader.h"
#include "treefixture.h"

#include <functional>
#include <memory>

namespace {

// Keeps the completion events of the record deletions.
class DeletionSink : public QObject
{
public:
    // The event type and the kind of each event, in order of arrival.
    QList<QPair<int, int>> events;

protected:
    // Qt delivers events of type QEvent::User and above here. The cast is unchecked, so nothing
    // but a QDataBaseEvent may be sent to this object as a custom event.
    void customEvent(QEvent *event) override
    {
        auto *done = static_cast<QDataBaseEvent *>(event);
        events.append({done->eventType(), done->kind()});
    }
};

// A parent that never lets a child go.
class ClingingGroup : public ktGroupData
{
public:
    bool takeChild(ktItemData *) override { return false; }
};

// Names of the direct children in row order; subgroups are not entered.
QStringList childNames(const ktItemData *parent)
{
    QStringList names;
    for (const ktItemData *child : parent->children())
        names << child->name();
    return names;
}

} // namespace

// Moves of groups and channels, the device view, the face-picture rows and the
// deletion of several channels, on a tree loaded from a real base database:
//   Devices: A [Inner [I1], A1, A2, A3], B [B1, B2]
//   Custom:  Hall [H1, H2], Lobby [L1]
class tst_TreeEdits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void moves_data();
    void moves();
    void movedGroupsKeepTheirSubtree();

    void deviceViewRowsPerDevice();
    void deviceViewTwiceAddsOnlyNewDevices();
    void deviceViewLeavesWithItsDevice();
    void deviceViewTicksStayOutOfPlayback();

    void facePictureRows();
    void facePictureRowHeldByItsParentStaysAlive();

    void deletingSeveralChannelsReleasesEach();
    void channelTableLetsGoOfDeletedChannels();

private:
    // Groups and channels are looked up separately, so an id needs the flag to name one node.
    ktItemData *node(qulonglong id, bool group) const;
    qulonglong storedParent(qulonglong id, bool group) const;
    int writes() const;
    void addDevice(qulonglong id, const QString &name, int channels, int analog);

    // Holds the database file for the whole run and removes the folder when the test object goes,
    // after cleanupTestCase has closed the connection.
    QTemporaryDir m_dir;
    TreeFixture::Services m_services;
    std::unique_ptr<ktTreeModel> m_model;
    // Declared after the model it watches, so it is also destroyed before it.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // Owns the devices made by addDevice; the list in TreeFixture refers to the same pointers.
    QList<DeviceIteminfo *> m_devices;
};

void tst_TreeEdits::initTestCase()
{
    qRegisterMetaType<QModelIndex>();
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(1161).isEmpty());
    QVERIFY(m_dir.isValid());
    // The driver has to be known to Qt's SQL module before the database is opened below.
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    // Filled by the triggers that init creates and read by writes().
    QVERIFY(BaseQueries::run(QStringLiteral("CREATE TABLE Writes(tableName TEXT)")));
    ktTreeModelServices::setServices(&m_services);
    ktChannelData::setDeviceLookup(&TreeFixture::findDevice);
}

void tst_TreeEdits::init()
{
    // The statements run in this order before each test. Groups 1 and 2 come with the template and
    // stay. Triggers left by an earlier test are dropped, and the counting ones are made last;
    // they fire on updates only, so filling the tables is not counted.
    for (const char *sql :
         {"DELETE FROM TGroup WHERE ID > 2", "DELETE FROM TGroupChannel", "DELETE FROM Writes",
          "DROP TRIGGER IF EXISTS refuseChannel", "DROP TRIGGER IF EXISTS refuseGroup",
          "DROP TRIGGER IF EXISTS countChannel", "DROP TRIGGER IF EXISTS countGroup",
          "INSERT INTO TGroup(ID,Name,parentID,GroupType) VALUES"
          " (10,'A',1,1),(11,'B',1,1),(13,'Inner',10,1),(20,'Hall',2,2),(21,'Lobby',2,2)",
          "INSERT INTO TGroupChannel(ID,Name,GroupID,DeviceID,NO) VALUES"
          " (100,'A1',10,1,0),(101,'A2',10,1,1),(102,'A3',10,1,2),(110,'B1',11,2,0),(111,'B2',11,2,1),"
          " (130,'I1',13,1,3),(200,'H1',20,1,0),(201,'H2',20,1,1),(210,'L1',21,2,0)",
          "CREATE TRIGGER countChannel AFTER UPDATE ON TGroupChannel"
          " BEGIN INSERT INTO Writes VALUES('TGroupChannel'); END",
          "CREATE TRIGGER countGroup AFTER UPDATE ON TGroup BEGIN INSERT INTO Writes VALUES('TGroup'); END"}) {
        // Passes the statement as the message, so a failure in the loop shows which one was
        // refused.
        QVERIFY2(BaseQueries::run(QString::fromLatin1(sql)), sql);
    }
    m_services.calls.clear();
    m_services.messages.clear();
    m_services.detachedWhileAttached.clear();
    m_model = std::make_unique<ktTreeModel>();
    // The loader is a local that receives the results, so init must not go on before both parts
    // have arrived.
    TreeLoader loader(m_model.get());
    m_model->loadFromDatabase(&loader);
    // The rows arrive through the event loop; the macro keeps it running until both flags are set
    // or its time is up.
    QTRY_VERIFY(loader.groupsDone && loader.channelsDone);
    m_model->attachFixedGroups();
    // Guards the starting point of the tests below: subgroups stand before channels.
    QCOMPARE(childNames(m_model->findGroup(10)), (QStringList{"Inner", "A1", "A2", "A3"}));
    // Set up after loading, so it watches the changes a test makes and not the filling of the
    // tree.
    m_tester = std::make_unique<QAbstractItemModelTester>(m_model.get(),
                                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void tst_TreeEdits::cleanup()
{
    // The tester refers to the model and has to go before it.
    m_tester.reset();
    m_model.reset();
    // The table is a singleton that outlives the model, so its rows are emptied for the next test.
    ktDevTableModel::instance()->setChannels({});
    // Cleared before the devices are deleted, so the lookup cannot hand out a deleted one. Devices
    // that a test put in without addDevice are merely forgotten here, not deleted.
    TreeFixture::devices().clear();
    qDeleteAll(m_devices);
    m_devices.clear();
}

void tst_TreeEdits::cleanupTestCase()
{
    ktChannelData::setDeviceLookup(nullptr);
    ktTreeModelServices::setServices(nullptr);
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

ktItemData *tst_TreeEdits::node(qulonglong id, bool group) const
{
    if (group)
        return m_model->findGroup(id);
    return m_model->findChannel(id);
}

// Reads the parent from the database, not from the model, so moves can compare the two. An id
// without a row gives an empty result, which reads as 0.
qulonglong tst_TreeEdits::storedParent(qulonglong id, bool group) const
{
    const QString sql = group ? QStringLiteral("SELECT parentID FROM TGroup WHERE ID = %1")
                              : QStringLiteral("SELECT GroupID FROM TGroupChannel WHERE ID = %1");
    return BaseQueries::column(sql.arg(id)).value(0).toULongLong();
}

// Number of rows updated since init emptied the table; a refused or needless move has to leave it
// at 0.
int tst_TreeEdits::writes() const
{
    return BaseQueries::column(QStringLiteral("SELECT COUNT(*) FROM Writes")).value(0).toInt();
}

// Registers a device without touching the model; its rows appear with the next call that builds
// them. The analog channels are counted within the total, so 4 and 2 mean two analog and two
// others.
void tst_TreeEdits::addDevice(qulonglong id, const QString &name, int channels, int analog)
{
    auto *device = new DeviceIteminfo(false);
    device->ID = id;
    device->Name = name;
    device->ChannelNum = channels;
    device->AnalogNum = analog;
    m_devices << device;
    TreeFixture::devices().insert(id, device);
}

// The column children is the expected child list of parent after the move, and written is both the
// number of updated rows and the number of rowsMoved signals. A row with written 0 expects tree
// and database unchanged.
void tst_TreeEdits::moves_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<qulonglong>("source");
    QTest::addColumn<bool>("sourceIsGroup");
    QTest::addColumn<qulonglong>("target");
    QTest::addColumn<bool>("targetIsGroup");
    QTest::addColumn<bool>("updateFails");
    QTest::addColumn<qulonglong>("parent");
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<int>("written");

    // The rows in this loop hold for both slots; the cases where they differ follow below it.
    for (const QString &slot : {QStringLiteral("dragInModRes"), QStringLiteral("dragItemRes")}) {
        const QByteArray in = slot.toLatin1() + ": ";
        auto row = [&in](const char *name) -> QTestData & { return QTest::newRow((in + name).constData()); };
        // B1 is already the first child, so the move changes nothing and must not reach the
        // database.
        row("channel onto its own group as first child") << slot << 110ull << false << 11ull << true << false
                                                           << 11ull << QStringList{"B1", "B2"} << 0;
        // A channel dropped on another one goes right after it. B2 already stands there, so
        // nothing is written.
        row("channel onto the channel directly above") << slot << 111ull << false << 110ull << false << false
                                                         << 11ull << QStringList{"B1", "B2"} << 0;
        row("channel of A onto a channel of B") << slot << 101ull << false << 110ull << false << false << 11ull
                                                  << QStringList{"B1", "A2", "B2"} << 1;
        // The database refuses the update, so the tree must not move the row either.
        row("failed update leaves the channel") << slot << 101ull << false << 110ull << false << true << 10ull
                                                  << QStringList{"Inner", "A1", "A2", "A3"} << 0;
        row("channel onto itself") << slot << 101ull << false << 101ull << false << false << 10ull
                                     << QStringList{"Inner", "A1", "A2", "A3"} << 0;
        // Checks the row arithmetic of a downward move in one parent: once A1 has left, A3 moves
        // up by one, and A1 has to land behind it and not one place too far.
        row("channel down past a sibling") << slot << 100ull << false << 102ull << false << false << 10ull
                                             << QStringList{"Inner", "A2", "A3", "A1"} << 1;
        row("channel up after a sibling") << slot << 102ull << false << 100ull << false << false << 10ull
                                            << QStringList{"Inner", "A1", "A3", "A2"} << 1;
        row("custom copy onto a copy of another custom group") << slot << 200ull << false << 210ull << false
                                                                 << false << 21ull << QStringList{"L1", "H1"} << 1;
        row("failed update leaves the group") << slot << 13ull << true << 11ull << true << true << 10ull
                                                << QStringList{"Inner", "A1", "A2", "A3"} << 0;
        // Inner lies in A, so this move would cut both off from the root as a ring; it is refused
        // before anything is written.
        row("group into its own subgroup") << slot << 10ull << true << 13ull << true << false << 1ull
                                             << QStringList{"A", "B"} << 0;
        row("group onto itself") << slot << 10ull << true << 10ull << true << false << 1ull
                                   << QStringList{"A", "B"} << 0;
        // On an ordinary group the moved group becomes the first child, ahead of the channels.
        row("group under another group") << slot << 13ull << true << 11ull << true << false << 11ull
                                           << QStringList{"Inner", "B1", "B2"} << 1;
        // On the devices root it goes last instead of first.
        row("group up to the devices root") << slot << 13ull << true << 1ull << true << false << 1ull
                                              << QStringList{"A", "B", "Inner"} << 1;
        row("group onto its own parent as first child") << slot << 13ull << true << 10ull << true << false
                                                          << 10ull << QStringList{"Inner", "A1", "A2", "A3"} << 0;
    }
    // Onto a channel the two slots differ.
    QTest::newRow("dragInModRes: channel onto another group goes last")
        << "dragInModRes" << 101ull << false << 11ull << true << false << 11ull << QStringList{"B1", "B2", "A2"} << 1;
    QTest::newRow("dragItemRes: channel onto another group goes first")
        << "dragItemRes" << 101ull << false << 11ull << true << false << 11ull << QStringList{"A2", "B1", "B2"} << 1;
    QTest::newRow("dragInModRes: group onto a channel goes after it")
        << "dragInModRes" << 13ull << true << 110ull << false << false << 11ull << QStringList{"B1", "Inner", "B2"}
        << 1;
    QTest::newRow("dragItemRes: group onto a channel stays")
        << "dragItemRes" << 13ull << true << 110ull << false << false << 10ull
        << QStringList{"Inner", "A1", "A2", "A3"} << 0;
    // A group dropped on a channel aims at that channel's group. Channel 130 lies in Inner, which
    // is inside A, so the ring check has to look at the channel's parent.
    QTest::newRow("dragInModRes: group onto a channel of its own subtree")
        << "dragInModRes" << 10ull << true << 130ull << false << false << 1ull << QStringList{"A", "B"} << 0;
}

void tst_TreeEdits::moves()
{
    QFETCH(QString, slot);
    QFETCH(qulonglong, source);
    QFETCH(bool, sourceIsGroup);
    QFETCH(qulonglong, target);
    QFETCH(bool, targetIsGroup);
    QFETCH(bool, updateFails);
    QFETCH(qulonglong, parent);
    QFETCH(QStringList, children);
    QFETCH(int, written);

    // Makes the database refuse updates of both tables for this row alone; init drops the two
    // triggers again.
    if (updateFails) {
        QVERIFY(BaseQueries::run(QStringLiteral(
            "CREATE TRIGGER refuseChannel BEFORE UPDATE ON TGroupChannel BEGIN SELECT RAISE(ABORT,'refused'); END")));
        QVERIFY(BaseQueries::run(QStringLiteral(
            "CREATE TRIGGER refuseGroup BEFORE UPDATE ON TGroup BEGIN SELECT RAISE(ABORT,'refused'); END")));
    }
    ktItemData *moved = node(source, sourceIsGroup);
    // Taken before the move, because a row that writes nothing has to show the same stored parent
    // afterwards.
    const qulonglong storedBefore = storedParent(source, sourceIsGroup);
    // A persistent index follows its row through correctly announced moves, as a view's selection
    // does.
    const QPersistentModelIndex followed(m_model->indexForItem(moved));
    QSignalSpy moves(m_model.get(), &QAbstractItemModel::rowsMoved);

    const QModelIndex from = m_model->indexForItem(moved);
    const QModelIndex onto = m_model->indexForItem(node(target, targetIsGroup));
    // The slot is called by the name in the test row. invokeMethod answers false when no slot with
    // this name and these arguments exists, so a renamed slot fails here.
    QVERIFY(QMetaObject::invokeMethod(m_model.get(), slot.toLatin1().constData(), Q_ARG(QModelIndex, from),
                                      Q_ARG(QModelIndex, onto)));

    ktItemData *expectedParent = m_model->findGroup(parent);
    QCOMPARE(moved->parentItem(), expectedParent);
    QCOMPARE(childNames(expectedParent), children);
    QCOMPARE(writes(), written);
    // One rowsMoved per write: the model has to announce a real move, not a removal and an
    // insertion, or persistent indexes would be lost.
    QCOMPARE(moves.count(), written);
    QCOMPARE(storedParent(source, sourceIsGroup), written > 0 ? parent : storedBefore);
    // The parent id kept in the node must agree with the stored one after moves, refusals and
    // failures alike.
    if (sourceIsGroup)
        QCOMPARE(static_cast<ktGroupData *>(moved)->m_parentId, storedParent(source, true));
    else
        QCOMPARE(static_cast<ktChannelData *>(moved)->m_groupId, storedParent(source, false));
    // Views holding the moved row still find it where it went.
    QCOMPARE(m_model->itemFromIndex(followed), moved);
    QCOMPARE(QModelIndex(followed), m_model->indexForItem(moved));
}

void tst_TreeEdits::movedGroupsKeepTheirSubtree()
{
    // Inner with its channel under B, then A after B1: B holds both.
    ktGroupData *inner = m_model->findGroup(13);
    m_model->dragInModRes(m_model->indexForItem(inner), m_model->indexForItem(m_model->findGroup(11)));
    QCOMPARE(m_model->findChannel(130)->parentItem(), inner);
    // Dropped on the channel B1, so A comes right behind it.
    m_model->dragInModRes(m_model->indexForItem(m_model->findGroup(10)),
                          m_model->indexForItem(m_model->findChannel(110)));
    QCOMPARE(childNames(m_model->findGroup(11)), (QStringList{"Inner", "B1", "A", "B2"}));
    // Two moves, two updated rows: the nodes below a moved group keep their parent and need no
    // write.
    QCOMPARE(writes(), 2);
    // B into A, or after a channel two levels below it, would hang B below itself.
    m_model->dragInModRes(m_model->indexForItem(m_model->findGroup(11)),
                          m_model->indexForItem(m_model->findGroup(10)));
    m_model->dragInModRes(m_model->indexForItem(m_model->findGroup(11)),
                          m_model->indexForItem(m_model->findChannel(130)));
    m_model->dragItemRes(m_model->indexForItem(m_model->findGroup(11)),
                         m_model->indexForItem(m_model->findGroup(13)));
    QCOMPARE(m_model->findGroup(11)->parentItem(), m_model->findGroup(1));
    QCOMPARE(storedParent(11, true), 1ull);
    QCOMPARE(writes(), 2);
    // Counts the nodes reachable from the root. A lost node lowers the number, one hanging in two
    // places raises it, and a ring would never end.
    int walked = 0;
    std::function<void(const ktItemData *)> walk = [&](const ktItemData *item) {
        ++walked;
        for (const ktItemData *child : item->children())
            walk(child);
    };
    walk(m_model->root());
    // The root, two fixed groups, five groups and nine channels, each once.
    QCOMPARE(walked, 1 + 2 + 5 + 9);
}

void tst_TreeEdits::deviceViewRowsPerDevice()
{
    // Ascending ids are not the order of names.
    addDevice(1, QStringLiteral("Yard"), 0, 0);
    // One channel, none analog.
    addDevice(2, QStringLiteral("Camera"), 1, 0);
    addDevice(3, QStringLiteral("NVR"), 4, 2);
    // Device 3 channel 0: the online copy comes from the lowest channel id.
    QVERIFY(BaseQueries::run(QStringLiteral(
        "INSERT INTO TGroupChannel(ID,Name,GroupID,DeviceID,NO) VALUES (300,'N1',11,3,0),(301,'N1 copy',20,3,0),"
        "(302,'N2',11,3,1),(303,'N2 copy',20,3,1)")));
    // The model from init was loaded before these channels were added, so it is replaced; the
    // tester of the old model has to go first.
    m_tester.reset();
    m_model = std::make_unique<ktTreeModel>();
    TreeLoader loader(m_model.get());
    m_model->loadFromDatabase(&loader);
    QTRY_VERIFY(loader.groupsDone && loader.channelsDone);
    m_model->attachFixedGroups();
    m_tester = std::make_unique<QAbstractItemModelTester>(m_model.get(),
                                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Channel 300 has the lowest id for number 0, so its state counts. For number 1 the online
    // channel is 303 while the lowest id is 302, which is offline, so that row has to show
    // offline.
    m_model->findChannel(300)->m_online = true;
    m_model->findChannel(303)->m_online = true;
    QVERIFY(m_model->deviceViewPending());

    m_model->buildDeviceView();

    QVERIFY(!m_model->deviceViewPending());
    // The fixed groups stay first; the device rows follow by name.
    QCOMPARE(childNames(m_model->root()).mid(2), (QStringList{"Camera", "NVR", "Yard"}));
    QCOMPARE(m_model->root()->childAt(0), m_model->findGroup(1));
    QCOMPARE(m_model->root()->childAt(1), m_model->findGroup(2));
    // The children are the two fixed groups, then Camera, NVR and Yard, so NVR is at position 3.
    const ktItemData *nvr = m_model->root()->childAt(3);
    QCOMPARE(nvr->itemType(), 8);
    QCOMPARE(nvr->id(), 3ull);
    const QString analog = LanguageTable::text(1161);
    const QString ip = LanguageTable::text(1162);
    // Four channels with two analog ones: the names count 1 and 2 for the analog ones and start
    // again at 1 for the rest.
    QCOMPARE(childNames(nvr), (QStringList{analog + "1", analog + "2", ip + "1", ip + "2"}));
    QList<bool> online;
    for (const ktItemData *child : nvr->children()) {
        auto *row = static_cast<const ktChannelData *>(child);
        QCOMPARE(row->itemType(), 7);
        QCOMPARE(row->m_deviceId, 3ull);
        QCOMPARE(row->m_streamType, 1ull);
        QCOMPARE(row->m_deviceName, QStringLiteral("NVR"));
        online << row->m_online;
    }
    QCOMPARE(online, (QList<bool>{true, false, false, false}));
    // The channel number runs from 0 across both kinds, so the second IP row has number 3 although
    // its name ends in 2.
    QCOMPARE(static_cast<const ktChannelData *>(nvr->childAt(3))->m_channelNo, 3ull);
    // A device without channels has its row and nothing below it.
    QCOMPARE(m_model->root()->childAt(4)->itemType(), 8);
    QCOMPARE(m_model->root()->childAt(4)->childCount(), 0);
    // One row for Camera, four for NVR and none for Yard.
    QCOMPARE(m_model->deviceViewChannels().size(), 5);
    // The tree's own channels are not touched.
    QCOMPARE(m_model->channelMap().size(), 13);
}

void tst_TreeEdits::deviceViewTwiceAddsOnlyNewDevices()
{
    addDevice(1, QStringLiteral("NVR"), 2, 0);
    m_model->buildDeviceView();
    // Created after the first build, so it sees nothing but what the repeated builds insert.
    QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
    m_model->buildDeviceView();
    QCOMPARE(inserted.count(), 0);
    // The two fixed groups and the one device.
    QCOMPARE(m_model->rowCount(), 3);

    addDevice(2, QStringLiteral("Camera"), 1, 0);
    m_model->buildDeviceView();
    // The later device is placed by name, ahead of the one that was there before.
    QCOMPARE(childNames(m_model->root()).mid(2), (QStringList{"Camera", "NVR"}));
    QCOMPARE(m_model->deviceViewChannels().size(), 3);
    // The device row and its one channel row.
    QCOMPARE(inserted.count(), 2);
}

void tst_TreeEdits::deviceViewLeavesWithItsDevice()
{
    addDevice(1, QStringLiteral("NVR"), 2, 0);
    addDevice(2, QStringLiteral("Camera"), 1, 0);
    m_model->buildDeviceView();
    m_model->removeDeviceNodes(1);
    QCOMPARE(childNames(m_model->root()).mid(2), QStringList{"Camera"});
    QCOMPARE(m_model->deviceViewChannels().size(), 1);
    QCOMPARE(m_model->deviceViewChannels().first()->m_deviceId, 2ull);
    // The device view knows the device no more: a later build brings it back.
    m_model->buildDeviceView();
    // The device is still in the shared list, since removing its nodes touches the tree alone; the
    // next build adds its row again in name order.
    QCOMPARE(childNames(m_model->root()).mid(2), (QStringList{"Camera", "NVR"}));
}

// The channel-add dialog ticks device-view rows through the remote playback
// check: they show a box, and a tick neither joins the playback list nor
// meets its channel limit.
void tst_TreeEdits::deviceViewTicksStayOutOfPlayback()
{
    addDevice(1, QStringLiteral("NVR"), 2, 0);
    m_model->buildDeviceView();
    const QModelIndex deviceRow = m_model->indexOf(m_model->root()->childAt(2));
    const QModelIndex channelRow = m_model->index(0, 0, deviceRow);
    QCOMPARE(m_model->data(deviceRow, ktTreeModel::RemotePlaybackCheckRole).toString(), ktTreeModel::unShowCheckBox());
    QCOMPARE(m_model->data(channelRow, ktTreeModel::RemotePlaybackCheckRole), QVariant(0));

    QSignalSpy toPlayback(m_model.get(), &ktTreeModel::SendCkBoxChangeToPB);
    // This mode allows one playback channel in the ordinary tree. Both ticks below are accepted,
    // which shows that the rows of the device view skip the limit.
    m_model->setSingleChannelPlayback(true);
    QVERIFY(m_model->setData(m_model->index(1, 0, deviceRow), 2, ktTreeModel::RemotePlaybackCheckRole));
    QVERIFY(m_model->setData(channelRow, 2, ktTreeModel::RemotePlaybackCheckRole));
    QCOMPARE(m_model->data(channelRow, ktTreeModel::RemotePlaybackCheckRole), QVariant(2));
    QVERIFY(m_model->playbackChannels().isEmpty());
    // The playback page is not told about these ticks either.
    QCOMPARE(toPlayback.count(), 0);
    QVERIFY(m_model->setData(channelRow, 0, ktTreeModel::RemotePlaybackCheckRole));
    QCOMPARE(m_model->data(channelRow, ktTreeModel::RemotePlaybackCheckRole), QVariant(0));
    m_model->setSingleChannelPlayback(false);
}

void tst_TreeEdits::facePictureRows()
{
    addDevice(1, QStringLiteral("Plain NVR"), 4, 0);
    addDevice(2, QStringLiteral("Face NVR"), 4, 0);
    DeviceIteminfo *face = TreeFixture::devices().value(2);
    // The other device is left as it is and must get no row, which the row count of 3 below
    // confirms.
    TreeFixture::makeFaceCapable(*face);
    face->m_ConnState = 0;
    face->faceGroups.insert(7, QJsonObject{{"Name", "Staff"}, {"Id", 7}});
    face->faceGroups.insert(8, QJsonObject{{"Name", "Stranger"}, {"Id", 8}});
    face->faceGroups.insert(9, QJsonObject{{"Name", "Visitors"}, {"Id", 9}});
    face->faceGroups.insert(4, QJsonObject{{"Name", "Blocked"}, {"Id", 4}});
    // This id is a text, where the others are numbers; the row still has to come out with number
    // 11.
    face->faceGroups.insert(11, QJsonObject{{"Name", "Guests"}, {"Id", "11"}});

    m_model->addFacePictureItems();
    // The second call must not add the rows again.
    m_model->addFacePictureItems();

    QCOMPARE(m_model->rowCount(), 3);
    auto *row = static_cast<ktGroupData *>(m_model->root()->childAt(2));
    QCOMPARE(row->itemType(), 6);
    QCOMPARE(row->name(), QStringLiteral("Face NVR"));
    QCOMPARE(row->id(), 2ull);
    QVERIFY(row->m_faceCapable);
    QCOMPARE(row->m_state, 0);
    // The row for snapped faces comes first, then the device's groups. Stranger (8) and Blocked
    // (4) are left out.
    QCOMPARE(childNames(row), (QStringList{"Snapped faces", "Staff", "Visitors", "Guests"}));
    QList<qulonglong> numbers;
    for (const ktItemData *child : row->children()) {
        auto *picture = static_cast<const ktChannelData *>(child);
        QCOMPARE(picture->itemType(), 5);
        QCOMPARE(picture->m_deviceId, 2ull);
        QVERIFY(picture->m_online);
        QCOMPARE(picture->m_snappedFacesRow, child == row->childAt(0));
        numbers << picture->m_channelNo;
    }
    // The channel number carries the group's id, and the row for snapped faces uses 0.
    QCOMPARE(numbers, (QList<qulonglong>{0, 7, 9, 11}));
    QCOMPARE(m_model->facePictureRows().size(), 4);

    // A QPointer turns null when its object is deleted, so it can tell a deleted row from one that
    // was merely taken out of the tree.
    QPointer<ktGroupData> gone(row);
    m_model->removeFacePictureItems();
    QVERIFY(gone.isNull());
    QCOMPARE(m_model->rowCount(), 2);
    QVERIFY(m_model->facePictureRows().isEmpty());
    QVERIFY(m_services.messages.isEmpty());
    // The dialog opens again: the rows come back.
    m_model->addFacePictureItems();
    QCOMPARE(m_model->rowCount(), 3);
}

void tst_TreeEdits::facePictureRowHeldByItsParentStaysAlive()
{
    // A parent that refuses to let a row go announces a removal that does not
    // happen; the model tester would stop at that.
    m_tester.reset();
    addDevice(2, QStringLiteral("Face NVR"), 4, 0);
    TreeFixture::makeFaceCapable(*TreeFixture::devices().value(2));
    m_model->addFacePictureItems();
    QPointer<ktItemData> row(m_model->root()->childAt(2));
    QCOMPARE(row->itemType(), 6);
    // Takes the row out of the tree but keeps the object, which is hung below the refusing holder
    // next.
    m_model->removeItem(row, false);
    auto *holder = new ClingingGroup;
    holder->setName(QStringLiteral("Holder"));
    m_model->insertSorted(m_model->root(), holder);
    m_model->insertSorted(holder, row);

    m_model->removeFacePictureItems();

    // The holder did not release the row, so deleting it would leave a dangling child pointer
    // there. The row stays, loses its own children, and a message is shown.
    QVERIFY(!row.isNull());
    QCOMPARE(row->parentItem(), holder);
    QCOMPARE(row->childCount(), 0);
    QCOMPARE(m_services.messages, QStringList{LanguageTable::text(753)});
    QVERIFY(m_model->facePictureRows().isEmpty());
    // Still known as the device's row: opening the dialog again adds no second one.
    m_model->addFacePictureItems();
    QCOMPARE(m_model->facePictureRows().size(), 0);
}

void tst_TreeEdits::deletingSeveralChannelsReleasesEach()
{
    // Lives on the stack and not in m_devices, because cleanup deletes what that list holds. The
    // shared list has to forget it before the function ends.
    DeviceIteminfo device(false);
    device.ID = 1;
    device.m_conn = new FakeDevice;
    TreeFixture::devices().insert(1, &device);
    QSignalSpy logouts(&device, &DeviceIteminfo::DevLogout);
    getMaxPlaybackChannels() = 16;
    ktChannelData *a1 = m_model->findChannel(100);
    ktChannelData *a3 = m_model->findChannel(102);
    // Puts one of the channels into the playback list, so the deletion also has to take it out
    // there.
    QVERIFY(m_model->setData(m_model->indexForItem(a3), 2, ktTreeModel::RemotePlaybackCheckRole));
    ktDevTableModel::instance()->setChannels({a1, m_model->findChannel(101), a3});
    DeletionSink sink;

    // 110 belongs to a device that is not in the device list; 999 is no channel.
    m_model->deleteChannels({100, 102, 110, 999}, &sink);

    for (qulonglong id : {100, 102, 110}) {
        QCOMPARE(m_model->findChannel(id), nullptr);
        // These steps run for channel 110 too, so a missing device must not cut its deletion
        // short.
        for (const char *step : {"logChannelDeleted", "removeRecordChannel", "removeKeptChannelRecord"})
            QVERIFY2(m_services.calls.contains(QStringLiteral("%1 %2").arg(QLatin1String(step)).arg(id)), step);
    }
    // Streams closed and alarm work detached while the nodes still hung in the tree.
    QCOMPARE(m_services.detachedWhileAttached, (QList<qulonglong>{100, 102}));
    QCOMPARE(logouts.count(), 2);
    // The second argument is the channel number: A1 has number 0 and A3 number 2, in the order in
    // which they were passed.
    QCOMPARE(logouts.at(0).at(1).toInt(), 0);
    QCOMPARE(logouts.at(1).at(1).toInt(), 2);
    QVERIFY(m_model->playbackChannels().isEmpty());
    QCOMPARE(childNames(m_model->findGroup(10)), (QStringList{"Inner", "A2"}));
    // The table held A1, A2 and A3; A2 remains.
    QCOMPARE(ktDevTableModel::instance()->rowCount(), 1);
    // One deletion task for all of them, reported to the receiver.
    QTRY_COMPARE(sink.events, (QList<QPair<int, int>>{{QDataBaseEvent::GroupChannelTable, 2}}));
    // Read after the completion event, since the database rows are deleted by a task that finishes
    // later than the call.
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT ID FROM TGroupChannel WHERE ID IN (100,102,110)")),
             QVariantList());
    // The device leaves the list before it goes out of scope. If a check above fails and returns
    // early, cleanup clears the list.
    TreeFixture::devices().clear();
}

void tst_TreeEdits::channelTableLetsGoOfDeletedChannels()
{
    // The table of device management shows channels of the tree itself.
    ktDevTableModel *table = ktDevTableModel::instance();
    // 101 lies directly in A, 130 in A's subgroup Inner, and 110 and 111 in B.
    table->setChannels({m_model->findChannel(101), m_model->findChannel(130), m_model->findChannel(110),
                        m_model->findChannel(111)});
    m_model->deleteChannel(111);
    QCOMPARE(table->rowCount(), 3);
    // A group goes with what is still below it.
    m_model->deleteGroupWithRecord(10);
    // Both 101 and 130 are gone, so the release has to reach channels of nested subgroups; a
    // pointer left in the table would refer to a deleted node.
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->rowObjectAt(0), m_model->findChannel(110));
}

QTEST_MAIN(tst_TreeEdits)
#include "tst_treeedits.moc"

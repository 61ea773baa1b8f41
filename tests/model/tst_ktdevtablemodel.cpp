/*
 * Exercises the channel table through its shared model instance and sort proxy: row checks, header
 * state, cells, sorting, the lists of checked channels and deletion. initTestCase() builds the
 * surroundings once, with a database, a channel tree and two devices, and cleanupTestCase() takes
 * them down. As the model outlives each test, init() empties it and switches sorting off
 * beforehand. Tests use either free-standing channels owned by m_channels or channels of the tree.
 * Deletions from the tree last for the whole run, so the deleted ids 103, 106 and 112 are used by
 * no other test.
 */
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdev.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/ktdevtablemodel.h"
#include "model/tableviewsortproxy.h"
#include "storage/databasewrap.h"
#include "storage/qdatabaseevent.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "comm/fakewrapper.h"
#include "support/basequeries.h"
#include "treefixture.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Keeps the completion events of the record deletions.
class DeletionEvents : public QObject
{
public:
    QList<int> kinds;

protected:
    // The cast relies on every custom event sent to this object being a QDataBaseEvent, so pass it
    // only as the receiver of record deletions.
    void customEvent(QEvent *event) override { kinds << static_cast<QDataBaseEvent *>(event)->kind(); }
};

} // namespace

class tst_KtDevTableModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void headerStateFollowsRowChecks_data();
    void headerStateFollowsRowChecks();
    void checkThroughSortedProxyReachesShownChannel();
    void setDataRefusesOtherRolesAndValues_data();
    void setDataRefusesOtherRolesAndValues();
    void setAllCheckedEmitsNoHeaderState();
    void rowObjectsOutsideTheRows();
    void cellsAndFlags();
    void proxyHelpers();
    void channelNamesSortByNumber();
    void collectLists_data();
    void collectLists();
    void deletingWithNothingCheckedEmitsNothing();
    void deletingCheckedChannels();
    void deleteRow();
    void cleanupTestCase();

private:
    ktDevTableModel *model() const { return ktDevTableModel::instance(); }
    ktTreeModel *tree() const { return Model_ServiceLocator::getTreeModel(); }
    QList<ktChannelData *> channels(int count);
    QList<ktChannelData *> treeChannels(const QList<qulonglong> &ids) const;

    // Owns what channels() creates. The table works with plain pointers to these objects, so it
    // must be emptied before this vector is.
    std::vector<std::unique_ptr<ktChannelData>> m_channels;
    TableViewSortProxy *m_proxy = nullptr;
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    TreeFixture::Services m_services;
    // Device 1 plays a live stream; device 2 plays nothing; device 3 is not
    // in the device list.
    std::unique_ptr<DeviceIteminfo> m_streaming;
    std::unique_ptr<DeviceIteminfo> m_idle;
    // openPreview() receives its address; as a member it stays in place until cleanupTestCase()
    // closes the preview.
    StreamOpenRequest m_stream;
    void *m_preview = nullptr;
};

void tst_KtDevTableModel::initTestCase()
{
    // QSignalSpy stores signal arguments as variants, which needs the type to be registered before
    // a spy listens to dataChangeToheader.
    qRegisterMetaType<Qt::CheckState>();
    m_proxy = model()->createSortProxy();
    QCOMPARE(model()->sortProxy(), m_proxy);
    QCOMPARE(m_proxy->sourceModel(), model());
    QVERIFY(m_proxy->dynamicSortFilter());
    QCOMPARE(model()->hoverRow(), -1);
    QCOMPARE(model()->property("hoverRow").toInt(), -1);

    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    // tree() gets its model through the locator, so this comes before anything that loads or looks
    // up tree channels.
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createObjects(m_locator.get());
    QVERIFY(tree() != nullptr);
    // The ids tell the device: 100 to 107 belong to device 1 in group 10, 110 to 113 to device 2
    // in group 11, and 120 to device 3, which is never added to the device list.
    QList<TreeFixture::ChannelRow> rows;
    for (qulonglong n = 0; n < 8; ++n)
        rows.append({100 + n, QStringLiteral("NVR CH%1").arg(n + 1), 10, 1, n});
    for (qulonglong n = 0; n < 4; ++n)
        rows.append({110 + n, QStringLiteral("IPC CH%1").arg(n + 1), 11, 2, n});
    rows.append({120, QStringLiteral("Gone"), 12, 3, 0});
    TreeFixture::load(*tree(),
                      {{1, QStringLiteral("Devices"), 0, 1},
                       {2, QStringLiteral("Custom"), 0, 1},
                       {10, QStringLiteral("NVR"), 1, 1},
                       {11, QStringLiteral("IPC"), 1, 1},
                       {12, QStringLiteral("Old"), 1, 1}},
                      rows);
    ktTreeModelServices::setServices(&m_services);
    // Lets a channel find its device in the list filled at the end of this method. Without it
    // every tree channel would look like one without a device, and the collect tests would find
    // nothing.
    ktChannelData::setDeviceLookup(&TreeFixture::findDevice);

    fakewrapper::reset();
    m_streaming = std::make_unique<DeviceIteminfo>(false);
    m_streaming->ID = 1;
    ktDev *connection = createDevice(0);
    QVERIFY(connection != nullptr);
    m_streaming->m_conn = connection;
    m_stream.receiver = this;
    // The open preview is what makes device 1 count as in use. Device 2 gets a connection too but
    // no preview, so the tests can tell the two conditions apart.
    m_preview = connection->openPreview(&m_stream);
    QVERIFY(m_preview != nullptr);
    m_idle = std::make_unique<DeviceIteminfo>(false);
    m_idle->ID = 2;
    m_idle->m_conn = createDevice(0);
    TreeFixture::devices().insert(1, m_streaming.get());
    TreeFixture::devices().insert(2, m_idle.get());
}

void tst_KtDevTableModel::cleanupTestCase()
{
    // Teardown goes from users to owners. The table lets go of its rows, the preview closes while
    // its connection still exists, and the device list and lookup are cleared before the devices
    // are destroyed. The locator goes before the database is closed.
    model()->setChannels({});
    static_cast<ktDev *>(m_streaming->m_conn)->closePreview(m_preview);
    TreeFixture::devices().clear();
    ktChannelData::setDeviceLookup(nullptr);
    ktTreeModelServices::setServices(nullptr);
    m_streaming.reset();
    m_idle.reset();
    m_locator.reset();
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

// Keeps the order of the given ids. An id that is no longer in the tree adds a null pointer, so
// callers must pass only ids that no earlier test has deleted.
QList<ktChannelData *> tst_KtDevTableModel::treeChannels(const QList<qulonglong> &ids) const
{
    QList<ktChannelData *> list;
    for (qulonglong id : ids)
        list << tree()->findChannel(id);
    return list;
}

void tst_KtDevTableModel::init()
{
    // The table has to drop its pointers first, because the next line destroys the channels they
    // point to.
    model()->setChannels({});
    m_channels.clear();
    // Column -1 returns the proxy to source order, so proxy row n is table row n again until a
    // test sorts.
    m_proxy->sort(-1);
}

// The returned pointers stay valid while m_channels grows, since each channel is allocated
// separately; the next init() ends their life. Ids start at 100 on each call, so a second call in
// the same test would repeat them. They equal some tree ids, but the objects are not in the tree.
QList<ktChannelData *> tst_KtDevTableModel::channels(int count)
{
    QList<ktChannelData *> list;
    for (int i = 0; i < count; ++i) {
        m_channels.push_back(std::make_unique<ktChannelData>());
        ktChannelData *channel = m_channels.back().get();
        channel->setId(100 + i);
        channel->setName(QStringLiteral("CH%1").arg(i + 1));
        list << channel;
    }
    return list;
}

void tst_KtDevTableModel::headerStateFollowsRowChecks_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("checked");
    // Holds the number of a Qt::CheckState: 0 unchecked, 1 partly checked, 2 checked.
    QTest::addColumn<int>("state");

    QTest::newRow("empty table shows unchecked") << 0 << QList<int>{} << 0;
    QTest::newRow("none checked") << 3 << QList<int>{} << 0;
    QTest::newRow("some checked") << 3 << QList<int>{1} << 1;
    QTest::newRow("every row checked one by one") << 3 << QList<int>{0, 1, 2} << 2;
}

void tst_KtDevTableModel::headerStateFollowsRowChecks()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, checked);
    QFETCH(int, state);

    // The spy is attached before setChannels() because that call must itself announce the header
    // state once, even for an empty table.
    QSignalSpy header(model(), &ktDevTableModel::dataChangeToheader);
    model()->setChannels(channels(rows));
    QCOMPARE(header.count(), 1);
    QCOMPARE(header.last().first().value<Qt::CheckState>(), Qt::Unchecked);

    for (int row : checked)
        QVERIFY(model()->setData(m_proxy->index(row, 0), Qt::Checked, Qt::CheckStateRole));
    // Only the latest emission counts. Checking rows 0, 1 and 2 in turn passes through partly
    // checked and ends at checked.
    QCOMPARE(header.last().first().value<Qt::CheckState>(), Qt::CheckState(state));

    if (state == 2) {
        // Unchecking one of them leaves the header partly checked.
        QVERIFY(model()->setData(m_proxy->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(header.last().first().value<Qt::CheckState>(), Qt::PartiallyChecked);
    }
}

void tst_KtDevTableModel::checkThroughSortedProxyReachesShownChannel()
{
    const QList<ktChannelData *> list = channels(3);
    model()->setChannels(list);
    m_proxy->sort(0, Qt::DescendingOrder);
    // The top row of the view now shows the last channel.
    const QModelIndex top = m_proxy->index(0, 3);
    QCOMPARE(top.data().toString(), QStringLiteral("CH3"));
    QCOMPARE(model()->rowObjectFromProxyIndex(top), list.at(2));

    // setData() is called on the table but gets a proxy index and has to map it itself. Proxy row
    // 0 is table row 2 here; using the row number unmapped would check the first channel, which
    // the last comparison would expose.
    QVERIFY(model()->setData(top, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(list.at(2)->checkState(), 2);
    QCOMPARE(list.at(0)->checkState(), 0);
}

void tst_KtDevTableModel::setDataRefusesOtherRolesAndValues_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("state");

    QTest::newRow("check state 2 checks") << int(Qt::CheckStateRole) << QVariant(2) << true << 2;
    // A true result means that the role and value were taken, not that something changed: 1 is
    // accepted and the channel stays at 0.
    QTest::newRow("partial state changes nothing") << int(Qt::CheckStateRole) << QVariant(1) << true << 0;
    QTest::newRow("invalid value refused") << int(Qt::CheckStateRole) << QVariant() << false << 0;
    QTest::newRow("edit role refused") << int(Qt::EditRole) << QVariant(2) << false << 0;
}

void tst_KtDevTableModel::setDataRefusesOtherRolesAndValues()
{
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    QFETCH(int, state);

    const QList<ktChannelData *> list = channels(1);
    model()->setChannels(list);
    QCOMPARE(model()->setData(m_proxy->index(0, 0), value, role), accepted);
    QCOMPARE(list.first()->checkState(), state);
    // An invalid index is refused even with a role and value that would be accepted on a real row.
    QVERIFY(!model()->setData(QModelIndex(), 2, Qt::CheckStateRole));
}

void tst_KtDevTableModel::setAllCheckedEmitsNoHeaderState()
{
    const QList<ktChannelData *> list = channels(3);
    model()->setChannels(list);
    QSignalSpy header(model(), &ktDevTableModel::dataChangeToheader);
    QSignalSpy reset(model(), &QAbstractItemModel::modelReset);
    // Checks every row with one model reset, but leaves the header silent. A caller that wants the
    // header to follow has to call updateHeaderState() afterwards.
    model()->setAllChecked(Qt::Checked);
    for (ktChannelData *channel : list)
        QCOMPARE(channel->checkState(), 2);
    QCOMPARE(header.count(), 0);
    QCOMPARE(reset.count(), 1);
    model()->updateHeaderState();
    QCOMPARE(header.last().first().value<Qt::CheckState>(), Qt::Checked);
}

void tst_KtDevTableModel::rowObjectsOutsideTheRows()
{
    model()->setChannels(channels(2));
    QVERIFY(model()->rowObjectAt(1) != nullptr);
    // Two rows make 0 and 1 valid. One past the end, a negative row and an invalid index all give
    // a null pointer, so callers have to test the result.
    QCOMPARE(model()->rowObjectAt(2), nullptr);
    QCOMPARE(model()->rowObjectAt(-1), nullptr);
    QCOMPARE(model()->rowObjectFromProxyIndex(QModelIndex()), nullptr);
    QVERIFY(!model()->index(2, 0).isValid());
    // Column 7 is the first one past the seven columns.
    QVERIFY(!model()->index(0, 7).isValid());
}

void tst_KtDevTableModel::cellsAndFlags()
{
    const QList<ktChannelData *> list = channels(2);
    // Only the second channel is filled in, so row 0 keeps its defaults and provides the contrast
    // for the online column.
    list.at(1)->m_online = true;
    list.at(1)->m_statusFlag = 18;
    list.at(1)->m_groupName = QStringLiteral("Lobby");
    list.at(1)->m_deviceName = QStringLiteral("NVR");
    model()->setChannels(list);

    QCOMPARE(model()->columnCount(), 7);
    QCOMPARE(model()->headerData(0, Qt::Horizontal).type(), QVariant::String);
    QVERIFY(!model()->headerData(7, Qt::Horizontal).isValid());

    const QModelIndex number = model()->index(1, 0);
    // Displayed numbers count from 1, so table row 1 reads 2.
    QCOMPARE(number.data(), QVariant(2u));
    QCOMPARE(number.data(Qt::TextAlignmentRole).toInt(), 132);
    QCOMPARE(model()->index(1, 1).data().toString(), QStringLiteral("Lobby"));
    QCOMPARE(model()->index(1, 2).data().toString(), QStringLiteral("NVR"));
    QCOMPARE(model()->index(1, 3).data().toString(), QStringLiteral("CH2"));
    // Columns 4 and 5 deliver their state through roles of their own, UserRole + 1 for online and
    // UserRole + 2 for the flag. Column 4 has no display text, as the last check of this group
    // shows.
    QCOMPARE(model()->index(1, 4).data(Qt::UserRole + 1), QVariant(true));
    QCOMPARE(model()->index(0, 4).data(Qt::UserRole + 1), QVariant(false));
    QCOMPARE(model()->index(1, 5).data(Qt::UserRole + 2).toInt(), 18);
    QVERIFY(!model()->index(1, 4).data().isValid());
    // Creating an index stores it in the row's node as its table index.
    const QModelIndex created = model()->index(1, 3);
    QCOMPARE(list.at(1)->tableIndex(), created);

    QCOMPARE(model()->flags(QModelIndex()), Qt::NoItemFlags);
    // Compares the whole set of flags, so an additional one such as editable or checkable would
    // fail as well.
    QCOMPARE(model()->flags(model()->index(0, 3)),
             Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled);
}

void tst_KtDevTableModel::proxyHelpers()
{
    const QList<ktChannelData *> list = channels(3);
    model()->setChannels(list);
    m_proxy->sort(3, Qt::DescendingOrder);
    QCOMPARE(proxySourceModel(m_proxy), model());
    // A null proxy is allowed and gives a null model.
    QCOMPARE(proxySourceModel(nullptr), nullptr);
    const QModelIndex top = m_proxy->index(0, 3);
    // Sorting the names downwards puts CH3 on top, so proxy row 0 maps to table row 2 while the
    // column stays 3.
    QCOMPARE(mapIndexToSource(top), model()->index(2, 3));
    // An index of the table itself is already a source index.
    QCOMPARE(mapIndexToSource(model()->index(1, 3)), model()->index(1, 3));
    QVERIFY(!mapIndexToSource(QModelIndex()).isValid());
}

void tst_KtDevTableModel::channelNamesSortByNumber()
{
    // The name column of a sixteen-channel device reads CH1, CH2 ... CH16
    // either way round, not CH1, CH10 ... CH16, CH2.
    model()->setChannels(channels(16));
    QStringList numbered;
    for (int n = 1; n <= 16; ++n)
        numbered << QStringLiteral("CH%1").arg(n);
    // Reads the name column in the order the view shows it. The proxy is read anew on each call,
    // so the same helper serves both sort directions.
    const auto shownNames = [this] {
        QStringList names;
        for (int row = 0; row < m_proxy->rowCount(); ++row)
            names << m_proxy->index(row, 3).data().toString();
        return names;
    };
    m_proxy->sort(3, Qt::AscendingOrder);
    QCOMPARE(shownNames(), numbered);
    m_proxy->sort(3, Qt::DescendingOrder);
    // Sixteen different names have exactly one descending order, so the reversed list is the
    // complete expectation.
    std::reverse(numbered.begin(), numbered.end());
    QCOMPARE(shownNames(), numbered);
}

void tst_KtDevTableModel::collectLists_data()
{
    QTest::addColumn<QList<qulonglong>>("checked");
    QTest::addColumn<QList<qulonglong>>("channels");
    QTest::addColumn<QList<qulonglong>>("devices");
    QTest::addColumn<QList<qulonglong>>("inUse");

    // Both channels belong to device 1, which must be listed once and not once per channel. Both
    // count as in use although the device has a single open preview, since use is judged by
    // device.
    QTest::newRow("two channels of one device give one device")
        << QList<qulonglong>{100, 101} << QList<qulonglong>{100, 101} << QList<qulonglong>{1}
        << QList<qulonglong>{100, 101};
    // The checked column is only a set of ids. Results follow the table rows, so {110, 100, 111}
    // comes back as 100, 110, 111, and the devices as 1, 2.
    QTest::newRow("channels of two devices, one of them streaming")
        << QList<qulonglong>{110, 100, 111} << QList<qulonglong>{100, 110, 111} << QList<qulonglong>{1, 2}
        << QList<qulonglong>{100};
    // Channel 120 belongs to device 3, which cannot be found. It appears in none of the lists, so
    // collecting reports false just as if nothing were checked.
    QTest::newRow("a channel without device is skipped")
        << QList<qulonglong>{120} << QList<qulonglong>{} << QList<qulonglong>{} << QList<qulonglong>{};
    QTest::newRow("nothing checked") << QList<qulonglong>{} << QList<qulonglong>{} << QList<qulonglong>{}
                                     << QList<qulonglong>{};
}

void tst_KtDevTableModel::collectLists()
{
    QFETCH(QList<qulonglong>, checked);
    QFETCH(QList<qulonglong>, channels);
    QFETCH(QList<qulonglong>, devices);
    QFETCH(QList<qulonglong>, inUse);

    // The same six rows serve every case: three channels of device 1, two of device 2 and the one
    // without a device.
    const QList<ktChannelData *> rows = treeChannels({100, 101, 102, 110, 111, 120});
    for (ktChannelData *row : rows)
        row->setCheckState(checked.contains(row->m_id) ? 2 : 0);
    model()->setChannels(rows);
    QSignalSpy closed(m_streaming.get(), &DeviceIteminfo::DevLogout);

    // Collecting comes before reading checkedChannels() and checkedDevices(). Its result tells
    // whether any checked channel with a device was found.
    QCOMPARE(model()->collectCheckedDevices(), !channels.isEmpty());
    QCOMPARE(model()->checkedChannels(), treeChannels(channels));
    QList<qulonglong> deviceIds;
    for (const DeviceIteminfo *device : model()->checkedDevices())
        deviceIds << device->ID;
    QCOMPARE(deviceIds, devices);
    QCOMPARE(model()->collectCheckedInUse(), !inUse.isEmpty());
    QCOMPARE(model()->checkedInUse(), treeChannels(inUse));
    // Asking does not close anything.
    QCOMPARE(closed.count(), 0);
    // These channels live in the tree, and a check left on 100 or 101 would make the next test
    // delete them.
    for (ktChannelData *row : rows)
        row->setCheckState(0);
}

void tst_KtDevTableModel::deletingWithNothingCheckedEmitsNothing()
{
    model()->setChannels(treeChannels({100, 101}));
    QSignalSpy header(model(), &ktDevTableModel::dataChangeToheader);
    QSignalSpy reset(model(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(tree(), &QAbstractItemModel::rowsRemoved);
    DeletionEvents events;
    model()->deleteCheckedChannels(&events);
    QCOMPARE(header.count(), 0);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(removed.count(), 0);
    QVERIFY(model()->deletedIds().isEmpty());
    QCOMPARE(model()->rowCount(), 2);
    BaseQueries::base()->sendSql([](ktDataBase *) {});
    // Events posted to an object arrive only when they are dispatched. Without this call the empty
    // list would prove nothing, as no event loop has run.
    QCoreApplication::sendPostedEvents(&events);
    QVERIFY(events.kinds.isEmpty());
}

void tst_KtDevTableModel::deletingCheckedChannels()
{
    // The checked channels 103 and 112 come from different devices, and the unchecked 104 follows
    // them, so the remaining row has to move up to row 0.
    const QList<ktChannelData *> rows = treeChannels({103, 112, 104});
    rows.at(0)->setCheckState(2);
    rows.at(1)->setCheckState(2);
    model()->setChannels(rows);
    // Forgets calls recorded earlier, so the two checks on detachChannelAlarms can be met only by
    // this deletion.
    m_services.calls.clear();
    QSignalSpy header(model(), &ktDevTableModel::dataChangeToheader);
    DeletionEvents events;

    model()->deleteCheckedChannels(&events);

    // The deleted ids keep row order. From here on the checks go by id and not through the
    // pointers in rows, since two of those channels have left the tree.
    QCOMPARE(model()->deletedIds(), (QList<qulonglong>{103, 112}));
    QCOMPARE(model()->rowCount(), 1);
    QCOMPARE(model()->rowObjectAt(0)->m_id, 104ull);
    // The header is told once for the whole batch, not once per removed row. It ends unchecked
    // because 104, the row that is left, has no check.
    QCOMPARE(header.count(), 1);
    QCOMPARE(header.last().first().value<Qt::CheckState>(), Qt::Unchecked);
    QCOMPARE(tree()->findChannel(103), nullptr);
    QCOMPARE(tree()->findChannel(112), nullptr);
    QVERIFY(m_services.calls.contains(QStringLiteral("detachChannelAlarms 103")));
    QVERIFY(m_services.calls.contains(QStringLiteral("detachChannelAlarms 112")));
    // The database finishes later and reports by event, so this runs the event loop until the list
    // matches or time runs out. One event of kind 2 covers both channels.
    QTRY_COMPARE(events.kinds, QList<int>{2});
}

void tst_KtDevTableModel::deleteRow()
{
    model()->setChannels(treeChannels({105, 106}));
    QSignalSpy header(model(), &ktDevTableModel::dataChangeToheader);
    // With two rows, 2 is one past the end. Rows out of range are ignored without a header signal.
    model()->deleteRow(2);
    model()->deleteRow(-1);
    QCOMPARE(model()->rowCount(), 2);
    QCOMPARE(header.count(), 0);

    m_services.calls.clear();
    // Removes the row whether or not it is checked: 106 has no check here. The channel leaves the
    // tree as well as the table, and the header is told once.
    model()->deleteRow(1);
    QCOMPARE(model()->rowCount(), 1);
    QCOMPARE(model()->rowObjectAt(0)->m_id, 105ull);
    QCOMPARE(tree()->findChannel(106), nullptr);
    QCOMPARE(header.count(), 1);
    QVERIFY(m_services.calls.contains(QStringLiteral("removeKeptChannelRecord 106")));
}

QTEST_MAIN(tst_KtDevTableModel)
#include "tst_ktdevtablemodel.moc"

/*
 * Checks which tree rows pass the filter, at two levels. The lower tests build a single group or
 * channel by hand and ask its compare about one filter type after another. The upper ones load a
 * small tree into a ktTreeModel, put a ktTreeModelProxy over it and check the flattened list of
 * visible names. Both levels lean on process-wide state: the services pointer, the brand settings
 * and the device table of TreeFixture. init sets the first two before each test or data row, and
 * cleanup clears the pointer and empties the table afterwards.
 */
#include "comm/deviceiteminfo.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"
#include "treefixture.h"

// Which nodes each page's filter type shows, by node kind, and how the proxy's
// search and accept cache show the parents of what matches.
class tst_TreeFilter : public QObject
{
    Q_OBJECT

private slots:
    // QtTest finds these slots by name: the first four are its fixture hooks, and a slot ending in
    // _data fills the table for the test of the same name, which then runs once per row.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void groupCompare_data();
    void groupCompare();
    void channelCompare_data();
    void channelCompare();
    void httpsDeviceIsNeverListed();
    void nameMatchIsFixedStringCaseInsensitive_data();
    void nameMatchIsFixedStringCaseInsensitive();
    void searchShowsParentsThroughTheCache();
    void emptySearchShowsWhatTheTypeAllows();
    void freshCustomGroupProxy_data();
    void freshCustomGroupProxy();
    void channelAddedAfterRefilterIsJudgedByItself();
    void cacheDropsRemovedNodes();
    void displayModeHidesDeviceTooltip();
    void sortListsSiblingsAscending();

private:
    void loadSample(ktTreeModel &model);
    // The models reach this object through a global pointer set in init, so it has to outlive
    // every model a test creates. It keeps its values from one test to the next.
    TreeFixture::Services m_services;
    // Removed with its contents when the test object is destroyed, which is after cleanupTestCase
    // has closed the database inside it.
    QTemporaryDir m_dir;
};

namespace {

// Stored as int in the data tables, because a plain enum is not a registered metatype that QFETCH
// could read back.
enum NodeKind { FixedDevices, CustomRoot, DeviceGroup, BareGroup, CustomGroup, DeviceViewRow, FaceDeviceRow };

// Changes the shared LocalConfig instance, so the setting lasts until the next call. init switches
// it back off, which keeps a row that turned it on from affecting later ones.
void setCustomGroups(bool on)
{
    // BRAND_020 offers custom groups; BRAND_006 is a build without them.
    LocalConfig::instance()->applyBrandDefaults(on ? QStringLiteral("BRAND_020") : QStringLiteral("BRAND_006"),
                                                QStringLiteral("1.0"), false, true);
}

// Builds one node without any model around it. The fields set here are the inputs that tell the
// kinds apart in compare; the caller deletes the result.
ktGroupData *makeGroup(int kind)
{
    auto *group = new ktGroupData(nullptr);
    // The channel tests and the device test use this id to tie their objects to the group.
    group->m_id = 50;
    group->setName(QStringLiteral("Node"));
    group->m_state = 0;
    switch (kind) {
    case FixedDevices:
        group->setItemType(1);
        group->m_faceCapable = true;
        group->m_vehicleCapable = true;
        break;
    case CustomRoot:
        group->setItemType(2);
        group->m_faceCapable = true;
        break;
    case DeviceGroup:
        group->m_faceCapable = true;
        group->m_vehicleCapable = true;
        group->m_markedCapable = true;
        group->m_bIsHttpDev = true;
        break;
    // Sets nothing beyond the common fields, so it shows what a group gets with no capability flag
    // switched on.
    case BareGroup:
        break;
    case CustomGroup:
        group->m_groupType = 2;
        group->m_faceCapable = true;
        group->m_vehicleCapable = true;
        group->m_bIsHttpDev = true;
        break;
    case DeviceViewRow:
        group->setItemType(8);
        break;
    case FaceDeviceRow:
        group->setItemType(6);
        group->m_faceCapable = true;
        break;
    }
    return group;
}

// One letter per filter type 0 to 12: T shown, F hidden.
QString answers(ktItemData *node)
{
    // The position in the string is the filter type: in "FFFFFFFFFFTFT" only types 10 and 12 show
    // the node. The empty QRegExp matches any name, so only the type and the node's state decide.
    // Raising the upper bound means lengthening every expected string.
    QString result;
    for (int type = 0; type <= 12; ++type)
        result += node->compare(QRegExp(), type) ? QLatin1Char('T') : QLatin1Char('F');
    return result;
}

QRegExp search(const QString &text)
{
    // FixedString takes the text literally, so characters such as dots and brackets have no
    // pattern meaning.
    return QRegExp(text, Qt::CaseInsensitive, QRegExp::FixedString);
}

QStringList visibleNames(const QAbstractItemModel &proxy, const QModelIndex &parent = QModelIndex())
{
    // Walks depth first and puts a parent before its children, so the flat list also pins the row
    // order. It descends only through rows the proxy shows, so a matching node below a hidden
    // parent is missing from the result.
    QStringList names;
    for (int row = 0; row < proxy.rowCount(parent); ++row) {
        const QModelIndex at = proxy.index(row, 0, parent);
        names << at.data().toString();
        names += visibleNames(proxy, at);
    }
    return names;
}

} // namespace

void tst_TreeFilter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The driver has to be registered before the database is opened through it.
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
}

void tst_TreeFilter::cleanupTestCase()
{
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

void tst_TreeFilter::init()
{
    // Runs before the test body, so the services are in place when a test constructs its model.
    ktTreeModelServices::setServices(&m_services);
    setCustomGroups(false);
}

void tst_TreeFilter::cleanup()
{
    ktTreeModelServices::setServices(nullptr);
    // qDeleteAll frees the devices but leaves their pointers in the container; without the clear
    // below, the next test would find dangling entries. As QtTest calls cleanup after a failed
    // check too, tests hand their devices to this table and never delete them.
    qDeleteAll(TreeFixture::devices());
    TreeFixture::devices().clear();
}

void tst_TreeFilter::loadSample(ktTreeModel &model)
{
    // The third value of a group is its parent's id and the third of a channel its group's id.
    // This gives Devices with Lobby NVR (Camera 2, Door) and Yard (Gate), and Custom with Tour
    // (Tour stop).
    TreeFixture::load(model,
                      {{1, QStringLiteral("Devices"), 0, 1},
                       {2, QStringLiteral("Custom"), 0, 1},
                       {10, QStringLiteral("Lobby NVR"), 1, 1},
                       {11, QStringLiteral("Yard"), 1, 1},
                       {20, QStringLiteral("Tour"), 2, 2}},
                      {{100, QStringLiteral("Camera 2"), 10, 1, 0},
                       {101, QStringLiteral("Door"), 10, 1, 1},
                       {110, QStringLiteral("Gate"), 11, 2, 0},
                       {200, QStringLiteral("Tour stop"), 20, 1, 0}});
}

void tst_TreeFilter::groupCompare_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("customGroups");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fixed group 1") << int(FixedDevices) << false << "TTTFTTTFFFFTT";
    QTest::newRow("fixed group 1, custom groups on") << int(FixedDevices) << true << "TTTFTTTFFFFTT";
    // The two custom kinds appear twice, with the setting off and on: off hides them for all 13
    // types, on shows them for types 10 and 12 alone.
    QTest::newRow("custom-group root hidden") << int(CustomRoot) << false << "FFFFFFFFFFFFF";
    QTest::newRow("custom-group root for types 10 and 12") << int(CustomRoot) << true << "FFFFFFFFFFTFT";
    QTest::newRow("capable device group") << int(DeviceGroup) << false << "TTTTTTTTTTTTT";
    // Compared with the capable group, the missing flags cost types 5 to 9 and nothing else.
    QTest::newRow("group without capabilities") << int(BareGroup) << false << "TTTTTFFFFFTTT";
    QTest::newRow("custom group hidden") << int(CustomGroup) << false << "FFFFFFFFFFFFF";
    QTest::newRow("custom group for types 10 and 12") << int(CustomGroup) << true << "FFFFFFFFFFTFT";
    QTest::newRow("device-view device row") << int(DeviceViewRow) << false << "FFFTFFFFFFTTT";
    QTest::newRow("face-picture device row") << int(FaceDeviceRow) << false << "TTTTTFFTFFTTT";
}

void tst_TreeFilter::groupCompare()
{
    QFETCH(int, kind);
    QFETCH(bool, customGroups);
    QFETCH(QString, expected);
    setCustomGroups(customGroups);
    ktGroupData *group = makeGroup(kind);
    QCOMPARE(answers(group), expected);
    // Types above 12 accept every group that is not hidden as a custom group.
    QCOMPARE(group->compare(QRegExp(), 13), kind != CustomRoot && kind != CustomGroup);
    delete group;
}

void tst_TreeFilter::channelCompare_data()
{
    QTest::addColumn<int>("groupKind");
    QTest::addColumn<bool>("customGroups");
    QTest::addColumn<bool>("mayRecord");
    QTest::addColumn<QString>("expected");
    // Type 2 is F in every row, so it lists groups without their channels.
    QTest::newRow("channel of a capable device") << int(DeviceGroup) << false << true << "TTFTTTTTTTTTT";
    QTest::newRow("channel of a group without capabilities") << int(BareGroup) << false << true << "TTFTTFFTFTTTT";
    // Differs from the first row only at type 4, the one type here that depends on the recording
    // permission.
    QTest::newRow("channel the account may not record") << int(DeviceGroup) << false << false << "TTFTFTTTTTTTT";
    QTest::newRow("channel of a custom group hidden") << int(CustomGroup) << false << true << "FFFFFFFFFFFFF";
    QTest::newRow("channel of a custom group for 10 and 12") << int(CustomGroup) << true << true << "FFFFFFFFFFTFT";
}

void tst_TreeFilter::channelCompare()
{
    QFETCH(int, groupKind);
    QFETCH(bool, customGroups);
    QFETCH(bool, mayRecord);
    QFETCH(QString, expected);
    setCustomGroups(customGroups);
    // Set in every row because init does not reset it and m_services is shared by all rows.
    m_services.mayRecord = mayRecord;
    ktGroupData *group = makeGroup(groupKind);
    auto *channel = new ktChannelData(nullptr);
    // The channel is tied to its group both by id and as a child; the orphan further down has no
    // parent, and its id 77 belongs to no group here.
    channel->m_groupId = group->m_id;
    channel->setName(QStringLiteral("Node"));
    group->appendChild(channel);
    QCOMPARE(answers(channel), expected);
    QCOMPARE(channel->compare(QRegExp(), 13), groupKind != CustomGroup);

    // A channel whose group is not in the tree is never shown.
    ktChannelData orphan;
    orphan.m_groupId = 77;
    QCOMPARE(answers(&orphan), QStringLiteral("FFFFFFFFFFFFF"));
    delete group;
}

void tst_TreeFilter::httpsDeviceIsNeverListed()
{
    auto *device = new DeviceIteminfo(false);
    device->ID = 1;
    // The same id as the group from makeGroup, which is how this device comes to affect that group
    // and its channel.
    device->GroupID = 50;
    device->m_IsHttps = 1;
    TreeFixture::devices().insert(1, device);
    ktGroupData *group = makeGroup(DeviceGroup);
    auto *channel = new ktChannelData(nullptr);
    channel->m_groupId = 50;
    group->appendChild(channel);
    QCOMPARE(answers(group), QStringLiteral("FFFFFFFFFFFFF"));
    QCOMPARE(answers(channel), QStringLiteral("FFFFFFFFFFFFF"));
    // The same group answers differently at once, so compare reads the flag on each call and keeps
    // no earlier answer.
    device->m_IsHttps = 0;
    QCOMPARE(answers(group), QStringLiteral("TTTTTTTTTTTTT"));
    delete group;
}

void tst_TreeFilter::nameMatchIsFixedStringCaseInsensitive_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    QTest::newRow("capitals find small letters") << "CAM" << "Front camera" << true;
    // As a pattern "C.m" would match the "Cam" in "Camera"; as fixed text it needs a real dot. In
    // the same way "[a]" does not find "a".
    QTest::newRow("dot is a dot") << "C.m" << "Camera" << false;
    QTest::newRow("dot found literally") << "C.m" << "Hall C.m1" << true;
    QTest::newRow("brackets are literal") << "[a]" << "a" << false;
    QTest::newRow("empty text matches all") << "" << "Door" << true;
}

void tst_TreeFilter::nameMatchIsFixedStringCaseInsensitive()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    ktGroupData *group = makeGroup(BareGroup);
    auto *channel = new ktChannelData(nullptr);
    channel->m_groupId = group->m_id;
    channel->setName(name);
    group->appendChild(channel);
    // Type 1 shows a channel even in a group without capabilities, so the name alone decides the
    // result.
    QCOMPARE(channel->compare(search(text), 1), matches);
    delete group;
}

void tst_TreeFilter::searchShowsParentsThroughTheCache()
{
    ktTreeModel model;
    loadSample(model);
    ktTreeModelProxy proxy(1);
    proxy.setFilterType(ktTreeModelProxy::REXTYPE_TREE);
    proxy.setSourceModel(&model);
    // Attached before the first refilter so that it watches the proxy's row changes and reports
    // inconsistent signals or indexes as test failures.
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);

    proxy.setMatchRegExp(search(QStringLiteral("cam")));
    proxy.refilter();
    // "Lobby NVR" and "Devices" hold no "cam" of their own: the cache shows them.
    QCOMPARE(visibleNames(proxy), QStringList({"Devices", "Lobby NVR", "Camera 2"}));
    QVERIFY(proxy.isCached(model.findGroup(10)));

    proxy.setMatchRegExp(search(QStringLiteral("yard")));
    proxy.refilter();
    // A group with children none of which matches is decided by its own name.
    QCOMPARE(visibleNames(proxy), QStringList({"Devices", "Yard"}));
}

void tst_TreeFilter::emptySearchShowsWhatTheTypeAllows()
{
    ktTreeModel model;
    loadSample(model);
    ktTreeModelProxy tree(1);
    tree.setFilterType(ktTreeModelProxy::REXTYPE_TREE);
    tree.setSourceModel(&model);
    // With an empty search only the filter type limits the rows. Custom, Tour and Tour stop are
    // missing from both lists because init left custom groups off.
    tree.setMatchRegExp(search(QString()));
    tree.refilter();
    QCOMPARE(visibleNames(tree), QStringList({"Devices", "Lobby NVR", "Camera 2", "Door", "Yard", "Gate"}));

    // A second proxy on the same model, with its own filter type: the channels drop out here while
    // the model stays unchanged.
    ktTreeModelProxy groups(0);
    groups.setFilterType(ktTreeModelProxy::REXTYPE_GROUP);
    groups.setSourceModel(&model);
    groups.refilter();
    QCOMPARE(visibleNames(groups), QStringList({"Devices", "Lobby NVR", "Yard"}));
}

void tst_TreeFilter::freshCustomGroupProxy_data()
{
    QTest::addColumn<bool>("customGroups");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("custom groups on") << true << QStringList{"Custom", "Tour", "Tour stop"};
    QTest::newRow("custom groups off") << false << QStringList{};
}

void tst_TreeFilter::freshCustomGroupProxy()
{
    QFETCH(bool, customGroups);
    QFETCH(QStringList, shown);
    setCustomGroups(customGroups);
    ktTreeModel model;
    loadSample(model);
    model.findGroup(2)->setName(QStringLiteral("Custom"));
    ktTreeModelProxy proxy(0);
    proxy.setFilterType(ktTreeModelProxy::REXTYPE_CUSTOMGROUP);
    proxy.setSourceModel(&model);
    // No refilter: every row is decided by its own compare.
    QCOMPARE(visibleNames(proxy), shown);
}

void tst_TreeFilter::channelAddedAfterRefilterIsJudgedByItself()
{
    ktTreeModel model;
    loadSample(model);
    ktTreeModelProxy proxy(1);
    proxy.setFilterType(ktTreeModelProxy::REXTYPE_TREE);
    proxy.setSourceModel(&model);
    proxy.setMatchRegExp(search(QStringLiteral("gate")));
    proxy.refilter();
    // Gate matches by name, and Yard and Devices come with it as its parents. Lobby NVR has no
    // match below it, so this refilter caches it as hidden.
    QCOMPARE(visibleNames(proxy), QStringList({"Devices", "Yard", "Gate"}));

    auto *added = new ktChannelData(nullptr);
    added->m_id = 120;
    added->m_groupId = 10;
    added->setName(QStringLiteral("Gate 2"));
    // The new channel matches "gate" itself but goes under the hidden Lobby NVR, so its own answer
    // cannot make it visible yet.
    QVERIFY(model.addChannel(added, false));
    QVERIFY(!proxy.isCached(added));
    // Its parent keeps the answer cached at the last refilter (hidden) ...
    QCOMPARE(visibleNames(proxy), QStringList({"Devices", "Yard", "Gate"}));
    // ... until the next one.
    proxy.refilter();
    QCOMPARE(visibleNames(proxy), QStringList({"Devices", "Lobby NVR", "Gate 2", "Yard", "Gate"}));
}

void tst_TreeFilter::cacheDropsRemovedNodes()
{
    ktTreeModel model;
    loadSample(model);
    ktTreeModelProxy proxy(1);
    proxy.setFilterType(ktTreeModelProxy::REXTYPE_TREE);
    proxy.setSourceModel(&model);
    proxy.refilter();
    // Only the difference matters: deleting Door must remove exactly one entry, leaving those of
    // its parent and sibling alone.
    const int before = proxy.cacheSize();
    ktGroupData *lobby = model.findGroup(10);
    ktChannelData *camera = model.findChannel(100);
    QVERIFY(proxy.isCached(lobby) && proxy.isCached(camera));

    model.deleteChannel(101);
    QCOMPARE(proxy.cacheSize(), before - 1);
    // A group that leaves takes its subtree's entries with it.
    model.removeItem(lobby, false);
    QVERIFY(!proxy.isCached(lobby));
    QVERIFY(!proxy.isCached(camera));
    QCOMPARE(visibleNames(proxy), QStringList({"Devices", "Yard", "Gate"}));
    delete lobby;
}

void tst_TreeFilter::displayModeHidesDeviceTooltip()
{
    auto *device = new DeviceIteminfo(false);
    device->ID = 1;
    device->GroupID = 10;
    // Gives the Lobby NVR group a device, matched through GroupID 10, so that its tooltip has more
    // than the name to show. The table owns it until cleanup, by which time the local model is
    // gone.
    TreeFixture::devices().insert(1, device);
    ktTreeModel model;
    loadSample(model);
    // First child of the first root: Devices, then Lobby NVR. The id check below confirms that the
    // path still leads there.
    const QModelIndex lobby = model.index(0, 0, model.index(0, 0));
    QCOMPARE(model.itemFromIndex(lobby)->m_id, 10ull);
    QVERIFY(model.data(lobby, Qt::ToolTipRole).toString().startsWith(QStringLiteral("Lobby NVR\n")));

    // The source model has a tooltip in both rounds, so an empty one can only come from the proxy:
    // mode 0 suppresses it, mode 1 passes it on, and the display name is the same in both.
    for (int mode : {0, 1}) {
        ktTreeModelProxy proxy(mode);
        proxy.setFilterType(ktTreeModelProxy::REXTYPE_TREE);
        proxy.setSourceModel(&model);
        const QModelIndex row = proxy.mapFromSource(lobby);
        QVERIFY(row.isValid());
        QCOMPARE(row.data().toString(), QStringLiteral("Lobby NVR"));
        const QString tip = row.data(Qt::ToolTipRole).toString();
        QCOMPARE(tip.isEmpty(), mode == 0);
    }
}

void tst_TreeFilter::sortListsSiblingsAscending()
{
    ktTreeModel model;
    TreeFixture::load(model,
                      {{1, QStringLiteral("Devices"), 0, 1},
                       {2, QStringLiteral("Custom"), 0, 1},
                       {10, QStringLiteral("b"), 1, 1},
                       {11, QStringLiteral("A"), 1, 1},
                       {12, QStringLiteral("a"), 1, 1}},
                      {});
    ktTreeModelProxy proxy(0);
    proxy.setFilterType(ktTreeModelProxy::REXTYPE_GROUP);
    proxy.setSourceModel(&model);
    // Asks for descending order on purpose: the expected list is ascending all the same. The
    // groups are loaded as b, A, a, so leaving the rows as loaded or obeying the requested order
    // would both put b first and fail.
    proxy.sort(0, Qt::DescendingOrder);
    const QModelIndex devices = proxy.index(0, 0);
    QStringList names;
    for (int row = 0; row < proxy.rowCount(devices); ++row)
        names << proxy.index(row, 0, devices).data().toString();
    QCOMPARE(names, QStringList({"A", "a", "b"}));
}

// Generates main, which runs the slots above. The moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_TreeFilter)
#include "tst_treefilter.moc"

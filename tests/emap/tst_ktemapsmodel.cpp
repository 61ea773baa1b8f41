#include "core/model_servicelocator.h"
#include "emap/ktemap.h"
#include "emap/ktemapobject.h"
#include "emap/ktemapobjecttable.h"
#include "emap/ktemapsmodel.h"
#include "emap/ktemaptable.h"
#include "model/ktchanneldata.h"
#include "model/ktdevtablemodel.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelservices.h"
#include "storage/databasewrap.h"
#include "storage/qdatabaseevent.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "../model/treefixture.h"
#include "emapevents.h"
#include "support/basequeries.h"
#include "support/testtimescale.h"

#include <memory>

// The e-map model as the rest of the client meets it: the start-up load
// through the service locator's event chain, the registry of the maps each
// channel lies on, the map list's lookups and edits, and what deleting a map
// leaves behind in the database and in the device tree, and what a channel
// the tree removes leaves behind while no map is open.
class tst_KTEMapsModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void registry_data();
    void registry();
    void currentMap_data();
    void currentMap();
    void startUpLoadThroughLocator();
    void mapListEdits();
    void deleteMap();
    // Last: the rows remove channels from the tree.
    void removedChannelsLeaveEveryMap_data();
    void removedChannelsLeaveEveryMap();
    void cleanupTestCase();

private:
    KTEMapsModel *model() const { return Model_ServiceLocator::getEMapsModel(); }
    ktTreeModel *tree() const { return Model_ServiceLocator::getTreeModel(); }
    // Runs the locator's start-up steps from the copied channels on: 1032,
    // then the model's reads and their completions.
    void runStartUpLoad();
    qulonglong placeChannel(qulonglong mapId, qulonglong channelId);
    qulonglong placeHotRegion(qulonglong mapId, qulonglong linkMapId);
    qulonglong addMapRow(const QString &name);
    bool marked(qulonglong channelId) const { return tree()->findChannel(channelId)->m_onMap; }

    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    TreeFixture::Services m_services;
};

void tst_KTEMapsModel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    ktTreeModelServices::setServices(&m_services);
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createObjects(m_locator.get());
    QVERIFY(model() != nullptr);
    QVERIFY(tree() != nullptr);
    TreeFixture::load(*tree(),
                      {{1, QStringLiteral("Devices"), 0, 1},
                       {2, QStringLiteral("Custom"), 0, 1},
                       {10, QStringLiteral("NVR"), 1, 1},
                       {20, QStringLiteral("DVR"), 1, 1}},
                      {{101, QStringLiteral("Door"), 10, 1, 0},
                       {102, QStringLiteral("Hall"), 10, 1, 1},
                       {103, QStringLiteral("Yard"), 10, 1, 2},
                       {0x100000065ull, QStringLiteral("Far"), 10, 1, 3},
                       {104, QStringLiteral("Gate"), 10, 1, 4},
                       {105, QStringLiteral("Dock"), 10, 1, 5},
                       {106, QStringLiteral("Lift"), 10, 1, 6},
                       {201, QStringLiteral("Shop"), 20, 2, 0},
                       {202, QStringLiteral("Till"), 20, 2, 1}});
}

void tst_KTEMapsModel::init()
{
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TEmapObject")));
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TEmap")));
    for (ktChannelData *channel : tree()->channelMap())
        channel->m_onMap = false;
}

void tst_KTEMapsModel::runStartUpLoad()
{
    // Counts the objects' completions the locator receives; they come last.
    struct Completions : QObject
    {
        int objectsLoaded = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            objectsLoaded += event->type() == QEvent::Type(1050);
            return false;
        }
    } completions;
    m_locator->installEventFilter(&completions);
    // What the locator does once the channel rows are copied (event 1032).
    model()->loadAll(m_locator.get());
    QTRY_COMPARE_WITH_TIMEOUT(completions.objectsLoaded, 1, TestTimeScale::ms(5000));
    m_locator->removeEventFilter(&completions);
}

qulonglong tst_KTEMapsModel::addMapRow(const QString &name)
{
    KTEmap map(name, QStringLiteral("/maps/%1.png").arg(name));
    return KTEmapTable().insert(&map) ? map.ID : 0;
}

qulonglong tst_KTEMapsModel::placeChannel(qulonglong mapId, qulonglong channelId)
{
    KTEmapObject object;
    object.Type = KTEmapObject::ChannelObject;
    object.EmapID = mapId;
    object.ChannelID = channelId;
    return KTEmapObjectTable().insert(&object) ? object.ID : 0;
}

qulonglong tst_KTEMapsModel::placeHotRegion(qulonglong mapId, qulonglong linkMapId)
{
    KTEmapObject object;
    object.Type = KTEmapObject::HotRegion;
    object.EmapID = mapId;
    object.LinkMapID = linkMapId;
    return KTEmapObjectTable().insert(&object) ? object.ID : 0;
}

using Ids = QList<qulonglong>;

void tst_KTEMapsModel::registry_data()
{
    QTest::addColumn<Ids>("placedOn");
    QTest::addColumn<qulonglong>("removedFrom");
    QTest::addColumn<bool>("onNoMap");
    QTest::addColumn<Ids>("left");

    const qulonglong deviceListLeft = ~0ull;
    QTest::newRow("on maps 3 and 4, taken from 3") << Ids{3, 4} << 3ull << false << Ids{4};
    QTest::newRow("on map 4 only, taken from 4") << Ids{4} << 4ull << true << Ids{};
    QTest::newRow("twice on map 3, taken once") << Ids{3, 3} << 3ull << false << Ids{3};
    QTest::newRow("on map 4 only, taken from 3: stays") << Ids{4} << 3ull << false << Ids{4};
    QTest::newRow("on maps 4 and 5, taken from 3: stays") << Ids{4, 5} << 3ull << false << Ids{4, 5};
    QTest::newRow("on no map") << Ids{} << 3ull << true << Ids{};
    QTest::newRow("left the device list") << Ids{3, 4} << deviceListLeft << false << Ids{};
    QTest::newRow("map id beyond 32 bits is not map 3")
        << Ids{0x100000003ull} << 3ull << false << Ids{0x100000003ull};
    QTest::newRow("map id beyond 32 bits, taken from it")
        << Ids{0x100000003ull} << 0x100000003ull << true << Ids{};
}

void tst_KTEMapsModel::registry()
{
    QFETCH(Ids, placedOn);
    QFETCH(qulonglong, removedFrom);
    QFETCH(bool, onNoMap);
    QFETCH(Ids, left);

    KTEMapsModel registry;
    // The channel's id and one that agrees with it in the low 32 bits.
    const qulonglong channel = 0x100000065ull;
    const qulonglong lowTwin = 0x65ull;
    registry.registerChannel(lowTwin, 9);
    for (qulonglong mapId : placedOn)
        registry.registerChannel(channel, mapId);
    QCOMPARE(registry.unregisterChannel(channel, removedFrom), onNoMap);
    QCOMPARE(registry.channelMaps(channel), left);
    QCOMPARE(registry.channelMaps(lowTwin), Ids{9});
}

void tst_KTEMapsModel::currentMap_data()
{
    QTest::addColumn<qulonglong>("current");
    QTest::addColumn<Ids>("placedOn");
    QTest::addColumn<bool>("onCurrent");

    QTest::newRow("on the current map") << 7ull << Ids{8, 7} << true;
    QTest::newRow("only on another map") << 7ull << Ids{8} << false;
    QTest::newRow("on no map") << 7ull << Ids{} << false;
    QTest::newRow("current id beyond 32 bits") << 0x100000007ull << Ids{7} << false;
    QTest::newRow("current id beyond 32 bits, on it") << 0x100000007ull << Ids{0x100000007ull} << true;
}

void tst_KTEMapsModel::currentMap()
{
    QFETCH(qulonglong, current);
    QFETCH(Ids, placedOn);
    QFETCH(bool, onCurrent);

    KTEMapsModel registry;
    QCOMPARE(registry.currentMapId(), 0ull);
    for (qulonglong mapId : placedOn)
        registry.registerChannel(101, mapId);
    registry.setCurrentMapId(current);
    QCOMPARE(registry.isChannelOnCurrentMap(101), onCurrent);
    QVERIFY(!registry.isChannelOnCurrentMap(102));
}

void tst_KTEMapsModel::startUpLoadThroughLocator()
{
    const qulonglong floor = addMapRow(QStringLiteral("Floor"));
    const qulonglong yard = addMapRow(QStringLiteral("Yard"));
    QVERIFY(placeChannel(floor, 101));
    QVERIFY(placeChannel(floor, 101));
    QVERIFY(placeChannel(yard, 0x100000065ull));
    QVERIFY(placeHotRegion(floor, yard));
    // A channel that is not in the tree is registered, and marks nothing.
    QVERIFY(placeChannel(yard, 999));

    runStartUpLoad();

    QCOMPARE(model()->maps().size(), 2);
    QCOMPARE(model()->maps().at(0)->ID, floor);
    QCOMPARE(model()->maps().at(0)->Name, QStringLiteral("Floor"));
    QCOMPARE(model()->maps().at(1)->ID, yard);
    for (const KTEmap *map : model()->maps()) {
        QCOMPARE(map->thread(), QThread::currentThread());
        QCOMPARE(map->parent(), nullptr);
    }
    // Channel objects only: the hot region is read with its map.
    QCOMPARE(model()->channelObjects().size(), 4);
    for (const KTEmapObject *object : model()->channelObjects())
        QCOMPARE(int(object->Type), 0);
    QCOMPARE(model()->channelMaps(101), (Ids{floor, floor}));
    QCOMPARE(model()->channelMaps(0x100000065ull), Ids{yard});
    QCOMPARE(model()->channelMaps(999), Ids{yard});
    QVERIFY(marked(101));
    QVERIFY(marked(0x100000065ull));
    QVERIFY(!marked(102));
    QVERIFY(!marked(103));

    // A second load (another login) starts from what is stored, not on top
    // of it, and the records pages held stay valid.
    const QPointer<KTEmap> earlier(model()->maps().at(0));
    runStartUpLoad();
    QCOMPARE(model()->maps().size(), 2);
    QVERIFY(!earlier.isNull());
    QVERIFY(!model()->maps().contains(earlier.data()));
    QCOMPARE(model()->channelMaps(101), (Ids{floor, floor}));
}

void tst_KTEMapsModel::mapListEdits()
{
    runStartUpLoad();
    QVERIFY(model()->maps().isEmpty());

    // Made by a dialog that goes once the map is added.
    auto *dialog = new QObject;
    QPointer<KTEmap> floor = new KTEmap(QStringLiteral("Floor"), QStringLiteral("/maps/Floor.png"), dialog);
    QVERIFY(model()->addMap(floor));
    delete dialog;
    QVERIFY(!floor.isNull());
    QVERIFY(floor->ID != 0);
    QCOMPARE(model()->maps(), QList<KTEmap *>{floor.data()});
    QCOMPARE(model()->findMap(floor->ID), floor.data());
    QCOMPARE(model()->findMap(floor->ID + 1), nullptr);

    QVERIFY(model()->hasMapName(QStringLiteral("Floor")));
    QVERIFY(!model()->hasMapName(QStringLiteral("floor")));
    QVERIFY(!model()->hasMapName(QStringLiteral("Floor ")));
    QVERIFY(!model()->hasMapName(QStringLiteral("Flo")));

    // A changed copy is written and copied into the list's record.
    KTEmap changed(*floor.data());
    changed.Name = QStringLiteral("Ground floor");
    changed.ZoomRate = 0.5;
    QVERIFY(model()->modifyMap(&changed));
    QCOMPARE(floor->Name, QStringLiteral("Ground floor"));
    QCOMPARE(floor->ZoomRate, 0.5);
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT Name FROM TEmap")),
             QVariantList{QStringLiteral("Ground floor")});

    // A record whose ID the list does not hold writes nothing.
    KTEmap stranger(*floor.data());
    stranger.ID = floor->ID + 100;
    stranger.Name = QStringLiteral("Stranger");
    QVERIFY(!model()->modifyMap(&stranger));
    QVERIFY(!model()->modifyMap(nullptr));
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT Name FROM TEmap")),
             QVariantList{QStringLiteral("Ground floor")});

    // A failed write changes neither the row nor the record.
    QVERIFY(BaseQueries::run(QStringLiteral("ALTER TABLE TEmap RENAME TO TEmapAway")));
    KTEmap lost(QStringLiteral("Lost"), QString());
    QVERIFY(!model()->addMap(&lost));
    changed.Name = QStringLiteral("Not written");
    QVERIFY(!model()->modifyMap(&changed));
    QVERIFY(BaseQueries::run(QStringLiteral("ALTER TABLE TEmapAway RENAME TO TEmap")));
    QCOMPARE(model()->maps(), QList<KTEmap *>{floor.data()});
    QCOMPARE(floor->Name, QStringLiteral("Ground floor"));
}

void tst_KTEMapsModel::deleteMap()
{
    const qulonglong a = addMapRow(QStringLiteral("A"));
    const qulonglong b = addMapRow(QStringLiteral("B"));
    const qulonglong c = addMapRow(QStringLiteral("C"));
    // 101 on A and B, 102 on A only, 103 on B only; A leads to C, B and C lead to A.
    QVERIFY(placeChannel(a, 101));
    QVERIFY(placeChannel(a, 102));
    QVERIFY(placeChannel(a, 102));
    const qulonglong on101B = placeChannel(b, 101);
    const qulonglong on103B = placeChannel(b, 103);
    QVERIFY(placeHotRegion(a, c));
    QVERIFY(placeHotRegion(b, a));
    QVERIFY(placeHotRegion(c, a));
    const qulonglong cToB = placeHotRegion(c, b);
    QVERIFY(on101B && on103B && cToB);
    runStartUpLoad();
    QVERIFY(marked(101) && marked(102) && marked(103));

    KTEmap *mapA = model()->findMap(a);
    QVERIFY(mapA != nullptr);
    QPointer<KTEmap> held(mapA);
    QSignalSpy changed(tree(), &ktTreeModel::dataChanged);
    QVERIFY(model()->deleteMap(mapA));

    // The tree: only the channel that lay on A alone loses its mark, and
    // only its row is announced.
    QVERIFY(marked(101));
    QVERIFY(!marked(102));
    QVERIFY(marked(103));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), tree()->indexForItem(tree()->findChannel(102)));
    QCOMPARE(model()->channelMaps(101), Ids{b});
    QCOMPARE(model()->channelMaps(102), Ids{});
    QCOMPARE(model()->channelMaps(103), Ids{b});

    // The list: gone, while the record stays valid for views that hold it.
    QCOMPARE(model()->findMap(a), nullptr);
    QCOMPARE(model()->maps().size(), 2);
    QVERIFY(!held.isNull());
    QVERIFY(!model()->deleteMap(mapA));
    KTEmap notListed;
    QVERIFY(!model()->deleteMap(&notListed));

    // The database: A's row, its objects and the hot regions leading to it.
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT ID FROM TEmap ORDER BY ID")),
             (QVariantList{qlonglong(b), qlonglong(c)}));
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT ID FROM TEmapObject ORDER BY ID")),
             (QVariantList{qlonglong(on101B), qlonglong(on103B), qlonglong(cToB)}));

    // The next start registers and marks what is left, and no more.
    for (ktChannelData *channel : tree()->channelMap())
        channel->m_onMap = false;
    runStartUpLoad();
    QCOMPARE(model()->maps().size(), 2);
    QCOMPARE(model()->channelMaps(101), Ids{b});
    QCOMPARE(model()->channelMaps(102), Ids{});
    QVERIFY(marked(101));
    QVERIFY(!marked(102));
}

void tst_KTEMapsModel::removedChannelsLeaveEveryMap_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<Ids>("gone");
    QTest::newRow("one channel deleted") << QStringLiteral("channel") << Ids{104};
    QTest::newRow("a device's channels removed") << QStringLiteral("device") << Ids{201, 202};
    QTest::newRow("checked rows of the channel table deleted") << QStringLiteral("table") << Ids{105, 106};
}

// No map view is open, as in device management: the model alone takes the
// rows, so that the channels neither come back registered at the next start
// nor show as icons when their map opens.
void tst_KTEMapsModel::removedChannelsLeaveEveryMap()
{
    QFETCH(QString, how);
    QFETCH(Ids, gone);
    const qulonglong a = addMapRow(QStringLiteral("A"));
    const qulonglong b = addMapRow(QStringLiteral("B"));
    const qulonglong on101 = placeChannel(a, 101);
    const qulonglong region = placeHotRegion(a, b);
    QVERIFY(on101 && region);
    for (qulonglong id : gone) {
        QVERIFY(placeChannel(a, id));
        QVERIFY(placeChannel(b, id));
    }
    runStartUpLoad();
    QCOMPARE(model()->channelObjects().size(), 1 + 2 * gone.size());
    for (qulonglong id : gone)
        QCOMPARE(model()->channelMaps(id), (Ids{a, b}));

    if (how == QLatin1String("channel")) {
        tree()->deleteChannel(gone.first());
    } else if (how == QLatin1String("device")) {
        QList<qulonglong> removed;
        tree()->removeChannelsOfGroups(removed, {20});
    } else {
        QList<ktChannelData *> rows;
        for (qulonglong id : gone + Ids{101}) {
            ktChannelData *channel = tree()->findChannel(id);
            channel->setCheckState(id == 101 ? 0 : 2);
            rows << channel;
        }
        ktDevTableModel::instance()->setChannels(rows);
        ktDevTableModel::instance()->deleteCheckedChannels(this);
        QCOMPARE(ktDevTableModel::instance()->deletedIds(), gone);
        ktDevTableModel::instance()->setChannels({});
    }
    for (qulonglong id : gone) {
        QVERIFY(tree()->findChannel(id) == nullptr);
        QCOMPARE(model()->channelMaps(id), Ids{});
    }
    QCOMPARE(model()->channelMaps(101), Ids{a});
    QVERIFY(marked(101));
    QCOMPARE(model()->channelObjects().size(), 1);
    QCOMPARE(model()->channelObjects().first()->ChannelID, 101ull);
    QTRY_COMPARE_WITH_TIMEOUT(BaseQueries::column(QStringLiteral("SELECT ID FROM TEmapObject ORDER BY ID")),
                              (QVariantList{qlonglong(on101), qlonglong(region)}), TestTimeScale::ms(5000));

    // The next start registers what is left, and no more.
    runStartUpLoad();
    QCOMPARE(model()->channelObjects().size(), 1);
    for (qulonglong id : gone)
        QCOMPARE(model()->channelMaps(id), Ids{});
    QCOMPARE(model()->channelMaps(101), Ids{a});
}

void tst_KTEMapsModel::cleanupTestCase()
{
    m_locator.reset();
    ktTreeModelServices::setServices(nullptr);
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

QTEST_MAIN(tst_KTEMapsModel)
#include "tst_ktemapsmodel.moc"

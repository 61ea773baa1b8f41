/*
 * Runs the map and map-object table classes against a real database file and checks each write by
 * reading it back, through the classes' own selects or plain SQL. One database is opened in
 * initTestCase and shared by the tests; init empties both tables before each, so a test sees just
 * the rows it made. Inserts, updates and selectByMap give their result on return, while selectAll,
 * selectUnlinked and loadChannelObjects answer later with a completion sent to an EmapEvents
 * receiver. Tests of those wait for the number of completions they expect before they look at a
 * record.
 */
#include "emap/ktemap.h"
#include "emap/ktemapobject.h"
#include "emap/ktemapobjecttable.h"
#include "emap/ktemaptable.h"
#include "storage/databasewrap.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "emapevents.h"
#include "support/basequeries.h"
#include "support/testtimescale.h"

// The map and map-object rows as the e-map reads and writes them in the
// "base" database built from the template: what each kind of object keeps,
// what the selects return, the schema upgrade, and that names and ids are
// always values, never statement text.
class tst_EmapTables : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once, init before each test and each data row, and
    // cleanupTestCase at the end. A slot whose name ends in _data fills the rows for the test of
    // the same name.
    void initTestCase();
    void init();
    void newRecordsAndCopies();
    void objectRows_data();
    void objectRows();
    void rowOfAnotherType();
    void objectUpdateKeepsKind_data();
    void objectUpdateKeepsKind();
    void mapRows();
    void selectUnlinked();
    void failedSelectStillCompletes();
    void textIsNeverStatement_data();
    void textIsNeverStatement();
    void removes();
    void upgrade_data();
    void upgrade();
    void cleanupTestCase();

private:
    // Holds the database file. The folder is removed when the test object is destroyed, which
    // comes after cleanupTestCase has closed the database.
    QTemporaryDir m_dir;
};

namespace {

// Blocking read: the list is filled when selectByMap returns, so callers can use it at once. The
// records are the caller's to free, which the tests do with qDeleteAll.
QList<KTEmapObject *> objectsOf(qulonglong mapId)
{
    QList<KTEmapObject *> list;
    KTEmapObjectTable().selectByMap(mapId, &list);
    return list;
}

} // namespace

// The driver is registered before the database is started. A failed QVERIFY here makes Qt Test
// skip the tests, so none of them runs without a database.
void tst_EmapTables::initTestCase()
{
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
}

// Removes rows and leaves the tables as they stand. A test that renames or drops a table must
// therefore have it back under its own name before the next test or data row begins.
void tst_EmapTables::init()
{
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TEmapObject")));
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TEmap")));
}

// Needs no database: checks the values a new record starts with, and that copying takes over the
// fields but not the QObject parent.
void tst_EmapTables::newRecordsAndCopies()
{
    // Declared before its children on purpose. Locals are destroyed in reverse order, so the
    // records leave the owner first; an owner destroyed earlier would try to delete objects that
    // live on the stack.
    QObject owner;
    KTEmapObject fresh(&owner);
    // An unset id in a new object is the largest 64-bit value, not 0. Zero is what a read gives
    // for the id that an object's kind does not keep.
    QCOMPARE(fresh.ChannelID, ~0ULL);
    QCOMPARE(fresh.LinkMapID, ~0ULL);
    QCOMPARE(fresh.ColorName, QStringLiteral("Black"));
    QCOMPARE(fresh.Reserve4, QStringLiteral("White"));
    QCOMPARE(int(fresh.picType), 0);
    QVERIFY(fresh.Name.isEmpty());

    // Needs more than 32 bits: a copy through a 32-bit field would come out as 2 and fail the
    // comparison below.
    fresh.ID = 0x100000002ULL;
    fresh.Type = KTEmapObject::HotRegion;
    fresh.EmapID = 9;
    fresh.LinkMapID = 4;
    fresh.CoordinateX = 12.5;
    fresh.Name = QStringLiteral("To yard");
    fresh.ColorName = QStringLiteral("yellow");
    fresh.picType = 2;
    const KTEmapObject copy(fresh);
    QCOMPARE(copy.parent(), nullptr);
    KTEmapObject assigned(&owner);
    assigned = fresh;
    // The copy constructor and the assignment are separate functions, so both results go through
    // the same field checks.
    for (const KTEmapObject *other : std::initializer_list<const KTEmapObject *>{&copy, &assigned}) {
        QCOMPARE(other->ID, fresh.ID);
        QCOMPARE(other->Type, fresh.Type);
        QCOMPARE(other->EmapID, fresh.EmapID);
        QCOMPARE(other->LinkMapID, fresh.LinkMapID);
        QCOMPARE(other->ChannelID, fresh.ChannelID);
        QCOMPARE(other->CoordinateX, fresh.CoordinateX);
        QCOMPARE(other->Name, fresh.Name);
        QCOMPARE(other->ColorName, fresh.ColorName);
        QCOMPARE(other->picType, fresh.picType);
        QCOMPARE(other->Reserve4, fresh.Reserve4);
    }
    // Assignment changes the fields and leaves the target in the object tree it was made in.
    QCOMPARE(assigned.parent(), &owner);

    KTEmap map(QStringLiteral("Floor"), QStringLiteral("/maps/Floor.png"), &owner);
    // A map starts with ID 0, and insert puts the row's id there, so 0 marks a map that has not
    // been stored.
    QCOMPARE(map.ID, 0ULL);
    QCOMPARE(map.ZoomRate, 0.0);
    map.ID = 3;
    map.ZoomRate = 1.5;
    map.Width = 210;
    const KTEmap mapCopy(map);
    QCOMPARE(mapCopy.parent(), nullptr);
    QCOMPARE(mapCopy.ID, 3ULL);
    QCOMPARE(mapCopy.Name, QStringLiteral("Floor"));
    QCOMPARE(mapCopy.Path, QStringLiteral("/maps/Floor.png"));
    QCOMPARE(mapCopy.ZoomRate, 1.5);
    QCOMPARE(mapCopy.Width, 210.0);
}

// The columns channelId and linkMapId are what the record holds at insert, readChannel and
// readLink what must come back. A type 0 object keeps its channel and reads link 0, so 12 and 99
// return as 12 and 0. A type 1 object does the reverse, so 55 and 4 return as 0 and 4.
void tst_EmapTables::objectRows_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<qulonglong>("channelId");
    QTest::addColumn<qulonglong>("linkMapId");
    QTest::addColumn<qulonglong>("readChannel");
    QTest::addColumn<qulonglong>("readLink");
    QTest::addColumn<bool>("channelIdStored");
    QTest::addColumn<bool>("loadedAtStartUp");

    QTest::newRow("channel object") << 0 << 12ull << 99ull << 12ull << 0ull << true << true;
    // 0x100000005 cut to 32 bits would read back as 5.
    QTest::newRow("channel object with a 64-bit channel id")
        << 0 << 0x100000005ull << 0ull << 0x100000005ull << 0ull << true << true;
    QTest::newRow("hot region: no ChannelID, not loaded at start-up")
        << 1 << 0ull << 3ull << 0ull << 3ull << false << false;
    QTest::newRow("hot region made with a channel id still stores none")
        << 1 << 55ull << 4ull << 0ull << 4ull << false << false;
}

// Inserts one object of the row's kind on map 7 and follows it through three views: the raw
// column, the read by map and the start-up load.
void tst_EmapTables::objectRows()
{
    QFETCH(int, type);
    QFETCH(qulonglong, channelId);
    QFETCH(qulonglong, linkMapId);
    QFETCH(qulonglong, readChannel);
    QFETCH(qulonglong, readLink);
    QFETCH(bool, channelIdStored);
    QFETCH(bool, loadedAtStartUp);

    // A neighbour on another map, to see that the reads keep to their rows.
    KTEmapObject neighbour;
    neighbour.Type = KTEmapObject::ChannelObject;
    neighbour.EmapID = 8;
    neighbour.ChannelID = 1;
    // The neighbour is inserted first, so it has the earlier row and stands first in the list
    // expected from the start-up load.
    QVERIFY(KTEmapObjectTable().insert(&neighbour));

    KTEmapObject object;
    object.Type = quint8(type);
    object.EmapID = 7;
    object.ChannelID = channelId;
    object.LinkMapID = linkMapId;
    object.CoordinateX = 10.25;
    object.CoordinateY = 170.5;
    object.Name = QStringLiteral("Gate");
    object.ColorName = QStringLiteral("green");
    object.picType = type == 0 ? 1 : 0;
    object.Reserve4 = QStringLiteral("Blue");
    QVERIFY(KTEmapObjectTable().insert(&object));
    // The insert writes the id of the new row back into the record, which is how the later checks
    // find it.
    QVERIFY(object.ID != 0);
    QVERIFY(object.ID != neighbour.ID);

    // Asks the table itself, because a ChannelID that reads as 0 could be a stored 0 as well as
    // NULL. The start-up load depends on the difference.
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT ChannelID IS NOT NULL FROM TEmapObject WHERE ID = %1")
                                     .arg(object.ID))
                 .value(0)
                 .toBool(),
             channelIdStored);

    const QList<KTEmapObject *> read = objectsOf(7);
    QCOMPARE(read.size(), 1);
    const KTEmapObject *row = read.first();
    QCOMPARE(row->ID, object.ID);
    QCOMPARE(int(row->Type), type);
    QCOMPARE(row->EmapID, 7ull);
    QCOMPARE(row->ChannelID, readChannel);
    QCOMPARE(row->LinkMapID, readLink);
    QCOMPARE(row->CoordinateX, 10.25);
    QCOMPARE(row->CoordinateY, 170.5);
    QCOMPARE(row->Name, QStringLiteral("Gate"));
    QCOMPARE(row->ColorName, QStringLiteral("green"));
    QCOMPARE(int(row->picType), int(object.picType));
    QCOMPARE(row->Reserve4, QStringLiteral("Blue"));
    qDeleteAll(read);

    EmapEvents events;
    KTEmapObjectTable().loadChannelObjects(&events);
    // The load answers through the event loop. QTRY_COMPARE keeps that loop running until the
    // completion is in or the time is up; reading completions straight after the call could find
    // the list empty.
    QTRY_COMPARE_WITH_TIMEOUT(int(events.completions.size()), 1, TestTimeScale::ms(5000));
    const EmapEvents::Completion &done = events.completions.front();
    QCOMPARE(done.type, 1050);
    QCOMPARE(done.kind, 3);
    QCOMPARE(done.ok, 1);
    QCOMPARE(done.data, static_cast<void *>(&events));
    QVERIFY(done.recordsOnThisThread);
    QList<qulonglong> loaded;
    for (const auto &loadedObject : done.objects)
        loaded << loadedObject->ID;
    // The load is not bound to one map, so the neighbour on map 8 is expected in every data row.
    // The object on map 7 joins it when it is a channel object.
    QList<qulonglong> expected{neighbour.ID};
    if (loadedAtStartUp)
        expected << object.ID;
    QCOMPARE(loaded, expected);
}

void tst_EmapTables::rowOfAnotherType()
{
    // Written by something else than this client: both ids read as 0, and
    // NULL columns read as 0 or empty.
    QVERIFY(BaseQueries::run(
        QStringLiteral("INSERT INTO TEmapObject(Type, EmapID, ChannelID, LinkMapID) VALUES (2, 7, 4, 5)")));
    const QList<KTEmapObject *> read = objectsOf(7);
    QCOMPARE(read.size(), 1);
    QCOMPARE(int(read.first()->Type), 2);
    QCOMPARE(read.first()->ChannelID, 0ull);
    QCOMPARE(read.first()->LinkMapID, 0ull);
    QCOMPARE(read.first()->CoordinateX, 0.0);
    QVERIFY(read.first()->Name.isEmpty());
    QVERIFY(read.first()->ColorName.isEmpty());

    // This client writes no such row.
    KTEmapObject other;
    other.Type = 2;
    other.EmapID = 7;
    // A recognisable id set beforehand shows that a refused insert leaves the record's ID alone.
    other.ID = 41;
    QVERIFY(!KTEmapObjectTable().insert(&other));
    QCOMPARE(other.ID, 41ull);
    // The update gets the id of a row that exists, so it is the type that makes it fail and not a
    // missing row.
    other.ID = read.first()->ID;
    QVERIFY(!KTEmapObjectTable().update(&other));
    QCOMPARE(BaseQueries::count(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM TEmapObject")), 1);
    qDeleteAll(read);
}

void tst_EmapTables::objectUpdateKeepsKind_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("channel object") << 0;
    QTest::newRow("hot region") << 1;
}

// Changes both ids in the record, from 21 to 22 and from 8 to 9, and expects the update to write
// the one that belongs to the kind. The other still reads as 0.
void tst_EmapTables::objectUpdateKeepsKind()
{
    QFETCH(int, type);
    KTEmapObject object;
    object.Type = quint8(type);
    object.EmapID = 7;
    object.ChannelID = 21;
    object.LinkMapID = 8;
    QVERIFY(KTEmapObjectTable().insert(&object));

    object.CoordinateX = 33;
    object.CoordinateY = 44;
    object.Name = QStringLiteral("Renamed");
    object.ColorName = QStringLiteral("yellow");
    object.ChannelID = 22;
    object.LinkMapID = 9;
    QVERIFY(KTEmapObjectTable().update(&object));

    const QList<KTEmapObject *> read = objectsOf(7);
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first()->CoordinateX, 33.0);
    QCOMPARE(read.first()->CoordinateY, 44.0);
    QCOMPARE(read.first()->Name, QStringLiteral("Renamed"));
    QCOMPARE(read.first()->ColorName, QStringLiteral("yellow"));
    QCOMPARE(read.first()->ChannelID, type == 0 ? 22ull : 0ull);
    QCOMPARE(read.first()->LinkMapID, type == 1 ? 9ull : 0ull);
    qDeleteAll(read);
    // A hot region never gains a ChannelID, so start-up never loads it.
    QCOMPARE(BaseQueries::count(QStringLiteral("base"),
                                QStringLiteral("SELECT COUNT(*) FROM TEmapObject WHERE ChannelID NOTNULL")),
             type == 0 ? 1 : 0);
}

// Follows two maps through insert, update and selectAll. Only yard is updated, so floor shows what
// an insert by itself leaves in the row.
void tst_EmapTables::mapRows()
{
    QVERIFY(!KTEmapTable().insert(nullptr));
    KTEmap floor(QStringLiteral("Floor"), QStringLiteral("/maps/Floor.png"));
    KTEmap yard(QStringLiteral("Yard"), QStringLiteral("/maps/Yard.jpg"));
    yard.ZoomRate = 2; // an insert writes Name and Path alone
    QVERIFY(KTEmapTable().insert(&floor));
    QVERIFY(KTEmapTable().insert(&yard));
    QVERIFY(floor.ID != 0);
    // Ids grow with each insert, and the list expected from selectAll below relies on floor coming
    // before yard.
    QVERIFY(yard.ID > floor.ID);

    yard.ZoomRate = 0.75;
    yard.CoordinateX = 10;
    yard.CoordinateY = 20;
    yard.Width = 105;
    yard.Height = 90;
    yard.Path = QStringLiteral("/maps/Yard(1).jpg");
    // Unlike the insert, the update also writes the zoom, position and size, and it replaces Path.
    QVERIFY(KTEmapTable().update(&yard));

    EmapEvents events;
    KTEmapTable().selectAll(&events);
    QTRY_COMPARE_WITH_TIMEOUT(int(events.completions.size()), 1, TestTimeScale::ms(5000));
    const EmapEvents::Completion &done = events.completions.front();
    QCOMPARE(done.type, 1049);
    QCOMPARE(done.kind, 3);
    QCOMPARE(done.ok, 1);
    QVERIFY(done.recordsOnThisThread);
    QCOMPARE(events.mapIds(0), (QList<qulonglong>{floor.ID, yard.ID}));
    const KTEmap &readFloor = *done.maps.at(0);
    QCOMPARE(readFloor.Name, QStringLiteral("Floor"));
    QCOMPARE(readFloor.Path, QStringLiteral("/maps/Floor.png"));
    // The insert left these columns out, and they must read as exactly 0.0.
    for (double value : {readFloor.ZoomRate, readFloor.CoordinateX, readFloor.CoordinateY, readFloor.Width,
                         readFloor.Height})
        QCOMPARE(value, 0.0);
    const KTEmap &readYard = *done.maps.at(1);
    QCOMPARE(readYard.Path, QStringLiteral("/maps/Yard(1).jpg"));
    QCOMPARE(readYard.ZoomRate, 0.75);
    QCOMPARE(readYard.CoordinateX, 10.0);
    QCOMPARE(readYard.CoordinateY, 20.0);
    QCOMPARE(readYard.Width, 105.0);
    QCOMPARE(readYard.Height, 90.0);
    QCOMPARE(readYard.parent(), nullptr);
}

// The select returns the maps that the given map could still be linked to: not the map itself, and
// not those its hot regions already lead to.
void tst_EmapTables::selectUnlinked()
{
    QVERIFY(BaseQueries::run(QStringLiteral(
        "INSERT INTO TEmap(ID, Name) VALUES (3, 'a'), (5, 'five'), (6, 'b'), (7, 'seven'), (8, 'c'), (9, 'd')")));
    // Map 5 leads to 6; map 7 leads to 8 and to 9; a channel object on map 5
    // with a LinkMapID of 3 is no hot region.
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TEmapObject(Type, EmapID, LinkMapID) VALUES "
                                            "(1, 5, 6), (1, 7, 8), (1, 7, 9)")));
    QVERIFY(BaseQueries::run(
        QStringLiteral("INSERT INTO TEmapObject(Type, EmapID, ChannelID, LinkMapID) VALUES (0, 5, 1, 3)")));

    EmapEvents events;
    KTEmapTable().selectUnlinked(5, &events);
    KTEmapTable().selectUnlinked(7, &events);
    KTEmapTable().selectUnlinked(0x100000005ull, &events);
    // The three completions come in the order of the calls, so index 0 belongs to map 5, index 1
    // to map 7 and index 2 to the large id.
    QTRY_COMPARE_WITH_TIMEOUT(int(events.completions.size()), 3, TestTimeScale::ms(5000));
    for (const auto &done : events.completions) {
        QCOMPARE(done.type, 1049);
        QCOMPARE(done.ok, 1);
    }
    // For map 5 the maps 5 and 6 drop out. Map 3 stays, since the object that names it is a
    // channel object. For map 7 the maps 7, 8 and 9 drop out, which leaves 3, 5 and 6.
    QCOMPARE(events.mapIds(0), (QList<qulonglong>{3, 7, 8, 9}));
    QCOMPARE(events.mapIds(1), (QList<qulonglong>{3, 5, 6}));
    // An id beyond 32 bits is not cut to 5.
    QCOMPARE(events.mapIds(2), (QList<qulonglong>{3, 5, 6, 7, 8, 9}));
}

// A receiver waits for its completion, so a select that fails must still send one, with ok 0 and
// no records. Renaming the tables makes the statements fail without losing the rows.
void tst_EmapTables::failedSelectStillCompletes()
{
    KTEmap floor(QStringLiteral("Floor"), QStringLiteral("/maps/Floor.png"));
    QVERIFY(KTEmapTable().insert(&floor));
    QVERIFY(BaseQueries::run(QStringLiteral("ALTER TABLE TEmap RENAME TO TEmapAway")));
    QVERIFY(BaseQueries::run(QStringLiteral("ALTER TABLE TEmapObject RENAME TO TEmapObjectAway")));

    EmapEvents events;
    KTEmapTable().selectAll(&events);
    KTEmapObjectTable().loadChannelObjects(&events);
    KTEmapTable().selectUnlinked(floor.ID, &events);
    QTRY_COMPARE_WITH_TIMEOUT(int(events.completions.size()), 3, TestTimeScale::ms(5000));
    // The names are restored before the completions are checked, because a failing QCOMPARE leaves
    // the function at once and would leave later tests without their tables.
    QVERIFY(BaseQueries::run(QStringLiteral("ALTER TABLE TEmapAway RENAME TO TEmap")));
    QVERIFY(BaseQueries::run(QStringLiteral("ALTER TABLE TEmapObjectAway RENAME TO TEmapObject")));

    // In the order of the calls: maps, channel objects, maps.
    const QList<int> types{1049, 1050, 1049};
    for (int i = 0; i < 3; ++i) {
        const EmapEvents::Completion &done = events.completions.at(size_t(i));
        QCOMPARE(done.type, types.at(i));
        QCOMPARE(done.kind, 3);
        QCOMPARE(done.ok, 0);
        QVERIFY(done.maps.empty());
        QVERIFY(done.objects.empty());
    }
    QCOMPARE(floor.ID != 0, true);
    KTEmap again(floor);
    // The same trick for the writes, which report failure by their return value. The copy carries
    // floor's ID, so its update names a row that was really stored.
    QVERIFY(BaseQueries::run(QStringLiteral("ALTER TABLE TEmap RENAME TO TEmapAway")));
    again.Name = QStringLiteral("Changed");
    QVERIFY(!KTEmapTable().update(&again));
    KTEmap lost(QStringLiteral("Lost"), QString());
    QVERIFY(!KTEmapTable().insert(&lost));
    // A failed insert leaves the ID at 0, so the record still counts as not stored.
    QCOMPARE(lost.ID, 0ull);
    QVERIFY(BaseQueries::run(QStringLiteral("ALTER TABLE TEmapAway RENAME TO TEmap")));
}

// Each text would change a statement it was pasted into: the first closes the literal, the second
// adds a statement, and the third holds SQL placeholders and the markers that QString::arg
// replaces.
void tst_EmapTables::textIsNeverStatement_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("quote that ends the text") << QStringLiteral("Floor'); DELETE FROM TEmap; --");
    QTest::newRow("statement separator") << QStringLiteral("1; DROP TABLE TEmapObject");
    QTest::newRow("placeholder look-alike") << QStringLiteral(":ID ? %1 %2");
}

void tst_EmapTables::textIsNeverStatement()
{
    QFETCH(QString, name);
    KTEmap keep(QStringLiteral("Keep"), QStringLiteral("/maps/keep.png"));
    QVERIFY(KTEmapTable().insert(&keep));
    KTEmap map(name, name);
    QVERIFY(KTEmapTable().insert(&map));
    // The doubled name differs from the inserted one, so the read below proves that the update ran
    // and kept the text whole.
    map.Name = name + name;
    QVERIFY(KTEmapTable().update(&map));

    KTEmapObject object;
    object.Type = KTEmapObject::HotRegion;
    object.EmapID = map.ID;
    object.LinkMapID = keep.ID;
    object.Name = name;
    object.ColorName = name;
    object.Reserve4 = name;
    QVERIFY(KTEmapObjectTable().insert(&object));
    QVERIFY(KTEmapObjectTable().update(&object));

    // Two rows in id order show that no text deleted or changed the other map.
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT Name FROM TEmap ORDER BY ID")),
             (QVariantList{QStringLiteral("Keep"), name + name}));
    const QList<KTEmapObject *> read = objectsOf(map.ID);
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first()->Name, name);
    QCOMPARE(read.first()->ColorName, name);
    QCOMPARE(read.first()->Reserve4, name);
    qDeleteAll(read);
}

// Builds objects between three maps, then removes one object by id and one map with whatever
// belongs to it or leads to it.
void tst_EmapTables::removes()
{
    KTEmap floor(QStringLiteral("Floor"), QString());
    KTEmap yard(QStringLiteral("Yard"), QString());
    KTEmap hall(QStringLiteral("Hall"), QString());
    QVERIFY(KTEmapTable().insert(&floor));
    QVERIFY(KTEmapTable().insert(&yard));
    QVERIFY(KTEmapTable().insert(&hall));
    // Returns the id of the new row, or 0 when the insert fails. Both ids are set to the target,
    // and the insert keeps the one that fits the type.
    auto place = [](qulonglong mapId, int type, qulonglong target) {
        KTEmapObject object;
        object.Type = quint8(type);
        object.EmapID = mapId;
        object.ChannelID = target;
        object.LinkMapID = target;
        return KTEmapObjectTable().insert(&object) ? object.ID : 0;
    };
    const qulonglong onFloor = place(floor.ID, 0, 1);
    const qulonglong floorToYard = place(floor.ID, 1, yard.ID);
    const qulonglong yardToFloor = place(yard.ID, 1, floor.ID);
    const qulonglong hallToFloor = place(hall.ID, 1, floor.ID);
    const qulonglong hallToYard = place(hall.ID, 1, yard.ID);
    const qulonglong onYard = place(yard.ID, 0, 1);
    QVERIFY(onFloor && floorToYard && yardToFloor && hallToFloor && hallToYard && onYard);

    // The record the id came from may be gone before the queued task runs.
    auto object = std::make_unique<KTEmapObject>();
    object->ID = onYard;
    KTEmapObjectTable().remove(object->ID);
    object.reset();
    // The map's own objects and every hot region that leads to it.
    KTEmapObjectTable().removeMapObjects(floor.ID);
    KTEmapTable().remove(floor.ID);

    // Tasks run in order: a blocking read sees the queued deletions done.
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT ID FROM TEmapObject ORDER BY ID")),
             (QVariantList{QVariant(qlonglong(hallToYard))}));
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT ID FROM TEmap ORDER BY ID")),
             (QVariantList{QVariant(qlonglong(yard.ID)), QVariant(qlonglong(hall.ID))}));
}

void tst_EmapTables::upgrade_data()
{
    QTest::addColumn<bool>("withPicType");
    QTest::addColumn<bool>("withTables");
    QTest::newRow("table of the template, with picType") << true << true;
    QTest::newRow("older table without picType") << false << true;
    QTest::newRow("database made before the maps") << false << false;
}

// Brings the tables into one of three starting states, runs the upgrade, and checks the old rows
// as well as a new insert.
void tst_EmapTables::upgrade()
{
    QFETCH(bool, withPicType);
    QFETCH(bool, withTables);
    if (!withTables) {
        QVERIFY(BaseQueries::run(QStringLiteral("DROP TABLE TEmapObject")));
        QVERIFY(BaseQueries::run(QStringLiteral("DROP TABLE TEmap")));
    } else if (!withPicType) {
        QVERIFY(BaseQueries::run(QStringLiteral("DROP TABLE TEmapObject")));
        QVERIFY(BaseQueries::run(QStringLiteral(
            "CREATE TABLE TEmapObject (ID INTEGER PRIMARY KEY AUTOINCREMENT, CoordinateX REAL, CoordinateY REAL, "
            "Type INTEGER, EmapID INTEGER, ChannelID INTEGER, LinkMapID INTEGER, Name TEXT, ColorName TEXT, "
            "Reserve4 TEXT)")));
        QVERIFY(BaseQueries::run(QStringLiteral(
            "INSERT INTO TEmapObject(Type, EmapID, ChannelID) VALUES (0, 1, 5), (0, 2, 6)")));
    } else {
        // One of the rows has a NULL picType, to show that the upgrade leaves a column that is
        // already there alone.
        QVERIFY(BaseQueries::run(QStringLiteral(
            "INSERT INTO TEmapObject(Type, EmapID, ChannelID, picType) VALUES (0, 1, 5, 2), (0, 2, 6, NULL)")));
    }
    // The upgrade works on a query of the connection that sendSql hands to the task. The second
    // call passes no query and must simply return.
    BaseQueries::base()->sendSql([](ktDataBase *db) {
        QSqlQuery query(db->db);
        KTEmapObjectTable::upgradeSchema(&query);
        KTEmapObjectTable::upgradeSchema(nullptr);
    });
    if (!withTables) {
        // The tables are made as the template has them, and a map can be kept.
        KTEmap map(QStringLiteral("Floor"), QStringLiteral("/maps/floor.png"));
        QVERIFY(KTEmapTable().insert(&map));
        QVERIFY(BaseQueries::run(QStringLiteral(
            "INSERT INTO TEmapObject(Type, EmapID, ChannelID, picType) VALUES (0, 1, 5, 0), (0, 2, 6, 0)")));
    }
    const QVariantList picTypes = BaseQueries::column(QStringLiteral("SELECT picType FROM TEmapObject ORDER BY ID"));
    QCOMPARE(picTypes.size(), 2);
    if (withPicType) {
        // Nothing changes, not even a NULL.
        QCOMPARE(picTypes.at(0).toInt(), 2);
        QVERIFY(picTypes.at(1).isNull());
    } else {
        // Rows older than the column must get a real 0 from the upgrade, not NULL.
        for (const QVariant &value : picTypes) {
            QVERIFY(!value.isNull());
            QCOMPARE(value.toInt(), 0);
        }
    }
    // The table works with the statements that name picType.
    KTEmapObject object;
    object.Type = KTEmapObject::ChannelObject;
    object.EmapID = 1;
    object.ChannelID = 7;
    object.picType = 1;
    QVERIFY(KTEmapObjectTable().insert(&object));
    const QList<KTEmapObject *> read = objectsOf(1);
    // Map 1 has the row made before, plus the one inserted here, which comes last.
    QCOMPARE(read.size(), 2);
    QCOMPARE(int(read.last()->picType), 1);
    qDeleteAll(read);
}

void tst_EmapTables::cleanupTestCase()
{
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

// The guiless main gives a QCoreApplication, which is enough: the tests need an event loop for the
// completions but no windows.
QTEST_GUILESS_MAIN(tst_EmapTables)
#include "tst_emaptables.moc"

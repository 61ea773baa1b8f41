// The custom preview groups over a real base database: rows load into one
// tree whatever their order, every value is bound and reads back verbatim,
// cells are written all or none, deletes take a subtree's cells along, and the
// model frees every item exactly once.
#include "core/languagetable.h"
#include "preview/views/kttreeitem.h"
#include "preview/views/kttreeviewmodel.h"
#include "preview/views/kttreeviewtable.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include "support/basequeries.h"
#include "support/logcapture.h"

#include <QPixmap>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using BaseQueries::base;
using BaseQueries::column;
using BaseQueries::run;

using CellMap = QMap<qint64, ViewCellChannel>;
// Qt Test passes data columns through QVariant, so addColumn and QFETCH of a CellMap in
// cellsStoredRowByRow need this registration. The alias keeps the comma in the QMap type out of
// the macro's argument list.
Q_DECLARE_METATYPE(CellMap)

namespace {

// 2^64-1 has the same bits as a signed -1, which is how laterRowOfACellWins stores it. bigStream
// is 2^63+1, so it too has the top bit set and cannot be held as a positive signed 64-bit number.
constexpr quint64 bigChannel = Q_UINT64_C(18446744073709551615);
constexpr quint64 bigStream = Q_UINT64_C(9223372036854775809);

// Each entry is cell, channel, stream. The map sorts by cell whatever order the entries are
// written in, and a repeated cell keeps its last entry.
CellMap cellMap(std::initializer_list<std::tuple<qint64, quint64, quint64>> entries)
{
    CellMap cells;
    for (const auto &entry : entries)
        cells.insert(std::get<0>(entry), ViewCellChannel{std::get<1>(entry), std::get<2>(entry)});
    return cells;
}

// Renders {2, 12, 1} as "2:12/1", in ascending cell order because QMap iterates by key. Equal maps
// thus give equal text, and a failed QCOMPARE prints the cells themselves.
QString describe(const CellMap &cells)
{
    QStringList parts;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        parts << QStringLiteral("%1:%2/%3").arg(it.key()).arg(it.value().channelId).arg(it.value().streamType);
    return parts.join(QLatin1Char(' '));
}

// Every TTreeChannel row as "GroupID:VideoIndex:ChID/ChStream", in ID order;
// the 64-bit columns are read as the unsigned numbers they carry.
QStringList channelRows()
{
    QStringList rows;
    // The lambda fills rows by reference and the list is returned right afterwards, so this relies
    // on sendSql having run it before coming back. The query is built inside the lambda because a
    // Qt database connection may be used only from the thread that opened it.
    base()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        // A query that fails yields the same empty list as an empty table.
        if (!query.exec(QStringLiteral("SELECT GroupID, VideoIndex, ChID, ChStream FROM TTreeChannel ORDER BY ID")))
            return;
        while (query.next())
            rows << QStringLiteral("%1:%2:%3/%4")
                        .arg(query.value(0).toLongLong())
                        .arg(query.value(1).toLongLong())
                        .arg(query.value(2).toULongLong())
                        .arg(query.value(3).toULongLong());
    });
    return rows;
}

// Every TTreeGroup row as "ID:Name:ParentID:type", in ID order.
QStringList groupRows()
{
    QStringList rows;
    base()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        if (!query.exec(QStringLiteral("SELECT ID, Name, ParentID, type FROM TTreeGroup ORDER BY ID")))
            return;
        while (query.next())
            rows << QStringLiteral("%1:%2:%3:%4")
                        .arg(query.value(0).toLongLong())
                        .arg(query.value(1).toString())
                        .arg(query.value(2).toLongLong())
                        .arg(query.value(3).toInt());
    });
    return rows;
}

// The tree as the list shows it, through the model's own indexes:
// "Name(child,child)" per top-level group, joined by blanks.
QString shownTree(const QAbstractItemModel &model, const QModelIndex &parent = QModelIndex())
{
    QStringList parts;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        // Checks that index() and parent() agree at each step down. A mismatch ends up as text in
        // the result, so the caller's comparison fails and names the item.
        if (model.parent(index) != parent)
            return QStringLiteral("<parent of %1 differs>").arg(index.data().toString());
        QString part = index.data().toString();
        // The recursive call joins siblings by blanks, which become commas here: "v w" under g
        // turns into "g(v,w)". Blanks inside a child's own name change too, while those of a
        // top-level name such as "Custom Groups" stay.
        if (model.rowCount(index) > 0)
            part += QLatin1Char('(') + shownTree(model, index).replace(QLatin1Char(' '), QLatin1Char(',')) + QLatin1Char(')');
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

// Gives name@parentId in list order. Entries of hidden items appear as well, since the list is
// read directly and not through the tree.
QStringList usedNames(const ktTreeViewModel &model)
{
    QStringList names;
    for (const TreeNameEntry *entry : model.usedNames)
        names << QStringLiteral("%1@%2").arg(entry->name).arg(entry->parentId);
    return names;
}

// The item comes back unlinked: ParentID is only a number here. The caller owns it until
// applyChange accepts it as Added. An ID of 0 means it has not been stored yet.
ktTreeItem *newItem(const QString &name, qint64 parentId, int type, qint64 id = 0)
{
    auto *item = new ktTreeItem;
    item->Name = name;
    item->ParentID = parentId;
    item->type = type;
    item->ID = id;
    return item;
}

// Reaches an index in a column the model does not have, as a view may ask.
class ProbeModel : public ktTreeViewModel
{
public:
    // createIndex is protected, hence the subclass. The index carries a real item, so a row count
    // of 0 for it can come only from its column.
    QModelIndex columnOne(ktTreeItem *item) const { return createIndex(0, 1, item); }
};

void upgradeTwice()
{
    for (int start = 0; start < 2; ++start) {
        base()->sendSql([](ktDataBase *db) {
            QSqlQuery query(db->db);
            KTTreeViewTable::upgradeSchema(&query);
        });
    }
}

} // namespace

// Qt Test calls init and cleanup around each data row, not just each function, so the rows of one
// test cannot see each other's tables, triggers or items.
class tst_KTTreeViewModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void templateBringsTheTopGroup();
    void rowsLoadIntoOneTree_data();
    void rowsLoadIntoOneTree();
    void everyItemFreedOnce();
    void laterRowOfACellWins();
    void groupReadsBackVerbatim_data();
    void groupReadsBackVerbatim();
    void insertFailureLeavesIdZero();
    void cellsStoredRowByRow_data();
    void cellsStoredRowByRow();
    void refusedCellStoresNone_data();
    void refusedCellStoresNone();
    void replaceKeepsOldCellsOnFailure();
    void deleteTakesSubtreeAndItsCells();
    void modelAnswersForItsIndexes();
    void addWithoutParentLeavesItemsUnchanged();
    void removedItemLeavesTreeNotMemory();
    void removingNames_data();
    void removingNames();
    void upgradeBringsTablesAndTopGroup_data();
    void upgradeBringsTablesAndTopGroup();

private:
    // Deleted with its contents when the test object goes, by which time cleanup has closed the
    // last base.
    QTemporaryDir m_dir;
};

void tst_KTTreeViewModel::initTestCase()
{
    // The driver has to be known to Qt before init opens the first base.
    registerSqlCipherDriver();
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Looks up one text to prove that the file was found and read. A failure here makes Qt Test
    // skip every test function, for instance when the source directory variable is unset.
    QVERIFY(!LanguageTable::text(1873).isEmpty());
}

void tst_KTTreeViewModel::init()
{
    // The file is named after the function only, so all data rows of one test use the same path.
    // Each row therefore depends on startFromTemplate bringing the template's content back, and on
    // cleanup having closed the file before.
    const QString path = m_dir.filePath(QStringLiteral("%1.db").arg(QTest::currentTestFunction()));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), path));
}

void tst_KTTreeViewModel::cleanup()
{
    // Runs after a failed test as well, so an early return from a QVERIFY does not leave the base
    // open for the next one.
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

void tst_KTTreeViewModel::templateBringsTheTopGroup()
{
    QCOMPARE(groupRows(), QStringList{QStringLiteral("1:Custom Groups:0:1")});
    QVERIFY(channelRows().isEmpty());
    ktTreeViewModel model;
    QCOMPARE(shownTree(model), QStringLiteral("Custom Groups"));
    QCOMPARE(usedNames(model), QStringList{QStringLiteral("Custom Groups@0")});
}

void tst_KTTreeViewModel::rowsLoadIntoOneTree_data()
{
    // rows is spliced into the INSERT as VALUES text, shown is the expected shownTree result, and
    // hidden lists the names that must be loaded yet have no place in the tree.
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("hidden");

    // Rows beside the template's top group "Custom Groups" (ID 1).
    QTest::newRow("child before its parent")
        << "(5, 'v', 4, 0),(4, 'g', 1, 1),(6, 'w', 4, 0)" << "Custom Groups(g(v,w))" << QStringList();
    // ID 5 asks for parent 99, which does not exist. ID 6 does find its parent 5, but is hidden
    // with it because the branch never reaches the root.
    QTest::newRow("parent that names no row")
        << "(4, 'g', 1, 1),(5, 'lost', 99, 0),(6, 'under lost', 5, 0)" << "Custom Groups(g)"
        << QStringList{"lost", "under lost"};
    QTest::newRow("row naming itself")
        << "(4, 'self', 4, 1),(5, 'v', 1, 0)" << "Custom Groups(v)" << QStringList{"self"};
    // Each row has an existing parent, yet neither leads to a top-level group. A loader that only
    // checked for the parent's existence would accept the loop.
    QTest::newRow("two rows naming each other")
        << "(4, 'a', 5, 1),(5, 'b', 4, 1)" << "Custom Groups" << QStringList{"a", "b"};
    QTest::newRow("second top-level group") << "(4, 'top', 0, 1),(5, 'v', 4, 0)" << "Custom Groups top(v)"
                                            << QStringList();
}

void tst_KTTreeViewModel::rowsLoadIntoOneTree()
{
    QFETCH(QString, rows);
    QFETCH(QString, shown);
    QFETCH(QStringList, hidden);
    QVERIFY(run(QStringLiteral("INSERT INTO TTreeGroup (ID, Name, ParentID, type) VALUES ") + rows));

    // The model reads the tables while it is constructed, so the rows must be in place first. It
    // sits on the heap so that its destruction is an explicit step of the test.
    auto *model = new ktTreeViewModel;
    QCOMPARE(shownTree(*model), shown);
    const int rowCount = column(QStringLiteral("SELECT COUNT(*) FROM TTreeGroup")).value(0).toInt();
    // Hidden items count too. For the row with parent 99 the table holds four groups: the tree
    // shows two of them, while allItems and usedNames hold all four.
    QCOMPARE(model->allItems().size(), rowCount);
    QCOMPARE(model->usedNames.size(), rowCount);
    for (const QString &name : hidden) {
        const ktTreeItem *item = nullptr;
        for (const ktTreeItem *candidate : model->allItems())
            item = candidate->Name == name ? candidate : item;
        QVERIFY2(item != nullptr, qPrintable(name));
        // An item outside the tree must give an invalid index, not one whose parent chain leads
        // nowhere. The cast is needed only because indexOf takes a non-const pointer.
        QVERIFY2(!model->indexOf(const_cast<ktTreeItem *>(item)).isValid(), qPrintable(name));
        QVERIFY2(usedNames(*model).contains(QStringLiteral("%1@%2").arg(name).arg(item->ParentID)),
                 qPrintable(name));
    }
    // Loops and detached branches must not be freed twice.
    delete model;
}

void tst_KTTreeViewModel::everyItemFreedOnce()
{
    // One set of rows for each way an item can sit in the model: in the tree, under a missing
    // parent, below such an item, in a loop, and in a branch that is removed later.
    QVERIFY(run(QStringLiteral("INSERT INTO TTreeGroup (ID, Name, ParentID, type) VALUES "
                               "(4, 'g', 1, 1),(5, 'v', 4, 0),(6, 'lost', 99, 1),(7, 'under lost', 6, 0),"
                               "(8, 'loop a', 9, 1),(9, 'loop b', 8, 1),(10, 'removed', 1, 1),(11, 'in removed', 10, 0)")));
    auto *model = new ktTreeViewModel;
    QList<QObject *> watched;
    for (ktTreeItem *item : model->allItems())
        watched << item;
    // The root is watched separately because it is not one of allItems. If it were, it would be
    // listed twice here and the size comparison at the end would fail.
    watched << model->rootItem();
    ktTreeItem *added = newItem(QStringLiteral("added"), 4, 0);
    QVERIFY(model->applyChange(added, ktTreeViewModel::Added));
    watched << added;
    // Removing group 10 takes its child 11 out of the shown tree with it. Both are already on the
    // watch list and must still be freed by the model's destructor.
    QVERIFY(model->applyChange(model->findItem(10), ktTreeViewModel::Removed));
    QCOMPARE(shownTree(*model), QStringLiteral("Custom Groups(g(v,added))"));

    QMap<QObject *, int> freed;
    // destroyed is emitted from the QObject destructor, so the pointer serves only as a map key
    // and is not dereferenced. Capturing it by value keeps one key per connection.
    for (QObject *object : qAsConst(watched))
        connect(object, &QObject::destroyed, this, [&freed, object] { ++freed[object]; });
    delete model;
    // Eleven objects are expected: the eight rows above, the template's group, the root and the
    // added item. A smaller count means a leak, and a value above 1 means a double delete.
    QCOMPARE(freed.size(), watched.size());
    for (auto it = freed.cbegin(); it != freed.cend(); ++it)
        QCOMPARE(it.value(), 1);
}

void tst_KTTreeViewModel::laterRowOfACellWins()
{
    // Rows 10 and 20 both fill cell 2. Row 20 is inserted first but has the higher ID, so its
    // channel 12 winning shows that ID order decides and not the order of insertion. Row 30
    // belongs to group 5 and must not turn up.
    QVERIFY(run(QStringLiteral("INSERT INTO TTreeGroup (ID, Name, ParentID, type) VALUES (4, 'v', 1, 0)")));
    QVERIFY(run(QStringLiteral("INSERT INTO TTreeChannel (ID, GroupID, ChID, VideoIndex, ChStream) VALUES "
                               "(20, 4, 12, 2, 1),(10, 4, 11, 2, 0),(15, 4, -1, 0, 0),(30, 5, 99, 0, 0)")));

    // Cell 7 is put in beforehand and is missing from the expected result: selectChannels replaces
    // the map's content and does not merge into it.
    CellMap cells = cellMap({{7, 1, 1}});
    KTTreeViewTable().selectChannels(cells, 4);
    QCOMPARE(describe(cells), describe(cellMap({{0, bigChannel, 0}, {2, 12, 1}})));

    ktTreeViewModel model;
    // The model fills each item's cells itself while loading, with the same result as a direct
    // selectChannels call.
    QCOMPARE(describe(model.findItem(4)->cells), describe(cells));
    QVERIFY(model.findItem(1)->cells.isEmpty());
}

void tst_KTTreeViewModel::groupReadsBackVerbatim_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("parentId");

    QTest::newRow("plain") << QStringLiteral("Lobby") << qint64(1);
    QTest::newRow("quotes") << QStringLiteral("it's \"door\" 'B'") << qint64(1);
    QTest::newRow("statement in the name") << QStringLiteral("'); DROP TABLE TTreeGroup; --") << qint64(1);
    // 4294967298 is 2^32+2, so a trip through a 32-bit integer would bring back 2.
    QTest::newRow("parent above 2^31") << QStringLiteral("far") << qint64(Q_INT64_C(4294967298));
}

void tst_KTTreeViewModel::groupReadsBackVerbatim()
{
    QFETCH(QString, name);
    QFETCH(qint64, parentId);

    KTTreeViewTable table;
    QScopedPointer<ktTreeItem> item(newItem(name, parentId, 0));
    item->ScreenIndex = 9;
    QVERIFY(table.insertGroup(item.data()));
    // insertGroup writes the new row's ID into the item. It must exceed 1, since the template's
    // group holds that ID.
    QVERIFY(item->ID > 1);

    // The update writes the same values back; Path travels with it.
    item->Path = name;
    QVERIFY(table.updateGroup(item.data()));

    QList<ktTreeItem *> read = table.selectGroups();
    QCOMPARE(read.size(), 2);
    // selectGroups hands over newly made items, so the scoped pointers free them here. The size
    // check comes first because at(1) needs two entries.
    QScopedPointer<ktTreeItem> top(read.at(0));
    QScopedPointer<ktTreeItem> back(read.at(1));
    QCOMPARE(back->ID, item->ID);
    QCOMPARE(back->Name, name);
    QCOMPARE(back->ParentID, parentId);
    QCOMPARE(back->Path, name);
    QCOMPARE(back->ScreenIndex, 9);
    QCOMPARE(back->type, 0);
    QCOMPARE(top->Name, QStringLiteral("Custom Groups"));
    // ParentID is filled, but the parent pointer stays null because linking is the model's work.
    // The item must also live in the test's thread, although the query ran on the database worker.
    QVERIFY(back->parent == nullptr && back->thread() == thread());
}

void tst_KTTreeViewModel::insertFailureLeavesIdZero()
{
    // RAISE(ABORT) makes the database refuse the insert itself, so the failure comes from
    // executing a valid statement. The name contains a marker that can be searched for in the log.
    QVERIFY(run(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TTreeGroup "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    QScopedPointer<ktTreeItem> item(newItem(QStringLiteral("secret'name"), 1, 1));
    LogCapture log;
    QVERIFY(!KTTreeViewTable().insertGroup(item.data()));
    QCOMPARE(item->ID, qint64(0));
    QVERIFY(!LogCapture::lines().filter(QStringLiteral("sql errno:")).isEmpty());
    // The database's text only: bound values stay out of the log.
    QVERIFY(LogCapture::lines().filter(QStringLiteral("secret")).isEmpty());

    // With the table gone, the update has to report false and the select has to return an empty
    // list.
    QVERIFY(run(QStringLiteral("DROP TABLE TTreeGroup")));
    item->ID = 4;
    QVERIFY(!KTTreeViewTable().updateGroup(item.data()));
    QVERIFY(KTTreeViewTable().selectGroups().isEmpty());
}

void tst_KTTreeViewModel::cellsStoredRowByRow_data()
{
    QTest::addColumn<CellMap>("cells");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("no cells") << CellMap() << QStringList();
    // The cells are written out as 3, 0, 1, while channelRows lists by row ID. The expected 0, 1,
    // 3 thus proves that the rows were inserted in ascending cell order.
    QTest::newRow("ascending cell order")
        << cellMap({{3, 102, 1}, {0, 100, 1}, {1, 101, 0}})
        << QStringList{"7:0:100/1", "7:1:101/0", "7:3:102/1"};
    QTest::newRow("unsigned 64-bit ids")
        << cellMap({{0, bigChannel, bigStream}})
        << QStringList{QStringLiteral("7:0:%1/%2").arg(bigChannel).arg(bigStream)};
}

void tst_KTTreeViewModel::cellsStoredRowByRow()
{
    QFETCH(CellMap, cells);
    QFETCH(QStringList, rows);

    ktTreeItem item;
    // No TTreeGroup row has ID 7: cells are filed under the item's ID alone, so they can be tested
    // without storing a group.
    item.ID = 7;
    item.cells = cells;
    QVERIFY(KTTreeViewTable().insertChannels(&item));
    QCOMPARE(channelRows(), rows);

    CellMap read;
    KTTreeViewTable().selectChannels(read, 7);
    QCOMPARE(describe(read), describe(cells));
}

void tst_KTTreeViewModel::refusedCellStoresNone_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("first store") << false;
    QTest::newRow("replacing stored cells") << true;
}

void tst_KTTreeViewModel::refusedCellStoresNone()
{
    QFETCH(bool, replace);
    KTTreeViewTable table;
    ktTreeItem item;
    item.ID = 7;
    if (replace) {
        // Two stored cells give replaceChannels something to delete, so the failure below must
        // bring deleted rows back as well as drop the new ones.
        item.cells = cellMap({{0, 1, 0}, {1, 2, 0}});
        QVERIFY(table.insertChannels(&item));
    }
    const QStringList before = channelRows();

    // The third of four cells is refused, after two were written.
    QVERIFY(run(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TTreeChannel WHEN NEW.VideoIndex = 6 "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    // Cells go in by ascending key, so 4 and 5 are already written when the trigger refuses 6.
    // Without a rollback, those two would show up in channelRows.
    item.cells = cellMap({{4, 7, 0}, {5, 8, 1}, {6, 9, 0}, {7, 10, 1}});
    LogCapture log;
    QVERIFY(!(replace ? table.replaceChannels(&item) : table.insertChannels(&item)));
    QVERIFY(!LogCapture::lines().filter(QStringLiteral("sql errno:")).isEmpty());
    QCOMPARE(channelRows(), before);
    // The connection is not left inside a transaction.
    QVERIFY(run(QStringLiteral("BEGIN IMMEDIATE")));
    QVERIFY(run(QStringLiteral("ROLLBACK")));
}

void tst_KTTreeViewModel::replaceKeepsOldCellsOnFailure()
{
    KTTreeViewTable table;
    ktTreeItem item;
    item.ID = 7;
    item.cells = cellMap({{0, 1, 0}});
    ktTreeItem other;
    other.ID = 8;
    other.cells = cellMap({{0, 5, 1}});
    // The second item shows that replacing touches one group's rows only: group 8 must come
    // through unchanged.
    QVERIFY(table.insertChannels(&item) && table.insertChannels(&other));

    item.cells = cellMap({{1, 2, 1}, {2, 3, 0}});
    QVERIFY(table.replaceChannels(&item));
    // Group 8 is listed first because the replaced rows of group 7 are new inserts with higher row
    // IDs than its single row.
    QCOMPARE(channelRows(), (QStringList{"8:0:5/1", "7:1:2/1", "7:2:3/0"}));

    // This time the deletion of the old cells is refused. Had replaceChannels gone on regardless,
    // "7:3:4/0" would appear beside the old rows.
    QVERIFY(run(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON TTreeChannel "
                               "BEGIN SELECT RAISE(ABORT, 'kept'); END")));
    item.cells = cellMap({{3, 4, 0}});
    LogCapture log;
    QVERIFY(!table.replaceChannels(&item));
    QCOMPARE(channelRows(), (QStringList{"8:0:5/1", "7:1:2/1", "7:2:3/0"}));
}

void tst_KTTreeViewModel::deleteTakesSubtreeAndItsCells()
{
    QVERIFY(run(QStringLiteral("INSERT INTO TTreeGroup (ID, Name, ParentID, type) VALUES "
                               "(4, 'g', 1, 1),(5, 'v', 4, 0),(6, 'sub', 4, 1),(7, 'w', 6, 0),(8, 'keep', 1, 0)")));
    QVERIFY(run(QStringLiteral("INSERT INTO TTreeChannel (GroupID, ChID, VideoIndex, ChStream) VALUES "
                               "(5, 1, 0, 0),(7, 2, 0, 0),(8, 3, 0, 0),(7, 4, 1, 0)")));
    KTTreeViewTable table;
    // The list names the whole subtree of group 4, including the nested group 6. Cells go by group
    // ID, so the three rows of views 5 and 7 disappear and the one of view 8 stays.
    QVERIFY(table.deleteGroups({4, 5, 6, 7}));
    // Runs on the same worker after the queued delete.
    QCOMPARE(groupRows(), (QStringList{"1:Custom Groups:0:1", "8:keep:1:0"}));
    QCOMPARE(channelRows(), QStringList{"8:0:3/0"});

    QVERIFY(table.deleteGroup(8));
    QCOMPARE(groupRows(), QStringList{"1:Custom Groups:0:1"});
    QVERIFY(channelRows().isEmpty());
}

void tst_KTTreeViewModel::modelAnswersForItsIndexes()
{
    QVERIFY(run(QStringLiteral("INSERT INTO TTreeGroup (ID, Name, ParentID, type) VALUES "
                               "(4, 'g', 1, 1),(5, 'v', 4, 0),(6, 'w', 4, 0)")));
    ProbeModel model;
    const QModelIndex top = model.index(0, 0);
    const QModelIndex group = model.index(0, 0, top);
    const QModelIndex view = model.index(1, 0, group);
    QCOMPARE(view.data().toString(), QStringLiteral("w"));
    // QModelIndex equality compares row, column, internal pointer and model, so parent() has to
    // rebuild exactly the index that index() gave out.
    QCOMPARE(model.parent(view), group);
    QCOMPARE(model.parent(group), top);
    QVERIFY(!model.parent(top).isValid());
    QCOMPARE(model.indexOf(model.findItem(6)), view);

    // Group g has rows 0 and 1 in a single column, so these three requests lie just past the end,
    // before the start and beside the column.
    QVERIFY(!model.index(2, 0, group).isValid());
    QVERIFY(!model.index(-1, 0, group).isValid());
    QVERIFY(!model.index(0, 1, group).isValid());
    QVERIFY(model.findItem(4)->child(-1) == nullptr);
    QVERIFY(model.findItem(4)->child(2) == nullptr);
    QVERIFY(model.findItem(4)->child(1) == model.findItem(6));
    QCOMPARE(model.rowCount(group), 2);
    // Item 4 has two children, but only column 0 may report them.
    QCOMPARE(model.rowCount(model.columnOne(model.findItem(4))), 0);
    QCOMPARE(model.columnCount(), 1);

    QCOMPARE(group.data(Qt::DecorationRole).value<QPixmap>().width(), 20);
    QCOMPARE(view.data(Qt::DecorationRole).value<QPixmap>().width(), 20);
    // Display and decoration are roles 0 and 1. Every role from 2 up to Qt::UserRole must give an
    // invalid QVariant, so that the view falls back on its own defaults.
    for (int role = 2; role <= Qt::UserRole; ++role)
        QVERIFY2(!view.data(role).isValid(), qPrintable(QString::number(role)));
    QVERIFY(!model.data(QModelIndex(), Qt::DisplayRole).isValid());
    QCOMPARE(int(model.flags(view)), int(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    QCOMPARE(int(model.flags(QModelIndex())), int(Qt::NoItemFlags));
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::DisplayRole).isValid());
}

void tst_KTTreeViewModel::addWithoutParentLeavesItemsUnchanged()
{
    ktTreeViewModel model;
    const QList<ktTreeItem *> before = model.allItems();
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // Parent 42 does not exist, so the model refuses the item. A refused item stays with the
    // caller, hence the scoped pointer, whereas an accepted one such as group below is freed by
    // the model.
    QScopedPointer<ktTreeItem> orphan(newItem(QStringLiteral("orphan"), 42, 0));
    QVERIFY(!model.applyChange(orphan.data(), ktTreeViewModel::Added));
    QCOMPARE(model.allItems(), before);
    QCOMPARE(shownTree(model), QStringLiteral("Custom Groups"));
    QVERIFY(orphan->parent == nullptr);
    QVERIFY(!model.applyChange(nullptr, ktTreeViewModel::Added));

    ktTreeItem *group = newItem(QStringLiteral("g"), 1, 1);
    QVERIFY(model.applyChange(group, ktTreeViewModel::Added));
    // Adding an item that is already there succeeds without listing it twice: allItems grows by
    // one over both calls.
    QVERIFY(model.applyChange(group, ktTreeViewModel::Added));
    QCOMPARE(shownTree(model), QStringLiteral("Custom Groups(g)"));
    QCOMPARE(model.allItems().size(), before.size() + 1);
    group->Name = QStringLiteral("renamed");
    QVERIFY(model.applyChange(group, ktTreeViewModel::Changed));
    QCOMPARE(shownTree(model), QStringLiteral("Custom Groups(renamed)"));
    // The spy has watched all five applyChange calls, refused ones included. Three of them return
    // true, so the number of resets is not simply the number of successes.
    QCOMPARE(reset.count(), 4);
}

void tst_KTTreeViewModel::removedItemLeavesTreeNotMemory()
{
    QVERIFY(run(QStringLiteral("INSERT INTO TTreeGroup (ID, Name, ParentID, type) VALUES "
                               "(4, 'g', 1, 1),(5, 'v', 4, 0)")));
    ktTreeViewModel model;
    // Two new views that were never stored, both still ID 0.
    ktTreeItem *first = newItem(QStringLiteral("first"), 4, 0);
    ktTreeItem *second = newItem(QStringLiteral("second"), 4, 0);
    QVERIFY(model.applyChange(first, ktTreeViewModel::Added));
    QVERIFY(model.applyChange(second, ktTreeViewModel::Added));
    QCOMPARE(shownTree(model), QStringLiteral("Custom Groups(g(v,first,second))"));

    // Both new views have ID 0, so only the pointer tells them apart. Matching by ID could take
    // out the wrong one.
    QVERIFY(model.applyChange(first, ktTreeViewModel::Removed));
    QCOMPARE(shownTree(model), QStringLiteral("Custom Groups(g(v,second))"));
    ktTreeItem *group = model.findItem(4);
    QVERIFY(model.applyChange(group, ktTreeViewModel::Removed));
    QCOMPARE(shownTree(model), QStringLiteral("Custom Groups"));
    // The list's current item may still name them.
    QVERIFY(model.allItems().contains(group) && model.allItems().contains(first));
    QCOMPARE(group->Name, QStringLiteral("g"));
    // The removed group keeps v and second as children. The earlier removal had already unlinked
    // first, otherwise there would be three.
    QCOMPARE(group->childCount(), 2);
    // second still hangs below its group, but the group no longer leads to the root, so there is
    // no valid index for it.
    QVERIFY(!model.indexOf(second).isValid());
}

void tst_KTTreeViewModel::removingNames_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("under");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("left");

    // Written as usedNames prints them. a@4 and b@4 stand side by side because a loop that removes
    // an entry and then steps on would skip the second. a@1 and A@4 differ from a@4 in just the
    // parent or the letter case.
    const QStringList names{"a@4", "b@4", "c@1", "d@4", "a@1", "A@4"};
    QTest::newRow("everything under a parent, two in a row")
        << names << true << QString() << QStringList{"c@1", "a@1"};
    QTest::newRow("one name under its parent") << names << false << "a" << QStringList{"b@4", "c@1", "d@4", "a@1", "A@4"};
    QTest::newRow("the same name twice in a row")
        << QStringList{"a@4", "a@4", "b@4"} << false << "a" << QStringList{"b@4"};
    QTest::newRow("other letter case stays") << QStringList{"A@4"} << false << "a" << QStringList{"A@4"};
}

void tst_KTTreeViewModel::removingNames()
{
    QFETCH(QStringList, names);
    QFETCH(bool, under);
    QFETCH(QString, name);
    QFETCH(QStringList, left);

    ktTreeViewModel model;
    // The list holds plain pointers, so the entries loaded from the template are freed before it
    // is cleared. The replacements are made with new for the same reason.
    qDeleteAll(model.usedNames);
    model.usedNames.clear();
    for (const QString &entry : names) {
        const QStringList parts = entry.split(QLatin1Char('@'));
        model.usedNames.append(new TreeNameEntry{parts.at(0), parts.at(1).toLongLong()});
    }
    if (under)
        model.removeNamesUnder(4);
    else
        model.removeName(4, name);
    QCOMPARE(usedNames(model), left);
}

void tst_KTTreeViewModel::upgradeBringsTablesAndTopGroup_data()
{
    // before holds the statements that bring the base into its old state. groups and cells are the
    // rows expected after the upgrade, in the formats of groupRows and channelRows.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("cells");

    QTest::newRow("home without the tables")
        << QStringList{"DROP TABLE TTreeChannel", "DROP TABLE TTreeGroup"}
        << QStringList{"1:Custom Groups:0:1"} << QStringList();
    // Since ID 1 is free, the new top group takes it, and view 5, which still names parent 1, has
    // its parent again.
    QTest::newRow("top group deleted, ID 1 free")
        << QStringList{"DELETE FROM TTreeGroup", "INSERT INTO TTreeGroup (ID, Name, ParentID, type) VALUES (5, 'v', 1, 0)"}
        << QStringList{"1:Custom Groups:0:1", "5:v:1:0"} << QStringList();
    // The existing row keeps its ID and content, so the new top group gets the next ID, 2.
    QTest::newRow("ID 1 taken by a view")
        << QStringList{"DELETE FROM TTreeGroup", "INSERT INTO TTreeGroup (ID, Name, ParentID, type) VALUES (1, 'v', 3, 0)"}
        << QStringList{"1:v:3:0", "2:Custom Groups:0:1"} << QStringList();
    // A top-level group under another name is enough: the upgrade neither renames it nor adds a
    // second one.
    QTest::newRow("a top group named otherwise stays alone")
        << QStringList{"UPDATE TTreeGroup SET Name = 'Mine'"} << QStringList{"1:Mine:0:1"} << QStringList();
    // Only group 3 exists, so the cells of groups 8 and 9 go. The surviving rows are mixed in
    // between them, which shows that each row is judged by its own GroupID.
    QTest::newRow("cells of deleted views")
        << QStringList{"INSERT INTO TTreeGroup (ID, Name, ParentID, type) VALUES (3, 'v', 1, 0)",
                       "INSERT INTO TTreeChannel (GroupID, ChID, VideoIndex, ChStream) VALUES "
                       "(3, 1, 0, 0),(8, 2, 0, 0),(3, 4, 1, 0),(9, 3, 1, 0)"}
        << QStringList{"1:Custom Groups:0:1", "3:v:1:0"} << QStringList{"3:0:1/0", "3:1:4/0"};
}

void tst_KTTreeViewModel::upgradeBringsTablesAndTopGroup()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, groups);
    QFETCH(QStringList, cells);
    for (const QString &sql : before)
        QVERIFY2(run(sql), qPrintable(sql));

    // Every start runs the step; the second run finds nothing to do.
    upgradeTwice();
    QCOMPARE(groupRows(), groups);
    QCOMPARE(channelRows(), cells);
    // Dropping a table drops its indexes too, so the upgrade has to create this one again in the
    // first data row. The count must be one after both runs.
    QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'IX_TTreeChannel_GroupID'")),
             QVariantList{1});

    // The tables work as the template's do.
    QScopedPointer<ktTreeItem> item(newItem(QStringLiteral("after"), 1, 0));
    item->cells = cellMap({{0, 1, 0}});
    KTTreeViewTable table;
    // The group goes in first: insertGroup sets the item's ID, and insertChannels files the cells
    // under that ID.
    QVERIFY(table.insertGroup(item.data()) && table.insertChannels(item.data()));
    CellMap read;
    table.selectChannels(read, item->ID);
    QCOMPARE(read.size(), 1);
}

// QPixmap needs a GUI application object, which QTEST_MAIN creates when the test is built with
// Qt's GUI modules. The moc file is included below because the Q_OBJECT class is defined in this
// source file.
QTEST_MAIN(tst_KTTreeViewModel)
#include "tst_kttreeviewmodel.moc"

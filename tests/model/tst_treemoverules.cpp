/*
 * Checks the rules that turn a drag, or a new entry at the root, into a target row. The inputs are
 * item types, names and row numbers, so no model is needed. Both drag tests share one column
 * layout: addDragColumns declares it, fetchDrag reads the five input columns into a Drag, and the
 * test itself reads the expected kind and row. A move of kind Nothing or AfterChannel comes with
 * row -1; IntoGroup carries the row to insert at.
 */
#include "model/treemoverules.h"

#include <QtTest>

// Where a dragged group or channel lands. Item types: 1 device root, 2 custom
// root, 3 group, 4 channel, 5 face-picture row, 7 device-view channel row,
// 8 device-view device row.
class tst_TreeMoveRules : public QObject
{
    Q_OBJECT

private slots:
    void inTree_data();
    void inTree();
    void inChannelAddTree_data();
    void inChannelAddTree();
    void rootInsertRow_data();
    void rootInsertRow();

private:
    static void addDragColumns();
    static TreeMoveRules::Drag fetchDrag();
};

// The order of these calls is the order of the << values in both drag tables, so a column added
// here needs a value in every row of them.
void tst_TreeMoveRules::addDragColumns()
{
    QTest::addColumn<int>("movedType");
    QTest::addColumn<int>("ontoType");
    QTest::addColumn<bool>("sameParent");
    QTest::addColumn<int>("movedRow");
    QTest::addColumn<int>("sortedRow");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("row");
}

// QFETCH reads from the data row now running, which is why it also works in a helper; call it only
// from a test whose table has these columns, with the same types.
TreeMoveRules::Drag tst_TreeMoveRules::fetchDrag()
{
    QFETCH(int, movedType);
    QFETCH(int, ontoType);
    QFETCH(bool, sameParent);
    QFETCH(int, movedRow);
    QFETCH(int, sortedRow);
    TreeMoveRules::Drag drag;
    drag.movedType = movedType;
    drag.ontoType = ontoType;
    drag.sameParent = sameParent;
    drag.movedRow = movedRow;
    drag.sortedRow = sortedRow;
    return drag;
}

void tst_TreeMoveRules::inTree_data()
{
    using M = TreeMoveRules::Move;
    addDragColumns();
    // sortedRow 0 plays no part here: dropping onto a channel gives a place relative to that
    // channel, not a sorted one.
    QTest::newRow("channel onto a channel goes after it") << 4 << 4 << false << 2 << 0 << int(M::AfterChannel) << -1;
    QTest::newRow("group onto a channel goes after it") << 3 << 4 << false << 1 << 0 << int(M::AfterChannel) << -1;
    QTest::newRow("channel into another group, sorted") << 4 << 3 << false << 5 << 3 << int(M::IntoGroup) << 3;
    QTest::newRow("group into the device root, sorted") << 3 << 1 << false << 0 << 2 << int(M::IntoGroup) << 2;
    QTest::newRow("group into the custom root") << 3 << 2 << false << 0 << 1 << int(M::IntoGroup) << 1;
    // A node at row 0 dropped onto its own parent stays, although sortedRow 3 alone would call for
    // a move.
    QTest::newRow("first child onto its own group stays") << 4 << 3 << true << 0 << 3 << int(M::Nothing) << -1;
    QTest::newRow("own group, sorted row is its row") << 4 << 3 << true << 2 << 2 << int(M::Nothing) << -1;
    // sortedRow counts positions with the node still in place, so for a node at row 2 both 2 and 3
    // mean the gap it already fills.
    QTest::newRow("own group, sorted row just below it") << 4 << 3 << true << 2 << 3 << int(M::Nothing) << -1;
    // The row is returned as given, 5 and not 4, although taking the node out of row 2 shifts
    // those after it up.
    QTest::newRow("own group, sorted row elsewhere") << 4 << 3 << true << 2 << 5 << int(M::IntoGroup) << 5;
    QTest::newRow("own group, sorted row above") << 4 << 3 << true << 2 << 1 << int(M::IntoGroup) << 1;
    QTest::newRow("device root is not moved") << 1 << 3 << false << 0 << 0 << int(M::Nothing) << -1;
    QTest::newRow("custom root is not moved") << 2 << 3 << false << 1 << 0 << int(M::Nothing) << -1;
    QTest::newRow("device-view row is not moved") << 7 << 3 << false << 0 << 0 << int(M::Nothing) << -1;
    QTest::newRow("nothing goes into a device-view device") << 4 << 8 << false << 0 << 0 << int(M::Nothing) << -1;
    QTest::newRow("nothing goes into a face-picture row") << 4 << 5 << false << 0 << 0 << int(M::Nothing) << -1;
    QTest::newRow("nothing goes onto a device-view channel") << 3 << 7 << false << 0 << 0 << int(M::Nothing) << -1;
}

void tst_TreeMoveRules::inTree()
{
    QFETCH(int, kind);
    QFETCH(int, row);
    const TreeMoveRules::Move move = TreeMoveRules::inTree(fetchDrag());
    QCOMPARE(int(move.kind), kind);
    QCOMPARE(move.row, row);
}

void tst_TreeMoveRules::inChannelAddTree_data()
{
    using M = TreeMoveRules::Move;
    addDragColumns();
    QTest::newRow("group into a group, sorted") << 3 << 3 << false << 0 << 4 << int(M::IntoGroup) << 4;
    // Row 0 gets no exception for groups here, unlike the first child in the table of inTree,
    // which stays.
    QTest::newRow("group first in its own group may move") << 3 << 3 << true << 0 << 2 << int(M::IntoGroup) << 2;
    QTest::newRow("group where it is stays") << 3 << 1 << true << 3 << 4 << int(M::Nothing) << -1;
    QTest::newRow("group never goes among channels") << 3 << 4 << false << 0 << 0 << int(M::Nothing) << -1;
    QTest::newRow("group not into a device-view device") << 3 << 8 << false << 0 << 0 << int(M::Nothing) << -1;
    QTest::newRow("channel onto a channel goes after it") << 4 << 4 << true << 1 << 0 << int(M::AfterChannel) << -1;
    // Channels are not sorted in this tree: sortedRow 6 is ignored and the channel goes to row 0.
    QTest::newRow("channel into a group goes first") << 4 << 3 << false << 3 << 6 << int(M::IntoGroup) << 0;
    // sortedRow equals movedRow, yet the channel moves, because what counts is that it is not at
    // row 0 already.
    QTest::newRow("channel later in its own group goes first") << 4 << 3 << true << 3 << 3 << int(M::IntoGroup) << 0;
    QTest::newRow("channel first in its own group stays") << 4 << 3 << true << 0 << 2 << int(M::Nothing) << -1;
    QTest::newRow("channel not into a face-picture row") << 4 << 5 << false << 0 << 0 << int(M::Nothing) << -1;
    QTest::newRow("device-view channel is not moved") << 7 << 3 << false << 0 << 0 << int(M::Nothing) << -1;
}

void tst_TreeMoveRules::inChannelAddTree()
{
    QFETCH(int, kind);
    QFETCH(int, row);
    const TreeMoveRules::Move move = TreeMoveRules::inChannelAddTree(fetchDrag());
    QCOMPARE(int(move.kind), kind);
    QCOMPARE(move.row, row);
}

void tst_TreeMoveRules::rootInsertRow_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("row");
    const QList<int> fixed{1, 2};
    const QStringList fixedNames{QStringLiteral("Devices"), QStringLiteral("Custom")};
    QTest::newRow("empty root") << QList<int>() << QStringList() << 8 << "NVR" << 0;
    QTest::newRow("first of its kind goes after the fixed groups") << fixed << fixedNames << 8 << "NVR" << 2;
    QTest::newRow("before a greater name of its kind")
        << QList<int>{1, 2, 8, 8} << QStringList{"Devices", "Custom", "B", "D"} << 8 << "C" << 3;
    QTest::newRow("before every name of its kind")
        << QList<int>{1, 2, 8, 8} << QStringList{"Devices", "Custom", "B", "D"} << 8 << "A" << 2;
    // Names are compared within type 8 only: E comes after D at row 3, and row 4 puts it in front
    // of the type 6 entry.
    QTest::newRow("after the last of its kind, before another kind")
        << QList<int>{1, 2, 8, 8, 6} << QStringList{"Devices", "Custom", "B", "D", "A"} << 8 << "E" << 4;
    // An equal name does not stop the search: the new B passes both at rows 2 and 3 and lands at
    // 4.
    QTest::newRow("equal names keep arrival order")
        << QList<int>{1, 2, 8, 8} << QStringList{"Devices", "Custom", "B", "B"} << 8 << "B" << 4;
    // No type 6 entry exists yet, so the new one goes to the end at 3, even though A sorts before
    // Z.
    QTest::newRow("other kinds' names do not count")
        << QList<int>{1, 2, 8} << QStringList{"Devices", "Custom", "Z"} << 6 << "A" << 3;
}

void tst_TreeMoveRules::rootInsertRow()
{
    QFETCH(QList<int>, types);
    QFETCH(QStringList, names);
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(int, row);
    QList<TreeMoveRules::RootRow> rows;
    // types and names must be of equal length, as one index reads both.
    for (int i = 0; i < types.size(); ++i)
        rows.append({types.at(i), names.at(i)});
    QCOMPARE(TreeMoveRules::rootInsertRow(rows, {type, name}), row);
}

QTEST_APPLESS_MAIN(tst_TreeMoveRules)
#include "tst_treemoverules.moc"

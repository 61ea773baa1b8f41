/*
 * Tests how column widths shrink to a given room, first as plain numbers and then on a visible
 * table that is resized. The widest columns give way first, and the old widths return once there
 * is room again.
 */
#include "widgets/tables/headerfit.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

class tst_HeaderFit : public QObject
{
    Q_OBJECT

private slots:
    void widthsInRoom_data();
    void widthsInRoom();
    void tableFollowsItsWidth();
};

void tst_HeaderFit::widthsInRoom_data()
{
    QTest::addColumn<QVector<int>>("widths");
    QTest::addColumn<int>("room");
    QTest::addColumn<QVector<int>>("fitted");

    const QVector<int> device{100, 100, 300, 300};
    QTest::newRow("room for all") << device << 800 << device;
    QTest::newRow("wider than all") << device << 1200 << device;
    // Two columns keep 100, so 440 - 200 = 240 is split into 120 each. At 310 all four get 310 / 4
    // = 77, and 2 pixels stay unused.
    QTest::newRow("the wide columns give first") << device << 440 << QVector<int>{100, 100, 120, 120};
    QTest::newRow("then every column alike") << device << 310 << QVector<int>{77, 77, 77, 77};
    QTest::newRow("no room") << device << 0 << QVector<int>{0, 0, 0, 0};
    QTest::newRow("no columns") << QVector<int>{} << 100 << QVector<int>{};
}

void tst_HeaderFit::widthsInRoom()
{
    QFETCH(QVector<int>, widths);
    QFETCH(int, room);
    QFETCH(QVector<int>, fitted);
    const QVector<int> result = columnWidthsInRoom(widths, room);
    QCOMPARE(result, fitted);
    int sum = 0;
    for (int width : result)
        sum += width;
    QVERIFY(sum <= std::max(room, 0) || result == widths);
}

// A dialog's table narrower than its columns keeps the last one in sight,
// and gives the columns back their widths when it grows.
void tst_HeaderFit::tableFollowsItsWidth()
{
    QStandardItemModel model(3, 4);
    QTableView table;
    table.setModel(&model);
    table.horizontalHeader()->setStretchLastSection(true);
    shareColumnsInWidth(&table, {100, 100, 300, 300});
    table.resize(460, 200);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    // Layout follows through events, hence the retrying checks. The last column stretches, so
    // column 2 is the one that shows whether its 300 came back.
    QTRY_VERIFY(table.columnViewportPosition(3) + table.columnWidth(3) <= table.viewport()->width());
    QCOMPARE(table.columnWidth(0), 100);
    table.resize(1000, 200);
    QTRY_COMPARE(table.columnWidth(2), 300);
}

QTEST_MAIN(tst_HeaderFit)
#include "tst_headerfit.moc"

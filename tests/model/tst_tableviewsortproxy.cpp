/*
 * Checks the row order that the table views' sorting proxy produces, first through its static
 * functions valueLessThan and sortRole and then through real sorts over a QStandardItemModel. The
 * functions ending in _data fill tables of cases, and Qt Test runs the function of the same name
 * without that ending once per row. Text order depends on the default locale, which is shared by
 * the whole process, so it is fixed once at the start and put back by the one test that changes
 * it.
 */
#include "model/tableviewsortproxy.h"

#include <QDateTime>
#include <QStandardItemModel>
#include <QtTest>

#include <algorithm>

class tst_TableViewSortProxy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void valueOrder_data();
    void valueOrder();
    void roleOfColumn_data();
    void roleOfColumn();
    void sortsOnlineColumnByItsState();
    void channelNameColumn_data();
    void channelNameColumn();
};

void tst_TableViewSortProxy::initTestCase()
{
    // Collation of the texts below is the same in every Latin locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_TableViewSortProxy::valueOrder_data()
{
    QTest::addColumn<QVariant>("left");
    QTest::addColumn<QVariant>("right");
    QTest::addColumn<bool>("less");

    const QDateTime morning(QDate(2024, 3, 1), QTime(8, 0));
    const QDateTime evening(QDate(2024, 3, 1), QTime(20, 0));

    QTest::newRow("offline before online") << QVariant(false) << QVariant(true) << true;
    QTest::newRow("online not before offline") << QVariant(true) << QVariant(false) << false;
    // A sort needs a strict order, so a value is not less than its equal; answering true here
    // would break the precondition of the standard sort algorithms.
    QTest::newRow("equal states not less") << QVariant(true) << QVariant(true) << false;
    QTest::newRow("signed numbers") << QVariant(-5) << QVariant(3) << true;
    QTest::newRow("signed numbers reversed") << QVariant(3) << QVariant(-5) << false;
    // 4000000000 does not fit a signed 32-bit integer: read as one it becomes -294967296 and would
    // sort before 2.
    QTest::newRow("unsigned compared unsigned") << QVariant(2u) << QVariant(4000000000u) << true;
    // With its top bit set, the right value is negative when read as qlonglong, so a signed
    // comparison would turn this row around.
    QTest::newRow("64-bit unsigned beyond signed range")
        << QVariant(qulonglong(1)) << QVariant(qulonglong(0xF000000000000000ULL)) << true;
    QTest::newRow("64-bit signed") << QVariant(qlonglong(-1)) << QVariant(qlonglong(1)) << true;
    QTest::newRow("doubles") << QVariant(1.25) << QVariant(1.5) << true;
    // As texts "10" comes before "9", because '1' is below '9'; as numbers 9 comes first.
    QTest::newRow("row numbers as numbers, not text") << QVariant(9u) << QVariant(10u) << true;
    QTest::newRow("date-times") << QVariant(morning) << QVariant(evening) << true;
    QTest::newRow("date-times reversed") << QVariant(evening) << QVariant(morning) << false;
    // By code points 'B' (66) would come before 'a' (97); collation compares the letters first and
    // puts apple ahead.
    QTest::newRow("texts by collation") << QVariant("apple") << QVariant("Banana") << true;
    QTest::newRow("texts with digits never by number: item10 before item9")
        << QVariant("item10") << QVariant("item9") << true;
    QTest::newRow("texts with digits never by number: item9 after item10")
        << QVariant("item9") << QVariant("item10") << false;
    // An invalid value is neither less nor greater than another, so these three rows expect false
    // whichever side it stands on.
    QTest::newRow("invalid left is not less") << QVariant() << QVariant(true) << false;
    QTest::newRow("invalid right is not less") << QVariant(false) << QVariant() << false;
    QTest::newRow("both invalid") << QVariant() << QVariant() << false;
}

void tst_TableViewSortProxy::valueOrder()
{
    QFETCH(QVariant, left);
    QFETCH(QVariant, right);
    QFETCH(bool, less);
    QCOMPARE(TableViewSortProxy::valueLessThan(left, right), less);
}

void tst_TableViewSortProxy::roleOfColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    // Qt::UserRole is 256, so 257 is the Qt::UserRole + 1 under which sortsOnlineColumnByItsState
    // stores its states.
    QTest::newRow("online column by role 257") << 4 << 257;
    QTest::newRow("recording column by role 258") << 5 << 258;
    QTest::newRow("name column by display text") << 3 << int(Qt::DisplayRole);
    QTest::newRow("number column by display text") << 0 << int(Qt::DisplayRole);
}

void tst_TableViewSortProxy::roleOfColumn()
{
    QFETCH(int, column);
    QFETCH(int, role);
    QCOMPARE(TableViewSortProxy::sortRole(column), role);
}

void tst_TableViewSortProxy::sortsOnlineColumnByItsState()
{
    // Column 4 shows no text; its order comes from the state in role 257.
    QStandardItemModel model(4, 6);
    const QList<QVariant> states{true, false, true, false};
    for (int row = 0; row < states.size(); ++row) {
        // Column 0 carries the source row number, so the order after the sort can be read back
        // through the proxy.
        model.setData(model.index(row, 0), row);
        model.setData(model.index(row, 4), states.at(row), Qt::UserRole + 1);
    }
    TableViewSortProxy proxy;
    proxy.setSourceModel(&model);
    proxy.sort(4, Qt::AscendingOrder);

    QList<int> order;
    for (int row = 0; row < proxy.rowCount(); ++row)
        order << proxy.index(row, 0).data().toInt();
    // Rows 1 and 3 hold false and come first, then 0 and 2 with true. Within each pair the source
    // order has to survive, so the list also fails if equal rows change places.
    QCOMPARE(order, (QList<int>{1, 3, 0, 2}));
    proxy.sort(4, Qt::DescendingOrder);
    QCOMPARE(proxy.index(0, 4).data(Qt::UserRole + 1).toBool(), true);
    QCOMPARE(proxy.index(3, 4).data(Qt::UserRole + 1).toBool(), false);
}

void tst_TableViewSortProxy::channelNameColumn_data()
{
    QTest::addColumn<int>("nameColumn"); // the column named as the channel names' one
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<QStringList>("order");
    QStringList numbered;
    for (int n = 1; n <= 16; ++n)
        numbered << QStringLiteral("CH%1").arg(n);
    // Sorted here instead of written out, so the expectation follows the platform's own collation;
    // compared as plain text, CH10 to CH16 stand between CH1 and CH2.
    QStringList textOrder = numbered;
    std::sort(textOrder.begin(), textOrder.end(),
              [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
    QTest::newRow("channel names by number") << 3 << 3 << numbered;
    QTest::newRow("another column keeps text order") << 3 << 2 << textOrder;
    // -1 matches no column, so column 3 falls back to text order although it holds channel names.
    QTest::newRow("no channel column: text order") << -1 << 3 << textOrder;
    // channelNameColumn looks for the ending "C locale" in this tag; with another ending the row
    // would run in the normal locale and repeat the first one.
    QTest::newRow("channel names by number in the C locale") << 3 << 3 << numbered;
}

void tst_TableViewSortProxy::channelNameColumn()
{
    QFETCH(int, nameColumn);
    QFETCH(int, sortColumn);
    QFETCH(QStringList, order);
    // A sixteen-channel device, its rows in a shuffled order; column 2 holds
    // the same texts, as a column of other names would.
    const QList<int> shuffled{9, 1, 15, 0, 12, 4, 10, 7, 2, 14, 5, 11, 3, 13, 6, 8};
    QStandardItemModel model(16, 6);
    for (int row = 0; row < shuffled.size(); ++row) {
        const QString name = QStringLiteral("CH%1").arg(shuffled.at(row) + 1);
        model.setData(model.index(row, 2), name);
        model.setData(model.index(row, 3), name);
    }
    // A default-constructed QLocale is a copy of the current default, kept to restore it.
    const QLocale before;
    if (QByteArray(QTest::currentDataTag()).endsWith("C locale"))
        QLocale::setDefault(QLocale::c());
    TableViewSortProxy proxy;
    proxy.setSourceModel(&model);
    proxy.setChannelNameColumn(nameColumn);
    // The C locale is in force only while the proxy is created and set up. It is put back before
    // the sort and before the final comparison, because a failing QCOMPARE returns at once and
    // would leave the changed default to later rows.
    QLocale::setDefault(before);
    proxy.sort(sortColumn, Qt::AscendingOrder);
    QStringList shown;
    for (int row = 0; row < proxy.rowCount(); ++row)
        shown << proxy.index(row, sortColumn).data().toString();
    QCOMPARE(shown, order);
}

QTEST_GUILESS_MAIN(tst_TableViewSortProxy)
#include "tst_tableviewsortproxy.moc"

#include "devices/devicetablecolumns.h"

#include <QtTest>

using Widths = QVector<int>;
Q_DECLARE_METATYPE(Widths)

// How the device table shares its width: every column gets what it asks for
// when there is room, the rest goes to the columns that take it; when there
// is not, the other columns give way before the names, and no column goes
// below its header.
class tst_DeviceTableColumns : public QObject
{
    Q_OBJECT

private slots:
    void sharesTheWidth_data();
    void sharesTheWidth();
};

void tst_DeviceTableColumns::sharesTheWidth_data()
{
    QTest::addColumn<int>("available");
    QTest::addColumn<Widths>("expected");
    // Columns: a fixed one (20), the names (want 200, header 60), two text
    // columns (want 100 and 80, headers 50 and 40), a button column (70).
    QTest::newRow("exact fit") << 470 << Widths{20, 200, 100, 80, 70};
    QTest::newRow("rest shared by the text columns, remainder to the first")
        << 501 << Widths{20, 211, 110, 90, 70};
    QTest::newRow("short: the others give way in proportion") << 425 << Widths{20, 200, 75, 60, 70};
    QTest::newRow("others at their headers, then the names") << 330 << Widths{20, 150, 50, 40, 70};
    QTest::newRow("too short for the headers: the table scrolls") << 200 << Widths{20, 60, 50, 40, 70};
}

void tst_DeviceTableColumns::sharesTheWidth()
{
    QFETCH(int, available);
    QFETCH(Widths, expected);
    QVector<DeviceTableColumns::Column> columns(5);
    columns[0] = {20, 20, false};
    columns[1] = {200, 60, true};
    columns[2] = {100, 50, true};
    columns[3] = {80, 40, true};
    columns[4] = {70, 70, false};
    QCOMPARE(DeviceTableColumns::fit(columns, available, 1), expected);
}

QTEST_MAIN(tst_DeviceTableColumns)
#include "tst_devicetablecolumns.moc"

// The found-device table's model: repeats merge by MAC address (a record
// without one merges with nothing), the header and the selected count follow
// the checks, and sorting touches only its three columns.
#include "devices/ktequipment.h"
#include "devices/ktonlinedevicesmodel.h"
#include "services/dev_info_s.h"

#include <QSignalSpy>
#include <QtTest>

namespace OnlineModelTest {

// Fills in just the fields the tests vary. The others keep the defaults of DEV_INFO_S, among them
// activated, which repeatWithDeviceIdUpdatesRow() expects to start as true.
DEV_INFO_S record(const QString &ip, const QString &mac, const QString &name = QStringLiteral("cam"))
{
    DEV_INFO_S r;
    r.ip = ip;
    r.mac = mac;
    r.name = name;
    return r;
}

// Reads the address column from top to bottom, so the sorting test can compare the row order as a
// plain list.
QStringList addresses(const KTOnlineDevicesModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, 2).data().toString();
    return out;
}

} // namespace OnlineModelTest

class tst_KTOnlineDevicesModel : public QObject
{
    Q_OBJECT

private slots:
    void merge_data();
    void merge();
    void repeatWithDeviceIdUpdatesRow();
    void headerState();
    void sorting_data();
    void sorting();
    void kindText_data();
    void kindText();
};

// The two records have different addresses in each case, so the MAC address alone decides. Two
// empty ones are not treated as equal; otherwise devices that report none would collapse into one
// row.
void tst_KTOnlineDevicesModel::merge_data()
{
    QTest::addColumn<QString>("firstMac");
    QTest::addColumn<QString>("secondMac");
    QTest::addColumn<int>("rows");
    QTest::newRow("same MAC merges") << "00:11" << "00:11" << 1;
    QTest::newRow("other MAC is a new row") << "00:11" << "00:12" << 2;
    QTest::newRow("two records without MAC stay two rows") << "" << "" << 2;
}

void tst_KTOnlineDevicesModel::merge()
{
    QFETCH(QString, firstMac);
    QFETCH(QString, secondMac);
    QFETCH(int, rows);
    KTOnlineDevicesModel model;
    DEV_INFO_S first = OnlineModelTest::record("10.0.0.1", firstMac);
    DEV_INFO_S second = OnlineModelTest::record("10.0.0.2", secondMac);
    model.addDevice(&first);
    model.addDevice(&second);
    QCOMPARE(model.rowCount(), rows);
}

void tst_KTOnlineDevicesModel::repeatWithDeviceIdUpdatesRow()
{
    KTOnlineDevicesModel model;
    DEV_INFO_S first = OnlineModelTest::record("10.0.0.1", "aa");
    model.addDevice(&first);
    DEV_INFO_S sdkRepeat = OnlineModelTest::record("10.0.0.1", "aa");
    // This repeat carries no device ID, so its activation state must not replace the one the row
    // already has.
    sdkRepeat.activated = false;
    model.addDevice(&sdkRepeat);
    QVERIFY(model.rowList().at(0)->m_bActivated);
    DEV_INFO_S multicast = OnlineModelTest::record("10.0.0.1", "aa");
    // With a device ID the same repeat counts: the row takes over the ID and the activation state.
    multicast.dev_id = "id-1";
    multicast.dev_key = "key";
    multicast.activated = false;
    model.addDevice(&multicast);
    QCOMPARE(model.rowList().at(0)->m_DevId, std::string("id-1"));
    QVERIFY(!model.rowList().at(0)->m_bActivated);
}

// takeLast() reads the newest emission and removes it, so earlier signals, such as those raised
// while rows are added, do not disturb the checks.
void tst_KTOnlineDevicesModel::headerState()
{
    KTOnlineDevicesModel model;
    QSignalSpy header(&model, &KTOnlineDevicesModel::checkStateToHeaderView);
    QSignalSpy count(&model, &KTOnlineDevicesModel::selectedCount);
    // With no rows the recalculated header state is 2 while the selected count is 0. clearRows()
    // at the end reports 0 instead, so the two ways to an empty table differ.
    model.updateHeaderCheckState();
    QCOMPARE(header.takeLast().at(0).toInt(), 2);
    QCOMPARE(count.takeLast().at(0).toInt(), 0);
    for (int i = 0; i < 3; ++i) {
        DEV_INFO_S r = OnlineModelTest::record(QStringLiteral("10.0.0.%1").arg(i), QStringLiteral("m%1").arg(i));
        model.addDevice(&r);
    }
    // An added device cannot be chosen again: its row has no check state at all and is left out of
    // the header state and the count.
    model.rowList().at(2)->m_bAdded = true;
    QVERIFY(!model.index(2, 10).data(Qt::CheckStateRole).isValid());
    QVERIFY(model.setData(model.index(0, 10), 2, Qt::CheckStateRole));
    // One of the two rows that can be checked is checked, so the header is partly checked.
    QCOMPARE(header.takeLast().at(0).toInt(), 1);
    QCOMPARE(count.takeLast().at(0).toInt(), 1);
    QVERIFY(model.setData(model.index(1, 10), 2, Qt::CheckStateRole));
    // Two checked rows make the header fully checked although the table has three, because the
    // added one does not take part.
    QCOMPARE(header.takeLast().at(0).toInt(), 2);
    QCOMPARE(count.takeLast().at(0).toInt(), 2);
    // Checking all from the header also passes over the added row, so the count stays at 2 and
    // checkedNewDevices() returns two.
    model.onCheckStateChange(2);
    QCOMPARE(count.takeLast().at(0).toInt(), 2);
    QList<KTEquipment *> chosen;
    model.checkedNewDevices(chosen);
    QCOMPARE(chosen.size(), 2);
    model.clearRows();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(header.takeLast().at(0).toInt(), 0);
}

void tst_KTOnlineDevicesModel::sorting_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("address ascending: .9 before .10") << 2 << 0
                                                      << QStringList{"10.0.0.9", "10.0.0.10", "10.0.1.1"};
    QTest::newRow("added ascending: addable rows first") << 9 << 0
                                                         << QStringList{"10.0.0.10", "10.0.1.1", "10.0.0.9"};
    QTest::newRow("MAC column does not reorder") << 6 << 0
                                                 << QStringList{"10.0.1.1", "10.0.0.9", "10.0.0.10"};
}

void tst_KTOnlineDevicesModel::sorting()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    KTOnlineDevicesModel model;
    DEV_INFO_S a = OnlineModelTest::record("10.0.1.1", "a", "b");
    DEV_INFO_S b = OnlineModelTest::record("10.0.0.9", "b", "a");
    DEV_INFO_S c = OnlineModelTest::record("10.0.0.10", "c", "a");
    model.addDevice(&a);
    model.addDevice(&b);
    model.addDevice(&c);
    // Marked before sorting, while index 1 is still the device at 10.0.0.9.
    model.rowList().at(1)->m_bAdded = true;
    model.sort(column, static_cast<Qt::SortOrder>(order));
    QCOMPARE(OnlineModelTest::addresses(model), expected);
}

// The kind sits in the byte that starts at bit 40: 3, 4 and 7 have names of their own and 1 falls
// back to DVR, while a word of 0 gives Unknown.
void tst_KTOnlineDevicesModel::kindText_data()
{
    QTest::addColumn<quint64>("word");
    QTest::addColumn<QString>("text");
    QTest::newRow("no type word") << quint64(0) << "Unknown";
    // The bits from 48 up do not affect the kind. The cast to quint64 comes before the shift,
    // since an int is too narrow for it, and the outer parentheses keep the shifts from being
    // taken as further columns.
    QTest::newRow("NVR") << (quint64(0x4B54) << 48 | quint64(3) << 40) << "NVR";
    QTest::newRow("IPC") << (quint64(4) << 40) << "IPC";
    QTest::newRow("switch") << (quint64(7) << 40) << "SWITCH";
    QTest::newRow("anything else is a DVR") << (quint64(1) << 40) << "DVR";
}

void tst_KTOnlineDevicesModel::kindText()
{
    QFETCH(quint64, word);
    QFETCH(QString, text);
    QCOMPARE(KTEquipment::deviceKindText(word), text);
}

QTEST_MAIN(tst_KTOnlineDevicesModel)
#include "tst_ktonlinedevicesmodel.moc"

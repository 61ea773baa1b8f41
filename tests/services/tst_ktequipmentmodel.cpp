#include "comm/deviceiteminfo.h"
#include "core/model_servicelocator.h"
#include "services/ktequipmentmodel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"
#include "storage/qdatabaseevent.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"

namespace EquipmentModelTest {

// Receives the device table's completion events.
class LoadSink : public QObject
{
public:
    int loaded = 0;
    int deleted = 0;

protected:
    void customEvent(QEvent *event) override
    {
        auto *done = dynamic_cast<QDataBaseEvent *>(event);
        if (done != nullptr && done->eventType() == QDataBaseEvent::DeviceTable && done->kind() == 3)
            ++loaded;
        if (done != nullptr && done->eventType() == QDataBaseEvent::DeviceTable && done->kind() == 2)
            ++deleted;
    }
};

int loggedIn(const KTEquipmentModel &model)
{
    int n = 0;
    for (DeviceIteminfo *device : model.devices())
        n += device->m_conn != nullptr ? 1 : 0;
    return n;
}

// A session of a vendor no dispatch knows: its login makes a device object
// and reaches no network.
DeviceIteminfo *fakeDevice(qulonglong id, const QString &name, const QString &address = QStringLiteral("127.0.0.1"),
                           int port = 9000)
{
    auto *device = new DeviceIteminfo(false);
    device->ID = id;
    device->Name = name;
    device->Address = address;
    device->Port = static_cast<quint16>(port);
    device->FactoryType = 99;
    device->GroupID = static_cast<qint64>(1000 + id);
    return device;
}

QStringList shownNames(const KTEquipmentModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, KTEquipmentModel::NameColumn).data().toString();
    return names;
}

} // namespace EquipmentModelTest

using EquipmentModelTest::fakeDevice;

class tst_KTEquipmentModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void logins_data();
    void logins();
    void queueTicks_data();
    void queueTicks();
    void sorting_data();
    void sorting();
    void rolesFollowShownRows();
    void headerTriState();
    void uniqueName_data();
    void uniqueName();
    void duplicateLookups_data();
    void duplicateLookups();
    void foundDeviceAdded_data();
    void foundDeviceAdded();
    void deleteWaitsForBusyDevice();
    void deleteCheckedKeepsBusyDevice();
    void modifyKeepsOldValuesWhenRowFails();
    void modifyFreesOldName();

private:
    QTemporaryDir m_dir;
};

void tst_KTEquipmentModel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    upgradeBaseSchema();
    deviceLoginMode = 0;
}

void tst_KTEquipmentModel::init()
{
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TDevice")));
}

void tst_KTEquipmentModel::logins_data()
{
    QTest::addColumn<int>("devices");
    QTest::addColumn<bool>("queued");
    QTest::newRow("ten at once") << 10 << false;
    QTest::newRow("thirty at once") << 30 << false;
    QTest::newRow("thirty-one through the queue") << 31 << true;
}

void tst_KTEquipmentModel::logins()
{
    QFETCH(int, devices);
    QFETCH(bool, queued);
    // Devices of a vendor no dispatch knows: a login makes the device object
    // and reaches no network.
    bool stored = true;
    DataBaseWrap::instance(QStringLiteral("base"))->sendSql([&](ktDataBase *db) {
        for (int i = 0; i < devices; ++i) {
            QSqlQuery query(db->db);
            query.prepare(QStringLiteral("INSERT INTO TDevice(Name, Address, Port, FactoryType) "
                                         "VALUES(:Name, '127.0.0.1', 9000, 99)"));
            query.bindValue(QStringLiteral(":Name"), QStringLiteral("dev%1").arg(i));
            stored = db->exec(query) && stored;
        }
    });
    QVERIFY(stored);

    KTEquipmentModel model;
    EquipmentModelTest::LoadSink sink;
    model.loadDevices(&sink);
    QTRY_COMPARE(sink.loaded, 1);
    model.adoptLoadedDevices();
    QCOMPARE(model.devices().size(), devices);

    model.startLogins();
    QCOMPARE(model.isLoginQueueRunning(), queued);
    if (!queued) {
        QCOMPARE(EquipmentModelTest::loggedIn(model), devices);
    } else {
        // Five places every 500 ms; the seventh tick takes the last device
        // and ends the queue.
        QCOMPARE(EquipmentModelTest::loggedIn(model), 0);
        QTRY_COMPARE_WITH_TIMEOUT(EquipmentModelTest::loggedIn(model), 5, 2000);
        QTest::qWait(100);
        QCOMPARE(EquipmentModelTest::loggedIn(model), 5);
        QTRY_COMPARE_WITH_TIMEOUT(EquipmentModelTest::loggedIn(model), devices, 6000);
        QTRY_VERIFY_WITH_TIMEOUT(!model.isLoginQueueRunning(), 1000);
    }

    model.logoutAll();
    QCOMPARE(EquipmentModelTest::loggedIn(model), 0);
}

void tst_KTEquipmentModel::queueTicks_data()
{
    QTest::addColumn<int>("devices");
    QTest::addColumn<int>("loggedInBefore");
    QTest::addColumn<int>("ticks");
    QTest::newRow("empty list stops on the first tick") << 0 << 0 << 1;
    QTest::newRow("ten devices: two ticks of five and one that stops") << 10 << 0 << 3;
    QTest::newRow("thirty-one devices take seven ticks") << 31 << 0 << 7;
    QTest::newRow("a logged-in device still uses up its place") << 6 << 1 << 2;
}

void tst_KTEquipmentModel::queueTicks()
{
    QFETCH(int, devices);
    QFETCH(int, loggedInBefore);
    QFETCH(int, ticks);
    KTEquipmentModel model;
    model.setLoginQueueInterval(3600 * 1000);
    for (int i = 0; i < devices; ++i)
        model.addDevice(fakeDevice(i + 1, QStringLiteral("dev%1").arg(i)), i < loggedInBefore);
    model.startLogins();
    if (devices <= 30)
        model.startLoginQueue();
    QVERIFY(model.isLoginQueueRunning());
    int tick = 0;
    while (model.isLoginQueueRunning() && tick < 100) {
        model.loginDevice();
        ++tick;
    }
    QCOMPARE(tick, ticks);
    QCOMPARE(EquipmentModelTest::loggedIn(model), devices);
    model.logoutAll();
}

void tst_KTEquipmentModel::sorting_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");
    // Devices: a 192.168.1.10 offline, b 192.168.1.9 online, c host.name offline.
    QTest::newRow("name ascending") << 2 << 0 << QStringList{"a", "b", "c"};
    QTest::newRow("name descending") << 2 << 1 << QStringList{"c", "b", "a"};
    QTest::newRow("address: .9 before .10, a host name counts as 0")
        << 3 << 0 << QStringList{"c", "b", "a"};
    QTest::newRow("online ascending: offline first, ties by name") << 6 << 0 << QStringList{"a", "c", "b"};
    QTest::newRow("online descending: online first, ties by name") << 6 << 1 << QStringList{"b", "c", "a"};
    QTest::newRow("port column does not reorder") << 7 << 1 << QStringList{"a", "b", "c"};
    QTest::newRow("check column does not reorder") << 0 << 1 << QStringList{"a", "b", "c"};
    QTest::newRow("operation column does not reorder") << 10 << 1 << QStringList{"a", "b", "c"};
}

void tst_KTEquipmentModel::sorting()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    KTEquipmentModel model;
    model.addDevice(fakeDevice(1, QStringLiteral("b"), QStringLiteral("192.168.1.9")), false);
    model.addDevice(fakeDevice(2, QStringLiteral("c"), QStringLiteral("host.name")), false);
    model.addDevice(fakeDevice(3, QStringLiteral("a"), QStringLiteral("192.168.1.10")), false);
    model.findDeviceById(1)->m_bOnline = true;
    QCOMPARE(EquipmentModelTest::shownNames(model), (QStringList{"a", "b", "c"}));
    model.sort(column, static_cast<Qt::SortOrder>(order));
    QCOMPARE(EquipmentModelTest::shownNames(model), expected);
}

void tst_KTEquipmentModel::rolesFollowShownRows()
{
    KTEquipmentModel model;
    for (int i = 0; i < 4; ++i) {
        DeviceIteminfo *device = fakeDevice(i + 1, QStringLiteral("dev%1").arg(i));
        device->FactoryType = 90 + i;
        device->m_LoginStatus = i;
        model.addDevice(device, false);
    }
    model.sort(2, Qt::DescendingOrder);
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString name = model.index(row, 2).data().toString();
        DeviceIteminfo *shown = model.deviceAt(row);
        QCOMPARE(shown->Name, name);
        QCOMPARE(model.index(row, 5).data(KTEquipmentModel::VendorTypeRole).toInt(), shown->FactoryType);
        QCOMPARE(model.index(row, 6).data(KTEquipmentModel::LoginStatusRole).toInt(), shown->m_LoginStatus);
        QVERIFY(model.setData(model.index(row, 0), 2, Qt::CheckStateRole));
        QCOMPARE(model.tableCheckState(shown), 2);
    }
    QVERIFY(!model.index(0, 0).data(KTEquipmentModel::OnlineRole).toBool());
    QVERIFY(!model.data(model.index(0, 1), Qt::CheckStateRole).isValid());
    QCOMPARE(model.flags(model.index(0, 0)), Qt::ItemFlags(49));
    QCOMPARE(model.flags(model.index(0, 3)), Qt::ItemFlags(33));
    QCOMPARE(model.columnCount(), 11);
    QCOMPARE(model.index(0, 4).data(Qt::TextAlignmentRole).toInt(), 132);
}

void tst_KTEquipmentModel::headerTriState()
{
    KTEquipmentModel model;
    QSignalSpy header(&model, &KTEquipmentModel::checkStateToHeaderView);
    model.refreshRows(0);
    QCOMPARE(header.takeLast().at(0).toInt(), 0);
    for (int i = 0; i < 3; ++i)
        model.addDevice(fakeDevice(i + 1, QStringLiteral("dev%1").arg(i)), false);
    for (int row = 0; row < 3; ++row)
        model.setData(model.index(row, 0), 2, Qt::CheckStateRole);
    QCOMPARE(header.takeLast().at(0).toInt(), 2);
    model.setData(model.index(1, 0), 0, Qt::CheckStateRole);
    QCOMPARE(header.takeLast().at(0).toInt(), 1);
    model.onCheckStateChange(0);
    model.refreshRows(0);
    QCOMPARE(header.takeLast().at(0).toInt(), 0);
    model.onCheckStateChange(2);
    model.refreshRows(0);
    QCOMPARE(header.takeLast().at(0).toInt(), 2);
}

void tst_KTEquipmentModel::uniqueName_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("given");
    QTest::newRow("free name unchanged") << QStringList{"a"} << QStringList{"b"} << QStringList{"b"};
    QTest::newRow("taken name gets (1)") << QStringList{"cam"} << QStringList{"cam"} << QStringList{"cam(1)"};
    QTest::newRow("reserved names count as taken")
        << QStringList{"cam"} << QStringList{"cam", "cam", "cam"} << QStringList{"cam(1)", "cam(2)", "cam(3)"};
    QTest::newRow("first free suffix") << QStringList{"x", "x(1)"} << QStringList{"x"} << QStringList{"x(2)"};
}

void tst_KTEquipmentModel::uniqueName()
{
    QFETCH(QStringList, existing);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, given);
    KTEquipmentModel model;
    for (int i = 0; i < existing.size(); ++i)
        model.addDevice(fakeDevice(i + 10, existing.at(i)), false);
    QStringList out;
    for (const QString &name : qAsConst(asked))
        out << model.uniqueName(name, name);
    QCOMPARE(out, given);
}

void tst_KTEquipmentModel::duplicateLookups_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("excludeOwner");
    QTest::addColumn<int>("found");
    QTest::newRow("leading zeros are the same address") << "010.001.002.003" << 9000 << false << 1;
    QTest::newRow("same address, other port") << "10.1.2.3" << 9001 << false << 0;
    QTest::newRow("the device itself is skipped") << "10.1.2.3" << 9000 << true << 0;
    QTest::newRow("host names compare as typed") << "Host.Example" << 9000 << false << 0;
}

void tst_KTEquipmentModel::duplicateLookups()
{
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(bool, excludeOwner);
    QFETCH(int, found);
    KTEquipmentModel model;
    DeviceIteminfo *owner = fakeDevice(7, QStringLiteral("owner"), QStringLiteral("10.1.2.3"), 9000);
    owner->P2PID = QStringLiteral("P2PID0001");
    model.addDevice(owner, false);
    model.addDevice(fakeDevice(8, QStringLiteral("other"), QStringLiteral("host.example"), 9000), false);
    const qulonglong except = excludeOwner ? 7 : 0;
    QString ownerName;
    QCOMPARE(model.findAddressPortOwner(&except, address, port, ownerName), found);
    if (found == 1)
        QCOMPARE(ownerName, QStringLiteral("owner"));
    QCOMPARE(model.isNameUsed(&except, QStringLiteral("owner")), excludeOwner ? 0 : 1);
    QCOMPARE(model.findP2pIdOwner(&except, QStringLiteral("P2PID0001"), ownerName), excludeOwner ? 0 : 1);
}

void tst_KTEquipmentModel::foundDeviceAdded_data()
{
    QTest::addColumn<QString>("p2pId");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("port1");
    QTest::addColumn<int>("port2");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<bool>("added");
    QTest::newRow("same P2P id") << "ABCDEFGH" << "1.1.1.1" << 1 << 2 << "" << true;
    QTest::newRow("same address, media port") << "" << "10.0.0.5" << 9000 << 80 << "" << true;
    QTest::newRow("same address, web port") << "" << "10.0.0.5" << 80 << 9000 << "" << true;
    QTest::newRow("same address, other ports") << "" << "10.0.0.5" << 80 << 81 << "" << false;
    QTest::newRow("same MAC") << "" << "1.1.1.1" << 1 << 2 << "00:11:22:33:44:55" << true;
    QTest::newRow("empty MAC matches nothing") << "" << "1.1.1.1" << 1 << 2 << "" << false;
    QTest::newRow("empty P2P id matches nothing") << "" << "1.1.1.2" << 1 << 2 << "" << false;
}

void tst_KTEquipmentModel::foundDeviceAdded()
{
    QFETCH(QString, p2pId);
    QFETCH(QString, ip);
    QFETCH(int, port1);
    QFETCH(int, port2);
    QFETCH(QString, mac);
    QFETCH(bool, added);
    KTEquipmentModel model;
    DeviceIteminfo *configured = fakeDevice(1, QStringLiteral("a"), QStringLiteral("10.0.0.5"), 9000);
    configured->P2PID = QStringLiteral("ABCDEFGH");
    configured->m_MacAddr = QStringLiteral("00:11:22:33:44:55");
    model.addDevice(configured, false);
    // A device without P2P id and without MAC must not match MAC-less finds.
    model.addDevice(fakeDevice(2, QStringLiteral("b"), QStringLiteral("10.0.0.6"), 9000), false);
    QCOMPARE(model.isFoundDeviceAdded(p2pId, ip, port1, port2, mac), added);
}

void tst_KTEquipmentModel::deleteWaitsForBusyDevice()
{
    KTEquipmentModel model;
    model.addDevice(fakeDevice(1, QStringLiteral("a")), false);
    model.addDevice(fakeDevice(2, QStringLiteral("b")), false);
    bool busy = true;
    model.setBusyCheck([&busy](DeviceIteminfo *device) { return busy && device->ID == 2; });
    QSignalSpy removing(&model, &KTEquipmentModel::delDevForZelvoOpReq);
    EquipmentModelTest::LoadSink sink;

    model.deleteDevice(2, &sink);
    QCOMPARE(sink.deleted, 0);
    QCOMPARE(model.blockedDevice(), model.findDeviceById(2));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(removing.count(), 0);

    busy = false;
    model.deleteDevice(model.blockedDevice()->ID, &sink);
    QCOMPARE(model.blockedDevice(), static_cast<DeviceIteminfo *>(nullptr));
    QCOMPARE(model.findDeviceById(2), static_cast<DeviceIteminfo *>(nullptr));
    QCOMPARE(EquipmentModelTest::shownNames(model), QStringList{"a"});
    QCOMPARE(removing.count(), 1);
    QCOMPARE(removing.at(0).at(0).toULongLong(), 2ULL);
    QCOMPARE(model.isNameUsed(nullptr, QStringLiteral("b")), 0);
    QTRY_COMPARE(sink.deleted, 1);
}

void tst_KTEquipmentModel::deleteCheckedKeepsBusyDevice()
{
    KTEquipmentModel model;
    for (int i = 0; i < 4; ++i)
        model.addDevice(fakeDevice(i + 1, QStringLiteral("dev%1").arg(i)), false);
    model.setBusyCheck([](DeviceIteminfo *device) { return device->ID == 3; });
    for (qulonglong id : {1ULL, 3ULL, 4ULL})
        model.setTableCheckState(model.findDeviceById(id), 2);
    EquipmentModelTest::LoadSink sink;
    model.deletepartInfo(&sink);
    model.refreshRows(0);
    QCOMPARE(model.deletedIds(), (QList<qulonglong>{1, 4}));
    QCOMPARE(model.busyCheckedIds(), QList<qulonglong>{3});
    QCOMPARE(EquipmentModelTest::shownNames(model), (QStringList{"dev1", "dev2"}));
    QCOMPARE(model.tableCheckState(model.findDeviceById(3)), 2);
    QCOMPARE(model.findDeviceById(1), static_cast<DeviceIteminfo *>(nullptr));
    QTRY_COMPARE(sink.deleted, 1);
}

void tst_KTEquipmentModel::modifyKeepsOldValuesWhenRowFails()
{
    KTEquipmentModel model;
    model.addDevice(fakeDevice(1, QStringLiteral("old")), false);
    DeviceIteminfo edited(false);
    edited.Name = QStringLiteral("new");
    edited.Address = QStringLiteral("10.9.9.9");
    // Too long to be stored scrambled: the row cannot be written.
    edited.User = QString(40, QLatin1Char('u'));
    QVERIFY(!model.modifyDevice(1, edited));
    DeviceIteminfo *device = model.findDeviceById(1);
    QCOMPARE(device->Name, QStringLiteral("old"));
    QCOMPARE(device->Address, QStringLiteral("127.0.0.1"));
    QCOMPARE(device->User, QString());
    QCOMPARE(model.isNameUsed(nullptr, QStringLiteral("old")), 1);
    QCOMPARE(model.isNameUsed(nullptr, QStringLiteral("new")), 0);
    model.logoutAll();
}

void tst_KTEquipmentModel::modifyFreesOldName()
{
    KTEquipmentModel model;
    model.addDevice(fakeDevice(1, QStringLiteral("old")), false);
    DeviceIteminfo edited(false);
    edited.Name = QStringLiteral("new");
    edited.Address = QStringLiteral("127.0.0.1");
    edited.Port = 9000;
    edited.FactoryType = 99;
    QVERIFY(model.modifyDevice(1, edited));
    QCOMPARE(model.findDeviceById(1)->Name, QStringLiteral("new"));
    QCOMPARE(EquipmentModelTest::shownNames(model), QStringList{"new"});
    // The old name is free again for another device.
    QCOMPARE(model.uniqueName(QStringLiteral("old"), QStringLiteral("old")), QStringLiteral("old"));
    model.logoutAll();
}

QTEST_MAIN(tst_KTEquipmentModel)
#include "tst_ktequipmentmodel.moc"

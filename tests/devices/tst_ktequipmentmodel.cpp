/*
 * Logs in stored devices through a KTEquipmentModel and checks that 30 start at once while 31 go
 * through a timed queue. Each data row writes its devices into a temporary base database, which
 * init() empties beforehand. The model loads them, a sink object receives the completion event,
 * and only then are the devices adopted and their logins started. A device counts as logged in
 * once it holds a connection object.
 */
#include "comm/deviceiteminfo.h"
#include "core/model_servicelocator.h"
#include "devices/ktequipmentmodel.h"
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

protected:
    void customEvent(QEvent *event) override
    {
        auto *done = dynamic_cast<QDataBaseEvent *>(event);
        // The cast gives null for unrelated custom events, and other tables or kinds are skipped,
        // so the counter rises only for the awaited load.
        if (done != nullptr && done->eventType() == QDataBaseEvent::DeviceTable && done->kind() == 3)
            ++loaded;
    }
};

int loggedIn(const KTEquipmentModel &model)
{
    int n = 0;
    for (DeviceIteminfo *device : model.devices())
        n += device->m_conn != nullptr ? 1 : 0;
    return n;
}

} // namespace EquipmentModelTest

class tst_KTEquipmentModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void logins_data();
    void logins();

private:
    QTemporaryDir m_dir;
};

void tst_KTEquipmentModel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Qt has to know the driver before the base database is opened; the schema upgrade then needs
    // the opened database.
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
            // exec() stands first, so each insert is still tried after a failure, and one failure
            // keeps stored false to the end.
            stored = db->exec(query) && stored;
        }
    });
    // stored is captured by reference, so this relies on sendSql() having run the lambda before it
    // returns.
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
        // Well under one 500 ms tick, so the count has to stay at five; a queue that drained
        // without pausing would show here.
        QTest::qWait(100);
        QCOMPARE(EquipmentModelTest::loggedIn(model), 5);
        // 31 devices are 6 * 5 + 1, so seven ticks take about 3.5 s, inside the 6 s limit.
        QTRY_COMPARE_WITH_TIMEOUT(EquipmentModelTest::loggedIn(model), devices, 6000);
        QTRY_VERIFY_WITH_TIMEOUT(!model.isLoginQueueRunning(), 1000);
    }

    model.logoutAll();
    QCOMPARE(EquipmentModelTest::loggedIn(model), 0);
}

QTEST_MAIN(tst_KTEquipmentModel)
#include "tst_ktequipmentmodel.moc"

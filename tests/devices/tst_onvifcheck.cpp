// The device list's liveness check of ONVIF devices: armed by the first
// ONVIF login, searching the LAN each round, logging in configured devices
// that answer, probing online ones that do not, and logging a device out and
// in again when its probe has not connected by the next round; it yields to
// the LAN search page.
#include "comm/deviceiteminfo.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/widget_device_online.h"
#include "services/dev_info_s.h"
#include "services/ktequipmentmodel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"
#include "storage/qdatabaseevent.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"
#include "support/fakedevice.h"

namespace OnvifCheckTest {

// Handed to the model as the receiver of a load. The load ends with an event rather than a return
// value, so loadDevices() polls this counter to learn that the rows have arrived.
class LoadSink : public QObject
{
public:
    int loaded = 0;

protected:
    void customEvent(QEvent *event) override
    {
        // The cast gives null for a custom event of another class, so the null test has to come
        // before eventType() is read.
        auto *done = dynamic_cast<QDataBaseEvent *>(event);
        // Table and kind must both match. An event about another table leaves the counter as it
        // is, and the wait in loadDevices() goes on.
        if (done != nullptr && done->eventType() == QDataBaseEvent::DeviceTable && done->kind() == 3)
            ++loaded;
    }
};

// Stands in for the network: hands the model one search result as JSON text. Delivery is
// synchronous, so the callers can check the model on the very next line.
void postResult(KTEquipmentModel *model, const QJsonObject &result)
{
    // An empty object becomes the text "{}", which the model takes as the end of the round's
    // search, not as a device.
    const QByteArray text = result.isEmpty() ? QByteArray("{}") : QJsonDocument(result).toJson(QJsonDocument::Compact);
    // The event gets a bare pointer into text. That holds because text lives until sendEvent() has
    // returned.
    QDevDataEvent event(1001, text.constData(), model);
    QCoreApplication::sendEvent(model, &event);
}

// Builds a result with the keys the model looks up, spaces included. Without a P2P id argument the
// key is still there, with an empty value.
QJsonObject found(const QString &ip, int port, const QString &mac, const QString &p2pId = QString(),
                  const QString &name = QStringLiteral("cam"))
{
    return QJsonObject{{"ip", ip}, {"media port", port}, {"mac addr", mac}, {"p2p id", p2pId}, {"device name", name}};
}

// A port on 127.0.0.1 that nothing listens on.
quint16 closedPort()
{
    QTcpServer server;
    // Port 0 lets the system pick a free port. The server's destructor releases it on return,
    // after the number has been read, so a connection to it is refused.
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

} // namespace OnvifCheckTest

using OnvifCheckTest::postResult;

// Each test runs on a model of its own over an emptied TDevice table, while the database and the
// listening socket are shared by the whole run. The tests arm the check, wait for a round to begin
// its search, and then feed it results through postResult(), so no camera is needed.
class tst_OnvifCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void armedOnce();
    void foundDevicesOnceEach_data();
    void foundDevicesOnceEach();
    void offlineDeviceThatAnswersLogsIn();
    void silentDevicesAreProbed();
    void yieldsToTheLanSearchPage();

private:
    // Sessions of the stored rows, in the model.
    void loadDevices(const QList<QPair<QString, int>> &devices);

    QTemporaryDir m_dir;
    KTEquipmentModel *m_model = nullptr;
    // Listens from initTestCase() on. A probe of its port connects without any code here accepting
    // the connection, which makes it the reachable counterpart of closedPort().
    QTcpServer m_listening;
};

void tst_OnvifCheck::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // foundDevicesOnceEach() compares a generated name with text 606, so the texts have to be
    // loaded.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The driver is registered before the base is started, and the schema is upgraded after that;
    // the INSERTs into TDevice rely on all three steps.
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    upgradeBaseSchema();
    deviceLoginMode = 0;
    QVERIFY(m_listening.listen(QHostAddress::LocalHost, 0));
}

void tst_OnvifCheck::init()
{
    // Rows left by the previous test would break the comparison of sizes at the end of
    // loadDevices().
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TDevice")));
    m_model = new KTEquipmentModel;
    // A short interval keeps the waits for the next round well inside the limits of the QTRY
    // macros.
    m_model->setOnvifCheckInterval(200);
}

void tst_OnvifCheck::cleanup()
{
    // Sessions are logged out while the model that lists them still exists.
    m_model->logoutAll();
    delete m_model;
    m_model = nullptr;
}

// Stores one row per name and port, then takes the rows through the model's own load. The address
// is the same for each, so the port is what tells two devices apart. The table must be empty
// beforehand.
void tst_OnvifCheck::loadDevices(const QList<QPair<QString, int>> &devices)
{
    bool stored = true;
    // The lambda captures by reference and stored is read right after the call, so this counts on
    // the SQL having run when sendSql() returns.
    DataBaseWrap::instance(QStringLiteral("base"))->sendSql([&](ktDataBase *db) {
        for (const auto &device : devices) {
            QSqlQuery query(db->db);
            query.prepare(QStringLiteral("INSERT INTO TDevice(Name, Address, Port, FactoryType) "
                                         "VALUES(:Name, '127.0.0.1', :Port, 3)"));
            query.bindValue(QStringLiteral(":Name"), device.first);
            query.bindValue(QStringLiteral(":Port"), device.second);
            // exec() stands on the left so that it runs even after a failure: if row 1 fails, row
            // 2 is still inserted and stored stays false.
            stored = db->exec(query) && stored;
        }
    });
    QVERIFY(stored);
    OnvifCheckTest::LoadSink sink;
    m_model->loadDevices(&sink);
    // Keeps the event loop running until the sink has its event; adopting the devices comes after
    // that.
    QTRY_COMPARE(sink.loaded, 1);
    m_model->adoptLoadedDevices();
    QCOMPARE(m_model->devices().size(), devices.size());
}

void tst_OnvifCheck::armedOnce()
{
    QVERIFY(!m_model->isOnvifCheckArmed());
    // Resuming a check that was never armed starts nothing: the search still counts as done.
    m_model->resumeOnvifCheck();
    QVERIFY(m_model->isOnvifSearchDone());
    m_model->armOnvifCheck();
    QVERIFY(m_model->isOnvifCheckArmed());
    // The round's search starts and waits for its end marker.
    QTRY_VERIFY(!m_model->isOnvifSearchDone());
    // Created before the end marker is posted, because the signal comes during postResult().
    QSignalSpy ended(m_model, &KTEquipmentModel::sendTimeout);
    postResult(m_model, QJsonObject());
    QCOMPARE(ended.count(), 1);
    QVERIFY(m_model->isOnvifSearchDone());
    // A text that is no object also ends it.
    m_model->armOnvifCheck();
    // A new search must be running first, otherwise the state seen below would be left from the
    // previous round.
    QTRY_VERIFY(!m_model->isOnvifSearchDone());
    QDevDataEvent broken(1001, "not json", m_model);
    QCoreApplication::sendEvent(m_model, &broken);
    QCOMPARE(ended.count(), 2);
}

void tst_OnvifCheck::foundDevicesOnceEach_data()
{
    QTest::addColumn<QList<QJsonObject>>("results");
    QTest::addColumn<int>("kept");
    QTest::newRow("the same device twice") << QList<QJsonObject>{OnvifCheckTest::found("10.0.0.5", 80, "aa"),
                                                                 OnvifCheckTest::found("10.0.0.5", 80, "aa")}
                                           << 1;
    // With the address equal and ports 80 and 81, the MAC decides: aa and aa stay one device, aa
    // and bb in the next row are two.
    QTest::newRow("same address, other port, same MAC") << QList<QJsonObject>{OnvifCheckTest::found("10.0.0.5", 80, "aa"),
                                                                              OnvifCheckTest::found("10.0.0.5", 81, "aa")}
                                                        << 1;
    QTest::newRow("same address, other port and MAC") << QList<QJsonObject>{OnvifCheckTest::found("10.0.0.5", 80, "aa"),
                                                                            OnvifCheckTest::found("10.0.0.5", 81, "bb")}
                                                      << 2;
    // A usable P2P id outweighs the rest: address and MAC both differ here, yet one device is
    // kept.
    QTest::newRow("same P2P id elsewhere")
        << QList<QJsonObject>{OnvifCheckTest::found("10.0.0.5", 80, "aa", "ABCD1234"),
                              OnvifCheckTest::found("10.0.0.6", 80, "bb", "ABCD1234")}
        << 1;
    // ABC1234 has seven characters, one fewer than the ABCD1234 accepted above. It is ignored, and
    // the differing addresses and MACs make two devices.
    QTest::newRow("a short P2P id is no id")
        << QList<QJsonObject>{OnvifCheckTest::found("10.0.0.5", 80, "aa", "ABC1234"),
                              OnvifCheckTest::found("10.0.0.6", 80, "bb", "ABC1234")}
        << 2;
    // Ten characters would be long enough; the dash alone disqualifies the id.
    QTest::newRow("a P2P id with a dash is no id")
        << QList<QJsonObject>{OnvifCheckTest::found("10.0.0.5", 80, "aa", "ABCD-12345"),
                              OnvifCheckTest::found("10.0.0.6", 80, "bb", "ABCD-12345")}
        << 2;
}

void tst_OnvifCheck::foundDevicesOnceEach()
{
    QFETCH(QList<QJsonObject>, results);
    QFETCH(int, kept);
    for (const QJsonObject &result : results)
        postResult(m_model, result);
    QCOMPARE(m_model->foundDeviceCount(), kept);

    // isNewFoundDevice() also changes the entry it is given: it clears the unusable id "short" and
    // fills in the missing name.
    DEV_INFO_S unnamed;
    unnamed.ip = QStringLiteral("10.9.9.9");
    unnamed.p2p_id = QStringLiteral("short");
    QVERIFY(m_model->isNewFoundDevice(&unnamed));
    QVERIFY(unnamed.p2p_id.isEmpty());
    // Text 606 is a pattern with a placeholder, so just the part before its first percent sign can
    // be compared. The next check shows that the placeholder was replaced.
    QVERIFY(unnamed.name.startsWith(LanguageTable::text(606).section(QLatin1Char('%'), 0, 0)));
    QVERIFY(!unnamed.name.contains(QLatin1Char('%')));
}

void tst_OnvifCheck::offlineDeviceThatAnswersLogsIn()
{
    const quint16 port = OnvifCheckTest::closedPort();
    // Both rows share the address and differ by one in the port, so the result posted for port can
    // match only the first.
    loadDevices({{"answers", port}, {"silent", port + 1}});
    m_model->armOnvifCheck();
    QTRY_VERIFY(!m_model->isOnvifSearchDone());
    // The result has to come before the end marker, since the marker closes the round.
    postResult(m_model, OnvifCheckTest::found("127.0.0.1", port, "aa"));
    postResult(m_model, QJsonObject());
    DeviceIteminfo *answers = nullptr;
    DeviceIteminfo *silent = nullptr;
    // The conditional yields one of the two pointers itself, and the assignment goes to that one.
    for (DeviceIteminfo *device : m_model->devices())
        (device->Name == QLatin1String("answers") ? answers : silent) = device;
    // The one that answered logs in; the one offline and silent is left alone.
    QVERIFY(answers->m_conn != nullptr);
    QVERIFY(silent->m_conn == nullptr);
    // Probes are for devices that were online, so the silent offline one gets none.
    QVERIFY(m_model->onvifProbes().isEmpty());
    QCOMPARE(m_model->foundDeviceCount(), 0);
}

void tst_OnvifCheck::silentDevicesAreProbed()
{
    const quint16 closed = OnvifCheckTest::closedPort();
    loadDevices({{"reachable", m_listening.serverPort()}, {"gone", closed}});
    // A QPointer turns null when its object is deleted. That is how the test sees whether the
    // model dropped the old connection.
    QMap<QString, QPointer<FakeDevice>> objects;
    for (DeviceIteminfo *device : m_model->devices()) {
        auto *fake = new FakeDevice;
        // Puts the sessions in the online state directly, without a login, so that the silence of
        // the round is all that speaks against them.
        device->m_conn = fake;
        device->m_bOnline = true;
        device->m_LoginStatus = 1;
        objects[device->Name] = fake;
    }
    m_model->armOnvifCheck();
    QTRY_VERIFY(!m_model->isOnvifSearchDone());
    postResult(m_model, QJsonObject());
    // Both were silent and online: both are probed.
    QCOMPARE(m_model->onvifProbes().size(), 2);
    QVERIFY(m_model->onvifProbesPending());
    // The next round evaluates the probes instead of searching.
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->onvifProbesPending(), 5000);
    // The probe of the listening port connected, so that session keeps its connection object. The
    // other was refused, so its old object is gone.
    QVERIFY(!objects.value("reachable").isNull());
    QVERIFY(objects.value("gone").isNull());
    for (DeviceIteminfo *device : m_model->devices()) {
        if (device->Name == QLatin1String("gone")) {
            // The new login has already given it another connection object, but nothing answers on
            // that port, so it is not online.
            QVERIFY(device->m_conn != nullptr);
            QVERIFY(!device->m_bOnline);
        } else {
            QVERIFY(device->m_bOnline);
        }
    }
    // And the round after that searches again.
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->isOnvifSearchDone(), 5000);
}

void tst_OnvifCheck::yieldsToTheLanSearchPage()
{
    QWidget window;
    auto *page = new Widget_Device_Online(&window);
    // The model is never given the page itself; the main window set here is the link between them.
    Model_ServiceLocator::setMainWindow(&window);
    page->startSearch();
    QVERIFY(!page->isSearchIdle());
    m_model->armOnvifCheck();
    // Long enough for two rounds at the interval of 200 set in init().
    QTest::qWait(500);
    // Postponed round after round while the page searches.
    QVERIFY(m_model->isOnvifSearchDone());
    page->showSearchFinished();
    QVERIFY(page->isSearchIdle());
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->isOnvifSearchDone(), 2000);
    // The page starts a search: the check's stops until the page resumes it.
    m_model->stopOnvifSearch();
    QVERIFY(m_model->isOnvifSearchDone());
    m_model->resumeOnvifCheck();
    // Checked without waiting: on an armed check, resuming starts the search within the call,
    // whereas arming leaves it to the next round.
    QVERIFY(!m_model->isOnvifSearchDone());
}

QTEST_MAIN(tst_OnvifCheck)
#include "tst_onvifcheck.moc"

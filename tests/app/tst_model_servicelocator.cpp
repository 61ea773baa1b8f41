#include "core/model_servicelocator.h"

#include "app/ktsplashscreen.h"
#include "comm/deviceiteminfo.h"
#include "localrecord/playback/ktdeltreemodel.h"
#include "model/kttreemodel.h"
#include "services/ktcuruserright.h"
#include "services/ktequipmentmodel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/qdatabaseevent.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"

// Stands in for the main window: records the start-up calls it receives.
class StartupReceiver : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool liveViewRestored MEMBER liveViewRestored)
public:
    Q_INVOKABLE void openSubWindow(int page, bool fromButton)
    {
        openedPages.append(page);
        Q_UNUSED(fromButton)
    }

    bool liveViewRestored = false;
    QList<int> openedPages;
    int servicesLoaded = 0;
    int pagesOpenedWhenLoaded = -1;

protected:
    void customEvent(QEvent *event) override
    {
        if (event->type() == QEvent::Type(Model_ServiceLocator::ServicesLoadedEvent)) {
            ++servicesLoaded;
            pagesOpenedWhenLoaded = openedPages.size();
        }
    }
};

class tst_Model_ServiceLocator : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void gettersAreNullBeforeCreation();
    void createTwiceKeepsObjects();
    void gettersAreNullAfterDestruction();
    void deviceLoginModeLeavesAccountObjectsOut();
    void loginDeviceInfoDropsBlanks();
    void secondCurrentUserReplacesRights();
    void mapObjectsBeforeMainWindowOpenNothing();
    void startupChainReachesMainWindow_data();
    void startupChainReachesMainWindow();

private:
    QTemporaryDir m_dir;
};

void tst_Model_ServiceLocator::initTestCase()
{
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    const QString local = m_dir.filePath(QStringLiteral("Local.db"));
    QVERIFY(QFile::copy(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/sqldatabase/Local.db"),
                        local));
    QFile::setPermissions(local, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(DataBaseWrap::instance(QStringLiteral("Local"))->start(local));
}

void tst_Model_ServiceLocator::cleanup()
{
    deviceLoginMode = 0;
}

void tst_Model_ServiceLocator::gettersAreNullBeforeCreation()
{
    Model_ServiceLocator locator;
    QVERIFY(locator.channelAlarm);
    QVERIFY(locator.channelAlarmConfigTable);
    QVERIFY(!Model_ServiceLocator::getMsgHelper());
    QVERIFY(!Model_MsgHelper::instance());
    QVERIFY(!Model_ServiceLocator::getAccountTableModel());
    QVERIFY(!Model_ServiceLocator::getLogTimer());
    QVERIFY(!Model_ServiceLocator::getEventHandlingModel());
    QVERIFY(!Model_ServiceLocator::getLoginDevice());
    QVERIFY(!Model_ServiceLocator::getEquipmentModel());
    QVERIFY(!Model_ServiceLocator::getTreeModel());
    QVERIFY(!Model_ServiceLocator::getSplashScreen());
    QVERIFY(!Model_ServiceLocator::getDevMsgDistributor());
    QVERIFY(!Model_ServiceLocator::getDelTreeModel());
    QVERIFY(!Model_ServiceLocator::getCurrentUserRight());
}

void tst_Model_ServiceLocator::createTwiceKeepsObjects()
{
    Model_ServiceLocator locator;
    Model_ServiceLocator::createCoreObjects(&locator);
    Model_MsgHelper *helper = Model_ServiceLocator::getMsgHelper();
    QVERIFY(helper);
    QCOMPARE(Model_MsgHelper::instance(), helper);
    QVERIFY(Model_ServiceLocator::getLogTimer());
    QVERIFY(Model_ServiceLocator::getAccountTableModel());
    QVERIFY(Model_ServiceLocator::getDevLoginHistory());
    QVERIFY(Model_ServiceLocator::getLoginDevice());
    QVERIFY(Model_ServiceLocator::getStyleSheet());
    QVERIFY(Model_ServiceLocator::getPersonManagementModel());
    QVERIFY(Model_ServiceLocator::getEventHandlingModel());
    Model_ServiceLocator::createObjects(&locator);
    KTEquipmentModel *equipment = Model_ServiceLocator::getEquipmentModel();
    KtSplashScreen *splash = Model_ServiceLocator::getSplashScreen();
    QVERIFY(equipment);
    QVERIFY(Model_ServiceLocator::getTreeModel());
    QVERIFY(splash);

    Model_ServiceLocator::createCoreObjects(&locator);
    Model_ServiceLocator::createObjects(&locator);
    QCOMPARE(Model_ServiceLocator::getMsgHelper(), helper);
    QCOMPARE(Model_ServiceLocator::getEquipmentModel(), equipment);
    QCOMPARE(Model_ServiceLocator::getSplashScreen(), splash);
}

void tst_Model_ServiceLocator::gettersAreNullAfterDestruction()
{
    {
        Model_ServiceLocator locator;
        Model_ServiceLocator::createCoreObjects(&locator);
        Model_ServiceLocator::createObjects(&locator);
        QVERIFY(Model_ServiceLocator::getCruisePlans());
    }
    QVERIFY(!Model_ServiceLocator::getMsgHelper());
    QVERIFY(!Model_ServiceLocator::getLogTimer());
    QVERIFY(!Model_ServiceLocator::getAccountTableModel());
    QVERIFY(!Model_ServiceLocator::getEventHandlingModel());
    QVERIFY(!Model_ServiceLocator::getLoginDevice());
    QVERIFY(!Model_ServiceLocator::getEquipmentModel());
    QVERIFY(!Model_ServiceLocator::getTreeModel());
    QVERIFY(!Model_ServiceLocator::getEMapsModel());
    QVERIFY(!Model_ServiceLocator::getLocalRecordScheduleMng());
    QVERIFY(!Model_ServiceLocator::getDevMsgDistributor());
    QVERIFY(!Model_ServiceLocator::getCruisePlans());
    QVERIFY(!Model_ServiceLocator::getPicOperateObj());
    QVERIFY(!Model_ServiceLocator::getLocalTreeModel());
    QVERIFY(!Model_ServiceLocator::getSplashScreen());
    QVERIFY(!Model_ServiceLocator::getMainWindow());
}

void tst_Model_ServiceLocator::deviceLoginModeLeavesAccountObjectsOut()
{
    deviceLoginMode = 1;
    Model_ServiceLocator locator;
    Model_ServiceLocator::createCoreObjects(&locator);
    Model_ServiceLocator::createObjects(&locator);
    QVERIFY(!Model_ServiceLocator::getEquipmentModel());
    QVERIFY(!Model_ServiceLocator::getTreeModel());
    QVERIFY(!Model_ServiceLocator::getEMapsModel());
    QVERIFY(!Model_ServiceLocator::getAttendanceConfigTable());
    QVERIFY(Model_ServiceLocator::getLocalManualRecordTable());
    QVERIFY(Model_ServiceLocator::getLocalAlarmRecordTable());
    QVERIFY(Model_ServiceLocator::getDevMsgDistributor());
    QVERIFY(Model_ServiceLocator::getCruisePlans());
    QVERIFY(Model_ServiceLocator::getPicOperateObj());
    QVERIFY(Model_ServiceLocator::getLocalTreeModel());
    QVERIFY(Model_ServiceLocator::getSplashScreen());
}

void tst_Model_ServiceLocator::loginDeviceInfoDropsBlanks()
{
    Model_ServiceLocator locator;
    Model_ServiceLocator::createLoginDevices(&locator);
    Model_ServiceLocator::setLoginDeviceInfo(nullptr, QStringLiteral(" 192.168. 1.20 "), 9000,
                                             QStringLiteral("admin"), QStringLiteral("pw"));
    DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
    QVERIFY(device);
    QCOMPARE(device->Address, QStringLiteral("192.168.1.20"));
    QCOMPARE(device->P2PID, QStringLiteral("192.168.1.20"));
    QCOMPARE(int(device->Port), 9000);
    QCOMPARE(device->User, QStringLiteral("admin"));
    QCOMPARE(device->FactoryType, 0);
}

void tst_Model_ServiceLocator::secondCurrentUserReplacesRights()
{
    QPointer<KTUser> first = new KTUser;
    first->Type = 0;
    QPointer<KTUser> second = new KTUser;
    second->Type = 0;
    QPointer<KTCurUserRight> firstRights = Model_ServiceLocator::setCurrentUser(first);
    QVERIFY(firstRights);
    KTCurUserRight *secondRights = Model_ServiceLocator::setCurrentUser(second);
    QVERIFY(firstRights.isNull());
    // The replaced user is freed with its rights; each login makes a new one.
    QVERIFY(first.isNull());
    QCOMPARE(Model_ServiceLocator::getCurrentUser(), second.data());
    QCOMPARE(Model_ServiceLocator::getCurrentUserRight(), secondRights);
    QCOMPARE(secondRights->user(), second.data());
    // Setting the same user again keeps it.
    Model_ServiceLocator::setCurrentUser(second);
    QVERIFY(!second.isNull());
    Model_ServiceLocator::setCurrentUser(nullptr);
    QVERIFY(second.isNull());
}

void tst_Model_ServiceLocator::mapObjectsBeforeMainWindowOpenNothing()
{
    Model_ServiceLocator locator;
    Model_ServiceLocator::createCoreObjects(&locator);
    Model_ServiceLocator::createObjects(&locator);
    StartupReceiver late;
    QDataBaseEvent mapObjects(1050, 3, 1);
    QCoreApplication::sendEvent(&locator, &mapObjects);
    Model_ServiceLocator::setMainWindow(&late);
    // Events of a listed type with another kind change nothing either.
    QDataBaseEvent otherKind(1050, 4, 1);
    QCoreApplication::sendEvent(&locator, &otherKind);
    QCoreApplication::processEvents();
    QVERIFY(late.openedPages.isEmpty());
    QCOMPARE(late.servicesLoaded, 0);
}

void tst_Model_ServiceLocator::startupChainReachesMainWindow_data()
{
    QTest::addColumn<bool>("liveViewRestored");
    QTest::addColumn<int>("pagesOpened");
    QTest::newRow("no live view restored: page 0 opens first") << false << 1;
    QTest::newRow("live view restored: no page opens") << true << 0;
}

void tst_Model_ServiceLocator::startupChainReachesMainWindow()
{
    QFETCH(bool, liveViewRestored);
    QFETCH(int, pagesOpened);
    Model_ServiceLocator locator;
    upgradeBaseSchema();
    Model_ServiceLocator::createCoreObjects(&locator);
    Model_ServiceLocator::loadAccounts();
    Model_ServiceLocator::createObjects(&locator);

    StartupReceiver window;
    window.liveViewRestored = liveViewRestored;
    Model_ServiceLocator::setMainWindow(&window);
    StartupReceiver other;
    Model_ServiceLocator::setMainWindow(&other); // the first registration stays
    QCOMPARE(Model_ServiceLocator::getMainWindow(), &window);

    // One configured device, so that the chain hands a real session over.
    bool inserted = false;
    DataBaseWrap::instance(QStringLiteral("base"))->sendSql([&inserted](ktDataBase *db) {
        inserted = db->exec(QStringLiteral(
            "INSERT INTO TDevice(Address, Port, Name, FactoryType) VALUES('127.0.0.1', 9000, 'dvr', 0)"));
    });
    QVERIFY(inserted);

    Model_ServiceLocator::startServices(&locator);
    QTRY_COMPARE_WITH_TIMEOUT(window.servicesLoaded, 1, 20000);
    const QList<DeviceIteminfo *> devices = Model_ServiceLocator::getEquipmentModel()->devices();
    QVERIFY(!devices.isEmpty());
    for (DeviceIteminfo *device : devices)
        QCOMPARE(device->thread(), QThread::currentThread());
    QCOMPARE(window.pagesOpenedWhenLoaded, pagesOpened);
    if (pagesOpened)
        QCOMPARE(window.openedPages, QList<int>{0});
    QCOMPARE(other.servicesLoaded, 0);
    QTRY_VERIFY_WITH_TIMEOUT(Model_ServiceLocator::getDelTreeModel(), 5000);
    QVERIFY(Model_ServiceLocator::getSecondDelTreeModel());
    ktDelTreeModel *first = Model_ServiceLocator::getDelTreeModel();

    // A second load keeps both deleted-device trees.
    Model_ServiceLocator::startServices(&locator);
    QTRY_COMPARE_WITH_TIMEOUT(window.servicesLoaded, 2, 20000);
    QCOMPARE(Model_ServiceLocator::getDelTreeModel(), first);
}

QTEST_MAIN(tst_Model_ServiceLocator)
#include "tst_model_servicelocator.moc"

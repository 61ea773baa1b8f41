// The LAN search as the second tab of device management on a started client:
// its first showing starts a search and later ones do not, and the rows the
// user adds reach the device table, which stores them in the device list.
#include "comm/devopcode.h"
#include "comm/qdevdataevent.h"
#include "devices/ktequipment.h"
#include "devices/ktequipmentmanagement.h"
#include "devices/ktonlinedevicesmodel.h"
#include "devices/onlinedialogtexts.h"
#include "devices/widget_device_online.h"
#include "devices/widget_device_table.h"
#include "services/dev_info_s.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QTabWidget>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include "support/devicegroupsclient.h"
#include "support/sdksearchini.h"

// Both tests run on one started client, so devices stored by one remain in its list for the other.
// Each test builds its own management page and drives the search page inside it.
class tst_Widget_Device_Online_Tab : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstShowStartsASearch();
    void addedRowsAreStored();

private:
    // Members are destroyed in reverse order, so the directory holding the databases is removed
    // only after m_client is gone.
    QTemporaryDir m_dir;
    // A member, not a local of initTestCase, so that the port stays bound while the tests run and
    // no other program can take it and answer.
    QUdpSocket m_silentDiscovery;
    DeviceGroupsClient::StartedClient m_client;
};

void tst_Widget_Device_Online_Tab::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The SDK search asks a loopback port nobody answers and never ends by itself.
    QVERIFY(m_silentDiscovery.bind(QHostAddress(QHostAddress::LocalHost), 0));
    QVERIFY(pointSdkSearchAt(m_dir.path(), m_silentDiscovery.localPort(), 60000));
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    DeviceGroupsClient::setBrand(m_dir.path(), QStringLiteral("BRAND_020"));
    QVERIFY(DeviceGroupsClient::openDatabases(m_dir.path()));
    m_client.start();
    QTRY_VERIFY(m_client.loaded());
    // 3600 * 1000 ms is one hour, so the login queue takes no timed step while the tests run.
    Model_ServiceLocator::getEquipmentModel()->setLoginQueueInterval(3600 * 1000);
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
}

void tst_Widget_Device_Online_Tab::cleanupTestCase()
{
    m_client.stop();
}

// Walks through the tabs and reads firstShow and isSearchIdle() after each move: showing the page
// or tab 2 must leave both alone, and only tab 1 may change them.
void tst_Widget_Device_Online_Tab::firstShowStartsASearch()
{
    KTEquipmentmanagement page;
    QTabWidget *tabs = page.tabWidget();
    Widget_Device_Online *online = page.onlinePage();
    QCOMPARE(tabs->indexOf(online), 1);
    QCOMPARE(tabs->tabText(1), LanguageTable::text(576));
    QCOMPARE(tabs->tabText(3), LanguageTable::text(1873));
    // One minute is far longer than the five seconds QTRY_VERIFY waits, so the idle state reached
    // below comes from the posted result and not from a time-out.
    online->setSearchTimeouts(60000, 60000);
    page.show();
    QVERIFY(online->firstShow);
    QVERIFY(online->isSearchIdle());
    tabs->setCurrentIndex(2);
    QVERIFY(online->isSearchIdle());
    tabs->setCurrentIndex(1);
    QVERIFY(!online->firstShow);
    QVERIFY(!online->isSearchIdle());
    // The SDK search ends without results.
    QCoreApplication::postEvent(online, new QDevDataEvent(DevOpCode::SearchResult, nullptr, online));
    // The posted event is delivered only when the event loop runs, which this wait does; a plain
    // QVERIFY would still see the search running.
    QTRY_VERIFY(online->isSearchIdle());
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(1);
    QVERIFY(online->isSearchIdle());
}

// Fills the search model by hand, ticks rows 0 and 2 of three and adds them, then follows the two
// devices into the shared device list while the unticked row 1 stays out.
void tst_Widget_Device_Online_Tab::addedRowsAreStored()
{
    KTEquipmentmanagement page;
    page.resize(1129, 515);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    Widget_Device_Online *online = page.onlinePage();
    // With the flag cleared, showing the tab counts as a later showing, so no search starts and
    // mixes its rows with the ones made here.
    online->firstShow = false;
    KTOnlineDevicesModel *model = online->model();
    model->clearRows();
    const QStringList names{"Lobby Camera", "Yard Camera", "Hall Camera"};
    for (int i = 0; i < names.size(); ++i) {
        DEV_INFO_S record;
        record.ip = QStringLiteral("127.0.0.%1").arg(20 + i);
        record.mac = QStringLiteral("00:1C:27:5A:60:%1").arg(i);
        record.name = names.at(i);
        record.media_port = 6000;
        record.web_port = 80;
        record.channel_num = 1;
        model->addDevice(&record);
    }
    // 2 is Qt::Checked.
    QVERIFY(model->setData(model->index(0, KTOnlineDevicesModel::CheckColumn), 2, Qt::CheckStateRole));
    QVERIFY(model->setData(model->index(2, KTOnlineDevicesModel::CheckColumn), 2, Qt::CheckStateRole));
    // Stands in for the modal dialog, which would block the test. The return value 1 accepts, and
    // the two texts handed back must turn up as User and Password of each stored device.
    online->setDialogRunner([](QWidget *, const QString &, QObject **result) {
        *result = new OnlineDialogTexts(QStringLiteral("admin"), QStringLiteral("Add#2024"));
        return 1;
    });
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    // The started client may already hold devices, so the test checks the growth by two and not an
    // absolute size.
    const int before = devices->deviceList().size();
    const QList<KTEquipment *> rows = model->rowList();
    online->OnBtnAddDeviceClicked();
    QTRY_COMPARE(devices->deviceList().size(), before + 2);
    QStringList stored;
    for (DeviceIteminfo *device : devices->deviceList()) {
        if (device->Address.startsWith(QLatin1String("127.0.0.2"))) {
            stored << device->Name;
            QCOMPARE(device->User, QString("admin"));
            QCOMPARE(device->Password, QString("Add#2024"));
        }
    }
    stored.sort();
    QCOMPARE(stored, (QStringList{"Hall Camera", "Lobby Camera"}));
    QVERIFY(rows.at(0)->m_bAdded);
    QVERIFY(!rows.at(1)->m_bAdded);
    QVERIFY(rows.at(2)->m_bAdded);
    // Adding also takes the tick off, so pressing the button again would not pick the same row.
    QVERIFY(!rows.at(0)->m_bCheckedForAdd);
    QTRY_VERIFY(page.waitingDialog() == nullptr);
}

QTEST_MAIN(tst_Widget_Device_Online_Tab)
#include "tst_widget_device_online_tab.moc"

// The rows of the LAN search page against devsim, as the operator sees them
// with the skin's style sheet: found devices of the maker that have a P2P id
// show its button (the QR code glyph), those without show nothing there; an
// ONVIF camera found by WS-Discovery shows as a camera at the address and
// port of its device service, and once it is configured and logged in its
// row shows the model, MAC address, firmware version and channels its
// device information gives. The page sends its multicast search too, so the
// test runs in a private network namespace where nothing leaves the machine.
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "devices/ktequipment.h"
#include "devices/ktonlinedevicesmodel.h"
#include "devices/kttableview.h"
#include "devices/widget_device_online.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include "devicetableclient.h"
#include "skinshots.h"
#include "tablecellpaint.h"
#include "support/devsimprocess.h"
#include "support/netnsguard.h"
#include "support/sdksearchini.h"
#include "support/testtimescale.h"

namespace FoundRowsTest {

const char kPassword[] = "Found#2024";
const char kNvrMac[] = "00:1C:27:5A:10:87";
const char kIpcMac[] = "00:1C:27:7E:33:05";
const char kDvrMac[] = "00:1C:27:3B:44:12";
const char kCameraMac[] = "00:1C:27:3B:28:71";

QJsonObject device(const char *id, const char *name, const char *deviceClass, int channels, const char *model,
                   const char *firmware, const char *mac)
{
    return QJsonObject{{"id", id},       {"name", name},         {"class", deviceClass}, {"channels", channels},
                       {"model", model}, {"firmware", firmware}, {"mac", mac},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

} // namespace FoundRowsTest

class tst_FoundRowsDevsim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void p2pIdButtonForDevicesWithAnId();
    void onvifCameraShowsWhatItIs();

private:
    // One search of the protocol, to its end; the rows by MAC address.
    QMap<QString, int> search(int protocol);
    QModelIndex cell(int row, int column) const { return m_page->model()->index(row, column); }

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    DeviceTableClient m_client;
    Widget_Device_Online *m_page = nullptr;
};

void tst_FoundRowsDevsim::initTestCase()
{
    using namespace FoundRowsTest;
    const QString why = NetnsGuard::skipReason("lo");
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    DeviceTableClient::openHome(m_dir.filePath("home"), {QStringLiteral("admin")});
    if (QTest::currentTestFailed())
        return;

    QJsonObject nvr = device("nvr", "Warehouse NVR", "nvr", 16, "NVR-5216-P16", "V5.2.1 build 230915", kNvrMac);
    nvr.insert("p2p_id", "ZLV5216N0187XQ");
    nvr.insert("multicast", true);
    QJsonObject ipc = device("ipc", "Entrance Camera", "ipc", 1, "IPC-B540-4MP", "V3.1.0 build 240102", kIpcMac);
    ipc.insert("p2p_id", "KTENTR240001");
    QJsonObject dvr = device("dvr", "Front Office DVR", "dvr", 4, "DVR-3104-H", "V4.8.3 build 220714", kDvrMac);
    dvr.insert("analog_channels", 4);
    QJsonObject camera = device("cam", "Car Park Camera", "ipc", 1, "OC-2200", "V2.2.0 build 231115", kCameraMac);
    camera.insert("vendor", "onvif");
    camera.insert("port", 0);
    camera.insert("onvif", QJsonObject{{"manufacturer", "Northgate"}, {"hardware_id", "OC-2200"}, {"discovery_port", 0}});
    QVERIFY2(m_devsim.start(QJsonObject{{"discovery_port", 0},
                                        {"discovery_address", "127.0.0.1"},
                                        {"devices", QJsonArray{nvr, ipc, dvr, camera}}}),
             qPrintable(m_devsim.errorText()));
    const QJsonObject ports = m_devsim.control(QJsonObject{{"cmd", "ports"}});
    QVERIFY(pointSdkSearchAt(m_dir.path(), quint16(ports.value("discovery").toInt()), 1500));
    int wsDiscovery = 0;
    for (const QJsonValue &entry : ports.value("devices").toArray())
        wsDiscovery = qMax(wsDiscovery, entry.toObject().value("onvif_discovery").toInt());
    QVERIFY(wsDiscovery > 0);
    QFile ini(m_dir.filePath("ZUZiredi.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("probe_target=127.0.0.1:%1\nsearch_time_ms=1500\n").arg(wsDiscovery).toUtf8());
    ini.close();
    qputenv("ZELVO_ZUZIREDI_INI", QFile::encodeName(ini.fileName()));

    qApp->setStyleSheet(skinStyleSheet(QString()));
    m_client.start();
    if (QTest::currentTestFailed())
        return;
    m_page = new Widget_Device_Online;
    m_page->setMulticastWindowInterval(TestTimeScale::ms(1000));
    m_page->resize(1300, 400);
    m_page->show();
}

void tst_FoundRowsDevsim::cleanupTestCase()
{
    delete m_page;
    m_page = nullptr;
    m_client.stop();
}

QMap<QString, int> tst_FoundRowsDevsim::search(int protocol)
{
    m_page->protocolBox()->setCurrentIndex(m_page->protocolBox()->findData(protocol));
    m_page->refresh();
    QMap<QString, int> rows;
    if (!QTest::qWaitFor([this] { return m_page->isSearchIdle(); }, TestTimeScale::ms(60000)))
        return rows;
    for (int row = 0; row < m_page->model()->rowCount(); ++row)
        rows.insert(m_page->model()->rowList().at(row)->m_Mac, row);
    return rows;
}

void tst_FoundRowsDevsim::p2pIdButtonForDevicesWithAnId()
{
    using namespace FoundRowsTest;
    const QMap<QString, int> rows = search(0);
    QCOMPARE(rows.keys(), (QStringList{kDvrMac, kNvrMac, kIpcMac}));
    const struct {
        const char *mac;
        const char *p2pId;
    } expected[] = {{kNvrMac, "ZLV5216N0187XQ"}, {kIpcMac, "KTENTR240001"}, {kDvrMac, ""}};
    for (const auto &device : expected) {
        const int row = rows.value(device.mac);
        QCOMPARE(m_page->model()->p2pIdAt(row), QString::fromLatin1(device.p2pId));
        const QModelIndex p2pCell = cell(row, KTOnlineDevicesModel::P2pIdColumn);
        const bool hasId = *device.p2pId != '\0';
        QCOMPARE(p2pCell.data(KTOnlineDevicesModel::HasP2pIdRole).toBool(), hasId);
        // The button is the QR code glyph: a good part of the cell's middle.
        const int drawn = TableCellPaint::drawnPixels(m_page->tableView(), p2pCell);
        if (hasId)
            QVERIFY2(drawn >= 40, qPrintable(QStringLiteral("%1: %2 pixels drawn").arg(device.mac).arg(drawn)));
        else
            QCOMPARE(drawn, 0);
    }
}

void tst_FoundRowsDevsim::onvifCameraShowsWhatItIs()
{
    using namespace FoundRowsTest;
    const int servicePort = m_devsim.httpPort("cam");
    QMap<QString, int> rows = search(3);
    QCOMPARE(m_page->model()->rowCount(), 1);
    // Before it is configured, WS-Discovery tells what it is, where, and the
    // port of its device service; nothing else.
    QCOMPARE(cell(0, KTOnlineDevicesModel::KindColumn).data().toString(), QStringLiteral("IPC"));
    QCOMPARE(cell(0, KTOnlineDevicesModel::AddressColumn).data().toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(cell(0, 3).data().toInt(), servicePort);
    QCOMPARE(cell(0, 4).data().toInt(), servicePort);
    QCOMPARE(cell(0, 6).data().toString(), QString());
    QCOMPARE(cell(0, KTOnlineDevicesModel::KindColumn).data(Qt::ToolTipRole).toString(),
             LanguageTable::text(2195).arg(QStringLiteral("OC-2200")));

    // Configured on the device table, as the operator adds it, and logged in:
    // the row of the same search shows what the camera's device information says.
    widget_device_table *table = m_client.page();
    table->setDialogRunner([servicePort](QWidget *content, const QString &, QObject **result) {
        auto *form = qobject_cast<Widget_Device_Add *>(content);
        DeviceTableClient::fill(form, DeviceAddEntry{QStringLiteral("Car Park Camera"), QStringLiteral("127.0.0.1"),
                                                     QString::number(servicePort), QStringLiteral("admin"),
                                                     QString::fromLatin1(kPassword)});
        form->m_pAgreementType->setCurrentIndex(form->m_pAgreementType->findData(3));
        return DeviceTableClient::pressAdd(form, result);
    });
    table->addDevice();
    KTEquipmentModel *devices = DeviceTableClient::devices();
    QTRY_COMPARE_WITH_TIMEOUT(devices->deviceList().size(), 1, TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(devices->deviceAt(0)->m_bOnline.load(), TestTimeScale::ms(60000));
    QTRY_COMPARE_WITH_TIMEOUT(cell(0, 6).data().toString(), QString::fromLatin1(kCameraMac), TestTimeScale::ms(60000));
    QCOMPARE(cell(0, 7).data().toString(), QStringLiteral("V2.2.0 build 231115"));
    QCOMPARE(cell(0, 5).data().toInt(), 1);
    QCOMPARE(cell(0, KTOnlineDevicesModel::KindColumn).data().toString(), QStringLiteral("IPC"));
    QCOMPARE(cell(0, KTOnlineDevicesModel::KindColumn).data(Qt::ToolTipRole).toString(),
             LanguageTable::text(2195).arg(QStringLiteral("OC-2200")));
    QCOMPARE(cell(0, 3).data().toInt(), servicePort);

    // A new search lists it the same way, now as configured.
    rows = search(3);
    QCOMPARE(rows.keys(), QStringList{kCameraMac});
    QVERIFY(cell(0, 0).data(KTOnlineDevicesModel::AddedRole).toBool());
    QCOMPARE(cell(0, 7).data().toString(), QStringLiteral("V2.2.0 build 231115"));
    SkinShots::shootInBothLooks(m_page, QStringLiteral("lan-search-onvif"));
}

QTEST_MAIN(tst_FoundRowsDevsim)
#include "tst_foundrows_devsim.moc"

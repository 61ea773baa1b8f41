// The device table against devsim's recorders and cameras of every vendor,
// logged in as the operator adds them: a recorder that the device offers
// newer firmware for shows the offer on its upgrade button, and the table
// hears of it while it is shown; one that runs the newest firmware does not.
// The devices with a P2P id show its button, the others nothing there. The
// exported device list names each device's type: the maker's model, the
// Dahua recorder's type and the ONVIF camera's model.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "devices/devicelistexport.h"
#include "devices/ktequipmentdelegate.h"

#include <QApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QJsonArray>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "devicetableclient.h"
#include "skinshots.h"
#include "tablecellpaint.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

namespace FoundTableTest {

const char kPassword[] = "Table#2024";
// ControlBit bit 25: the device looks for firmware online (message 615).
constexpr int kOnlineUpgradeBit = 1 << 25;

QJsonObject device(const char *id, const char *deviceClass, int channels, const char *model)
{
    return QJsonObject{{"id", id},
                       {"class", deviceClass},
                       {"channels", channels},
                       {"model", model},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

QJsonObject upgradeTo(const char *installed, const char *offered)
{
    return QJsonObject{{"old_version", installed}, {"new_version", offered}, {"message", "Sharper night images."}};
}

} // namespace FoundTableTest

class tst_FoundTableDevsim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void firmwareOfferShownForNewerFirmwareOnly();
    void p2pIdButtonForDevicesWithAnId();
    void exportNamesEveryDevicesType_data();
    void exportNamesEveryDevicesType();

private:
    DeviceIteminfo *session(const QString &name) const;
    int row(const QString &name) const;

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    DeviceTableClient m_client;
    // The upgrade state of each row whenever the model told the view that a
    // row's operation buttons may have changed.
    QList<QPair<QString, int>> m_toldStates;
};

void tst_FoundTableDevsim::initTestCase()
{
    using namespace FoundTableTest;
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    DeviceTableClient::openHome(m_dir.path(), {QStringLiteral("admin")});
    if (QTest::currentTestFailed())
        return;

    QJsonObject offered = device("offered", "nvr", 16, "NVR-5216-P16");
    offered.insert("p2p_id", "ZLV5216N0187XQ");
    offered.insert("upgrade", upgradeTo("V5.2.1", "V5.3.0"));
    offered.insert("capabilities", QJsonObject{{"ControlBit", kOnlineUpgradeBit}});
    QJsonObject newest = device("newest", "nvr", 8, "NVR-5208");
    newest.insert("upgrade", upgradeTo("V5.3.0", "V5.3.0"));
    newest.insert("capabilities", QJsonObject{{"ControlBit", kOnlineUpgradeBit}});
    QJsonObject camera = device("camera", "ipc", 1, "IPC-B540-4MP");
    camera.insert("p2p_id", "KTENTR240001");
    QJsonObject dahua = device("dahua", "dvr", 8, "XVR-5108");
    dahua.insert("vendor", "dahua");
    dahua.insert("analog_channels", 8);
    dahua.insert("http_port", -1);
    QJsonObject onvif = device("onvif", "ipc", 1, "OC-2200");
    onvif.insert("vendor", "onvif");
    onvif.insert("port", 0);
    onvif.insert("onvif", QJsonObject{{"manufacturer", "Northgate"}, {"hardware_id", "OC-2200"}, {"discovery_port", -1}});
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{offered, newest, camera, dahua, onvif}}}),
             qPrintable(m_devsim.errorText()));

    qApp->setStyleSheet(skinStyleSheet(QString()));
    m_client.start();
    if (QTest::currentTestFailed())
        return;
    widget_device_table *page = m_client.page();
    page->show();
    KTEquipmentModel *devices = DeviceTableClient::devices();
    const auto noteStates = [this, devices](int first, int last) {
        for (int r = first; r <= last && r < devices->rowCount(); ++r)
            m_toldStates.append({devices->deviceAt(r)->Name,
                                 devices->index(r, KTEquipmentModel::OperationColumn)
                                     .data(KTEquipmentModel::UpgradeStateRole)
                                     .toInt()});
    };
    connect(devices, &QAbstractItemModel::dataChanged, this,
            [noteStates](const QModelIndex &from, const QModelIndex &to) {
                if (from.column() <= KTEquipmentModel::OperationColumn && to.column() >= KTEquipmentModel::OperationColumn)
                    noteStates(from.row(), to.row());
            });
    connect(devices, &QAbstractItemModel::modelReset, this,
            [noteStates, devices] { noteStates(0, devices->rowCount() - 1); });

    // Added as the operator adds them, the table in view.
    const struct {
        const char *id;
        int vendor;
        int port;
    } entries[] = {{"offered", 0, m_devsim.devicePort("offered")}, {"newest", 0, m_devsim.devicePort("newest")},
                   {"camera", 0, m_devsim.devicePort("camera")},   {"dahua", 2, m_devsim.devicePort("dahua")},
                   {"onvif", 3, m_devsim.httpPort("onvif")}};
    for (const auto &entry : entries) {
        page->setDialogRunner([&entry](QWidget *content, const QString &, QObject **result) {
            auto *form = qobject_cast<Widget_Device_Add *>(content);
            DeviceTableClient::fill(form, DeviceAddEntry{QString::fromLatin1(entry.id), QStringLiteral("127.0.0.1"),
                                                         QString::number(entry.port), QStringLiteral("admin"),
                                                         QString::fromLatin1(kPassword)});
            form->m_pAgreementType->setCurrentIndex(form->m_pAgreementType->findData(entry.vendor));
            return DeviceTableClient::pressAdd(form, result);
        });
        page->addDevice();
    }
    QTRY_COMPARE_WITH_TIMEOUT(devices->deviceList().size(), 5, TestTimeScale::ms(60000));
    for (const auto &entry : entries)
        QTRY_VERIFY_WITH_TIMEOUT(session(entry.id) != nullptr && session(entry.id)->m_bOnline.load(),
                                 TestTimeScale::ms(60000));
}

DeviceIteminfo *tst_FoundTableDevsim::session(const QString &name) const
{
    for (DeviceIteminfo *device : DeviceTableClient::devices()->deviceList()) {
        if (device->Name == name)
            return device;
    }
    return nullptr;
}

int tst_FoundTableDevsim::row(const QString &name) const
{
    KTEquipmentModel *devices = DeviceTableClient::devices();
    for (int r = 0; r < devices->rowCount(); ++r) {
        if (devices->deviceAt(r)->Name == name)
            return r;
    }
    return -1;
}

void tst_FoundTableDevsim::firmwareOfferShownForNewerFirmwareOnly()
{
    KTEquipmentModel *devices = DeviceTableClient::devices();
    const auto state = [devices, this](const char *name) {
        return devices->index(row(name), KTEquipmentModel::OperationColumn)
            .data(KTEquipmentModel::UpgradeStateRole)
            .toInt();
    };
    // The login's check kept the offer of newer firmware (1) and handled the
    // answer of the newest (2); both asked, nothing opened.
    QTRY_COMPARE_WITH_TIMEOUT(state("offered"), 1, TestTimeScale::ms(60000));
    QTRY_COMPARE_WITH_TIMEOUT(state("newest"), 2, TestTimeScale::ms(60000));
    QCOMPARE(session("offered")->m_Upgrade.m_StoredOffer.value("NewVersion").toString(), QStringLiteral("V5.3.0"));
    QVERIFY(session("newest")->m_Upgrade.m_StoredOffer.isEmpty());
    // The table in view was told while the offer stood, so it drew it then.
    QVERIFY(m_toldStates.contains({QStringLiteral("offered"), 1}));
    QVERIFY(!m_toldStates.contains({QStringLiteral("newest"), 1}));
    // The offer is the upgrade button with the "new firmware" look (state 1).
    QVERIFY(KTEquipmentDelegate::operations(state("offered"), false).contains(KTEquipmentDelegate::UpgradeButton));
    // A camera of the maker's has no upgrade button, whatever it was told.
    QCOMPARE(state("camera"), 0);
}

void tst_FoundTableDevsim::p2pIdButtonForDevicesWithAnId()
{
    QTableView *view = m_client.page()->tableView();
    KTEquipmentModel *devices = DeviceTableClient::devices();
    const struct {
        const char *name;
        const char *p2pId;
    } expected[] = {{"offered", "ZLV5216N0187XQ"}, {"camera", "KTENTR240001"}, {"newest", ""}, {"dahua", ""},
                    {"onvif", ""}};
    for (const auto &device : expected) {
        const QModelIndex cell = devices->index(row(device.name), KTEquipmentModel::P2pIdColumn);
        const bool hasId = *device.p2pId != '\0';
        QCOMPARE(session(device.name)->P2PID, QString::fromLatin1(device.p2pId));
        QCOMPARE(cell.data(KTEquipmentModel::HasP2pIdRole).toBool(), hasId);
        const int drawn = TableCellPaint::drawnPixels(view, cell);
        if (hasId)
            QVERIFY2(drawn >= 40, qPrintable(QStringLiteral("%1: %2 pixels drawn").arg(device.name).arg(drawn)));
        else
            QCOMPARE(drawn, 0);
    }
}

void tst_FoundTableDevsim::exportNamesEveryDevicesType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<QString>("deviceType");
    QTest::newRow("maker's recorder: its model") << "offered" << 0 << "NVR-5216-P16";
    QTest::newRow("maker's camera: its model") << "camera" << 0 << "IPC-B540-4MP";
    QTest::newRow("Dahua recorder: its type") << "dahua" << 2 << "DVR";
    QTest::newRow("ONVIF camera: its model") << "onvif" << 3 << "OC-2200";
}

void tst_FoundTableDevsim::exportNamesEveryDevicesType()
{
    QFETCH(QString, name);
    QFETCH(int, vendor);
    QFETCH(QString, deviceType);
    QCOMPARE(session(name)->FactoryType, vendor);
    // Once the login's device information is in.
    QTRY_VERIFY_WITH_TIMEOUT(!session(name)->m_DevInfo.isEmpty(), TestTimeScale::ms(60000));
    DeviceListExport file;
    file.addDevices(DeviceTableClient::devices()->deviceList());
    QDomDocument document;
    QVERIFY(document.setContent(file.text()));
    QString written;
    int found = 0;
    for (QDomElement element = document.documentElement().firstChildElement(QStringLiteral("Devices"));
         !element.isNull(); element = element.nextSiblingElement(QStringLiteral("Devices"))) {
        if (element.attribute(QStringLiteral("DeviceName")) == name) {
            written = element.attribute(QStringLiteral("DeviceType"));
            ++found;
        }
    }
    QCOMPARE(found, 1);
    QCOMPARE(written, deviceType);
}

void tst_FoundTableDevsim::cleanupTestCase()
{
    // The table with its P2P ids and the firmware offer, in both looks.
    SkinShots::shootInBothLooks(m_client.page(), QStringLiteral("device-table"));
    m_client.stop();
}

QTEST_MAIN(tst_FoundTableDevsim)
#include "tst_foundtable_devsim.moc"

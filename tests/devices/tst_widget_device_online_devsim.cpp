// The LAN search page against the device simulator's SDK LAN discovery: a
// search lists each simulated device once and ends before its time-out once
// every device's check is answered. The page also sends its multicast search,
// so the test runs in a private network namespace with only loopback up,
// where nothing leaves the machine; that search goes out on no interface, and
// the operator is told so.
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/ktequipment.h"
#include "devices/ktonlinedevicesmodel.h"
#include "devices/widget_device_online.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include "support/devsimprocess.h"
#include "support/netnsguard.h"
#include "support/sdksearchini.h"
#include "support/testtimescale.h"

#include <QJsonArray>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

static QJsonObject onlineDevsimDevice(const QString &id, const QString &name, const QString &mac, int channels)
{
    return QJsonObject{{"id", id},
                       {"name", name},
                       {"channels", channels},
                       {"model", QStringLiteral("MODEL-%1").arg(id.toUpper())},
                       {"firmware", QStringLiteral("V1.%1 build 240101").arg(channels)},
                       {"mac", mac},
                       {"users", QJsonArray{DevsimProcess::user("admin", "Lan#Search2024")}}};
}

class tst_Widget_Device_Online_Devsim : public QObject
{
    Q_OBJECT
private slots:
    void sdkSearchListsTheSimulatedDevices();
};

void tst_Widget_Device_Online_Devsim::sdkSearchListsTheSimulatedDevices()
{
    const QString why = NetnsGuard::skipReason("lo-only");
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    const int waitMs = TestTimeScale::ms(60000);
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));

    QJsonObject nvr = onlineDevsimDevice("nvr", "Warehouse NVR", "00:1C:27:5A:10:87", 16);
    nvr.insert("class", "nvr");
    QJsonObject dvr = onlineDevsimDevice("dvr", "Shop DVR", "00:1C:27:5A:20:11", 4);
    dvr.insert("class", "dvr");
    dvr.insert("analog_channels", 4);
    QJsonObject ipc = onlineDevsimDevice("ipc", "Gate Camera", "00:1C:27:5A:30:05", 1);
    ipc.insert("class", "ipc");
    DevsimProcess devsim;
    QVERIFY2(devsim.start(QJsonObject{{"discovery_port", 0},
                                      {"discovery_address", "127.0.0.1"},
                                      {"devices", QJsonArray{nvr, dvr, ipc}}}),
             qPrintable(devsim.errorText()));
    const int discoveryPort = devsim.control(QJsonObject{{"cmd", "ports"}}).value("discovery").toInt();
    QVERIFY(discoveryPort > 0);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(pointSdkSearchAt(dir.path(), quint16(discoveryPort), qMin(TestTimeScale::ms(2000), 60000)));

    Model_ServiceLocator locator;
    Model_ServiceLocator::createCoreObjects(&locator);
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);

    Widget_Device_Online page;
    page.model()->clearRows();
    // Far beyond the search's own end: the search must end by its checks.
    page.setSearchTimeouts(10 * waitMs, 10 * waitMs);
    page.setMulticastWindowInterval(TestTimeScale::ms(500));
    page.refresh();
    QVERIFY(!page.isSearchIdle());
    QTRY_VERIFY_WITH_TIMEOUT(page.isSearchIdle(), waitMs);
    QStringList macs;
    for (const KTEquipment *row : page.model()->rowList()) {
        macs << row->m_Mac;
        QCOMPARE(row->m_Ip, QString("127.0.0.1"));
    }
    macs.sort();
    QCOMPARE(macs, (QStringList{"00:1C:27:5A:10:87", "00:1C:27:5A:20:11", "00:1C:27:5A:30:05"}));
    QCOMPARE(page.totalLabel()->text(), QString("3"));
    QCOMPARE(page.searchingLabel()->text(), LanguageTable::text(1867));
    QCOMPARE(int(page.foundList().size()), 3);
    // The multicast search had no interface to go out on.
    const auto notice = [] {
        const Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
        return popup != nullptr ? popup->textLabel()->text() : QString();
    };
    QTRY_COMPARE(notice(), LanguageTable::text(2205));
    QCOMPARE(Model_MsgHelper::instance()->popupWindow()->shownKind(), NoticeKind::Failure);
}

QTEST_MAIN(tst_Widget_Device_Online_Devsim)
#include "tst_widget_device_online_devsim.moc"

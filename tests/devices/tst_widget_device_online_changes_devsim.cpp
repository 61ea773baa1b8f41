// Changes of found devices against devsim in a private network namespace:
// the page searches (multicast and the SDK search), a new camera gets its
// first password over multicast, a recorder's network update is refused for
// a wrong password and applied with the right one, and an SDK-only recorder
// gets its new address through the SDK. Each change shows in a new search.
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/ktequipment.h"
#include "devices/ktequipmentmodel.h"
#include "devices/ktonlinedevicesmodel.h"
#include "devices/widget_device_initialize.h"
#include "devices/widget_device_modify_new.h"
#include "devices/widget_device_online.h"
#include "onlinedialogtestsupport.h"
#include "widgets/ktalarmconfigbtn.h"
#include "widgets/model_msghelper.h"
#include "widgets/widget_popup.h"

#include "support/devsimprocess.h"
#include "support/logcapture.h"
#include "support/netnsguard.h"
#include "support/sdksearchini.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace ChangesDevsimTest {
KTEquipmentModel *g_devices = nullptr;
} // namespace ChangesDevsimTest

// The configured devices as the locator hands them out.
KTEquipmentModel *Model_ServiceLocator::getEquipmentModel()
{
    return ChangesDevsimTest::g_devices;
}

namespace ChangesDevsimTest {

const char *const camMac = "00:1C:27:5A:30:09";
const char *const nvrMac = "00:1C:27:5A:10:88";
const char *const dvrMac = "00:1C:27:5A:20:12";
const char *const nvrPassword = "Depot#2024";
const char *const dvrPassword = "Shop#2024x";
constexpr int waitMs = 30000;

} // namespace ChangesDevsimTest

class tst_Widget_Device_Online_Changes_Devsim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newCameraGetsItsFirstPassword();
    void recorderUpdateNeedsItsPassword();
    void sdkOnlyRecorderChangesThroughTheSdk();

private:
    // A new search; the row of the MAC once the search ended.
    KTEquipment *searchFor(const QString &mac);
    bool searchSettled() const;
    int rowIndex(const KTEquipment *row) const;

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    Model_ServiceLocator m_locator;
    std::unique_ptr<KTEquipmentModel> m_devices;
    std::unique_ptr<Widget_Device_Online> m_page;
    std::function<void(QWidget *)> m_act;
};

void tst_Widget_Device_Online_Changes_Devsim::initTestCase()
{
    const QString why = NetnsGuard::skipReason("lo");
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    const QJsonObject rules{{"min_length", 8},
                            {"max_length", 16},
                            {"character_combinations_num", 2},
                            {"character_combinations", QJsonArray{"alpha", "ALPHA", "digit", "special"}}};
    const QJsonObject cam{{"id", "cam"},
                          {"name", "New Camera"},
                          {"class", "ipc"},
                          {"mac", ChangesDevsimTest::camMac},
                          {"multicast", true},
                          {"sdk_discovery", false},
                          {"activated", false},
                          {"password_rules", rules},
                          {"users", QJsonArray{DevsimProcess::user("admin", "")}}};
    const QJsonObject nvr{{"id", "nvr"},
                          {"name", "Depot NVR"},
                          {"class", "nvr"},
                          {"channels", 8},
                          {"mac", ChangesDevsimTest::nvrMac},
                          {"multicast", true},
                          {"users", QJsonArray{DevsimProcess::user("admin", ChangesDevsimTest::nvrPassword)}}};
    const QJsonObject dvr{{"id", "dvr"},
                          {"name", "Shop DVR"},
                          {"class", "dvr"},
                          {"channels", 4},
                          {"analog_channels", 4},
                          {"mac", ChangesDevsimTest::dvrMac},
                          {"users", QJsonArray{DevsimProcess::user("admin", ChangesDevsimTest::dvrPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"discovery_port", 0}, {"devices", QJsonArray{cam, nvr, dvr}}}),
             qPrintable(m_devsim.errorText()));
    const int discovery = m_devsim.control(QJsonObject{{"cmd", "ports"}}).value("discovery").toInt();
    QVERIFY(discovery > 0);
    QVERIFY(pointSdkSearchAt(m_dir.path(), quint16(discovery), 1500));
    Model_ServiceLocator::createCoreObjects(&m_locator);
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.devices.debug=true"));
}

void tst_Widget_Device_Online_Changes_Devsim::init()
{
    m_devices = std::make_unique<KTEquipmentModel>();
    ChangesDevsimTest::g_devices = m_devices.get();
    m_act = nullptr;
    m_page = std::make_unique<Widget_Device_Online>();
    m_page->setSearchTimeouts(ChangesDevsimTest::waitMs, ChangesDevsimTest::waitMs);
    m_page->setDialogRunner(OnlineDialogTest::actingDialogRunner(this, &m_act));
}

void tst_Widget_Device_Online_Changes_Devsim::cleanup()
{
    m_page.reset();
    ChangesDevsimTest::g_devices = nullptr;
    m_devices.reset();
}

bool tst_Widget_Device_Online_Changes_Devsim::searchSettled() const
{
    if (!m_page->isSearchIdle())
        return false;
    // The early end's short clean-up of pending requests has run.
    for (const QTimer *timer : m_page->findChildren<QTimer *>()) {
        if (timer->isSingleShot() && timer->interval() == 100 && timer->isActive())
            return false;
    }
    return true;
}

KTEquipment *tst_Widget_Device_Online_Changes_Devsim::searchFor(const QString &mac)
{
    m_page->refresh();
    (void)QTest::qWaitFor([this] { return searchSettled(); }, ChangesDevsimTest::waitMs + 5000);
    for (KTEquipment *row : m_page->model()->rowList()) {
        if (row->m_Mac == mac)
            return row;
    }
    return nullptr;
}

int tst_Widget_Device_Online_Changes_Devsim::rowIndex(const KTEquipment *row) const
{
    return m_page->model()->rowList().indexOf(const_cast<KTEquipment *>(row));
}

void tst_Widget_Device_Online_Changes_Devsim::newCameraGetsItsFirstPassword()
{
    KTEquipment *row = searchFor(QString::fromLatin1(ChangesDevsimTest::camMac));
    QVERIFY(row != nullptr);
    QVERIFY(!row->m_bActivated);
    QSignalSpy added(m_page.get(), &Widget_Device_Online::AddOnlineDeviceRequest);
    const QString password = QStringLiteral("Gate2024pass");
    m_act = [password](QWidget *content) {
        auto *dialog = qobject_cast<widget_Device_Initialize *>(content);
        QVERIFY(dialog != nullptr);
        dialog->passwordEdit()->setText(password);
        dialog->confirmEdit()->setText(password);
        dialog->saveButton()->click();
    };
    m_page->EidtedDevInfoRespone(rowIndex(row));
    QTRY_COMPARE_WITH_TIMEOUT(added.count(), 1, ChangesDevsimTest::waitMs);
    QCOMPARE(m_page->rowsToAdd(), QList<KTEquipment *>{row});
    QCOMPARE(row->m_Password, password);

    const QJsonObject state = m_devsim.control(QJsonObject{{"cmd", "password"}, {"device", "cam"}});
    QVERIFY(state.value("activated").toBool());
    QCOMPARE(state.value("password_sets").toInt(), 1);
    // The next search finds it activated.
    row = searchFor(QString::fromLatin1(ChangesDevsimTest::camMac));
    QVERIFY(row != nullptr);
    QVERIFY(row->m_bActivated);
}

void tst_Widget_Device_Online_Changes_Devsim::recorderUpdateNeedsItsPassword()
{
    KTEquipment *row = searchFor(QString::fromLatin1(ChangesDevsimTest::nvrMac));
    QVERIFY(row != nullptr);
    QVERIFY(!row->m_DevId.empty());
    const auto update = [this](const QString &password) {
        m_act = [password](QWidget *content) {
            auto *dialog = qobject_cast<widget_Device_Initialize *>(content);
            QVERIFY(dialog != nullptr);
            dialog->passwordEdit()->setText(password);
            dialog->ipEdit()->setText(QStringLiteral("127.0.0.5"));
            dialog->saveButton()->click();
        };
    };

    QSignalSpy stopped(m_page.get(), &Widget_Device_Online::StopWaitForDialgRequest);
    {
        LogCapture log;
        update(QStringLiteral("Wrong#2024"));
        m_page->EidtedDevInfoRespone(rowIndex(row));
        QTRY_VERIFY_WITH_TIMEOUT(!log.lines().filter(QStringLiteral(" Modify Net fail :AUTH_FAILED")).isEmpty(),
                                 ChangesDevsimTest::waitMs);
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(QLatin1String("Wrong#2024")), qPrintable(line));
    }
    QVERIFY(stopped.count() >= 1);
    QVERIFY(!m_page->replyWaitTimer()->isActive());
    QVERIFY(m_page->isSearchIdle());
    row = searchFor(QString::fromLatin1(ChangesDevsimTest::nvrMac));
    QVERIFY(row != nullptr);
    QCOMPARE(row->m_Ip, QStringLiteral("127.0.0.1"));

    // With its password the update is applied and a new search starts.
    update(QString::fromLatin1(ChangesDevsimTest::nvrPassword));
    m_page->EidtedDevInfoRespone(rowIndex(row));
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->isSearchIdle(), ChangesDevsimTest::waitMs);
    (void)QTest::qWaitFor([this] { return searchSettled(); }, ChangesDevsimTest::waitMs + 5000);
    row = nullptr;
    for (KTEquipment *candidate : m_page->model()->rowList()) {
        if (candidate->m_Mac == QLatin1String(ChangesDevsimTest::nvrMac))
            row = candidate;
    }
    QVERIFY(row != nullptr);
    QCOMPARE(row->m_Ip, QStringLiteral("127.0.0.5"));
}

void tst_Widget_Device_Online_Changes_Devsim::sdkOnlyRecorderChangesThroughTheSdk()
{
    KTEquipment *row = searchFor(QString::fromLatin1(ChangesDevsimTest::dvrMac));
    QVERIFY(row != nullptr);
    QVERIFY(row->m_DevId.empty());
    const quint16 webPort = row->m_WebPort;
    const quint16 mediaPort = row->m_MediaPort;
    const auto change = [=](const QString &password) {
        m_act = [=](QWidget *content) {
            auto *dialog = qobject_cast<widget_device_modify_new *>(content);
            QVERIFY(dialog != nullptr);
            dialog->dhcpCheck()->setChecked(false);
            dialog->ipEdit()->setText(QStringLiteral("127.0.0.7"));
            dialog->maskEdit()->setText(QStringLiteral("255.0.0.0"));
            dialog->gatewayEdit()->setText(QStringLiteral("127.0.0.1"));
            dialog->webPortEdit()->setText(QString::number(webPort));
            dialog->mediaPortEdit()->setText(QString::number(mediaPort));
            dialog->userEdit()->setText(QStringLiteral("admin"));
            dialog->passwordEdit()->setText(password);
            dialog->okButton()->click();
        };
    };

    // Refused by the device: "operation failed", no new search.
    change(QStringLiteral("Wrong#2024"));
    m_page->EidtedDevInfoRespone(rowIndex(row));
    QVERIFY(m_page->isSearchIdle());
    QVERIFY(m_page->model()->rowCount() > 0);
    QCOMPARE(OnlineDialogTest::noticeText(), LanguageTable::text(1020));

    // Accepted: a new search shows the device at its new address.
    change(QString::fromLatin1(ChangesDevsimTest::dvrPassword));
    m_page->EidtedDevInfoRespone(rowIndex(row));
    QVERIFY(!m_page->isSearchIdle());
    (void)QTest::qWaitFor([this] { return searchSettled(); }, ChangesDevsimTest::waitMs + 5000);
    row = nullptr;
    for (KTEquipment *candidate : m_page->model()->rowList()) {
        if (candidate->m_Mac == QLatin1String(ChangesDevsimTest::dvrMac))
            row = candidate;
    }
    QVERIFY(row != nullptr);
    QCOMPARE(row->m_Ip, QStringLiteral("127.0.0.7"));
    const QJsonArray changes = m_devsim.control(QJsonObject{{"cmd", "network"}, {"device", "dvr"}})
                                   .value("changes")
                                   .toArray();
    QCOMPARE(changes.size(), 2);
    QVERIFY(!changes.at(0).toObject().value("accepted").toBool());
    QVERIFY(changes.at(1).toObject().value("accepted").toBool());
}

QTEST_MAIN(tst_Widget_Device_Online_Changes_Devsim)
#include "tst_widget_device_online_changes_devsim.moc"

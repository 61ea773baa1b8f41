// Changes of one found device from the LAN search page: the first password
// and the two-step network update over sealed multicast requests, the
// network change through the SDK search, password recovery over HTTP and the
// P2P id code. A test-side device with its own key pair answers: it opens the
// page's requests with its key and seals its answers for the page's key,
// which are fed to recv_search. Its HTTP side is a scripted device on
// 127.0.0.1. Dialogs are driven through the page's dialog runner.
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/httparam.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/ktequipment.h"
#include "devices/ktmulticastsearch.h"
#include "devices/ktonlinedevicesmodel.h"
#include "devices/multicast.pb.h"
#include "devices/multicastdatagram.h"
#include "devices/widget_device_initialize.h"
#include "devices/widget_device_modify_new.h"
#include "devices/widget_device_online.h"
#include "devices/widget_qbarcode.h"
#include "services/dev_info_s.h"
#include "services/devicepassword/recoverpswusepage.h"
#include "services/ktequipmentmodel.h"
#include "onlinedialogtestsupport.h"
#include "onlinepageintake.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include "support/logcapture.h"
#include "support/multicastdevice.h"
#include "support/netnsguard.h"
#include "support/scriptedhttpdevice.h"
#include "support/sdksearchini.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

namespace ChangesTest {
KTEquipmentModel *g_devices = nullptr;
} // namespace ChangesTest

// The configured devices as the locator hands them out.
KTEquipmentModel *Model_ServiceLocator::getEquipmentModel()
{
    return ChangesTest::g_devices;
}

namespace ChangesTest {

// A device of the maker on the LAN: its own key pair and id for the multicast
// exchange, its HTTP side on 127.0.0.1 answering by path.
struct LanDevice : MulticastTestDevice
{
    explicit LanDevice(const std::string &id) : MulticastTestDevice(id)
    {
        http.responder = [this](const ScriptedRequest &request) {
            QByteArray key = request.target;
            if (request.body.contains("base_salt"))
                key += "#salt";
            ScriptedAnswer answer = answers.value(key);
            if (answer.body.isEmpty())
                answer.body = R"({"result":"success","data":{}})";
            return answer;
        };
        webPort = http.start();
    }

    // The request of a datagram addressed to this device alone, opened with its key.
    bool open(const QByteArray &datagram, multicast::DecRequest &request) const
    {
        return openRequest(datagram, request, true);
    }

    ScriptedHttpDevice http{false};
    quint16 webPort = 0;
    // Answers by request target ("#salt" appended for the salt request).
    QHash<QByteArray, ScriptedAnswer> answers;
};

struct FoundAs
{
    FoundAs(const QString &address, quint16 media = 9000) : mac(address), mediaPort(media) {}
    QString mac;
    quint16 mediaPort = 9000;
    bool activated = false;
    QString p2pId;
};

multicast::DecReply searchAnswer(const LanDevice &device, const FoundAs &found)
{
    multicast::DecReply reply;
    reply.set_dev_id(device.devId());
    multicast::DeviceInfo *info = reply.mutable_search_device()->mutable_device_info();
    info->set_mac(found.mac.toStdString());
    info->set_wired_ip("127.0.0.1");
    info->set_wired_mask("255.0.0.0");
    info->set_wired_gw("127.0.0.254");
    info->set_web_port(device.webPort);
    info->set_media_port(found.mediaPort);
    info->set_dev_name("Gate Camera");
    info->set_p2pid(found.p2pId.toStdString());
    info->set_channel_number(1);
    info->set_activated(found.activated);
    info->set_support_modify_net(true);
    multicast::DeviceInfoLimit_StringRule *rule = reply.mutable_search_device()->mutable_device_info_limit()->mutable_password_rule();
    rule->set_min_length(8);
    rule->set_max_length(16);
    return reply;
}

const char *const newPassword = "Gate2024pass";

DeviceIteminfo *configuredDevice(qulonglong id, const QString &mac, const QString &address, int port)
{
    auto *device = new DeviceIteminfo(false);
    device->ID = id;
    device->Name = QStringLiteral("configured %1").arg(id);
    device->Address = address;
    device->Port = static_cast<quint16>(port);
    device->m_MacAddr = mac;
    device->Password = QStringLiteral("old");
    // A vendor no dispatch knows: a login reaches no network.
    device->FactoryType = 99;
    device->GroupID = static_cast<qint64>(1000 + id);
    return device;
}

} // namespace ChangesTest

using ChangesTest::FoundAs;
using ChangesTest::LanDevice;

class tst_Widget_Device_Online_Changes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstPasswordAddsTheDevice();
    void firstPasswordFailureCodes_data();
    void firstPasswordFailureCodes();
    void firstPasswordOfAConfiguredDevice_data();
    void firstPasswordOfAConfiguredDevice();
    void firstPasswordThenNetworkUpdate();
    void rowOfASortedTableIsItsOwnDevice();
    void unsealableRequestChangesNothing();
    void networkUpdate_data();
    void networkUpdate();
    void networkUpdateFailures_data();
    void networkUpdateFailures();
    void answersOfOtherDevicesAreIgnored_data();
    void answersOfOtherDevicesAreIgnored();
    void lateAnswerAfterTheWait();
    void sdkOnlyDeviceGetsTheNetworkDialog();
    void recoveryOpensAfterAllFiveReplies_data();
    void recoveryOpensAfterAllFiveReplies();
    void recoveryStopsOnAFailedReply_data();
    void recoveryStopsOnAFailedReply();
    void recoveryResetResult_data();
    void recoveryResetResult();
    void unsealedResetSendsNothing();
    void p2pIdCode();

private:
    // Feeds the device's search answer and waits for its row.
    KTEquipment *find(LanDevice &device, const FoundAs &found);
    int rowIndex(const KTEquipment *row) const;
    // Edits a found row: the initialisation dialog gets the password (and,
    // with changeNetwork, the address) and is saved.
    void editRow(int row, const QString &password, bool changeNetwork = false,
                 const QString &newIp = QString());
    QList<QByteArray> sentTo(const LanDevice &device) const;

    QTemporaryDir m_dir;
    QUdpSocket m_silentDiscovery;
    Model_ServiceLocator m_locator;
    std::unique_ptr<KTEquipmentModel> m_devices;
    std::unique_ptr<Widget_Device_Online> m_page;
    QList<QByteArray> m_sent;
    QStringList m_titles;
    std::function<void(QWidget *)> m_act;
};

void tst_Widget_Device_Online_Changes::initTestCase()
{
    const QString why = NetnsGuard::skipReason("lo");
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The SDK search asks a loopback port nobody answers and never ends by itself.
    QVERIFY(m_silentDiscovery.bind(QHostAddress(QHostAddress::LocalHost), 0));
    QVERIFY(pointSdkSearchAt(m_dir.path(), m_silentDiscovery.localPort(), 60000));
    Model_ServiceLocator::createCoreObjects(&m_locator);
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.devices.debug=true"));
}

void tst_Widget_Device_Online_Changes::init()
{
    m_devices = std::make_unique<KTEquipmentModel>();
    ChangesTest::g_devices = m_devices.get();
    m_sent.clear();
    m_titles.clear();
    m_act = nullptr;
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
    m_page = std::make_unique<Widget_Device_Online>();
    m_page->setSearchTimeouts(60000, 60000);
    m_page->model()->clearRows();
    connect(m_page->multicastWorker(), &ktMulticastSearch::sendData, this,
            [this](const QByteArray &datagram) { m_sent << datagram; });
    m_page->setDialogRunner(OnlineDialogTest::actingDialogRunner(this, &m_act, &m_titles));
}

void tst_Widget_Device_Online_Changes::cleanup()
{
    m_page.reset();
    ChangesTest::g_devices = nullptr;
    m_devices.reset();
}

KTEquipment *tst_Widget_Device_Online_Changes::find(LanDevice &device, const FoundAs &found)
{
    if (!OnlinePageIntake::feed(*m_page, device.replyDatagram(ChangesTest::searchAnswer(device, found), m_page->ownPublicKey())))
        return nullptr;
    KTEquipment *row = nullptr;
    const auto rowOf = [&] {
        for (KTEquipment *candidate : m_page->model()->rowList()) {
            if (candidate->m_Mac == found.mac && candidate->m_DevId == device.devId())
                row = candidate;
        }
        return row != nullptr;
    };
    (void)QTest::qWaitFor(rowOf, 10000);
    return row;
}

int tst_Widget_Device_Online_Changes::rowIndex(const KTEquipment *row) const
{
    return m_page->model()->rowList().indexOf(const_cast<KTEquipment *>(row));
}

void tst_Widget_Device_Online_Changes::editRow(int row, const QString &password, bool changeNetwork,
                                              const QString &newIp)
{
    m_act = [=](QWidget *content) {
        auto *dialog = qobject_cast<widget_Device_Initialize *>(content);
        QVERIFY(dialog != nullptr);
        dialog->passwordEdit()->setText(password);
        dialog->confirmEdit()->setText(password);
        if (changeNetwork) {
            dialog->networkSwitch()->setStatus(true);
            dialog->ipEdit()->setText(newIp);
        }
        dialog->saveButton()->click();
    };
    m_page->EidtedDevInfoRespone(row);
    m_act = nullptr;
}

QList<QByteArray> tst_Widget_Device_Online_Changes::sentTo(const LanDevice &device) const
{
    QList<QByteArray> out;
    for (const QByteArray &datagram : m_sent) {
        multicast::DecRequest request;
        if (device.open(datagram, request))
            out << datagram;
    }
    return out;
}

void tst_Widget_Device_Online_Changes::firstPasswordAddsTheDevice()
{
    LanDevice camera("cam-1");
    KTEquipment *row = find(camera, FoundAs{QStringLiteral("00:1C:27:00:00:01")});
    QVERIFY(row != nullptr);
    QSignalSpy added(m_page.get(), &Widget_Device_Online::AddOnlineDeviceRequest);

    editRow(rowIndex(row), QString::fromLatin1(ChangesTest::newPassword));
    QCOMPARE(m_titles, QStringList{LanguageTable::text(609)});
    const QList<QByteArray> sent = sentTo(camera);
    QCOMPARE(sent.size(), 1);
    multicast::DecRequest request;
    QVERIFY(camera.open(sent.first(), request));
    QVERIFY(request.has_set_password());
    QCOMPARE(request.set_password().password(), std::string(ChangesTest::newPassword));
    multicast::Multicast outer;
    QVERIFY(MulticastDatagram::unframe(sent.first(), outer));
    QCOMPARE(outer.key(), m_page->ownPublicKey());
    QVERIFY(m_page->replyWaitTimer()->isActive());

    QVERIFY(OnlinePageIntake::feed(*m_page, camera.setPasswordAnswer(0, m_page->ownPublicKey())));
    QCOMPARE(added.count(), 1);
    QCOMPARE(m_page->rowsToAdd(), QList<KTEquipment *>{row});
    QCOMPARE(row->m_User, QStringLiteral("admin"));
    QCOMPARE(row->m_Password, QString::fromLatin1(ChangesTest::newPassword));
    QVERIFY(row->m_bActivated);
    QVERIFY(!m_page->replyWaitTimer()->isActive());

    // The same answer again is a repeat: nothing is added twice.
    QVERIFY(OnlinePageIntake::feed(*m_page, camera.setPasswordAnswer(0, m_page->ownPublicKey())));
    QCOMPARE(added.count(), 1);
    QCOMPARE(sentTo(camera).size(), 1);
}

void tst_Widget_Device_Online_Changes::firstPasswordFailureCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("line");
    QTest::newRow("1") << 1 << " Modify Password fail :NO_SUPPORT";
    QTest::newRow("2") << 2 << " Modify Password fail :CHECK_ERROR";
    QTest::newRow("3") << 3 << " Modify Password fail :KEY_ERROR";
    QTest::newRow("4") << 4 << " Modify Password fail :RULE_NOT_MET";
    QTest::newRow("5") << 5 << " Modify Password fail :WEAK_PWD_DICT";
    QTest::newRow("6") << 6 << " Modify Password fail :ACTIVATED";
    QTest::newRow("unnamed") << 9 << QString();
}

void tst_Widget_Device_Online_Changes::firstPasswordFailureCodes()
{
    QFETCH(int, code);
    QFETCH(QString, line);
    LanDevice camera("cam-1");
    KTEquipment *row = find(camera, FoundAs{QStringLiteral("00:1C:27:00:00:01")});
    QVERIFY(row != nullptr);
    QSignalSpy added(m_page.get(), &Widget_Device_Online::AddOnlineDeviceRequest);
    QSignalSpy stopped(m_page.get(), &Widget_Device_Online::StopWaitForDialgRequest);
    editRow(rowIndex(row), QString::fromLatin1(ChangesTest::newPassword));
    QCOMPARE(sentTo(camera).size(), 1);
    {
        LogCapture log;
        QVERIFY(OnlinePageIntake::feed(*m_page, camera.setPasswordAnswer(code, m_page->ownPublicKey())));
        const QStringList failures = log.lines().filter(QStringLiteral("Modify Password fail"));
        QCOMPARE(failures, line.isEmpty() ? QStringList() : QStringList{line});
        for (const QString &logged : log.lines())
            QVERIFY2(!logged.contains(QLatin1String(ChangesTest::newPassword)), qPrintable(logged));
    }
    QCOMPARE(added.count(), 0);
    QVERIFY(stopped.count() >= 1);
    QVERIFY(!m_page->replyWaitTimer()->isActive());
    QVERIFY(!row->m_bActivated);

    // The request stays open: a later success is still taken.
    QVERIFY(OnlinePageIntake::feed(*m_page, camera.setPasswordAnswer(0, m_page->ownPublicKey())));
    QCOMPARE(added.count(), 1);
}

void tst_Widget_Device_Online_Changes::firstPasswordOfAConfiguredDevice_data()
{
    QTest::addColumn<QString>("foundMac");
    QTest::addColumn<QList<int>>("relogged");
    // Configured: 1 the same MAC as the session writes it, 2 another MAC,
    // 3 no MAC but the found device's address and media port.
    QTest::newRow("same MAC") << "00:1c:27:00:00:01" << QList<int>{1};
    QTest::newRow("found without MAC matches no MAC") << "" << QList<int>{};
}

void tst_Widget_Device_Online_Changes::firstPasswordOfAConfiguredDevice()
{
    QFETCH(QString, foundMac);
    QFETCH(QList<int>, relogged);
    m_devices->addDevice(ChangesTest::configuredDevice(1, "00-1C-27-00-00-01", "10.0.0.9", 9100), false);
    m_devices->addDevice(ChangesTest::configuredDevice(2, "00-1C-27-00-00-02", "10.0.0.8", 9100), false);
    m_devices->addDevice(ChangesTest::configuredDevice(3, QString(), "127.0.0.1", 9001), false);
    LanDevice camera("cam-1");
    FoundAs found{foundMac, 9001};
    KTEquipment *row = find(camera, found);
    QVERIFY(row != nullptr);
    QSignalSpy added(m_page.get(), &Widget_Device_Online::AddOnlineDeviceRequest);

    editRow(rowIndex(row), QString::fromLatin1(ChangesTest::newPassword));
    QVERIFY(OnlinePageIntake::feed(*m_page, camera.setPasswordAnswer(0, m_page->ownPublicKey())));

    // Configured already (by MAC or by address and port): logged in again, not added.
    QCOMPARE(added.count(), 0);
    for (qulonglong id : {1ULL, 2ULL, 3ULL}) {
        DeviceIteminfo *device = m_devices->findDeviceById(id);
        const bool expected = relogged.contains(int(id));
        QCOMPARE(device->Password, expected ? QString::fromLatin1(ChangesTest::newPassword) : QStringLiteral("old"));
        QCOMPARE(device->m_conn != nullptr, expected);
    }
    QVERIFY(row->m_bActivated);
}

void tst_Widget_Device_Online_Changes::firstPasswordThenNetworkUpdate()
{
    LanDevice camera("cam-1");
    KTEquipment *row = find(camera, FoundAs{QStringLiteral("00:1C:27:00:00:01")});
    QVERIFY(row != nullptr);
    QSignalSpy added(m_page.get(), &Widget_Device_Online::AddOnlineDeviceRequest);
    editRow(rowIndex(row), QString::fromLatin1(ChangesTest::newPassword), true, QStringLiteral("192.0.2.66"));
    QCOMPARE(sentTo(camera).size(), 1);

    // The password's success starts the update with the new password.
    QVERIFY(OnlinePageIntake::feed(*m_page, camera.setPasswordAnswer(0, m_page->ownPublicKey())));
    QCOMPARE(added.count(), 1);
    QList<QByteArray> sent = sentTo(camera);
    QCOMPARE(sent.size(), 2);
    multicast::DecRequest first;
    QVERIFY(camera.open(sent.at(1), first));
    QVERIFY(first.has_update_info());
    QCOMPARE(first.update_info().username(), std::string("admin"));

    QVERIFY(OnlinePageIntake::feed(*m_page, camera.updateAnswer(0, "n2", m_page->ownPublicKey())));
    sent = sentTo(camera);
    QCOMPARE(sent.size(), 3);
    multicast::DecRequest second;
    QVERIFY(camera.open(sent.at(2), second));
    QCOMPARE(QByteArray::fromStdString(second.update_info().password_hash()),
             QCryptographicHash::hash(QByteArray(ChangesTest::newPassword) + "n2", QCryptographicHash::Sha256));
    QCOMPARE(second.update_info().device_info().wired_ip(), std::string("192.0.2.66"));
}

void tst_Widget_Device_Online_Changes::rowOfASortedTableIsItsOwnDevice()
{
    LanDevice first("cam-1");
    LanDevice second("cam-2");
    KTEquipment *firstRow = find(first, FoundAs{QStringLiteral("00:1C:27:00:00:01"), 9001});
    QVERIFY(firstRow != nullptr);
    KTEquipment *secondRow = find(second, FoundAs{QStringLiteral("00:1C:27:00:00:02"), 9002});
    QVERIFY(secondRow != nullptr);
    QVERIFY(firstRow != secondRow);
    // Both share one address; whichever position the sort gave them, each
    // row's edit reaches its own device.
    for (LanDevice *device : {&second, &first}) {
        KTEquipment *row = device == &first ? firstRow : secondRow;
        m_sent.clear();
        editRow(rowIndex(row), QString::fromLatin1(ChangesTest::newPassword));
        QCOMPARE(m_sent.size(), 1);
        QCOMPARE(sentTo(*device).size(), 1);
    }
    // A row that does not exist opens nothing.
    m_titles.clear();
    m_page->EidtedDevInfoRespone(m_page->model()->rowCount());
    m_page->EidtedDevInfoRespone(-1);
    m_page->onRecoverPwdClicked(m_page->model()->rowCount());
    QVERIFY(m_titles.isEmpty());
}

void tst_Widget_Device_Online_Changes::unsealableRequestChangesNothing()
{
    DEV_INFO_S record;
    record.dev_id = "cam-9";
    record.dev_key = "0not-a-key";
    record.activated = false;
    m_page->sendSetPassword(&record, QString::fromLatin1(ChangesTest::newPassword));
    m_page->encodeModify_net(record.dev_id, QStringLiteral("admin"), QStringLiteral("pw"), &record);
    QVERIFY(m_sent.isEmpty());
    QVERIFY(!m_page->replyWaitTimer()->isActive());
}

void tst_Widget_Device_Online_Changes::networkUpdate_data()
{
    QTest::addColumn<QByteArray>("nonce");
    QTest::newRow("nonce") << QByteArray("n0\x00nce-7", 8);
    QTest::newRow("empty nonce") << QByteArray();
}

void tst_Widget_Device_Online_Changes::networkUpdate()
{
    QFETCH(QByteArray, nonce);
    LanDevice recorder("nvr-1");
    FoundAs found{QStringLiteral("00:1C:27:00:00:05")};
    found.activated = true;
    KTEquipment *row = find(recorder, found);
    QVERIFY(row != nullptr);
    const QString password = QStringLiteral("Current#1");
    editRow(rowIndex(row), password, true, QStringLiteral("192.0.2.77"));

    QList<QByteArray> sent = sentTo(recorder);
    QCOMPARE(sent.size(), 1);
    multicast::DecRequest first;
    QVERIFY(recorder.open(sent.at(0), first));
    QVERIFY(first.has_update_info());
    QCOMPARE(first.update_info().username(), std::string("admin"));
    QVERIFY(first.update_info().password_hash().empty());
    QVERIFY(first.update_info().has_device_info());
    QCOMPARE(first.update_info().device_info().ByteSizeLong(), size_t(0));

    QVERIFY(OnlinePageIntake::feed(*m_page, recorder.updateAnswer(0, nonce, m_page->ownPublicKey())));
    sent = sentTo(recorder);
    QCOMPARE(sent.size(), 2);
    multicast::DecRequest second;
    QVERIFY(recorder.open(sent.at(1), second));
    const multicast::DecRequest_UpdateInfo &update = second.update_info();
    QCOMPARE(update.username(), std::string("admin"));
    const QByteArray expectedHash = QCryptographicHash::hash(password.toUtf8() + nonce, QCryptographicHash::Sha256);
    QCOMPARE(QByteArray::fromStdString(update.password_hash()), expectedHash);
    QCOMPARE(QByteArray::fromStdString(update.nonce()), nonce);
    QCOMPARE(update.device_info().wired_ip(), std::string("192.0.2.77"));
    QCOMPARE(update.device_info().wired_mask(), std::string("255.0.0.0"));
    QCOMPARE(update.device_info().wired_gw(), std::string("127.0.0.254"));
    QVERIFY(m_page->isSearchIdle());

    // The final success starts a new search that shows the new address.
    QSignalSpy stopped(m_page.get(), &Widget_Device_Online::StopWaitForDialgRequest);
    QVERIFY(OnlinePageIntake::feed(*m_page, recorder.updateAnswer(0, QByteArray(), m_page->ownPublicKey())));
    QVERIFY(stopped.count() >= 1);
    QVERIFY(!m_page->isSearchIdle());
    QCOMPARE(m_page->model()->rowCount(), 0);
}

void tst_Widget_Device_Online_Changes::networkUpdateFailures_data()
{
    QTest::addColumn<bool>("onFirst");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("line");
    QTest::newRow("wrong password") << false << 3 << " Modify Net fail :AUTH_FAILED";
    QTest::newRow("not applied") << false << 4 << " Modify Net fail :UPDATE_FAILED";
    QTest::newRow("first request refused") << true << 1 << " Modify Net fail :NO_SUPPORT";
    QTest::newRow("first request, check error") << true << 2 << " Modify Net fail :CHECK_ERROR";
}

void tst_Widget_Device_Online_Changes::networkUpdateFailures()
{
    QFETCH(bool, onFirst);
    QFETCH(int, code);
    QFETCH(QString, line);
    LanDevice recorder("nvr-1");
    FoundAs found{QStringLiteral("00:1C:27:00:00:05")};
    found.activated = true;
    KTEquipment *row = find(recorder, found);
    QVERIFY(row != nullptr);
    const QString password = QStringLiteral("Wrong#1");
    editRow(rowIndex(row), password, true, QStringLiteral("192.0.2.77"));
    QCOMPARE(sentTo(recorder).size(), 1);
    if (!onFirst) {
        QVERIFY(OnlinePageIntake::feed(*m_page, recorder.updateAnswer(0, "n1", m_page->ownPublicKey())));
        QCOMPARE(sentTo(recorder).size(), 2);
    }
    QSignalSpy stopped(m_page.get(), &Widget_Device_Online::StopWaitForDialgRequest);
    {
        LogCapture log;
        QVERIFY(OnlinePageIntake::feed(*m_page, recorder.updateAnswer(code, QByteArray(), m_page->ownPublicKey())));
        QCOMPARE(log.lines().filter(QStringLiteral("Modify Net fail")), QStringList{line});
        for (const QString &logged : log.lines()) {
            QVERIFY2(!logged.contains(password), qPrintable(logged));
            QVERIFY2(!logged.contains(QLatin1String("n1")), qPrintable(logged));
        }
    }
    // The wait closes, no further request and no new search.
    QVERIFY(stopped.count() >= 1);
    QVERIFY(!m_page->replyWaitTimer()->isActive());
    QCOMPARE(sentTo(recorder).size(), onFirst ? 1 : 2);
    QVERIFY(m_page->isSearchIdle());
    QCOMPARE(m_page->model()->rowCount(), 1);
}

void tst_Widget_Device_Online_Changes::answersOfOtherDevicesAreIgnored_data()
{
    QTest::addColumn<QString>("sender");
    QTest::newRow("another device") << "other";
    QTest::newRow("the device's id sealed with another key") << "same id";
}

void tst_Widget_Device_Online_Changes::answersOfOtherDevicesAreIgnored()
{
    QFETCH(QString, sender);
    LanDevice recorder("nvr-1");
    LanDevice other(sender == "other" ? "nvr-2" : "nvr-1");
    FoundAs found{QStringLiteral("00:1C:27:00:00:05")};
    found.activated = true;
    KTEquipment *row = find(recorder, found);
    QVERIFY(row != nullptr);
    editRow(rowIndex(row), QStringLiteral("Current#1"), true, QStringLiteral("192.0.2.77"));
    QCOMPARE(sentTo(recorder).size(), 1);
    const int sentBefore = m_sent.size();

    QVERIFY(OnlinePageIntake::feed(*m_page, other.updateAnswer(0, "foreign", m_page->ownPublicKey())));
    QVERIFY(OnlinePageIntake::feed(*m_page, other.setPasswordAnswer(0, m_page->ownPublicKey())));
    QCOMPARE(m_sent.size(), sentBefore);

    // The addressed device's own answer still goes on.
    QVERIFY(OnlinePageIntake::feed(*m_page, recorder.updateAnswer(0, "own", m_page->ownPublicKey())));
    QCOMPARE(sentTo(recorder).size(), 2);
    multicast::DecRequest second;
    QVERIFY(recorder.open(sentTo(recorder).at(1), second));
    QCOMPARE(second.update_info().nonce(), std::string("own"));
    // A final success of another device starts no search.
    QVERIFY(OnlinePageIntake::feed(*m_page, other.updateAnswer(0, QByteArray(), m_page->ownPublicKey())));
    QVERIFY(m_page->isSearchIdle());
}

void tst_Widget_Device_Online_Changes::lateAnswerAfterTheWait()
{
    LanDevice camera("cam-1");
    KTEquipment *row = find(camera, FoundAs{QStringLiteral("00:1C:27:00:00:01")});
    QVERIFY(row != nullptr);
    m_page->setReplyWaitInterval(1);
    QSignalSpy added(m_page.get(), &Widget_Device_Online::AddOnlineDeviceRequest);
    QSignalSpy stopped(m_page.get(), &Widget_Device_Online::StopWaitForDialgRequest);
    editRow(rowIndex(row), QString::fromLatin1(ChangesTest::newPassword));
    QTRY_VERIFY(stopped.count() >= 1);
    QVERIFY(!m_page->replyWaitTimer()->isActive());
    QVERIFY(!m_page->multicastWorker()->receiving());

    QVERIFY(OnlinePageIntake::feed(*m_page, camera.setPasswordAnswer(0, m_page->ownPublicKey())));
    QCOMPARE(added.count(), 1);
}

void tst_Widget_Device_Online_Changes::sdkOnlyDeviceGetsTheNetworkDialog()
{
    LanDevice dvr("unused");
    const QJsonObject sdkDevice{{"ip", "127.0.0.1"},        {"web port", dvr.webPort}, {"media port", 9300},
                                {"mac addr", "00:1C:27:00:00:09"}, {"device name", "DVR"},   {"channel number", 8},
                                {"network mode", "static"}};
    const QByteArray text = QJsonDocument(sdkDevice).toJson(QJsonDocument::Compact);
    QCoreApplication::postEvent(m_page.get(), new QDevDataEvent(DevOpCode::SearchResult, text.constData(), m_page.get()));
    QTRY_COMPARE_WITH_TIMEOUT(m_page->model()->rowCount(), 1, 10000);

    QString opened;
    m_act = [&opened](QWidget *content) {
        auto *dialog = qobject_cast<widget_device_modify_new *>(content);
        QVERIFY(dialog != nullptr);
        opened = QStringLiteral("network");
        dialog->ipEdit()->setText(QStringLiteral("192.0.2.90"));
        dialog->maskEdit()->setText(QStringLiteral("255.255.255.0"));
        dialog->gatewayEdit()->setText(QStringLiteral("192.0.2.1"));
        dialog->webPortEdit()->setText(QStringLiteral("80"));
        dialog->mediaPortEdit()->setText(QStringLiteral("9300"));
        dialog->userEdit()->setText(QStringLiteral("admin"));
        dialog->passwordEdit()->setText(QStringLiteral("Secret#1"));
        dialog->okButton()->click();
    };
    // No SDK search holds the device here: the change fails, the dialog ends
    // and no new search starts.
    m_page->EidtedDevInfoRespone(0);
    QCOMPARE(opened, QStringLiteral("network"));
    QCOMPARE(m_titles, QStringList{LanguageTable::text(609)});
    QCOMPARE(OnlineDialogTest::noticeText(), LanguageTable::text(1020));
    QVERIFY(m_page->isSearchIdle());
    QCOMPARE(m_page->model()->rowCount(), 1);
    QVERIFY(m_sent.isEmpty());
}

namespace ChangesTest {

// The five preparation answers of a device that offers recovery.
void recoveryAnswers(LanDevice &device, const QList<int> &delays)
{
    const QByteArray key = QByteArray::fromStdString(device.publicKey());
    const QByteArray salt = QByteArray(32, 's').toBase64();
    const QList<QPair<QByteArray, QByteArray>> bodies{
        {"/API/Login/TransKey/Get",
         R"({"result":"success","data":{"Key_lists":[{"key":")" + key + R"(","seq":3}]}})"},
        {"/API/Login/TransKey/Get#salt",
         R"({"result":"success","data":{"Key_lists":[{"key":")" + salt + R"(","seq":4,"iter":1000}]}})"},
        {"/API/RecoverPassword/Authorization/Range",
         R"({"result":"success","data":{"mode":["Answer","SuperCode"]}})"},
        {"/API/RecoverPassword/Authorization/Get",
         R"({"result":"success","data":{"Question_lists":[{"id":1},{"id":2},{"id":3}]}})"},
        {"/API/AccountRules/Get", R"({"result":"success","data":{"password":{"min_len":8,"max_len":16}}})"}};
    for (int i = 0; i < bodies.size(); ++i) {
        ScriptedAnswer answer;
        answer.body = bodies.at(i).second;
        answer.delayMs = delays.value(i);
        device.answers.insert(bodies.at(i).first, answer);
    }
}

} // namespace ChangesTest

void tst_Widget_Device_Online_Changes::recoveryOpensAfterAllFiveReplies_data()
{
    // Delays of the key, salt, range, authorization and rules answers.
    QTest::addColumn<QList<int>>("delays");
    QTest::newRow("in order") << QList<int>{0, 40, 80, 120, 160};
    QTest::newRow("reversed") << QList<int>{160, 120, 80, 40, 0};
    QTest::newRow("key last") << QList<int>{200, 0, 20, 40, 60};
}

void tst_Widget_Device_Online_Changes::recoveryOpensAfterAllFiveReplies()
{
    QFETCH(QList<int>, delays);
    LanDevice recorder("nvr-1");
    FoundAs found{QStringLiteral("00:1C:27:00:00:05")};
    found.activated = true;
    KTEquipment *row = find(recorder, found);
    QVERIFY(row != nullptr);
    ChangesTest::recoveryAnswers(recorder, delays);
    const int before = recorder.http.requests.size();
    m_page->onRecoverPwdClicked(rowIndex(row));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.http.requests.size(), before + 5, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(m_titles, QStringList{LanguageTable::text(1915)}, 10000);
    // Opened on the fifth reply; cancelled, it sends nothing.
    QCOMPARE(m_page->httpPoster()->pendingCount(), 0);
    QCOMPARE(recorder.http.requests.size(), before + 5);
    QStringList paths;
    for (int i = before; i < recorder.http.requests.size(); ++i)
        paths << QString::fromLatin1(recorder.http.requests.at(i).target);
    paths.sort();
    QCOMPARE(paths, (QStringList{"/API/AccountRules/Get", "/API/Login/TransKey/Get", "/API/Login/TransKey/Get",
                                 "/API/RecoverPassword/Authorization/Get", "/API/RecoverPassword/Authorization/Range"}));
}

void tst_Widget_Device_Online_Changes::recoveryStopsOnAFailedReply_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("line");
    QTest::newRow("key") << QByteArray("/API/Login/TransKey/Get") << "Get Base X Public Failed!";
    QTest::newRow("salt") << QByteArray("/API/Login/TransKey/Get#salt") << "Get Base Salt Failed!";
    QTest::newRow("range") << QByteArray("/API/RecoverPassword/Authorization/Range")
                           << "Get Recover Password Auth Range Failed!";
    QTest::newRow("authorization") << QByteArray("/API/RecoverPassword/Authorization/Get")
                                   << "Get Recover Password Auth Failed!";
    QTest::newRow("rules") << QByteArray("/API/AccountRules/Get") << "recvPasswordRule";
}

void tst_Widget_Device_Online_Changes::recoveryStopsOnAFailedReply()
{
    QFETCH(QByteArray, target);
    QFETCH(QString, line);
    LanDevice recorder("nvr-1");
    FoundAs found{QStringLiteral("00:1C:27:00:00:05")};
    found.activated = true;
    KTEquipment *row = find(recorder, found);
    QVERIFY(row != nullptr);
    ChangesTest::recoveryAnswers(recorder, {0, 0, 0, 0, 0});
    recorder.answers[target].body = R"({"result":"fail"})";
    const int before = recorder.http.requests.size();
    LogCapture log;
    m_page->onRecoverPwdClicked(rowIndex(row));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.http.requests.size(), before + 5, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(m_page->httpPoster()->pendingCount(), 0, 10000);
    QVERIFY2(log.lines().filter(line).size() == 1, qPrintable(log.lines().join(QLatin1Char('|'))));
    QVERIFY(m_titles.isEmpty());
}

void tst_Widget_Device_Online_Changes::recoveryResetResult_data()
{
    QTest::addColumn<int>("res");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("notice");
    QTest::newRow("success") << 0 << "success" << 276;
    QTest::newRow("other result") << 0 << "fail" << 1020;
    QTest::newRow("failed request") << 1 << "" << 1020;
    QTest::newRow("no answer") << 2 << "" << 1020;
}

void tst_Widget_Device_Online_Changes::recoveryResetResult()
{
    QFETCH(int, res);
    QFETCH(QString, result);
    QFETCH(int, notice);
    LanDevice recorder("nvr-1");
    FoundAs found{QStringLiteral("00:1C:27:00:00:05")};
    found.activated = true;
    QVERIFY(find(recorder, found) != nullptr);
    DEV_INFO_S *record = m_page->foundList().front();
    m_page->dispatchHttpResp(QStringLiteral("http://127.0.0.1/API/RecoverPassword/Authorization/Set"), res, record,
                             178, QJsonObject{{"result", result}});
    QCOMPARE(OnlineDialogTest::noticeText(), LanguageTable::text(notice));
}

void tst_Widget_Device_Online_Changes::unsealedResetSendsNothing()
{
    LanDevice recorder("nvr-1");
    FoundAs found{QStringLiteral("00:1C:27:00:00:05")};
    found.activated = true;
    KTEquipment *row = find(recorder, found);
    QVERIFY(row != nullptr);
    ChangesTest::recoveryAnswers(recorder, {0, 0, 0, 0, 0});
    // The reset page ends accepted without a body it could seal.
    m_act = [](QWidget *content) {
        auto *page = qobject_cast<recoverPswUsePage *>(content);
        QVERIFY(page != nullptr);
        QVERIFY(page->resultBody().isEmpty());
        emit page->doneRequest(ResultAccepted, nullptr);
    };
    const int before = recorder.http.requests.size();
    m_page->onRecoverPwdClicked(rowIndex(row));
    QTRY_COMPARE_WITH_TIMEOUT(m_titles.size(), 1, 10000);
    QCOMPARE(OnlineDialogTest::noticeText(), LanguageTable::text(1020));
    QCOMPARE(m_page->httpPoster()->pendingCount(), 0);
    QCOMPARE(recorder.http.requests.size(), before + 5);
}

void tst_Widget_Device_Online_Changes::p2pIdCode()
{
    LanDevice camera("cam-1");
    FoundAs found{QStringLiteral("00:1C:27:00:00:01")};
    found.p2pId = QStringLiteral("ZLV2231C0005KT");
    KTEquipment *row = find(camera, found);
    QVERIFY(row != nullptr);
    QStringList shown;
    m_act = [&shown](QWidget *content) {
        auto *code = qobject_cast<Widget_QBarcode *>(content);
        QVERIFY(code != nullptr);
        shown << code->m_pP2PShowEdit->text();
    };
    m_page->GetP2PIDInfoRespone(rowIndex(row));
    m_page->GetP2PIDInfoRespone(m_page->model()->rowCount());
    QCOMPARE(m_titles, (QStringList{LanguageTable::text(608), LanguageTable::text(608)}));
    QCOMPARE(shown, (QStringList{QStringLiteral("ZLV2231C0005KT"), QString()}));
}

QTEST_MAIN(tst_Widget_Device_Online_Changes)
#include "tst_widget_device_online_changes.moc"

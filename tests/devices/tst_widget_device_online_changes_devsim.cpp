// Changes of found devices against devsim in a private network namespace:
// the page searches (multicast and the SDK search), a new camera gets its
// first password over multicast (checked against the camera's own rules,
// then its new address), a recorder's network update is refused for a wrong
// password and applied with the right one, and an SDK-only recorder gets its
// new address through the SDK. Each change shows in a new search. A found
// recorder's forgotten password is reset through recovery with each means it
// holds; refused set-password results and unreadable answers change nothing.
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/ktequipment.h"
#include "devices/ktonlinedevicesmodel.h"
#include "devices/widget_device_initialize.h"
#include "devices/widget_device_modify_new.h"
#include "devices/widget_device_online.h"
#include "services/devicepassword/recoverpswusepage.h"
#include "services/ktequipmentmodel.h"
#include "onlinedialogtestsupport.h"
#include "resetpagedriver.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include "support/devsimprocess.h"
#include "support/logcapture.h"
#include "support/netnsguard.h"
#include "support/sdksearchini.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace ChangesDevsimTest {
// Set by init() before the page is built and cleared by cleanup() once the page is gone. It is the
// only link between the fixture's model and the locator function below, which has no access to the
// test object.
KTEquipmentModel *g_devices = nullptr;
} // namespace ChangesDevsimTest

// The configured devices as the locator hands them out.
KTEquipmentModel *Model_ServiceLocator::getEquipmentModel()
{
    // Gives code in this program that asks the locator the model of the running case, and null
    // between cases. Being a definition of the member itself, it must stay the only one linked
    // into the test.
    return ChangesDevsimTest::g_devices;
}

namespace ChangesDevsimTest {

// The cases find their devices by these addresses, because the IP addresses change during the run.
// rowOf() compares the text exactly, so upper case and colons must stay as the page's rows hold
// them.
const char *const camMac = "00:1C:27:5A:30:09";
const char *const nvrMac = "00:1C:27:5A:10:88";
const char *const dvrMac = "00:1C:27:5A:20:12";
const char *const spareMac = "00:1C:27:5A:30:0B";
const char *const keeperMac = "00:1C:27:5A:10:8C";
const char *const nvrPassword = "Depot#2024";
const char *const dvrPassword = "Shop#2024x";
const char *const keeperPassword = "Keeper#2024";
const char *const keeperSuperCode = "SC-7731-QW";
// Upper limit of a wait, not a delay: the waits return as soon as their condition holds. init()
// gives the page the same limit, so awaitRow() adds 5000 ms on top to let the page's own time-out
// come first.
constexpr int waitMs = 30000;

// The keeper's recovery questions (ids) and their answers, held from the start.
const int keeperQuestions[3] = {2, 5, 9};
// Pairs with keeperQuestions by position. The reset page shows a question as language text 1915 +
// id, so ids 2, 5 and 9 appear as texts 1917, 1920 and 1924 and belong to "Rex", "Paris" and "Blue
// heron".
const char *const keeperAnswers[3] = {"Rex", "Paris", "Blue heron"};

// One POST to a device's web API on 127.0.0.1; the reply's JSON, its HTTP
// status and headers.
struct WebReply
{
    // Stays 0 when no HTTP answer came, which sets it apart from a refusal with a status of its
    // own.
    int status = 0;
    QJsonObject body;
    // Empty unless the device sent the header; webLoginWorks() and keeperCertificateFile() take an
    // empty token as a failed login.
    QByteArray token;
    QByteArray cookie;
};

// Blocks the caller but keeps the event loop running, since the reply is delivered in this same
// thread. The payload goes out wrapped as {"data": ...}. A missing answer or one that is not JSON
// gives an empty body, so callers check the fields they need and not an error code.
WebReply webPost(QNetworkAccessManager &network, int port, const char *path, const QJsonObject &data,
                 const QByteArray &token = QByteArray(), const QByteArray &cookie = QByteArray())
{
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(path))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // The first login steps have neither token nor cookie; only requests inside a session, such as
    // the certificate export, pass both on.
    if (!token.isEmpty())
        request.setRawHeader("X-csrftoken", token);
    if (!cookie.isEmpty())
        request.setRawHeader("Cookie", "session=" + cookie);
    QNetworkReply *reply =
        network.post(request, QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact));
    (void)QTest::qWaitFor([reply] { return reply->isFinished(); }, waitMs);
    WebReply out;
    // An absent status attribute converts to 0.
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = QJsonDocument::fromJson(reply->readAll()).object();
    out.token = reply->rawHeader("X-csrftoken");
    const QByteArray setCookie = reply->rawHeader("Set-Cookie");
    // "session=" has 8 characters, so the value starts at 8 and ends before the first semicolon:
    // in "session=abc; Path=/" the semicolon is at 11, the length is 11 - 8 = 3 and the cookie is
    // "abc".
    if (setCookie.startsWith("session="))
        out.cookie = setCookie.mid(8, setCookie.indexOf(';') - 8);
    // The results were copied into out above, so the reply can go when the event loop runs next.
    reply->deleteLater();
    return out;
}

// Logs in to the device's web API with the user's password, as a browser
// does (keyed answer to the device's challenge); a reply without a token
// when the device refused it.
WebReply webLogin(int port, const QString &password, QNetworkAccessManager &network)
{
    // The first request carries only the user name and fetches the challenge. Without a challenge
    // there is nothing to answer, and the reply goes back as it is for the caller to look for a
    // token.
    const WebReply first = webPost(network, port, "/API/Web/Login", QJsonObject{{"username", "admin"}});
    const QString challenge = first.body.value("data").toObject().value("challenge").toString();
    if (challenge.isEmpty())
        return first;
    // The key is the raw 32-byte SHA-256 digest of the password, not its hex text. The challenge
    // arrives as hex and is decoded before it is signed; the function takes the message first and
    // the key second. The proof goes back as 64 hex digits.
    const QByteArray key = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256);
    const QByteArray proof = QMessageAuthenticationCode::hash(QByteArray::fromHex(challenge.toLatin1()), key,
                                                              QCryptographicHash::Sha256)
                                 .toHex();
    // The challenge is returned unchanged as text beside the proof; only the proof depends on the
    // password.
    return webPost(network, port, "/API/Web/Login",
                   QJsonObject{{"username", "admin"},
                               {"challenge", challenge},
                               {"response", QString::fromLatin1(proof)}});
}

// Uses a network manager of its own for each try, so no cookie of an earlier session can make a
// wrong password look accepted. Both the status and the token must be there.
bool webLoginWorks(int port, const QString &password)
{
    QNetworkAccessManager network;
    const WebReply reply = webLogin(port, password, network);
    return reply.status == 200 && !reply.token.isEmpty();
}

} // namespace ChangesDevsimTest

// One devsim process serves the whole run, so what a case does to a device lasts: the new camera
// stays activated, the recorders keep their new addresses and the keeper keeps its last password.
// The page and the model, in contrast, are new for each data row. Qt Test runs the slots in the
// order declared here, and several cases build on that order.
class tst_Widget_Device_Online_Changes_Devsim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Needs the camera "cam" not yet activated and activates it, so it can pass only once per
    // devsim process. The refusal cases use "spare" for that reason.
    void newCameraGetsItsFirstPassword();
    void refusedFirstPasswordChangesNothing_data();
    void refusedFirstPasswordChangesNothing();
    void unreadableAnswersAreDropped_data();
    void unreadableAnswersAreDropped();
    void recorderUpdateNeedsItsPassword();
    void sdkOnlyRecorderRefusalsSendNothing_data();
    void sdkOnlyRecorderRefusalsSendNothing();
    void sdkOnlyRecorderChangesThroughTheSdk();
    void recoveryOfAFoundRecorder_data();
    void recoveryOfAFoundRecorder();
    void silentDevicesEndTheSearchByItsTimeOut_data();
    void silentDevicesEndTheSearchByItsTimeOut();

private:
    // A new search; the row of the MAC once the search ended.
    KTEquipment *searchFor(const QString &mac);
    // True only when the search is idle and its delayed clean-up is over.
    bool searchSettled() const;
    KTEquipment *rowOf(const QString &mac) const;
    // Waits until the running search has settled; the row of the device
    // with that MAC address, null when it did not answer.
    KTEquipment *awaitRow(const QString &mac);
    // The page's handlers take a row number, not a row.
    int rowIndex(const KTEquipment *row) const;
    QJsonArray lanRequests(const char *device);
    // Whether devsim's devices answer the multicast and the SDK searches.
    void setAnswering(const QStringList &multicast, const QStringList &sdk);
    // The keeper's certificate as its recovery set-up exported it, in a file
    // of the test's folder; exported over a web session once.
    QString keeperCertificateFile();

    // Declared before the devsim process, so the folder outlives it: members are destroyed in
    // reverse order.
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    Model_ServiceLocator m_locator;
    // Declared before m_page, so that even without cleanup() the page is destroyed first and the
    // model after it.
    std::unique_ptr<KTEquipmentModel> m_devices;
    std::unique_ptr<Widget_Device_Online> m_page;
    // What the running case does with the dialog the page opens. The dialog runner gets the
    // address of this member, so a case can set or replace the action after the page was built.
    std::function<void(QWidget *)> m_act;
    // The password in force on the keeper. Each successful recovery row updates it, and the next
    // login, also the one for the certificate export, uses it.
    QString m_keeperPassword = QString::fromLatin1(ChangesDevsimTest::keeperPassword);
    // Path of the exported file, empty until an export has succeeded.
    QString m_keeperCertificate;
    // The port devsim really listens on for searches; kept because the last case points the SDK
    // search at it again with other times.
    quint16 m_discoveryPort = 0;
};

// Starts the devices and everything that lives for the whole run. A skip or a failure here keeps
// Qt Test from running the cases.
void tst_Widget_Device_Online_Changes_Devsim::initTestCase()
{
    const QString why = NetnsGuard::skipReason("lo");
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
    // The cases compare shown texts with table entries by number, so the table must be loaded
    // before the first page exists.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Rules of the camera's own, apart from devsim's defaults.
    const QJsonObject rules{{"min_length", 9},
                            {"max_length", 18},
                            {"character_combinations_num", 3},
                            {"character_combinations", QJsonArray{"alpha", "ALPHA", "digit", "special"}}};
    // Found by multicast only, not activated and with an empty admin password. Its minimum length
    // of 9 and its three kinds of characters show up in the dialog's tool tip and decide which
    // password the first case may set.
    const QJsonObject cam{{"id", "cam"},
                          {"name", "New Camera"},
                          {"class", "ipc"},
                          {"mac", ChangesDevsimTest::camMac},
                          {"multicast", true},
                          {"sdk_discovery", false},
                          {"activated", false},
                          {"password_rules", rules},
                          {"users", QJsonArray{DevsimProcess::user("admin", "")}}};
    // Answers multicast and, as setAnswering() also switches it there, the SDK search. Its row
    // carries a device id, which sends its update over multicast.
    const QJsonObject nvr{{"id", "nvr"},
                          {"name", "Depot NVR"},
                          {"class", "nvr"},
                          {"channels", 8},
                          {"mac", ChangesDevsimTest::nvrMac},
                          {"multicast", true},
                          {"users", QJsonArray{DevsimProcess::user("admin", ChangesDevsimTest::nvrPassword)}}};
    // No multicast entry, so only the SDK search finds it and its row has no device id; that is
    // what leads to the other dialog in the SDK cases.
    const QJsonObject dvr{{"id", "dvr"},
                          {"name", "Shop DVR"},
                          {"class", "dvr"},
                          {"channels", 4},
                          {"analog_channels", 4},
                          {"mac", ChangesDevsimTest::dvrMac},
                          {"users", QJsonArray{DevsimProcess::user("admin", ChangesDevsimTest::dvrPassword)}}};
    // A second new camera, for the refused first passwords.
    QJsonObject spare = cam;
    // The copy keeps the camera's rules and its state without a password; only id, name and MAC
    // address must differ for devsim and rowOf() to tell the two apart.
    spare.insert("id", "spare");
    spare.insert("name", "Spare Camera");
    spare.insert("mac", ChangesDevsimTest::spareMac);
    // A recorder that answers both searches and holds every recovery means.
    QJsonArray questions;
    QJsonArray answers;
    for (int i = 0; i < 3; ++i) {
        // Questions and answers are filled in the same loop because the recovery set pairs them by
        // position.
        questions << ChangesDevsimTest::keeperQuestions[i];
        answers << ChangesDevsimTest::keeperAnswers[i];
    }
    // All three means are set up from the start, so the reset page has three modes to offer and
    // each recovery row can pick its own.
    const QJsonObject recovery{{"super_code", ChangesDevsimTest::keeperSuperCode},
                               {"iterations", 2000},
                               {"set", QJsonObject{{"questions", questions},
                                                   {"answers", answers},
                                                   {"certificate", true},
                                                   {"super_code", true}}}};
    const QJsonObject keeper{{"id", "keeper"},
                             {"name", "Keeper NVR"},
                             {"class", "nvr"},
                             {"channels", 4},
                             {"mac", ChangesDevsimTest::keeperMac},
                             {"multicast", true},
                             {"recovery", recovery},
                             {"users", QJsonArray{DevsimProcess::user("admin", ChangesDevsimTest::keeperPassword)}}};
    // No fixed discovery port is asked for (0); the one in use is read back just below, and the
    // SDK search can be pointed at it only then.
    QVERIFY2(m_devsim.start(QJsonObject{{"discovery_port", 0}, {"devices", QJsonArray{cam, nvr, dvr, spare, keeper}}}),
             qPrintable(m_devsim.errorText()));
    const int discovery = m_devsim.control(QJsonObject{{"cmd", "ports"}}).value("discovery").toInt();
    // A missing value converts to 0, so this also catches a failed control command.
    QVERIFY(discovery > 0);
    m_discoveryPort = quint16(discovery);
    // 1500 ms keeps the SDK part of an ordinary search short; the last case raises it to 60000 and
    // puts it back.
    QVERIFY(pointSdkSearchAt(m_dir.path(), m_discoveryPort, 1500));
    Model_ServiceLocator::createCoreObjects(&m_locator);
    // Notices get a show time of a minute, so that a case can still read the text after the step
    // that raised it.
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    // Several cases prove an outcome by a log line, so the debug output of this category has to be
    // on before the first search.
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.devices.debug=true"));
}

// Runs before each data row, not just before each case, so every row of a table starts with a new
// page and a spare camera without faults. A null set_password_result takes back the result code a
// row before had forced.
void tst_Widget_Device_Online_Changes_Devsim::init()
{
    // The spare camera answers as itself again, whatever a case before left.
    QVERIFY(m_devsim
                .control(QJsonObject{{"cmd", "lan"},
                                     {"device", "spare"},
                                     {"answers", true},
                                     {"garbled", false},
                                     {"foreign_key", false},
                                     {"set_password_result", QJsonValue::Null}})
                .value("ok")
                .toBool());
    // Without this, a notice of the row before could satisfy a check of this one, or break a check
    // for an empty notice.
    OnlineDialogTest::clearNotice();
    m_devices = std::make_unique<KTEquipmentModel>();
    // In place before the page is built, so that a call to the locator during its construction
    // finds the model.
    ChangesDevsimTest::g_devices = m_devices.get();
    m_act = nullptr;
    m_page = std::make_unique<Widget_Device_Online>();
    // Long enough for a search to end because its parts are done and not because time ran out; the
    // last case shortens these times on its own page.
    m_page->setSearchTimeouts(ChangesDevsimTest::waitMs, ChangesDevsimTest::waitMs);
    m_page->setDialogRunner(OnlineDialogTest::actingDialogRunner(this, &m_act));
}

void tst_Widget_Device_Online_Changes_Devsim::cleanup()
{
    // The page goes first while the model it can reach through the locator still exists; then the
    // pointer is cleared, and the model is destroyed last.
    m_page.reset();
    ChangesDevsimTest::g_devices = nullptr;
    m_devices.reset();
}

bool tst_Widget_Device_Online_Changes_Devsim::searchSettled() const
{
    // Idle alone is not enough: the page can report it while the timer checked below is still
    // running.
    if (!m_page->isSearchIdle())
        return false;
    // The early end's short clean-up of pending requests has run.
    for (const QTimer *timer : m_page->findChildren<QTimer *>()) {
        // The clean-up timer is recognised by its shape, single-shot with 100 ms, as it has no
        // name to look for. If the page's interval changes, this test must change with it, or the
        // search counts as settled too early.
        if (timer->isSingleShot() && timer->interval() == 100 && timer->isActive())
            return false;
    }
    return true;
}

// Returns a pointer into the model's current list, or null. A new search can replace the rows, so
// the cases fetch the row again after each one.
KTEquipment *tst_Widget_Device_Online_Changes_Devsim::rowOf(const QString &mac) const
{
    for (KTEquipment *row : m_page->model()->rowList()) {
        if (row->m_Mac == mac)
            return row;
    }
    return nullptr;
}

// Waits in stages: until the row is there or the search has ended without it, then until the
// multicast window has closed, then until everything has settled. A MAC address that does not
// answer therefore costs a whole search before null comes back.
KTEquipment *tst_Widget_Device_Online_Changes_Devsim::awaitRow(const QString &mac)
{
    (void)QTest::qWaitFor([this, &mac] { return searchSettled() || rowOf(mac) != nullptr; },
                          ChangesDevsimTest::waitMs + 5000);
    // Once the answer looked for is in, the rest of the multicast window
    // adds nothing the test reads: it ends at once, the rest of the search
    // (the SDK search, the checks of found devices) still runs to its end.
    if (rowOf(mac) != nullptr && m_page->multicastWindowActive()) {
        // An interval of 0 makes the window end at the next turn of the event loop, which the wait
        // below lets run.
        m_page->setMulticastWindowInterval(0);
        (void)QTest::qWaitFor([this] { return !m_page->multicastWindowActive(); }, ChangesDevsimTest::waitMs);
        // Puts the full window back, or the next search on this page would close before its
        // devices could answer.
        m_page->setMulticastWindowInterval(5000);
    }
    (void)QTest::qWaitFor([this] { return searchSettled(); }, ChangesDevsimTest::waitMs + 5000);
    // Looked up again because the rest of the search may have changed the list since the row was
    // first seen.
    return rowOf(mac);
}

// Relies on refresh() making the page busy before it returns; otherwise the first wait in
// awaitRow() would see a settled page and end at once.
KTEquipment *tst_Widget_Device_Online_Changes_Devsim::searchFor(const QString &mac)
{
    m_page->refresh();
    return awaitRow(mac);
}

int tst_Widget_Device_Online_Changes_Devsim::rowIndex(const KTEquipment *row) const
{
    // The list holds non-const pointers, so the cast only serves the comparison and nothing is
    // written through it. A row that is not in the list gives -1.
    return m_page->model()->rowList().indexOf(const_cast<KTEquipment *>(row));
}

// Returns what the simulated device itself recorded, searches included, so callers either clear
// the record first or skip entries of the kind "search".
QJsonArray tst_Widget_Device_Online_Changes_Devsim::lanRequests(const char *device)
{
    return m_devsim.control(QJsonObject{{"cmd", "lan_requests"}, {"device", QString::fromLatin1(device)}})
        .value("requests")
        .toArray();
}

// Sets both states outright: a device missing from a list is switched off, so an empty list
// silences that search altogether. The first loop leaves out the dvr, which has no multicast, and
// the second the two cameras, which have no SDK discovery.
void tst_Widget_Device_Online_Changes_Devsim::setAnswering(const QStringList &multicast, const QStringList &sdk)
{
    for (const char *id : {"cam", "nvr", "spare", "keeper"}) {
        const QString device = QString::fromLatin1(id);
        QVERIFY(m_devsim.control(QJsonObject{{"cmd", "lan"}, {"device", device}, {"answers", multicast.contains(device)}})
                    .value("ok")
                    .toBool());
    }
    for (const char *id : {"nvr", "dvr", "keeper"}) {
        const QString device = QString::fromLatin1(id);
        QVERIFY(m_devsim.control(QJsonObject{{"cmd", "discovery"}, {"device", device}, {"on", sdk.contains(device)}})
                    .value("ok")
                    .toBool());
    }
}

QString tst_Widget_Device_Online_Changes_Devsim::keeperCertificateFile()
{
    // The file stays in use for later calls, even when the password has changed since the export.
    if (!m_keeperCertificate.isEmpty())
        return m_keeperCertificate;
    QNetworkAccessManager network;
    const int port = m_devsim.httpPort("keeper");
    // Logs in with the password in force now. In the table's order the "answers" row has already
    // replaced the first password, so by the "certificate" row this is "Heron#Reset01".
    const ChangesDevsimTest::WebReply session = ChangesDevsimTest::webLogin(port, m_keeperPassword, network);
    // An empty path reports the failure; the calling case checks for it before it opens the page.
    if (session.token.isEmpty())
        return QString();
    const ChangesDevsimTest::WebReply exported = ChangesDevsimTest::webPost(
        network, port, "/API/RecoverPassword/Certificate/Export", QJsonObject(), session.token, session.cookie);
    const QString text = exported.body.value("data").toObject().value("certificate").toString();
    QFile file(m_dir.filePath(QStringLiteral("keeper.txt")));
    if (text.isEmpty() || !file.open(QIODevice::WriteOnly))
        return QString();
    file.write(text.toLatin1() + '\n');
    // Closed before the path is handed on, so the whole text is on disk when the reset page reads
    // it.
    file.close();
    // Remembered only after a complete export, so a failed one is tried again at the next call.
    m_keeperCertificate = file.fileName();
    return m_keeperCertificate;
}

void tst_Widget_Device_Online_Changes_Devsim::newCameraGetsItsFirstPassword()
{
    KTEquipment *row = searchFor(QString::fromLatin1(ChangesDevsimTest::camMac));
    QVERIFY(row != nullptr);
    QVERIFY(!row->m_bActivated);
    // Copied now, because the row is looked up anew after the change and then shows the new
    // address.
    const QString oldIp = row->m_Ip;
    const QString newIp = QStringLiteral("127.0.0.9");
    // Cleared after the search, so the count taken in the dialog starts from nothing and the step
    // list at the end holds this change only.
    m_devsim.control(QJsonObject{{"cmd", "lan_requests"}, {"device", "cam"}, {"clear", true}});

    // What the page hands on to be added, read when it asks.
    int added = 0;
    QString addedUser;
    QString addedPassword;
    connect(m_page.get(), &Widget_Device_Online::AddOnlineDeviceRequest, this, [&] {
        ++added;
        for (const KTEquipment *toAdd : m_page->rowsToAdd()) {
            addedUser = toAdd->m_User;
            addedPassword = toAdd->m_Password;
        }
    });
    const QString password = QStringLiteral("Gate2024pass");
    QString ruleTip;
    QString refusal;
    // Starts at -1 so that the check for 0 fails if the action never ran.
    int sentBeforeAccepted = -1;
    // Runs while the page's call below is inside its dialog, so the values it leaves in the locals
    // can be checked once that call returns.
    m_act = [&](QWidget *content) {
        auto *dialog = qobject_cast<widget_Device_Initialize *>(content);
        QVERIFY(dialog != nullptr);
        ruleTip = dialog->passwordEdit()->toolTip();
        // Two kinds of characters where the camera asks for three.
        dialog->passwordEdit()->setText(QStringLiteral("gate2024pass"));
        dialog->confirmEdit()->setText(QStringLiteral("gate2024pass"));
        // "gate2024pass" has 12 characters, within 9 to 18, but only small letters and digits: two
        // kinds where three are needed. Only that rule can refuse it, and the dialog must stay
        // open for the second try.
        dialog->saveButton()->click();
        refusal = OnlineDialogTest::noticeText();
        // Read between the two clicks: the refusal has to come from the dialog, with nothing sent
        // to the camera yet.
        sentBeforeAccepted = lanRequests("cam").size();
        // The capital G adds the third kind of character at the same length, so the same dialog
        // now accepts it.
        dialog->passwordEdit()->setText(password);
        dialog->confirmEdit()->setText(password);
        // Turned on so that the new address goes out together with the password; the update steps
        // checked below follow from it.
        dialog->networkSwitch()->setStatus(true);
        dialog->ipEdit()->setText(newIp);
        dialog->saveButton()->click();
    };
    m_page->EidtedDevInfoRespone(rowIndex(row));
    // The camera's rules, as its search answer carried them (the answer has
    // no place for the user-name rule).
    QCOMPARE(ruleTip.remove(QLatin1Char('\n')),
             QStringLiteral("9 to 18 characters. At least 3 kinds of characters: [a-z][A-Z][0-9][symbols]. "
                            "Symbols: ~!@#$%^&*()_+-= "));
    QCOMPARE(refusal, QStringLiteral("Use at least 3 of the 4 kinds of characters."));
    QCOMPARE(sentBeforeAccepted, 0);

    // Added with the password once the camera took it; then the update
    // moves it and a new search shows it at its new address.
    QTRY_COMPARE_WITH_TIMEOUT(added, 1, ChangesDevsimTest::waitMs);
    QCOMPARE(addedUser, QStringLiteral("admin"));
    QCOMPARE(addedPassword, password);
    // The page starts this search by itself after the update. It has to be seen running first,
    // since awaitRow() would take the idle page before it for a finished search.
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->isSearchIdle(), ChangesDevsimTest::waitMs);
    row = awaitRow(QString::fromLatin1(ChangesDevsimTest::camMac));
    QVERIFY(row != nullptr);
    QVERIFY(row->m_bActivated);
    QCOMPARE(row->m_Ip, newIp);
    // Shows that the camera really moved and did not have the expected address from the start.
    QVERIFY(oldIp != newIp);

    // The camera opened the sealed password, then the two steps of the update.
    QStringList steps;
    for (const QJsonValue &value : lanRequests("cam")) {
        const QJsonObject request = value.toObject();
        const QString kind = request.value("kind").toString();
        if (kind == QLatin1String("search"))
            continue;
        // A request without a result shows up as -1 and so cannot pass for the success code 0.
        steps << QStringLiteral("%1 %2").arg(kind).arg(request.value("result").toInt(-1));
        // The password may reach the camera only in sealed form, so its plain text must not occur
        // anywhere in the recorded request.
        QVERIFY(!QJsonDocument(request).toJson().contains(password.toUtf8()));
    }
    QCOMPARE(steps, (QStringList{"set_password 0", "update_info 0", "update_info 0"}));
    const QJsonObject state = m_devsim.control(QJsonObject{{"cmd", "password"}, {"device", "cam"}});
    QVERIFY(state.value("activated").toBool());
    // Exactly one: the refused first try and the update steps must not have set a password as
    // well.
    QCOMPARE(state.value("password_sets").toInt(), 1);
    // The camera logs in with its new password.
    QVERIFY(ChangesDevsimTest::webLoginWorks(m_devsim.httpPort("cam"), password));
}

void tst_Widget_Device_Online_Changes_Devsim::refusedFirstPasswordChangesNothing_data()
{
    // The code is what the spare camera is made to answer, the line what the page must log for it:
    // a forced 4, for example, must show as RULE_NOT_MET. The text is matched anywhere in a log
    // line.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("line");
    QTest::newRow("1") << 1 << " Modify Password fail :NO_SUPPORT";
    QTest::newRow("2") << 2 << " Modify Password fail :CHECK_ERROR";
    QTest::newRow("3") << 3 << " Modify Password fail :KEY_ERROR";
    QTest::newRow("4") << 4 << " Modify Password fail :RULE_NOT_MET";
    QTest::newRow("5") << 5 << " Modify Password fail :WEAK_PWD_DICT";
    QTest::newRow("6") << 6 << " Modify Password fail :ACTIVATED";
}

void tst_Widget_Device_Online_Changes_Devsim::refusedFirstPasswordChangesNothing()
{
    QFETCH(int, code);
    QFETCH(QString, line);
    // The forced result lasts until init() clears it for the next row, so each code is tried on a
    // camera that is still new.
    QVERIFY(m_devsim.control(QJsonObject{{"cmd", "lan"}, {"device", "spare"}, {"set_password_result", code}})
                .value("ok")
                .toBool());
    KTEquipment *row = searchFor(QString::fromLatin1(ChangesDevsimTest::spareMac));
    QVERIFY(row != nullptr);
    QVERIFY(!row->m_bActivated);
    // Both spies are set up after the search, so their counts belong to the password change alone.
    QSignalSpy added(m_page.get(), &Widget_Device_Online::AddOnlineDeviceRequest);
    QSignalSpy stopped(m_page.get(), &Widget_Device_Online::StopWaitForDialgRequest);
    // 13 characters of three kinds, which meets the camera's rules; the dialog lets it through and
    // the refusal comes from the device.
    const QString password = QStringLiteral("Spare2024pass");
    m_act = [password](QWidget *content) {
        auto *dialog = qobject_cast<widget_Device_Initialize *>(content);
        QVERIFY(dialog != nullptr);
        dialog->passwordEdit()->setText(password);
        dialog->confirmEdit()->setText(password);
        dialog->saveButton()->click();
    };
    LogCapture log;
    m_page->EidtedDevInfoRespone(rowIndex(row));
    QTRY_VERIFY_WITH_TIMEOUT(!log.lines().filter(line).isEmpty(), ChangesDevsimTest::waitMs);
    QVERIFY(stopped.count() >= 1);
    // The wait for a reply must be over because the refusal arrived, not still running towards its
    // time-out.
    QVERIFY(!m_page->replyWaitTimer()->isActive());
    QCOMPARE(added.count(), 0);
    // A password the device did not take must not stay on the row, from which it could be added
    // later.
    QVERIFY(row->m_Password.isEmpty());
    for (const QString &text : log.lines())
        QVERIFY2(!text.contains(password), qPrintable(text));
    const QJsonObject state = m_devsim.control(QJsonObject{{"cmd", "password"}, {"device", "spare"}});
    // The default true makes a missing value fail the check instead of counting as "not
    // activated".
    QVERIFY(!state.value("activated").toBool(true));
    QCOMPARE(state.value("password_sets").toInt(), 0);
}

void tst_Widget_Device_Online_Changes_Devsim::unreadableAnswersAreDropped_data()
{
    // The value is the name of devsim's switch itself and is used below as the key of the control
    // command.
    QTest::addColumn<QString>("fault");
    QTest::newRow("garbled") << "garbled";
    QTest::newRow("sealed for another key") << "foreign_key";
}

void tst_Widget_Device_Online_Changes_Devsim::unreadableAnswersAreDropped()
{
    QFETCH(QString, fault);
    // Only the spare camera gets the fault, so the same log and the same page can show that the
    // others are still read.
    QVERIFY(m_devsim.control(QJsonObject{{"cmd", "lan"}, {"device", "spare"}, {fault, true}}).value("ok").toBool());
    LogCapture log;
    // The other devices still show; the spare camera, found by multicast only, does not.
    QVERIFY(searchFor(QString::fromLatin1(ChangesDevsimTest::spareMac)) == nullptr);
    // A second search for a healthy device proves that the empty result above came from the fault
    // and not from a search that found nothing.
    QVERIFY(searchFor(QString::fromLatin1(ChangesDevsimTest::keeperMac)) != nullptr);
    QVERIFY(!log.lines().filter(QStringLiteral("decrypt fail")).isEmpty());
}

void tst_Widget_Device_Online_Changes_Devsim::recorderUpdateNeedsItsPassword()
{
    KTEquipment *row = searchFor(QString::fromLatin1(ChangesDevsimTest::nvrMac));
    QVERIFY(row != nullptr);
    // The device id shows that multicast found this recorder; that is the path whose password
    // check is tested here.
    QVERIFY(!row->m_DevId.empty());
    // Only prepares the action for the next dialog; nothing is sent until the page is asked to
    // edit the row.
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
        // The inner scope ends the capture before the later steps, so the log checks cover the
        // refused try alone.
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
    // A refused update must not start a search; the accepted one below is recognised by exactly
    // that.
    QVERIFY(m_page->isSearchIdle());
    // Asks the device anew, since the old row would show the old address even if the change had
    // gone through.
    row = searchFor(QString::fromLatin1(ChangesDevsimTest::nvrMac));
    QVERIFY(row != nullptr);
    QCOMPARE(row->m_Ip, QStringLiteral("127.0.0.1"));

    // With its password the update is applied and a new search starts.
    update(QString::fromLatin1(ChangesDevsimTest::nvrPassword));
    m_page->EidtedDevInfoRespone(rowIndex(row));
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->isSearchIdle(), ChangesDevsimTest::waitMs);
    row = awaitRow(QString::fromLatin1(ChangesDevsimTest::nvrMac));
    QVERIFY(row != nullptr);
    QCOMPARE(row->m_Ip, QStringLiteral("127.0.0.5"));
}

void tst_Widget_Device_Online_Changes_Devsim::sdkOnlyRecorderRefusalsSendNothing_data()
{
    // An empty notice means that the dialog refuses without a message; only the row with equal
    // ports expects a text.
    QTest::addColumn<QString>("ip");
    QTest::addColumn<bool>("equalPorts");
    QTest::addColumn<QString>("notice");
    QTest::newRow("equal ports") << "127.0.0.8" << true << "The web port and the media port must differ.";
    QTest::newRow("address of three parts") << "127.0.8" << false << "";
    QTest::newRow("part above 255") << "127.0.0.256" << false << "";
}

void tst_Widget_Device_Online_Changes_Devsim::sdkOnlyRecorderRefusalsSendNothing()
{
    QFETCH(QString, ip);
    QFETCH(bool, equalPorts);
    QFETCH(QString, notice);
    KTEquipment *row = searchFor(QString::fromLatin1(ChangesDevsimTest::dvrMac));
    QVERIFY(row != nullptr);
    // These three are copied so that the dialog can be filled, and the device compared, with the
    // values from before the try.
    const QString oldIp = row->m_Ip;
    const quint16 webPort = row->m_WebPort;
    const quint16 mediaPort = row->m_MediaPort;
    // Empties the record of network changes, so the count of 0 below speaks for this row alone.
    m_devsim.control(QJsonObject{{"cmd", "network"}, {"device", "dvr"}, {"clear", true}});
    int result = -1;
    m_act = [&](QWidget *content) {
        auto *dialog = qobject_cast<widget_device_modify_new *>(content);
        QVERIFY(dialog != nullptr);
        dialog->dhcpCheck()->setChecked(false);
        dialog->ipEdit()->setText(ip);
        // With equalPorts both fields get the media port. In the other rows the ports stay as they
        // are, so the address is the only thing that can be refused.
        dialog->webPortEdit()->setText(QString::number(equalPorts ? mediaPort : webPort));
        dialog->mediaPortEdit()->setText(QString::number(mediaPort));
        dialog->userEdit()->setText(QStringLiteral("admin"));
        dialog->passwordEdit()->setText(QString::fromLatin1(ChangesDevsimTest::dvrPassword));
        // Set up before the click, as it counts the times the dialog finishes.
        OnlineDialogTest::Done done(dialog);
        dialog->okButton()->click();
        // Copied out while the dialog exists: 0 means that it stayed open, and the starting value
        // -1 that the action did not run.
        result = done.count;
    };
    m_page->EidtedDevInfoRespone(rowIndex(row));
    // The dialog stays open: nothing went to the device, no new search.
    QCOMPARE(result, 0);
    QCOMPARE(OnlineDialogTest::noticeText(), notice);
    QVERIFY(m_page->isSearchIdle());
    // Asks the device and not the page: no change recorded, and address and port as before.
    const QJsonObject network = m_devsim.control(QJsonObject{{"cmd", "network"}, {"device", "dvr"}});
    QCOMPARE(network.value("changes").toArray().size(), 0);
    QCOMPARE(network.value("ip").toString(), oldIp);
    QCOMPARE(network.value("web port").toInt(), int(webPort));
}

void tst_Widget_Device_Online_Changes_Devsim::sdkOnlyRecorderChangesThroughTheSdk()
{
    KTEquipment *row = searchFor(QString::fromLatin1(ChangesDevsimTest::dvrMac));
    QVERIFY(row != nullptr);
    // Without a device id the page takes the way through the SDK and opens the other dialog,
    // widget_device_modify_new.
    QVERIFY(row->m_DevId.empty());
    const quint16 webPort = row->m_WebPort;
    const quint16 mediaPort = row->m_MediaPort;
    // Captures by value, so the action carries its own copies of both ports and the password when
    // the dialog opens later.
    const auto change = [=](const QString &password) {
        m_act = [=](QWidget *content) {
            auto *dialog = qobject_cast<widget_device_modify_new *>(content);
            QVERIFY(dialog != nullptr);
            dialog->dhcpCheck()->setChecked(false);
            dialog->ipEdit()->setText(QStringLiteral("127.0.0.7"));
            // With this mask the new address and the gateway lie in the same network, 127.0.0.0.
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
    // This change is carried out before the call returns, so its outcome can be checked without
    // waiting.
    m_page->EidtedDevInfoRespone(rowIndex(row));
    QVERIFY(m_page->isSearchIdle());
    // The list of found devices must survive the refusal.
    QVERIFY(m_page->model()->rowCount() > 0);
    QCOMPARE(OnlineDialogTest::noticeText(), LanguageTable::text(1020));

    // Accepted: a new search shows the device at its new address.
    change(QString::fromLatin1(ChangesDevsimTest::dvrPassword));
    m_page->EidtedDevInfoRespone(rowIndex(row));
    // Already running when the call returns, unlike the multicast update, whose reply has to be
    // awaited first.
    QVERIFY(!m_page->isSearchIdle());
    row = awaitRow(QString::fromLatin1(ChangesDevsimTest::dvrMac));
    QVERIFY(row != nullptr);
    QCOMPARE(row->m_Ip, QStringLiteral("127.0.0.7"));
    const QJsonArray changes = m_devsim.control(QJsonObject{{"cmd", "network"}, {"device", "dvr"}})
                                   .value("changes")
                                   .toArray();
    // The record is not cleared here: the refusals before it added nothing, so it holds the wrong
    // try first and the accepted one second.
    QCOMPARE(changes.size(), 2);
    QVERIFY(!changes.at(0).toObject().value("accepted").toBool());
    QVERIFY(changes.at(1).toObject().value("accepted").toBool());
}

void tst_Widget_Device_Online_Changes_Devsim::recoveryOfAFoundRecorder_data()
{
    // The row order matters. The refused row comes first and its password must not come into
    // force; each later row replaces the password that the row before left on the keeper.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("wrong");
    QTest::addColumn<QString>("password");
    // Modes by their UI texts; each reset leaves the next row a new password.
    QTest::newRow("wrong answer") << 1931 << true << QStringLiteral("Never#Set2026");
    QTest::newRow("answers") << 1931 << false << QStringLiteral("Heron#Reset01");
    QTest::newRow("certificate") << 1932 << false << QStringLiteral("Cert#Reset02");
    QTest::newRow("super code") << 1933 << false << QStringLiteral("Super#Reset03");
}

void tst_Widget_Device_Online_Changes_Devsim::recoveryOfAFoundRecorder()
{
    QFETCH(int, mode);
    QFETCH(bool, wrong);
    QFETCH(QString, password);
    // Fetched before the page opens, as the export needs a login of its own, and only for the mode
    // that uses it.
    const QString certificate = mode == 1932 ? keeperCertificateFile() : QString();
    QVERIFY(mode != 1932 || !certificate.isEmpty());
    KTEquipment *row = searchFor(QString::fromLatin1(ChangesDevsimTest::keeperMac));
    QVERIFY(row != nullptr);
    // The device's counters run on through all rows, so the checks below compare differences and
    // not totals.
    const QJsonObject before = m_devsim.control(QJsonObject{{"cmd", "password"}, {"device", "keeper"}});

    QString offered;
    int opened = 0;
    bool refusedInPlace = false;
    m_act = [&](QWidget *content) {
        auto *page = qobject_cast<recoverPswUsePage *>(content);
        QVERIFY(page != nullptr);
        // Counted so that the wait below can tell when the page has opened, and that it opened
        // once.
        ++opened;
        offered = ResetPageDriver::offeredModes(page);
        // Each question shown gets the answer held for it; a wrong one for the second.
        QStringList unknown;
        ResetPageDriver::Proof proof;
        // Finds the answer by the text shown, so the order of the questions does not matter. Text
        // 1920 is 1915 + 5, the id at position 1, and gives "Paris"; in the wrong row the second
        // question gets an "x" added, "Parisx" in that case.
        proof.answer = [&](int n, const QString &question) -> QString {
            for (int k = 0; k < 3; ++k) {
                if (question == LanguageTable::text(1915 + ChangesDevsimTest::keeperQuestions[k]))
                    return QString::fromLatin1(ChangesDevsimTest::keeperAnswers[k]) + (wrong && n == 2 ? "x" : "");
            }
            // Collected instead of checked on the spot, because this function has to return a
            // string; the check follows after the page is filled.
            unknown << question;
            return QString();
        };
        // Every proof is handed over whatever the mode; the mode passed to fill() says which one
        // the row is about.
        proof.certificateFile = certificate;
        proof.superCode = QString::fromLatin1(ChangesDevsimTest::keeperSuperCode);
        ResetPageDriver::fill(page, mode, password, proof);
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(QLatin1Char('|'))));
        // Must exist before the button is pressed, or an early finish of the page would go
        // uncounted.
        OnlineDialogTest::Done done(page);
        ResetPageDriver::press(page, 754);
        if (wrong) {
            // Refused: the page stays open with what was typed and names the
            // step that failed beside the answers; the operator cancels.
            const QLabel *tip = page->tipLabels().at(0);
            // The wait ends on either outcome, the tip or a closed page, so a page that closes
            // wrongly fails quickly. The conditions after it are read only if the page is still
            // there: it is not sending, the second answer still ends in "x" and the new password
            // is still in its field.
            refusedInPlace = QTest::qWaitFor([&] { return tip->text() == LanguageTable::text(2183) || done.count > 0; },
                                             ChangesDevsimTest::waitMs)
                             && done.count == 0 && !page->isSending()
                             && page->findChild<QLineEdit *>(QStringLiteral("m_pAnswerEdit2"))->text().endsWith('x')
                             && page->findChild<QLineEdit *>(QStringLiteral("m_pNewPwdEdit1"))->text() == password;
            ResetPageDriver::press(page, 28);
        }
        // The answers are hashed off the GUI thread.
        (void)QTest::qWaitFor([&done] { return done.count > 0; }, ChangesDevsimTest::waitMs);
    };
    LogCapture log;
    // Returns before the reset page exists; the page opens later from the event loop, so the
    // action above runs inside the wait that follows.
    m_page->onRecoverPwdClicked(rowIndex(row));
    // The reset page opens once the five replies are in.
    QTRY_COMPARE_WITH_TIMEOUT(opened, 1, ChangesDevsimTest::waitMs);
    // The driver ends each mode with a bar, the last one too.
    QCOMPARE(offered, LanguageTable::text(1931) + QLatin1Char('|') + LanguageTable::text(1932) + QLatin1Char('|')
                          + LanguageTable::text(1933) + QLatin1Char('|'));
    QTRY_COMPARE_WITH_TIMEOUT(OnlineDialogTest::noticeText(), LanguageTable::text(wrong ? 2183 : 276),
                              ChangesDevsimTest::waitMs);
    QCOMPARE(refusedInPlace, wrong);

    const QJsonObject after = m_devsim.control(QJsonObject{{"cmd", "password"}, {"device", "keeper"}});
    // The wrong row must count as one refused reset and no new password, the others as no refusal
    // and one new password.
    QCOMPARE(after.value("resets_refused").toInt() - before.value("resets_refused").toInt(), wrong ? 1 : 0);
    QCOMPARE(after.value("password_sets").toInt() - before.value("password_sets").toInt(), wrong ? 0 : 1);
    // Updated only after the device's own counters confirmed the reset, as later logins depend on
    // it.
    if (!wrong)
        m_keeperPassword = password;
    // The recorder logs in with the password in force, and only with it.
    QVERIFY(ChangesDevsimTest::webLoginWorks(m_devsim.httpPort("keeper"), m_keeperPassword));
    // The refused password must not open the recorder, even though the page still showed it as
    // typed.
    if (wrong)
        QVERIFY(!ChangesDevsimTest::webLoginWorks(m_devsim.httpPort("keeper"), password));
    // Neither the new password nor the super code may appear in the log, in any mode.
    for (const QString &text : log.lines()) {
        QVERIFY2(!text.contains(password), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String(ChangesDevsimTest::keeperSuperCode)), qPrintable(text));
    }
}

void tst_Widget_Device_Online_Changes_Devsim::silentDevicesEndTheSearchByItsTimeOut_data()
{
    // Devices named here still answer multicast; the SDK search is silent in both rows. An empty
    // result raises a notice, while a single row found is enough to end without one.
    QTest::addColumn<QStringList>("multicast");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("notice");
    QTest::newRow("nothing answers") << QStringList() << 0 << "operation failed";
    QTest::newRow("one recorder answers") << QStringList{"nvr"} << 1 << "";
}

void tst_Widget_Device_Online_Changes_Devsim::silentDevicesEndTheSearchByItsTimeOut()
{
    QFETCH(QStringList, multicast);
    QFETCH(int, rows);
    QFETCH(QString, notice);
    // Silences the devices before the search starts, including those the row does not name.
    setAnswering(multicast, QStringList());
    // The SDK search runs past the page's time-out, which is shorter than
    // the multicast window: the time-out ends the search.
    QVERIFY(pointSdkSearchAt(m_dir.path(), m_discoveryPort, 60000));
    // 3000 ms lies below the 5000 ms multicast window and the 60000 ms SDK search, so neither can
    // end the search first. It holds for this page only; init() sets the long times on the next
    // one.
    m_page->setSearchTimeouts(3000, 3000);
    LogCapture log;
    // Called directly and not through searchFor(), which would close the multicast window early
    // and change what ends the search.
    m_page->refresh();
    QTRY_VERIFY_WITH_TIMEOUT(m_page->isSearchIdle(), ChangesDevsimTest::waitMs);
    // The results are stored first and compared only after the devices answer again. A failed
    // comparison leaves the function at once and would otherwise leave devsim silent for the next
    // row.
    const int found = m_page->model()->rowCount();
    const bool timedOut = !log.lines().filter(QStringLiteral("LAN search: time-out")).isEmpty();
    const QString shown = OnlineDialogTest::noticeText();
    setAnswering({"cam", "nvr", "spare", "keeper"}, {"nvr", "dvr", "keeper"});
    // Brings the SDK search back to the length set in initTestCase().
    QVERIFY(pointSdkSearchAt(m_dir.path(), m_discoveryPort, 1500));
    QCOMPARE(found, rows);
    QVERIFY(timedOut);
    QCOMPARE(shown, notice);
    // The label must show its text for a finished search after a time-out too.
    QCOMPARE(m_page->searchingLabel()->text(), LanguageTable::text(1867));
}

QTEST_MAIN(tst_Widget_Device_Online_Changes_Devsim)
#include "tst_widget_device_online_changes_devsim.moc"

// The password flows of the device table against a simulated recorder that
// is logged in with its web session: the first password of a device that
// still has its factory password (rules and key first, then the dialog; the
// stored password changes only on the device's "success"), the recovery
// set-up after it, and the reset of a forgotten password through recovery
// (the page opens only once all five replies are in). The device's replies
// to the password paths are scripted per test; dialogs are answered through
// the table's dialog runner.
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "services/devicepassword/devicepasswordrequests.h"
#include "services/devicepassword/recoverpswinitpage.h"
#include "services/devicepassword/recoverpswusepage.h"
#include "support/testtimescale.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_changepwd.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/inputs/ktlineedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "curvebox/curvebox.h"
#include "devicetableclient.h"
#include "resetpagedriver.h"
#include "showntexts.h"
#include "support/devsimprocess.h"

#include <functional>

namespace DeviceTablePasswordTest {

// The recorder uses the first password, both cameras start with the factory one, and the dialogs
// type the new one. The new password has 14 characters of all four classes and so meets
// rulesReply(), which wants 8 to 16 characters and three classes. Changing either side can make
// the form refuse it.
const char kPassword[] = "Record#2024";
const char kNewPassword[] = "Fresh#Pass2026";
const char kFactoryPassword[] = "factory";
const char kSuperCode[] = "SC-4417-ZX";
const char kRulesPath[] = "/API/AccountRules/Get";
// Serves the public key and the salt alike, so one script on this path answers both requests of
// the reset flow.
const char kKeyPath[] = "/API/Login/TransKey/Get";
const char kFirstSetPath[] = "/API/FirstLogin/Password/Set";
const char kRangePath[] = "/API/RecoverPassword/Range";
const char kRecoverSetPath[] = "/API/RecoverPassword/Set";
const char kAuthRangePath[] = "/API/RecoverPassword/Authorization/Range";
const char kAuthPath[] = "/API/RecoverPassword/Authorization/Get";
const char kAuthSetPath[] = "/API/RecoverPassword/Authorization/Set";

QJsonObject rulesReply()
{
    const QJsonObject rules{{"min_length", 8},
                           {"max_length", 16},
                           {"character_combinations", QJsonArray{"alpha", "ALPHA", "digit", "special"}},
                           {"character_combinations_num", 3}};
    return QJsonObject{{"result", "success"}, {"data", QJsonObject{{"password", rules}}}};
}

// A device public key text made by a key pair of the test's own.
QString deviceKeyText()
{
    // The key pair is thrown away once its public half is read. The form needs a valid key to seal
    // with, but the scripted replies do not depend on opening the sealed password.
    void *context = createCurvebox();
    const std::string key = getPublicKey(context, true);
    destroyCurvebox(context);
    return QString::fromStdString(key);
}

QJsonObject keyReply(const QString &key, int seq)
{
    QJsonArray list;
    // A null string asks for an empty Key_lists. The test is isNull, so an empty but non-null key
    // would still add an entry. The entry also carries iter, which the salt side of the reset flow
    // needs.
    if (!key.isNull())
        list << QJsonObject{{"key", key}, {"seq", seq}, {"iter", 1000}};
    return QJsonObject{{"result", "success"}, {"data", QJsonObject{{"Key_lists", list}}}};
}

using ShownTexts::noticeText;

// Counts the warnings of the device area while it lives; every message
// still reaches the test's own output.
class DeviceWarnings
{
public:
    // The handler is a plain function without user data, so count and previous handler are static.
    // Only one object may live at a time: a second would store handle() itself as the previous
    // handler, and the next message would recurse without end.
    DeviceWarnings()
    {
        s_count = 0;
        s_previous = qInstallMessageHandler(&DeviceWarnings::handle);
    }
    ~DeviceWarnings() { qInstallMessageHandler(s_previous); }
    int count() const { return s_count; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // Only warnings of this one category count; other levels and other areas are passed on
        // uncounted.
        if (type == QtWarningMsg && qstrcmp(context.category, "zelvo.devices") == 0)
            ++s_count;
        if (s_previous != nullptr)
            s_previous(type, context, text);
    }
    static inline int s_count = 0;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace DeviceTablePasswordTest

// The tests share one running client and one simulator, and QtTest runs them in the order declared
// here. init() puts the recorder back before each row, but the cameras keep their state: the fresh
// one is used by a single test, and the keeper is set up once and then reset row after row.
class tst_DeviceTablePassword : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void encryptedDialogWaitsForRulesAndKey_data();
    void encryptedDialogWaitsForRulesAndKey();
    void firstPasswordStoredOnlyOnSuccess_data();
    void firstPasswordStoredOnlyOnSuccess();
    void recoverySetupAfterFirstPassword_data();
    void recoverySetupAfterFirstPassword();
    void resetPageOpensAfterFiveReplies_data();
    void resetPageOpensAfterFiveReplies();
    void newDeviceGetsItsFirstPasswordAndLogsInWithIt();
    void recoverySetupStoresTheMeans();
    void resetThroughTheResetPage_data();
    void resetThroughTheResetPage();

private:
    void addDevice(const QString &name, const QString &devsimId, const QString &password);
    DeviceIteminfo *recorder() const;
    int recorderRow() const;
    QStringList requestedPaths();
    void script(const char *path, const QJsonValue &body, int status = 200);
    void markNotice();
    // The configured device added with this name, when it is in the list.
    DeviceIteminfo *deviceNamed(const QString &name) const;
    int rowNamed(const QString &name) const;
    QJsonObject passwordState(const char *devsimId);
    // The keeper camera gets its first password and stores its recovery
    // means (three answers, the exported certificate, the super code); once.
    void setUpKeeper();
    // Drives the recovery set-up page: every means chosen, the certificate
    // exported to the test's folder.
    int acceptRecoverySetup(QWidget *content);
    // Answers the first-password dialog with the password; -1 when no
    // such dialog came.
    int acceptPassword(QWidget *content, const QString &password);

    // Members are destroyed in reverse order, so the client goes before the simulator it talks to,
    // and the folder with their files goes last.
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    DeviceTableClient m_client;
    widget_device_table *m_page = nullptr;
    // The dialog runner adds one entry to both lists for each dialog, so their size is the number
    // of dialogs opened since the last clear.
    QStringList m_titles;
    QStringList m_contents;
    // Decides what the next dialogs return; while it is empty they are cancelled with -1. The
    // tests store lambdas that refer to their own locals, so init() drops the old one before the
    // next row begins.
    std::function<int(QWidget *, QObject **)> m_answer;
    qulonglong m_deviceId = 0;
    // The keeper's answers by question text, its certificate file and its
    // password in force.
    QMap<QString, QString> m_keeperAnswers;
    QString m_keeperCertificate;
    QString m_keeperPassword;
};

void tst_DeviceTablePassword::initTestCase()
{
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // If the language table had not loaded, text comparisons further on could pass with two empty
    // strings.
    QVERIFY(!LanguageTable::text(276).isEmpty());
    DeviceTableClient::openHome(m_dir.path(), {QStringLiteral("admin")});
    // A failed check inside a helper returns from that helper only, so the caller has to look at
    // the result and stop by itself.
    if (QTest::currentTestFailed())
        return;

    const QJsonObject nvr{{"id", "nvr"},
                          {"class", "nvr"},
                          {"channels", 4},
                          {"users", QJsonArray{DevsimProcess::user("admin", DeviceTablePasswordTest::kPassword)}}};
    // Two cameras with their factory password: the first logins ask for a
    // password of their own; the keeper also offers a super code.
    const QJsonArray factoryUsers{DevsimProcess::user("admin", DeviceTablePasswordTest::kFactoryPassword)};
    const QJsonObject fresh{{"id", "fresh"}, {"class", "ipc"}, {"channels", 1}, {"activated", false},
                            {"users", factoryUsers}};
    const QJsonObject keeper{{"id", "keeper"},
                             {"class", "ipc"},
                             {"channels", 1},
                             {"activated", false},
                             {"recovery", QJsonObject{{"super_code", DeviceTablePasswordTest::kSuperCode},
                                                      {"iterations", 2000}}},
                             {"users", factoryUsers}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{nvr, fresh, keeper}}}), qPrintable(m_devsim.errorText()));

    m_client.start();
    if (QTest::currentTestFailed())
        return;
    // Notices are kept up for long, so that noticeText() still finds the last one after the waits
    // in the tests.
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    m_page = m_client.page();
    // Stands in for showing a dialog: it notes title and class name and returns the answer of the
    // test in progress. The class name comes from the meta object and so names the actual dialog,
    // although the content arrives as a QWidget.
    m_page->setDialogRunner([this](QWidget *content, const QString &title, QObject **result) {
        m_titles << title;
        m_contents << QString::fromLatin1(content->metaObject()->className());
        return m_answer ? m_answer(content, result) : -1;
    });

    // The recorder, added through the add dialog, logs in with its web session.
    addDevice(QStringLiteral("Gate NVR"), QStringLiteral("nvr"), QString::fromLatin1(DeviceTablePasswordTest::kPassword));
    KTEquipmentModel *devices = DeviceTableClient::devices();
    QTRY_COMPARE_WITH_TIMEOUT(devices->deviceList().size(), 1, TestTimeScale::ms(60000));
    // The ID is kept and not the pointer; recorder() and recorderRow() look the device up again at
    // each call.
    m_deviceId = devices->deviceAt(0)->ID;
    QTRY_VERIFY_WITH_TIMEOUT(recorder()->m_LoginStatus == 1 && recorder()->m_bOnline, TestTimeScale::ms(60000));
    QVERIFY(recorder()->m_httpObj != nullptr);
}

void tst_DeviceTablePassword::cleanupTestCase()
{
    m_client.stop();
}

void tst_DeviceTablePassword::init()
{
    using namespace DeviceTablePasswordTest;
    m_titles.clear();
    m_contents.clear();
    m_answer = nullptr;
    // Scripts outlive the row that set them. Clearing all the password paths keeps a failure
    // scripted for one row from reaching the next, which may set only some of them.
    for (const char *path : {kRulesPath, kKeyPath, kFirstSetPath, kRangePath, kRecoverSetPath, kAuthRangePath,
                             kAuthPath, kAuthSetPath})
        QVERIFY(m_devsim.clearHttpScript("nvr", QString::fromLatin1(path)));
    // Called for its effect, as the result is dropped: requestedPaths() has to start empty,
    // because tests count requests and check that some were not made.
    m_devsim.httpRequests("nvr", true);
    // The login in force: the device stays a configured, logged-in device;
    // the flags of its login reply are what the flows look at.
    DeviceIteminfo *device = recorder();
    QVERIFY(device != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(device->m_LoginStatus == 1 && device->m_bOnline, TestTimeScale::ms(60000));
    // A row that ended in success left the new password in this record.
    device->Password = QString::fromLatin1(kPassword);
    // 1 selects the flow that fetches rules and key first. Recovery is switched off on the next
    // line, so no set-up page follows a first password unless a test turns it on.
    device->m_PasswordEnc = 1;
    device->m_SupportRecoverPwd = 0;
    markNotice();
}

void tst_DeviceTablePassword::addDevice(const QString &name, const QString &devsimId, const QString &password)
{
    // The simulated devices share the loopback address and differ by their port alone.
    const DeviceAddEntry entry{name, QStringLiteral("127.0.0.1"), QString::number(m_devsim.devicePort(devsimId)),
                               QStringLiteral("admin"), password};
    m_answer = [&entry](QWidget *content, QObject **result) {
        return DeviceTableClient::addThroughForm(content, result, entry);
    };
    m_page->addDevice();
    // The lambda refers to the local entry, so it has to go before this method returns. The login
    // itself runs later, and callers wait for the status they need.
    m_answer = nullptr;
}

DeviceIteminfo *tst_DeviceTablePassword::recorder() const
{
    return DeviceTableClient::device(m_deviceId);
}

int tst_DeviceTablePassword::recorderRow() const
{
    return DeviceTableClient::row(m_deviceId);
}

// Lists the paths the recorder was asked for since init(), repeats included, so that count() can
// show a request sent twice.
QStringList tst_DeviceTablePassword::requestedPaths()
{
    QStringList paths;
    for (const QJsonValue &request : m_devsim.httpRequests("nvr"))
        paths << request.toObject().value("path").toString();
    return paths;
}

void tst_DeviceTablePassword::script(const char *path, const QJsonValue &body, int status)
{
    // A failure here ends only this helper. The test goes on with an unscripted path but is
    // already marked as failed.
    QVERIFY(m_devsim.scriptHttp("nvr", QString::fromLatin1(path), status, body));
}

void tst_DeviceTablePassword::markNotice()
{
    // A text that the client itself does not show: when it is still there later, no new notice has
    // come, and a notice left from an earlier step cannot be taken for a new one.
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
}

// Returns the first match, or nullptr when the name or the whole model is missing. The waits call
// it again on each try, because the device appears in the list only after a while.
DeviceIteminfo *tst_DeviceTablePassword::deviceNamed(const QString &name) const
{
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    for (int row = 0; devices != nullptr && row < devices->rowCount(); ++row) {
        if (devices->deviceAt(row)->Name == name)
            return devices->deviceAt(row);
    }
    return nullptr;
}

// Computed right before use, since the page's slots take a row number and rows can shift when
// devices are added.
int tst_DeviceTablePassword::rowNamed(const QString &name) const
{
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    for (int row = 0; devices != nullptr && row < devices->rowCount(); ++row) {
        if (devices->deviceAt(row)->Name == name)
            return row;
    }
    return -1;
}

QJsonObject tst_DeviceTablePassword::passwordState(const char *devsimId)
{
    // Asks the simulator for its own view of the device, so a test can tell what the device took
    // from what the client merely stored.
    return m_devsim.control(QJsonObject{{"cmd", "password"}, {"device", QString::fromLatin1(devsimId)}});
}

int tst_DeviceTablePassword::acceptPassword(QWidget *content, const QString &password)
{
    auto *form = qobject_cast<widget_ChangePwd *>(content);
    // Any other dialog is answered with -1, which the table treats as cancelled.
    if (form == nullptr)
        return -1;
    form->newPasswordEdit()->setText(password);
    form->confirmPasswordEdit()->setText(password);
    bool accepted = false;
    // Connected before the click, because the form reports its result from within onBtnOKClicked.
    // If the form turns the password down, no accepted result arrives and the method returns -1.
    QObject::connect(form, &Widget_DialogBase::doneRequest, form,
                     [&accepted](ResultType result, QObject *) { accepted = result == ResultAccepted; });
    form->onBtnOKClicked();
    return accepted ? int(ResultAccepted) : -1;
}

void tst_DeviceTablePassword::encryptedDialogWaitsForRulesAndKey_data()
{
    using namespace DeviceTablePasswordTest;
    QTest::addColumn<QJsonValue>("rules");
    QTest::addColumn<int>("rulesStatus");
    QTest::addColumn<QJsonValue>("key");
    QTest::addColumn<int>("keyStatus");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("notice");
    const QJsonValue key = keyReply(deviceKeyText(), 7);
    // The dialog needs both requests to succeed. The two rows after this one fail one side each
    // with status 500, and neither opens a dialog.
    QTest::newRow("both replies") << QJsonValue(rulesReply()) << 200 << key << 200 << true << QString();
    QTest::newRow("rules fail") << QJsonValue("no rules") << 500 << key << 200 << false << QString();
    QTest::newRow("key fails") << QJsonValue(rulesReply()) << 200 << QJsonValue("no key") << 500 << false
                               << QString();
    // After a round whose rules came and whose key did not: nothing of it stays.
    const QString noRules = QStringLiteral("The password rules could not be read; please try again.");
    QTest::newRow("rules without password")
        << QJsonValue(QJsonObject{{"result", "success"}, {"data", QJsonObject()}}) << 200 << key << 200 << true
        << noRules;
    QTest::newRow("rules reply empty") << QJsonValue(QJsonObject()) << 200 << key << 200 << true << noRules;
}

void tst_DeviceTablePassword::encryptedDialogWaitsForRulesAndKey()
{
    using namespace DeviceTablePasswordTest;
    QFETCH(QJsonValue, rules);
    QFETCH(int, rulesStatus);
    QFETCH(QJsonValue, key);
    QFETCH(int, keyStatus);
    QFETCH(bool, opens);
    QFETCH(QString, notice);
    script(kRulesPath, rules, rulesStatus);
    script(kKeyPath, key, keyStatus);
    QString toolTip;
    QString noticeAtOpen;
    // Tooltip and notice are read while the dialog is open, as both belong to that moment; then
    // the dialog is cancelled.
    m_answer = [&](QWidget *content, QObject **) {
        if (auto *form = qobject_cast<widget_ChangePwd *>(content))
            toolTip = form->newPasswordEdit()->toolTip();
        noticeAtOpen = noticeText();
        return -1;
    };
    // The spies are in place before the flow starts, so no reply can slip past. Both signals also
    // arrive when a request fails, which lets one wait serve all the rows.
    QSignalSpy rulesIn(recorder(), &DeviceIteminfo::sendGetPasswordRuleRes);
    QSignalSpy keyIn(recorder(), &DeviceIteminfo::sendGetPublicKeyRes);
    const DeviceWarnings warnings;
    m_page->getFirstLoginInfo(recorderRow());
    QTRY_VERIFY_WITH_TIMEOUT(rulesIn.count() == 1 && keyIn.count() == 1, TestTimeScale::ms(30000));
    QCOMPARE(m_titles.size(), opens ? 1 : 0);
    // A device's failed reply ends the flow without a warning in a normal run.
    QCOMPARE(warnings.count(), 0);
    if (opens) {
        QCOMPARE(m_contents, QStringList{"widget_ChangePwd"});
        QCOMPARE(m_titles, QStringList{QString()});
        // The marker set by init() is still showing when no notice is expected; otherwise the
        // row's notice must already be up when the dialog opens.
        QCOMPARE(noticeAtOpen, notice.isEmpty() ? QStringLiteral("-- marker --") : notice);
        if (notice.isEmpty())
            QVERIFY(!toolTip.isEmpty());
    }
    // Cancelled or never opened: no password went out.
    QVERIFY(!requestedPaths().contains(QLatin1String(kFirstSetPath)));
    QCOMPARE(recorder()->Password, QString::fromLatin1(kPassword));

    // The handlers let go of their signals: a second round opens once more,
    // no more.
    if (opens) {
        // A handler left over from the first round would open a dialog of its own, and three
        // titles would be counted instead of two.
        m_page->getFirstLoginInfo(recorderRow());
        QTRY_VERIFY_WITH_TIMEOUT(rulesIn.count() == 2 && keyIn.count() == 2, TestTimeScale::ms(30000));
        QCOMPARE(m_titles.size(), 2);
    }
}

void tst_DeviceTablePassword::firstPasswordStoredOnlyOnSuccess_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<QJsonValue>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("stored");
    const QJsonValue success = QJsonObject{{"result", "success"}};
    const QJsonValue refused = QJsonObject{{"result", "fail"}, {"reason", "password rule not met"}};
    // The refusal arrives with HTTP status 200, so success has to be read from "result" and not
    // from the status.
    QTest::newRow("encrypted, success") << true << success << 200 << true;
    QTest::newRow("encrypted, refused") << true << refused << 200 << false;
    QTest::newRow("encrypted, transport failure") << true << QJsonValue("down") << 503 << false;
    QTest::newRow("plain, success") << false << success << 200 << true;
    QTest::newRow("plain, refused") << false << refused << 200 << false;
}

void tst_DeviceTablePassword::firstPasswordStoredOnlyOnSuccess()
{
    using namespace DeviceTablePasswordTest;
    QFETCH(bool, encrypted);
    QFETCH(QJsonValue, reply);
    QFETCH(int, status);
    QFETCH(bool, stored);
    // With 0 the password goes out without fetching rules first. They are scripted all the same,
    // and the last check shows that the plain flow did not ask for them.
    recorder()->m_PasswordEnc = encrypted ? 1 : 0;
    // A device that keeps recovery means: its set-up follows a success only.
    recorder()->m_SupportRecoverPwd = 1;
    script(kRulesPath, rulesReply());
    script(kKeyPath, keyReply(deviceKeyText(), 7));
    script(kRangePath, QJsonObject{{"data", QJsonObject{{"super_pwd_flag", true}}}});
    // Goes to the simulator directly because script() has no parameter for the last argument.
    QVERIFY(m_devsim.scriptHttp("nvr", QString::fromLatin1(kFirstSetPath), status, reply, 300));
    m_answer = [this](QWidget *content, QObject **) {
        return acceptPassword(content, QString::fromLatin1(kNewPassword));
    };
    // Despite its name this signal is also expected once after a refusal and after a transport
    // failure, so it marks the end of the request and says nothing about its outcome.
    QSignalSpy setIn(recorder(), &DeviceIteminfo::SetEncyPwdSuccess);
    const DeviceWarnings warnings;
    m_page->getFirstLoginInfo(recorderRow());
    QTRY_VERIFY_WITH_TIMEOUT(m_titles.size() == 1, TestTimeScale::ms(30000));
    // Sent, and not stored before the device answered.
    QTRY_VERIFY_WITH_TIMEOUT(requestedPaths().contains(QLatin1String(kFirstSetPath)), TestTimeScale::ms(30000));
    // Has to stand before the wait for the signal: it catches a client that stores the new
    // password on sending, which a refusal would leave out of step with the device.
    QCOMPARE(recorder()->Password, QString::fromLatin1(kPassword));
    QTRY_COMPARE_WITH_TIMEOUT(setIn.count(), 1, TestTimeScale::ms(30000));
    QCOMPARE(recorder()->Password, QString::fromLatin1(stored ? kNewPassword : kPassword));
    QCOMPARE(warnings.count(), 0);
    if (stored) {
        // The recovery set-up starts after a success only.
        QTRY_COMPARE_WITH_TIMEOUT(m_contents.size(), 2, TestTimeScale::ms(30000));
        QCOMPARE(m_contents.last(), QStringLiteral("recoverPswInitPage"));
        QVERIFY(requestedPaths().contains(QLatin1String(kRangePath)));
    } else {
        // Nothing further was asked of the device.
        QCOMPARE(recorder()->m_httpObj->pendingCount(), 0);
    }
    const QStringList sent = requestedPaths();
    QCOMPARE(sent.count(QLatin1String(kFirstSetPath)), 1);
    QCOMPARE(sent.contains(QLatin1String(kRulesPath)), encrypted);
}

void tst_DeviceTablePassword::recoverySetupAfterFirstPassword_data()
{
    QTest::addColumn<int>("pageResult");
    QTest::addColumn<QJsonValue>("setReply");
    QTest::addColumn<int>("setStatus");
    QTest::addColumn<int>("notice");
    QTest::addColumn<bool>("setSent");
    // Cancelling brings the same notice, 276, as a stored set-up, because the first password is
    // already in force. A refusal and an HTTP failure share notice 1020.
    QTest::newRow("cancelled") << -1 << QJsonValue() << 200 << 276 << false;
    QTest::newRow("accepted, success") << int(ResultAccepted) << QJsonValue(QJsonObject{{"result", "success"}})
                                       << 200 << 276 << true;
    QTest::newRow("accepted, refused") << int(ResultAccepted) << QJsonValue(QJsonObject{{"result", "fail"}})
                                       << 200 << 1020 << true;
    QTest::newRow("accepted, failure") << int(ResultAccepted) << QJsonValue("down") << 503 << 1020 << true;
}

void tst_DeviceTablePassword::recoverySetupAfterFirstPassword()
{
    using namespace DeviceTablePasswordTest;
    QFETCH(int, pageResult);
    QFETCH(QJsonValue, setReply);
    QFETCH(int, setStatus);
    QFETCH(int, notice);
    QFETCH(bool, setSent);
    recorder()->m_SupportRecoverPwd = 1;
    script(kRulesPath, rulesReply());
    script(kKeyPath, keyReply(deviceKeyText(), 9));
    script(kFirstSetPath, QJsonObject{{"result", "success"}});
    script(kRangePath, QJsonObject{{"result", "success"}, {"data", QJsonObject{{"super_pwd_flag", true}}}});
    if (!setReply.isUndefined())
        script(kRecoverSetPath, setReply, setStatus);
    // Both dialogs of the flow pass through here. The set-up page gets the row's result without
    // being filled in, while the password dialog before it has to be accepted for the flow to go
    // on.
    m_answer = [&](QWidget *content, QObject **) {
        if (qobject_cast<recoverPswInitPage *>(content) != nullptr)
            return pageResult;
        return acceptPassword(content, QString::fromLatin1(kNewPassword));
    };
    QSignalSpy setDone(recorder(), &DeviceIteminfo::recvSetRecoverPwd);
    const DeviceWarnings warnings;
    m_page->getFirstLoginInfo(recorderRow());
    QTRY_COMPARE_WITH_TIMEOUT(m_titles.size(), 2, TestTimeScale::ms(30000));
    QCOMPARE(m_contents.last(), QStringLiteral("recoverPswInitPage"));
    QCOMPARE(m_titles.last(), LanguageTable::text(1915));
    // After a cancel nothing is sent and this signal does not come, so waiting for it would run
    // into the timeout.
    if (setSent)
        QTRY_COMPARE_WITH_TIMEOUT(setDone.count(), 1, TestTimeScale::ms(30000));
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), LanguageTable::text(notice), TestTimeScale::ms(30000));
    QCOMPARE(requestedPaths().contains(QLatin1String(kRecoverSetPath)), setSent);
    // A refused or failed recovery set-up does not undo the first password, which the device
    // accepted in a step of its own.
    QCOMPARE(recorder()->Password, QString::fromLatin1(kNewPassword));
    // A refusal is told to the user by the notice, not by a warning line.
    QCOMPARE(warnings.count(), 0);
}

void tst_DeviceTablePassword::resetPageOpensAfterFiveReplies_data()
{
    using namespace DeviceTablePasswordTest;
    QTest::addColumn<QString>("failingPath");
    QTest::addColumn<bool>("emptyKeyList");
    QTest::addColumn<bool>("opens");
    QTest::newRow("five replies") << QString() << false << true;
    // Empty lists are still complete replies, so the page opens without key and salt; only a
    // failed request keeps it closed.
    QTest::newRow("empty key and salt lists") << QString() << true << true;
    // Four paths cover all five replies, since a failure of the key path takes the salt with it.
    for (const char *path : {kAuthRangePath, kAuthPath, kKeyPath, kRulesPath})
        QTest::newRow(qPrintable(QStringLiteral("%1 fails").arg(QLatin1String(path))))
            << QString::fromLatin1(path) << false << false;
}

void tst_DeviceTablePassword::resetPageOpensAfterFiveReplies()
{
    using namespace DeviceTablePasswordTest;
    QFETCH(QString, failingPath);
    QFETCH(bool, emptyKeyList);
    QFETCH(bool, opens);
    // The public key and the salt come from the same path: one reply serves both.
    script(kKeyPath, keyReply(emptyKeyList ? QString() : deviceKeyText(), 4));
    script(kAuthRangePath, QJsonObject{{"result", "success"},
                                       {"data", QJsonObject{{"mode", QJsonObject{{"items", QJsonArray{"SuperPwd"}}}}}}});
    script(kAuthPath, QJsonObject{{"result", "success"}, {"data", QJsonObject{{"mode", "SuperPwd"}}}});
    script(kRulesPath, rulesReply());
    // Comes after the good replies on purpose, so that for this path the failure is the script in
    // force.
    if (!failingPath.isEmpty())
        QVERIFY(m_devsim.scriptHttp("nvr", failingPath, 500, QJsonValue("fail")));
    int repliesAtOpen = -1;
    // Declared ahead of the lambda that refers to it and filled once the spies exist, still before
    // the flow starts.
    QList<QSignalSpy *> spies;
    // Adds up the replies seen at the moment the page opens: five means that it waited for them
    // all, a smaller sum that it opened early, and -1 that it did not open.
    m_answer = [&](QWidget *, QObject **) {
        repliesAtOpen = 0;
        for (QSignalSpy *spy : spies)
            repliesAtOpen += spy->count();
        return -1;
    };
    DeviceIteminfo *device = recorder();
    // Slots run in the order of their connection, and these spies are connected before the page's
    // handlers. The last reply is thus already counted when its handler opens the page.
    QSignalSpy range(device, &DeviceIteminfo::getRecoverPwdAuthRangeRes);
    QSignalSpy auth(device, &DeviceIteminfo::RecoverPwdAuthRes);
    QSignalSpy key(device, &DeviceIteminfo::sendGetPublicKeyRes);
    QSignalSpy salt(device, &DeviceIteminfo::GetSaltRecvoerPwdSetRes);
    QSignalSpy rules(device, &DeviceIteminfo::sendGetPasswordRuleRes);
    spies = {&range, &auth, &key, &salt, &rules};
    const DeviceWarnings warnings;
    m_page->recvRecoverPwdSlot(recorderRow());
    // Each signal is awaited in the failing rows too, so that a missing dialog means the flow gave
    // up and not that replies were still on their way.
    QTRY_VERIFY_WITH_TIMEOUT(range.count() == 1 && auth.count() == 1 && key.count() == 1 && salt.count() == 1
                                 && rules.count() == 1,
                             TestTimeScale::ms(30000));
    QCOMPARE(m_titles.size(), opens ? 1 : 0);
    QCOMPARE(warnings.count(), 0);
    if (opens) {
        QCOMPARE(m_contents, QStringList{"recoverPswUsePage"});
        QCOMPARE(m_titles, QStringList{LanguageTable::text(1915)});
        QCOMPARE(repliesAtOpen, 5);
    }
    // Cancelled or never opened: nothing reset.
    QVERIFY(!requestedPaths().contains(QLatin1String(kAuthSetPath)));
    QCOMPARE(recorder()->Password, QString::fromLatin1(kPassword));
}

int tst_DeviceTablePassword::acceptRecoverySetup(QWidget *content)
{
    auto *page = qobject_cast<recoverPswInitPage *>(content);
    if (page == nullptr)
        return -1;
    // Finds a button by its text in the loaded language and returns the first match, or nullptr
    // when there is none.
    auto button = [page](int textId) -> QPushButton * {
        for (QPushButton *b : page->findChildren<QPushButton *>()) {
            if (b->text() == LanguageTable::text(textId))
                return b;
        }
        return nullptr;
    };
    // The means is switched on before its fields are filled in, as a user would do it.
    page->findChild<QCheckBox *>(QStringLiteral("m_pQuestionChk"))->click();
    const QStringList answers{QStringLiteral("Blue heron"), QStringLiteral("Ostrava"), QStringLiteral("Marta")};
    m_keeperAnswers.clear();
    for (int i = 0; i < 3; ++i) {
        const QString number = QString::number(i + 1);
        auto *box = page->findChild<QComboBox *>(QStringLiteral("m_pQuestionCombo") + number);
        auto *edit = page->findChild<QLineEdit *>(QStringLiteral("m_pAnswerEdit") + number);
        if (box == nullptr || edit == nullptr)
            return -1;
        edit->setText(answers.at(i));
        // Keyed by the question and not by its position, so the reset can answer whichever
        // questions the page shows, in any order.
        m_keeperAnswers.insert(box->currentText(), answers.at(i));
    }
    // The certificate goes to a file of the test's folder.
    int asked = 0;
    // Replaces the file dialog, which would wait for a user, and counts how often it was asked.
    page->setFileChooser([this, &asked] {
        ++asked;
        return m_dir.filePath(QStringLiteral("keeper.cert"));
    });
    page->findChild<QCheckBox *>(QStringLiteral("m_pAuthChkBox"))->click();
    QPushButton *exportButton = button(1375);
    if (exportButton == nullptr)
        return -1;
    exportButton->click();
    // The chooser need not be asked within the click itself, so the event loop runs until it was.
    // When that does not happen the page is cancelled, and setUpKeeper() fails on the notice or
    // the missing file.
    if (!QTest::qWaitFor([&asked] { return asked == 1; }, TestTimeScale::ms(30000)))
        return -1;
    // The chooser answered with keeper.cert, but the export is expected under the suffix .txt;
    // setUpKeeper() checks that a file of this name exists.
    m_keeperCertificate = m_dir.filePath(QStringLiteral("keeper.txt"));
    page->findChild<QCheckBox *>(QStringLiteral("m_pSuperCodeChk"))->click();
    int result = -1;
    // Connected ahead of the click on the button with text 754. If the page does not accept its
    // input, the result stays -1.
    QObject::connect(page, &Widget_DialogBase::doneRequest, page,
                     [&result](ResultType done, QObject *) { result = int(done); });
    button(754)->click();
    return result;
}

void tst_DeviceTablePassword::setUpKeeper()
{
    using namespace DeviceTablePasswordTest;
    // The password is filled in by the last line of this method, so a non-empty value means that
    // the whole set-up went through. Both keeper tests call this and can therefore also run alone.
    if (!m_keeperPassword.isEmpty())
        return;
    const QString name = QStringLiteral("Keeper camera");
    addDevice(name, QStringLiteral("keeper"), QString::fromLatin1(kFactoryPassword));
    // Status 15 is the state of a device whose login asks for a first password; it is not online
    // yet and its password flow can begin.
    QTRY_VERIFY_WITH_TIMEOUT(deviceNamed(name) != nullptr && deviceNamed(name)->m_LoginStatus == 15,
                             TestTimeScale::ms(60000));
    // The add dialog was recorded as well; without clearing, the count of two dialogs below would
    // be wrong.
    m_titles.clear();
    m_contents.clear();
    m_answer = [this](QWidget *content, QObject **) {
        if (qobject_cast<recoverPswInitPage *>(content) != nullptr)
            return acceptRecoverySetup(content);
        return acceptPassword(content, QString::fromLatin1(kNewPassword));
    };
    // An earlier notice may already have had text 276, and the wait below would then pass before
    // anything was stored.
    markNotice();
    m_page->getFirstLoginInfo(rowNamed(name));
    QTRY_COMPARE_WITH_TIMEOUT(m_contents.size(), 2, TestTimeScale::ms(30000));
    QCOMPARE(m_contents, (QStringList{"widget_ChangePwd", "recoverPswInitPage"}));
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), LanguageTable::text(276), TestTimeScale::ms(30000));
    m_answer = nullptr;
    QVERIFY(QFile::exists(m_keeperCertificate));
    // Logged in again with its own password.
    QTRY_VERIFY_WITH_TIMEOUT(deviceNamed(name) != nullptr && deviceNamed(name)->m_LoginStatus == 1
                                 && deviceNamed(name)->m_bOnline,
                             TestTimeScale::ms(60000));
    QCOMPARE(deviceNamed(name)->Password, QString::fromLatin1(kNewPassword));
    m_keeperPassword = QString::fromLatin1(kNewPassword);
}

void tst_DeviceTablePassword::newDeviceGetsItsFirstPasswordAndLogsInWithIt()
{
    using namespace DeviceTablePasswordTest;
    const QString name = QStringLiteral("Fresh camera");
    addDevice(name, QStringLiteral("fresh"), QString::fromLatin1(kFactoryPassword));
    // Its login asks for a first password and keeps the web session for it.
    QTRY_VERIFY_WITH_TIMEOUT(deviceNamed(name) != nullptr && deviceNamed(name)->m_LoginStatus == 15,
                             TestTimeScale::ms(60000));
    DeviceIteminfo *camera = deviceNamed(name);
    QVERIFY(camera->m_bFirstLogin && !camera->m_bOnline);
    QCOMPARE(camera->m_PasswordEnc, 1);
    QCOMPARE(camera->m_SupportRecoverPwd, 1);
    // Compared after the new login, to show that the camera kept its entry and was not added a
    // second time.
    const qulonglong id = camera->ID;

    m_titles.clear();
    m_contents.clear();
    QString ruleTip;
    QString shortTip;
    m_answer = [&](QWidget *content, QObject **) {
        if (auto *form = qobject_cast<widget_ChangePwd *>(content)) {
            ruleTip = form->newPasswordEdit()->toolTip();
            // The device's rules are checked before anything goes out.
            form->newPasswordEdit()->setText(QStringLiteral("short"));
            form->confirmPasswordEdit()->setText(QStringLiteral("short"));
            // The form stays usable after turning the short password down, so the same form is
            // filled again below. password_sets being 1 later confirms that the first try did not
            // reach the device.
            form->onBtnOKClicked();
            shortTip = form->tipLabel()->text();
            return acceptPassword(content, QString::fromLatin1(kNewPassword));
        }
        // The recovery set-up page: cancelled.
        return -1;
    };
    m_page->getFirstLoginInfo(rowNamed(name));
    QTRY_COMPARE_WITH_TIMEOUT(m_contents.size(), 2, TestTimeScale::ms(30000));
    QCOMPARE(m_contents, (QStringList{"widget_ChangePwd", "recoverPswInitPage"}));
    QCOMPARE(m_titles, (QStringList{QString(), LanguageTable::text(1915)}));
    QVERIFY(!ruleTip.isEmpty());
    QVERIFY(!shortTip.isEmpty());
    // The password is set: a cancelled set-up says so.
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), LanguageTable::text(276), TestTimeScale::ms(30000));

    // The device took the password; the camera logs in with it and its row keeps it.
    const QJsonObject state = passwordState("fresh");
    // The default is the value that fails, so a key missing from the state cannot pass for false.
    QCOMPARE(state.value("first_login").toBool(true), false);
    QCOMPARE(state.value("password_sets").toInt(), 1);
    QCOMPARE(state.value("recovery").toObject().value("answer_flag").toBool(true), false);
    QTRY_VERIFY_WITH_TIMEOUT(deviceNamed(name) != nullptr && deviceNamed(name)->m_LoginStatus == 1
                                 && deviceNamed(name)->m_bOnline,
                             TestTimeScale::ms(60000));
    camera = deviceNamed(name);
    QCOMPARE(camera->ID, id);
    QCOMPARE(camera->Password, QString::fromLatin1(kNewPassword));
    QVERIFY(!camera->m_bFirstLogin);
}

void tst_DeviceTablePassword::recoverySetupStoresTheMeans()
{
    setUpKeeper();
    if (QTest::currentTestFailed())
        return;
    const QJsonObject state = passwordState("keeper");
    QCOMPARE(state.value("first_login").toBool(true), false);
    // Holds because this test runs before the resets, each of which raises the number when it
    // succeeds.
    QCOMPARE(state.value("password_sets").toInt(), 1);
    const QJsonObject recovery = state.value("recovery").toObject();
    QCOMPARE(recovery.value("answer_flag").toBool(), true);
    QCOMPARE(recovery.value("certificate_flag").toBool(), true);
    QCOMPARE(recovery.value("super_pwd_flag").toBool(), true);
    QCOMPARE(recovery.value("certificate_exported").toBool(), true);
    QCOMPARE(recovery.value("questions").toArray().size(), 3);
    QCOMPARE(recovery.value("modes").toArray(), (QJsonArray{"Answer", "Certificate", "SuperPwd"}));
    // No secret left the device through its state.
    const QByteArray text = QJsonDocument(state).toJson();
    QVERIFY(!text.contains("Blue heron"));
    QVERIFY(!text.contains(DeviceTablePasswordTest::kSuperCode));
}

void tst_DeviceTablePassword::resetThroughTheResetPage_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("wrong");
    QTest::addColumn<QString>("password");
    // Modes by their UI texts; each reset leaves the next row a new password.
    QTest::newRow("wrong answer") << 1931 << true << QStringLiteral("Never#Set2026");
    QTest::newRow("answers") << 1931 << false << QStringLiteral("Heron#Reset01");
    QTest::newRow("certificate") << 1932 << false << QStringLiteral("Cert#Reset02");
    QTest::newRow("super code") << 1933 << false << QStringLiteral("Super#Reset03");
    QTest::newRow("wrong super code") << 1933 << true << QStringLiteral("Never#Set2027");
}

void tst_DeviceTablePassword::resetThroughTheResetPage()
{
    using namespace DeviceTablePasswordTest;
    QFETCH(int, mode);
    QFETCH(bool, wrong);
    QFETCH(QString, password);
    setUpKeeper();
    if (QTest::currentTestFailed())
        return;
    const QString name = QStringLiteral("Keeper camera");
    DeviceIteminfo *camera = deviceNamed(name);
    QVERIFY(camera != nullptr);
    // The row before may have reset the password, so the camera can still be logging in again with
    // it.
    QTRY_VERIFY_WITH_TIMEOUT(camera->m_LoginStatus == 1 && camera->m_bOnline, TestTimeScale::ms(60000));
    // The simulator's counters keep growing over the rows, so only the difference between before
    // and after says something about this one.
    const QJsonObject before = passwordState("keeper");
    QString offered;
    // Collects what is seen while the page is open. The check macros return without a value and
    // cannot be used in the lambda below, which returns an int, so the results are checked after
    // it has finished.
    struct Refusal
    {
        bool failureShown = false;
        bool stayedOpen = false;
        bool passwordKept = false;
        bool proofKept = false;
        bool noticeIsFailure = false;
        QString noticeText;
    } refusal;
    m_answer = [&](QWidget *content, QObject **) {
        auto *page = qobject_cast<recoverPswUsePage *>(content);
        if (page == nullptr)
            return -1;
        offered = ResetPageDriver::offeredModes(page);
        ResetPageDriver::Proof proof;
        // Each question shown gets the answer stored for it.
        proof.answer = [&](int n, const QString &question) -> QString {
            return m_keeperAnswers.value(question) + (wrong && n == 2 ? QStringLiteral("x") : QString());
        };
        proof.certificateFile = m_keeperCertificate;
        proof.superCode = QString::fromLatin1(kSuperCode) + (wrong ? QStringLiteral("9") : QString());
        ResetPageDriver::fill(page, mode, password, proof);
        int result = -1;
        bool ended = false;
        QObject::connect(page, &Widget_DialogBase::doneRequest, page, [&result, &ended](ResultType done, QObject *) {
            result = int(done);
            ended = true;
        });
        ResetPageDriver::press(page, 754);
        if (wrong) {
            // A refused proof keeps the page open with everything typed and
            // says which step failed; the operator gives up with Cancel.
            const QString failure = LanguageTable::text(mode == 1931 ? 2183 : 2185);
            // The first answer's tip, or the super code page's first.
            const QLabel *tip = page->tipLabels().at(mode == 1931 ? 0 : 7);
            // The wait also ends when the page closes, so a wrong proof that was accepted fails at
            // once instead of after the full minute. The text is then compared again to tell the
            // two cases apart.
            refusal.failureShown = QTest::qWaitFor([&] { return tip->text() == failure || ended; },
                                                   TestTimeScale::ms(60000))
                                   && tip->text() == failure;
            // Open and no longer sending means that the user can correct the input and try again.
            refusal.stayedOpen = !ended && !page->isSending();
            refusal.noticeText = noticeText();
            refusal.noticeIsFailure = Model_MsgHelper::instance()->popupWindow() != nullptr
                                      && Model_MsgHelper::instance()->popupWindow()->showsFailure();
            // The fields of each mode carry its number in their names: 1931 gives "1" and 1933
            // gives "3".
            const QString field = QString::number(mode - 1930);
            refusal.passwordKept
                = page->findChild<QLineEdit *>(QStringLiteral("m_pNewPwdEdit") + field)->text() == password
                  && page->findChild<QLineEdit *>(QStringLiteral("m_pComfirmPwdEdit") + field)->text() == password;
            refusal.proofKept = mode == 1931
                ? page->findChild<QLineEdit *>(QStringLiteral("m_pAnswerEdit2"))->text().endsWith(QLatin1Char('x'))
                : page->findChild<QLineEdit *>(QStringLiteral("m_pSuperCodeEdit"))->text()
                      == QString::fromLatin1(kSuperCode) + QStringLiteral("9");
            // Pictures are taken only when the variable names a folder; the page is first enlarged
            // to at least 539 by 435.
            if (!qEnvironmentVariableIsEmpty("ZELVO_E2E_SHOTS")) {
                page->resize(page->sizeHint().expandedTo(QSize(539, 435)));
                page->grab().save(qEnvironmentVariable("ZELVO_E2E_SHOTS") + QStringLiteral("/reset-")
                                  + (mode == 1931 ? QStringLiteral("wrong-answer") : QStringLiteral("wrong-super-code"))
                                  + QStringLiteral(".png"));
            }
            // Text 28 is the Cancel button. It ends the page, so the wait below returns at once.
            ResetPageDriver::press(page, 28);
        }
        // The answers are hashed off the GUI thread.
        (void)QTest::qWaitFor([&ended] { return ended; }, TestTimeScale::ms(60000));
        return result;
    };
    QSignalSpy setIn(camera, &DeviceIteminfo::SetRecoverPwdAuthRes);
    QSignalSpy status(camera, &DeviceIteminfo::sendConnectStatus);
    // Counts the changes to status 1, that is the logins since the spy was made; the login the row
    // started with is not among them.
    const auto loggedIn = [&status] {
        int count = 0;
        for (const QList<QVariant> &change : qAsConst(status))
            count += change.at(0).toInt() == 1 ? 1 : 0;
        return count;
    };
    m_page->recvRecoverPwdSlot(rowNamed(name));
    QTRY_COMPARE_WITH_TIMEOUT(m_contents.size(), 1, TestTimeScale::ms(30000));
    QCOMPARE(m_contents, QStringList{"recoverPswUsePage"});
    // offeredModes() puts a '|' after each mode, the last one included, so the expected text ends
    // with one too.
    QCOMPARE(offered, LanguageTable::text(1931) + QLatin1Char('|') + LanguageTable::text(1932) + QLatin1Char('|')
                          + LanguageTable::text(1933) + QLatin1Char('|'));
    // One answer is expected in both cases: a refusal reaches the client through the same signal
    // as a success.
    QTRY_COMPARE_WITH_TIMEOUT(setIn.count(), 1, TestTimeScale::ms(30000));
    if (wrong) {
        QVERIFY(refusal.failureShown);
        QVERIFY(refusal.stayedOpen);
        QVERIFY(refusal.passwordKept);
        QVERIFY(refusal.proofKept);
        QCOMPARE(refusal.noticeText, LanguageTable::text(mode == 1931 ? 2183 : 2185));
        QVERIFY(refusal.noticeIsFailure);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(noticeText(), LanguageTable::text(276), TestTimeScale::ms(30000));
    }
    const QJsonObject after = passwordState("keeper");
    // A wrong proof raises resets_refused by 1 and leaves password_sets alone; a right one does
    // the opposite. Together they rule out a reset that was refused and carried out all the same.
    QCOMPARE(after.value("resets_refused").toInt() - before.value("resets_refused").toInt(), wrong ? 1 : 0);
    QCOMPARE(after.value("password_sets").toInt() - before.value("password_sets").toInt(), wrong ? 0 : 1);
    // Updated before the last comparison, which then expects the new password after a reset and
    // the previous one after a refusal.
    if (!wrong)
        m_keeperPassword = password;
    // The stored password is the device's; after a reset the camera logs in
    // again with it, after a refusal it stays as it was.
    if (wrong) {
        // A refusal must not disturb the session in place, so no new login may have happened.
        QCOMPARE(loggedIn(), 0);
        QCOMPARE(deviceNamed(name)->Password, m_keeperPassword);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(loggedIn(), 1, TestTimeScale::ms(60000));
    }
    QVERIFY(deviceNamed(name)->m_LoginStatus == 1 && deviceNamed(name)->m_bOnline);
    QCOMPARE(deviceNamed(name)->Password, m_keeperPassword);
}

QTEST_MAIN(tst_DeviceTablePassword)
#include "tst_devicetablepassword.moc"

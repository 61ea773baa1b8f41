// The login dialog's device page when the device still has its default
// administrator password, and when the operator forgot the device password:
// against the device simulator and a companion on 127.0.0.1 that always says
// the device is reachable. The first password goes over the device's HTTP
// interface (in clear or sealed for the device) or through its account list;
// a device with recovery stores its means afterwards; a forgotten password is
// reset through them. Dialog pages are answered through the dialog runner.
#include "accounts/devicepasswordreplyjoin.h"
#include "accounts/widget_userlogin.h"
#include "comm/devbase.h"
#include "comm/devicebrandconfig.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "services/devicepassword/recoverpswinitpage.h"
#include "services/devicepassword/recoverpswusepage.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_changepwd.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/inputs/ktlineedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "accounts/ktcombobox.h"
#include "devices/showntexts.h"
#include "logindatabases.h"
#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/scriptedhttpdevice.h"
#include "support/testtimescale.h"

#include <functional>
#include <memory>

namespace {

const char kFactory[] = "factory";
const char kOwnPassword[] = "Owned#2024";
const char kSuperCode[] = "SC-5521-QX";
const char kRulesPath[] = "/API/AccountRules/Get";
const char kKeyPath[] = "/API/Login/TransKey/Get";
const char kFirstSetPath[] = "/API/FirstLogin/Password/Set";
const char kAuthRangePath[] = "/API/RecoverPassword/Authorization/Range";
const char kAuthPath[] = "/API/RecoverPassword/Authorization/Get";
// Long enough never to fire by itself.
const int kNever = 24 * 3600 * 1000;

using ShownTexts::clearNotice;
using ShownTexts::noticeText;

QJsonObject camera(const char *id, const QJsonObject &extra)
{
    QJsonObject device{{"id", id},
                       {"class", "ipc"},
                       {"channels", 1},
                       {"users", QJsonArray{DevsimProcess::user("admin", kFactory)}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        device.insert(it.key(), it.value());
    return device;
}

// The login dialog's device page, as an operator uses it.
struct DevicePage {
    std::unique_ptr<Widget_UserLogin> login{new Widget_UserLogin(nullptr, false)};
    // The pages the dialog opened, by class, and how the test answered them.
    QStringList opened;
    std::function<int(Widget_DialogBase *)> answer;
    QSignalSpy done{login.get(), &Widget_UserLogin::doneRequest};

    DevicePage()
    {
        login->showDeviceLoginPage(true);
        login->setDialogRunner([this](Widget_DialogBase *content, const QString &title) {
            opened << QString::fromLatin1(content->metaObject()->className());
            if (title != LanguageTable::text(1915))
                opened << QStringLiteral("wrong title");
            return answer ? answer(content) : -1;
        });
    }

    QStackedWidget *stack() const { return login->findChild<QStackedWidget *>(QStringLiteral("loginStackedWidget")); }
    widget_ChangePwd *passwordPage() const { return login->findChild<widget_ChangePwd *>(); }
    bool onPasswordPage() const { return stack()->currentWidget() == passwordPage(); }
    bool onDevicePage() const { return stack()->currentIndex() == 1; }
    bool switchesEnabled() const
    {
        return login->findChild<QPushButton *>(QStringLiteral("LBtnLogin"))->isEnabled();
    }
    QLineEdit *field(const char *name) const { return login->findChild<QLineEdit *>(QLatin1String(name)); }
    QLabel *recoverLink() const { return login->findChild<QLabel *>(QStringLiteral("m_pLabRecoverPwd")); }

    void logIn(int port, const QString &password)
    {
        login->findChild<KTComboBox *>(QStringLiteral("m_EdtDeviceIP"))->setEditText(QStringLiteral("127.0.0.1"));
        field("m_EdtDevicePort")->setText(QString::number(port));
        field("m_EdtDeviceName")->setText(QStringLiteral("admin"));
        field("m_EdtDevicePwd")->setText(password);
        login->findChild<QWidget *>(QStringLiteral("page_4"))
            ->findChild<QPushButton *>(QStringLiteral("LoginBtn"))
            ->click();
    }
    // Types the new password twice and presses OK.
    void submit(const QString &password) const
    {
        passwordPage()->newPasswordEdit()->setText(password);
        passwordPage()->confirmPasswordEdit()->setText(password);
        passwordPage()->okButton()->click();
    }
    void clickRecoverLink() const { emit recoverLink()->linkActivated(QStringLiteral("#")); }
};

void useBrand(const QString &brand)
{
    LocalConfig::instance()->applyBrandDefaults(brand, QStringLiteral("v1.0.0"), false, true);
    LocalConfig::instance()->completeVersion = true;
}

// Collects the login area's debug lines while it lives.
class LoginDebugLines
{
public:
    LoginDebugLines()
    {
        s_lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("zelvo.login.debug=true"));
        s_previous = qInstallMessageHandler(&LoginDebugLines::handle);
    }
    ~LoginDebugLines()
    {
        qInstallMessageHandler(s_previous);
        QLoggingCategory::setFilterRules(QStringLiteral("zelvo.login.debug=false"));
    }
    static QStringList lines() { return s_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (qstrcmp(context.category, "zelvo.login") == 0)
            s_lines << text;
        else if (s_previous != nullptr)
            s_previous(type, context, text);
    }
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

DeviceIteminfo *session()
{
    return Model_ServiceLocator::getLoginDevice();
}

} // namespace

class tst_DeviceFirstPassword : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void replyJoin_data();
    void replyJoin();
    void init();
    void cleanup();
    void cleanupTestCase();
    void firstPasswordOverHttp_data();
    void firstPasswordOverHttp();
    void refusedFirstPasswordShowsTheReason();
    void emptyKeyListSendsNothing();
    void cancelReturnsToTheDevicePage();
    void firstPasswordThroughAccountList_data();
    void firstPasswordThroughAccountList();
    void deviceGoneBeforeTheAccountWrite();
    void recoverySetupAfterFirstPasswordThenReset();
    void failingResetReplyOpensNoPage_data();
    void failingResetReplyOpensNoPage();
    void twoClicksOpenOnePage();
    void refusedResetShows1020();
    void secondFirstLoginAttemptWaitsForItsOwnKey();

private:
    int port(const char *id) const { return m_devsim.devicePort(QLatin1String(id)); }
    QJsonObject passwordState(const char *id)
    {
        return m_devsim.control(QJsonObject{{"cmd", "password"}, {"device", id}});
    }
    int requestsTo(const char *id, const char *path)
    {
        int count = 0;
        for (const QJsonValue &request : m_devsim.httpRequests(QLatin1String(id)))
            count += request.toObject().value("path").toString() == QLatin1String(path) ? 1 : 0;
        return count;
    }
    // Logs the page into the "lost" recorder with a wrong password: the
    // login fails and offers recovery.
    void failLoginOnLost(DevicePage &page);
    int answerSetup(Widget_DialogBase *content);
    int answerReset(Widget_DialogBase *content, const QString &superCode, const QString &password);

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<ScriptedHttpDevice> m_companion;
};

void tst_DeviceFirstPassword::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(LoginDatabases::start(m_dir.path()));
    upgradeBaseSchema();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(276).isEmpty());
    LocalConfig::instance()->completeVersion = true;
    Widget_UserLogin::setDeviceTimerIntervals(500, kNever, 1000, kNever);

    const QJsonObject noRecovery{{"support", false}};
    const QJsonArray devices{
        camera("plain", {{"activated", false}, {"first_login", "plain"}, {"recovery", noRecovery}}),
        camera("sealed", {{"activated", false}, {"first_login", "encrypted"}, {"recovery", noRecovery}}),
        camera("refusing", {{"activated", false}, {"first_login", "encrypted"}, {"recovery", noRecovery}}),
        camera("nokey", {{"activated", false}, {"first_login", "encrypted"}, {"recovery", noRecovery}}),
        camera("retry", {{"activated", false}, {"first_login", "encrypted"}, {"recovery", noRecovery}}),
        camera("cancel", {{"activated", false}, {"first_login", "plain"}, {"recovery", noRecovery}}),
        camera("keeper",
               {{"activated", false}, {"first_login", "encrypted"}, {"recovery", QJsonObject{{"super_code", kSuperCode}}}}),
        // Without a web side: the account list road.
        camera("long", {{"activated", false}, {"http_api", false}, {"long_passwords", true}}),
        camera("short", {{"activated", false}, {"http_api", false}, {"long_passwords", false}}),
        camera("gone", {{"activated", false}, {"http_api", false}}),
        // A recorder with its own password and its recovery means held.
        QJsonObject{{"id", "lost"},
                    {"class", "nvr"},
                    {"channels", 4},
                    {"users", QJsonArray{DevsimProcess::user("admin", kOwnPassword)}},
                    {"recovery", QJsonObject{{"super_code", kSuperCode}, {"set", QJsonObject{{"super_code", true}}}}}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", devices}}), qPrintable(m_devsim.errorText()));

    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createLoginDevices(nullptr);
    QVERIFY(session());
    QVERIFY(Model_MsgHelper::instance());
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
}

void tst_DeviceFirstPassword::replyJoin_data()
{
    // Steps: "send" a request, "start" a new attempt, "mine" a reply that
    // must count for the attempt, "drop" one that must not.
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("a reply of this attempt") << QStringList{"send", "mine"};
    QTest::newRow("a reply nobody asked for") << QStringList{"drop"};
    QTest::newRow("the earlier attempt's reply is dropped, this one's counts")
        << QStringList{"send", "start", "send", "drop", "mine", "drop"};
    QTest::newRow("answered before the next attempt") << QStringList{"send", "mine", "start", "send", "mine"};
    QTest::newRow("two earlier attempts still due")
        << QStringList{"send", "start", "send", "start", "send", "drop", "drop", "mine"};
}

void tst_DeviceFirstPassword::replyJoin()
{
    QFETCH(QStringList, steps);
    DevicePasswordReplyJoin join;
    for (const QString &step : steps) {
        if (step == QLatin1String("send")) {
            join.sent(175);
        } else if (step == QLatin1String("start")) {
            join.start();
            QCOMPARE(join.joins(), 0);
        } else {
            const bool mine = join.take(175);
            QCOMPARE(mine, step == QLatin1String("mine"));
            if (mine)
                join.received(175);
        }
    }
    QCOMPARE(join.due(175), false);
}

void tst_DeviceFirstPassword::init()
{
    m_companion = std::make_unique<ScriptedHttpDevice>(false);
    getUserSettings()->setValue(LocalConfig::instance()->p2pCompanionPort.key, int(m_companion->start()));
    deviceLoginMode = 0;
    clearNotice();
}

void tst_DeviceFirstPassword::cleanup()
{
    // Not a full logout: the next device's login must forget this one's
    // HTTP side by itself.
    if (DeviceIteminfo *device = session())
        device->logout(false);
    m_companion.reset();
    deviceLoginMode = 0;
    useBrand(QString());
    getUserSettings()->remove(DeviceBrandConfig::factoryPasswordItem().key);
}

void tst_DeviceFirstPassword::cleanupTestCase()
{
    m_locator.reset();
    LoginDatabases::close();
}

void tst_DeviceFirstPassword::firstPasswordOverHttp_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("password");
    QTest::newRow("in clear") << QStringLiteral("plain") << QStringLiteral("Clear#Pass2026");
    QTest::newRow("sealed for the device") << QStringLiteral("sealed") << QStringLiteral("Sealed#Pass2026");
}

void tst_DeviceFirstPassword::firstPasswordOverHttp()
{
    QFETCH(QString, device);
    QFETCH(QString, password);
    const QByteArray id = device.toLatin1();
    DevicePage page;
    page.logIn(port(id.constData()), QLatin1String(kFactory));
    QTRY_VERIFY_WITH_TIMEOUT(page.onPasswordPage(), TestTimeScale::ms(60000));
    QVERIFY(!page.switchesEnabled());

    page.submit(password);
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), LanguageTable::text(276), TestTimeScale::ms(30000));
    QVERIFY(page.onDevicePage());
    QVERIFY(page.switchesEnabled());
    QCOMPARE(page.passwordPage()->wizardLabel()->text(), LanguageTable::text(993));

    // The device took it (opened from its cipher when sealed) and both
    // device-login sessions and the form hold it now.
    const QJsonObject state = passwordState(id.constData());
    QCOMPARE(state.value("first_login").toBool(true), false);
    QCOMPARE(state.value("password_sets").toInt(), 1);
    QCOMPARE(requestsTo(id.constData(), kFirstSetPath), 1);
    QCOMPARE(session()->Password, password);
    QCOMPARE(session()->User, QStringLiteral("admin"));
    QCOMPARE(page.field("m_EdtDevicePwd")->text(), password);
    // No recovery to set up: no page opened.
    QCOMPARE(page.opened, QStringList());
    // The held login goes on with the new password and ends the dialog.
    QTRY_COMPARE_WITH_TIMEOUT(page.done.count(), 1, TestTimeScale::ms(60000));
    QCOMPARE(page.done.first().first().toInt(), 1);
    QCOMPARE(session()->m_LoginStatus, 1);
}

void tst_DeviceFirstPassword::refusedFirstPasswordShowsTheReason()
{
    QVERIFY(m_devsim.scriptHttp(QStringLiteral("refusing"), QLatin1String(kFirstSetPath), 200,
                                QJsonObject{{"result", "error"}, {"reason", "Too weak"}}));
    DevicePage page;
    page.logIn(port("refusing"), QLatin1String(kFactory));
    QTRY_VERIFY_WITH_TIMEOUT(page.onPasswordPage(), TestTimeScale::ms(60000));
    page.submit(QStringLiteral("Weakish#2026"));
    QTRY_COMPARE_WITH_TIMEOUT(page.passwordPage()->wizardLabel()->text(), QStringLiteral("Too weak"),
                              TestTimeScale::ms(30000));
    QVERIFY(page.onPasswordPage());
    QCOMPARE(noticeText(), QString());
}

void tst_DeviceFirstPassword::emptyKeyListSendsNothing()
{
    QVERIFY(m_devsim.scriptHttp(QStringLiteral("nokey"), QLatin1String(kKeyPath), 200,
                                QJsonObject{{"result", "success"}, {"data", QJsonObject{{"Key_lists", QJsonArray()}}}}));
    DevicePage page;
    page.logIn(port("nokey"), QLatin1String(kFactory));
    // The empty list counts: the page opens with no key and sequence 0...
    QTRY_VERIFY_WITH_TIMEOUT(page.onPasswordPage(), TestTimeScale::ms(60000));
    QCOMPARE(page.passwordPage()->keySeq(), 0);
    // ...and a password that cannot be sealed is never sent.
    page.submit(QStringLiteral("Sealed#Pass2026"));
    QCOMPARE(page.passwordPage()->tipLabel()->text(), LanguageTable::text(1020));
    QCOMPARE(requestsTo("nokey", kFirstSetPath), 0);
    QVERIFY(page.onPasswordPage());
}

void tst_DeviceFirstPassword::cancelReturnsToTheDevicePage()
{
    DevicePage page;
    page.logIn(port("cancel"), QLatin1String(kFactory));
    QTRY_VERIFY_WITH_TIMEOUT(page.onPasswordPage(), TestTimeScale::ms(60000));
    QVERIFY(session()->m_conn != nullptr);
    page.passwordPage()->cancelButton()->click();
    QVERIFY(page.onDevicePage());
    QVERIFY(page.switchesEnabled());
    QVERIFY(session()->m_conn == nullptr);
    QVERIFY(page.field("m_EdtDevicePwd")->isEnabled());
    QVERIFY(!page.login->findChild<QTimer *>(QStringLiteral("progressTimer"))->isActive());
    QVERIFY(!page.login->findChild<QTimer *>(QStringLiteral("loginTimeoutTimer"))->isActive());
    QCOMPARE(passwordState("cancel").value("first_login").toBool(false), true);
}

void tst_DeviceFirstPassword::firstPasswordThroughAccountList_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("longField");
    QTest::newRow("long password field") << QStringLiteral("long") << QStringLiteral("Longer#Pass2026") << true;
    QTest::newRow("eight-byte fields") << QStringLiteral("short") << QStringLiteral("Sh#12345") << false;
}

void tst_DeviceFirstPassword::firstPasswordThroughAccountList()
{
    QFETCH(QString, device);
    QFETCH(QString, password);
    QFETCH(bool, longField);
    const QByteArray id = device.toLatin1();
    // This brand takes the factory password for a default one.
    useBrand(QStringLiteral("BRAND_001"));
    getUserSettings()->setValue(DeviceBrandConfig::factoryPasswordItem().key, QLatin1String(kFactory));
    DevicePage page;
    page.logIn(port(id.constData()), QLatin1String(kFactory));
    QTRY_VERIFY_WITH_TIMEOUT(page.onPasswordPage(), TestTimeScale::ms(60000));
    QVERIFY(!page.switchesEnabled());
    QCOMPARE(session()->m_DevInfo.value("c32PasswordFlag").toInt(), longField ? 1 : 0);

    page.submit(password);
    // Written, then page 1 and logged out.
    QTRY_VERIFY_WITH_TIMEOUT(page.onDevicePage(), TestTimeScale::ms(30000));
    QVERIFY(page.switchesEnabled());
    QVERIFY(session()->m_conn == nullptr);
    QCOMPARE(passwordState(id.constData()).value("password_sets").toInt(), 1);
    // The device's account list holds it (a long one only in the long
    // field): the next login with it gets in.
    DevicePage next;
    next.logIn(port(id.constData()), password);
    QTRY_COMPARE_WITH_TIMEOUT(next.done.count(), 1, TestTimeScale::ms(60000));
    QCOMPARE(next.done.first().first().toInt(), 1);
    QVERIFY(!next.onPasswordPage());
}

void tst_DeviceFirstPassword::deviceGoneBeforeTheAccountWrite()
{
    useBrand(QStringLiteral("BRAND_001"));
    getUserSettings()->setValue(DeviceBrandConfig::factoryPasswordItem().key, QLatin1String(kFactory));
    DevicePage page;
    page.logIn(port("gone"), QLatin1String(kFactory));
    QTRY_VERIFY_WITH_TIMEOUT(page.onPasswordPage(), TestTimeScale::ms(60000));
    // The session logs out while the operator types.
    session()->logout(false);
    page.submit(QStringLiteral("Gone#Pass2026"));
    QVERIFY(page.onDevicePage());
    QVERIFY(page.switchesEnabled());
    QTest::qWait(TestTimeScale::ms(200));
    QCOMPARE(passwordState("gone").value("password_sets").toInt(), 0);
    QCOMPARE(passwordState("gone").value("first_login").toBool(false), true);
}

int tst_DeviceFirstPassword::answerSetup(Widget_DialogBase *content)
{
    auto *setup = qobject_cast<recoverPswInitPage *>(content);
    if (setup == nullptr)
        return -1;
    setup->findChild<QCheckBox *>(QStringLiteral("m_pQuestionChk"))->click();
    const QStringList answers{QStringLiteral("Blue heron"), QStringLiteral("Ostrava"), QStringLiteral("Marta")};
    for (int i = 0; i < 3; ++i)
        setup->findChild<QLineEdit *>(QStringLiteral("m_pAnswerEdit") + QString::number(i + 1))->setText(answers.at(i));
    setup->findChild<QCheckBox *>(QStringLiteral("m_pSuperCodeChk"))->click();
    return LoginDatabases::confirm(setup);
}

int tst_DeviceFirstPassword::answerReset(Widget_DialogBase *content, const QString &superCode,
                                         const QString &password)
{
    auto *reset = qobject_cast<recoverPswUsePage *>(content);
    if (reset == nullptr)
        return -1;
    auto *modes = reset->findChild<QComboBox *>(QStringLiteral("m_pModeCombo"));
    modes->setCurrentIndex(modes->findText(LanguageTable::text(1933)));
    reset->findChild<ktLineEdit *>(QStringLiteral("m_pNewPwdEdit3"))->setText(password);
    reset->findChild<ktLineEdit *>(QStringLiteral("m_pComfirmPwdEdit3"))->setText(password);
    reset->findChild<QLineEdit *>(QStringLiteral("m_pSuperCodeEdit"))->setText(superCode);
    return LoginDatabases::confirm(reset);
}

void tst_DeviceFirstPassword::recoverySetupAfterFirstPasswordThenReset()
{
    DevicePage page;
    page.answer = [this](Widget_DialogBase *content) { return answerSetup(content); };
    page.logIn(port("keeper"), QLatin1String(kFactory));
    QTRY_VERIFY_WITH_TIMEOUT(page.onPasswordPage(), TestTimeScale::ms(60000));
    page.submit(QStringLiteral("Keeper#Pass2026"));
    // The notice comes only after the set-up page.
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), LanguageTable::text(276), TestTimeScale::ms(30000));
    QCOMPARE(page.opened, QStringList{"recoverPswInitPage"});
    QVERIFY(page.onDevicePage());
    QJsonObject recovery = passwordState("keeper").value("recovery").toObject();
    QCOMPARE(recovery.value("answer_flag").toBool(), true);
    QCOMPARE(recovery.value("super_pwd_flag").toBool(), true);
    QCOMPARE(session()->Password, QStringLiteral("Keeper#Pass2026"));
    QTRY_COMPARE_WITH_TIMEOUT(page.done.count(), 1, TestTimeScale::ms(60000));

    // Forgotten again: reset through the super code.
    clearNotice();
    page.opened.clear();
    page.answer = [this](Widget_DialogBase *content) {
        return answerReset(content, QLatin1String(kSuperCode), QStringLiteral("Reset#Pass2026"));
    };
    {
        const LoginDebugLines debug;
        page.clickRecoverLink();
        QTRY_COMPARE_WITH_TIMEOUT(noticeText(), LanguageTable::text(276), TestTimeScale::ms(30000));
        // The reset body is logged with its secrets masked.
        const QStringList lines = debug.lines().filter(QStringLiteral("auth set obj"));
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains(QStringLiteral("***")));
        QVERIFY2(!lines.first().contains(QLatin1String(kSuperCode)), qPrintable(lines.first()));
    }
    QCOMPARE(page.opened, QStringList{"recoverPswUsePage"});
    QCOMPARE(passwordState("keeper").value("password_sets").toInt(), 2);
    QCOMPARE(session()->Password, QStringLiteral("Reset#Pass2026"));
    QCOMPARE(page.field("m_EdtDevicePwd")->text(), QStringLiteral("Reset#Pass2026"));
    QVERIFY(page.recoverLink()->isHidden());
}

void tst_DeviceFirstPassword::failLoginOnLost(DevicePage &page)
{
    page.logIn(port("lost"), QStringLiteral("Wrong#0000"));
    QTRY_VERIFY_WITH_TIMEOUT(page.recoverLink()->isVisibleTo(page.login.get()), TestTimeScale::ms(60000));
    QTRY_VERIFY(page.field("m_EdtDevicePwd")->isEnabled());
    m_devsim.httpRequests(QStringLiteral("lost"), true);
}

void tst_DeviceFirstPassword::failingResetReplyOpensNoPage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("opens");
    QTest::newRow("authorization range fails") << QString::fromLatin1(kAuthRangePath) << false;
    QTest::newRow("authorization fails") << QString::fromLatin1(kAuthPath) << false;
    QTest::newRow("key and salt fail") << QString::fromLatin1(kKeyPath) << false;
    // The account rules count even when they fail.
    QTest::newRow("account rules fail") << QString::fromLatin1(kRulesPath) << true;
}

void tst_DeviceFirstPassword::failingResetReplyOpensNoPage()
{
    QFETCH(QString, path);
    QFETCH(bool, opens);
    DevicePage page;
    failLoginOnLost(page);
    QVERIFY(m_devsim.scriptHttp(QStringLiteral("lost"), path, 500, QJsonValue(QStringLiteral("no"))));
    DeviceIteminfo *lost = session();
    QSignalSpy authRange(lost, &DeviceIteminfo::getRecoverPwdAuthRangeRes);
    QSignalSpy auth(lost, &DeviceIteminfo::RecoverPwdAuthRes);
    QSignalSpy key(lost, &DeviceIteminfo::sendGetPublicKeyRes);
    QSignalSpy salt(lost, &DeviceIteminfo::GetSaltRecvoerPwdSetRes);
    QSignalSpy rules(lost, &DeviceIteminfo::sendGetPasswordRuleRes);
    page.clickRecoverLink();
    QTRY_VERIFY_WITH_TIMEOUT(authRange.count() == 1 && auth.count() == 1 && key.count() == 1 && salt.count() == 1
                                 && rules.count() == 1,
                             TestTimeScale::ms(30000));
    QCOMPARE(page.opened, opens ? QStringList{"recoverPswUsePage"} : QStringList());
    QVERIFY(m_devsim.clearHttpScript(QStringLiteral("lost"), path));
}

void tst_DeviceFirstPassword::twoClicksOpenOnePage()
{
    DevicePage page;
    failLoginOnLost(page);
    DeviceIteminfo *lost = session();
    QSignalSpy rules(lost, &DeviceIteminfo::sendGetPasswordRuleRes);
    QSignalSpy salt(lost, &DeviceIteminfo::GetSaltRecvoerPwdSetRes);
    page.clickRecoverLink();
    page.clickRecoverLink();
    // Each click sends all five; the page opens once, after the second
    // click's replies, with nothing of the first.
    QTRY_VERIFY_WITH_TIMEOUT(rules.count() == 2 && salt.count() == 2, TestTimeScale::ms(30000));
    QTRY_COMPARE_WITH_TIMEOUT(page.opened.size(), 1, TestTimeScale::ms(30000));
    QTest::qWait(TestTimeScale::ms(300));
    QCOMPARE(page.opened, QStringList{"recoverPswUsePage"});
    const QJsonArray requests = m_devsim.httpRequests(QStringLiteral("lost"));
    QCOMPARE(requests.size(), 10);
    // A third click sends five more and opens it once more.
    page.clickRecoverLink();
    QTRY_COMPARE_WITH_TIMEOUT(page.opened.size(), 2, TestTimeScale::ms(30000));
    QTest::qWait(TestTimeScale::ms(300));
    QCOMPARE(page.opened.size(), 2);
}

void tst_DeviceFirstPassword::refusedResetShows1020()
{
    DevicePage page;
    failLoginOnLost(page);
    page.answer = [this](Widget_DialogBase *content) {
        return answerReset(content, QStringLiteral("SC-0000-XX"), QStringLiteral("Never#Set2026"));
    };
    page.clickRecoverLink();
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), LanguageTable::text(1020), TestTimeScale::ms(30000));
    QCOMPARE(page.opened, QStringList{"recoverPswUsePage"});
    QCOMPARE(passwordState("lost").value("resets_refused").toInt(), 1);
    QCOMPARE(passwordState("lost").value("password_sets").toInt(), 0);
    QCOMPARE(page.field("m_EdtDevicePwd")->text(), QStringLiteral("Wrong#0000"));
    QVERIFY(page.recoverLink()->isVisibleTo(page.login.get()));
}

void tst_DeviceFirstPassword::secondFirstLoginAttemptWaitsForItsOwnKey()
{
    QVERIFY(m_devsim.scriptHttp(QStringLiteral("retry"), QLatin1String(kKeyPath), 500, QJsonValue(QStringLiteral("no"))));
    DevicePage page;
    QSignalSpy rules(session(), &DeviceIteminfo::sendGetPasswordRuleRes);
    QSignalSpy key(session(), &DeviceIteminfo::sendGetPublicKeyRes);
    page.logIn(port("retry"), QLatin1String(kFactory));
    // The rules came, the key did not: no page.
    QTRY_VERIFY_WITH_TIMEOUT(rules.count() == 1 && key.count() == 1, TestTimeScale::ms(60000));
    QVERIFY(page.onDevicePage());

    // The operator cancels and logs in again: the page opens only once this
    // attempt's own key is in, never on its rules alone.
    QVERIFY(m_devsim.clearHttpScript(QStringLiteral("retry"), QLatin1String(kKeyPath)));
    QList<int> seqAtOpen;
    QObject::connect(page.stack(), &QStackedWidget::currentChanged, page.login.get(), [&page, &seqAtOpen] {
        if (page.onPasswordPage())
            seqAtOpen << page.passwordPage()->keySeq();
    });
    page.logIn(port("retry"), QLatin1String(kFactory));
    QVERIFY(page.field("m_EdtDevicePwd")->isEnabled());
    page.logIn(port("retry"), QLatin1String(kFactory));
    QTRY_VERIFY_WITH_TIMEOUT(page.onPasswordPage(), TestTimeScale::ms(60000));
    QCOMPARE(seqAtOpen.size(), 1);
    QVERIFY(seqAtOpen.first() != 0);
    page.submit(QStringLiteral("Retry#Pass2026"));
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), LanguageTable::text(276), TestTimeScale::ms(30000));
    QCOMPARE(passwordState("retry").value("password_sets").toInt(), 1);
}

QTEST_MAIN(tst_DeviceFirstPassword)
#include "tst_devicefirstpassword.moc"

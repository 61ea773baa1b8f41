// The login dialog's device page against the device simulator and a scripted
// P2P companion on 127.0.0.1: the companion check, the login, the history, the
// failures and cancels. The dialog's timers are lengthened and fired by the
// test.
#include "accounts/ktcombobox.h"
#include "accounts/ktdevforcmslogin.h"
#include "accounts/ktdevforcmslogins.h"
#include "accounts/widget_userlogin.h"
#include "comm/deviceiteminfo.h"
#include "comm/httparam.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/localconfig.h"
#include "storage/passwordcipher.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "logindatabases.h"
#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/scriptedhttpdevice.h"
#include "support/testtimescale.h"

#include <memory>

namespace {

using BaseQueries::column;
using BaseQueries::run;

// This one constant feeds both the simulated camera's account in initTestCase and the passwords
// the tests type, so the two cannot drift apart.
const char kCameraPassword[] = "Camera#2024";
// Long enough never to fire by itself: the test fires the timers.
const int kNever = 24 * 3600 * 1000;

QJsonObject requestBody(const ScriptedRequest &request)
{
    // A body that is not a JSON object gives an empty object here, so a malformed request shows up
    // as a failed comparison in the test.
    return QJsonDocument::fromJson(request.body).object();
}

// The companion checks received, oldest first (a closed dialog also says "/Stop").
QList<ScriptedRequest> checks(const ScriptedHttpDevice &companion)
{
    // The list is built afresh from the companion's record at each call, so the QTRY macros can
    // poll its size and see requests that arrive while they wait.
    QList<ScriptedRequest> found;
    for (const ScriptedRequest &request : companion.requests) {
        if (request.target == "/Check")
            found.append(request);
    }
    return found;
}

// A companion that takes every check and answers none until released.
ScriptedAnswer holdEveryAnswer(const ScriptedRequest &)
{
    // The signature is that of a responder, so tests assign the function itself. Held answers pile
    // up until releaseHeld(), which cleanup() also calls for tests that end without it.
    ScriptedAnswer answer;
    answer.hold = true;
    return answer;
}

// The device page of one dialog, as an operator uses it.
struct DevicePage {
    // The dialog has to be declared before the spy, which takes its pointer when it is
    // initialised. Destruction runs the other way round: the spy goes first, then the dialog.
    std::unique_ptr<Widget_UserLogin> login{new Widget_UserLogin(nullptr, false)};
    QSignalSpy done{login.get(), &Widget_UserLogin::doneRequest};

    // Tests that want a stored entry offered put it into the history before they build a
    // DevicePage.
    DevicePage() { login->showDeviceLoginPage(true); }

    // Widgets are found by object name. findChild gives null for an unknown name and the helpers
    // use the result directly, so a rename in the dialog must be repeated here.
    KTComboBox *address() const { return login->findChild<KTComboBox *>(QStringLiteral("m_EdtDeviceIP")); }
    QLineEdit *field(const char *name) const { return login->findChild<QLineEdit *>(QLatin1String(name)); }
    QWidget *page() const { return login->findChild<QWidget *>(QStringLiteral("page_4")); }
    // The button and the tip are searched below "page_4" and not from the dialog, so a widget of
    // the same name on another page cannot be picked instead.
    QPushButton *button() const { return page()->findChild<QPushButton *>(QStringLiteral("LoginBtn")); }
    QString tip() const { return page()->findChild<QLabel *>(QStringLiteral("LabelRedTip"))->text(); }
    QTimer *timer(const char *name) const { return login->findChild<QTimer *>(QLatin1String(name)); }
    Httparam *companion() const { return login->findChild<Httparam *>(); }

    // Writes straight into the widgets and replaces whatever the history had filled in. The user
    // is fixed to "admin", the account the simulated camera is given.
    void type(const QString &device, int port, const QString &password, bool remember)
    {
        address()->setEditText(device);
        field("m_EdtDevicePort")->setText(QString::number(port));
        field("m_EdtDeviceName")->setText(QStringLiteral("admin"));
        field("m_EdtDevicePwd")->setText(password);
        login->findChild<QCheckBox *>(QStringLiteral("m_pChkRemeber"))->setChecked(remember);
    }
    // The simulated camera by its address, not remembered.
    void typeCamera(int port, const QString &password)
    {
        type(QStringLiteral("127.0.0.1"), port, password, false);
    }
    // click() runs the connected slots before it returns, which is why tests can look at the
    // page's state right after a press. The same button starts an attempt and cancels a running
    // one.
    void press() const { button()->click(); }
    // One tick of a running timer.
    bool tick(const char *name) const
    {
        QTimer *t = timer(name);
        // The timeout signal is raised through the meta-object, so its slots run at once, without
        // waiting for the interval. A stopped timer gives false, so a test cannot tick a phase the
        // page has already left.
        return t && t->isActive() && QMetaObject::invokeMethod(t, "timeout");
    }
    // Idle means that the start text is back, the fields are open and the check, timeout and
    // progress timers are stopped. The lock timer is left out on purpose: a locked page is idle
    // while it counts down.
    bool idle() const
    {
        return button()->text() == LanguageTable::text(973) && field("m_EdtDevicePwd")->isEnabled()
            && !timer("checkTimer")->isActive() && !timer("loginTimeoutTimer")->isActive()
            && !timer("progressTimer")->isActive();
    }
    // The timeout timer tells this state from the login itself: while the companion is being asked
    // it must not run yet.
    bool checking() const
    {
        return button()->text() == LanguageTable::text(28) && !field("m_EdtDevicePwd")->isEnabled()
            && timer("checkTimer")->isActive() && !timer("loginTimeoutTimer")->isActive();
    }
    // Every companion request has been answered or abandoned.
    bool companionQuiet() const { return companion() && companion()->pendingCount() == 0; }
};

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each data row. The
// simulator, the service locator and its login device live through the whole run, while the
// companion is new for each row. Whatever a test leaves in the shared session, history, settings
// or deviceLoginMode has to be undone by that pair.
class tst_DeviceLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void cameraByAddressLogsIn_data();
    void cameraByAddressLogsIn();
    void wrongPasswordShowsItsText();
    void unansweredCheckFailsAfterFourTicks();
    void pressDuringCheckCancels();
    void answerOtherThan200IsIgnored();
    void loginWithoutStatusTimesOut();
    void loginStatuses_data();
    void loginStatuses();
    void lockedLoginCountsDown();
    void exchangedIdIsCheckedAsTutk();
    void exchangeCancelledStaysIdle();
    void lockedDeviceCountsDownFromItsOwnFigures();

private:
    int cameraPort() const { return m_devsim.devicePort(QStringLiteral("cam")); }
    // A history entry whose stored port (silent, listening from here on)
    // takes the connection and never answers: its login runs until the test
    // says how it ends. Null when the port or the entry cannot be had.
    KTDevForCMSLogin *addSilentEntry(QTcpServer &silent);
    void useExchangeHost();

    // Declared first and so destroyed last: the databases and the certificate files lie in this
    // folder.
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<ScriptedHttpDevice> m_companion;
    std::unique_ptr<ScriptedHttpDevice> m_exchange;
    // Kept between tests, so the certificates are made once, by the first test that needs the
    // exchange.
    TlsIdentity m_exchangeIdentity;
};

void tst_DeviceLogin::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(LoginDatabases::start(m_dir.path()));
    upgradeBaseSchema();
    // The path starts from ZELVO_BIN_DIR, which must be set for the run. Tests look up expected
    // tips by number in this same table, so a reworded text does not break them.
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    LocalConfig::instance()->completeVersion = true;
    // The intervals are static and are set here, before the first dialog is built.
    Widget_UserLogin::setDeviceTimerIntervals(500, kNever, 1000, kNever);

    // The id "cam" is the handle by which cameraPort() and the login_lock command find this device
    // later.
    const QJsonObject camera{{"id", "cam"},
                             {"class", "ipc"},
                             {"channels", 1},
                             {"model", "CAM-X"},
                             {"mac", "00:1C:27:00:00:01"},
                             {"users", QJsonArray{DevsimProcess::user("admin", kCameraPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{camera}}}), qPrintable(m_devsim.errorText()));

    // The locator's objects come after the databases and the schema upgrade; cleanupTestCase()
    // takes things down in the opposite order.
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    QVERIFY(Model_ServiceLocator::getDevLoginHistory());
    QVERIFY(Model_ServiceLocator::getLoginDevice());
}

void tst_DeviceLogin::init()
{
    // A new companion starts with no recorded requests and no responder from an earlier test, so
    // the counts taken with checks() begin at 0.
    m_companion = std::make_unique<ScriptedHttpDevice>(false);
    getUserSettings()->setValue(LocalConfig::instance()->p2pCompanionPort.key, int(m_companion->start()));
    // Removes the address that useExchangeHost() may have written; the server behind it was
    // destroyed with the previous test.
    getUserSettings()->remove(LocalConfig::instance()->p2pExchangeHost.key);
    getUserSettings()->remove(LocalConfig::instance()->lastLoginType.key);
    // A successful device login sets this global to 1, so it is put back before and after each
    // test.
    deviceLoginMode = 0;
}

void tst_DeviceLogin::cleanup()
{
    // The login device is shared by the tests, so a session or an attempt left by this one is
    // ended before the next begins.
    if (DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice())
        device->logout(false);
    KTDevForCMSLogins *history = Model_ServiceLocator::getDevLoginHistory();
    // The list shrinks with each removal, so the first entry is fetched anew every time instead of
    // iterating over it.
    while (!history->entries().isEmpty())
        history->removeEntry(history->entries().first()->ID);
    // Polled, so that a deletion which reaches the table later than the list in memory is still
    // waited for.
    QTRY_COMPARE(column(QStringLiteral("SELECT COUNT(*) FROM TDevForCMSLogin")), QVariantList{0});
    // Held answers are let go while their servers still exist; the servers are destroyed just
    // below.
    if (m_companion)
        m_companion->releaseHeld();
    if (m_exchange)
        m_exchange->releaseHeld();
    m_exchange.reset();
    m_companion.reset();
    deviceLoginMode = 0;
}

void tst_DeviceLogin::cleanupTestCase()
{
    // The locator's objects go before the databases are closed, the reverse of how they were set
    // up.
    m_locator.reset();
    LoginDatabases::close();
}

void tst_DeviceLogin::useExchangeHost()
{
    // The issuer has to exist first, because the exchange's certificate is made under it. Later
    // calls find the certificate present and skip this part.
    if (m_exchangeIdentity.certificate.isNull()) {
        QVERIFY(!makeTlsIdentity(m_dir.path(), QStringLiteral("issuer")).certificate.isNull());
        m_exchangeIdentity = makeTlsIdentity(m_dir.path(), QStringLiteral("exchange"), QStringLiteral("issuer"));
        QVERIFY(!m_exchangeIdentity.certificate.isNull());
    }
    m_exchange = std::make_unique<ScriptedHttpDevice>(true, m_exchangeIdentity);
    const quint16 port = m_exchange->start();
    getUserSettings()->setValue(LocalConfig::instance()->p2pExchangeHost.key, QStringLiteral("127.0.0.1:%1").arg(port));
    // The setting names the issuer's certificate and not the exchange's own, so the dialog's trust
    // has to come through the issuer.
    getUserSettings()->setValue(LocalConfig::instance()->p2pExchangeCaFile.key,
                                m_dir.filePath(QStringLiteral("issuer.pem")));
}

void tst_DeviceLogin::cameraByAddressLogsIn_data()
{
    QTest::addColumn<bool>("remember");
    QTest::newRow("password remembered") << true;
    QTest::newRow("password not remembered") << false;
}

void tst_DeviceLogin::cameraByAddressLogsIn()
{
    QFETCH(bool, remember);
    {
        // The block closes the first dialog before the history is examined and the next dialog is
        // opened.
        DevicePage page;
        page.type(QStringLiteral("127.0.0.1"), cameraPort(), QLatin1String(kCameraPassword), remember);
        page.press();
        QTRY_COMPARE_WITH_TIMEOUT(page.done.count(), 1, TestTimeScale::ms(60000));
        QCOMPARE(page.done.first().first().toInt(), 1);
        QCOMPARE(page.tip(), LanguageTable::text(983));

        // Checked once, as an address.
        QCOMPARE(checks(*m_companion).size(), 1);
        QCOMPARE(checks(*m_companion).first().target, QByteArray("/Check"));
        // The comparison is exact: a missing or additional key fails it, while key order does not
        // matter. The outer parentheses keep the macro from splitting its argument at the commas
        // inside the braces.
        QCOMPARE(requestBody(checks(*m_companion).first()),
                 (QJsonObject{{"ip or id", "127.0.0.1"}, {"web port", cameraPort()}, {"p2p type", "ip"}}));
        QCOMPARE(deviceLoginMode, 1);
        QCOMPARE(getUserSettings()->value(LocalConfig::instance()->lastLoginType.key).toBool(), true);
        QCOMPARE(Model_ServiceLocator::getLoginDevice()->m_LoginStatus, 1);
    }

    // Kept in the history: the password scrambled when remembered, else not at all.
    KTDevForCMSLogins *history = Model_ServiceLocator::getDevLoginHistory();
    QCOMPARE(history->entries().size(), 1);
    const KTDevForCMSLogin *entry = history->entries().first();
    QCOMPARE(entry->IP, QStringLiteral("127.0.0.1"));
    // Port is what the operator typed and realport is where the login really went. They agree here
    // because the device's own port was typed; addSilentEntry() builds an entry where they differ.
    QCOMPARE(entry->Port, cameraPort());
    QCOMPARE(entry->realport, cameraPort());
    QVERIFY(entry->LastLogin);
    // Comparing with a list of one value also proves that the table has exactly one row. The check
    // relies on encryptPasswordText giving the same result each time for the same password.
    QCOMPARE(column(QStringLiteral("SELECT Password FROM TDevForCMSLogin")),
             QVariantList{remember ? encryptPasswordText(QLatin1String(kCameraPassword)) : QString()});
    QCOMPARE(column(QStringLiteral("SELECT LastLogin FROM TDevForCMSLogin")), QVariantList{1});

    // The next dialog offers it, with the password only when remembered.
    Model_ServiceLocator::getLoginDevice()->logout(false);
    DevicePage next;
    QCOMPARE(next.address()->currentText(), QStringLiteral("127.0.0.1"));
    QCOMPARE(next.field("m_EdtDevicePort")->text(), QString::number(cameraPort()));
    QCOMPARE(next.field("m_EdtDevicePwd")->text(), remember ? QLatin1String(kCameraPassword) : QString());

    // Logging in again goes straight to the stored port, without a check.
    if (remember) {
        // Nothing is retyped: the press uses the fields as the history filled them. Without a
        // remembered password the field is empty, so that row stops before this step.
        next.press();
        QTRY_COMPARE_WITH_TIMEOUT(next.done.count(), 1, TestTimeScale::ms(60000));
        // Still 1, the check of the first login: the companion's record covers both dialogs.
        QCOMPARE(checks(*m_companion).size(), 1);
        QCOMPARE(history->entries().size(), 1);
    }
}

void tst_DeviceLogin::wrongPasswordShowsItsText()
{
    DevicePage page;
    page.typeCamera(cameraPort(), QStringLiteral("Wrong#123"));
    page.press();
    QTRY_COMPARE_WITH_TIMEOUT(page.tip(), LanguageTable::text(305), TestTimeScale::ms(60000));
    // The refusal's text is the last thing waited for, so by the time it shows the page must
    // already be back to idle.
    QVERIFY(page.idle());
    QCOMPARE(page.done.count(), 0);
    QVERIFY(Model_ServiceLocator::getLoginDevice()->m_conn == nullptr);
    QVERIFY(Model_ServiceLocator::getDevLoginHistory()->entries().isEmpty());
}

void tst_DeviceLogin::unansweredCheckFailsAfterFourTicks()
{
    // Set before the first press, so that not even the first check gets an answer and only ticks
    // move the attempt on.
    m_companion->responder = holdEveryAnswer;
    DevicePage page;
    page.typeCamera(cameraPort(), QLatin1String(kCameraPassword));

    // An earlier attempt that used two ticks and was cancelled...
    page.press();
    QTRY_COMPARE(checks(*m_companion).size(), 1);
    for (int i = 0; i < 2; ++i)
        QVERIFY(page.tick("checkTimer"));
    // One check from the press and one from each of the two ticks make 3.
    QTRY_COMPARE(checks(*m_companion).size(), 3);
    page.press();
    QCOMPARE(page.tip(), LanguageTable::text(985));
    QVERIFY(page.idle());
    // The cancelled attempt's answers are delivered and finished with here, so they cannot be
    // mixed up with those of the next attempt.
    m_companion->releaseHeld();
    QTRY_VERIFY(page.companionQuiet());

    // ...leaves the next attempt its four ticks: three more checks, then 129.
    page.press();
    QVERIFY(page.checking());
    QTRY_COMPARE(checks(*m_companion).size(), 4);
    for (int i = 0; i < 3; ++i) {
        // Had the two earlier ticks been carried over, the second tick here would count as the
        // fourth and end the attempt. The total goes from 4 after the press to 7 after three
        // ticks.
        QVERIFY(page.tick("checkTimer"));
        QVERIFY2(page.checking(), "still checking before the fourth tick");
    }
    QTRY_COMPARE(checks(*m_companion).size(), 7);
    QVERIFY(page.tick("checkTimer"));
    QCOMPARE(page.tip(), LanguageTable::text(129));
    QVERIFY(page.idle());
    // The fourth tick gives up instead of asking again, so the total stays at 7.
    QCOMPARE(checks(*m_companion).size(), 7);
    QCOMPARE(page.done.count(), 0);
}

void tst_DeviceLogin::pressDuringCheckCancels()
{
    m_companion->responder = holdEveryAnswer;
    DevicePage page;
    page.typeCamera(cameraPort(), QLatin1String(kCameraPassword));
    page.press();
    QVERIFY(page.checking());
    // The request must have reached the companion before the cancel, or there would be no late
    // answer to release below.
    QTRY_COMPARE(checks(*m_companion).size(), 1);
    page.press();
    QCOMPARE(page.tip(), LanguageTable::text(985));
    QVERIFY(page.idle());

    // The companion's late yes starts nothing.
    m_companion->releaseHeld();
    QTRY_VERIFY(page.companionQuiet());
    // Gives work queued by the late answer a chance to run before the page is checked for having
    // stayed idle.
    QCoreApplication::processEvents();
    QVERIFY(page.idle());
    QCOMPARE(page.tip(), LanguageTable::text(985));
    QCOMPARE(Model_ServiceLocator::getLoginDevice()->m_conn, nullptr);
}

void tst_DeviceLogin::answerOtherThan200IsIgnored()
{
    int answered = 0;
    m_companion->responder = [&answered](const ScriptedRequest &) {
        ScriptedAnswer answer;
        // The refused answer carries a port on purpose. If the page read the body in spite of the
        // 500, port 1 could end up as the entry's realport, which the last comparison would catch.
        // Later requests get the default answer.
        if (answered++ == 0) {
            answer.status = 500;
            answer.body = R"({"result":"fail","media_port":1})";
        }
        return answer;
    };
    DevicePage page;
    page.typeCamera(cameraPort(), QLatin1String(kCameraPassword));
    page.press();
    QTRY_COMPARE(checks(*m_companion).size(), 1);
    QTRY_VERIFY(page.companionQuiet());
    QCoreApplication::processEvents();
    QVERIFY2(page.checking(), "a refused check leaves the check running");

    // The next tick checks again; its 200 logs in.
    QVERIFY(page.tick("checkTimer"));
    QTRY_COMPARE_WITH_TIMEOUT(page.done.count(), 1, TestTimeScale::ms(60000));
    QCOMPARE(checks(*m_companion).size(), 2);
    QCOMPARE(Model_ServiceLocator::getDevLoginHistory()->entries().first()->realport, cameraPort());
}

void tst_DeviceLogin::loginWithoutStatusTimesOut()
{
    // Declared before the page, so the port stays open for as long as the dialog may be connected
    // to it.
    QTcpServer silent;
    KTDevForCMSLogin *entry = addSilentEntry(silent);
    QVERIFY(entry);

    DevicePage page;
    // The field shows the entry's Port, 8080, and not the realport that the login will connect to.
    QCOMPARE(page.field("m_EdtDevicePort")->text(), QStringLiteral("8080"));
    page.field("m_EdtDevicePwd")->setText(QLatin1String(kCameraPassword));
    page.press();
    // The stored port is used at once: no check.
    QVERIFY(page.timer("loginTimeoutTimer")->isActive());
    // The server never accepts; a connection waiting in its queue is enough to show that the login
    // went to the stored port.
    QTRY_VERIFY_WITH_TIMEOUT(silent.hasPendingConnections(), TestTimeScale::ms(60000));
    QCOMPARE(checks(*m_companion).size(), 0);

    QVERIFY(page.tick("loginTimeoutTimer"));
    QCOMPARE(page.tip(), LanguageTable::text(129));
    QVERIFY(page.idle());
    // A realport of -1 stands for no known port. It is checked in the entry and in the table,
    // since a later start would read the table.
    QCOMPARE(entry->realport, -1);
    QCOMPARE(column(QStringLiteral("SELECT realport FROM TDevForCMSLogin")), QVariantList{-1});
    QVERIFY(Model_ServiceLocator::getLoginDevice()->m_conn == nullptr);
    QCOMPARE(page.done.count(), 0);

    // The next press of that entry checks with the companion again.
    m_companion->responder = holdEveryAnswer;
    // With realport at -1 the press goes through the companion, where the first press connected
    // directly. The last press cancels, so no attempt is left running.
    page.press();
    QVERIFY(page.checking());
    QTRY_COMPARE(checks(*m_companion).size(), 1);
    page.press();
}

KTDevForCMSLogin *tst_DeviceLogin::addSilentEntry(QTcpServer &silent)
{
    // Port 0 lets the system choose a free one, so listening has to come before serverPort() is
    // read.
    if (!silent.listen(QHostAddress::LocalHost, 0))
        return nullptr;
    auto *entry = new KTDevForCMSLogin(nullptr);
    entry->IP = QStringLiteral("127.0.0.1");
    entry->Port = 8080;
    entry->realport = silent.serverPort();
    entry->User = QStringLiteral("admin");
    entry->LastLogin = true;
    // Once added, the entry belongs to the history and the returned pointer is only borrowed;
    // cleanup() removes it. After a refused add it is still ours to delete.
    if (!Model_ServiceLocator::getDevLoginHistory()->addEntry(entry)) {
        delete entry;
        return nullptr;
    }
    return entry;
}

void tst_DeviceLogin::loginStatuses_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("secondLogin");
    QTest::addColumn<bool>("goesOn");
    // The tip column is a text number, with two special values: 0 expects an empty tip and -1
    // expects the progress text to be left as it was.
    QTest::addColumn<int>("tip");
    QTest::newRow("busy device ends the login") << 8 << false << false << 134;
    QTest::newRow("user disabled ends the login") << 9 << false << false << 299;
    QTest::newRow("P2P reached goes on") << 13 << false << true << 172;
    QTest::newRow("relay goes on") << 14 << false << true << 173;
    QTest::newRow("online on the LAN ends it") << 18 << false << false << 1906;
    QTest::newRow("status without a text ends it quietly") << 15 << false << false << 0;
    QTest::newRow("a re-login's status is not this login's") << 8 << true << true << -1;
}

void tst_DeviceLogin::loginStatuses()
{
    QFETCH(int, status);
    QFETCH(bool, secondLogin);
    QFETCH(bool, goesOn);
    QFETCH(int, tip);
    QTcpServer silent;
    KTDevForCMSLogin *entry = addSilentEntry(silent);
    QVERIFY(entry);
    DevicePage page;
    page.press();
    QVERIFY(page.timer("loginTimeoutTimer")->isActive());
    // One progress tick puts a known text into the tip, so the row with -1 can show that the
    // status changed nothing.
    QVERIFY(page.tick("progressTimer"));
    const QString progress = page.tip();
    QVERIFY(progress.startsWith(LanguageTable::text(47)));

    // Emitted on the shared device in the test's own thread: the page has dealt with the status
    // when emit returns, so no waiting is needed.
    emit Model_ServiceLocator::getLoginDevice()->sendConnectStatus(status, secondLogin, 0);
    // Status 8 gives text 134 on a first login, but leaves the progress text when secondLogin is
    // set; status 15 gives an empty tip.
    QCOMPARE(page.tip(), tip < 0 ? progress : tip == 0 ? QString() : LanguageTable::text(tip));
    QCOMPARE(page.timer("loginTimeoutTimer")->isActive(), goesOn);
    QCOMPARE(page.idle(), !goesOn);
    // A login that ended forgets the entry's port; one that goes on keeps it.
    QCOMPARE(entry->realport, goesOn ? int(silent.serverPort()) : -1);
    QCOMPARE(page.done.count(), 0);
}

void tst_DeviceLogin::lockedLoginCountsDown()
{
    QTcpServer silent;
    QVERIFY(addSilentEntry(silent));
    DevicePage page;
    page.press();
    DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
    // Both figures are text and must be in place before status 12 is emitted, as the page takes
    // its count-down from them.
    device->m_LoginLimitCount = QStringLiteral("5");
    device->m_LockRemain = QStringLiteral("2");
    emit device->sendConnectStatus(12, false, 0);
    QVERIFY(page.idle());
    QVERIFY(page.timer("lockTimer")->isActive());

    // Each second tells the limit and the seconds left, down to 0.
    for (const char *left : {"2", "1", "0"}) {
        // A tick shows the current figure and then lowers it, so two seconds take three ticks: 2,
        // 1, and at 0 the timer stops.
        QVERIFY(page.tick("lockTimer"));
        QCOMPARE(page.tip(), LanguageTable::text(1302).arg(QStringLiteral("5"), QLatin1String(left)));
    }
    QVERIFY(!page.timer("lockTimer")->isActive());
    QCOMPARE(device->m_LockRemain, QStringLiteral("0"));

    // The session's own count-down was stopped: only the page counts.
    QVERIFY(!device->m_LockTimer || !device->m_LockTimer->isActive());
    QCOMPARE(page.done.count(), 0);
}

void tst_DeviceLogin::exchangedIdIsCheckedAsTutk()
{
    useExchangeHost();
    m_exchange->responder = [](const ScriptedRequest &) {
        ScriptedAnswer answer;
        answer.body = R"({"id":"NEWP2PID5678"})";
        return answer;
    };
    // The 404 keeps the page checking, so that a second check can be brought about with a tick.
    m_companion->responder = [](const ScriptedRequest &) {
        ScriptedAnswer answer;
        answer.status = 404;
        return answer;
    };
    DevicePage page;
    page.type(QStringLiteral("ABCDEFGH1234"), 80, QLatin1String(kCameraPassword), false);
    page.press();
    QTRY_COMPARE(m_exchange->requests.size(), 1);
    QCOMPARE(m_exchange->requests.first().target, QByteArray("/v1/exchange?uid=ABCDEFGH1234"));
    QTRY_COMPARE(checks(*m_companion).size(), 1);
    // The companion is asked for the exchanged id, with type "tutk" where an address has "ip"; the
    // typed port is passed on unchanged.
    QCOMPARE(requestBody(checks(*m_companion).first()),
             (QJsonObject{{"ip or id", "NEWP2PID5678"}, {"web port", 80}, {"p2p type", "tutk"}}));

    // The exchanged id is kept for the attempt: the next check asks for it again.
    QTRY_VERIFY(page.companionQuiet());
    QVERIFY(page.tick("checkTimer"));
    QTRY_COMPARE(checks(*m_companion).size(), 2);
    QCOMPARE(requestBody(checks(*m_companion).at(1)).value("ip or id").toString(), QStringLiteral("NEWP2PID5678"));
    // Still one exchange request after two checks: the id was not exchanged a second time.
    QCOMPARE(m_exchange->requests.size(), 1);
    page.press();
    QVERIFY(page.idle());
}

void tst_DeviceLogin::exchangeCancelledStaysIdle()
{
    useExchangeHost();
    m_exchange->responder = [](const ScriptedRequest &) {
        ScriptedAnswer answer;
        answer.body = R"({"id":"NEWP2PID5678"})";
        // Held, so the exchange is certain to be still running when the button is pressed again.
        answer.hold = true;
        return answer;
    };
    {
        DevicePage page;
        page.type(QStringLiteral("ABCDEFGH1234"), 80, QLatin1String(kCameraPassword), false);
        page.press();
        QTRY_COMPARE(m_exchange->requests.size(), 1);
        QVERIFY(page.login->exchangeRunning());
        page.press();
        QCOMPARE(page.tip(), LanguageTable::text(985));
        QVERIFY(page.idle());
        // The cancel stopped the exchange: its answer can no longer arrive.
        QVERIFY(!page.login->exchangeRunning());

        // Whatever the exchange still answers, the page stays idle.
        m_exchange->releaseHeld();
        QCoreApplication::processEvents();
        QVERIFY(page.idle());
        QCOMPARE(page.tip(), LanguageTable::text(985));
        QCOMPARE(checks(*m_companion).size(), 0);

        // A dialog closed while its exchange runs stops the exchange first.
        page.press();
        // The second request proves that an exchange is under way when the block ends and destroys
        // the dialog.
        QTRY_COMPARE(m_exchange->requests.size(), 2);
    }
    // Released after the dialog is gone: an answer still tied to it would now reach a destroyed
    // object or start a check.
    m_exchange->releaseHeld();
    QCoreApplication::processEvents();
    QCOMPARE(checks(*m_companion).size(), 0);
}

// A device that locks logins tells the refused login its limit and the
// seconds the lock still runs: the count-down starts from them, not from the
// session's defaults (5 and 30), although the device was never logged in.
void tst_DeviceLogin::lockedDeviceCountsDownFromItsOwnFigures()
{
    // 600 and 3 are chosen to differ clearly from the defaults of 30 and 5, so the page's figures
    // show where they came from.
    const QJsonObject locked = m_devsim.control(
        QJsonObject{{"cmd", "login_lock"}, {"device", "cam"}, {"seconds", 600}, {"limit", 3}});
    QVERIFY2(locked.value("locked").toBool(), QJsonDocument(locked).toJson().constData());
    DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
    QVERIFY(!device->m_bOnline);
    DevicePage page;
    page.type(QStringLiteral("127.0.0.1"), cameraPort(), QLatin1String(kCameraPassword), false);
    page.press();
    QTRY_VERIFY_WITH_TIMEOUT(page.timer("lockTimer")->isActive(), TestTimeScale::ms(60000));
    QVERIFY(page.idle());
    QCOMPARE(device->m_LoginLimitCount, QStringLiteral("3"));
    // Copied before the tick, which lowers the device's own value: with 598 left, the tip shows
    // 598 and the field then holds 597.
    const QString remain = device->m_LockRemain;
    // A range and not an exact 600, because seconds may pass before the refusal arrives; anything
    // above 30 rules out the default.
    QVERIFY2(remain.toInt() > 30 && remain.toInt() <= 600, qPrintable(remain));
    QVERIFY(page.tick("lockTimer"));
    QCOMPARE(page.tip(), LanguageTable::text(1302).arg(QStringLiteral("3"), remain));
    QCOMPARE(device->m_LockRemain, QString::number(remain.toInt() - 1));
    QCOMPARE(page.done.count(), 0);
    QVERIFY(Model_ServiceLocator::getDevLoginHistory()->entries().isEmpty());

    // The simulator is shared, so the lock is lifted again. toBool(true) makes an answer without a
    // "locked" value count as still locked, which fails the check.
    QVERIFY(!m_devsim.control(QJsonObject{{"cmd", "login_lock"}, {"device", "cam"}, {"seconds", 0}})
                 .value("locked")
                 .toBool(true));
}

// The test class is declared in this source file, so the generated moc code has to be included at
// its end for Q_OBJECT to link.
QTEST_MAIN(tst_DeviceLogin)
#include "tst_devicelogin.moc"

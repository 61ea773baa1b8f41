#include "accounts/ktp2pidexchange.h"
#include "accounts/widget_userlogin.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/ktusertable.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/dialog_base.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "logindatabases.h"
#include "support/basequeries.h"

#include <memory>

namespace {

bool addAccount(const QString &name, const QString &password, int type)
{
    KTUser user;
    user.Name = name;
    user.Type = static_cast<quint8>(type);
    user.setPassword(password);
    return KTUserTable(nullptr).insertUser(&user);
}

// The login dialog as start-up shows it: in a frame without title bar.
struct LoginDialog {
    Widget_UserLogin *login = new Widget_UserLogin(nullptr, false);
    Dialog_Base frame{login, QString(), nullptr, true, 0};

    QWidget *accountPage() const { return login->findChild<QWidget *>(QStringLiteral("page_3")); }
    QLineEdit *nameEdit() const
    {
        return login->findChild<QComboBox *>(QStringLiteral("m_EdtAccountName"))->lineEdit();
    }
    QLineEdit *passwordEdit() const { return login->findChild<QLineEdit *>(QStringLiteral("m_EdtAccountPwd")); }
    QLabel *tips() const { return accountPage()->findChild<QLabel *>(QStringLiteral("LabelRedTip")); }
    QPushButton *loginButton() const { return accountPage()->findChild<QPushButton *>(QStringLiteral("LoginBtn")); }
    QToolButton *closeButton() const { return login->findChild<QToolButton *>(QStringLiteral("m_pBtnClose")); }

    void type(const QString &name, const QString &password) const
    {
        nameEdit()->selectAll();
        QTest::keyClicks(nameEdit(), name);
        passwordEdit()->clear();
        QTest::keyClicks(passwordEdit(), password);
    }
};

} // namespace

class tst_Widget_UserLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void accountLogin_data();
    void accountLogin();
    void returnKeyLogsIn();
    void closeButtonCancels();
    void rememberedPasswordIsFilledIn();
    void deviceLoginOffered();
    void deviceCheckPlan_data();
    void deviceCheckPlan();
    void deviceStatusTexts_data();
    void deviceStatusTexts();
    void exchangeUrl_data();
    void exchangeUrl();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
};

void tst_Widget_UserLogin::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(LoginDatabases::start(m_dir.path()));
    BaseQueries::repairUserTable();
    QVERIFY(addAccount(QStringLiteral("admin"), QStringLiteral("Admin123"), 0));
    QVERIFY(addAccount(QStringLiteral("operator"), QStringLiteral("Watch4321"), 1));

    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    LocalConfig::instance()->completeVersion = true;
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::loadAccounts();
    QVERIFY(Model_ServiceLocator::getAccountTableModel());
}

void tst_Widget_UserLogin::cleanupTestCase()
{
    m_locator.reset();
    LoginDatabases::close();
}

void tst_Widget_UserLogin::accountLogin_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("tip");

    QTest::newRow("administrator with the right password") << "admin" << "Admin123" << true << -1;
    QTest::newRow("ordinary account with the right password") << "operator" << "Watch4321" << true << -1;
    QTest::newRow("wrong password is refused") << "admin" << "Admin124" << false << 978;
    QTest::newRow("empty password is refused") << "operator" << "" << false << 978;
    QTest::newRow("unknown account is refused") << "root" << "Admin123" << false << 977;
    QTest::newRow("name in other case is another account") << "ADMIN" << "Admin123" << false << 977;
}

void tst_Widget_UserLogin::accountLogin()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    QFETCH(int, tip);

    LoginDialog dialog;
    QString tipShown;
    bool stillOpen = false;
    QTimer::singleShot(0, &dialog.frame, [&] {
        dialog.type(name, password);
        dialog.loginButton()->click();
        QCoreApplication::processEvents();
        stillOpen = dialog.frame.isVisible();
        tipShown = dialog.tips()->text();
        if (stillOpen)
            dialog.closeButton()->click();
    });

    const int result = dialog.frame.exec();
    if (accepted) {
        QCOMPARE(result, 1);
        QVERIFY(!stillOpen);
        QVERIFY(Model_ServiceLocator::getCurrentUser());
        QCOMPARE(Model_ServiceLocator::getCurrentUser()->Name, name);
        QCOMPARE(deviceLoginMode, 0);
        QCOMPARE(getUserSettings()->value(QStringLiteral("Login/LastLoginType")).toBool(), false);
    } else {
        QVERIFY(stillOpen);
        QCOMPARE(tipShown, LanguageTable::text(tip));
        QVERIFY(!tipShown.isEmpty());
        QCOMPARE(result, -1);
    }
}

void tst_Widget_UserLogin::returnKeyLogsIn()
{
    LoginDialog dialog;
    QTimer::singleShot(0, &dialog.frame, [&] {
        dialog.type(QStringLiteral("admin"), QStringLiteral("Admin123"));
        QTest::keyClick(dialog.login, Qt::Key_Return);
    });
    QCOMPARE(dialog.frame.exec(), 1);
}

void tst_Widget_UserLogin::closeButtonCancels()
{
    LoginDialog dialog;
    QTimer::singleShot(0, &dialog.frame, [&] {
        dialog.type(QStringLiteral("admin"), QStringLiteral("Admin123"));
        dialog.closeButton()->click();
    });
    QCOMPARE(dialog.frame.exec(), -1);
}

void tst_Widget_UserLogin::rememberedPasswordIsFilledIn()
{
    {
        LoginDialog first;
        QTimer::singleShot(0, &first.frame, [&] {
            first.type(QStringLiteral("operator"), QStringLiteral("Watch4321"));
            first.login->findChild<QWidget *>(QStringLiteral("page_3"))
                ->findChildren<QCheckBox *>(QStringLiteral("HeadercheckBox"))
                .at(0)
                ->setChecked(true);
            first.loginButton()->click();
        });
        QCOMPARE(first.frame.exec(), 1);
    }

    // The next dialog opens on the latest account with its password filled in
    // (hidden, never shown in clear) and logs in without typing.
    LoginDialog next;
    QCOMPARE(next.nameEdit()->text(), QStringLiteral("operator"));
    QCOMPARE(next.passwordEdit()->text(), QStringLiteral("Watch4321"));
    QCOMPARE(next.passwordEdit()->echoMode(), QLineEdit::Password);
    QTimer::singleShot(0, &next.frame, [&] { next.loginButton()->click(); });
    QCOMPARE(next.frame.exec(), 1);
}

void tst_Widget_UserLogin::deviceLoginOffered()
{
    LoginDialog dialog;
    dialog.login->showDeviceLoginPage(true);
    QWidget *devicePage = dialog.login->findChild<QWidget *>(QStringLiteral("page_4"));
    dialog.frame.show();
    QVERIFY(devicePage->isVisible());
    QPushButton *button = devicePage->findChild<QPushButton *>(QStringLiteral("LoginBtn"));
    QVERIFY(button->isEnabled());
    QCOMPARE(button->text(), LanguageTable::text(973));
}

void tst_Widget_UserLogin::deviceCheckPlan_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("exchangeHost");
    QTest::addColumn<int>("road");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typeName");

    const int exchange = int(Widget_UserLogin::DeviceRoad::Exchange);
    const int direct = int(Widget_UserLogin::DeviceRoad::Direct);
    const int check = int(Widget_UserLogin::DeviceRoad::Check);
    QTest::newRow("address with a dot is checked as ip") << "127.0.0.1" << true << check << 0 << "ip";
    QTest::newRow("host name with a dot is checked as ip") << "cam.example" << true << check << 0 << "ip";
    QTest::newRow("12-character id is exchanged first") << "ABCDEFGH1234" << true << exchange << 2 << "";
    QTest::newRow("12-character id without exchange host is checked as it is")
        << "ABCDEFGH1234" << false << check << 2 << "tutk";
    QTest::newRow("id of another length is checked as tutk") << "ABCDEFGH12345" << true << check << 2 << "tutk";
    QTest::newRow("type 1 logs in without check") << "ZL1234567890" << true << direct << 1 << "";
    QTest::newRow("type 15 logs in without check") << "ZYBA12345678" << true << direct << 15 << "";
    QTest::newRow("type 4 is checked under its name") << "ZVA123456789" << true << check << 4 << "vv";
    QTest::newRow("type beyond the name list is checked as ip") << "ZYCA12345678" << true << check << 16 << "ip";
}

void tst_Widget_UserLogin::deviceCheckPlan()
{
    QFETCH(QString, address);
    QFETCH(bool, exchangeHost);
    QFETCH(int, road);
    QFETCH(int, type);
    QFETCH(QString, typeName);
    const Widget_UserLogin::DeviceCheckPlan plan = Widget_UserLogin::planDeviceCheck(address, exchangeHost);
    QCOMPARE(int(plan.road), road);
    QCOMPARE(plan.type, type);
    if (road == int(Widget_UserLogin::DeviceRoad::Check))
        QCOMPARE(plan.typeName, typeName);
}

void tst_Widget_UserLogin::deviceStatusTexts_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("textId");
    const QList<QPair<int, int>> table{{2, 984},  {3, 294},  {4, 302},   {5, 305},   {6, 300},   {7, 117},
                                       {8, 134},  {9, 299},  {10, 93},   {11, 126},  {12, -1},   {13, 172},
                                       {14, 173}, {15, 0},   {16, 1900}, {17, 1905}, {18, 1906}, {19, 0},
                                       {-3, 0}};
    for (const auto &row : table)
        QTest::addRow("status %d", row.first) << row.first << row.second;
}

void tst_Widget_UserLogin::deviceStatusTexts()
{
    QFETCH(int, status);
    QFETCH(int, textId);
    QCOMPARE(Widget_UserLogin::deviceStatusTextId(status), textId);
    if (textId > 0)
        QVERIFY2(!LanguageTable::text(textId).isEmpty(), "every tip has its text");
}

void tst_Widget_UserLogin::exchangeUrl_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("url");
    QTest::newRow("host alone: port 8443") << "exchange.example" << "ABCDEFGH1234"
                                           << "https://exchange.example:8443/v1/exchange?uid=ABCDEFGH1234";
    QTest::newRow("host with its port") << " 127.0.0.1:9443 " << "ABCDEFGH1234"
                                        << "https://127.0.0.1:9443/v1/exchange?uid=ABCDEFGH1234";
    QTest::newRow("full https address") << "https://exchange.example" << "ABCDEFGH1234"
                                        << "https://exchange.example:8443/v1/exchange?uid=ABCDEFGH1234";
    QTest::newRow("id characters stay inside the query") << "exchange.example" << "AB&x=1#C"
                                                         << "https://exchange.example:8443/v1/exchange?uid=AB%26x%3D1%23C";
}

void tst_Widget_UserLogin::exchangeUrl()
{
    QFETCH(QString, host);
    QFETCH(QString, id);
    QFETCH(QString, url);
    QCOMPARE(KTP2pIdExchange::exchangeUrl(host, id).toString(QUrl::FullyEncoded), url);
}

QTEST_MAIN(tst_Widget_UserLogin)
#include "tst_widget_userlogin.moc"

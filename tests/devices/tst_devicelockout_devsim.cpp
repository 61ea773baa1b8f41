// A configured recorder that locks this client out, against devsim, as the
// operator sees it on the device table: blocked by the device (every login
// answered 153, no lock-out time told) it reads "Locked" with the time to the
// next try and logs in by itself once the block has ended and the wait has
// passed, trying once per wait meanwhile; locked after failed logins (113
// with the seconds left) it counts those seconds down and logs in once they
// have passed; while the operator edits it no try starts, and once it is
// deleted none does. A wrong password the operator saved is refused in
// words, in a notice and in the table. The waits are shortened for the test.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "devices/ktequipmentdelegate.h"
#include "support/testtimescale.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "devicetableclient.h"
#include "support/devsimprocess.h"

#include <functional>

namespace DeviceLockoutTest {

const char kPassword[] = "Record#2024";
// The wait of a lock-out the device tells no time for.
constexpr int kRetryMs = 1500;

// A UI text with its number placeholder as a pattern.
QString textPattern(int id, const QString &number)
{
    const QStringList parts = LanguageTable::text(id).split(QStringLiteral("%1"));
    QStringList escaped;
    for (const QString &part : parts)
        escaped << QRegularExpression::escape(part);
    return escaped.join(number);
}

} // namespace DeviceLockoutTest

class tst_DeviceLockoutDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void blockedRecorderLogsInByItselfAfterTheBlock();
    void lockedRecorderCountsDownAndLogsIn();
    void noTryWhileTheOperatorEdits();
    void refusedLoginIsToldInWords();
    void deletedRecorderIsNotTriedAgain();

private:
    DeviceIteminfo *recorder() const { return DeviceTableClient::device(m_deviceId); }
    int recorderRow() const { return DeviceTableClient::row(m_deviceId); }
    QJsonObject sessions() { return m_devsim.control({{"cmd", "sessions"}, {"device", "nvr"}}); }
    int loginAttempts() { return sessions().value("login_attempts").toInt(); }
    QString caption() const;
    void block(bool on);
    void saveShot(const QString &name);

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    DeviceTableClient m_client;
    widget_device_table *m_page = nullptr;
    std::function<int(QWidget *, QObject **)> m_answer;
    qulonglong m_deviceId = 0;
};

void tst_DeviceLockoutDevsim::initTestCase()
{
    using namespace DeviceLockoutTest;
    QVERIFY(m_dir.isValid());
    // The library's pause between attempts short, so that the first refusal
    // after a block comes soon; the session's own waits shortened.
    qputenv("ZELVO_KTNET_RETRY_MAX_MS", "200");
    DeviceIteminfo::setLockoutRetryTiming(kRetryMs, 1000);
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(2180).isEmpty());
    DeviceTableClient::openHome(m_dir.path(), {QStringLiteral("admin")});
    if (QTest::currentTestFailed())
        return;
    const QJsonObject nvr{{"id", "nvr"},
                          {"class", "nvr"},
                          {"channels", 4},
                          {"http_port", -1},
                          {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{nvr}}}), qPrintable(m_devsim.errorText()));
    m_client.start();
    if (QTest::currentTestFailed())
        return;
    m_page = m_client.page();
    m_page->setDialogRunner([this](QWidget *content, const QString &, QObject **result) {
        return m_answer ? m_answer(content, result) : -1;
    });
    qApp->setStyleSheet(skinStyleSheet(QString()));
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    // About the table's width on the maximised main window.
    m_page->resize(1600, 500);
    m_page->show();

    const DeviceAddEntry entry{QStringLiteral("Yard NVR"), QStringLiteral("127.0.0.1"),
                               QString::number(m_devsim.devicePort("nvr")), QStringLiteral("admin"),
                               QString::fromLatin1(kPassword)};
    m_answer = [&entry](QWidget *content, QObject **result) {
        return DeviceTableClient::addThroughForm(content, result, entry);
    };
    m_page->addDevice();
    m_answer = nullptr;
    QTRY_COMPARE_WITH_TIMEOUT(DeviceTableClient::devices()->deviceList().size(), 1, TestTimeScale::ms(60000));
    m_deviceId = DeviceTableClient::devices()->deviceAt(0)->ID;
}

void tst_DeviceLockoutDevsim::cleanupTestCase()
{
    m_client.stop();
}

void tst_DeviceLockoutDevsim::init()
{
    m_answer = nullptr;
    block(false);
    QVERIFY(!m_devsim.control({{"cmd", "login_lock"}, {"device", "nvr"}, {"seconds", 0}}).isEmpty());
    QVERIFY(recorder() != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(recorder()->m_LoginStatus == 1 && recorder()->m_bOnline, TestTimeScale::ms(60000));
    QCOMPARE(caption(), QString());
}

QString tst_DeviceLockoutDevsim::caption() const
{
    KTEquipmentModel *devices = DeviceTableClient::devices();
    return devices->index(recorderRow(), KTEquipmentModel::StatusColumn)
        .data(KTEquipmentModel::StatusCaptionRole)
        .toString();
}

void tst_DeviceLockoutDevsim::block(bool on)
{
    QVERIFY(!m_devsim.control({{"cmd", "block"}, {"device", "nvr"}, {"on", on}}).isEmpty());
}

void tst_DeviceLockoutDevsim::saveShot(const QString &name)
{
    const QString folder = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    if (folder.isEmpty())
        return;
    // The page's next paint: the row's caption as the operator reads it.
    QApplication::processEvents();
    m_page->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void tst_DeviceLockoutDevsim::blockedRecorderLogsInByItselfAfterTheBlock()
{
    using namespace DeviceLockoutTest;
    block(true);
    QTRY_COMPARE_WITH_TIMEOUT(recorder()->m_LoginStatus, 16, TestTimeScale::ms(60000));
    QElapsedTimer blocked;
    blocked.start();
    const int refused = loginAttempts();
    // The table says why: locked, with the time to the next try.
    const QRegularExpression lockedCaption(
        QLatin1Char('^') + textPattern(2182, QStringLiteral("\\d+"))
        + QLatin1Char('$'));
    QTRY_VERIFY2_WITH_TIMEOUT(lockedCaption.match(caption()).hasMatch(), qPrintable(caption()),
                              TestTimeScale::ms(10000));
    QCOMPARE(KTEquipmentDelegate::statusIcon(recorder()->m_bOnline, recorder()->m_bFirstLogin,
                                             recorder()->m_LoginStatus),
             KTEquipmentDelegate::BlockedIcon);
    saveShot(QStringLiteral("devicetable-blocked-locked"));

    // While the block lasts the session tries again by itself, once per wait.
    QTRY_VERIFY_WITH_TIMEOUT(loginAttempts() >= refused + 2, TestTimeScale::ms(60000));
    const int tries = loginAttempts() - refused;
    QVERIFY2(tries <= blocked.elapsed() / kRetryMs + 1,
             qPrintable(QStringLiteral("%1 tries in %2 ms").arg(tries).arg(blocked.elapsed())));
    QCOMPARE(recorder()->m_LoginStatus, 16);

    // The block ends: the next try gets in, without the operator.
    block(false);
    QTRY_VERIFY_WITH_TIMEOUT(recorder()->m_LoginStatus == 1 && recorder()->m_bOnline, TestTimeScale::ms(60000));
    QCOMPARE(sessions().value("logins").toInt(), 1);
    QCOMPARE(caption(), QString());
    QCOMPARE(recorder()->lockoutRetrySeconds(), -1);
}

void tst_DeviceLockoutDevsim::lockedRecorderCountsDownAndLogsIn()
{
    using namespace DeviceLockoutTest;
    // Locked for three seconds; the link is dropped, so the next login meets the lock.
    const QJsonObject lock = m_devsim.control({{"cmd", "login_lock"}, {"device", "nvr"}, {"seconds", 3}});
    QVERIFY(lock.value("locked").toBool());
    const int before = loginAttempts();
    QVERIFY(!m_devsim.control({{"cmd", "drop"}, {"device", "nvr"}}).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(recorder()->m_LoginStatus, 12, TestTimeScale::ms(60000));
    // The table tells the seconds of the lock-out the device reported.
    const QRegularExpression leftCaption(
        QLatin1Char('^') + textPattern(2181, QStringLiteral("[123]"))
        + QLatin1Char('$'));
    QVERIFY2(leftCaption.match(caption()).hasMatch(), qPrintable(caption()));
    saveShot(QStringLiteral("devicetable-login-lock-countdown"));
    // Logged in by itself once the lock has passed, with one try for it.
    QTRY_VERIFY_WITH_TIMEOUT(recorder()->m_LoginStatus == 1 && recorder()->m_bOnline, TestTimeScale::ms(60000));
    QVERIFY2(loginAttempts() - before <= 3, qPrintable(QString::number(loginAttempts() - before)));
    QCOMPARE(m_devsim.control({{"cmd", "login_lock"}, {"device", "nvr"}}).value("locked").toBool(), false);
    QCOMPARE(caption(), QString());
}

void tst_DeviceLockoutDevsim::noTryWhileTheOperatorEdits()
{
    using namespace DeviceLockoutTest;
    block(true);
    QTRY_COMPARE_WITH_TIMEOUT(recorder()->m_LoginStatus, 16, TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(recorder()->lockoutRetrySeconds() >= 0, TestTimeScale::ms(10000));
    bool waitedWhileOpen = true;
    int attemptsWhileOpen = -1;
    m_answer = [&](QWidget *, QObject **) {
        // The modify dialog is open: no try is due, and none comes in what
        // would have been two waits.
        waitedWhileOpen = recorder()->lockoutRetrySeconds() >= 0;
        const int attempts = loginAttempts();
        QTest::qWait(2 * kRetryMs + 500);
        attemptsWhileOpen = loginAttempts() - attempts;
        return -1; // left without a change
    };
    m_page->ModifyInfo(recorderRow());
    QVERIFY(!waitedWhileOpen);
    QCOMPARE(attemptsWhileOpen, 0);
    // Left unchanged, the device is tried again as before; it gets in once
    // the block is over.
    QVERIFY(recorder()->lockoutRetrySeconds() >= 0);
    block(false);
    QTRY_VERIFY_WITH_TIMEOUT(recorder()->m_LoginStatus == 1 && recorder()->m_bOnline, TestTimeScale::ms(60000));
}

void tst_DeviceLockoutDevsim::refusedLoginIsToldInWords()
{
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
    const auto editPassword = [this](const QString &password) {
        m_answer = [password](QWidget *content, QObject **result) {
            auto *form = qobject_cast<Widget_Device_Add *>(content);
            form->m_plinepassword->setText(password);
            return DeviceTableClient::pressAdd(form, result);
        };
        m_page->ModifyInfo(recorderRow());
        m_answer = nullptr;
    };
    // The operator saves a wrong password: the device refuses, and says so.
    editPassword(QStringLiteral("Wrong#2024"));
    QTRY_COMPARE_WITH_TIMEOUT(recorder()->m_LoginStatus, 5, TestTimeScale::ms(60000));
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    QVERIFY(popup != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(popup->textLabel()->text(),
                              LanguageTable::text(2188).arg(QStringLiteral("Yard NVR"), LanguageTable::text(305)),
                              TestTimeScale::ms(10000));
    QVERIFY(popup->showsFailure());
    QCOMPARE(caption(), LanguageTable::text(305));
    saveShot(QStringLiteral("devicetable-wrong-password"));
    const QString folder = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    if (!folder.isEmpty())
        popup->grab().save(folder + QStringLiteral("/notice-login-refused.png"));
    // A wrong password is not tried again by itself: that would only count
    // towards a lock-out.
    QCOMPARE(recorder()->lockoutRetrySeconds(), -1);
    editPassword(QString::fromLatin1(DeviceLockoutTest::kPassword));
    QTRY_VERIFY_WITH_TIMEOUT(recorder()->m_LoginStatus == 1 && recorder()->m_bOnline, TestTimeScale::ms(60000));
    QCOMPARE(caption(), QString());
}

void tst_DeviceLockoutDevsim::deletedRecorderIsNotTriedAgain()
{
    using namespace DeviceLockoutTest;
    block(true);
    QTRY_COMPARE_WITH_TIMEOUT(recorder()->m_LoginStatus, 16, TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(recorder()->lockoutRetrySeconds() >= 0, TestTimeScale::ms(10000));
    QPointer<DeviceIteminfo> session = recorder();
    m_answer = [](QWidget *, QObject **) { return int(ResultConfirmed); };
    m_page->deleteInfo(recorderRow());
    QTRY_VERIFY_WITH_TIMEOUT(recorder() == nullptr, TestTimeScale::ms(60000));
    if (session)
        QCOMPARE(session->lockoutRetrySeconds(), -1);
    // Nothing knocks at the device any more, block or no block.
    const int attempts = loginAttempts();
    QTest::qWait(2 * kRetryMs + 500);
    QCOMPARE(loginAttempts(), attempts);
    block(false);
}

QTEST_MAIN(tst_DeviceLockoutDevsim)
#include "tst_devicelockout_devsim.moc"

// What a device shows a client that logs straight into it: its first-login
// state in the SDK login's answer, the password state that comes with every
// answer, the lock after wrong passwords, its accounts as parameter page 505
// and the P2P id exchange on its HTTPS side; the lock and the password state
// also as the network library hands them on.
#include "httpconnection.h"
#include "protocolclient.h"
#include "statusrecorder.h"

#include "support/devsimprocess.h"

#include <ktnet/ktnet.h>
#include <ktnet/ktnet_messages.h>
#include <paramwire.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <cstring>
#include <mutex>

namespace {

// Both passwords have ten characters, more than the 8-byte password field of an account record
// holds; the accounts tests rely on that to tell the short field from the long one.
const char kAdminPassword[] = "Gate#2024x";
const char kGuestPassword[] = "Guest#2024";
const int kWaitMs = TestTimeScale::ms(60000);

// Builds a one-channel device with an administrator and a plain user. Members of extra are
// inserted last and replace a default of the same name.
QJsonObject device(const QString &id, const QJsonObject &extra = QJsonObject())
{
    QJsonObject object{{"id", id},
                       {"class", "ipc"},
                       {"channels", 1},
                       {"users", QJsonArray{DevsimProcess::user("admin", kAdminPassword),
                                            DevsimProcess::user("guest", kGuestPassword)}}};
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// Reads a fixed-size text field up to its first zero byte. A text that fills the field has no zero
// byte, and then the whole field is taken: "Gate#202" in 8 bytes comes back with all 8 characters.
QString fieldText(const QByteArray &record, int at, int size)
{
    const QByteArray field = record.mid(at, size);
    const int end = field.indexOf('\0');
    return QString::fromUtf8(end < 0 ? field : field.left(end));
}

// Device messages a login hands on, by code.
struct MessageLog
{
    std::mutex mutex;
    QList<QPair<int, QByteArray>> messages;

    // The user pointer is not used; messages of all logins land in the one shared log, so a test
    // has to clear it first.
    static void onMessage(uint16_t code, const uint8_t *data, uint32_t length, void *)
    {
        MessageLog &log = instance();
        std::lock_guard<std::mutex> lock(log.mutex);
        log.messages.append({int(code), QByteArray(reinterpret_cast<const char *>(data), int(length))});
    }
    // A function static is built on first use, and the language makes that safe even if two
    // threads arrive at once.
    static MessageLog &instance()
    {
        static MessageLog log;
        return log;
    }
    // Gives the oldest message with this code, or an empty array if there is none. It returns a
    // copy, so the caller can work on it after the lock is gone.
    QByteArray first(int code)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto &message : qAsConst(messages)) {
            if (message.first == code)
                return message.second;
        }
        return QByteArray();
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        messages.clear();
    }
};

} // namespace

// Tests that lock a login, set passwords or script the exchange do so on devices named for that
// purpose, all served by one devsim process. Such changes outlast a test, so a new test that
// alters a device should get its own entry in initTestCase().
class tst_DevsimDeviceLogin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstLoginForms_data();
    void firstLoginForms();
    void unknownFirstLoginFormIsRefused();
    void everyAnswerCarriesThePasswordState();
    void wrongPasswordsLockTheLogin();
    void lockControlCommand_data();
    void lockControlCommand();
    void libraryHandsOnLockAndPasswordState();
    void accountsPageReadsAndSetsPasswords_data();
    void accountsPageReadsAndSetsPasswords();
    void accountsPageRefusesWhatDoesNotFit_data();
    void accountsPageRefusesWhatDoesNotFit();
    void p2pIdExchange_data();
    void p2pIdExchange();

private:
    // Makes one login on a fresh connection that ends with the call, so only the device's own
    // state links one login to the next.
    QJsonObject login(const QString &id, const QString &user, const QString &password);
    // Page 505 as the user reads it: the result, and the account records.
    std::uint32_t readAccounts(ProtocolClient &client, QList<QByteArray> &records);
    std::uint32_t writeAccounts(ProtocolClient &client, const QList<QPair<int, QByteArray>> &records,
                                const QByteArray &common = QByteArray());
    HttpConnection::Reply exchange(const QByteArray &request);

    DevsimProcess m_devsim;
};

void tst_DevsimDeviceLogin::initTestCase()
{
    QCOMPARE(KTNetInit(), 0);
    // Recovery questions already answered: the devices given this must report that a password can
    // be recovered.
    const QJsonObject recoveryHeld{
        {"set", QJsonObject{{"questions", QJsonArray{1, 2, 3}}, {"answers", QJsonArray{"red", "cat", "sea"}}}}};
    // Each device differs from the default in the one or two settings its test is about; "no_lock"
    // keeps the defaults to show that there is no lock unless one is configured.
    const QJsonArray devices{
        device("first_true", {{"first_login", true}}),
        device("first_plain", {{"first_login", "plain"}}),
        device("first_encrypted", {{"first_login", "encrypted"}, {"password_enc", false}}),
        device("no_first", {{"first_login", false}}),
        device("first_sdk_only", {{"first_login", "plain"}, {"http_port", -1}}),
        device("recovering", {{"recovery", recoveryHeld}}),
        device("plain_only", {{"http_port", -1}}),
        device("lock3", {{"login_lock", QJsonObject{{"limit", 3}, {"seconds", 600}}}}),
        device("no_lock"),
        device("control_lock"),
        device("lib_lock", {{"login_lock", QJsonObject{{"limit", 1}, {"seconds", 600}}}, {"recovery", recoveryHeld}}),
        device("accounts_long"),
        device("accounts_short", {{"long_passwords", false}, {"http_port", -1}}),
        device("accounts_first", {{"first_login", "plain"}, {"http_port", -1}}),
        device("accounts_fit"),
        device("exchange", {{"https", true}, {"p2p_exchange", QJsonObject{{"UIDA", "ZLVO12345678"}}}})};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", devices}}), qPrintable(m_devsim.errorText()));
}

void tst_DevsimDeviceLogin::cleanupTestCase()
{
    // The library goes before the devsim process its logins talked to.
    QCOMPARE(KTNetRelease(), 0);
    m_devsim.stop();
}

QJsonObject tst_DevsimDeviceLogin::login(const QString &id, const QString &user, const QString &password)
{
    ProtocolClient client;
    // Without a connection the result is an empty object, whose status reads as 0 and matches none
    // of the expected codes.
    if (!client.connectTo(m_devsim.devicePort(id)))
        return QJsonObject();
    return client.login(user, password);
}

void tst_DevsimDeviceLogin::firstLoginForms_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("status");       // the right password's answer
    QTest::addColumn<QJsonValue>("passwordEnc"); // "http"/"password_enc"; undefined: no web side
    QTest::newRow("true: as before, encrypted by default") << "first_true" << 154 << QJsonValue(true);
    QTest::newRow("plain") << "first_plain" << 154 << QJsonValue(false);
    // The device is configured with password_enc false, yet true is expected, because the form of
    // the first login decides.
    QTest::newRow("encrypted overrides password_enc") << "first_encrypted" << 154 << QJsonValue(true);
    QTest::newRow("no first login") << "no_first" << 101 << QJsonValue(true);
    // There is no web side on which to set a first password, so the login is accepted although the
    // first-login state is configured.
    QTest::newRow("no web side: the administrator gets in") << "first_sdk_only" << 101
                                                             << QJsonValue(QJsonValue::Undefined);
}

void tst_DevsimDeviceLogin::firstLoginForms()
{
    QFETCH(QString, id);
    QFETCH(int, status);
    QFETCH(QJsonValue, passwordEnc);
    const QJsonObject answer = login(id, "admin", kAdminPassword);
    QCOMPARE(answer.value("status").toInt(), status);
    // Without a web side the answer has no "http" object; reading through the missing member gives
    // an undefined value, which equals the undefined one the row expects.
    QCOMPARE(answer.value("http").toObject().value("password_enc"), passwordEnc);
    const QJsonObject state = m_devsim.control({{"cmd", "password"}, {"device", id}});
    // The control channel tells the configured state and not what the client met: the SDK-only
    // device still counts as in its first login although it answered 101.
    QCOMPARE(state.value("first_login").toBool(), id != "no_first");
    if (passwordEnc.isUndefined())
        return;
    // The HTTP probe says the same as the login.
    HttpConnection http;
    QVERIFY(http.open(m_devsim.httpPort(id)));
    const QJsonObject range = http.post("/API/Login/Range", "{}").json().value("data").toObject();
    QCOMPARE(range.value("password_enc"), passwordEnc);
    // The flag is true exactly where the login answered 154, so both ways in agree.
    QCOMPARE(range.value("first_login_flag").toBool(), status == 154);
}

// Uses a process of its own, since a refused configuration must end it and the shared one has to
// keep running.
void tst_DevsimDeviceLogin::unknownFirstLoginFormIsRefused()
{
    DevsimProcess devsim;
    QVERIFY(!devsim.start(QJsonObject{{"devices", QJsonArray{device("odd", {{"first_login", "sometimes"}})}}}));
    // The text tells a process that ended by itself from one that merely was not ready in time.
    QVERIFY2(devsim.errorText().contains("ended early"), qPrintable(devsim.errorText()));
}

void tst_DevsimDeviceLogin::everyAnswerCarriesThePasswordState()
{
    const QJsonObject accepted = login("recovering", "admin", kAdminPassword);
    QCOMPARE(accepted.value("status").toInt(), 101);
    QCOMPARE(accepted.value("http").toObject().value("use_recover_password").toBool(), true);
    QCOMPARE(accepted.value("http").toObject().value("support_recover_password").toBool(), true);

    // A refusal tells the client that the password can be recovered.
    const QJsonObject refused = login("recovering", "admin", "wrong");
    QCOMPARE(refused.value("status").toInt(), 103);
    // A refusal opens no web session. The password state then comes under "login_range", together
    // with the port of the web side.
    QVERIFY(!refused.contains("http"));
    const QJsonObject range = refused.value("login_range").toObject();
    QCOMPARE(range.value("port").toInt(), m_devsim.httpPort("recovering"));
    QCOMPARE(range.value("data").toObject().value("use_recover_password").toBool(), true);
    QCOMPARE(range.value("data").toObject().value("support_recover_password").toBool(), true);
    // Here a login_range is still expected but says that nothing can be recovered, as this device
    // has no recovery answers.
    QCOMPARE(login("no_first", "admin", "wrong").value("login_range").toObject().value("data").toObject()
                 .value("use_recover_password").toBool(),
             false);
    // A device without a web side has no password state to tell.
    QVERIFY(!login("plain_only", "admin", "wrong").contains("login_range"));
}

// The lock counts wrong passwords in a row. On the device with a limit of 3 the count goes 1, 2,
// back to 0 at the right password, then 1, 2; wrong5 makes it 3. That attempt itself is still
// answered with 103, and only the next one meets the lock.
void tst_DevsimDeviceLogin::wrongPasswordsLockTheLogin()
{
    // A right password clears the count: two wrong, a right, two wrong lock nothing.
    for (const char *password : {"wrong1", "wrong2", kAdminPassword, "wrong3", "wrong4"})
        QCOMPARE(login("lock3", "admin", password).value("status").toInt(), password == kAdminPassword ? 101 : 103);
    // The third wrong password in a row locks; then the right one is refused too.
    QCOMPARE(login("lock3", "admin", "wrong5").value("status").toInt(), 103);
    const QJsonObject locked = login("lock3", "admin", kAdminPassword);
    QCOMPARE(locked.value("status").toInt(), 113);
    QCOMPARE(locked.value("loginlimitcount").toInt(), 3);
    // The remaining time runs down while the test works, so it is checked as a range: above 0 and
    // at most the configured 600 seconds.
    QVERIFY(locked.value("times").toInt() > 0);
    QVERIFY(locked.value("times").toInt() <= 600);
    // Without "seconds" or "limit" the command only reports the state and changes nothing.
    QCOMPARE(m_devsim.control({{"cmd", "login_lock"}, {"device", "lock3"}}).value("locked").toBool(), true);
    // A device without a lock never locks.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(login("no_lock", "admin", "wrong").value("status").toInt(), 103);
    // Eight wrong passwords before this one left the account open.
    QCOMPARE(login("no_lock", "admin", kAdminPassword).value("status").toInt(), 101);
}

// Every row starts from a limit of 2, locked for 30 seconds or not locked. The limit column is the
// one held afterwards, so refused commands must still show 2.
void tst_DevsimDeviceLogin::lockControlCommand_data()
{
    QTest::addColumn<bool>("lockedBefore");
    QTest::addColumn<QJsonObject>("command");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("status"); // the right password's answer afterwards
    QTest::addColumn<int>("limit");
    // A lock can be set at once, with no wrong password before it, and the new limit comes with
    // it.
    QTest::newRow("lock now") << false << QJsonObject{{"seconds", 30}, {"limit", 3}} << true << 113 << 3;
    QTest::newRow("unlock") << true << QJsonObject{{"seconds", 0}} << true << 101 << 2;
    // A refused command leaves the lock it found, so the right password still gets 113.
    QTest::newRow("seconds below 0") << true << QJsonObject{{"seconds", -1}} << false << 113 << 2;
    QTest::newRow("limit 0") << false << QJsonObject{{"limit", 0}} << false << 101 << 2;
    // The number has to be a JSON number; the same digits as text are refused.
    QTest::newRow("seconds as text") << false << QJsonObject{{"seconds", "30"}} << false << 101 << 2;
    // With "seconds" left out, the limit changes and the login stays open.
    QTest::newRow("the limit alone locks nothing yet") << false << QJsonObject{{"limit", 4}} << true << 101 << 4;
}

void tst_DevsimDeviceLogin::lockControlCommand()
{
    QFETCH(bool, lockedBefore);
    QFETCH(QJsonObject, command);
    QFETCH(bool, accepted);
    QFETCH(int, status);
    QFETCH(int, limit);
    // Sets the starting state explicitly, since the device keeps whatever the row before left.
    // Seconds of 0 lifts a lock.
    QVERIFY(m_devsim
                .control({{"cmd", "login_lock"}, {"device", "control_lock"}, {"seconds", lockedBefore ? 30 : 0},
                          {"limit", 2}})
                .value("ok")
                .toBool());
    command.insert("cmd", "login_lock");
    command.insert("device", "control_lock");
    QCOMPARE(m_devsim.control(command).value("ok").toBool(), accepted);
    const QJsonObject answer = login("control_lock", "admin", kAdminPassword);
    QCOMPARE(answer.value("status").toInt(), status);
    QCOMPARE(m_devsim.control({{"cmd", "login_lock"}, {"device", "control_lock"}}).value("loginlimitcount").toInt(),
             limit);
    if (status == 113) {
        QCOMPARE(answer.value("loginlimitcount").toInt(), limit);
        // Both ways to a lock in this test set 30 seconds, so no row can have more than that left.
        QVERIFY(answer.value("times").toInt() > 0 && answer.value("times").toInt() <= 30);
    }
}

// The library passes a refused login's password state on as message 65504
// and a lock as message 113 (the lock record), then reports "forbidden ip".
void tst_DevsimDeviceLogin::libraryHandsOnLockAndPasswordState()
{
    // The log outlives tests and first() returns the oldest message, so an earlier entry would
    // hide this test's own.
    MessageLog::instance().clear();
    const int port = m_devsim.devicePort("lib_lock");
    // The order matters: with a limit of 1 the wrong password locks at once, and the right one
    // then meets the lock. The comparison of password with kAdminPassword below compares
    // addresses, which works because the loop takes that very array.
    for (const char *password : {"wrong", kAdminPassword}) {
        StatusRecorder recorder;
        ConnectionStartRecord start = loginRecord(port, "admin", password, &recorder);
        start.AlarmCallback = &MessageLog::onMessage;
        KTNetHandle handle = KTNetConnectionStartV1(&start);
        QVERIFY(handle != 0);
        const int outcome = recorder.waitForOutcome(kWaitMs);
        // Stopped before the outcome is checked, because a failing check leaves the function at
        // once and would leave the login running while its recorder goes.
        KTNetConnectionStop(&handle);
        QCOMPARE(outcome, password == kAdminPassword ? int(KTNET_STATUS_FORBIDDEN_IP)
                                                     : int(KTNET_STATUS_USER_OR_PASSWORD_ERROR));
    }
    // 0xFFE0 is 65504, the password state message, which the refused first login brought.
    const QJsonObject info = QJsonDocument::fromJson(MessageLog::instance().first(0xFFE0)).object().value("info").toObject();
    QCOMPARE(info.value("port").toInt(), m_devsim.httpPort("lib_lock"));
    QCOMPARE(info.value("real_ip_or_id").toString(), QString("127.0.0.1"));
    // The login range travels as a JSON text inside the JSON message, so it has to be parsed a
    // second time.
    const QJsonObject range =
        QJsonDocument::fromJson(info.value("login_range_info").toString().toUtf8()).object().value("data").toObject();
    QCOMPARE(range.value("use_recover_password").toBool(), true);
    QCOMPARE(range.value("support_recover_password").toBool(), true);

    const QByteArray lockBytes = MessageLog::instance().first(113);
    // The size is checked first, because the copy below reads a whole record from these bytes.
    QCOMPARE(lockBytes.size(), int(sizeof(LoginForbidIpRecord)));
    LoginForbidIpRecord lock{};
    // Copied into a real record instead of casting the pointer, since a byte array does not
    // promise the record's alignment.
    std::memcpy(&lock, lockBytes.constData(), sizeof lock);
    QCOMPARE(int(lock.LoginLimitCount), 1);
    QVERIFY(lock.Times > 0 && lock.Times <= 600);
}

// Asks for page 505 and returns the result the device put in the reply's head. When no answer
// comes, or one of another type or one that does not decode, it returns 99 and leaves the caller's
// list as it was.
std::uint32_t tst_DevsimDeviceLogin::readAccounts(ProtocolClient &client, QList<QByteArray> &records)
{
    devsim::ParamQueryMessage query;
    query.paramId = 505;
    // The query states the record sizes it expects: 48 bytes for the common record and 272 for
    // each account.
    query.deviceRecordSize = 48;
    query.channelRecordSize = 272;
    // All bits set asks for every record; the accounts come back as channel records, one for each
    // account.
    for (std::uint32_t &word : query.channelWords)
        word = 0xffffffffu;
    client.send(devsim::MsgParamQuery, 0, 7, QByteArray::fromStdString(devsim::encodeParamQuery(query)));
    devsim::Frame frame;
    devsim::ParamRecordsMessage reply;
    if (!client.readAnswer(frame) || frame.type != devsim::MsgParamQueryReply
        || !devsim::decodeParamRecords(frame.payload, reply))
        return 99;
    records.clear();
    for (const devsim::ParamChannelRecord &record : reply.channelRecords)
        records.append(QByteArray::fromStdString(record.bytes));
    return reply.head;
}

// Sends the given accounts back as one set and returns the device's result, or 99 without a usable
// answer. The number in each pair is the account's position on the page, as readAccounts() lists
// them, and an empty common sends no common record.
std::uint32_t tst_DevsimDeviceLogin::writeAccounts(ProtocolClient &client, const QList<QPair<int, QByteArray>> &records,
                                                   const QByteArray &common)
{
    devsim::ParamRecordsMessage set;
    // In a set the head carries the page number, while in the reply to a query it carries the
    // result.
    set.head = 505;
    set.deviceRecord = common.toStdString();
    for (const auto &record : records)
        set.channelRecords.push_back({std::uint32_t(record.first), record.second.toStdString()});
    client.send(devsim::MsgParamSet, 0, 8, QByteArray::fromStdString(devsim::encodeParamRecords(set)));
    devsim::Frame frame;
    std::uint32_t result = 99;
    if (!client.readAnswer(frame) || frame.type != devsim::MsgParamSetReply
        || !devsim::decodeParamResult(frame.payload, result))
        return 99;
    return result;
}

void tst_DevsimDeviceLogin::accountsPageReadsAndSetsPasswords_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("longPasswords");
    QTest::addColumn<bool>("firstLogin"); // the device's first-login state before the set
    QTest::newRow("long passwords") << "accounts_long" << true << false;
    QTest::newRow("8-byte passwords only") << "accounts_short" << false << false;
    // The device is in its first-login state but has no web side, so the administrator can log in
    // and set the password on this page.
    QTest::newRow("a first password ends the first login") << "accounts_first" << true << true;
}

void tst_DevsimDeviceLogin::accountsPageReadsAndSetsPasswords()
{
    QFETCH(QString, id);
    QFETCH(bool, longPasswords);
    QFETCH(bool, firstLogin);
    ProtocolClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort(id)));
    QCOMPARE(client.login("admin", kAdminPassword).value("status").toInt(), 101);
    // The login's device information says which password field counts.
    client.send(devsim::MsgDeviceInfo, 0, 5, QByteArray());
    devsim::Frame frame;
    QVERIFY(client.readAnswer(frame));
    const QJsonObject info = QJsonDocument::fromJson(QByteArray::fromStdString(frame.payload)).object();
    // The flag tells a client which password field to write: 1 for the 32 bytes at 80, 0 for the 8
    // bytes at 8.
    QCOMPARE(info.value("c32PasswordFlag").toInt(), longPasswords ? 1 : 0);
    QCOMPARE(info.value("ISAdmin").toInt(), 1);

    QList<QByteArray> records;
    QCOMPARE(readAccounts(client, records), devsim::ParamDone);
    QCOMPARE(records.size(), 2);
    // The user name sits at 24 in the account record.
    QCOMPARE(fieldText(records.at(0), 24, 10), QString("admin"));
    QCOMPARE(fieldText(records.at(1), 24, 10), QString("guest"));
    // The short field holds only the start of the password, "Gate#202" of "Gate#2024x", even where
    // the long one counts.
    QCOMPARE(fieldText(records.at(0), 8, 8), QString(kAdminPassword).left(8));
    // A device without long passwords must leave the long field empty.
    QCOMPARE(fieldText(records.at(0), 80, 32), longPasswords ? QString(kAdminPassword) : QString());
    QCOMPARE(m_devsim.control({{"cmd", "password"}, {"device", id}}).value("first_login").toBool(), firstLogin);

    // The client changes the administrator's password in the field that counts.
    const QString newPassword = longPasswords ? "NewGate#20245" : "New#2024";
    // Changing this array detaches it from the one in records, so the list keeps what was read.
    QByteArray admin = records.at(0);
    const int at = longPasswords ? 80 : 8;
    const int size = longPasswords ? 32 : 8;
    // The field is emptied first, so no end of the old password stays behind a shorter new one.
    std::memset(admin.data() + at, 0, size_t(size));
    // The length counts characters, which equals the bytes copied because both passwords are plain
    // ASCII. "New#2024" fills all 8 bytes and leaves no zero at the end.
    std::memcpy(admin.data() + at, newPassword.toUtf8().constData(), size_t(newPassword.size()));
    // The whole list goes back, the other account as it was read.
    QCOMPARE(writeAccounts(client, {{0, admin}, {1, records.at(1)}}), devsim::ParamDone);
    QCOMPARE(login(id, "admin", kAdminPassword).value("status").toInt(), 103);
    QCOMPARE(login(id, "admin", newPassword).value("status").toInt(), 101);
    // The untouched account was part of the same set and must keep its password.
    QCOMPARE(login(id, "guest", kGuestPassword).value("status").toInt(), 101);
    QCOMPARE(m_devsim.control({{"cmd", "password"}, {"device", id}}).value("first_login").toBool(), false);
    // Read again on the connection that made the change: it stays usable although its own
    // account's password is now another.
    QCOMPARE(readAccounts(client, records), devsim::ParamDone);
    // Where the long field counts, the set still carried the old start in the short field. Reading
    // "NewGate#" there shows that the device fills it from the new password.
    QCOMPARE(fieldText(records.at(0), 8, 8), newPassword.left(8));
}

// Two results are told apart: ParamRefused for a user without the right to the page, ParamFailed
// for an administrator whose set does not match the page.
void tst_DevsimDeviceLogin::accountsPageRefusesWhatDoesNotFit_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("change"); // what the set does wrong
    QTest::addColumn<std::uint32_t>("result");
    QTest::newRow("read by a user") << "guest" << "read" << std::uint32_t(devsim::ParamRefused);
    QTest::newRow("written by a user") << "guest" << "none" << std::uint32_t(devsim::ParamRefused);
    QTest::newRow("a record cut short") << "admin" << "short" << std::uint32_t(devsim::ParamFailed);
    QTest::newRow("an account renamed") << "admin" << "rename" << std::uint32_t(devsim::ParamFailed);
    QTest::newRow("an account the device lacks") << "admin" << "third" << std::uint32_t(devsim::ParamFailed);
    QTest::newRow("a common record of another size") << "admin" << "common" << std::uint32_t(devsim::ParamFailed);
}

void tst_DevsimDeviceLogin::accountsPageRefusesWhatDoesNotFit()
{
    QFETCH(QString, user);
    QFETCH(QString, change);
    QFETCH(std::uint32_t, result);
    // The administrator's connection supplies real records, so each faulty set is a true one with
    // a single thing wrong.
    ProtocolClient reader;
    QVERIFY(reader.connectTo(m_devsim.devicePort("accounts_fit")));
    QCOMPARE(reader.login("admin", kAdminPassword).value("status").toInt(), 101);
    QList<QByteArray> records;
    QCOMPARE(readAccounts(reader, records), devsim::ParamDone);

    ProtocolClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort("accounts_fit")));
    QCOMPARE(client.login(user, user == "admin" ? kAdminPassword : kGuestPassword).value("status").toInt(), 101);
    if (change == "read") {
        QList<QByteArray> none;
        QCOMPARE(readAccounts(client, none), result);
        // A refused read must not carry any account along with the result.
        QVERIFY(none.isEmpty());
        return;
    }
    QByteArray guest = records.at(1);
    // Every set also changes the guest's password, so the login at the end would fail if the
    // device had taken any part of it.
    std::memset(guest.data() + 80, 0, 32);
    std::memcpy(guest.data() + 80, "Changed#2024", 12);
    // The "none" row sends this set unchanged: it is well formed, and only the user's rights stand
    // in its way.
    QList<QPair<int, QByteArray>> set{{1, guest}};
    QByteArray common;
    // 200 bytes instead of 272 still include the password field, so the record must be refused for
    // its size.
    if (change == "short")
        set = {{1, guest.left(200)}};
    else if (change == "rename")
        set = {{1, QByteArray(guest).replace(24, 5, "other")}};
    else if (change == "third")
        set = {{1, guest}, {2, guest}};
    else if (change == "common")
        common = QByteArray(40, '\0');
    // The long case of a renamed account keeps its size, since "other" has as many bytes as
    // "guest"; only the name differs. The common record of 40 bytes misses the 48 by which the
    // page is read.
    QCOMPARE(writeAccounts(client, set, common), result);
    // Nothing of a refused set was taken.
    QCOMPARE(login("accounts_fit", "guest", kGuestPassword).value("status").toInt(), 101);
}

// The rows share one device, and ids scripted by a row stay. The row that removes UIDA therefore
// has to come last, after those that use it.
void tst_DevsimDeviceLogin::p2pIdExchange_data()
{
    QTest::addColumn<QJsonObject>("script"); // a p2p_exchange command first; {} none
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("id");
    const QByteArray get = "GET /v1/exchange?uid=%1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    QTest::newRow("configured uid") << QJsonObject() << QByteArray(get).replace("%1", "UIDA") << 200
                                    << "ZLVO12345678";
    QTest::newRow("unknown uid") << QJsonObject() << QByteArray(get).replace("%1", "UIDZ") << 404 << "";
    // Replacing the whole query part leaves a request without a uid, which is answered like an
    // unknown one.
    QTest::newRow("no uid") << QJsonObject() << QByteArray(get).replace("?uid=%1", "") << 404 << "";
    // Asks for a uid the device knows, so the 405 can only come from the method.
    QTest::newRow("POST") << QJsonObject()
                          << QByteArray("POST /v1/exchange?uid=UIDA HTTP/1.1\r\nContent-Length: 0\r\n\r\n") << 405
                          << "";
    QTest::newRow("uid added by control") << QJsonObject{{"uid", "UIDB"}, {"id", "ZLVO87654321"}}
                                          << QByteArray(get).replace("%1", "UIDB") << 200 << "ZLVO87654321";
    // The uid is scripted with a real space and asked for as %20, so it is found only if the
    // device decodes the query.
    QTest::newRow("percent-coded uid") << QJsonObject{{"uid", "UID C"}, {"id", "ZLVO11112222"}}
                                       << QByteArray(get).replace("%1", "UID%20C") << 200 << "ZLVO11112222";
    // An empty id takes the uid out of the table.
    QTest::newRow("uid removed by control") << QJsonObject{{"uid", "UIDA"}, {"id", ""}}
                                            << QByteArray(get).replace("%1", "UIDA") << 404 << "";
}

void tst_DevsimDeviceLogin::p2pIdExchange()
{
    QFETCH(QJsonObject, script);
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QFETCH(QString, id);
    // Rows without a script ask the device in the state it already has.
    if (!script.isEmpty()) {
        script.insert("cmd", "p2p_exchange");
        script.insert("device", "exchange");
        QVERIFY(m_devsim.control(script).value("ok").toBool());
    }
    HttpConnection https;
    QVERIFY(https.open(m_devsim.httpPort("exchange"), true));
    // The request goes out exactly as written in the row, so its method, path and coding are under
    // the test's control.
    https.sendRaw(request);
    const HttpConnection::Reply reply = https.readReply(kWaitMs);
    QCOMPARE(reply.status, status);
    // Refusals expect an empty id, which is also what a reply without that member gives.
    QCOMPARE(reply.json().value("id").toString(), id);
}

QTEST_MAIN(tst_DevsimDeviceLogin)
#include "tst_devsimdevicelogin.moc"

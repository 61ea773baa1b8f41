// A device that blocks logins: the network library reports 153 once and tries
// no more; once the block is lifted a new or reset login gets in.
#include "statusrecorder.h"

#include "support/devsimprocess.h"

#include <ktnet/ktnet.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QtTest>

#include <algorithm>

namespace {

const char kPassword[] = "Demo2024!";
// Waits for what must come: a safety net only, however busy the machine.
const int kWaitMs = TestTimeScale::ms(60000);
// The library's longest wait between two attempts in this test.
constexpr int kRetryMs = 100;

// The port of -1 gives the device no web side, which these tests do not use. The second account is
// created locked, so that one row can show a block answering for it like for any other.
QJsonObject blockDevice(const QString &id)
{
    return QJsonObject{{"id", id},
                       {"name", id + " unit"},
                       {"class", "nvr"},
                       {"channels", 4},
                       {"http_port", -1},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword),
                                            DevsimProcess::user("locked", "Locked1!", true)}}};
}

int countOf(const std::vector<int> &statuses, int status)
{
    return int(std::count(statuses.begin(), statuses.end(), status));
}

} // namespace

// One device serves all tests, so what a test leaves behind matters: cleanup() ends its logins and
// lifts the block. The attempt counter is never set back, which is why tests compare it with a
// value read earlier.
class tst_DevsimBlock : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void blockedLoginIsReportedOnceAndNotRetried_data();
    void blockedLoginIsReportedOnceAndNotRetried();
    void blockEndsTheLiveLogin();
    void unblockedDeviceTakesANewLogin();
    void unblockedDeviceTakesAResetLogin();
    void blockNeedsAKnownDevice();

private:
    KTNetHandle login(StatusRecorder &recorder, const char *user = "admin", const char *password = kPassword);
    QJsonObject sessions();
    bool setBlocked(bool on);
    // Waits several retry periods and checks that the device saw no further
    // login than attempts.
    void expectNoFurtherAttempts(int attempts);

    DevsimProcess m_devsim;
    // Logins started by a test and not yet stopped; cleanup() ends whatever is still listed, also
    // after a failed check.
    QList<KTNetHandle> m_handles;
};

// The settings go into the environment before KTNetInit(), so that they are in place from the
// library's start.
void tst_DevsimBlock::initTestCase()
{
    // Short waits between attempts, so a few retry periods pass quickly.
    qputenv("ZELVO_KTNET_RETRY_MAX_MS", QByteArray::number(kRetryMs));
    qputenv("ZELVO_KTNET_TIMEOUT_MS", "1500");
    QCOMPARE(KTNetInit(), 0);
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{blockDevice("nvr")}}}),
             qPrintable(m_devsim.errorText()));
}

void tst_DevsimBlock::cleanupTestCase()
{
    QCOMPARE(KTNetRelease(), 0);
    m_devsim.stop();
}

void tst_DevsimBlock::cleanup()
{
    // KTNetConnectionStop() takes the address of a handle, so the loop works on a copy of each
    // entry, and the list is emptied afterwards.
    for (KTNetHandle handle : qAsConst(m_handles))
        KTNetConnectionStop(&handle);
    m_handles.clear();
    setBlocked(false);
    // The next test expects exact login counts, so leftover connections must be gone before it
    // begins.
    QTRY_COMPARE_WITH_TIMEOUT(sessions().value("connections").toInt(), 0, kWaitMs);
}

// A nonzero handle only says that the attempt has started. Whether the device let the login in
// shows later, in the statuses the recorder receives.
KTNetHandle tst_DevsimBlock::login(StatusRecorder &recorder, const char *user, const char *password)
{
    const ConnectionStartRecord start = loginRecord(m_devsim.devicePort("nvr"), user, password, &recorder);
    const KTNetHandle handle = KTNetConnectionStartV1(&start);
    if (handle) {
        m_handles.append(handle);
        // Recorders are locals of the tests and go before cleanup() stops the handles, so each one
        // is given its handle here.
        recorder.endsWithRecorder(handle);
    }
    return handle;
}

QJsonObject tst_DevsimBlock::sessions()
{
    return m_devsim.control({{"cmd", "sessions"}, {"device", "nvr"}});
}

bool tst_DevsimBlock::setBlocked(bool on)
{
    // A reply without "ok" counts as false, so a command that got no proper answer fails the
    // caller's check.
    return m_devsim.control({{"cmd", "block"}, {"device", "nvr"}, {"on", on}}).value("ok").toBool();
}

void tst_DevsimBlock::expectNoFurtherAttempts(int attempts)
{
    QElapsedTimer waited;
    waited.start();
    // The watch lasts 800 ms, eight times the longest wait between attempts, and looks about every
    // 50 ms; a login that still retried would raise the counter well within it.
    while (waited.elapsed() < 8 * kRetryMs) {
        QCOMPARE(sessions().value("login_attempts").toInt(), attempts);
        QTest::qWait(kRetryMs / 2);
    }
    // One last look covers the time after the loop's final check.
    QCOMPARE(sessions().value("login_attempts").toInt(), attempts);
}

// All four rows expect the same outcome: while blocked, the device does not let the client tell a
// right password from a wrong one, an unknown user or a locked account.
void tst_DevsimBlock::blockedLoginIsReportedOnceAndNotRetried_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("password");
    QTest::newRow("right password") << QByteArray("admin") << QByteArray(kPassword);
    QTest::newRow("wrong password") << QByteArray("admin") << QByteArray("Wrong123!");
    QTest::newRow("unknown user") << QByteArray("nobody") << QByteArray(kPassword);
    QTest::newRow("locked user") << QByteArray("locked") << QByteArray("Locked1!");
}

void tst_DevsimBlock::blockedLoginIsReportedOnceAndNotRetried()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, password);

    QVERIFY(setBlocked(true));
    // Earlier tests and rows have already raised the counter, so only the difference counts.
    const int before = sessions().value("login_attempts").toInt();
    StatusRecorder recorder;
    QVERIFY(login(recorder, user.constData(), password.constData()) != 0);
    QCOMPARE(recorder.waitForOutcome(kWaitMs), int(KTNET_STATUS_LOGIN_FAILED_OR_BLOCK));
    QTRY_COMPARE_WITH_TIMEOUT(sessions().value("login_attempts").toInt(), before + 1, kWaitMs);
    expectNoFurtherAttempts(before + 1);
    // Comparing the whole list also rules out a second round, which would add another connecting
    // status even if the device never saw it.
    QCOMPARE(recorder.statuses(), (std::vector<int>{KTNET_STATUS_CONNECTING, KTNET_STATUS_LOGIN_FAILED_OR_BLOCK}));
    QCOMPARE(sessions().value("logins").toInt(), 0);
}

void tst_DevsimBlock::blockEndsTheLiveLogin()
{
    StatusRecorder recorder;
    QVERIFY(login(recorder) != 0);
    QVERIFY(recorder.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0);
    QCOMPARE(sessions().value("logins").toInt(), 1);
    // Marks where the statuses of the live login end, so that the search below looks only at what
    // follows the block.
    const int online = recorder.count();

    QVERIFY(setBlocked(true));
    // The refusal must lie beyond the next position. With two statuses recorded so far, position 2
    // has to hold something else, and the refusal comes at 3 or later.
    QVERIFY(recorder.waitForStatus(KTNET_STATUS_LOGIN_FAILED_OR_BLOCK, kWaitMs, online) > online);
    QCOMPARE(sessions().value("logins").toInt(), 0);
    // Read after the refusal was reported, so the attempt that met the block is already included.
    const int attempts = sessions().value("login_attempts").toInt();
    expectNoFurtherAttempts(attempts);
    const std::vector<int> statuses = recorder.statuses();
    QCOMPARE(countOf(statuses, KTNET_STATUS_LOGIN_FAILED_OR_BLOCK), 1);
    QCOMPARE(statuses.back(), int(KTNET_STATUS_LOGIN_FAILED_OR_BLOCK));
}

void tst_DevsimBlock::unblockedDeviceTakesANewLogin()
{
    QVERIFY(setBlocked(true));
    StatusRecorder blocked;
    KTNetHandle first = login(blocked);
    QVERIFY(first != 0);
    QCOMPARE(blocked.waitForOutcome(kWaitMs), int(KTNET_STATUS_LOGIN_FAILED_OR_BLOCK));

    // Lifting the block does not wake the stopped login by itself.
    QVERIFY(setBlocked(false));
    // This value serves twice: it must stand still now, and the new login further down must raise
    // it by exactly one.
    const int attempts = sessions().value("login_attempts").toInt();
    expectNoFurtherAttempts(attempts);
    QCOMPARE(sessions().value("logins").toInt(), 0);

    // What the reconnect does: the old login ends, a new one starts.
    const KTNetHandle stopped = first;
    // The copy in stopped keeps the handle's value for removeAll(), whatever the call leaves in
    // first. Without the removal cleanup() would stop the same login again.
    QCOMPARE(KTNetConnectionStop(&first), 0);
    m_handles.removeAll(stopped);
    StatusRecorder again;
    QVERIFY(login(again) != 0);
    QVERIFY(again.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs) >= 0);
    QCOMPARE(sessions().value("logins").toInt(), 1);
    QCOMPARE(sessions().value("login_attempts").toInt(), attempts + 1);
    // The first recorder must not have seen a login, so the one counted above belongs to the new
    // handle.
    QCOMPARE(countOf(blocked.statuses(), KTNET_STATUS_LOGIN_OK), 0);
}

void tst_DevsimBlock::unblockedDeviceTakesAResetLogin()
{
    QVERIFY(setBlocked(true));
    StatusRecorder recorder;
    const KTNetHandle handle = login(recorder);
    QVERIFY(handle != 0);
    QCOMPARE(recorder.waitForOutcome(kWaitMs), int(KTNET_STATUS_LOGIN_FAILED_OR_BLOCK));
    QVERIFY(setBlocked(false));
    // The reset keeps the same handle and recorder, so the new statuses follow the old ones and
    // the search has to start here.
    const int blockedAt = recorder.count();
    QCOMPARE(KTNetResetConnection(handle), 0);
    QVERIFY(recorder.waitForStatus(KTNET_STATUS_LOGIN_OK, kWaitMs, blockedAt) > blockedAt);
    QCOMPARE(sessions().value("logins").toInt(), 1);
}

void tst_DevsimBlock::blockNeedsAKnownDevice()
{
    const QJsonObject reply = m_devsim.control({{"cmd", "block"}, {"device", "none"}, {"on", true}});
    QCOMPARE(reply.value("ok").toBool(), false);
    QCOMPARE(reply.value("error").toString(), QStringLiteral("unknown device"));
}

QTEST_GUILESS_MAIN(tst_DevsimBlock)
#include "support/testtimescale.h"
#include "tst_devsimblock.moc"

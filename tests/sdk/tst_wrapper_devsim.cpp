// The wrapper end to end: through the network library to a simulated
// recorder, as the device layer drives it.

#include "sdk/wrapper_api.h"
#include "support/devsimprocess.h"

#include <ktnet/ktnet.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QtTest>

namespace {

const char kPassword[] = "Demo2024!";
// Waits for what must come: a safety net only, however busy the machine.
const int kWaitMs = TestTimeScale::ms(60000);

QJsonObject simulatedDevice(const QString &id, const QString &cls, int channels)
{
    return QJsonObject{{"id", id},
                       {"name", id + " unit"},
                       {"class", cls},
                       {"channels", channels},
                       {"ui_type", 52},
                       {"serial", "SN-" + id},
                       {"firmware", "V1.2.3"},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

// The status words a login reported, in order.
class StatusWords
{
public:
    static void received(const char *json, void *user)
    {
        auto *words = static_cast<StatusWords *>(user);
        const QString word = QJsonDocument::fromJson(json).object().value("status").toString();
        QMutexLocker locker(&words->m_mutex);
        words->m_words.append(word);
    }
    QStringList words()
    {
        QMutexLocker locker(&m_mutex);
        return m_words;
    }
    int indexOf(const QString &word, int from = 0) { return words().indexOf(word, from); }

private:
    QMutex m_mutex;
    QStringList m_words;
};

} // namespace

class tst_WrapperDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void loginReadsDeviceInformation_data();
    void loginReadsDeviceInformation();
    void wrongPasswordIsReported();
    void droppedLinkComesBack();

private:
    int login(const QString &id, const char *password, StatusWords *words);

    DevsimProcess m_devsim;
    void *m_connection = nullptr;
};

void tst_WrapperDevsim::initTestCase()
{
    QCOMPARE(KTNetInit(), 0);
    QCOMPARE(wrapperInit("{}"), 0);
    const QJsonObject config{{"devices", QJsonArray{simulatedDevice("nvr", "nvr", 16),
                                                    simulatedDevice("ipc", "ipc", 1)}}};
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
}

void tst_WrapperDevsim::cleanupTestCase()
{
    KTNetRelease();
    m_devsim.stop();
}

void tst_WrapperDevsim::init()
{
    m_connection = wrapperCreateConnection();
}

void tst_WrapperDevsim::cleanup()
{
    wrapperDestroyConnection(m_connection);
    m_connection = nullptr;
}

int tst_WrapperDevsim::login(const QString &id, const char *password, StatusWords *words)
{
    const QJsonObject request{{"ip or id", "127.0.0.1"}, {"media port", m_devsim.devicePort(id)},
                              {"user", "admin"}, {"password", password},
                              {"p2p type", "ip"}, {"oem type", "default"}};
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    LoginCallRecord call{m_connection, text.constData(), StatusWords::received, nullptr, nullptr, words};
    return wrapperLogin(&call);
}

void tst_WrapperDevsim::loginReadsDeviceInformation_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("deviceClass");
    QTest::newRow("16-channel network recorder") << "nvr" << 16 << 3;
    QTest::newRow("IP camera") << "ipc" << 1 << 4;
}

void tst_WrapperDevsim::loginReadsDeviceInformation()
{
    QFETCH(QString, id);
    QFETCH(int, channels);
    QFETCH(int, deviceClass);
    StatusWords words;
    QCOMPARE(login(id, kPassword, &words), 0);
    QTRY_VERIFY_WITH_TIMEOUT(words.indexOf("success") >= 0, kWaitMs);
    QCOMPARE(words.words().first(), QString("connecting"));

    QByteArray buffer(256 * 1024, '\0');
    QCOMPARE(wrapperGetDeviceInfo(m_connection, buffer.data(), buffer.size()), 0);
    const QJsonObject info = QJsonDocument::fromJson(buffer.constData()).object();
    QCOMPARE(info.value("ChannelNum").toInt(), channels);
    QCOMPARE(info.value("UiType").toInt(), 50);
    QCOMPARE(info.value("UI52Type").toBool(), true);
    QCOMPARE(wrapperGetDeviceClass(m_connection), deviceClass);
    QCOMPARE(wrapperGetAbilityByte2(m_connection), channels);

    QCOMPARE(wrapperLogout(m_connection), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.control({{"cmd", "sessions"}, {"device", id}}).value("logins").toInt(),
                              0, kWaitMs);
}

void tst_WrapperDevsim::wrongPasswordIsReported()
{
    StatusWords words;
    QCOMPARE(login("nvr", "not the password", &words), 0);
    QTRY_VERIFY_WITH_TIMEOUT(words.indexOf("user or password error") >= 0, kWaitMs);
    QVERIFY(words.indexOf("success") < 0);
}

void tst_WrapperDevsim::droppedLinkComesBack()
{
    StatusWords words;
    QCOMPARE(login("nvr", kPassword, &words), 0);
    QTRY_VERIFY_WITH_TIMEOUT(words.indexOf("success") >= 0, kWaitMs);
    const int loggedIn = words.indexOf("success");

    QVERIFY(m_devsim.control({{"cmd", "drop"}, {"device", "nvr"}}).value("ok").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(words.indexOf("close", loggedIn) > loggedIn, kWaitMs);
    const int lost = words.indexOf("close", loggedIn);
    QTRY_VERIFY_WITH_TIMEOUT(words.indexOf("success", lost) > lost, kWaitMs);

    // The device information is read again after the new login.
    QCOMPARE(wrapperGetAbilityByte2(m_connection), 16);
}

QTEST_GUILESS_MAIN(tst_WrapperDevsim)
#include "support/testtimescale.h"
#include "tst_wrapper_devsim.moc"

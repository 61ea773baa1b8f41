// A simple device command through the request thread and the maker's wrapper
// to a simulated recorder, answered as event 1029.

#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdev.h"
#include "comm/ktdevwrap.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include "eventcatcher.h"

#include <ktnet/ktnet.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// Used for the simulated user and again for the login, so the two always match.
const char kPassword[] = "Demo2024!";
// Waits for what must come: a safety net only, however busy the machine.
const int kWaitMs = TestTimeScale::ms(60000);

// Searches all events caught so far and not just the last one, because other events may arrive
// around the status. Data that is not a JSON object gives an empty value and does not match.
bool hasStatus(const EventCatcher &receiver, const QString &word)
{
    for (const auto &event : receiver.events) {
        if (event.type == DevOpCode::LoginStatus
            && QJsonDocument::fromJson(event.data).object().value("status").toString() == word)
            return true;
    }
    return false;
}

} // namespace

// Starts the simulator once, logs in over the real network library, and sends the command only
// after the login has been reported as successful.
class tst_KtDevWrapDevsim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void simpleCommandReachesTheDevice();

private:
    DevsimProcess m_devsim;
};

void tst_KtDevWrapDevsim::initTestCase()
{
    QCOMPARE(KTNetInit(), 0);
    // The id "nvr" is also the key under which the test asks the simulator for the device's media
    // port.
    const QJsonObject nvr{{"id", "nvr"}, {"name", "nvr unit"}, {"class", "nvr"}, {"channels", 4},
                          {"ui_type", 52}, {"serial", "SN-nvr"}, {"firmware", "V1.2.3"},
                          {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{nvr}}}), qPrintable(m_devsim.errorText()));
}

void tst_KtDevWrapDevsim::cleanupTestCase()
{
    m_devsim.stop();
}

void tst_KtDevWrapDevsim::simpleCommandReachesTheDevice()
{
    EventCatcher session;
    ktDev *device = createDevice(0);
    const QJsonObject login{{"ip or id", "127.0.0.1"}, {"media port", m_devsim.devicePort("nvr")},
                            {"user", "admin"}, {"password", kPassword}, {"p2p type", "ip"},
                            {"oem type", "default"}};
    // A named variable, because the request below points into its bytes and they must last through
    // the login call.
    const QByteArray json = QJsonDocument(login).toJson(QJsonDocument::Compact) + '\n';
    DevLoginRequest request{&session, &session, json.constData()};
    // A 0 says only that the login was started. Its outcome comes later as a status event, which
    // the next line waits for.
    QCOMPARE(device->login(&request), 0);
    QTRY_VERIFY_WITH_TIMEOUT(hasStatus(session, "success"), kWaitMs);

    EventCatcher page;
    // Command 0 is the one that is sent as 890, here to a device that really answers.
    ktDevWrap::instance()->sendSimpleMsg(device->vendorType(), device->connection(), 0, 611, &page);
    QTRY_COMPARE_WITH_TIMEOUT(page.events.size(), 1, kWaitMs);
    QCOMPARE(page.events.first().type, 1029);
    QCOMPARE(page.events.first().msgId, 611);
    QCOMPARE(page.events.first().result, 0);

    destroyDevice(&device);
    // Comes after the device is destroyed, since its connection belongs to the library being
    // released.
    KTNetRelease();
}

QTEST_GUILESS_MAIN(tst_KtDevWrapDevsim)
#include "tst_ktdevwrap_devsim.moc"

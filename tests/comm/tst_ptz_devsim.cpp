// PTZ requests as a page sends them through the device object and the
// maker's wrapper to simulated cameras of the older and the newer PTZ command
// set: what each camera logs, and the results of refusals.

#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdev.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include "eventcatcher.h"

#include <ktnet/ktnet.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// Shared by the simulated users and by logIn(), which must agree for a login to succeed.
const char kPassword[] = "Demo2024!";
const int kWaitMs = TestTimeScale::ms(60000);

// Looks through everything received so far, so a status that has already been followed by others
// still counts. Data that isn't a JSON object yields an empty status and matches no word asked for
// here.
bool hasStatus(const EventCatcher &receiver, const QString &word)
{
    for (const auto &event : receiver.events) {
        if (event.type == DevOpCode::LoginStatus
            && QJsonDocument::fromJson(event.data).object().value("status").toString() == word)
            return true;
    }
    return false;
}

// The two cameras differ in their id and in PTZVersion alone: 0 for the older command set, 1 for
// the newer. Each has an admin and a guest whose "ptz" right is switched off, which refusals()
// relies on.
QJsonObject camera(const QString &id, int ptzVersion)
{
    QJsonObject guest = DevsimProcess::user("guest", kPassword);
    guest.insert("ptz", false);
    return QJsonObject{{"id", id}, {"name", id}, {"class", "ipc"}, {"channels", 2},
                       {"capabilities", QJsonObject{{"PTZVersion", ptzVersion}}},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword), guest}}};
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// One logged PTZ command as the test expects it: command, channel, action,
// speed and, when not empty, the bytes of the record from byte 12 on.
struct Logged
{
    int command;
    int channel;
    int action;
    int speed;
    QByteArray tail;
};

} // namespace

// Lets QFETCH and addColumn carry the vector. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QVector<Logged>)

class tst_PtzDevsim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void commandsReachTheCamera_data();
    void commandsReachTheCamera();
    void refusals();

private:
    ktDev *logIn(const QString &device, const QString &user, EventCatcher &session);

    DevsimProcess m_devsim;
    // The index is the PTZ version, 0 for "old" and 1 for "new"; commandsReachTheCamera() picks
    // the camera by it.
    ktDev *m_cameras[2] = {nullptr, nullptr};
    EventCatcher m_sessions[2];
};

// Starts a login and returns without waiting for its outcome, which arrives as an event at the
// session object; callers wait with hasStatus(). The caller owns the returned device and must keep
// the session alive for as long as the device exists. A login that can't be started gives null,
// and the device is destroyed here.
ktDev *tst_PtzDevsim::logIn(const QString &device, const QString &user, EventCatcher &session)
{
    ktDev *dev = createDevice(0);
    // Kept in a variable because the request below stores just a pointer to these characters,
    // which must stay valid throughout login().
    const QByteArray json = compact(QJsonObject{{"ip or id", "127.0.0.1"},
                                                {"media port", m_devsim.devicePort(device)},
                                                {"user", user},
                                                {"password", kPassword},
                                                {"p2p type", "ip"},
                                                {"oem type", "default"}});
    DevLoginRequest request{&session, &session, json.constData()};
    if (dev->login(&request) != 0) {
        destroyDevice(&dev);
        return nullptr;
    }
    return dev;
}

void tst_PtzDevsim::initTestCase()
{
    // The network library has to be up before the first device is created; cleanupTestCase() shuts
    // it down after the last one is gone.
    QCOMPARE(KTNetInit(), 0);
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{camera("old", 0), camera("new", 1)}}}),
             qPrintable(m_devsim.errorText()));
    // The order has to match the versions given to camera() above, as the position becomes the
    // index in m_cameras.
    const QString ids[2] = {"old", "new"};
    for (int i = 0; i < 2; ++i) {
        m_cameras[i] = logIn(ids[i], "admin", m_sessions[i]);
        QVERIFY(m_cameras[i] != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(hasStatus(m_sessions[i], "success"), kWaitMs);
    }
}

void tst_PtzDevsim::cleanupTestCase()
{
    // By reference, since destroyDevice() takes the address of the pointer. Entries are null when
    // initTestCase() failed half-way, and this slot runs even then.
    for (ktDev *&camera : m_cameras) {
        if (camera)
            destroyDevice(&camera);
    }
    KTNetRelease();
    m_devsim.stop();
}

// Runs before every data row. It empties both logs and sets the scripted result back to 1, the
// value with which commands succeed, so neither old entries nor a refusal set by another test can
// leak in.
void tst_PtzDevsim::init()
{
    for (const char *id : {"old", "new"}) {
        m_devsim.control({{"cmd", "ptz_log"}, {"device", id}, {"clear", true}});
        QVERIFY(m_devsim.control({{"cmd", "ptz-fail"}, {"device", id}, {"result", 1}}).value("ok").toBool());
    }
}

void tst_PtzDevsim::commandsReachTheCamera_data()
{
    QTest::addColumn<int>("ptzVersion");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("result");
    QTest::addColumn<QVector<Logged>>("logged");

    const QByteArray zoomIn = R"({"ptz type":"normal","channel":0,"operation":"zoom in","flag":"start","speed":5})";
    // The quotes are part of the pattern, so just the flag's value is replaced and everything else
    // stays the same as in the start request.
    QByteArray zoomStop = zoomIn;
    zoomStop.replace("\"start\"", "\"stop\"");
    // One request, two translations. The older set logs command 11 with action 0 for start and 1
    // for stop. The newer set logs 103 and puts the direction into the action: 1 for in, 0 for
    // out, 2 for stop.
    QTest::newRow("zoom in, old set") << 0 << zoomIn << 0 << QVector<Logged>{{11, 0, 0, 5, {}}};
    QTest::newRow("zoom in, new set") << 1 << zoomIn << 0 << QVector<Logged>{{103, 0, 1, 5, {}}};
    QTest::newRow("zoom stop, old set") << 0 << zoomStop << 0 << QVector<Logged>{{11, 0, 1, 5, {}}};
    QTest::newRow("zoom stop, new set") << 1 << zoomStop << 0 << QVector<Logged>{{103, 0, 2, 5, {}}};
    QTest::newRow("zoom out, new set")
        << 1 << QByteArray(R"({"ptz type":"normal","channel":1,"operation":"zoom out","flag":"start","speed":2})")
        << 0 << QVector<Logged>{{103, 1, 0, 2, {}}};
    QTest::newRow("auto scan, old set")
        << 0 << QByteArray(R"({"ptz type":"normal","channel":0,"operation":"auto scan","flag":"start","speed":1})")
        << 0 << QVector<Logged>{{21, 0, 0, 1, {}}};
    QTest::newRow("auto scan, new set")
        << 1 << QByteArray(R"({"ptz type":"normal","channel":0,"operation":"auto scan","flag":"start","speed":1})")
        << 0 << QVector<Logged>{{105, 0, 0, 1, {}}};
    // Index 0 is a valid preset and not a missing value: it's logged with action 1. The time of 3
    // travels in the speed field.
    QTest::newRow("preset of index 0")
        << 0 << QByteArray(R"({"ptz type":"preset","channel":1,"operation":"call","index":0,"time":3})") << 0
        << QVector<Logged>{{93, 1, 1, 3, {}}};
    // -12 together with an empty log: the request is turned down before anything reaches the
    // camera.
    QTest::newRow("preset on the new set")
        << 1 << QByteArray(R"({"ptz type":"preset","channel":1,"operation":"call","index":0})") << -12
        << QVector<Logged>{};
    // The speed field is a fixed 1 here. Time and speed follow in the record as two 32-bit
    // little-endian numbers, 07 00 00 00 for 7 and 06 00 00 00 for 6.
    QTest::newRow("cruise") << 0
                            << QByteArray(R"({"ptz type":"cruise","channel":0,"flag":"start","time":7,"speed":6})")
                            << 0 << QVector<Logged>{{51, 0, 0, 1, QByteArray::fromHex("0700000006000000")}};
    QByteArray presets;
    QByteArray list = "[";
    for (int i = 1; i <= 40; ++i) {
        list += (i > 1 ? "," : "") + QByteArray::number(i);
        // The request names 40 presets, but 32 is the most one record takes, so the expected bytes
        // stop there.
        if (i <= 32)
            presets.append(char(i));
    }
    list += "]";
    // A tour takes two commands, 53 with the list and then 54 to start it. The speed field of 53
    // is packed: in 0x00320420 the lowest byte 0x20 is the count, cut from 40 to 32, and the next
    // byte 0x04 is the time. The record of 54 must hold zeros where the list stood.
    QTest::newRow("tour of 40 presets")
        << 1
        << QByteArray(R"({"ptz type":"ptzcruise","channel":0,"flag":"start","time":4,"PpCount":40,"Ppsarray":)" + list
                      + "}")
        << 0
        << QVector<Logged>{{53, 0, 1, int(0x00320420), presets}, {54, 0, 1, 0, QByteArray(32, '\0')}};
    // Without a "time" its byte stays 0, so the packed field is 0x00320003 with a count of 3. The
    // unused places of the list are filled with zeros up to 32.
    QTest::newRow("tour of 3 presets")
        << 0 << QByteArray(R"({"ptz type":"ptzcruise","channel":1,"flag":"start","PpCount":3,"Ppsarray":[7,8,9]})")
        << 0
        << QVector<Logged>{{53, 1, 1, int(0x00320003), QByteArray::fromHex("070809") + QByteArray(29, '\0')},
                           {54, 1, 1, 0, {}}};
    // Stopping a tour goes out as command 51, the one the cruise uses, with action 1 where the
    // cruise's start has 0.
    QTest::newRow("tour stop") << 0 << QByteArray(R"({"ptz type":"ptzcruise","channel":1,"flag":"stop"})") << 0
                               << QVector<Logged>{{51, 1, 1, 1, {}}};
    QTest::newRow("negative channel")
        << 0 << QByteArray(R"({"ptz type":"normal","channel":-1,"operation":"up","flag":"start"})") << -12
        << QVector<Logged>{};
    // Text that can't be parsed gives -3, while well-formed requests with values that can't be
    // carried out give -12.
    QTest::newRow("not JSON") << 0 << QByteArray("ptz up") << -3 << QVector<Logged>{};
}

void tst_PtzDevsim::commandsReachTheCamera()
{
    QFETCH(int, ptzVersion);
    QFETCH(QByteArray, request);
    QFETCH(int, result);
    QFETCH(QVector<Logged>, logged);
    ktDev *camera = m_cameras[ptzVersion];
    const QString id = ptzVersion ? "new" : "old";
    QCOMPARE(camera->ptzControl(request.constData()), result);
    // Read without waiting, so a command must be in the camera's log by the time ptzControl()
    // returns.
    const QJsonArray log = m_devsim.control({{"cmd", "ptz_log"}, {"device", id}}).value("commands").toArray();
    // For refused requests this is the real check: the log must be empty, and the loop below
    // doesn't run.
    QCOMPARE(log.size(), logged.size());
    for (int i = 0; i < logged.size(); ++i) {
        const QJsonObject entry = log.at(i).toObject();
        QCOMPARE(entry.value("command").toInt(), logged.at(i).command);
        QCOMPARE(entry.value("channel").toInt(), logged.at(i).channel);
        QCOMPARE(entry.value("action").toInt(), logged.at(i).action);
        QCOMPARE(entry.value("speed").toInt(), logged.at(i).speed);
        const QByteArray record = QByteArray::fromHex(entry.value("hex").toString().toLatin1());
        QCOMPARE(record.size(), 44);
        if (!logged.at(i).tail.isEmpty())
            QCOMPARE(record.mid(12, logged.at(i).tail.size()).toHex(), logged.at(i).tail.toHex());
    }
}

void tst_PtzDevsim::refusals()
{
    const QByteArray up = R"({"ptz type":"normal","channel":0,"operation":"up","flag":"start","speed":3})";
    // The device refuses or fails the command.
    QVERIFY(m_devsim.control({{"cmd", "ptz-fail"}, {"device", "old"}, {"result", 0}}).value("ok").toBool());
    // Scripted result 0 comes back as -1, and result 2 further down as -18.
    QCOMPARE(m_cameras[0]->ptzControl(up.constData()), -1);
    QVERIFY(m_devsim.control({{"cmd", "ptz-fail"}, {"device", "old"}, {"result", 2}}).value("ok").toBool());
    QCOMPARE(m_cameras[0]->ptzControl(up.constData()), -18);
    // The simulator itself turns down a result of 5, which shows that its "ok" does report bad
    // settings.
    QVERIFY(!m_devsim.control({{"cmd", "ptz-fail"}, {"device", "old"}, {"result", 5}}).value("ok").toBool());
    QVERIFY(m_devsim.control({{"cmd", "ptz-fail"}, {"device", "old"}, {"result", 1}}).value("ok").toBool());
    QCOMPARE(m_cameras[0]->ptzControl(up.constData()), 0);
    // A tour whose list is refused never starts.
    QVERIFY(m_devsim.control({{"cmd", "ptz-fail"}, {"device", "new"}, {"result", 0}}).value("ok").toBool());
    QCOMPARE(m_cameras[1]->ptzControl(R"({"ptz type":"ptzcruise","channel":0,"flag":"start","PpCount":1,"Ppsarray":[1]})"),
             -1);
    const QJsonArray tour = m_devsim.control({{"cmd", "ptz_log"}, {"device", "new"}}).value("commands").toArray();
    // Command 53 failed, so 54 must not follow. init() emptied this log, hence exactly one entry.
    QCOMPARE(tour.size(), 1);
    QCOMPARE(tour.first().toObject().value("command").toInt(), 53);

    // A user without the PTZ right.
    EventCatcher guestSession;
    ktDev *guest = logIn("old", "guest", guestSession);
    QVERIFY(guest != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(hasStatus(guestSession, "success"), kWaitMs);
    // The scripted result is back at 1 by now, so the refusal comes from the guest's missing right
    // and not from the setting.
    QCOMPARE(guest->ptzControl(up.constData()), -18);
    const QJsonArray log = m_devsim.control({{"cmd", "ptz_log"}, {"device", "old"}}).value("commands").toArray();
    // The admin's commands from above are in the same log, so the guest's is the last. It carries
    // result 2, the value that gave -18 before.
    QCOMPARE(log.last().toObject().value("result").toInt(), 2);
    QCOMPARE(log.last().toObject().value("command").toInt(), 1);
    destroyDevice(&guest);

    // A device object that is not logged in.
    ktDev *idle = createDevice(0);
    QCOMPARE(idle->ptzControl(up.constData()), -12);
    // Broken JSON is reported even without a login, so the text is parsed before the login state
    // is looked at.
    QCOMPARE(idle->ptzControl("{"), -3);
    destroyDevice(&idle);
}

QTEST_GUILESS_MAIN(tst_PtzDevsim)
#include "tst_ptz_devsim.moc"

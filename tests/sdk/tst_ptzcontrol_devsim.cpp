// PTZ requests end to end: the wrapper's entry through the network library to
// simulated cameras of both PTZ command sets. Each JSON request is compared
// with the records the camera read (by their command's layout), and the
// result with the camera's answer: refused for a user without the PTZ right,
// failed when the camera fails it.
#include "sdk/wrapper_api.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include "wrapperfixtures.h"

#include <ktnet/ktnet.h>

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char kPassword[] = "Ptz2024!";
// Waits for what must come; a safety net only on a loaded machine.
const int kWaitMs = TestTimeScale::ms(60000);

// Collects the status words of all logins in one list. The mutex allows received() to run on
// another thread while the test counts.
struct StatusWords
{
    static void received(const char *json, void *user)
    {
        auto *words = static_cast<StatusWords *>(user);
        QMutexLocker locker(&words->mutex);
        // A report that is no JSON object or has no status adds an empty word, which matches none
        // of the words waited for.
        words->words << QJsonDocument::fromJson(json).object().value("status").toString();
    }
    int count(const QString &word)
    {
        QMutexLocker locker(&mutex);
        return words.count(word);
    }
    QMutex mutex;
    QStringList words;
};

// Broken JSON gives an empty object. As an expected record that would compare no field at all, so
// the texts in the data rows must be valid.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// The 32 preset bytes of a tour list: `first` numbered 1, 2, ... then zero.
QJsonArray tourPresets(int first)
{
    // Always 32 entries, because the camera reports the whole list: 3 gives 1, 2, 3 and 29 zeros.
    QJsonArray presets;
    for (int i = 0; i < 32; ++i)
        presets.append(i < first ? i + 1 : 0);
    return presets;
}

QByteArray numberArray(int count)
{
    QByteArray text = "[";
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + QByteArray::number(i + 1);
    return text + "]";
}

} // namespace

// Logs in once for the whole run, since each login takes real network time, and shares the
// connections between the rows. init() and cleanup() therefore have to put the simulated cameras
// back into a known state around each row.
class tst_PtzControlDevsim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void requestReachesTheCamera_data();
    void requestReachesTheCamera();
    void refusedTourListSendsNoStart();

private:
    // The caller owns the returned connection. On failure it is already destroyed and the result
    // is null.
    void *logIn(const QString &device, const QString &user);
    QJsonArray requests(const QString &device);

    DevsimProcess m_devsim;
    QTemporaryDir m_logFolder;
    // The login callbacks write here, so it must outlive the connections; cleanupTestCase()
    // destroys them while this object still exists.
    StatusWords m_words;
    // "device/user" -> logged-in connection
    QMap<QString, void *> m_connections;
};

void tst_PtzControlDevsim::initTestCase()
{
    QVERIFY(m_logFolder.isValid());
    QVERIFY(wrapperfixtures::openLog(m_logFolder.path()));
    QCOMPARE(KTNetInit(), 0);
    QCOMPARE(wrapperInit("{}"), 0);
    QJsonObject viewer = DevsimProcess::user("viewer", kPassword);
    // This user can log in, but the camera answers its PTZ requests with 2, which the wrapper
    // turns into -18.
    viewer.insert("ptz", false);
    const QJsonArray users{DevsimProcess::user("admin", kPassword), viewer};
    // The two cameras differ only in the PTZ version: the first states none and gets the old
    // commands, the second states 1 and gets the new ones.
    const QJsonObject oldSet{{"id", "old"}, {"class", "ipc"}, {"channels", 4}, {"users", users}};
    const QJsonObject newSet{{"id", "new"}, {"class", "ipc"}, {"channels", 4}, {"users", users},
                             {"capabilities", QJsonObject{{"PTZVersion", 1}}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{oldSet, newSet}}}), qPrintable(m_devsim.errorText()));
    // Only these three logins exist; a data row naming another one would get a null connection
    // from the map.
    for (const char *key : {"old/admin", "old/viewer", "new/admin"}) {
        const QStringList parts = QString(key).split('/');
        void *connection = logIn(parts.at(0), parts.at(1));
        QVERIFY2(connection, key);
        m_connections.insert(key, connection);
    }
}

void tst_PtzControlDevsim::cleanupTestCase()
{
    // Connections go first, while the library is still initialised and the cameras still answer;
    // then the library, then the simulator.
    for (void *connection : qAsConst(m_connections))
        wrapperDestroyConnection(connection);
    KTNetRelease();
    m_devsim.stop();
}

void tst_PtzControlDevsim::init()
{
    // Reading also clears the list, so records left by an earlier row do not count for the next
    // one.
    requests("old");
    requests("new");
}

void tst_PtzControlDevsim::cleanup()
{
    // Puts the answer back to 1 even after a failed row, so that a camera told to fail does not
    // affect the tests that follow.
    for (const char *device : {"old", "new"})
        m_devsim.control({{"cmd", "ptz-fail"}, {"device", device}, {"result", 1}});
}

void *tst_PtzControlDevsim::logIn(const QString &device, const QString &user)
{
    void *connection = wrapperCreateConnection();
    // The list of words is shared, so an earlier login has already left its success there. Waiting
    // for the count to rise, for instance from 1 to 2, finds the report of this login.
    const int before = m_words.count("success");
    const QJsonObject request{{"ip or id", "127.0.0.1"}, {"media port", m_devsim.devicePort(device)},
                              {"user", user}, {"password", kPassword}, {"p2p type", "ip"}};
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    LoginCallRecord call{connection, text.constData(), &StatusWords::received, nullptr, nullptr, &m_words};
    if (wrapperLogin(&call) == 0) {
        QDeadlineTimer deadline(kWaitMs);
        // qWait() keeps the event loop running between the looks at the count.
        while (m_words.count("success") <= before && !deadline.hasExpired())
            QTest::qWait(10);
        // Asked again because the loop also ends at the deadline, and the report may have come
        // just then.
        if (m_words.count("success") > before)
            return connection;
    }
    wrapperDestroyConnection(connection);
    return nullptr;
}

QJsonArray tst_PtzControlDevsim::requests(const QString &device)
{
    // Returns what the camera has read since the last call and empties its list in the same step.
    return m_devsim.control({{"cmd", "ptz_requests"}, {"device", device}, {"clear", true}})
        .value("requests")
        .toArray();
}

void tst_PtzControlDevsim::requestReachesTheCamera_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<int>("cameraResult"); // what the camera answers a user with the right
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("result");
    // Only the fields named in a row are compared, so a short object checks less, not that the
    // others are missing.
    QTest::addColumn<QJsonArray>("received"); // fields of each record the camera read

    const QByteArray zoomIn = R"({"ptz type":"normal","channel":0,"operation":"zoom in","flag":"start","speed":5})";
    QTest::newRow("zoom in start, old set")
        << "old/admin" << 1 << zoomIn << 0
        << QJsonArray{object(R"({"command":11,"kind":"move","channel":0,"action":0,"speed":5})")};
    QTest::newRow("zoom in start, new set")
        << "new/admin" << 1 << zoomIn << 0
        << QJsonArray{object(R"({"command":103,"kind":"move","channel":0,"action":1,"speed":5})")};
    QByteArray zoomStop = zoomIn;
    zoomStop.replace("\"start\"", "\"stop\"");
    QTest::newRow("zoom in stop, old set")
        << "old/admin" << 1 << zoomStop << 0 << QJsonArray{object(R"({"command":11,"action":1,"speed":5})")};
    QTest::newRow("zoom in stop, new set")
        << "new/admin" << 1 << zoomStop << 0 << QJsonArray{object(R"({"command":103,"action":2,"speed":5})")};
    QTest::newRow("zoom out start, new set")
        << "new/admin" << 1
        << QByteArray(R"({"ptz type":"normal","channel":3,"operation":"zoom out","flag":"start","speed":2})") << 0
        << QJsonArray{object(R"({"command":103,"channel":3,"action":0,"speed":2})")};
    QTest::newRow("auto scan, new set is auto focus")
        << "new/admin" << 1
        << QByteArray(R"({"ptz type":"normal","channel":1,"operation":"auto scan","flag":"start","speed":1})") << 0
        << QJsonArray{object(R"({"command":105,"channel":1,"action":0,"speed":1})")};
    QTest::newRow("preset call of index 0 is preset 1")
        << "old/admin" << 1
        << QByteArray(R"({"ptz type":"preset","channel":2,"operation":"call","index":0,"time":9})") << 0
        << QJsonArray{object(R"({"command":93,"kind":"preset call","channel":2,"preset":1,"time":9})")};
    QTest::newRow("preset on the new set sends nothing")
        << "new/admin" << 1 << QByteArray(R"({"ptz type":"preset","channel":0,"operation":"set","index":3})") << -12
        << QJsonArray{};
    QTest::newRow("cruise stop")
        << "old/admin" << 1
        << QByteArray(R"({"ptz type":"cruise","channel":1,"flag":"stop","time":7,"speed":6})") << 0
        << QJsonArray{object(R"({"command":51,"kind":"cruise","channel":1,"stop":1,"tour":1,"time":7,"speed":6})")};
    // The time of 300 arrives as 300 - 256 = 44, and of the 40 presets the camera sees 32.
    QJsonObject list40 = object(R"({"command":53,"kind":"tour list","channel":0,"tour":1,"count":32,"time":44,"step":50})");
    list40.insert("presets", tourPresets(32));
    QTest::newRow("tour start of 40 presets: the first 32, then 54")
        << "new/admin" << 1
        << QByteArray(R"({"ptz type":"ptzcruise","channel":0,"flag":"start","time":300,"PpCount":40,"Ppsarray":)"
                      + numberArray(40) + "}")
        << 0 << QJsonArray{list40, object(R"({"command":54,"kind":"tour start","channel":0,"tour":1})")};
    QJsonObject list3 = object(R"({"command":53,"channel":2,"count":3,"time":0,"step":50})");
    list3.insert("presets", tourPresets(3));
    QTest::newRow("tour of 3 presets leaves 29 bytes zero")
        << "old/admin" << 1 << QByteArray(R"({"ptz type":"ptzcruise","channel":2,"flag":"start","PpCount":3,"Ppsarray":[1,2,3]})")
        << 0 << QJsonArray{list3, object(R"({"command":54,"channel":2,"tour":1})")};
    // Time and speed are not in the request and reach the camera as 0.
    QTest::newRow("tour stop sends only 51")
        << "old/admin" << 1 << QByteArray(R"({"ptz type":"ptzcruise","channel":1,"flag":"stop"})") << 0
        << QJsonArray{object(R"({"command":51,"channel":1,"stop":1,"tour":1,"time":0,"speed":0})")};
    const QByteArray up = R"({"ptz type":"normal","channel":0,"operation":"up","flag":"start","speed":3})";
    // The request does reach the camera, which refuses it: its result is 2 even though it is set
    // to answer 1 to users with the right.
    QTest::newRow("user without the PTZ right")
        << "old/viewer" << 1 << up << -18
        << QJsonArray{object(R"({"command":1,"user":"viewer","action":0,"speed":3,"result":2})")};
    // The camera is set to answer 0 here, which the caller sees as -1.
    QTest::newRow("camera fails it") << "old/admin" << 0 << up << -1
                                     << QJsonArray{object(R"({"command":1,"user":"admin","result":0})")};
    QTest::newRow("negative channel sends nothing")
        << "old/admin" << 1 << QByteArray(R"({"ptz type":"normal","channel":-1,"operation":"up","flag":"start"})")
        << -12 << QJsonArray{};
    QTest::newRow("not JSON sends nothing") << "old/admin" << 1 << QByteArray(R"({"ptz type":)") << -3
                                            << QJsonArray{};
}

void tst_PtzControlDevsim::requestReachesTheCamera()
{
    QFETCH(QString, connection);
    QFETCH(int, cameraResult);
    QFETCH(QByteArray, request);
    QFETCH(int, result);
    QFETCH(QJsonArray, received);
    const QString device = connection.section('/', 0, 0);
    // Set before the request, and in every row, so the answer never depends on the row before.
    QVERIFY(m_devsim.control({{"cmd", "ptz-fail"}, {"device", device}, {"result", cameraResult}})
                .value("ok")
                .toBool());

    QCOMPARE(wrapperPtzControl(m_connections.value(connection), request.constData()), result);
    // Can be read at once: the wrapper's result already depends on the camera's answer, so the
    // record has been read by then.
    const QJsonArray got = requests(device);
    // Must hold before the loop, which takes a received record for each expected one. For refused
    // requests it is the whole check, with 0 on both sides.
    QCOMPARE(got.size(), received.size());
    for (int i = 0; i < received.size(); ++i) {
        const QJsonObject want = received.at(i).toObject();
        const QJsonObject have = got.at(i).toObject();
        for (auto it = want.begin(); it != want.end(); ++it)
            QVERIFY2(have.value(it.key()) == it.value(),
                     qPrintable(QStringLiteral("record %1, %2: %3").arg(i).arg(it.key(),
                                QString::fromUtf8(QJsonDocument(have).toJson(QJsonDocument::Compact)))));
        // Zero except where the record's layout places a field.
        QVERIFY2(have.value("rest_zero").toBool(), qPrintable(have.value("hex").toString()));
    }
    const QByteArray log = wrapperfixtures::logLines();
    if (result == -12)
        QVERIFY(log.endsWith("[127.0.0.1] call <ptz_control start> error:kt_parse_ptz_param_error\n"));
    if (result == -3)
        QVERIFY(log.endsWith("[127.0.0.1] call <ptz_control start> error:kt_parse_json_error\n"));
    // A refusal by the camera is logged as success; only the returned value tells the caller about
    // it.
    if (result == -18)
        QVERIFY(log.endsWith("[127.0.0.1] call <ptz_control start normal> result:success\n"));
}

void tst_PtzControlDevsim::refusedTourListSendsNoStart()
{
    const QByteArray tour = R"({"ptz type":"ptzcruise","channel":0,"flag":"start","PpCount":1,"Ppsarray":[5]})";
    // Marks the end of the log before the request, so that lines of earlier rows are not searched.
    const int logged = wrapperfixtures::logLines().size();
    QCOMPARE(wrapperPtzControl(m_connections.value("old/viewer"), tour.constData()), -18);
    const QJsonArray got = requests("old");
    // One record proves that the tour ended with the refused list, 53: a start command would be a
    // second one.
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.first().toObject().value("command").toInt(), 53);
    QCOMPARE(got.first().toObject().value("result").toInt(), 2);
    // A refused list leaves no PTZ line, whereas a refused move does log one.
    QVERIFY(!wrapperfixtures::logLines().mid(logged).contains("ptz_control"));
}

QTEST_GUILESS_MAIN(tst_PtzControlDevsim)
#include "tst_ptzcontrol_devsim.moc"

// devsim's face library paths over both routes (the HTTP side's paths and
// the SDK side's face parameter channel): the channels' model settings with
// their one-model rule, face groups added, modified, removed and faces moved
// between them, faces and extra pictures removed, scripted failures per
// msgType or path, the face database backed up in chunks that reassemble to
// the reported MD5, imports that replace the store only when size, digest
// and content hold, the `maintain` faults, and the demo recorder's groups of
// 31 and 60 faces.
#include "httpconnection.h"
#include "protocolclient.h"
#include "statusrecorder.h"

#include "support/democonfig.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <ktnet/ktnet.h>

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <atomic>
#include <mutex>

namespace {

const char kLibPassword[] = "Library2024!";
const char kLibDevice[] = "lib";
const char kPlainDevice[] = "plain"; // no "models": the default rows
const char kDemoDevice[] = "dvr4";   // the demo's recorder, as demo.json has it
const int kLibWaitMs = TestTimeScale::ms(60000);
// The value is 8589934599, far below 2^53, so it stays exact when the tests pass it as
// double(kWideFaceId), the form JSON numbers take here. An Id cut to 32 bits would arrive as 7.
const qint64 kWideFaceId = (qint64(1) << 33) + 7; // beyond 32 bits
// This is 512 KiB, the largest chunk devsim serves: backupReassembles asks for one byte more and
// expects a refusal.
const int kLibChunk = 524288;
// It is larger than one chunk on purpose of the backup checks: backupReassembles wants more than
// 524288 + 300000 = 824288 bytes, so even a backup in the largest chunks needs a second request.
const int kLibIndexBytes = 600000;

// The same row shape serves twice: as a device's configured row and as a row of a Set request. In
// a Set the "face_recognition" value matters too, because a model other than the configured one
// makes devsim refuse the row.
QJsonObject modelRowOf(const char *channel, const char *recognition, bool on)
{
    return QJsonObject{{"channel", channel}, {"face_recognition", recognition}, {"face_detection", "FD"},
                       {"enable_face_recognition", on}};
}

QJsonObject libraryConfig()
{
    // Later tests count on these rows: group 1 cannot be deleted, groups 2 and 3 hold 31 and 60
    // faces, and the highest Id is 3, so the next one in line would be 4. A change here has to be
    // followed in groupLifecycle, facesAndExtraPicturesGo and importChecksBeforeReplacing.
    const QJsonArray groups{
        QJsonObject{{"Id", 1}, {"Name", "Staff"}, {"Policy", 0}, {"CanDel", 0}, {"Enabled", 1}},
        QJsonObject{{"Id", 2}, {"Name", "Visitors"}, {"Policy", 1}, {"CanDel", 1}, {"Enabled", 1}, {"faces", 31}},
        QJsonObject{{"Id", 3}, {"Name", "Night"}, {"Policy", 2}, {"CanDel", 1}, {"Enabled", 0}, {"faces", 60}}};
    // The wide face starts in group 1 with one extra picture, which is why facesAndExtraPicturesGo
    // reads a count of 2 after adding one more. CH1 and CH2 share model "A" while CH3 has "B", the
    // smallest set that can both meet and break the one-model rule.
    const QJsonObject ai{
        {"groups", groups},
        {"faces", QJsonArray{QJsonObject{{"Id", double(kWideFaceId)}, {"GrpId", 1}, {"Name", "Wide"},
                                         {"extra_faces", 1}}}},
        {"faces_per_group", 2},
        {"database_index_bytes", kLibIndexBytes},
        {"models", QJsonObject{{"rows", QJsonArray{modelRowOf("CH1", "A", false), modelRowOf("CH2", "A", false),
                                                   modelRowOf("CH3", "B", false)}},
                               {"auto_select_enable", false}}}};
    const QJsonArray users{DevsimProcess::user("admin", kLibPassword)};
    QJsonArray devices{
        QJsonObject{{"id", kLibDevice}, {"name", "Library NVR"}, {"channels", 4}, {"ai", ai}, {"users", users}},
        QJsonObject{{"id", kPlainDevice}, {"name", "Plain NVR"}, {"channels", 2}, {"users", users}}};
    // The demo's face recorder as the demo runs it, on ports of this run.
    for (const QJsonValue &value : DemoConfig::small(320, 160).value("devices").toArray()) {
        // value.toObject() gives a copy, so the port keys are taken out of this run's device and
        // the demo's configuration stays as it was.
        QJsonObject device = value.toObject();
        if (device.value("id").toString() != QLatin1String(kDemoDevice))
            continue;
        for (const char *key : {"port", "http_port"})
            device.remove(key);
        devices.append(device);
    }
    return QJsonObject{{"devices", devices}};
}

// Walks down one step per path part: a part that parses as a number indexes an array, another one
// names an object member. "data/Group/0/Id" thus reads the Id of the first group. A missing
// member, an index out of range or a value of the wrong kind ends as undefined instead of failing,
// and several checks compare against just that.
QJsonValue libMember(const QJsonValue &value, const QString &path)
{
    QJsonValue current = value;
    for (const QString &step : path.split('/', Qt::SkipEmptyParts)) {
        bool index = false;
        const int i = step.toInt(&index);
        // Because the step picks the kind, "data/Result/0" on an answer whose "Result" is the
        // plain number 1 gives undefined, not 1. Callers have to know whether an answer carries a
        // list or a single result.
        current = index ? current.toArray().at(i) : current.toObject().value(step);
    }
    return current;
}

// The digest is in upper case because devsim reports it so and compares it so:
// importChecksBeforeReplacing sees the same digest in lower case refused.
QString libMd5Upper(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

// Answers of the face parameter channel, in arrival order.
struct LibraryAnswers
{
    // Guards answers: onData appends under it and all() copies under it, so a reader polling
    // during an arrival sees the list either before or after the append.
    std::mutex mutex;
    // The list grows for the whole run and is not cleared, which lets send() use the size before a
    // request as the index of its answer.
    QByteArrayList answers;

    // The bytes are copied into the list, so an entry does not depend on the callback's buffer
    // once this returns. The user pointer must be the LibraryAnswers object given when the channel
    // was started, and that object has to live until the channel is stopped.
    static void onData(const uint8_t *data, uint32_t length, void *user, int32_t)
    {
        auto *self = static_cast<LibraryAnswers *>(user);
        const std::lock_guard<std::mutex> guard(self->mutex);
        self->answers.append(QByteArray(reinterpret_cast<const char *>(data), int(length)));
    }
    // The library's word that the channel is open (1): only from then on does
    // it send what it is given. Devsim counts the channel a moment earlier,
    // when it answers the opening.
    static void onStatus(int32_t code, void *user)
    {
        if (code == 1)
            static_cast<LibraryAnswers *>(user)->opened = true;
    }
    // Set by onStatus and polled by initTestCase, hence atomic. No code sets it back to false, so
    // it says that the channel was opened once, not that it is open now.
    std::atomic<bool> opened{false};
    // Hands out a copy made under the lock, so the caller can index it while further answers
    // arrive.
    QByteArrayList all()
    {
        const std::lock_guard<std::mutex> guard(mutex);
        return answers;
    }
};

} // namespace

// One devsim process and its store last for the whole run, and Qt Test runs the slots in the order
// they are declared. A test that changes groups or faces therefore puts back what later ones
// count: three groups, 31 faces in group 2 and 60 in group 3. Moving or adding a slot means
// checking what it leaves behind.
class tst_DevsimAiLibrary : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void modelSettings_data();
    void modelSettings();
    void scriptedFailures_data();
    void scriptedFailures();
    void groupLifecycle_data();
    void groupLifecycle();
    void facesAndExtraPicturesGo();
    void backupReassembles_data();
    void backupReassembles();
    void importChecksBeforeReplacing();
    void demoRecorderHoldsGroupsOf31And60();
    // Last: it drops the device's SDK links.
    void linkDropsAfterChunks();

private:
    // Sends a request over a route ("http": the path, "sdk": the envelope on
    // the face parameter channel) and returns the answer; {} when none came.
    QJsonObject send(const QString &route, const QString &msgType, QJsonObject data,
                     const char *device = kLibDevice);
    QJsonObject control(const QJsonObject &command) { return m_devsim.control(command); }
    // Takes the command by value because it adds the two fixed keys. Called without arguments it
    // scripts nothing and serves to read the maintenance state, such as "md5", "imports", "backup"
    // and "drop_after".
    QJsonObject maintain(QJsonObject command = {})
    {
        command.insert("cmd", "maintain");
        command.insert("device", kLibDevice);
        return control(command);
    }
    // Reads the groups afresh over the given route; an answer without the list gives an empty
    // array, which the callers' size checks catch.
    QJsonArray groups(const QString &route = QStringLiteral("http"))
    {
        return libMember(send(route, "AI_getGroupConfig", {}), "data/Group").toArray();
    }
    int facesOfGroup(qint64 group)
    {
        // The fallback is -1, so an answer that failed or never came cannot pass for an empty
        // group.
        return libMember(send("http", "AI_getAddedFacesId", {{"GrpId", double(group)}}), "data/Count").toInt(-1);
    }
    // The whole database through backup requests of the given chunk size;
    // empty when a chunk was refused.
    QByteArray backup(const QString &route, int chunk, QJsonObject *info = nullptr);
    // An import of bytes announced with the given digest; the answer of the
    // last step sent (StopImport unless a step before failed).
    QJsonObject import(const QByteArray &bytes, const QString &md5, int chunk = kLibChunk,
                       const QString &route = QStringLiteral("http"));

    DevsimProcess m_devsim;
    // The client stays a member, and so connected, for as long as its headers are in use: the web
    // session behind the token and cookie ends with the login that opened it. The same holds for
    // the plain and the demo pair below.
    ProtocolClient m_client;
    HttpConnection m_http;
    // Holds the complete header lines with their line ends, ready to be put into a request by
    // send().
    QByteArray m_headers;
    ProtocolClient m_plainClient;
    HttpConnection m_plainHttp;
    QByteArray m_plainHeaders;
    ProtocolClient m_demoClient;
    HttpConnection m_demoHttp;
    QByteArray m_demoHeaders;
    StatusRecorder m_statuses;
    // Zero means that no login, or no channel for the handle below, exists; cleanupTestCase relies
    // on this when the setup stopped halfway.
    KTNetHandle m_login = 0;
    // The channel belongs to the library device's login, so requests over "sdk" reach that device
    // whatever device send() is given.
    KTNetHandle m_paramChannel = 0;
    // The network library holds a pointer to this object from the channel's start to its stop, so
    // it must not move or go away in between.
    LibraryAnswers m_param;
    // Numbers the requests, so that two of the same msgType still carry different MsgIds.
    int m_counter = 0;
};

void tst_DevsimAiLibrary::initTestCase()
{
    QCOMPARE(KTNetInit(), 0);
    QVERIFY2(m_devsim.start(libraryConfig()), qPrintable(m_devsim.errorText()));
    struct Side
    {
        const char *device;
        const char *password;
        ProtocolClient *client;
        HttpConnection *http;
        QByteArray *headers;
    };
    // Each device gets a client, a web connection and the headers in one pass. The login has to
    // come before the headers, because the token and cookie are in the "http" part of its answer.
    for (const Side &side : {Side{kLibDevice, kLibPassword, &m_client, &m_http, &m_headers},
                             Side{kPlainDevice, kLibPassword, &m_plainClient, &m_plainHttp, &m_plainHeaders},
                             Side{kDemoDevice, "Demo2024!", &m_demoClient, &m_demoHttp, &m_demoHeaders}}) {
        QVERIFY(side.client->connectTo(m_devsim.devicePort(side.device)));
        const QJsonObject http = side.client->login("admin", side.password).value("http").toObject();
        *side.headers = "X-csrftoken: " + http.value("token").toString().toLatin1() + "\r\nCookie: "
            + http.value("cookie").toString().toLatin1() + "\r\n";
        QVERIFY(side.http->open(m_devsim.httpPort(side.device)));
    }
    // This second login to the library device goes through the network library itself and carries
    // the face parameter channel. Its status changes land in m_statuses, where
    // linkDropsAfterChunks later looks for the close and the new login.
    m_login = startLoginAndWait(m_devsim.devicePort(kLibDevice), "admin", kLibPassword, m_statuses, kLibWaitMs);
    QVERIFY(m_login != 0);
    // Value initialisation zeroes the fields that are not set below, so the library sees no stray
    // values in them.
    AlarmSessionRecord request{};
    request.DataCallback = &LibraryAnswers::onData;
    request.StatusCallback = &LibraryAnswers::onStatus;
    request.User = &m_param;
    m_paramChannel = KTNetStartAlarmParamInfo(m_login, &request);
    QVERIFY(m_paramChannel != 0);
    // Two waits follow, one for each end of the channel: first the device has to count it, then
    // the library has to report it open. A request sent before the second one could be lost, and
    // send() would wait out its whole limit for the answer.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return control({{"cmd", "face_param_log"}, {"device", kLibDevice}}).value("param_channels").toInt() == 1;
        },
        kLibWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(m_param.opened, kLibWaitMs);
}

// Runs even when initTestCase failed, hence the checks on the handles. The order is the reverse of
// the setup: the channel goes before the login that carries it, and the library is released last.
void tst_DevsimAiLibrary::cleanupTestCase()
{
    if (m_paramChannel)
        KTNetStopAlarmParamInfo(&m_paramChannel);
    if (m_login)
        KTNetConnectionStop(&m_login);
    KTNetRelease();
}

// Runs before each data row as well as before each plain test, so a scripted failure or fault left
// by a row that stopped early does not reach the next one. It does not restore groups, faces or
// model settings; the tests do that themselves.
void tst_DevsimAiLibrary::init()
{
    control({{"cmd", "ai_fail"}, {"device", kLibDevice}, {"clear", true}});
    maintain({{"clear", true}});
}

// Both routes carry the same envelope of "msgType" and "data". HTTP posts it to the path that
// belongs to the msgType and reads the reply's body, while the channel sends it as it is and waits
// for the next arrival. The data is taken by value because a MsgId is added to it.
QJsonObject tst_DevsimAiLibrary::send(const QString &route, const QString &msgType, QJsonObject data,
                                      const char *device)
{
    // Used by the HTTP route only. A msgType missing from this table would be posted to an empty
    // path, so a new request needs its row here before it can be sent over both routes.
    static const QMap<QString, QByteArray> paths{
        {"AI_getModelConfig", "/API/AI/Model/Get"},
        {"AI_setModelConfig", "/API/AI/Model/Set"},
        {"AI_getGroupConfig", "/API/AI/FDGroup/Get"},
        {"AI_addGroup", "/API/AI/FDGroup/Add"},
        {"AI_setGroupConfig", "/API/AI/FDGroup/Modify"},
        {"AI_deleteGroup", "/API/AI/FDGroup/Remove"},
        {"AI_changeFacesGroup", "/API/AI/FDGroup/Change"},
        {"AI_getAddedFacesId", "/API/AI/AddedFaces/GetId"},
        {"AI_addFaces", "/API/AI/Faces/Add"},
        {"AI_deleteFaces", "/API/AI/Faces/Remove"},
        {"AI_getExtraFaces", "/API/AI/ExtraFaces/Get"},
        {"AI_addExtraFaces", "/API/AI/ExtraFaces/Add"},
        {"AI_deleteExtraFaces", "/API/AI/ExtraFaces/Remove"},
        {"AI_maintainDB", "/API/AI/MaintainDB/Config"}};
    data.insert("MsgId", QStringLiteral("Library_%1_%2_Zelvo").arg(msgType).arg(++m_counter));
    const QJsonObject envelope{{"msgType", msgType}, {"data", data}};
    const QByteArray text = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
    if (route == QLatin1String("http")) {
        const bool plain = qstrcmp(device, kPlainDevice) == 0;
        const bool demo = qstrcmp(device, kDemoDevice) == 0;
        HttpConnection &http = plain ? m_plainHttp : demo ? m_demoHttp : m_http;
        const QByteArray &headers = plain ? m_plainHeaders : demo ? m_demoHeaders : m_headers;
        const HttpConnection::Reply reply = http.post(paths.value(msgType) + "?t=1", text, headers, kLibWaitMs);
        // A status other than 200 gives {}, just as a timeout on the channel does.
        // linkDropsAfterChunks uses this to see that a request went unanswered.
        return reply.status == 200 ? reply.json() : QJsonObject();
    }
    // The count is taken before sending because the answer may arrive before the wait below
    // begins. With 5 answers stored, the new one is the entry at index 5. The answer is found by
    // its position and not by its MsgId, so one request at a time may be under way on the channel.
    const int before = m_param.all().size();
    AlarmParamMessageRecord record{};
    record.Json = text.constData();
    record.Length = quint32(text.size());
    if (KTNetSendAlarmParamJson(m_paramChannel, &record) != 0
        || !QTest::qWaitFor([&] { return m_param.all().size() > before; }, kLibWaitMs))
        return {};
    return QJsonDocument::fromJson(m_param.all().at(before)).object();
}

void tst_DevsimAiLibrary::modelSettings_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QJsonObject>("set");    // "data" of the Set
    QTest::addColumn<QString>("result");     // its "result"
    QTest::addColumn<QString>("states");     // the channels' switches read afterwards, "1" on
    QTest::addColumn<QJsonValue>("autoSelect"); // "auto_select_enable" read afterwards; undefined: absent
    // The first two channels share model "A" and the third, of model "B", is sent switched off, so
    // this set keeps the one-model rule and reads back as "110".
    const QJsonArray twoOn{modelRowOf("CH1", "A", true), modelRowOf("CH2", "A", true), modelRowOf("CH3", "B", false)};
    for (const char *route : {"http", "sdk"}) {
        QTest::addRow("%s: channels of one model on, auto-select on", route)
            << route << kLibDevice << QJsonObject{{"rows", twoOn}, {"auto_select_enable", true}} << "success" << "110"
            << QJsonValue(true);
        // CH1 has model "A" and CH3 has "B". The expected "000" shows that the Set is refused as a
        // whole: CH1, which would be fine alone, is not switched on either.
        QTest::addRow("%s: two recognition models on are refused", route)
            << route << kLibDevice
            << QJsonObject{{"rows", QJsonArray{modelRowOf("CH1", "A", true), modelRowOf("CH3", "B", true)}}}
            << "fail" << "000" << QJsonValue(false);
        // Channels without a row in the request keep their switches, so sending CH3 alone gives
        // "001", and auto-select stays off when its key is absent.
        QTest::addRow("%s: a row of its own channel only", route)
            << route << kLibDevice << QJsonObject{{"rows", QJsonArray{modelRowOf("CH3", "B", true)}}} << "success"
            << "001" << QJsonValue(false);
        QTest::addRow("%s: no rows change nothing", route)
            << route << kLibDevice << QJsonObject{{"rows", QJsonArray()}} << "success" << "000" << QJsonValue(false);
    }
    // The configuration has CH1 to CH3, so no row matches CH9.
    QTest::newRow("an unknown channel is refused")
        << "http" << kLibDevice << QJsonObject{{"rows", QJsonArray{modelRowOf("CH9", "A", true)}}} << "fail" << "000"
        << QJsonValue(false);
    // CH1 is configured with model "A"; a Set can turn its switch but cannot give it model "B".
    QTest::newRow("a channel's models are the device's")
        << "http" << kLibDevice << QJsonObject{{"rows", QJsonArray{modelRowOf("CH1", "B", true)}}} << "fail"
        << "000" << QJsonValue(false);
    // The number 1 is not taken for true; the switch has to be a JSON bool.
    QTest::newRow("a switch that is no bool is refused")
        << "sdk" << kLibDevice
        << QJsonObject{{"rows", QJsonArray{QJsonObject{{"channel", "CH1"}, {"enable_face_recognition", 1}}}}}
        << "fail" << "000" << QJsonValue(false);
    // The row leaves out the models altogether, which is accepted. The plain device has two
    // channels, so "01" means that only CH2 is on, and its answer has no auto-select key at all.
    QTest::newRow("the default rows: one per channel, no auto-select")
        << "http" << kPlainDevice
        << QJsonObject{{"rows", QJsonArray{QJsonObject{{"channel", "CH2"}, {"enable_face_recognition", true}}}}}
        << "success" << "01" << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("auto-select where the device offers none is refused")
        << "http" << kPlainDevice << QJsonObject{{"rows", QJsonArray()}, {"auto_select_enable", true}} << "fail"
        << "00" << QJsonValue(QJsonValue::Undefined);
}

void tst_DevsimAiLibrary::modelSettings()
{
    QFETCH(QString, route);
    QFETCH(QString, device);
    QFETCH(QJsonObject, set);
    QFETCH(QString, result);
    QFETCH(QString, states);
    QFETCH(QJsonValue, autoSelect);
    // The array has to be a variable of its own: the pointer taken on the next line refers to its
    // buffer and is used until the end of the test.
    const QByteArray idBytes = device.toLatin1();
    const char *id = idBytes.constData();
    // Every row starts from every switch off.
    QJsonArray allOff;
    // The rows to switch off are built from what the device itself lists, so the reset fits both
    // devices although their channels and models differ.
    for (const QJsonValue &row : libMember(send("http", "AI_getModelConfig", {}, id), "data/rows").toArray())
        allOff.append(QJsonObject{{"channel", row.toObject().value("channel")}, {"enable_face_recognition", false}});
    QJsonObject reset{{"rows", allOff}};
    // The plain device refuses a Set that turns auto-select on and does not list the key, so the
    // reset sends it to the library device alone.
    if (device == QLatin1String(kLibDevice))
        reset.insert("auto_select_enable", false);
    QCOMPARE(send("http", "AI_setModelConfig", reset, id).value("result").toString(), QStringLiteral("success"));

    const QJsonObject answer = send(route, "AI_setModelConfig", set, id);
    QCOMPARE(answer.value("result").toString(), result);
    if (result != QLatin1String("success"))
        QVERIFY(!libMember(answer, "data/reason").toString().isEmpty());
    // The settings are read back also after a refused Set, because a refusal must leave the state
    // of the reset in place.
    const QJsonObject read = send(route, "AI_getModelConfig", {}, id);
    QCOMPARE(read.value("result").toString(), QStringLiteral("success"));
    const QJsonArray rows = libMember(read, "data/rows").toArray();
    // Gathers one digit per row in the device's order. A missing switch or one that is no bool
    // also reads as '0'.
    QString seen;
    for (const QJsonValue &row : rows)
        seen += row.toObject().value("enable_face_recognition").toBool() ? '1' : '0';
    QCOMPARE(seen, states);
    QCOMPARE(libMember(read, "data/auto_select_enable"), autoSelect);
    if (device == QLatin1String(kPlainDevice))
        QCOMPARE(libMember(read, "data/rows/1/channel"), QJsonValue("CH2"));
    else
        QCOMPARE(libMember(read, "data/rows/2/face_recognition"), QJsonValue("B"));
}

void tst_DevsimAiLibrary::scriptedFailures_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QJsonObject>("script"); // the ai_fail command's own keys
    QTest::addColumn<QString>("msgType");
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<QString>("member");     // of the answer, what the failure set
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("storeMember"); // of the next, unscripted answer
    // Sent twice by its row: the first request meets the scripted failure, the second really
    // creates the group, which scriptedFailures then deletes.
    const QJsonObject addGroup{{"Group", QJsonArray{QJsonObject{{"Name", "Scripted"}, {"DetectType", 0}}}}};
    QTest::newRow("model read by path")
        << "http" << QJsonObject{{"path", "/API/AI/Model/Get"}, {"result", "fail"}} << "AI_getModelConfig"
        << QJsonObject() << "result" << QJsonValue("fail") << "data/rows";
    // Here the failure and the normal answer use the same member, "result", so its absence cannot
    // tell them apart; scriptedFailures makes an exception for this name.
    QTest::newRow("model save by msgType")
        << "sdk" << QJsonObject{{"msgType", "AI_setModelConfig"}, {"result", "fail"}} << "AI_setModelConfig"
        << QJsonObject{{"rows", QJsonArray()}} << "result" << QJsonValue("fail") << "result";
    QTest::newRow("group add") << "http" << QJsonObject{{"path", "/API/AI/FDGroup/Add"}, {"Result", 1}}
                               << "AI_addGroup" << addGroup << "data/Result" << QJsonValue(1) << "data/Group";
    // The script names the path although the request travels over the channel: path and msgType
    // stand for the same request, whichever route it takes. The second, unscripted request gives
    // group 2 the name it already has, so it leaves no trace.
    QTest::newRow("group modify")
        << "sdk" << QJsonObject{{"path", "/API/AI/FDGroup/Modify"}, {"Result", QJsonArray{3}}} << "AI_setGroupConfig"
        << QJsonObject{{"Group", QJsonArray{QJsonObject{{"Id", 2}, {"Name", "Visitors"}}}}} << "data/Result"
        << QJsonValue(QJsonArray{3}) << "data/Count";
    // Group 77 does not exist, so the unscripted request removes nothing and its answer carries a
    // "Reason", which the scripted one lacks.
    QTest::newRow("group remove") << "http" << QJsonObject{{"msgType", "AI_deleteGroup"}, {"Result", 2}}
                                  << "AI_deleteGroup" << QJsonObject{{"Group", QJsonArray{QJsonObject{{"Id", 77}}}}}
                                  << "data/Result" << QJsonValue(2) << "data/Reason";
    QTest::newRow("faces moved") << "sdk" << QJsonObject{{"path", "/API/AI/FDGroup/Change"}, {"Result", 1}}
                                 << "AI_changeFacesGroup"
                                 << QJsonObject{{"Group", 2}, {"FaceInfo", QJsonArray{QJsonObject{{"Id", 1}}}}}
                                 << "data/Result" << QJsonValue(1) << "data/Count";
    // No face has this Id, which keeps the second, unscripted request from deleting one that later
    // tests count.
    QTest::newRow("faces removed") << "http" << QJsonObject{{"path", "/API/AI/Faces/Remove"}, {"Result", 1}}
                                   << "AI_deleteFaces" << QJsonObject{{"FacesId", QJsonArray{999999}}}
                                   << "data/Result" << QJsonValue(1) << "data/Count";
    QTest::newRow("database") << "sdk" << QJsonObject{{"path", "/API/AI/MaintainDB/Config"}, {"Result", 1}}
                              << "AI_maintainDB" << QJsonObject{{"OpType", 0}} << "data/Result" << QJsonValue(1)
                              << "data/MD5";
}

// A script is good for one answer. The row sends its request once to meet the failure, compares
// the store, then sends it again over the other route and looks for a member that the scripted
// answer did not have.
void tst_DevsimAiLibrary::scriptedFailures()
{
    QFETCH(QString, route);
    QFETCH(QJsonObject, script);
    QFETCH(QString, msgType);
    QFETCH(QJsonObject, data);
    QFETCH(QString, member);
    QFETCH(QJsonValue, value);
    QFETCH(QString, storeMember);
    // The whole store is kept as one JSON object, so the comparison below catches a change
    // anywhere in what devsim reports of it.
    const QJsonObject storeBefore = control({{"cmd", "ai_store"}, {"device", kLibDevice}});
    QJsonObject command = script;
    command.insert("cmd", "ai_fail");
    command.insert("device", kLibDevice);
    QVERIFY(control(command).value("ok").toBool());
    const QJsonObject failed = send(route, msgType, data);
    QCOMPARE(libMember(failed, member), value);
    QCOMPARE(failed.value("msgType").toString(), msgType);
    // The scripted answer changed nothing; the next answer is the store's.
    QCOMPARE(control({{"cmd", "ai_store"}, {"device", kLibDevice}}), storeBefore);
    QVERIFY(libMember(failed, storeMember).isUndefined() || storeMember == QLatin1String("result"));
    // Taking the other route shows two things at once: the script was used up by the first answer,
    // and it was not kept back for the route that had not met it yet.
    const QJsonObject next = send(route == QLatin1String("http") ? "sdk" : "http", msgType, data);
    QVERIFY2(!libMember(next, storeMember).isUndefined(), QJsonDocument(next).toJson().constData());
    if (msgType == QLatin1String("AI_addGroup")) {
        // The Id comes from the answer, since the device picks it. Without this clean-up
        // groupLifecycle would start with four groups, and the new group it adds would not get Id
        // 5.
        const QJsonObject remove{{"Group", QJsonArray{QJsonObject{{"Id", libMember(next, "data/Group/0/Id")}}}}};
        QCOMPARE(libMember(send("http", "AI_deleteGroup", remove), "data/Result"), QJsonValue(0));
    }
    // A path under "/API/AI/" that devsim does not serve cannot be scripted.
    QVERIFY(!control({{"cmd", "ai_fail"}, {"device", kLibDevice}, {"path", "/API/AI/Nothing/Get"}, {"Result", 1}})
                 .value("ok")
                 .toBool());
}

void tst_DevsimAiLibrary::groupLifecycle_data()
{
    QTest::addColumn<QString>("route");
    // Both rows work on the same store, so the first has to leave three groups and 31 visitors
    // behind for the second to pass.
    QTest::newRow("http") << "http";
    QTest::newRow("sdk") << "sdk";
}

void tst_DevsimAiLibrary::groupLifecycle()
{
    QFETCH(QString, route);
    // The -1 stands for a group without an Id yet; the device answers with the one it assigned.
    auto add = [&](const QString &name) {
        return send(route, "AI_addGroup",
                    {{"Group", QJsonArray{QJsonObject{{"DetectType", 0}, {"Name", name}, {"Id", -1}}}}});
    };
    // Add: the next Id after the highest, never 4 (the strangers').
    const QJsonObject added = add("Group 4");
    QCOMPARE(libMember(added, "data/Result"), QJsonValue(0));
    // The face paths say "success" over HTTP only, beside their "Result".
    QCOMPARE(added.value("result"),
             route == QLatin1String("http") ? QJsonValue("success") : QJsonValue(QJsonValue::Undefined));
    const qint64 id = qint64(libMember(added, "data/Group/0/Id").toDouble());
    // The highest Id is 3, 4 is passed over, and 5 comes out. The second route expects 5 again, so
    // the count starts from the groups present and not from the highest Id ever given.
    QCOMPARE(id, qint64(5));
    QCOMPARE(libMember(added, "data/Group/0/CanDel"), QJsonValue(1));
    QCOMPARE(libMember(added, "data/Group/0/Enabled"), QJsonValue(1));
    QCOMPARE(libMember(added, "data/Group/0/Policy"), QJsonValue(0));
    QCOMPARE(libMember(add("Group 4"), "data/Result"), QJsonValue(1)); // a name of its own
    // Three configured groups and the new one; the refused duplicate added nothing.
    QCOMPARE(groups(route).size(), 4);

    // Modify: one "Result" per group; keys the device does not know are kept.
    const QJsonObject modify{
        {"Group", QJsonArray{QJsonObject{{"Id", double(id)}, {"Name", "Renamed"}, {"Policy", 1}, {"Enabled", 0},
                                         {"CanDel", 0}, {"Linkage", QJsonObject{{"Output", 1}}}},
                             QJsonObject{{"Id", 1}, {"Policy", 2}},  // "CanDel" 0: its policy stays
                             QJsonObject{},                          // no "Id"
                             QJsonObject{{"Id", 2}, {"Name", "Staff"}}}}}; // a name taken
    // The results follow the order of the request: the new group is changed (0), while the
    // protected group, the entry without an Id and the taken name are refused (1 each). One
    // refusal does not undo the others' changes.
    QCOMPARE(libMember(send(route, "AI_setGroupConfig", modify), "data/Result"), QJsonValue(QJsonArray{0, 1, 1, 1}));
    const QJsonObject renamed = groups(route).at(3).toObject();
    QCOMPARE(renamed.value("Name").toString(), QStringLiteral("Renamed"));
    QCOMPARE(renamed.value("Policy").toInt(), 1);
    QCOMPARE(renamed.value("Enabled").toInt(), 0);
    // The request asked for "CanDel" 0, yet the group stays deletable: this key is not the
    // client's to change. The removal further down depends on it.
    QCOMPARE(renamed.value("CanDel").toInt(), 1);
    QCOMPARE(libMember(renamed, "Linkage/Output"), QJsonValue(1));
    QCOMPARE(libMember(groups(route), "0/Policy"), QJsonValue(0));
    // An empty request gets an empty list, not a single number: there is one result per group and
    // there were none.
    QCOMPARE(libMember(send(route, "AI_setGroupConfig", {{"Group", QJsonArray()}}), "data/Result"),
             QJsonValue(QJsonArray()));

    // Change: faces of group 2 move to the new group (64-bit Ids read whole).
    const QJsonArray visitors = libMember(send("http", "AI_getAddedFacesId", {{"GrpId", 2}}), "data/FaceIds").toArray();
    // Also checks the starting point: a test before this one, or the first route's row, that lost
    // a visitor is noticed here and not in some later sum.
    QCOMPARE(visitors.size(), 31);
    // One face comes from group 2 and the wide one from group 1, so the new group ends with 2 and
    // group 2 with 31 - 1 = 30. The "Name" in the first entry is only ballast; the Id picks the
    // face.
    const QJsonArray moving{QJsonObject{{"Id", visitors.at(0)}, {"Name", "x"}},
                            QJsonObject{{"Id", double(kWideFaceId)}}};
    QCOMPARE(libMember(send(route, "AI_changeFacesGroup", {{"Count", 2}, {"FaceInfo", moving}, {"Group", double(id)}}),
                    "data/Result"),
             QJsonValue(QJsonArray{0, 0}));
    QCOMPARE(facesOfGroup(id), 2);
    QCOMPARE(facesOfGroup(2), 30);
    // Group 99 does not exist, so both faces are refused one by one and stay where they are.
    QCOMPARE(libMember(send(route, "AI_changeFacesGroup", {{"FaceInfo", moving}, {"Group", 99}}), "data/Result"),
             QJsonValue(QJsonArray{1, 1}));
    const QJsonArray back{QJsonObject{{"Id", visitors.at(0)}}};
    QCOMPARE(libMember(send(route, "AI_changeFacesGroup", {{"FaceInfo", back}, {"Group", 2}}), "data/Result"),
             QJsonValue(QJsonArray{0}));
    // The wide face has to be home before the new group is removed, as it would go with the group,
    // and facesAndExtraPicturesGo still needs it.
    QCOMPARE(libMember(send(route, "AI_changeFacesGroup",
                         {{"FaceInfo", QJsonArray{QJsonObject{{"Id", double(kWideFaceId)}}}}, {"Group", 1}}),
                    "data/Result"),
             QJsonValue(QJsonArray{0}));

    // Remove: a group whose "CanDel" is 0 stays; a removed group's faces go.
    QCOMPARE(libMember(send(route, "AI_changeFacesGroup", {{"FaceInfo", back}, {"Group", double(id)}}), "data/Result"),
             QJsonValue(QJsonArray{0}));
    // Counted while one visitor sits in the new group, so removing that group must lower the total
    // by exactly that one face.
    const int facesBefore = control({{"cmd", "ai_store"}, {"device", kLibDevice}}).value("faces").toArray().size();
    // A removal answers with one number for the whole request, unlike the modify and change
    // requests with their lists.
    QCOMPARE(libMember(send(route, "AI_deleteGroup", {{"Group", QJsonArray{QJsonObject{{"Id", 1}}}}}), "data/Result"),
             QJsonValue(1));
    QCOMPARE(libMember(send(route, "AI_deleteGroup", {{"Group", QJsonArray{QJsonObject{{"Id", double(id)}}}}}),
                    "data/Result"),
             QJsonValue(0));
    QCOMPARE(groups(route).size(), 3);
    QCOMPARE(control({{"cmd", "ai_store"}, {"device", kLibDevice}}).value("faces").toArray().size(), facesBefore - 1);
    // The face removed with its group goes back, so that the next row meets
    // a group of 31 again.
    QJsonObject face = libMember(control({{"cmd", "ai_store"}, {"device", kLibDevice}}), "faces/0").toObject();
    // The first face of the store serves as a pattern. Without its Id the record describes a new
    // face, which the device numbers itself, so group 2 gets its count back but not the same face.
    face.remove("Id");
    face.remove("Image1Bytes");
    face.insert("GrpId", 2);
    QCOMPARE(libMember(send(route, "AI_addFaces", {{"FaceInfo", QJsonArray{face}}}), "data/Result"),
             QJsonValue(QJsonArray{0}));
    QCOMPARE(facesOfGroup(2), 31);

    // At most 16 groups.
    QList<qint64> extra;
    // Three groups are left and 3 + 13 = 16 fills the device. The numbering runs on from the
    // highest Id, and the check inside makes sure that 4 is not handed out along the way.
    for (int n = 0; n < 13; ++n) {
        const QJsonObject answer = add(QStringLiteral("Many %1").arg(n));
        QCOMPARE(libMember(answer, "data/Result"), QJsonValue(0));
        extra.append(qint64(libMember(answer, "data/Group/0/Id").toDouble()));
        QVERIFY(extra.last() != 4);
    }
    QCOMPARE(groups(route).size(), 16);
    QCOMPARE(libMember(add("One too many"), "data/Result"), QJsonValue(1));
    // The added groups go in a single request, which brings the count back to three for the next
    // row.
    QJsonArray doomed;
    for (const qint64 group : qAsConst(extra))
        doomed.append(QJsonObject{{"Id", double(group)}});
    QCOMPARE(libMember(send(route, "AI_deleteGroup", {{"Group", doomed}}), "data/Result"), QJsonValue(0));
    QCOMPARE(groups(route).size(), 3);
}

void tst_DevsimAiLibrary::facesAndExtraPicturesGo()
{
    // Extra pictures: added over one route, seen and removed over the other.
    const QByteArray picture = QByteArray("extra picture bytes").toBase64();
    const QJsonObject added = send("sdk", "AI_addExtraFaces",
                                   {{"ExtFaceInfo", QJsonArray{QJsonObject{{"FaceId", double(kWideFaceId)},
                                                                           {"Image", QString::fromLatin1(picture)}}}}});
    QCOMPARE(libMember(added, "data/Result"), QJsonValue(QJsonArray{0}));
    // The device picks the picture's Id, and the removal below has to name that one.
    const QJsonValue extraId = libMember(added, "data/Id/0");
    const QJsonObject listed = send("http", "AI_getExtraFaces", {{"FaceId", double(kWideFaceId)}, {"WithImage", 1}});
    // One picture comes from the configuration and one was just added. The new one is listed after
    // it, at index 1, with the same Base64 text that was sent.
    QCOMPARE(libMember(listed, "data/Count"), QJsonValue(2));
    QCOMPARE(libMember(listed, "data/ExtFaceInfo/1/Image"), QJsonValue(QString::fromLatin1(picture)));
    QCOMPARE(libMember(send("http", "AI_deleteExtraFaces", {{"ExtFaceInfo", QJsonArray{QJsonObject{{"Id", extraId}}}}}),
                    "data/Result"),
             QJsonValue(QJsonArray{0}));
    QCOMPARE(libMember(send("sdk", "AI_getExtraFaces", {{"FaceId", double(kWideFaceId)}}), "data/Count"),
             QJsonValue(1));

    // Faces removed as the delete dialog sends them (whole records) and by Id;
    // unknown ones answer 1 each.
    const QJsonArray night = libMember(send("http", "AI_getAddedFacesId", {{"GrpId", 3}}), "data/FaceIds").toArray();
    QCOMPARE(night.size(), 60);
    // The record carries a name and a picture that are not the stored face's own; the face is
    // still found, by its Id.
    const QJsonObject whole{{"Id", night.at(0)}, {"GrpId", 3}, {"Name", "x"}, {"Image1", "AAAA"}};
    const QJsonArray doomed{whole, QJsonObject{{"Id", 1}}};
    QCOMPARE(libMember(send("sdk", "AI_deleteFaces", {{"Count", 2}, {"FaceInfo", doomed}}),
                    "data/Result"),
             QJsonValue(QJsonArray{0, 1}));
    QCOMPARE(libMember(send("http", "AI_deleteFaces", {{"FacesId", QJsonArray{night.at(1)}}}), "data/Result"),
             QJsonValue(QJsonArray{0}));
    // Two of the 60 faces are gone, one removed over each route; the unknown Id took nothing with
    // it.
    QCOMPARE(facesOfGroup(3), 58);
    // Back to 60, for the rows that count them.
    for (int n = 0; n < 2; ++n) {
        // The new faces get Ids of their own, so this restores the number in the group and not the
        // two faces removed above.
        const QJsonArray face{QJsonObject{{"GrpId", 3}, {"Name", "Back"}}};
        QCOMPARE(libMember(send("http", "AI_addFaces", {{"FaceInfo", face}}),
                        "data/Result"),
                 QJsonValue(QJsonArray{0}));
    }
    QCOMPARE(facesOfGroup(3), 60);
}

// Asks for the size and digest first (OpType 0), then fetches piece by piece (OpType 1), with the
// bytes held so far as the next position. The digest is not checked here; a caller that wants to
// compare it passes info.
QByteArray tst_DevsimAiLibrary::backup(const QString &route, int chunk, QJsonObject *info)
{
    const QJsonObject start = send(route, "AI_maintainDB", {{"OpType", 0}});
    if (info)
        *info = start.value("data").toObject();
    // Without a "FileSize" the size is -1, the loop does not run and the result is empty, as for a
    // refused chunk.
    const qint64 size = qint64(libMember(start, "data/FileSize").toDouble(-1));
    QByteArray bytes;
    while (bytes.size() < size) {
        // The last request asks for what is left only, because a chunk reaching past the end is
        // outside the database.
        const qint64 ask = qMin<qint64>(chunk, size - bytes.size());
        const QJsonObject answer
            = send(route, "AI_maintainDB", {{"OpType", 1}, {"Pos", bytes.size()}, {"Size", double(ask)}});
        if (libMember(answer, "data/Result/0") != QJsonValue(0))
            return QByteArray();
        const QByteArray chunkBytes = QByteArray::fromBase64(libMember(answer, "data/Data").toString().toLatin1());
        // A chunk of another length would shift what follows. The check also keeps the loop
        // moving: an empty chunk reported as served would otherwise be asked for again without
        // end.
        if (chunkBytes.size() != ask)
            return QByteArray();
        bytes.append(chunkBytes);
    }
    return bytes;
}

void tst_DevsimAiLibrary::backupReassembles_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("chunk");
    QTest::newRow("sdk, the dialog's chunks") << "sdk" << kLibChunk;
    QTest::newRow("http, small chunks") << "http" << 100000;
}

void tst_DevsimAiLibrary::backupReassembles()
{
    // Reads the database over the row's route, compares it with the digest and the store, and then
    // asks for chunks that must be refused. The faults scripted at the end are cleared by init()
    // before the next row.
    QFETCH(QString, route);
    QFETCH(int, chunk);
    QJsonObject info;
    const QByteArray bytes = backup(route, chunk, &info);
    // With 524288 + 300000 = 824288 bytes as the lower bound, the largest chunks cannot carry the
    // database in one request, so the joining of chunks is really put to the test.
    QVERIFY(bytes.size() > kLibChunk + kLibIndexBytes / 2);
    QCOMPARE(double(bytes.size()), info.value("FileSize").toDouble());
    QCOMPARE(libMd5Upper(bytes), info.value("MD5").toString());
    QCOMPARE(maintain().value("md5").toString(), info.value("MD5").toString());
    // This is the division rounded up: 824289 bytes in chunks of 524288 give (824289 + 524287) /
    // 524288 = 2. The device counts the chunks of the present backup, so the second row does not
    // see those of the first.
    QCOMPARE(maintain().value("backup").toObject().value("chunks").toInt(), int((bytes.size() + chunk - 1) / chunk));
    // The database is the store: every face with its picture.
    const QJsonObject database = QJsonDocument::fromJson(bytes).object();
    QCOMPARE(database.value("faces").toArray().size(),
             control({{"cmd", "ai_store"}, {"device", kLibDevice}}).value("faces").toArray().size());

    // Chunks outside the database, or larger than 512 KiB, are refused.
    for (const QJsonObject &wrong : {QJsonObject{{"OpType", 1}, {"Pos", double(bytes.size())}, {"Size", 1}},
                                     QJsonObject{{"OpType", 1}, {"Pos", 0}, {"Size", kLibChunk + 1}},
                                     QJsonObject{{"OpType", 1}, {"Pos", -1}, {"Size", 10}}}) {
        // The position equal to the size is already outside, as the last byte lies at size - 1,
        // and the second request is one byte over the limit. Each refusal has to give a reason.
        const QJsonObject answer = send(route, "AI_maintainDB", wrong);
        QCOMPARE(libMember(answer, "data/Result/0"), QJsonValue(1));
        QVERIFY(!libMember(answer, "data/Reason").toString().isEmpty());
    }

    // maintain: the digest in lower case; the second chunk from now refused,
    // the one after served again.
    QVERIFY(maintain({{"lower_md5", true}, {"refuse_chunk", 2}}).value("ok").toBool());
    QCOMPARE(libMember(send(route, "AI_maintainDB", {{"OpType", 0}}), "data/MD5").toString(),
             info.value("MD5").toString().toLower());
    // This is the first chunk since the script was set; the request for the digest in between did
    // not count. The next one is the second and is refused, and the same request repeated after it
    // is served with the right bytes.
    QCOMPARE(libMember(send(route, "AI_maintainDB", {{"OpType", 1}, {"Pos", 0}, {"Size", 10}}), "data/Result/0"),
             QJsonValue(0));
    QCOMPARE(libMember(send(route, "AI_maintainDB", {{"OpType", 1}, {"Pos", 10}, {"Size", 10}}), "data/Result/0"),
             QJsonValue(1));
    const QJsonObject again = send(route, "AI_maintainDB", {{"OpType", 1}, {"Pos", 10}, {"Size", 10}});
    QCOMPARE(libMember(again, "data/Result/0"), QJsonValue(0));
    QCOMPARE(QByteArray::fromBase64(libMember(again, "data/Data").toString().toLatin1()), bytes.mid(10, 10));
}

// Announces size and digest (OpType 2), sends the chunks (OpType 3) and finishes (OpType 4). It
// stops at the first step that goes wrong and returns that answer, so the caller can tell from its
// form where the import ended: the announcement answers with lists, the later steps with single
// numbers.
QJsonObject tst_DevsimAiLibrary::import(const QByteArray &bytes, const QString &md5, int chunk, const QString &route)
{
    QJsonObject answer = send(route, "AI_maintainDB", {{"OpType", 2}, {"FileSize", bytes.size()}, {"MD5", md5}});
    if (libMember(answer, "data/Result/0") != QJsonValue(0))
        return answer;
    // The device says where to begin, and the first chunk is cut from there.
    qint64 pos = qint64(libMember(answer, "data/Pos/0").toDouble());
    while (pos < bytes.size()) {
        // mid() stops at the end of the data, so the last chunk is shorter and "Size" is taken
        // from what was really cut.
        const QByteArray chunkBytes = bytes.mid(int(pos), chunk);
        answer = send(route, "AI_maintainDB", {{"OpType", 3}, {"Pos", double(pos)}, {"Size", chunkBytes.size()},
                                                {"Data", QString::fromLatin1(chunkBytes.toBase64())}});
        if (libMember(answer, "data/Result") != QJsonValue(0))
            return answer;
        const qint64 next = qint64(libMember(answer, "data/Pos").toDouble());
        // The device must ask for the byte right after the chunk just sent. Another position ends
        // the import and leaves the finish unsent, and it also rules out a loop that goes round on
        // the same bytes.
        if (next != pos + chunkBytes.size())
            return answer;
        pos = next;
    }
    return send(route, "AI_maintainDB", {{"OpType", 4}});
}

void tst_DevsimAiLibrary::importChecksBeforeReplacing()
{
    // Taken before the group is added, so that the two states differ and the digest tells which
    // one the store holds.
    const QByteArray saved = backup("http", kLibChunk);
    QVERIFY(!saved.isEmpty());
    const QString savedMd5 = libMd5Upper(saved);
    // A group added after the backup: an import that is refused leaves it.
    const QJsonObject added = send("http", "AI_addGroup", {{"Group", QJsonArray{QJsonObject{{"Name", "After"}}}}});
    QCOMPARE(libMember(added, "data/Result"), QJsonValue(0));
    // The refused imports below are each measured against this digest, not against the saved one.
    const QString changedMd5 = maintain().value("md5").toString();
    QVERIFY(changedMd5 != savedMd5);

    QByteArray corrupted = saved;
    // Eight bytes give way to eight, so the size still fits, and the digest announced later is
    // made from the changed bytes. Size and digest therefore pass and the content alone can cause
    // the refusal.
    corrupted.replace(corrupted.size() / 2, 8, "\"}]}{[\"x");
    struct Refused
    {
        const char *what;
        QByteArray bytes;
        QString md5;
        int chunk;
        QJsonObject script;
        QString step; // the member that shows the refusal
    };
    // The members show where each import ends: the lower-case digest is refused by the
    // announcement already, hence "Result/0", while the others get as far as the chunks or the
    // finish. In chunks of 300000 bytes the database needs at least three, so the refused second
    // one lies in the middle.
    const QList<Refused> refusals{
        {"a wrong digest", saved, libMd5Upper("other"), kLibChunk, {}, "data/Result"},
        {"a digest in lower case", saved, savedMd5.toLower(), kLibChunk, {}, "data/Result/0"},
        {"content that is no database", corrupted, libMd5Upper(corrupted), kLibChunk, {}, "data/Result"},
        {"a refused chunk", saved, savedMd5, 300000, QJsonObject{{"refuse_chunk", 2}}, "data/Result"},
        {"a position the device gets wrong", saved, savedMd5, kLibChunk, QJsonObject{{"import_pos", 7}}, "data/Pos"}};
    for (const Refused &refusal : refusals) {
        if (!refusal.script.isEmpty())
            QVERIFY(maintain(refusal.script).value("ok").toBool());
        // The finish is not sent after a refused chunk or a wrong position, so these rows also
        // show that an import left open does not touch the store.
        const QJsonObject answer = import(refusal.bytes, refusal.md5, refusal.chunk);
        if (refusal.step == QLatin1String("data/Pos"))
            QVERIFY2(libMember(answer, refusal.step) == QJsonValue(7), refusal.what);
        else
            QVERIFY2(libMember(answer, refusal.step) == QJsonValue(1), refusal.what);
        QVERIFY2(maintain().value("md5").toString() == changedMd5, refusal.what);
        // Clears what was scripted, so that a fault which stays in force does not spoil the next
        // row.
        maintain({{"clear", true}});
    }
    // Counts imports that replaced the store, so the refused ones leave it at 0.
    QCOMPARE(maintain().value("imports").toInt(), 0);
    // A chunk out of order, and a finish without an import, are refused.
    QCOMPARE(libMember(send("http", "AI_maintainDB", {{"OpType", 2}, {"FileSize", saved.size()}, {"MD5", savedMd5}}),
                    "data/Result/0"),
             QJsonValue(0));
    QCOMPARE(libMember(send("http", "AI_maintainDB", {{"OpType", 3}, {"Pos", 5}, {"Size", 3}, {"Data", "YWJj"}}),
                    "data/Result"),
             QJsonValue(1));
    // Both finishes are refused: the first follows an announcement whose one chunk was refused,
    // the second comes after a finish that has failed already.
    QCOMPARE(libMember(send("http", "AI_maintainDB", {{"OpType", 4}}), "data/Result"), QJsonValue(1));
    QCOMPARE(libMember(send("http", "AI_maintainDB", {{"OpType", 4}}), "data/Result"), QJsonValue(1));

    // The sound file replaces the store: the group added since is gone.
    QCOMPARE(libMember(import(saved, savedMd5, kLibChunk, "sdk"), "data/Result"), QJsonValue(0));
    QCOMPARE(maintain().value("imports").toInt(), 1);
    QCOMPARE(maintain().value("md5").toString(), savedMd5);
    // The group "After" is not in the saved file, so three groups show that the store was replaced
    // and not merged.
    QCOMPARE(groups().size(), 3);
    QCOMPARE(facesOfGroup(2), 31);
}

void tst_DevsimAiLibrary::demoRecorderHoldsGroupsOf31And60()
{
    const QJsonArray demoGroups = libMember(send("http", "AI_getGroupConfig", {}, kDemoDevice), "data/Group").toArray();
    // These numbers come from the demo's configuration and not from libraryConfig(), so a change
    // to the demo's recorder shows up here.
    QCOMPARE(demoGroups.size(), 2);
    QList<int> sizes;
    for (const QJsonValue &group : demoGroups) {
        QCOMPARE(group.toObject().value("CanDel").toInt(), 1);
        const QJsonObject ids
            = send("http", "AI_getAddedFacesId", {{"GrpId", group.toObject().value("Id")}}, kDemoDevice);
        sizes.append(libMember(ids, "data/Count").toInt());
    }
    // The order counts as well: the group of 31 has to be listed before the group of 60.
    QCOMPARE(sizes, (QList<int>{31, 60}));
    const QJsonObject models = send("http", "AI_getModelConfig", {}, kDemoDevice);
    QCOMPARE(libMember(models, "data/rows").toArray().size(), 4);
    QCOMPARE(libMember(models, "data/auto_select_enable"), QJsonValue(false));
}

void tst_DevsimAiLibrary::linkDropsAfterChunks()
{
    QJsonObject info;
    QVERIFY(!backup("http", kLibChunk, &info).isEmpty());
    // One more chunk is to be served before the links drop, so the request for position 0 is
    // answered and the one for position 100 is cut off.
    QVERIFY(maintain({{"drop_after", 1}}).value("ok").toBool());
    // Marks where the new statuses begin. Without it the wait could take the login from
    // initTestCase for the one that follows the drop.
    const int before = int(m_statuses.statuses().size());
    QCOMPARE(libMember(send("http", "AI_maintainDB", {{"OpType", 1}, {"Pos", 0}, {"Size", 100}}), "data/Result/0"),
             QJsonValue(0));
    // The second chunk gets no answer: its connection closes, and so do the
    // device's SDK links, which the network library then logs in again.
    QCOMPARE(send("http", "AI_maintainDB", {{"OpType", 1}, {"Pos", 100}, {"Size", 100}}), QJsonObject());
    const int closed = m_statuses.waitForStatus(KTNET_STATUS_CLOSED_BY_DEVICE, kLibWaitMs, before);
    QVERIFY(closed >= 0);
    QVERIFY(m_statuses.waitForStatus(KTNET_STATUS_LOGIN_OK, kLibWaitMs, closed) > closed);
    // The drop happens once: a new login's connection is served again (the
    // web session ended with the SDK login that opened it).
    ProtocolClient client;
    // The old headers are of no use after the drop, so a new login has to fetch a new token and
    // cookie first.
    QVERIFY(client.connectTo(m_devsim.devicePort(kLibDevice)));
    const QJsonObject http = client.login("admin", kLibPassword).value("http").toObject();
    const QByteArray headers = "X-csrftoken: " + http.value("token").toString().toLatin1() + "\r\nCookie: "
        + http.value("cookie").toString().toLatin1() + "\r\n";
    HttpConnection fresh;
    QVERIFY(fresh.open(m_devsim.httpPort(kLibDevice)));
    // Built by hand because send() is tied to the old connection and its headers. It asks for the
    // very chunk that was cut off.
    const QJsonObject request{{"msgType", "AI_maintainDB"},
                              {"data", QJsonObject{{"MsgId", "Library_again_Zelvo"}, {"OpType", 1}, {"Pos", 100},
                                                   {"Size", 100}}}};
    const HttpConnection::Reply again = fresh.post("/API/AI/MaintainDB/Config",
                                                   QJsonDocument(request).toJson(QJsonDocument::Compact), headers,
                                                   kLibWaitMs);
    QCOMPARE(again.status, 200);
    QCOMPARE(libMember(again.json(), "data/Result/0"), QJsonValue(0));
    // The value -1 means that no drop is scripted any more: the one above used it up.
    QCOMPARE(maintain().value("drop_after").toInt(), -1);
}

QTEST_GUILESS_MAIN(tst_DevsimAiLibrary)
#include "tst_devsimailibrary.moc"

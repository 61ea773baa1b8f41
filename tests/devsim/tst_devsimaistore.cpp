// devsim's AI face store over both routes: the HTTP side's "/API/AI/" paths
// and the SDK side's face parameter channel answer the same envelopes from
// one store (counts, paging over the last search, full records, changes seen
// over the other route), scripted failures and faults of the parameter
// channel, and face reports of store records (kind 1 faces, kind 2 objects)
// whose pictures carry their records' codes. The searches: attribute, type,
// channel and time filters, index slices as both sort orders ask for them,
// the compare search's similarity rule, compare faces kept per device, the
// end of a search session, and the dense store of 10,000 face snapshots
// whose pictures are drawn only when a page asks for them.
#include "httpconnection.h"
#include "protocolclient.h"
#include "statusrecorder.h"

#include "support/democonfig.h"
#include "support/devsimprocess.h"
#include "support/facepicturecode.h"
#include "support/logcapture.h"
#include "support/testtimescale.h"

#include <ktnet/ktnet.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <atomic>
#include <mutex>

namespace {

const char kPassword[] = "Faces2024!";
const char kDevice[] = "nvr";
const char kSdkOnlyDevice[] = "sdkonly"; // no HTTP side: the SDK route alone
const char kDenseDevice[] = "dense";      // the dense store of one day
// Both totals have to divide by 4. denseStoreDrawsPicturesWhenAsked expects equal shares on four
// channels, and searchFilters expects a quarter of the day in its first three hours: 2500 faces
// and 500 objects in either case.
const int kDenseFaces = 10000;
const int kDenseObjects = 2000;
const int kDenseChannels = 4;
// indexSlices needs its window of 08:00:00 to 08:12:59 to hold more than one page of this size and
// fewer than two, so a new size needs a new window too.
const int kPageSize = 30;
const int kWaitMs = TestTimeScale::ms(60000);
// Snapshots a recorded hour holds on channels 1 and 2 (10:00 to 11:00 today).
const int kSnapshotsPerHour = 30;
const int kObjectsPerHour = 6;
// These come on top of the faces named in storeConfig. Group 3 names Dale and Eli and so counts 2
// + 20 = 22; group 1 names nobody and counts 20.
const int kFacesPerGroup = 20;

// Three recorders built from shared pieces. The first two have equal groups, faces and recordings
// and differ in name and HTTP side, so their answers can be compared; the dense one keeps the
// groups and faces but has snapshots of its own. Names, ids and counts here are expected values in
// many tests below.
QJsonObject storeConfig()
{
    const QJsonArray groups{QJsonObject{{"Id", 1}, {"Name", "Staff"}, {"Policy", 0}},
                            QJsonObject{{"Id", 2}, {"Name", "Guests"}, {"Policy", 1}},
                            QJsonObject{{"Id", 3}, {"Name", "Barred"}, {"Policy", 2}}};
    // Several tests rely on face 101 as it stands here: its name, its phone number and its two
    // extra pictures. The test that modifies faces uses 102 and 103, so 101 keeps its values
    // throughout the run.
    const QJsonArray faces{QJsonObject{{"Id", 101}, {"GrpId", 2}, {"Name", "Ada"}, {"Phone", "555-0101"},
                                       {"extra_faces", 2}},
                           QJsonObject{{"Id", 102}, {"GrpId", 2}, {"Name", "Brook"}},
                           QJsonObject{{"Id", 103}, {"GrpId", 2}, {"Name", "Cyd"}},
                           QJsonObject{{"Id", 201}, {"GrpId", 3}, {"Name", "Dale"}},
                           QJsonObject{{"Id", 202}, {"GrpId", 3}, {"Name", "Eli"}}};
    const QJsonObject ai{{"groups", groups},
                         {"faces", faces},
                         {"faces_per_group", kFacesPerGroup},
                         {"snapshots", QJsonObject{{"per_hour", kSnapshotsPerHour},
                                                   {"objects_per_hour", kObjectsPerHour},
                                                   {"matched_percent", 50}, {"channels", QJsonArray{1, 2}}}}};
    // Day 0 is today. Channels count from 1 here, while requests and records count "Chn" from 0,
    // so these two channels are 0 and 1 there.
    const QJsonArray recordings{QJsonObject{
        {"days", QJsonArray{0}}, {"channels", QJsonArray{1, 2}},
        {"spans", QJsonArray{QJsonObject{{"begin", "10:00:00"}, {"end", "11:00:00"}, {"type", 1}}}}}};
    const QJsonArray users{DevsimProcess::user("admin", kPassword)};
    // Today 08:00 to 20:00 on four channels, recorded by the store itself.
    QJsonObject dense = ai;
    // Replaces the whole "snapshots" object copied from ai: the hourly rates and the channel list
    // are gone, and "store" gives totals for the day instead.
    dense.insert("snapshots", QJsonObject{{"matched_percent", 40},
                                          {"store", QJsonObject{{"faces", kDenseFaces}, {"objects", kDenseObjects}}}});
    return QJsonObject{{"devices", QJsonArray{QJsonObject{{"id", kDevice}, {"name", "Face NVR"}, {"channels", 4},
                                                          {"ai", ai}, {"recordings", recordings}, {"users", users}},
                                              QJsonObject{{"id", kSdkOnlyDevice}, {"name", "Face NVR 2"},
                                                          {"channels", 4}, {"http_port", -1}, {"ai", ai},
                                                          {"recordings", recordings}, {"users", users}},
                                              QJsonObject{{"id", kDenseDevice}, {"name", "Face NVR 3"},
                                                          {"channels", kDenseChannels}, {"ai", dense},
                                                          {"users", users}}}}};
}

// Today's date with the given time of day, in the text form that the searches take. The date is
// read at each call, so texts made before and after midnight name different days.
QString today(const char *time)
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd ")) + QLatin1String(time);
}

// A step that reads as a number is an array index and any other an object key, as in
// "data/FaceInfo/0/Name". A missing key or an index out of range gives Undefined, which compares
// unequal to null, 0 or an empty text when the QJsonValue itself is compared.
QJsonValue at(const QJsonValue &value, const QString &path)
{
    QJsonValue current = value;
    for (const QString &step : path.split('/', Qt::SkipEmptyParts)) {
        bool index = false;
        const int i = step.toInt(&index);
        current = index ? current.toArray().at(i) : current.toObject().value(step);
    }
    return current;
}

// Answers of one face parameter channel, in arrival order.
struct ParamAnswers
{
    // Guards answers: both data callbacks append under it and all() copies under it. The tests go
    // through all() and size() and do not touch answers directly.
    std::mutex mutex;
    QByteArrayList answers;

    // The bytes are copied before the callback returns, so nothing here keeps pointing into the
    // library's buffer. The user pointer is the one put into AlarmSessionRecord, so this object
    // has to outlive the channel it was given to.
    static void onData(const uint8_t *data, uint32_t length, void *user, int32_t)
    {
        auto *self = static_cast<ParamAnswers *>(user);
        const std::lock_guard<std::mutex> guard(self->mutex);
        self->answers.append(QByteArray(reinterpret_cast<const char *>(data), int(length)));
    }
    // Puts the first two bytes of the head in front of the body as one entry.
    // faceReportCarriesStoreRecords takes them apart again with left(2) and mid(2).
    static void onReport(const uint8_t *data, uint32_t length, const uint8_t *head, void *user)
    {
        auto *self = static_cast<ParamAnswers *>(user);
        const std::lock_guard<std::mutex> guard(self->mutex);
        self->answers.append(QByteArray(reinterpret_cast<const char *>(head), 2)
                             + QByteArray(reinterpret_cast<const char *>(data), int(length)));
    }
    // The library's word that the channel is open (1): only from then on does
    // it send what it is given. Devsim counts the channel a moment earlier,
    // when it answers the opening.
    static void onStatus(int32_t code, void *user)
    {
        if (code == 1)
            static_cast<ParamAnswers *>(user)->opened = true;
    }
    // Set by the status callback and polled by the waiting test, hence atomic. It is not set back,
    // so it says that the channel has opened, not that it is still open.
    std::atomic<bool> opened{false};
    // Returns a copy, so a caller can index into it while further answers arrive. Entries are
    // appended and not removed, so an index keeps its meaning.
    QByteArrayList all()
    {
        const std::lock_guard<std::mutex> guard(mutex);
        return answers;
    }
    int size() { return all().size(); }
};

} // namespace

// The slots share one simulator, run in declared order and leave traces. The exact count of group
// 1 in pagingOverTheLastSearch holds because changesShowOverTheOtherRoute, which enrolls faces
// into that group, runs later. Tests that come after such changes compare with a count taken
// beforehand. Keep this in mind when moving or adding a slot.
class tst_DevsimAiStore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void bothRoutesAnswerTheSameStore_data();
    void bothRoutesAnswerTheSameStore();
    void pagingOverTheLastSearch_data();
    void pagingOverTheLastSearch();
    void changesShowOverTheOtherRoute_data();
    void changesShowOverTheOtherRoute();
    void aiFailAnswersTheNextRequest_data();
    void aiFailAnswersTheNextRequest();
    void faceParamFaults();
    void httpSideEdges_data();
    void httpSideEdges();
    void faceReportCarriesStoreRecords();
    void refusedConfigurations_data();
    void refusedConfigurations();
    void demoRecorderHoldsFacesAndSnapshots();
    void recorderWithoutHttpSideAnswersOverSdk();
    void logsShowNoPersonalData();

    void searchFilters_data();
    void searchFilters();
    void indexSlices_data();
    void indexSlices();
    void compareSimilarity_data();
    void compareSimilarity();
    void compareFacesAreKeptPerDevice();
    void stopSearchEndsTheSession_data();
    void stopSearchEndsTheSession();
    void denseStoreDrawsPicturesWhenAsked();

private:
    // One device's two routes: its HTTP side with a session, its face
    // parameter channel over an SDK login.
    struct Link
    {
        ProtocolClient client;
        HttpConnection http;
        QByteArray sessionHeaders;
        StatusRecorder loginStatuses;
        KTNetHandle login = 0;
        KTNetHandle paramChannel = 0;
        // The open channel holds this member's address as its user pointer, so a connected Link
        // has to stay where it is until the channel is stopped.
        ParamAnswers param;
    };
    bool connect(const char *device, Link &link);
    // Any id but the dense one gives the main device, so send() does not reach kSdkOnlyDevice; the
    // test of that recorder opens a channel of its own.
    Link &link(const QString &device) { return device == QLatin1String(kDenseDevice) ? m_dense : m_main; }
    // Sends an envelope over a route ("http" or "sdk") and returns the reply
    // envelope; {} when none came.
    QJsonObject send(const QString &route, const QString &msgType, QJsonObject data,
                     const QString &device = QLatin1String(kDevice));
    QByteArray sendSdkRaw(const QJsonObject &envelope, int answersBefore, Link *over = nullptr);
    QJsonObject control(const QJsonObject &command) { return m_devsim.control(command); }
    // The records of a search, all of them, as short records oldest first.
    QJsonArray searchAll(const QString &route, const QString &device, bool objects, const QJsonObject &search);

    DevsimProcess m_devsim;
    Link m_main;
    Link m_dense;
    // Short names for the main device's parts. m_main is declared before them and is therefore
    // built first. They refer to it for good, so a test for another device goes through link() or
    // a Link pointer.
    HttpConnection &m_http = m_main.http;
    QByteArray &m_sessionHeaders = m_main.sessionHeaders;
    KTNetHandle &m_login = m_main.login;
    KTNetHandle &m_paramChannel = m_main.paramChannel;
    ParamAnswers &m_param = m_main.param;
    // Makes the MsgId of each send() different, across routes and devices.
    int m_msgCounter = 0;
    QJsonArray m_denseFaces;   // short records of the dense store's first hours
    QJsonArray m_denseObjects;
};

// Each step needs the one before it: the protocol login yields the headers of the HTTP session,
// and the SDK login yields the handle under which the parameter channel is opened. A failure
// returns at once and leaves the handles opened so far in link, where cleanupTestCase looks for
// them.
bool tst_DevsimAiStore::connect(const char *device, Link &link)
{
    if (!link.client.connectTo(m_devsim.devicePort(device)))
        return false;
    const QJsonObject http = link.client.login("admin", kPassword).value("http").toObject();
    link.sessionHeaders = "X-csrftoken: " + http.value("token").toString().toLatin1() + "\r\nCookie: "
        + http.value("cookie").toString().toLatin1() + "\r\n";
    if (!link.http.open(m_devsim.httpPort(device)))
        return false;
    link.login = startLoginAndWait(m_devsim.devicePort(device), "admin", kPassword, link.loginStatuses, kWaitMs);
    if (link.login == 0)
        return false;
    // The braces zero the record, so callbacks not set here stay null: this channel takes data and
    // status but no reports.
    AlarmSessionRecord request{};
    request.DataCallback = &ParamAnswers::onData;
    request.StatusCallback = &ParamAnswers::onStatus;
    request.User = &link.param;
    link.paramChannel = KTNetStartAlarmParamInfo(link.login, &request);
    // Waits for both ends: the library has reported the channel open, and the simulator counts
    // exactly one. The flag is tested first, so no control command is sent while it is still
    // false.
    return link.paramChannel != 0
        && QTest::qWaitFor(
               [&] {
                   return link.param.opened
                       && control({{"cmd", "face_param_log"}, {"device", device}}).value("param_channels").toInt() == 1;
               },
               kWaitMs);
}

// The library is initialised before connect(), which logs in through it, and the simulator is
// started before that, since its ports are needed.
void tst_DevsimAiStore::initTestCase()
{
    QCOMPARE(KTNetInit(), 0);
    QVERIFY2(m_devsim.start(storeConfig()), qPrintable(m_devsim.errorText()));
    QVERIFY(connect(kDevice, m_main));
    QVERIFY(connect(kDenseDevice, m_dense));
}

// Takes things down in the reverse order of connect(): the channel before the login it belongs to,
// and the library last. Handles that were not opened are 0 and are skipped.
void tst_DevsimAiStore::cleanupTestCase()
{
    for (Link *link : {&m_main, &m_dense}) {
        if (link->paramChannel)
            KTNetStopAlarmParamInfo(&link->paramChannel);
        if (link->login)
            KTNetConnectionStop(&link->login);
    }
    KTNetRelease();
}

// Runs before each test function and each of its data rows, and takes back a scripted failure or
// channel fault that an aborted row may have left. The store's contents are not restored, so faces
// and pictures added by a test stay.
void tst_DevsimAiStore::init()
{
    control({{"cmd", "ai_fail"}, {"device", kDevice}, {"clear", true}});
    control({{"cmd", "face_param"}, {"device", kDevice}, {"fault", "none"}});
}

// Sends one message and returns the answer at index answersBefore, or an empty array if the send
// is refused or nothing arrives in time. Answers are told apart by arrival alone, so the caller
// passes the count from before the send and has no other answer outstanding.
QByteArray tst_DevsimAiStore::sendSdkRaw(const QJsonObject &envelope, int answersBefore, Link *over)
{
    Link &to = over ? *over : m_main;
    const QByteArray text = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
    // The record borrows the buffer of text, which lives until this function returns and so
    // through the wait for the answer.
    AlarmParamMessageRecord record{};
    record.Json = text.constData();
    record.Length = quint32(text.size());
    if (KTNetSendAlarmParamJson(to.paramChannel, &record) != 0)
        return {};
    if (!QTest::qWaitFor([&] { return to.param.size() > answersBefore; }, kWaitMs))
        return {};
    return to.param.all().at(answersBefore);
}

// Sends the same envelope over either route: over HTTP to the path that belongs to msgType, over
// the SDK through the device's parameter channel. A message type sent over HTTP needs an entry in
// the table, since an unknown one gives an empty path. A status other than 200, no answer and an
// answer that is not JSON all come back as an empty object.
QJsonObject tst_DevsimAiStore::send(const QString &route, const QString &msgType, QJsonObject data,
                                    const QString &device)
{
    static const QMap<QString, QByteArray> paths{
        {"AI_getGroupConfig", "/API/AI/FDGroup/Get"},
        {"AI_searchAddedFaces", "/API/AI/AddedFaces/Search"},
        {"AI_getAddedFaces", "/API/AI/AddedFaces/GetByIndex"},
        {"AI_getAddedFacesById", "/API/AI/AddedFaces/GetById"},
        {"AI_addFaces", "/API/AI/Faces/Add"},
        {"AI_modifyFaces", "/API/AI/Faces/Modify"},
        {"AI_getExtraFaces", "/API/AI/ExtraFaces/Get"},
        {"AI_addExtraFaces", "/API/AI/ExtraFaces/Add"},
        {"AI_deleteExtraFaces", "/API/AI/ExtraFaces/Remove"},
        {"AI_searchSnapedFaces", "/API/AI/SnapedFaces/Search"},
        {"AI_getSnapedFaces", "/API/AI/SnapedFaces/GetByIndex"},
        {"AI_getSnapedFacesById", "/API/AI/SnapedFaces/GetById"},
        {"AI_stopSearchSnapedFaces", "/API/AI/SnapedFaces/StopSearch"},
        {"AI_searchSnapedObjects", "/API/AI/SnapedObjects/Search"},
        {"AI_getSnapedObjects", "/API/AI/SnapedObjects/GetByIndex"},
        {"AI_getSnapedObjectsById", "/API/AI/SnapedObjects/GetById"},
        {"AI_stopSearchSnapedObjects", "/API/AI/SnapedObjects/StopSearch"},
        {"AI_getAddedFacesId", "/API/AI/AddedFaces/GetId"},
        {"AI_addCompareFaces", "/API/AI/CompareFaces/Add"}};
    Link &to = link(device);
    // Tests rely on the form of this id: they check that replies start with "Test_" and the
    // message type, or end with the suffix.
    data.insert("MsgId", QStringLiteral("Test_%1_%2_Zelvo").arg(msgType).arg(++m_msgCounter));
    const QJsonObject envelope{{"msgType", msgType}, {"data", data}};
    if (route == QLatin1String("http")) {
        const HttpConnection::Reply reply = to.http.post(paths.value(msgType) + "?t=1",
                                                         QJsonDocument(envelope).toJson(QJsonDocument::Compact),
                                                         to.sessionHeaders, kWaitMs);
        return reply.status == 200 ? reply.json() : QJsonObject();
    }
    return QJsonDocument::fromJson(sendSdkRaw(envelope, to.param.size(), &to)).object();
}

// Searches, then fetches as many records as the search counted. This replaces the search the
// device held before, so a test that pages afterwards has to search again. An empty array stands
// for no hits, a missing Count and a list whose length disagrees with Count alike.
QJsonArray tst_DevsimAiStore::searchAll(const QString &route, const QString &device, bool objects,
                                        const QJsonObject &search)
{
    // Message types and paths are built on this spelling: "AI_search" and "AI_get" in front of it
    // have to give keys of the table in send().
    const QString kind = objects ? QStringLiteral("SnapedObjects") : QStringLiteral("SnapedFaces");
    const int count = at(send(route, "AI_search" + kind, search, device), "data/Count").toInt(-1);
    if (count < 0)
        return {};
    const QJsonArray records = at(send(route, "AI_get" + kind, {{"StartIndex", 0}, {"Count", count}, {"SimpleInfo", 1}},
                                       device),
                                  objects ? "data/SnapedObjInfo" : "data/SnapedFaceInfo")
                                   .toArray();
    return records.size() == count ? records : QJsonArray();
}

// The member is a path below "data". It is compared as a QJsonValue, so a missing member does not
// pass for 0 or an empty text.
void tst_DevsimAiStore::bothRoutesAnswerTheSameStore_data()
{
    QTest::addColumn<QString>("msgType");
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<QString>("member"); // of the reply's "data"
    QTest::addColumn<QJsonValue>("value");
    // Index 2 is the third group, which has id 3.
    QTest::newRow("groups in id order") << "AI_getGroupConfig" << QJsonObject{{"TypeFlags", 1}} << "Group/2/Name"
                                        << QJsonValue("Barred");
    QTest::newRow("a group's policy") << "AI_getGroupConfig" << QJsonObject{} << "Group/1/Policy" << QJsonValue(1);
    QTest::newRow("group search counts its faces")
        << "AI_searchAddedFaces" << QJsonObject{{"FaceInfo", QJsonArray{QJsonObject{{"GrpId", 3}}}}} << "Count"
        << QJsonValue(2 + kFacesPerGroup);
    QTest::newRow("faces by id: unknown ids left out")
        << "AI_getAddedFacesById" << QJsonObject{{"FacesId", QJsonArray{999, 101}}, {"SimpleInfo", 0}} << "Count"
        << QJsonValue(1);
    QTest::newRow("faces by id: the person") << "AI_getAddedFacesById"
                                             << QJsonObject{{"FacesId", QJsonArray{101}}} << "FaceInfo/0/Phone"
                                             << QJsonValue("555-0101");
    QTest::newRow("face ids of a group") << "AI_getAddedFacesId" << QJsonObject{{"GrpId", QJsonArray{3}}} << "Count"
                                         << QJsonValue(2 + kFacesPerGroup);
    QTest::newRow("extra faces of a face")
        << "AI_getExtraFaces" << QJsonObject{{"FaceId", 101}, {"WithImage", 1}} << "Count" << QJsonValue(2);
    // "Chn" 0 is the configured channel 1. Its recordings today are the one hour from 10:00, so a
    // search over the whole day finds the snapshots of a single hour.
    QTest::newRow("snapshots of the recorded hour")
        << "AI_searchSnapedFaces"
        << QJsonObject{{"StartTime", today("00:00:00")}, {"EndTime", today("23:59:59")}, {"Chn", QJsonArray{0}},
                       {"Similarity", -1}}
        << "Count" << QJsonValue(kSnapshotsPerHour);
    QTest::newRow("no snapshots outside recorded spans")
        << "AI_searchSnapedFaces"
        << QJsonObject{{"StartTime", today("11:00:05")}, {"EndTime", today("23:59:59")}, {"Chn", QJsonArray{0, 1}}}
        << "Count" << QJsonValue(0);
    // "Chn" 3 is channel 4, which the device has but the configuration lists neither for snapshots
    // nor for recordings: the answer is a count of 0, not a refusal.
    QTest::newRow("no snapshots on a channel without them")
        << "AI_searchSnapedFaces"
        << QJsonObject{{"StartTime", today("00:00:00")}, {"EndTime", today("23:59:59")}, {"Chn", QJsonArray{3}}}
        << "Count" << QJsonValue(0);
}

// Sends each request twice, first over HTTP and then over the SDK. The rows read the store or
// start a search and change no record, so the second answer is built from the same contents as the
// first.
void tst_DevsimAiStore::bothRoutesAnswerTheSameStore()
{
    QFETCH(QString, msgType);
    QFETCH(QJsonObject, data);
    QFETCH(QString, member);
    QFETCH(QJsonValue, value);
    const QJsonObject overHttp = send("http", msgType, data);
    const QJsonObject overSdk = send("sdk", msgType, data);
    QCOMPARE(overHttp.value("msgType").toString(), msgType);
    QCOMPARE(overSdk.value("msgType").toString(), msgType);
    QCOMPARE(at(overHttp, "data/Result"), QJsonValue(0));
    QCOMPARE(at(overHttp, "data/" + member), value);
    // The same answer either way, but for the MsgId each echoes.
    QJsonObject httpData = overHttp.value("data").toObject();
    QJsonObject sdkData = overSdk.value("data").toObject();
    // take() removes the id while checking it, so the comparison that follows covers every other
    // member of "data". The two ids differ because send() counts its messages.
    QVERIFY(httpData.take("MsgId").toString().endsWith("_Zelvo"));
    QVERIFY(sdkData.take("MsgId").toString().endsWith("_Zelvo"));
    QCOMPARE(httpData, sdkData);
}

void tst_DevsimAiStore::pagingOverTheLastSearch_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("http") << "http";
    QTest::newRow("sdk") << "sdk";
}

void tst_DevsimAiStore::pagingOverTheLastSearch()
{
    QFETCH(QString, route);
    // Enrolled faces of group 1: pages of 30 over the search's list.
    QCOMPARE(at(send(route, "AI_searchAddedFaces", {{"FaceInfo", QJsonArray{QJsonObject{{"GrpId", 1}}}}}), "data/Count"),
             QJsonValue(kFacesPerGroup));
    // A page is cut at the end of the list: 20 faces from index 15 leave 5, although 30 are asked
    // for. A start at 30, beyond the end, gives a count of 0. Short records come without the
    // picture.
    const QJsonObject tail = send(route, "AI_getAddedFaces", {{"StartIndex", 15}, {"Count", 30}, {"SimpleInfo", 1}});
    QCOMPARE(at(tail, "data/Count"), QJsonValue(kFacesPerGroup - 15));
    QVERIFY(!at(tail, "data/FaceInfo/0").toObject().contains("Image1"));
    QCOMPARE(at(tail, "data/FaceInfo/0/GrpId"), QJsonValue(1));
    QCOMPARE(at(send(route, "AI_getAddedFaces", {{"StartIndex", 30}, {"Count", 30}}), "data/Count"), QJsonValue(0));
    // A full record's picture is the face's own.
    const qint64 faceId = qint64(at(tail, "data/FaceInfo/0/Id").toDouble());
    const QJsonObject full = send(route, "AI_getAddedFacesById", {{"FacesId", QJsonArray{double(faceId)}},
                                                                 {"SimpleInfo", 0}, {"WithImage", 1}});
    // A picture carries a code saying what it shows and the id it belongs to. Comparing both
    // proves that the record holds its own picture and not merely some picture.
    const FacePictureCode enrolled
        = FacePictureCodeReader::fromBytes(at(full, "data/FaceInfo/0/Image1").toString().toLatin1());
    QCOMPARE(enrolled, (FacePictureCode{FacePictureCode::EnrolledFace, faceId}));

    // Snapshots of channel 2: short records by index, full ones by id.
    QCOMPARE(at(send(route, "AI_searchSnapedFaces", {{"StartTime", today("10:00:00")}, {"EndTime", today("10:59:59")},
                                                     {"Chn", QJsonArray{1}}}),
                "data/Count"),
             QJsonValue(kSnapshotsPerHour));
    const QJsonArray shortRecords
        = at(send(route, "AI_getSnapedFaces", {{"StartIndex", 0}, {"Count", 30}, {"SimpleInfo", 1}}),
             "data/SnapedFaceInfo")
              .toArray();
    QCOMPARE(shortRecords.size(), kSnapshotsPerHour);
    QJsonArray uuids;
    // The store's times are the clock time read as UTC. A start built in local time would be off
    // by the machine's distance from UTC.
    const qint64 spanBegin = QDateTime(QDate::currentDate(), QTime(10, 0), Qt::UTC).toSecsSinceEpoch();
    qint64 previous = 0;
    for (const QJsonValue &value : shortRecords) {
        const QJsonObject record = value.toObject();
        QVERIFY(!record.contains("FaceImage"));
        QCOMPARE(record.value("Chn").toInt(), 1);
        const qint64 start = qint64(record.value("StartTime").toDouble());
        // The event must begin in the recorded hour and at least two seconds before its end, so
        // 10:59:58 is the latest start that passes.
        QVERIFY2(start >= spanBegin && start + 2 <= spanBegin + 3600, qPrintable(QString::number(start)));
        // Records come oldest first; two may share a second.
        QVERIFY(start >= previous);
        previous = start;
        // An "Id" of -1 means that nobody was matched. Group and name have to agree with it:
        // either all three tell of a face or none does.
        const bool matched = record.value("Id").toDouble() != -1;
        QCOMPARE(record.value("GrpId").toDouble() != -1, matched);
        QCOMPARE(record.value("Name").toString().isEmpty(), !matched);
        // The attributes are numbers in short records too. A value the device could not tell is -1
        // and passes this check.
        for (const char *attribute : {"Gender", "fAttrAge", "MouthMask", "GlassesType", "Expression"})
            QVERIFY(record.value(attribute).isDouble());
        uuids.append(record.value("UUId"));
    }
    // Records asked for by id do not depend on the search and do not replace it: the matched list
    // below still pages over it. The request says "WithBackgroud" while the record answers with
    // "Background"; these are two different members.
    const QJsonArray fullRecords
        = at(send(route, "AI_getSnapedFacesById", {{"UUIds", uuids}, {"WithFaceImage", 1}, {"WithBackgroud", 1}}),
             "data/SnapedFaceInfo")
              .toArray();
    QCOMPARE(fullRecords.size(), uuids.size());
    // Compares by position, so the answer has to keep the order of the ids asked for. With a step
    // of 7 the records 0, 7, 14, 21 and 28 of the 30 are looked at.
    for (int i = 0; i < fullRecords.size(); i += 7) {
        const QJsonObject record = fullRecords.at(i).toObject();
        const qint64 uuid = qint64(record.value("UUId").toDouble());
        QCOMPARE(uuid, qint64(uuids.at(i).toDouble()));
        QCOMPARE(FacePictureCodeReader::fromBytes(record.value("FaceImage").toString().toLatin1()),
                 (FacePictureCode{FacePictureCode::SnapshotFace, uuid}));
        QCOMPARE(FacePictureCodeReader::fromBytes(record.value("Background").toString().toLatin1()),
                 (FacePictureCode{FacePictureCode::SnapshotScene, uuid}));
    }
    // Matched only: every listed snapshot has its enrolled face.
    const QJsonArray matched
        = at(send(route, "AI_getSnapedFaces", {{"StartIndex", 0}, {"Count", 30}, {"MatchedFaces", 1}, {"SimpleInfo", 1}}),
             "data/SnapedFaceInfo")
              .toArray();
    // Half of the snapshots are configured as matched, so the filter has to leave some and drop
    // some. An empty list would pass the loop below without proving anything.
    QVERIFY(!matched.isEmpty() && matched.size() < kSnapshotsPerHour);
    for (const QJsonValue &record : matched)
        QVERIFY(record.toObject().value("Id").toDouble() > 0);
}

void tst_DevsimAiStore::changesShowOverTheOtherRoute_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("reader");
    QTest::addColumn<int>("faceId");     // modified, given extra pictures
    QTest::addColumn<int>("snapshotChannel"); // from 0: the picture enrolled
    // Each row has a face and a channel of its own, so the second does not build on the first
    // one's changes. Group 1 does grow by one face per row, and the test therefore counts it
    // before and after.
    QTest::newRow("written over http, read over sdk") << "http" << "sdk" << 102 << 0;
    QTest::newRow("written over sdk, read over http") << "sdk" << "http" << 103 << 1;
}

void tst_DevsimAiStore::changesShowOverTheOtherRoute()
{
    QFETCH(QString, writer);
    QFETCH(QString, reader);
    QFETCH(int, faceId);
    QFETCH(int, snapshotChannel);
    // Empties the list of requests, so that the AI_addFaces found at the end is the one sent by
    // this row.
    control({{"cmd", "ai_requests"}, {"device", kDevice}, {"clear", true}});

    // Modify: the new name is held and read back.
    const QString name = QStringLiteral("Renamed %1").arg(faceId);
    const QJsonObject modified = send(writer, "AI_modifyFaces", {{"FaceInfo", QJsonArray{QJsonObject{
                                                                     {"Id", faceId}, {"GrpId", 2}, {"Name", name},
                                                                     {"Age", 41}}}},
                                                                 {"count", 1}});
    // Changes answer with one code per face, in the order sent, so a batch can succeed in part.
    // The added pair below gives 0 for the face enrolled and 1 for the one in group 9, which does
    // not exist.
    QCOMPARE(at(modified, "data/Result"), QJsonValue(QJsonArray{0}));
    QCOMPARE(at(send(reader, "AI_getAddedFacesById", {{"FacesId", QJsonArray{faceId}}}), "data/FaceInfo/0/Name"),
             QJsonValue(name));

    // Add: a snapshot's picture enrolled into group 1; an unknown group is refused.
    const QJsonObject groupSearch{{"FaceInfo", QJsonArray{QJsonObject{{"GrpId", 1}}}}};
    const int groupBefore = at(send(reader, "AI_searchAddedFaces", groupSearch), "data/Count").toInt();
    send(writer, "AI_searchSnapedFaces", {{"StartTime", today("10:00:00")}, {"EndTime", today("10:59:59")},
                                          {"Chn", QJsonArray{snapshotChannel}}});
    // The full record brings the picture to enroll. Its code still names the snapshot afterwards,
    // so the new face can be recognised by this snapshot's id and not by an id of its own.
    const QJsonObject snapshot = at(send(writer, "AI_getSnapedFaces", {{"StartIndex", 3}, {"Count", 1}, {"SimpleInfo", 0}}),
                                    "data/SnapedFaceInfo/0")
                                     .toObject();
    const qint64 snapshotId = qint64(snapshot.value("UUId").toDouble());
    const QJsonObject added = send(writer, "AI_addFaces",
                                   {{"FaceInfo", QJsonArray{QJsonObject{{"GrpId", 1}, {"Name", "New face"},
                                                                        {"Image1", snapshot.value("FaceImage")}},
                                                            QJsonObject{{"GrpId", 9}, {"Name", "Nowhere"}}}}});
    QCOMPARE(at(added, "data/Result"), QJsonValue(QJsonArray{0, 1}));
    const double newId = at(added, "data/Id/0").toDouble();
    // Looks into the store through the control connection, independently of both routes. If the
    // new id is not there, held stays empty and the checks below fail.
    const QJsonObject store = control({{"cmd", "ai_store"}, {"device", kDevice}, {"pictures", true}});
    QJsonObject held;
    for (const QJsonValue &face : store.value("faces").toArray()) {
        if (face.toObject().value("Id").toDouble() == newId)
            held = face.toObject();
    }
    QCOMPARE(held.value("GrpId"), QJsonValue(1));
    QCOMPARE(FacePictureCodeReader::fromBytes(held.value("Image1").toString().toLatin1()),
             (FacePictureCode{FacePictureCode::SnapshotFace, snapshotId}));
    QCOMPARE(at(send(reader, "AI_searchAddedFaces", groupSearch), "data/Count").toInt(), groupBefore + 1);

    // Extra pictures: two added, one removed by its "Id".
    const QString picture = at(send(reader, "AI_getAddedFacesById", {{"FacesId", QJsonArray{101}}}),
                               "data/FaceInfo/0/Image1").toString();
    const QJsonObject extras = send(writer, "AI_addExtraFaces",
                                    {{"Count", 2},
                                     {"ExtFaceInfo", QJsonArray{QJsonObject{{"Id", -1}, {"FaceId", faceId}, {"Image", picture}},
                                                                QJsonObject{{"Id", -1}, {"FaceId", faceId}, {"Image", picture}}}}});
    QCOMPARE(at(extras, "data/Result"), QJsonValue(QJsonArray{0, 0}));
    QCOMPARE(at(extras, "data/Count"), QJsonValue(2));
    // Both extra pictures belong to one face and are equal, so just their own ids tell them apart.
    // Reading keptId back shows that the right one was removed.
    const QJsonValue removedId = at(extras, "data/Id/0");
    const QJsonValue keptId = at(extras, "data/Id/1");
    QCOMPARE(at(send(writer, "AI_deleteExtraFaces", {{"Count", 1}, {"ExtFaceInfo", QJsonArray{QJsonObject{{"Id", removedId}}}}}),
                "data/Result"),
             QJsonValue(QJsonArray{0}));
    const QJsonObject left = send(reader, "AI_getExtraFaces", {{"FaceId", faceId}, {"WithImage", 1}});
    QCOMPARE(at(left, "data/Count"), QJsonValue(1));
    QCOMPARE(at(left, "data/ExtFaceInfo/0/Id"), keptId);
    QCOMPARE(at(left, "data/ExtFaceInfo/0/Image"), QJsonValue(picture));
    int heldExtras = 0;
    // The list covers the extra pictures of other faces too, such as the two of face 101, so the
    // ones of this row's face are counted.
    for (const QJsonValue &extra : control({{"cmd", "ai_store"}, {"device", kDevice}}).value("extra_faces").toArray())
        heldExtras += extra.toObject().value("FaceId").toInt() == faceId ? 1 : 0;
    QCOMPARE(heldExtras, 1);

    // The requests as received: their route, pictures as sizes only.
    const QJsonArray requests = control({{"cmd", "ai_requests"}, {"device", kDevice}}).value("requests").toArray();
    QJsonObject addRequest;
    for (const QJsonValue &request : requests) {
        if (request.toObject().value("msgType") == QLatin1String("AI_addFaces"))
            addRequest = request.toObject();
    }
    QCOMPARE(addRequest.value("route").toString(), writer);
    const QString shownPicture = at(addRequest, "data/FaceInfo/0/Image1").toString();
    QVERIFY2(shownPicture.startsWith('<') && shownPicture.endsWith(" bytes>"), qPrintable(shownPicture));
}

void tst_DevsimAiStore::aiFailAnswersTheNextRequest_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("given");
    QTest::newRow("http, Result 3") << "http" << "Result" << QJsonValue(3);
    QTest::newRow("sdk, Result 3") << "sdk" << "Result" << QJsonValue(3);
    QTest::newRow("http, result error") << "http" << "result" << QJsonValue("error");
    QTest::newRow("sdk, result -1") << "sdk" << "result" << QJsonValue(-1);
}

void tst_DevsimAiStore::aiFailAnswersTheNextRequest()
{
    QFETCH(QString, route);
    QFETCH(QString, key);
    QFETCH(QJsonValue, given);
    // The failure is set for one message type. It has to outlast the request of another type sent
    // next and be used up by the first AI_getGroupConfig after it.
    QVERIFY(control({{"cmd", "ai_fail"}, {"device", kDevice}, {"msgType", "AI_getGroupConfig"}, {key, given}})
                .value("ok")
                .toBool());
    // Another msgType is not touched.
    QCOMPARE(at(send(route, "AI_getExtraFaces", {{"FaceId", 101}}), "data/Result"), QJsonValue(0));
    const QJsonObject failed = send(route, "AI_getGroupConfig", {});
    // The spelling decides the place: "Result" is set inside "data", "result" on the envelope
    // beside it.
    QCOMPARE(at(failed, key == "Result" ? "data/Result" : "result"), given);
    QVERIFY(!at(failed, "data/Group").isArray());
    // A scripted failure still echoes the MsgId, which is how a sender matches an answer to its
    // request.
    QVERIFY(at(failed, "data/MsgId").toString().startsWith("Test_AI_getGroupConfig"));
    // Only the next one.
    const QJsonObject again = send(route, "AI_getGroupConfig", {});
    QCOMPARE(at(again, "data/Result"), QJsonValue(0));
    QCOMPARE(at(again, "data/Group").toArray().size(), 3);
}

void tst_DevsimAiStore::faceParamFaults()
{
    const QJsonObject first{{"msgType", "AI_getExtraFaces"}, {"data", QJsonObject{{"MsgId", "first_Zelvo"}, {"FaceId", 101}}}};
    const QJsonObject second{{"msgType", "AI_getExtraFaces"}, {"data", QJsonObject{{"MsgId", "second_Zelvo"}, {"FaceId", 101}}}};
    // Gives an empty text for an answer that is not JSON or has no id, so such an answer fails a
    // comparison with an expected id.
    auto msgIdOf = [](const QByteArray &answer) {
        return QJsonDocument::fromJson(answer).object().value("data").toObject().value("MsgId").toString();
    };

    // Dropped: the next message is answered, the dropped one never.
    QVERIFY(control({{"cmd", "face_param"}, {"device", kDevice}, {"fault", "drop"}}).value("ok").toBool());
    int before = m_param.size();
    QByteArray text = QJsonDocument(first).toJson(QJsonDocument::Compact);
    // Points into text, which has to stay unchanged to the end of the test: the delayed step sends
    // this same record again.
    AlarmParamMessageRecord record{};
    record.Json = text.constData();
    record.Length = quint32(text.size());
    // Sent directly, because sendSdkRaw would sit out its whole wait for an answer that does not
    // come.
    QCOMPARE(KTNetSendAlarmParamJson(m_paramChannel, &record), 0);
    QCOMPARE(msgIdOf(sendSdkRaw(second, before)), QStringLiteral("second_Zelvo"));
    // Two messages went out and one answer came, so the dropped one left nothing behind.
    QCOMPARE(m_param.size(), before + 1);

    // A body that is not JSON, once.
    QVERIFY(control({{"cmd", "face_param"}, {"device", kDevice}, {"fault", "non_json"}}).value("ok").toBool());
    before = m_param.size();
    const QByteArray garbled = sendSdkRaw(first, before);
    QVERIFY(!garbled.isEmpty());
    QJsonParseError error;
    QJsonDocument::fromJson(garbled, &error);
    QVERIFY(error.error != QJsonParseError::NoError);
    // The garbled answer took index before, so the next one is expected one place further on. That
    // it reads normally shows that the fault applied once.
    QCOMPARE(msgIdOf(sendSdkRaw(second, before + 1)), QStringLiteral("second_Zelvo"));

    // Delayed: a later message overtakes it; released, it follows.
    QVERIFY(control({{"cmd", "face_param"}, {"device", kDevice}, {"fault", "delay"}, {"delay_ms", 600000}})
                .value("ok")
                .toBool());
    // The delay set above is ten minutes. The step does not wait for it to run out: the release
    // command further down ends it.
    before = m_param.size();
    QCOMPARE(KTNetSendAlarmParamJson(m_paramChannel, &record), 0);
    QCOMPARE(msgIdOf(sendSdkRaw(second, before)), QStringLiteral("second_Zelvo"));
    QCOMPARE(m_param.size(), before + 1);
    QCOMPARE(control({{"cmd", "face_param"}, {"device", kDevice}, {"fault", "none"}, {"release", true}})
                 .value("released")
                 .toInt(),
             1);
    // The released answer arrives over the channel after the control reply has returned, so it has
    // to be waited for. It lands at before + 1, behind the message that overtook it.
    QTRY_COMPARE_WITH_TIMEOUT(m_param.size(), before + 2, kWaitMs);
    QCOMPARE(msgIdOf(m_param.all().at(before + 1)), QStringLiteral("first_Zelvo"));

    // A scripted answer overrides the store until cleared.
    QVERIFY(control({{"cmd", "face_param_reply"}, {"device", kDevice}, {"text", "{\"result\":7}"}}).value("ok").toBool());
    // The count is read before the send, as the argument of the call. The scripted text is
    // compared byte for byte, so it must not be parsed and written anew on the way.
    QCOMPARE(sendSdkRaw(first, m_param.size()), QByteArray("{\"result\":7}"));
    QVERIFY(control({{"cmd", "face_param_reply"}, {"device", kDevice}, {"clear", true}}).value("ok").toBool());
    QCOMPARE(msgIdOf(sendSdkRaw(first, m_param.size())), QStringLiteral("first_Zelvo"));
}

void tst_DevsimAiStore::httpSideEdges_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("scripted"); // script_http answers the path with {"data": {"Result": 5}}
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonValue>("result"); // "data/Result" of the answer; null: not looked at
    // Would rename face 101 if it reached the store. The test ends by reading that name back, so
    // the scripted row also proves that the store did not see the request.
    const QByteArray modify
        = R"({"msgType":"AI_modifyFaces","data":{"MsgId":"x_Zelvo","FaceInfo":[{"Id":101,"Name":"Changed"}]}})";
    QTest::newRow("the store answers") << QByteArray("/API/AI/FDGroup/Get")
                                       << QByteArray(R"({"data":{"MsgId":"x_Zelvo"}})") << false << 200
                                       << QJsonValue(0);
    QTest::newRow("a scripted answer goes before the store")
        << QByteArray("/API/AI/Faces/Modify") << modify << true << 200 << QJsonValue(5);
    QTest::newRow("a body that is not JSON") << QByteArray("/API/AI/Faces/Modify") << QByteArray("Name=Changed")
                                             << false << 400 << QJsonValue();
    QTest::newRow("a match of no snapshot")
        << QByteArray("/API/AI/MatchAddedFaces/Get") << QByteArray(R"({"data":{"MsgId":"x_Zelvo"}})") << false << 200
        << QJsonValue(0);
    // A compare face as large as a camera's picture: beyond the megabyte
    // other paths take.
    const QByteArray large = R"({"msgType":"AI_addCompareFaces","data":{"MsgId":"x_Zelvo","Count":1,"WithImage":0,)"
                             R"("FaceInfo":[{"Id":-1,"GrpId":1,"Image1":")"
        + QByteArray(3 * 1024 * 1024, 'A') + R"("}]}})";
    // Three megabytes of the letter A: the row is about the size of the body. The expected result
    // is an array because one face was sent and each gets its own code.
    QTest::newRow("pictures of several megabytes") << QByteArray("/API/AI/CompareFaces/Add") << large << false << 200
                                                   << QJsonValue(QJsonArray{0});
    QTest::newRow("an operation the device lacks") << QByteArray("/API/AI/Nothing/Get")
                                                   << QByteArray(R"({"data":{"MsgId":"x_Zelvo"}})") << false << 404
                                                   << QJsonValue();
}

void tst_DevsimAiStore::httpSideEdges()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    QFETCH(bool, scripted);
    QFETCH(int, status);
    QFETCH(QJsonValue, result);
    control({{"cmd", "ai_requests"}, {"device", kDevice}, {"clear", true}});
    if (scripted)
        QVERIFY(m_devsim.scriptHttp(kDevice, path, 200, QJsonObject{{"data", QJsonObject{{"Result", 5}}}}));
    const HttpConnection::Reply reply = m_http.post(path, body, m_sessionHeaders, kWaitMs);
    // The script is taken back before the first check of the reply, so a failing check cannot
    // leave it in place for the rows that follow.
    if (scripted)
        QVERIFY(m_devsim.clearHttpScript(kDevice, path));
    QCOMPARE(reply.status, status);
    // Every AI request the device took is listed, whoever answered it.
    const QJsonArray listed = control({{"cmd", "ai_requests"}, {"device", kDevice}}).value("requests").toArray();
    // A request the device took is listed once, also when the script answered it. The rows
    // answered with 400 or 404 leave no entry.
    QCOMPARE(listed.size(), status == 200 ? 1 : 0);
    if (!result.isNull())
        QCOMPARE(at(reply.json(), "data/Result"), result);
    // Nothing but the store's own answer changes the store.
    QCOMPARE(at(send("http", "AI_getAddedFacesById", {{"FacesId", QJsonArray{101}}}), "data/FaceInfo/0/Name"),
             QJsonValue("Ada"));
}

void tst_DevsimAiStore::faceReportCarriesStoreRecords()
{
    // Reports need a receiver of their own: the main channel sets no report callback, and here the
    // two head bytes are wanted together with the body.
    ParamAnswers reports;
    AlarmSessionRecord request{};
    request.ReportCallback = &ParamAnswers::onReport;
    request.StatusCallback = &ParamAnswers::onStatus;
    request.User = &reports;
    KTNetHandle channel = KTNetStartAlarmRequestInfo(m_login, &request);
    QVERIFY(channel != 0);
    QTRY_COMPARE_WITH_TIMEOUT(control({{"cmd", "face_param_log"}, {"device", kDevice}}).value("report_channels").toInt(),
                              1, kWaitMs);
    // 101 and 201 are faces the store holds, while -1 asks for a person matched to nobody. The
    // object entries are types, of which 6 is the highest accepted.
    const QJsonObject sent = control({{"cmd", "face_report"}, {"device", kDevice},
                                      {"store", QJsonObject{{"channel", 3}, {"faces", QJsonArray{101, 201, -1}},
                                                            {"objects", QJsonArray{1, 6}}}}});
    QVERIFY2(sent.value("ok").toBool(), qPrintable(QJsonDocument(sent).toJson()));
    // "sent" is 1 although two reports arrive: faces and objects of one command come as separate
    // reports, faces first.
    QCOMPARE(sent.value("sent").toInt(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 2, kWaitMs);
    const QByteArray faces = reports.all().at(0);
    const QByteArray objects = reports.all().at(1);
    // The first byte of the head tells the kinds apart, 1 for faces and 2 for objects. The length
    // is given explicitly because the expected bytes are no readable text.
    QCOMPARE(faces.left(2), QByteArray("\x01\x04", 2));
    QCOMPARE(objects.left(2), QByteArray("\x02\x04", 2));

    struct Expected
    {
        double id;
        double group;
        QString name;
    };
    const QList<Expected> expected{{101, 2, "Ada"}, {201, 3, "Dale"}, {-1, -1, QString()}};
    const QJsonArray faceRecords = QJsonDocument::fromJson(faces.mid(2)).object().value("FaceInfo").toArray();
    QCOMPARE(faceRecords.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QJsonObject record = faceRecords.at(i).toObject();
        // The command named channel 3; records count channels from 0.
        QCOMPARE(record.value("Chn").toInt(), 2);
        QCOMPARE(record.value("Id").toDouble(), expected.at(i).id);
        QCOMPARE(record.value("GrpId").toDouble(), expected.at(i).group);
        QCOMPARE(record.value("Name").toString(), expected.at(i).name);
        const bool matched = expected.at(i).id > 0;
        // Comparing the two truth values checks both directions: a matched face scores at least
        // 70, and the stranger has to stay below it.
        QCOMPARE(record.value("Similarity").toDouble() >= 70, matched);
        const qint64 uuid = qint64(record.value("UUId").toDouble());
        // "Image2" is the picture just taken and "Image1" the enrolled face it was matched to,
        // which a stranger's record leaves out.
        QCOMPARE(FacePictureCodeReader::fromBytes(record.value("Image2").toString().toLatin1()),
                 (FacePictureCode{FacePictureCode::SnapshotFace, uuid}));
        QCOMPARE(record.contains("Image1"), matched);
        if (matched)
            QCOMPARE(FacePictureCodeReader::fromBytes(record.value("Image1").toString().toLatin1()),
                     (FacePictureCode{FacePictureCode::EnrolledFace, qint64(expected.at(i).id)}));
        QVERIFY(record.value("EndTime").toDouble() >= record.value("StartTime").toDouble());
    }
    const QJsonArray objectRecords = QJsonDocument::fromJson(objects.mid(2)).object().value("SnapedObjInfo").toArray();
    QCOMPARE(objectRecords.size(), 2);
    QCOMPARE(objectRecords.at(1).toObject().value("Type").toInt(), 6);
    const qint64 objectId = qint64(objectRecords.at(0).toObject().value("UUId").toDouble());
    QCOMPARE(FacePictureCodeReader::fromBytes(objectRecords.at(0).toObject().value("ObjectImage").toString().toLatin1()),
             (FacePictureCode{FacePictureCode::Object, objectId}));
    // The control reply lists the records with their pictures as sizes.
    QVERIFY(at(sent, "faces/0/Image2").toString().endsWith(" bytes>"));

    // Pushed snapshots are kept: found by id afterwards.
    const QJsonObject byId = send("http", "AI_getSnapedFacesById",
                                  {{"UUIds", QJsonArray{faceRecords.at(2).toObject().value("UUId")}}});
    QCOMPARE(at(byId, "data/Count"), QJsonValue(1));
    QCOMPARE(at(byId, "data/SnapedFaceInfo/0/Id"), QJsonValue(-1));

    // Refused: a face id the store does not hold, an object type beyond 6.
    QVERIFY(!control({{"cmd", "face_report"}, {"device", kDevice}, {"store", QJsonObject{{"faces", QJsonArray{77}}}}})
                 .value("ok")
                 .toBool());
    QVERIFY(!control({{"cmd", "face_report"}, {"device", kDevice}, {"store", QJsonObject{{"objects", QJsonArray{7}}}}})
                 .value("ok")
                 .toBool());
    QCOMPARE(KTNetStopAlarmRequestInfo(&channel), 0);
}

void tst_DevsimAiStore::refusedConfigurations_data()
{
    QTest::addColumn<QJsonObject>("ai");
    // A valid group shared by several rows, so that each of them is wrong in a single respect.
    const QJsonArray group{QJsonObject{{"Id", 1}, {"Name", "Staff"}}};
    QTest::newRow("a face of no group")
        << QJsonObject{{"groups", group}, {"faces", QJsonArray{QJsonObject{{"Id", 5}, {"GrpId", 2}}}}};
    QTest::newRow("two groups of one id")
        << QJsonObject{{"groups", QJsonArray{group.at(0), QJsonObject{{"Id", 1}, {"Name", "Twice"}}}}};
    QTest::newRow("two faces of one id")
        << QJsonObject{{"groups", group},
                       {"faces", QJsonArray{QJsonObject{{"Id", 5}, {"GrpId", 1}}, QJsonObject{{"Id", 5}, {"GrpId", 1}}}}};
    // An hour has 3600 seconds, so 3601 snapshots could not each begin in a second of their own.
    QTest::newRow("more snapshots than seconds")
        << QJsonObject{{"snapshots", QJsonObject{{"per_hour", 3601}}}};
    QTest::newRow("snapshots on a channel the device lacks")
        << QJsonObject{{"snapshots", QJsonObject{{"per_hour", 6}, {"channels", QJsonArray{5}}}}};
    QTest::newRow("a store beyond the room of its channels")
        << QJsonObject{{"snapshots", QJsonObject{{"channels", QJsonArray{1}},
                                                 {"store", QJsonObject{{"faces", 3000}, {"objects", 73}}}}}};
    QTest::newRow("a store ending before it begins")
        << QJsonObject{{"snapshots", QJsonObject{{"store", QJsonObject{{"faces", 10}, {"begin", "12:00:00"},
                                                                          {"end", "11:00:00"}}}}}};
}

// Starts the simulator as a plain process because it is meant to exit. If it accepted the
// configuration it would go on running and the wait would fail. A nonzero exit code can have many
// causes, so its error output also has to name the "ai" part.
void tst_DevsimAiStore::refusedConfigurations()
{
    QFETCH(QJsonObject, ai);
    QTemporaryDir folder;
    QFile file(folder.filePath("config.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{
                                 {"devices", QJsonArray{QJsonObject{{"id", "bad"}, {"channels", 4}, {"ai", ai}}}}})
                   .toJson());
    // Closing writes out what is still buffered, before the other process reads the file.
    file.close();
    QProcess devsim;
    devsim.start(qEnvironmentVariable("ZELVO_BIN_DIR") + "/devsim",
                 {"--config", file.fileName(), "--ports-file", folder.filePath("ports.json")});
    QVERIFY(devsim.waitForFinished(kWaitMs));
    QVERIFY(devsim.exitCode() != 0);
    const QByteArray said = devsim.readAllStandardError();
    QVERIFY2(said.contains("\"ai\""), said.constData());
}

void tst_DevsimAiStore::demoRecorderHoldsFacesAndSnapshots()
{
    // The demo as the client tests run it.
    const QJsonObject demo = DemoConfig::small(320, 160);
    QVERIFY(!demo.isEmpty());
    // A simulator beside the shared one. Its commands go through its own control(), since the
    // class's control() speaks to m_devsim.
    DevsimProcess devsim;
    QVERIFY2(devsim.start(demo), qPrintable(devsim.errorText()));
    const QJsonObject store = devsim.control({{"cmd", "ai_store"}, {"device", "nvr16"}});
    // The attendance screen's groups: Staff of 8, Guests of 3, Stranger and one more.
    QCOMPARE(store.value("groups").toArray().size(), 4);
    QMap<int, int> facesOfGroup;
    for (const QJsonValue &face : store.value("faces").toArray())
        ++facesOfGroup[face.toObject().value("GrpId").toInt()];
    QCOMPARE(facesOfGroup.value(1), 8);
    QCOMPARE(facesOfGroup.value(2), 3);
    // Today's sightings, every one inside the demo's recordings.
    QCOMPARE(devsim.control({{"cmd", "ai_sightings"}, {"device", "nvr16"}}).value("held").toInt(), 14);
    QVERIFY(store.value("faces").toArray().size() > 30);
    QVERIFY(!store.value("extra_faces").toArray().isEmpty());

    ProtocolClient client;
    QVERIFY(client.connectTo(devsim.devicePort("nvr16")));
    const QJsonObject http = client.login("admin", "Demo2024!").value("http").toObject();
    HttpConnection connection;
    QVERIFY(connection.open(devsim.httpPort("nvr16")));
    const QJsonObject search{{"msgType", "AI_searchSnapedFaces"},
                             {"data", QJsonObject{{"MsgId", "Demo_Zelvo"}, {"StartTime", today("08:00:00")},
                                                  {"EndTime", today("11:59:59")}, {"Chn", QJsonArray{0, 1}}}}};
    const HttpConnection::Reply reply = connection.post(
        "/API/AI/SnapedFaces/Search", QJsonDocument(search).toJson(QJsonDocument::Compact),
        "X-csrftoken: " + http.value("token").toString().toLatin1() + "\r\nCookie: "
            + http.value("cookie").toString().toLatin1() + "\r\n",
        kWaitMs);
    QCOMPARE(reply.status, 200);
    QVERIFY2(at(reply.json(), "data/Count").toInt() > 30, reply.body.constData());
}

void tst_DevsimAiStore::recorderWithoutHttpSideAnswersOverSdk()
{
    StatusRecorder statuses;
    KTNetHandle login = startLoginAndWait(m_devsim.devicePort(kSdkOnlyDevice), "admin", kPassword, statuses, kWaitMs);
    QVERIFY(login != 0);
    ParamAnswers answers;
    AlarmSessionRecord request{};
    request.DataCallback = &ParamAnswers::onData;
    request.StatusCallback = &ParamAnswers::onStatus;
    request.User = &answers;
    KTNetHandle channel = KTNetStartAlarmParamInfo(login, &request);
    QVERIFY(channel != 0);
    QTRY_COMPARE_WITH_TIMEOUT(
        control({{"cmd", "face_param_log"}, {"device", kSdkOnlyDevice}}).value("param_channels").toInt(), 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(answers.opened, kWaitMs);
    // Does for this local channel what sendSdkRaw does for a Link: count the answers, send, wait
    // for one more and take the one at the old count. A refused send or no answer gives an empty
    // object.
    auto ask = [&](const QString &msgType, QJsonObject data) {
        data.insert("MsgId", "Other_" + msgType + "_Zelvo");
        const QByteArray text
            = QJsonDocument(QJsonObject{{"msgType", msgType}, {"data", data}}).toJson(QJsonDocument::Compact);
        const int before = answers.size();
        AlarmParamMessageRecord message{};
        message.Json = text.constData();
        message.Length = quint32(text.size());
        if (KTNetSendAlarmParamJson(channel, &message) != 0
            || !QTest::qWaitFor([&] { return answers.size() > before; }, kWaitMs))
            return QJsonObject();
        return QJsonDocument::fromJson(answers.all().at(before)).object();
    };
    const QJsonObject day{{"StartTime", today("00:00:00")}, {"EndTime", today("23:59:59")}, {"Chn", QJsonArray{0}}};
    QCOMPARE(at(ask("AI_getGroupConfig", {}), "data/Group").toArray().size(), 3);
    QCOMPARE(at(ask("AI_searchSnapedFaces", day), "data/Count"), QJsonValue(kSnapshotsPerHour));
    const QJsonObject own = ask("AI_getSnapedFaces", {{"StartIndex", 0}, {"Count", 1}, {"SimpleInfo", 1}});
    // The same configuration, snapshots of its own: the ids tell the recorders apart.
    send("http", "AI_searchSnapedFaces", day);
    const QJsonObject other = send("http", "AI_getSnapedFaces", {{"StartIndex", 0}, {"Count", 1}, {"SimpleInfo", 1}});
    // Equal times but different ids: where the snapshots fall follows from the shared
    // configuration, while the ids belong to the recorder.
    QCOMPARE(at(own, "data/SnapedFaceInfo/0/StartTime"), at(other, "data/SnapedFaceInfo/0/StartTime"));
    QVERIFY(at(own, "data/SnapedFaceInfo/0/UUId") != at(other, "data/SnapedFaceInfo/0/UUId"));
    // Neither finds the other's snapshot.
    QCOMPARE(at(ask("AI_getSnapedFacesById", {{"UUIds", QJsonArray{at(other, "data/SnapedFaceInfo/0/UUId")}}}),
                "data/Count"),
             QJsonValue(0));
    QCOMPARE(KTNetStopAlarmParamInfo(&channel), 0);
    KTNetConnectionStop(&login);
}

void tst_DevsimAiStore::logsShowNoPersonalData()
{
    // These texts do not occur in storeConfig, so a hit in the log would come from the request
    // this test sends.
    const QString name = QStringLiteral("Zebulon Quartz");
    const QString phone = QStringLiteral("555-9876");
    const QString idCode = QStringLiteral("ID-778899");
    const QString picture = QString::fromLatin1(FacePicture::jpeg({FacePictureCode::SnapshotFace, 99}).toBase64());
    LogCapture capture(LogCapture::Everything);
    // A simulator of its own with every log line of its own on.
    const QByteArray rules = qgetenv("QT_LOGGING_RULES");
    // The variable is set just around the start and put back before QVERIFY2, which returns on
    // failure and would leave it changed for the tests that follow.
    qputenv("QT_LOGGING_RULES", "zelvo.devsim.debug=true");
    DevsimProcess devsim;
    const bool started = devsim.start(storeConfig());
    qputenv("QT_LOGGING_RULES", rules);
    QVERIFY2(started, qPrintable(devsim.errorText()));
    ProtocolClient client;
    QVERIFY(client.connectTo(devsim.devicePort(kDevice)));
    const QJsonObject http = client.login("admin", kPassword).value("http").toObject();
    HttpConnection connection;
    QVERIFY(connection.open(devsim.httpPort(kDevice)));
    const QByteArray headers = "X-csrftoken: " + http.value("token").toString().toLatin1() + "\r\nCookie: "
        + http.value("cookie").toString().toLatin1() + "\r\n";
    const QJsonObject add{{"msgType", "AI_addFaces"},
                          {"data", QJsonObject{{"MsgId", "Log_Zelvo"},
                                               {"FaceInfo", QJsonArray{QJsonObject{
                                                                {"GrpId", 1}, {"Name", name}, {"Phone", phone},
                                                                {"IdCode", idCode}, {"Image1", picture}}}}}}};
    const HttpConnection::Reply added
        = connection.post("/API/AI/Faces/Add", QJsonDocument(add).toJson(QJsonDocument::Compact), headers, kWaitMs);
    QCOMPARE(at(added.json(), "data/Result"), QJsonValue(QJsonArray{0}));
    const QJsonObject read{{"msgType", "AI_getAddedFacesById"},
                           {"data", QJsonObject{{"MsgId", "Log_Zelvo"}, {"FacesId", at(added.json(), "data/Id")}}}};
    const HttpConnection::Reply held
        = connection.post("/API/AI/AddedFaces/GetById", QJsonDocument(read).toJson(QJsonDocument::Compact), headers,
                          kWaitMs);
    QCOMPARE(at(held.json(), "data/FaceInfo/0/Name"), QJsonValue(name));
    // Stop the simulator and finish the capture before the lines are examined, so that late output
    // is not missed.
    devsim.stop();
    capture.finish();
    // Logging was on: the requests left their lines.
    QVERIFY(LogCapture::lines().filter("AI_addFaces over http").size() == 1);
    // The first 48 characters of the picture's Base64 text are enough to recognise it, even in a
    // line that shows just its beginning.
    LogCapture::verifyNoneShown({name, phone, idCode, picture.left(48)});
}

namespace {

// The age bands of the face search's "fAttrAge", by their first year.
int ageBandOf(int age)
{
    // The result is the last band whose first year the age has reached: 17 gives 0, 18 gives 1, 35
    // gives 3, and 51 or more gives 6. A negative age would also give 0, so the caller sorts out
    // unknown ages first.
    const int firstYears[] = {0, 18, 26, 31, 36, 41, 51};
    int band = 0;
    for (int b = 0; b < 7; ++b) {
        if (age >= firstYears[b])
            band = b;
    }
    return band;
}

// Whether a short record passes the filters of a search request as the
// search's fields describe them: empty lists allow everything, a value the
// device could not tell (-1) passes no list.
bool passes(const QJsonObject &record, const QJsonObject &filter)
{
    // A key missing from the filter reads as an empty list and so allows everything. This lets one
    // function serve faces and objects, although their records have different members.
    auto allowed = [&filter](const char *key, int value) {
        const QJsonArray list = filter.value(key).toArray();
        return list.isEmpty() || list.contains(value);
    };
    const int age = record.value("fAttrAge").toInt();
    const qint64 start = qint64(record.value("StartTime").toDouble());
    // Reads the text's clock time as UTC, as the store does. A missing or unreadable time falls
    // back to the value given: 0 for the start and a very large one for the end, which leaves that
    // side open.
    auto seconds = [](const QJsonValue &text, qint64 fallback) {
        const QDateTime time = QDateTime::fromString(text.toString(), "yyyy-MM-dd hh:mm:ss");
        return time.isValid() ? QDateTime(time.date(), time.time(), Qt::UTC).toSecsSinceEpoch() : fallback;
    };
    // An unknown age stays -1 and is not sorted into a band, so it passes no age list.
    // "AlarmGroup" asks for a matched face as well as for its group. Both ends of the time range
    // are included.
    return allowed("Chn", record.value("Chn").toInt()) && allowed("Type", record.value("Type").toInt())
        && allowed("Gender", record.value("Gender").toInt()) && allowed("MouthMask", record.value("MouthMask").toInt())
        && allowed("GlassesType", record.value("GlassesType").toInt())
        && allowed("Expression", record.value("Expression").toInt())
        && allowed("fAttrAge", age < 0 ? -1 : ageBandOf(age))
        && (filter.value("AlarmGroup").toArray().isEmpty()
            || (record.value("Id").toDouble() > 0 && filter.value("AlarmGroup").toArray().contains(record.value("GrpId"))))
        && start >= seconds(filter.value("StartTime"), 0) && start <= seconds(filter.value("EndTime"), 1LL << 40);
}

QStringList uuidsOf(const QJsonArray &records)
{
    // The ids become text by way of qint64, because QString::number of a double would shorten
    // large ids to a few digits. Lists made here keep the order of the records, so comparing two
    // of them checks the order too.
    QStringList uuids;
    for (const QJsonValue &record : records)
        uuids.append(QString::number(qint64(record.toObject().value("UUId").toDouble())));
    return uuids;
}

// Whose face a snapshot shows: its matched enrolled face, else its own.
QString personOf(const QJsonObject &record)
{
    // The word in front keeps a face and a snapshot of the same number apart when the result
    // serves as a key.
    return record.value("Id").toDouble() > 0 ? QStringLiteral("face %1").arg(qint64(record.value("Id").toDouble()))
                                              : QStringLiteral("snapshot %1").arg(qint64(record.value("UUId").toDouble()));
}

QJsonObject wholeDay()
{
    return QJsonObject{{"StartTime", today("00:00:00")}, {"EndTime", today("23:59:59")}, {"Chn", QJsonArray{}}};
}

// The first three hours of the dense store, a quarter of it: the filters'
// ground.
QJsonObject firstHours()
{
    // The search includes its end, so the range stops at 10:59:59; an event starting at 11:00:00
    // belongs to the hour after it.
    return QJsonObject{{"StartTime", today("08:00:00")}, {"EndTime", today("10:59:59")}, {"Chn", QJsonArray{}}};
}

} // namespace

void tst_DevsimAiStore::searchFilters_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("objects");
    QTest::addColumn<QJsonObject>("filter"); // laid over a search of the first hours on every channel
    QTest::addColumn<bool>("narrows");       // the filter must leave some records out
    QTest::newRow("female") << "sdk" << false << QJsonObject{{"Gender", QJsonArray{1}}} << true;
    QTest::newRow("glasses") << "http" << false << QJsonObject{{"GlassesType", QJsonArray{1}}} << true;
    QTest::newRow("female with glasses")
        << "http" << false << QJsonObject{{"Gender", QJsonArray{1}}, {"GlassesType", QJsonArray{1}}} << true;
    QTest::newRow("either gender, told") << "sdk" << false << QJsonObject{{"Gender", QJsonArray{0, 1}}} << true;
    QTest::newRow("under 18") << "http" << false << QJsonObject{{"fAttrAge", QJsonArray{0}}} << true;
    // The range spans two bands of ageBandOf: band 2 begins at 26 and band 3 at 31 and ends before
    // 36.
    QTest::newRow("26 to 35") << "sdk" << false << QJsonObject{{"fAttrAge", QJsonArray{2, 3}}} << true;
    QTest::newRow("51 and over") << "http" << false << QJsonObject{{"fAttrAge", QJsonArray{6}}} << true;
    QTest::newRow("masked") << "http" << false << QJsonObject{{"MouthMask", QJsonArray{1}}} << true;
    QTest::newRow("smiling or laughing") << "sdk" << false << QJsonObject{{"Expression", QJsonArray{1, 2}}} << true;
    QTest::newRow("matched in group 2") << "http" << false << QJsonObject{{"AlarmGroup", QJsonArray{2}}} << true;
    // Channels count from 0 in searches, so 1 and 3 are channels 2 and 4.
    QTest::newRow("channels 2 and 4") << "sdk" << false << QJsonObject{{"Chn", QJsonArray{1, 3}}} << true;
    QTest::newRow("a half hour") << "http" << false
                                 << QJsonObject{{"StartTime", today("09:00:00")}, {"EndTime", today("09:29:59")}}
                                 << true;
    // Such a request names every filter without setting one. Empty lists and the plain values
    // beside them have to leave the result as if they were absent.
    QTest::newRow("empty lists filter nothing")
        << "http" << false
        << QJsonObject{{"Gender", QJsonArray{}}, {"fAttrAge", QJsonArray{}}, {"GlassesType", QJsonArray{}},
                       {"Expression", QJsonArray{}}, {"MouthMask", QJsonArray{}}, {"AlarmGroup", QJsonArray{}},
                       {"Similarity", -1}, {"WithRecord", 0}, {"Engine", 0}, {"count", 0}}
        << false;
    QTest::newRow("humans") << "sdk" << true << QJsonObject{{"Type", QJsonArray{1}}} << true;
    QTest::newRow("vehicles of two sources") << "http" << true << QJsonObject{{"Type", QJsonArray{2, 4}}} << true;
    QTest::newRow("objects of channel 3") << "http" << true << QJsonObject{{"Chn", QJsonArray{2}}} << true;
    QTest::newRow("every kind") << "sdk" << true << QJsonObject{{"Type", QJsonArray{}}, {"Engine", 0}} << false;
}

// Checks the device's filters against passes(): the unfiltered list is filtered here, and the
// device's answer to the same filter has to have the same ids in the same order.
void tst_DevsimAiStore::searchFilters()
{
    QFETCH(QString, route);
    QFETCH(bool, objects);
    QFETCH(QJsonObject, filter);
    QFETCH(bool, narrows);
    // The first hours unfiltered, listed once for every row.
    QJsonArray &all = objects ? m_denseObjects : m_denseFaces;
    // Goes through the reference into a member, so later rows find the list filled. After a failed
    // search it is still empty, and the next row tries again.
    if (all.isEmpty())
        all = searchAll("http", kDenseDevice, objects, firstHours());
    QCOMPARE(all.size(), (objects ? kDenseObjects : kDenseFaces) / 4);
    // The row's filter is laid over the base search key by key, so a row with its own "Chn" or
    // times replaces those of the first hours, and the others keep them.
    QJsonObject search = firstHours();
    for (auto it = filter.constBegin(); it != filter.constEnd(); ++it)
        search.insert(it.key(), it.value());
    QJsonArray expected;
    for (const QJsonValue &record : all) {
        if (passes(record.toObject(), search))
            expected.append(record);
    }
    // A filter that drops nothing, or everything, would let a device that ignores it or finds
    // nothing pass.
    if (narrows)
        QVERIFY2(!expected.isEmpty() && expected.size() < all.size(), qPrintable(QString::number(expected.size())));
    const QJsonArray found = searchAll(route, kDenseDevice, objects, search);
    QCOMPARE(found.size(), expected.size());
    QCOMPARE(uuidsOf(found), uuidsOf(expected));
}

void tst_DevsimAiStore::indexSlices_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("newestFirst");
    QTest::addColumn<qint64>("page"); // from 1, as the pager counts
    QTest::newRow("oldest first, page 1") << "http" << false << qint64(1);
    QTest::newRow("oldest first, the last page, partial") << "sdk" << false << qint64(2);
    QTest::newRow("oldest first, beyond the last page") << "http" << false << qint64(3);
    // Page 666666666 begins at 666666665 × 30 = 19999999950, which does not fit in 32 bits. An
    // index cut to that size would point somewhere else.
    QTest::newRow("oldest first, a typed page far beyond") << "sdk" << false << qint64(666666666);
    QTest::newRow("newest first, page 1") << "sdk" << true << qint64(1);
    QTest::newRow("newest first, the last page, partial") << "http" << true << qint64(2);
    QTest::newRow("newest first, beyond the last page") << "sdk" << true << qint64(3);
}

void tst_DevsimAiStore::indexSlices()
{
    QFETCH(QString, route);
    QFETCH(bool, newestFirst);
    QFETCH(qint64, page);
    // About 45 snapshots: one full page and one partial.
    const QJsonObject search{{"StartTime", today("08:00:00")}, {"EndTime", today("08:12:59")}, {"Chn", QJsonArray{0}}};
    const QJsonArray all = searchAll("http", kDenseDevice, false, search);
    const qint64 n = all.size();
    QVERIFY2(n > kPageSize && n < 2 * kPageSize, qPrintable(QString::number(n)));
    // The slice the pager asks for, counted in 64 bits.
    qint64 first = (page - 1) * kPageSize;
    qint64 end = first + kPageSize;
    // Newest first counts pages from the end of a list that is itself oldest first. With 45
    // records page 1 is 15 to 44, and page 2 is 0 to 14, its start raised from -15 to 0. Page 3
    // ends at -15, before the list begins, and is empty.
    if (newestFirst) {
        end = n - (page - 1) * kPageSize;
        first = qMax<qint64>(0, end - kPageSize);
    }
    QJsonArray expected;
    // Cuts the slice to the list. With 45 records, page 2 oldest first asks for 30 to 59 and
    // expects 30 to 44; a slice wholly outside expects nothing.
    for (qint64 i = qMax<qint64>(0, first); i < qMin(end, n); ++i)
        expected.append(all.at(int(i)));
    QCOMPARE(at(send(route, "AI_searchSnapedFaces", search, kDenseDevice), "data/Count"), QJsonValue(double(n)));
    // For a page beyond the start of the list the count would be negative and is sent as 0. Such
    // an empty request, like one past the end, still has to answer with Result 0.
    const QJsonObject reply = send(route, "AI_getSnapedFaces",
                                   {{"StartIndex", double(first)}, {"Count", double(qMax<qint64>(0, end - first))},
                                    {"SimpleInfo", 1}},
                                   kDenseDevice);
    QCOMPARE(at(reply, "data/Result"), QJsonValue(0));
    QCOMPARE(at(reply, "data/Count"), QJsonValue(expected.size()));
    QCOMPARE(uuidsOf(at(reply, "data/SnapedFaceInfo").toArray()), uuidsOf(expected));
    // Even the newest page is listed oldest first within itself: its last record is the newest of
    // the whole search. Turning the order round is left to whoever asked for the page.
    if (newestFirst && page == 1)
        QCOMPARE(uuidsOf(expected).last(), uuidsOf(all).last());
}

void tst_DevsimAiStore::compareSimilarity_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QStringList>("sources"); // what the compare faces are made from
    QTest::newRow("P's enrolled picture") << "http" << QStringList{"enrolled picture"};
    QTest::newRow("P's enrolled feature") << "sdk" << QStringList{"enrolled feature"};
    QTest::newRow("a snapshot picture of P") << "sdk" << QStringList{"snapshot picture"};
    QTest::newRow("a snapshot feature of P") << "http" << QStringList{"snapshot feature"};
    QTest::newRow("a compare face added from P's picture") << "http" << QStringList{"added compare face"};
    QTest::newRow("a stranger's snapshot") << "http" << QStringList{"stranger picture"};
    QTest::newRow("a picture devsim never drew") << "sdk" << QStringList{"foreign picture"};
    QTest::newRow("P and the stranger at once") << "sdk" << QStringList{"enrolled picture", "stranger picture"};
}

void tst_DevsimAiStore::compareSimilarity()
{
    QFETCH(QString, route);
    QFETCH(QStringList, sources);
    const QJsonObject hour{{"StartTime", today("10:00:00")}, {"EndTime", today("10:59:59")}, {"Chn", QJsonArray{0, 1}}};
    const QJsonArray plain = searchAll("http", kDevice, false, hour);
    QCOMPARE(plain.size(), 2 * kSnapshotsPerHour);
    // P: the person of the first matched snapshot; the stranger: the first
    // snapshot matched to nobody.
    QJsonObject ofP;
    QJsonObject ofStranger;
    for (const QJsonValue &value : plain) {
        const QJsonObject record = value.toObject();
        if (ofP.isEmpty() && record.value("Id").toDouble() > 0)
            ofP = record;
        if (ofStranger.isEmpty() && record.value("Id").toDouble() < 0)
            ofStranger = record;
    }
    QVERIFY(!ofP.isEmpty() && !ofStranger.isEmpty());
    const QJsonValue p = ofP.value("Id");
    // Short records hold no picture, so the full one is fetched by id, with its feature. Fetching
    // by id leaves the current search alone.
    auto snapshotFull = [&](const QJsonObject &record) {
        return at(send("http", "AI_getSnapedFacesById", {{"UUIds", QJsonArray{record.value("UUId")}}, {"WithFeature", 1}}),
                  "data/SnapedFaceInfo/0")
            .toObject();
    };
    // A plain gray picture without a code, so it belongs to no person the store knows.
    QByteArray foreign;
    {
        QImage picture(120, 150, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        QBuffer buffer(&foreign);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPEG");
    }

    // The compare faces, each with an "Id" of its own and whose face it is.
    QJsonArray faces;
    // Tells for each compared person which compare face should be reported as the match. The
    // foreign picture gets no entry, so no snapshot may score high against it.
    QMap<QString, QJsonValue> idOfPerson;
    for (int i = 0; i < sources.size(); ++i) {
        const QString &source = sources.at(i);
        QJsonObject face{{"Id", 900 + i}};
        QString person = "face " + QString::number(qint64(p.toDouble()));
        if (source == "enrolled picture") {
            // The whole enrolled record becomes the compare face, including its own "Id" in place
            // of 900 + i. The map below reads the id from the face afterwards and so is right
            // either way.
            face = at(send("http", "AI_getAddedFacesById", {{"FacesId", QJsonArray{p}}, {"WithImage", 1}}),
                      "data/FaceInfo/0")
                       .toObject();
        } else if (source == "enrolled feature") {
            face.insert("Feature", at(send("http", "AI_getAddedFacesById",
                                           {{"FacesId", QJsonArray{p}}, {"WithImage", 0}, {"WithFeature", 1}}),
                                      "data/FaceInfo/0/Feature"));
        } else if (source == "snapshot picture") {
            face.insert("Image1", snapshotFull(ofP).value("FaceImage"));
        } else if (source == "snapshot feature") {
            face.insert("Feature", snapshotFull(ofP).value("Feature"));
        } else if (source == "added compare face") {
            const QJsonValue picture = at(send("http", "AI_getAddedFacesById", {{"FacesId", QJsonArray{p}}}),
                                          "data/FaceInfo/0/Image1");
            const QJsonObject added = at(send(route, "AI_addCompareFaces",
                                              {{"Count", 1}, {"WithImage", 1}, {"WithFeature", 1},
                                               {"FaceInfo", QJsonArray{QJsonObject{{"Id", -1}, {"GrpId", 1},
                                                                                   {"Image1", picture}}}}}),
                                         "data/FaceInfo/0")
                                          .toObject();
            // The device knows its compare face by its "Id" alone.
            face = QJsonObject{{"Id", added.value("Id")}, {"MD5", added.value("MD5")}};
        } else if (source == "stranger picture") {
            face.insert("Image1", snapshotFull(ofStranger).value("FaceImage"));
            person = personOf(ofStranger);
        } else {
            face.insert("Image1", QString::fromLatin1(foreign.toBase64()));
            person.clear();
        }
        // Inserting an Undefined value into a QJsonObject removes the key, so a lookup that failed
        // above shows here as a missing member and not as a puzzling score later.
        QVERIFY2(face.contains("Image1") || face.contains("Feature") || face.contains("MD5"), qPrintable(source));
        faces.append(face);
        if (!person.isEmpty())
            idOfPerson.insert(person, face.value("Id"));
    }

    QJsonObject search = hour;
    search.insert("FaceInfo", faces);
    search.insert("count", faces.size());
    search.insert("WithRecord", 1);
    // A threshold of 0 keeps every snapshot, so the list must equal the plain one and each record
    // can be checked for its score.
    search.insert("Similarity", 0);
    search.insert("AlarmGroup", QJsonArray{});
    const QJsonArray scored = searchAll(route, kDevice, false, search);
    QCOMPARE(uuidsOf(scored), uuidsOf(plain));
    QStringList high;
    for (const QJsonValue &value : scored) {
        const QJsonObject record = value.toObject();
        const double score = record.value("Similarity").toDouble(-1);
        const QString person = personOf(record);
        // Compared persons score from 90 to below 99 and others from 0 to below 40. The threshold
        // of 80 used further down lies in the gap between them.
        if (idOfPerson.contains(person)) {
            QVERIFY2(score >= 90 && score < 99, qPrintable(person + ": " + QString::number(score)));
            QCOMPARE(record.value("MatchedId"), idOfPerson.value(person));
            high.append(uuidsOf({record}));
        } else {
            QVERIFY2(score >= 0 && score < 40, qPrintable(person + ": " + QString::number(score)));
        }
    }
    // With a known person at least one snapshot has to score high; with just the foreign picture
    // none may.
    QCOMPARE(high.isEmpty(), idOfPerson.isEmpty());

    // A threshold keeps exactly those of the compared persons.
    search.insert("Similarity", 80);
    const int count = at(send(route, "AI_searchSnapedFaces", search), "data/Count").toInt();
    QCOMPARE(count, high.size());
    const QJsonArray matched = at(send(route, "AI_getSnapedFaces",
                                       {{"StartIndex", 0}, {"Count", 100}, {"SimpleInfo", 1}, {"MatchedFaces", 1}}),
                                  "data/SnapedFaceInfo")
                                   .toArray();
    QCOMPARE(uuidsOf(matched), high);
}

void tst_DevsimAiStore::compareFacesAreKeptPerDevice()
{
    const QString picture = at(send("http", "AI_getAddedFacesById", {{"FacesId", QJsonArray{101}}}),
                               "data/FaceInfo/0/Image1")
                                .toString();
    const QString feature = at(send("http", "AI_getAddedFacesById",
                                    {{"FacesId", QJsonArray{102}}, {"WithImage", 0}, {"WithFeature", 1}}),
                               "data/FaceInfo/0/Feature")
                                .toString();
    QVERIFY(!picture.isEmpty() && !feature.isEmpty());
    // The sum is taken over the Base64 text as it is sent, not over the decoded picture or
    // feature.
    auto md5 = [](const QString &text) {
        return QString::fromLatin1(QCryptographicHash::hash(text.toLatin1(), QCryptographicHash::Md5).toHex());
    };
    // Tests that ran before may have left compare faces on this device, so the check at the end
    // looks at the growth.
    const int heldBefore = control({{"cmd", "ai_store"}, {"device", kDevice}}).value("compare_faces").toArray().size();
    const QJsonObject added = send("http", "AI_addCompareFaces",
                                   {{"Count", 3}, {"WithImage", 1}, {"WithFeature", 1},
                                    {"FaceInfo", QJsonArray{QJsonObject{{"Id", -1}, {"GrpId", 1}, {"Image1", picture},
                                                                        {"UIid", 7}},
                                                            QJsonObject{{"Id", -1}, {"GrpId", 1}, {"Feature", feature},
                                                                        {"FtVersion", 1}, {"UIid", 8}},
                                                            QJsonObject{{"Id", -1}, {"GrpId", 1}, {"UIid", 9}}}}});
    // The third face has neither picture nor feature and is refused with 1. It still gets an
    // entry, with "Id" -1, so the entries line up with the faces sent.
    QCOMPARE(at(added, "data/Result"), QJsonValue(QJsonArray{0, 0, 1}));
    const QJsonArray infos = at(added, "data/FaceInfo").toArray();
    QCOMPARE(infos.size(), 3);
    const QJsonObject fromPicture = infos.at(0).toObject();
    const QJsonObject fromFeature = infos.at(1).toObject();
    QCOMPARE(fromPicture.value("MD5").toString(), md5(picture));
    QCOMPARE(fromPicture.value("Image1").toString(), picture);
    QVERIFY(!fromPicture.value("Feature").toString().isEmpty()); // the device took it from the picture
    QCOMPARE(fromFeature.value("MD5").toString(), md5(feature));
    QVERIFY(!fromFeature.contains("Image1"));
    QCOMPARE(infos.at(2).toObject().value("Id"), QJsonValue(-1));
    // Ids of their own, apart from the enrolled faces'.
    const QJsonArray faceIds = at(send("http", "AI_getAddedFacesId", {}), "data/FaceIds").toArray();
    for (const QJsonObject &info : {fromPicture, fromFeature}) {
        QVERIFY(info.value("Id").toDouble() > 0);
        QVERIFY(!faceIds.contains(info.value("Id")));
    }
    QVERIFY(fromPicture.value("Id") != fromFeature.value("Id"));

    // The same picture over the other route is the face already held.
    const QJsonObject again = send("sdk", "AI_addCompareFaces",
                                   {{"Count", 1}, {"WithImage", 0}, {"WithFeature", 0},
                                    {"FaceInfo", QJsonArray{QJsonObject{{"Id", -1}, {"Image1", picture}}}}});
    QCOMPARE(at(again, "data/Result"), QJsonValue(QJsonArray{0}));
    QCOMPARE(at(again, "data/FaceInfo/0/Id"), fromPicture.value("Id"));
    QCOMPARE(at(again, "data/FaceInfo/0/MD5"), fromPicture.value("MD5"));
    // "WithImage" was 0 this time, so the picture is not sent back although the face is held.
    QVERIFY(!at(again, "data/FaceInfo/0").toObject().contains("Image1"));

    const QJsonArray held = control({{"cmd", "ai_store"}, {"device", kDevice}}).value("compare_faces").toArray();
    // Four faces were sent in all, but the refused one is not kept and the repeated picture adds
    // nothing, which leaves two more.
    QCOMPARE(held.size(), heldBefore + 2);
    // Another device holds none of them.
    for (const QJsonValue &face : control({{"cmd", "ai_store"}, {"device", kDenseDevice}}).value("compare_faces").toArray())
        QVERIFY(face.toObject().value("MD5") != fromPicture.value("MD5"));
}

void tst_DevsimAiStore::stopSearchEndsTheSession_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("objects"); // the kind stopped
    QTest::newRow("faces over http") << "http" << false;
    QTest::newRow("faces over sdk") << "sdk" << false;
    QTest::newRow("objects over http") << "http" << true;
    QTest::newRow("objects over sdk") << "sdk" << true;
}

void tst_DevsimAiStore::stopSearchEndsTheSession()
{
    QFETCH(QString, route);
    QFETCH(bool, objects);
    const QJsonObject hour{{"StartTime", today("10:00:00")}, {"EndTime", today("10:59:59")}, {"Chn", QJsonArray{0, 1}}};
    const QString kind = objects ? QStringLiteral("SnapedObjects") : QStringLiteral("SnapedFaces");
    const QString other = objects ? QStringLiteral("SnapedFaces") : QStringLiteral("SnapedObjects");
    const QJsonObject page{{"StartIndex", 0}, {"Count", 30}, {"SimpleInfo", 1}};
    // Both kinds are searched before one is stopped; otherwise there would be no second session to
    // show that it goes on.
    QVERIFY(at(send(route, "AI_search" + kind, hour), "data/Count").toInt() > 0);
    QVERIFY(at(send(route, "AI_search" + other, hour), "data/Count").toInt() > 0);
    QVERIFY(at(send(route, "AI_get" + kind, page), "data/Count").toInt() > 0);
    // Cleared right before the stop, so that the stop is the first entry in the list and can be
    // read at index 0.
    control({{"cmd", "ai_requests"}, {"device", kDevice}, {"clear", true}});

    const QJsonObject stopped = send(route, "AI_stopSearch" + kind, {{"Engine", QJsonArray{0}}});
    QCOMPARE(at(stopped, "data/Result"), QJsonValue(0));
    // The stopped session lists nothing; the other kind's goes on.
    QCOMPARE(at(send(route, "AI_get" + kind, page), "data/Count"), QJsonValue(0));
    QVERIFY(at(send(route, "AI_get" + other, page), "data/Count").toInt() > 0);
    const QJsonObject store = control({{"cmd", "ai_store"}, {"device", kDevice}});
    QCOMPARE(at(store, objects ? "object_search/open" : "face_search/open"), QJsonValue(false));
    QCOMPARE(at(store, objects ? "face_search/open" : "object_search/open"), QJsonValue(true));

    const QJsonObject request
        = control({{"cmd", "ai_requests"}, {"device", kDevice}}).value("requests").toArray().at(0).toObject();
    QCOMPARE(request.value("msgType").toString(), "AI_stopSearch" + kind);
    QCOMPARE(request.value("route").toString(), route);
    QCOMPARE(at(request, "data/Engine"), QJsonValue(QJsonArray{0}));
    if (route == QLatin1String("http"))
        QCOMPARE(request.value("path").toString(), "/API/AI/" + kind + "/StopSearch");
    // A new search opens a session again.
    QVERIFY(at(send(route, "AI_search" + kind, hour), "data/Count").toInt() > 0);
    QVERIFY(at(send(route, "AI_get" + kind, page), "data/Count").toInt() > 0);
}

void tst_DevsimAiStore::denseStoreDrawsPicturesWhenAsked()
{
    auto drawn = [this] {
        return control({{"cmd", "ai_store"}, {"device", kDenseDevice}}).value("pictures_drawn").toDouble(-1);
    };
    // The counter is compared with this starting value because earlier tests have already used the
    // dense store.
    const double drawnBefore = drawn();
    const QJsonArray faces = searchAll("http", kDenseDevice, false, wholeDay());
    const QJsonArray objects = searchAll("sdk", kDenseDevice, true, wholeDay());
    QCOMPARE(faces.size(), kDenseFaces);
    QCOMPARE(objects.size(), kDenseObjects);
    // Searching and listing draws nothing.
    QCOMPARE(drawn(), drawnBefore);

    // Oldest first, shared out evenly over the four channels, each inside a
    // recording of its channel.
    QMultiMap<int, QPair<qint64, qint64>> recorded;
    for (const QJsonValue &file : control({{"cmd", "recordings"}, {"device", kDenseDevice}}).value("files").toArray()) {
        auto seconds = [](const QJsonValue &text) {
            QDateTime time = QDateTime::fromString(text.toString(), "yyyy-MM-dd hh:mm:ss");
            // Relabels the clock time as UTC without shifting it, so it can be compared with the
            // records' seconds.
            time.setTimeSpec(Qt::UTC);
            return time.isValid() ? time.toSecsSinceEpoch() : qint64(-1);
        };
        recorded.insert(file.toObject().value("channel").toInt(),
                        {seconds(file.toObject().value("begin")), seconds(file.toObject().value("end"))});
    }
    for (const QJsonArray &records : {faces, objects}) {
        QMap<int, int> perChannel;
        QSet<qint64> ids;
        qint64 previous = 0;
        for (const QJsonValue &value : records) {
            const QJsonObject record = value.toObject();
            const qint64 start = qint64(record.value("StartTime").toDouble());
            const qint64 end = qint64(record.value("EndTime").toDouble());
            // The recordings are listed by channel from 1, while records count from 0.
            const int channel = record.value("Chn").toInt() + 1;
            QVERIFY(start >= previous);
            previous = start;
            ids.insert(qint64(record.value("UUId").toDouble()));
            ++perChannel[channel];
            // Recordings are cut into files: both ends of the event lie in one.
            bool startRecorded = false;
            bool endRecorded = false;
            // The two ends are looked up separately, so an event may begin in one file and end in
            // the next of its channel. The start may equal a file's begin but not its end; for the
            // event's end it is the other way round.
            for (const auto &file : recorded.values(channel)) {
                startRecorded = startRecorded || (file.first <= start && start < file.second);
                endRecorded = endRecorded || (file.first < end && end <= file.second);
            }
            const bool inside = startRecorded && endRecorded;
            QVERIFY2(inside, qPrintable(QStringLiteral("channel %1 at %2").arg(channel).arg(start)));
        }
        // A set drops repeats, so equal sizes mean that no id occurs twice. The per-channel counts
        // then have to be exactly a quarter each: 2500 faces or 500 objects.
        QCOMPARE(ids.size(), records.size());
        QCOMPARE(perChannel.keys(), (QList<int>{1, 2, 3, 4}));
        for (const int count : perChannel)
            QCOMPARE(count, records.size() / kDenseChannels);
    }

    // The first page in full: its pictures are drawn now, once.
    QJsonArray uuids;
    for (int i = 0; i < kPageSize; ++i)
        uuids.append(faces.at(i).toObject().value("UUId"));
    // Asks for the face picture and the scene but not for the body, so two pictures per record are
    // due. The feature is asked for too and must not count as a drawn picture.
    const QJsonObject byId{{"UUIds", uuids}, {"Engine", 0},       {"WithFaceImage", 1},
                           {"WithBodyImage", 0}, {"WithBackgroud", 1}, {"WithFeature", 1}};
    const QJsonArray page = at(send("sdk", "AI_getSnapedFacesById", byId, kDenseDevice), "data/SnapedFaceInfo").toArray();
    QCOMPARE(page.size(), kPageSize);
    for (int i = 0; i < kPageSize; ++i) {
        const QJsonObject record = page.at(i).toObject();
        const qint64 uuid = qint64(uuids.at(i).toDouble());
        QCOMPARE(qint64(record.value("UUId").toDouble()), uuid);
        QCOMPARE(FacePictureCodeReader::fromBytes(record.value("FaceImage").toString().toLatin1()),
                 (FacePictureCode{FacePictureCode::SnapshotFace, uuid}));
        QCOMPARE(FacePictureCodeReader::fromBytes(record.value("Background").toString().toLatin1()),
                 (FacePictureCode{FacePictureCode::SnapshotScene, uuid}));
    }
    // 30 records with two pictures each make 60 drawn, and nothing for the records outside this
    // page.
    QCOMPARE(drawn(), drawnBefore + 2 * kPageSize);
    // Asked again, over the other route: the same records, nothing drawn.
    QCOMPARE(at(send("http", "AI_getSnapedFacesById", byId, kDenseDevice), "data/SnapedFaceInfo").toArray(), page);
    QCOMPARE(drawn(), drawnBefore + 2 * kPageSize);
}

QTEST_MAIN(tst_DevsimAiStore)
#include "tst_devsimaistore.moc"

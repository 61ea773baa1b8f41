// devsim's AI face store over both routes: the HTTP side's "/API/AI/" paths
// and the SDK side's face parameter channel answer the same envelopes from
// one store (counts, paging over the last search, full records, changes seen
// over the other route), scripted failures and faults of the parameter
// channel, and face reports of store records (kind 1 faces, kind 2 objects)
// whose pictures carry their records' codes.
#include "httpconnection.h"
#include "protocolclient.h"
#include "statusrecorder.h"

#include "support/democonfig.h"
#include "support/devsimprocess.h"
#include "support/facepicturecode.h"
#include "support/logcapture.h"
#include "support/testtimescale.h"

#include <ktnet/ktnet.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <mutex>

namespace {

const char kPassword[] = "Faces2024!";
const char kDevice[] = "nvr";
const char kSdkOnlyDevice[] = "sdkonly"; // no HTTP side: the SDK route alone
const int kWaitMs = TestTimeScale::ms(60000);
// Snapshots a recorded hour holds on channels 1 and 2 (10:00 to 11:00 today).
const int kSnapshotsPerHour = 30;
const int kObjectsPerHour = 6;
const int kFacesPerGroup = 20;

QJsonObject storeConfig()
{
    const QJsonArray groups{QJsonObject{{"Id", 1}, {"Name", "Staff"}, {"Policy", 0}},
                            QJsonObject{{"Id", 2}, {"Name", "Guests"}, {"Policy", 1}},
                            QJsonObject{{"Id", 3}, {"Name", "Barred"}, {"Policy", 2}}};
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
    const QJsonArray recordings{QJsonObject{
        {"days", QJsonArray{0}}, {"channels", QJsonArray{1, 2}},
        {"spans", QJsonArray{QJsonObject{{"begin", "10:00:00"}, {"end", "11:00:00"}, {"type", 1}}}}}};
    const QJsonArray users{DevsimProcess::user("admin", kPassword)};
    return QJsonObject{{"devices", QJsonArray{QJsonObject{{"id", kDevice}, {"name", "Face NVR"}, {"channels", 4},
                                                          {"ai", ai}, {"recordings", recordings}, {"users", users}},
                                              QJsonObject{{"id", kSdkOnlyDevice}, {"name", "Face NVR 2"},
                                                          {"channels", 4}, {"http_port", -1}, {"ai", ai},
                                                          {"recordings", recordings}, {"users", users}}}}};
}

QString today(const char *time)
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd ")) + QLatin1String(time);
}

QJsonValue at(const QJsonValue &value, const QString &path)
{
    QJsonValue current = value;
    for (const QString &part : path.split('/', Qt::SkipEmptyParts)) {
        bool index = false;
        const int i = part.toInt(&index);
        current = index ? current.toArray().at(i) : current.toObject().value(part);
    }
    return current;
}

// Answers of one face parameter channel, in arrival order.
struct ParamAnswers
{
    std::mutex mutex;
    QByteArrayList answers;

    static void onData(const uint8_t *data, uint32_t length, void *user, int32_t)
    {
        auto *self = static_cast<ParamAnswers *>(user);
        const std::lock_guard<std::mutex> guard(self->mutex);
        self->answers.append(QByteArray(reinterpret_cast<const char *>(data), int(length)));
    }
    static void onReport(const uint8_t *data, uint32_t length, const uint8_t *head, void *user)
    {
        auto *self = static_cast<ParamAnswers *>(user);
        const std::lock_guard<std::mutex> guard(self->mutex);
        self->answers.append(QByteArray(reinterpret_cast<const char *>(head), 2)
                             + QByteArray(reinterpret_cast<const char *>(data), int(length)));
    }
    static void onStatus(int32_t, void *) {}
    QByteArrayList all()
    {
        const std::lock_guard<std::mutex> guard(mutex);
        return answers;
    }
    int size() { return all().size(); }
};

} // namespace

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

private:
    // Sends an envelope over a route ("http" or "sdk") and returns the reply
    // envelope; {} when none came.
    QJsonObject send(const QString &route, const QString &msgType, QJsonObject data);
    QByteArray sendSdkRaw(const QJsonObject &envelope, int answersBefore);
    QJsonObject control(const QJsonObject &command) { return m_devsim.control(command); }

    DevsimProcess m_devsim;
    ProtocolClient m_client;
    HttpConnection m_http;
    QByteArray m_sessionHeaders;
    StatusRecorder m_loginStatuses;
    KTNetHandle m_login = 0;
    KTNetHandle m_paramChannel = 0;
    ParamAnswers m_param;
    int m_msgCounter = 0;
};

void tst_DevsimAiStore::initTestCase()
{
    QCOMPARE(KTNetInit(), 0);
    QVERIFY2(m_devsim.start(storeConfig()), qPrintable(m_devsim.errorText()));
    QVERIFY(m_client.connectTo(m_devsim.devicePort(kDevice)));
    const QJsonObject http = m_client.login("admin", kPassword).value("http").toObject();
    m_sessionHeaders = "X-csrftoken: " + http.value("token").toString().toLatin1() + "\r\nCookie: "
        + http.value("cookie").toString().toLatin1() + "\r\n";
    QVERIFY(m_http.open(m_devsim.httpPort(kDevice)));
    m_login = startLoginAndWait(m_devsim.devicePort(kDevice), "admin", kPassword, m_loginStatuses, kWaitMs);
    QVERIFY(m_login != 0);
    AlarmSessionRecord request{};
    request.DataCallback = &ParamAnswers::onData;
    request.StatusCallback = &ParamAnswers::onStatus;
    request.User = &m_param;
    m_paramChannel = KTNetStartAlarmParamInfo(m_login, &request);
    QVERIFY(m_paramChannel != 0);
    QTRY_COMPARE_WITH_TIMEOUT(control({{"cmd", "face_param_log"}, {"device", kDevice}}).value("param_channels").toInt(),
                              1, kWaitMs);
}

void tst_DevsimAiStore::cleanupTestCase()
{
    if (m_paramChannel)
        KTNetStopAlarmParamInfo(&m_paramChannel);
    if (m_login)
        KTNetConnectionStop(&m_login);
    KTNetRelease();
}

void tst_DevsimAiStore::init()
{
    control({{"cmd", "ai_fail"}, {"device", kDevice}, {"clear", true}});
    control({{"cmd", "face_param"}, {"device", kDevice}, {"fault", "none"}});
}

QByteArray tst_DevsimAiStore::sendSdkRaw(const QJsonObject &envelope, int answersBefore)
{
    const QByteArray text = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
    AlarmParamMessageRecord record{};
    record.Json = text.constData();
    record.Length = quint32(text.size());
    if (KTNetSendAlarmParamJson(m_paramChannel, &record) != 0)
        return {};
    if (!QTest::qWaitFor([&] { return m_param.size() > answersBefore; }, kWaitMs))
        return {};
    return m_param.all().at(answersBefore);
}

QJsonObject tst_DevsimAiStore::send(const QString &route, const QString &msgType, QJsonObject data)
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
        {"AI_getSnapedFacesById", "/API/AI/SnapedFaces/GetById"}};
    data.insert("MsgId", QStringLiteral("Test_%1_%2_Zelvo").arg(msgType).arg(++m_msgCounter));
    const QJsonObject envelope{{"msgType", msgType}, {"data", data}};
    if (route == QLatin1String("http")) {
        const HttpConnection::Reply reply = m_http.post(paths.value(msgType) + "?t=1",
                                                        QJsonDocument(envelope).toJson(QJsonDocument::Compact),
                                                        m_sessionHeaders, kWaitMs);
        return reply.status == 200 ? reply.json() : QJsonObject();
    }
    return QJsonDocument::fromJson(sendSdkRaw(envelope, m_param.size())).object();
}

void tst_DevsimAiStore::bothRoutesAnswerTheSameStore_data()
{
    QTest::addColumn<QString>("msgType");
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<QString>("member"); // of the reply's "data"
    QTest::addColumn<QJsonValue>("value");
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
    QTest::newRow("extra faces of a face")
        << "AI_getExtraFaces" << QJsonObject{{"FaceId", 101}, {"WithImage", 1}} << "Count" << QJsonValue(2);
    QTest::newRow("snapshots of the recorded hour")
        << "AI_searchSnapedFaces"
        << QJsonObject{{"StartTime", today("00:00:00")}, {"EndTime", today("23:59:59")}, {"Chn", QJsonArray{0}},
                       {"Similarity", -1}}
        << "Count" << QJsonValue(kSnapshotsPerHour);
    QTest::newRow("no snapshots outside recorded spans")
        << "AI_searchSnapedFaces"
        << QJsonObject{{"StartTime", today("11:00:05")}, {"EndTime", today("23:59:59")}, {"Chn", QJsonArray{0, 1}}}
        << "Count" << QJsonValue(0);
    QTest::newRow("no snapshots on a channel without them")
        << "AI_searchSnapedFaces"
        << QJsonObject{{"StartTime", today("00:00:00")}, {"EndTime", today("23:59:59")}, {"Chn", QJsonArray{3}}}
        << "Count" << QJsonValue(0);
}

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
    const QJsonObject tail = send(route, "AI_getAddedFaces", {{"StartIndex", 15}, {"Count", 30}, {"SimpleInfo", 1}});
    QCOMPARE(at(tail, "data/Count"), QJsonValue(kFacesPerGroup - 15));
    QVERIFY(!at(tail, "data/FaceInfo/0").toObject().contains("Image1"));
    QCOMPARE(at(tail, "data/FaceInfo/0/GrpId"), QJsonValue(1));
    QCOMPARE(at(send(route, "AI_getAddedFaces", {{"StartIndex", 30}, {"Count", 30}}), "data/Count"), QJsonValue(0));
    // A full record's picture is the face's own.
    const qint64 faceId = qint64(at(tail, "data/FaceInfo/0/Id").toDouble());
    const QJsonObject full = send(route, "AI_getAddedFacesById", {{"FacesId", QJsonArray{double(faceId)}},
                                                                 {"SimpleInfo", 0}, {"WithImage", 1}});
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
    const qint64 spanBegin = QDateTime(QDate::currentDate(), QTime(10, 0), Qt::UTC).toSecsSinceEpoch();
    qint64 previous = 0;
    for (const QJsonValue &value : shortRecords) {
        const QJsonObject record = value.toObject();
        QVERIFY(!record.contains("FaceImage"));
        QCOMPARE(record.value("Chn").toInt(), 1);
        const qint64 start = qint64(record.value("StartTime").toDouble());
        QVERIFY2(start >= spanBegin && start + 2 <= spanBegin + 3600, qPrintable(QString::number(start)));
        QVERIFY(start >= previous);
        previous = start;
        const bool matched = record.value("Id").toDouble() != -1;
        QCOMPARE(record.value("GrpId").toDouble() != -1, matched);
        QCOMPARE(record.value("Name").toString().isEmpty(), !matched);
        for (const char *attribute : {"Gender", "fAttrAge", "MouthMask", "GlassesType", "Expression"})
            QVERIFY(record.value(attribute).isDouble());
        uuids.append(record.value("UUId"));
    }
    const QJsonArray fullRecords
        = at(send(route, "AI_getSnapedFacesById", {{"UUIds", uuids}, {"WithFaceImage", 1}, {"WithBackgroud", 1}}),
             "data/SnapedFaceInfo")
              .toArray();
    QCOMPARE(fullRecords.size(), uuids.size());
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
    QTest::newRow("written over http, read over sdk") << "http" << "sdk" << 102 << 0;
    QTest::newRow("written over sdk, read over http") << "sdk" << "http" << 103 << 1;
}

void tst_DevsimAiStore::changesShowOverTheOtherRoute()
{
    QFETCH(QString, writer);
    QFETCH(QString, reader);
    QFETCH(int, faceId);
    QFETCH(int, snapshotChannel);
    control({{"cmd", "ai_requests"}, {"device", kDevice}, {"clear", true}});

    // Modify: the new name is held and read back.
    const QString name = QStringLiteral("Renamed %1").arg(faceId);
    const QJsonObject modified = send(writer, "AI_modifyFaces", {{"FaceInfo", QJsonArray{QJsonObject{
                                                                     {"Id", faceId}, {"GrpId", 2}, {"Name", name},
                                                                     {"Age", 41}}}},
                                                                 {"count", 1}});
    QCOMPARE(at(modified, "data/Result"), QJsonValue(QJsonArray{0}));
    QCOMPARE(at(send(reader, "AI_getAddedFacesById", {{"FacesId", QJsonArray{faceId}}}), "data/FaceInfo/0/Name"),
             QJsonValue(name));

    // Add: a snapshot's picture enrolled into group 1; an unknown group is refused.
    const QJsonObject groupSearch{{"FaceInfo", QJsonArray{QJsonObject{{"GrpId", 1}}}}};
    const int groupBefore = at(send(reader, "AI_searchAddedFaces", groupSearch), "data/Count").toInt();
    send(writer, "AI_searchSnapedFaces", {{"StartTime", today("10:00:00")}, {"EndTime", today("10:59:59")},
                                          {"Chn", QJsonArray{snapshotChannel}}});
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
    QVERIFY(control({{"cmd", "ai_fail"}, {"device", kDevice}, {"msgType", "AI_getGroupConfig"}, {key, given}})
                .value("ok")
                .toBool());
    // Another msgType is not touched.
    QCOMPARE(at(send(route, "AI_getExtraFaces", {{"FaceId", 101}}), "data/Result"), QJsonValue(0));
    const QJsonObject failed = send(route, "AI_getGroupConfig", {});
    QCOMPARE(at(failed, key == "Result" ? "data/Result" : "result"), given);
    QVERIFY(!at(failed, "data/Group").isArray());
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
    auto msgIdOf = [](const QByteArray &answer) {
        return QJsonDocument::fromJson(answer).object().value("data").toObject().value("MsgId").toString();
    };

    // Dropped: the next message is answered, the dropped one never.
    QVERIFY(control({{"cmd", "face_param"}, {"device", kDevice}, {"fault", "drop"}}).value("ok").toBool());
    int before = m_param.size();
    QByteArray text = QJsonDocument(first).toJson(QJsonDocument::Compact);
    AlarmParamMessageRecord record{text.constData(), quint32(text.size())};
    QCOMPARE(KTNetSendAlarmParamJson(m_paramChannel, &record), 0);
    QCOMPARE(msgIdOf(sendSdkRaw(second, before)), QStringLiteral("second_Zelvo"));
    QCOMPARE(m_param.size(), before + 1);

    // A body that is not JSON, once.
    QVERIFY(control({{"cmd", "face_param"}, {"device", kDevice}, {"fault", "non_json"}}).value("ok").toBool());
    before = m_param.size();
    const QByteArray garbled = sendSdkRaw(first, before);
    QVERIFY(!garbled.isEmpty());
    QJsonParseError error;
    QJsonDocument::fromJson(garbled, &error);
    QVERIFY(error.error != QJsonParseError::NoError);
    QCOMPARE(msgIdOf(sendSdkRaw(second, before + 1)), QStringLiteral("second_Zelvo"));

    // Delayed: a later message overtakes it; released, it follows.
    QVERIFY(control({{"cmd", "face_param"}, {"device", kDevice}, {"fault", "delay"}, {"delay_ms", 600000}})
                .value("ok")
                .toBool());
    before = m_param.size();
    QCOMPARE(KTNetSendAlarmParamJson(m_paramChannel, &record), 0);
    QCOMPARE(msgIdOf(sendSdkRaw(second, before)), QStringLiteral("second_Zelvo"));
    QCOMPARE(m_param.size(), before + 1);
    QCOMPARE(control({{"cmd", "face_param"}, {"device", kDevice}, {"fault", "none"}, {"release", true}})
                 .value("released")
                 .toInt(),
             1);
    QTRY_COMPARE_WITH_TIMEOUT(m_param.size(), before + 2, kWaitMs);
    QCOMPARE(msgIdOf(m_param.all().at(before + 1)), QStringLiteral("first_Zelvo"));

    // A scripted answer overrides the store until cleared.
    QVERIFY(control({{"cmd", "face_param_reply"}, {"device", kDevice}, {"text", "{\"result\":7}"}}).value("ok").toBool());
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
    const QByteArray modify
        = R"({"msgType":"AI_modifyFaces","data":{"MsgId":"x_Zelvo","FaceInfo":[{"Id":101,"Name":"Changed"}]}})";
    QTest::newRow("the store answers") << QByteArray("/API/AI/FDGroup/Get")
                                       << QByteArray(R"({"data":{"MsgId":"x_Zelvo"}})") << false << 200
                                       << QJsonValue(0);
    QTest::newRow("a scripted answer goes before the store")
        << QByteArray("/API/AI/Faces/Modify") << modify << true << 200 << QJsonValue(5);
    QTest::newRow("a body that is not JSON") << QByteArray("/API/AI/Faces/Modify") << QByteArray("Name=Changed")
                                             << false << 400 << QJsonValue();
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
    if (scripted)
        QVERIFY(m_devsim.scriptHttp(kDevice, path, 200, QJsonObject{{"data", QJsonObject{{"Result", 5}}}}));
    const HttpConnection::Reply reply = m_http.post(path, body, m_sessionHeaders, kWaitMs);
    if (scripted)
        QVERIFY(m_devsim.clearHttpScript(kDevice, path));
    QCOMPARE(reply.status, status);
    if (!result.isNull())
        QCOMPARE(at(reply.json(), "data/Result"), result);
    // Nothing but the store's own answer changes the store.
    QCOMPARE(at(send("http", "AI_getAddedFacesById", {{"FacesId", QJsonArray{101}}}), "data/FaceInfo/0/Name"),
             QJsonValue("Ada"));
}

void tst_DevsimAiStore::faceReportCarriesStoreRecords()
{
    ParamAnswers reports;
    AlarmSessionRecord request{};
    request.ReportCallback = &ParamAnswers::onReport;
    request.StatusCallback = &ParamAnswers::onStatus;
    request.User = &reports;
    KTNetHandle channel = KTNetStartAlarmRequestInfo(m_login, &request);
    QVERIFY(channel != 0);
    QTRY_COMPARE_WITH_TIMEOUT(control({{"cmd", "face_param_log"}, {"device", kDevice}}).value("report_channels").toInt(),
                              1, kWaitMs);
    const QJsonObject sent = control({{"cmd", "face_report"}, {"device", kDevice},
                                      {"store", QJsonObject{{"channel", 3}, {"faces", QJsonArray{101, 201, -1}},
                                                            {"objects", QJsonArray{1, 6}}}}});
    QVERIFY2(sent.value("ok").toBool(), qPrintable(QJsonDocument(sent).toJson()));
    QCOMPARE(sent.value("sent").toInt(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 2, kWaitMs);
    const QByteArray faces = reports.all().at(0);
    const QByteArray objects = reports.all().at(1);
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
        QCOMPARE(record.value("Chn").toInt(), 2);
        QCOMPARE(record.value("Id").toDouble(), expected.at(i).id);
        QCOMPARE(record.value("GrpId").toDouble(), expected.at(i).group);
        QCOMPARE(record.value("Name").toString(), expected.at(i).name);
        const bool matched = expected.at(i).id > 0;
        QCOMPARE(record.value("Similarity").toDouble() >= 70, matched);
        const qint64 uuid = qint64(record.value("UUId").toDouble());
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
    const QJsonArray group{QJsonObject{{"Id", 1}, {"Name", "Staff"}}};
    QTest::newRow("a face of no group")
        << QJsonObject{{"groups", group}, {"faces", QJsonArray{QJsonObject{{"Id", 5}, {"GrpId", 2}}}}};
    QTest::newRow("two groups of one id")
        << QJsonObject{{"groups", QJsonArray{group.at(0), QJsonObject{{"Id", 1}, {"Name", "Twice"}}}}};
    QTest::newRow("two faces of one id")
        << QJsonObject{{"groups", group},
                       {"faces", QJsonArray{QJsonObject{{"Id", 5}, {"GrpId", 1}}, QJsonObject{{"Id", 5}, {"GrpId", 1}}}}};
    QTest::newRow("more snapshots than seconds")
        << QJsonObject{{"snapshots", QJsonObject{{"per_hour", 3601}}}};
    QTest::newRow("snapshots on a channel the device lacks")
        << QJsonObject{{"snapshots", QJsonObject{{"per_hour", 6}, {"channels", QJsonArray{5}}}}};
}

void tst_DevsimAiStore::refusedConfigurations()
{
    QFETCH(QJsonObject, ai);
    QTemporaryDir folder;
    QFile file(folder.filePath("config.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{
                                 {"devices", QJsonArray{QJsonObject{{"id", "bad"}, {"channels", 4}, {"ai", ai}}}}})
                   .toJson());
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
    DevsimProcess devsim;
    QVERIFY2(devsim.start(demo), qPrintable(devsim.errorText()));
    const QJsonObject store = devsim.control({{"cmd", "ai_store"}, {"device", "nvr16"}});
    QCOMPARE(store.value("groups").toArray().size(), 3);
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
    auto ask = [&](const QString &msgType, QJsonObject data) {
        data.insert("MsgId", "Other_" + msgType + "_Zelvo");
        const QByteArray text
            = QJsonDocument(QJsonObject{{"msgType", msgType}, {"data", data}}).toJson(QJsonDocument::Compact);
        const int before = answers.size();
        AlarmParamMessageRecord message{text.constData(), quint32(text.size())};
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
    const QString name = QStringLiteral("Zebulon Quartz");
    const QString phone = QStringLiteral("555-9876");
    const QString idCode = QStringLiteral("ID-778899");
    const QString picture = QString::fromLatin1(FacePicture::jpeg({FacePictureCode::SnapshotFace, 99}).toBase64());
    LogCapture capture(LogCapture::Everything);
    // A simulator of its own with every log line of its own on.
    const QByteArray rules = qgetenv("QT_LOGGING_RULES");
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
    devsim.stop();
    capture.finish();
    // Logging was on: the requests left their lines.
    QVERIFY(LogCapture::lines().filter("AI_addFaces over http").size() == 1);
    LogCapture::verifyNoneShown({name, phone, idCode, picture.left(48)});
}

QTEST_MAIN(tst_DevsimAiStore)
#include "tst_devsimaistore.moc"

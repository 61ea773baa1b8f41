// How face replies find their page: the page tag of the MsgId picks the
// signal, failed replies become Req_Failed, group answers refill the
// session's group cache, and the session's HTTP replies reach the hub their
// request index names.
#include "ai/faces/faceoperateobj.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/qdevdataevent.h"
#include "core/model_servicelocator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QtTest>

#include <iterator>
#include <map>
#include <memory>

class tst_FaceReplyRouting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pageTagPicksTheSignal_data();
    void pageTagPicksTheSignal();
    void failedRepliesEndTheWait_data();
    void failedRepliesEndTheWait();
    void groupAnswersRefillTheCache_data();
    void groupAnswersRefillTheCache();
    void rawSdkRepliesAreRouted();
    void httpRepliesReachTheHubOfTheirIndex_data();
    void httpRepliesReachTheHubOfTheirIndex();

private:
    // Spies on every reply signal of the hub, by signal name.
    void spyOnReplies(FaceOperateObj *hub);
    QStringList signalsHeard() const;

    DeviceIteminfo *m_session = nullptr;
    FaceOperateObj *m_hub = nullptr;
    std::map<QString, std::unique_ptr<QSignalSpy>> m_spies;
};

namespace FaceReplyRoutingTest {

// Group id to group name.
using GroupNames = QMap<qint64, QString>;

const char *const replySignals[] = {
    "FaceID_Req",       "SelDevPicDialog_Req",    "RepeatVisitor_rsp", "Attendance_Req",
    "FaceConfigAddFaceDialog", "DBOperatRespondProcess", "FaceConfigFaceReq", "QueryFacePicRes",
    "FaceConfigImage",  "FaceItemInfo_Req",       "OnPersonnelManagementReq", "SendRecordObj",
    "SendCalculatObj",  "SendUpdataModel",        "updateAlarmGrpReq", "Req_Failed",
};

QJsonObject replyOf(const QString &msgId, const QJsonObject &extra = QJsonObject())
{
    QJsonObject data = extra;
    data.insert(QStringLiteral("MsgId"), msgId);
    return QJsonObject{{QStringLiteral("msgType"), QStringLiteral("AI_getGroupConfig")},
                       {QStringLiteral("data"), data}};
}

} // namespace FaceReplyRoutingTest

using FaceReplyRoutingTest::GroupNames;
using FaceReplyRoutingTest::replyOf;
using FaceReplyRoutingTest::replySignals;

void tst_FaceReplyRouting::initTestCase()
{
    qRegisterMetaType<DeviceIteminfo *>();
    DeviceSessionServices::install();
}

void tst_FaceReplyRouting::init()
{
    m_session = new DeviceIteminfo(false, nullptr);
    m_session->ID = 17;
    m_session->Name = QStringLiteral("Lobby NVR");
    m_hub = new FaceOperateObj(m_session, m_session);
    m_session->m_FaceOperate = m_hub;
}

void tst_FaceReplyRouting::cleanup()
{
    m_spies.clear();
    delete m_session;
    m_session = nullptr;
    m_hub = nullptr;
}

void tst_FaceReplyRouting::spyOnReplies(FaceOperateObj *hub)
{
    m_spies.clear();
    const QMetaObject *meta = hub->metaObject();
    for (const char *name : replySignals) {
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal && method.name() == name) {
                const QByteArray signature = QByteArray("2") + method.methodSignature();
                m_spies[QLatin1String(name)] = std::make_unique<QSignalSpy>(hub, signature.constData());
            }
        }
    }
    QCOMPARE(m_spies.size(), std::size(replySignals));
}

QStringList tst_FaceReplyRouting::signalsHeard() const
{
    QStringList heard;
    for (const auto &spy : m_spies) {
        for (int i = 0; i < spy.second->count(); ++i)
            heard << spy.first;
    }
    heard.sort();
    return heard;
}

void tst_FaceReplyRouting::pageTagPicksTheSignal_data()
{
    QTest::addColumn<QString>("msgId");
    QTest::addColumn<QString>("heard");
    QTest::addColumn<bool>("withDevice"); // the signal carries the session too

    QTest::newRow("face search") << "FaceID_searchSnapedFaces_Zelvo" << "FaceID_Req" << false;
    QTest::newRow("picture picker") << "SelDevPicDialog_getSnapedFaces_Zelvo" << "SelDevPicDialog_Req" << false;
    QTest::newRow("repeat detail reaches repeat visitors")
        << "RepeatDetail_AddFaces_Zelvo" << "RepeatVisitor_rsp" << false;
    QTest::newRow("repeat dialog reaches repeat visitors")
        << "RepeatDialog_GetSnapedFaces_Zelvo" << "RepeatVisitor_rsp" << false;
    QTest::newRow("attendance dialog reaches attendance")
        << "AttendanceDialog_GetAddedFacesId_Zelvo" << "Attendance_Req" << false;
    QTest::newRow("library add dialog") << "FaceConfigAddFaceDialog_addFaces_Zelvo" << "FaceConfigAddFaceDialog"
                                        << true;
    QTest::newRow("database backup") << "DataBase_maintainDB_Zelvo" << "DBOperatRespondProcess" << false;
    QTest::newRow("removal on several devices")
        << "FaceConfigDeviceDialog_deleteFaces_Zelvo" << "FaceConfigFaceReq" << true;
    QTest::newRow("recognition settings") << "Recognition_getSnapedFaces_Zelvo" << "QueryFacePicRes" << false;
    QTest::newRow("group member pictures") << "FaceConfigImage_getAddedFaces_Zelvo" << "FaceConfigImage" << true;
    QTest::newRow("detail dialog is not the face search")
        << "FaceItemInfo_getExtraFaces_Zelvo" << "FaceItemInfo_Req" << true;
    QTest::newRow("personnel") << "PersonnelManagement_getAddedFaces_Zelvo" << "OnPersonnelManagementReq"
                               << false;
    QTest::newRow("clock-in report") << "Clock_search_Zelvo" << "SendRecordObj" << false;
    QTest::newRow("calculation report") << "Calculat_search_Zelvo" << "SendCalculatObj" << false;
    QTest::newRow("report model") << "getCurModel_get_Zelvo" << "SendUpdataModel" << false;
    QTest::newRow("tags are case-sensitive") << "faceid_searchSnapedFaces_Zelvo" << "" << false;
    QTest::newRow("unknown tag") << "Somebody_else_Zelvo" << "" << false;
    QTest::newRow("no MsgId") << "" << "" << false;
}

void tst_FaceReplyRouting::pageTagPicksTheSignal()
{
    QFETCH(QString, msgId);
    QFETCH(QString, heard);
    QFETCH(bool, withDevice);
    spyOnReplies(m_hub);
    const QJsonObject reply = replyOf(msgId, QJsonObject{{QStringLiteral("Result"), 0}});

    m_hub->routeReply(reply, m_session, 0, true);

    QCOMPARE(signalsHeard(), heard.isEmpty() ? QStringList() : QStringList{heard});
    QCOMPARE(m_hub->currentDevice(), m_session);
    if (heard.isEmpty())
        return;
    const QList<QVariant> arguments = m_spies.at(heard)->at(0);
    QCOMPARE(arguments.at(0).toJsonObject(), reply);
    if (withDevice) {
        QObject *device = arguments.at(1).value<QObject *>();
        if (device == nullptr)
            device = reinterpret_cast<QObject *>(arguments.at(1).value<DeviceIteminfo *>());
        QCOMPARE(device, static_cast<QObject *>(m_session));
    }
}

void tst_FaceReplyRouting::failedRepliesEndTheWait_data()
{
    QTest::addColumn<QString>("msgId");
    QTest::addColumn<QJsonValue>("result"); // undefined: no "Result"
    QTest::addColumn<int>("transport");
    QTest::addColumn<bool>("check");
    QTest::addColumn<bool>("failed");

    const QString search = QStringLiteral("FaceID_searchSnapedFaces_Zelvo");
    QTest::newRow("Result 0") << search << QJsonValue(0) << 0 << true << false;
    QTest::newRow("no Result") << search << QJsonValue(QJsonValue::Undefined) << 0 << true << false;
    QTest::newRow("Result 3") << search << QJsonValue(3) << 0 << true << true;
    QTest::newRow("Result -1") << search << QJsonValue(-1) << 0 << true << true;
    QTest::newRow("Result text OK counts as 0") << search << QJsonValue("OK") << 0 << true << false;
    QTest::newRow("Result flag counts as 0") << search << QJsonValue(true) << 0 << true << false;
    QTest::newRow("Result null counts as 0") << search << QJsonValue(QJsonValue::Null) << 0 << true << false;
    QTest::newRow("Result array counts as 0") << search << QJsonValue(QJsonArray{1}) << 0 << true << false;
    QTest::newRow("body not JSON") << search << QJsonValue(0) << 1 << true << true;
    QTest::newRow("time-out") << search << QJsonValue(0) << 2 << true << true;
    QTest::newRow("checks off") << search << QJsonValue(3) << 2 << false << false;
    QTest::newRow("session group query is never checked")
        << "FDGroup_getInitGroupConfig_Zelvo" << QJsonValue(3) << 2 << true << false;
}

void tst_FaceReplyRouting::failedRepliesEndTheWait()
{
    QFETCH(QString, msgId);
    QFETCH(QJsonValue, result);
    QFETCH(int, transport);
    QFETCH(bool, check);
    QFETCH(bool, failed);
    spyOnReplies(m_hub);
    QJsonObject extra;
    if (!result.isUndefined())
        extra.insert(QStringLiteral("Result"), result);

    m_hub->routeReply(replyOf(msgId, extra), m_session, transport, check);

    QCOMPARE(m_spies.at(QStringLiteral("Req_Failed"))->count(), failed ? 1 : 0);
    const bool pageHeard = m_spies.at(QStringLiteral("FaceID_Req"))->count() == 1;
    QCOMPARE(pageHeard, !failed && msgId.startsWith(QLatin1String("FaceID")));
}

void tst_FaceReplyRouting::groupAnswersRefillTheCache_data()
{
    QTest::addColumn<QString>("msgId");
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<int>("transport");
    QTest::addColumn<bool>("check");
    QTest::addColumn<GroupNames>("groups"); // id to name afterwards
    QTest::addColumn<bool>("loaded");

    const QString init = QStringLiteral("FDGroup_getInitGroupConfig_Zelvo");
    const QString refresh = QStringLiteral("FDGroup_getGroupConfig_Zelvo");
    const GroupNames before{{1, QStringLiteral("Old")}};
    const auto group = [](const QJsonValue &id, const QString &name) {
        return QJsonObject{{QStringLiteral("Id"), id}, {QStringLiteral("Name"), name}, {QStringLiteral("Policy"), 1}};
    };

    QTest::newRow("two groups replace the cache")
        << init << QJsonObject{{"Result", 0}, {"Group", QJsonArray{group(2, "Staff"), group(3, "Blocked")}}} << 0
        << false << GroupNames{{2, "Staff"}, {3, "Blocked"}} << true;
    QTest::newRow("empty group list empties the cache")
        << init << QJsonObject{{"Result", 0}, {"Group", QJsonArray()}} << 0 << false << GroupNames()
        << true;
    QTest::newRow("same id twice: the later stays")
        << refresh << QJsonObject{{"Group", QJsonArray{group(5, "Early"), group(5, "Later")}}} << 0 << true
        << GroupNames{{5, "Later"}} << true;
    QTest::newRow("id as text and beyond 32 bits")
        << init << QJsonObject{{"Group", QJsonArray{group("7", "Text"), group(double(1LL << 40), "Wide")}}} << 0
        << false << GroupNames{{7, "Text"}, {1LL << 40, "Wide"}} << true;
    QTest::newRow("Result OK text refills")
        << init << QJsonObject{{"Result", "OK"}, {"Group", QJsonArray{group(2, "Staff")}}} << 0 << false
        << GroupNames{{2, "Staff"}} << true;
    QTest::newRow("failed unchecked answer keeps the cache")
        << init << QJsonObject{{"Result", 3}, {"Group", QJsonArray{group(2, "Staff")}}} << 0 << false << before
        << false;
    QTest::newRow("answer without a group list keeps the cache")
        << init << QJsonObject{{"Result", 0}} << 0 << false << before << false;
    QTest::newRow("group list that is no list keeps the cache")
        << init << QJsonObject{{"Group", QJsonObject{{"Id", 2}}}} << 0 << false << before << false;
    QTest::newRow("failed checked refresh keeps the cache")
        << refresh << QJsonObject{{"Result", 5}, {"Group", QJsonArray()}} << 0 << true << before << false;
    QTest::newRow("time-out of the session query changes nothing")
        << init << QJsonObject() << 2 << false << before << false;
    QTest::newRow("other pages' group lists are not the cache")
        << "FaceID_getGroups_Zelvo" << QJsonObject{{"Group", QJsonArray{group(2, "Staff")}}} << 0 << true << before
        << false;
}

void tst_FaceReplyRouting::groupAnswersRefillTheCache()
{
    QFETCH(QString, msgId);
    QFETCH(QJsonObject, data);
    QFETCH(int, transport);
    QFETCH(bool, check);
    QFETCH(GroupNames, groups);
    QFETCH(bool, loaded);
    m_session->faceGroups.insert(1, QJsonObject{{"Id", 1}, {"Name", "Old"}});
    QSignalSpy refilled(m_hub, &FaceOperateObj::updateAlarmGrpReq);
    QJsonObject reply;
    if (transport != 2) {
        data.insert(QStringLiteral("MsgId"), msgId);
        reply = QJsonObject{{"msgType", "AI_getGroupConfig"}, {"data", data}};
    }

    m_hub->routeReply(reply, m_session, transport, check);

    GroupNames names;
    for (auto it = m_session->faceGroups.cbegin(); it != m_session->faceGroups.cend(); ++it)
        names.insert(it.key(), it.value().value(QStringLiteral("Name")).toString());
    QCOMPARE(names, groups);
    QCOMPARE(m_session->faceGroupsLoaded, loaded);
    QCOMPARE(refilled.count(), loaded ? 1 : 0);
    if (loaded)
        QCOMPARE(refilled.at(0).at(0).toULongLong(), 17ull);
}

void tst_FaceReplyRouting::rawSdkRepliesAreRouted()
{
    spyOnReplies(m_hub);
    const QByteArray good = QJsonDocument(replyOf(QStringLiteral("FaceItemInfo_getById_Zelvo"),
                                                  QJsonObject{{"Result", 0}, {"Name", "x"}}))
                                .toJson(QJsonDocument::Compact);
    QDevDataEvent reply(DevOpCode::FaceParamSession, good.constData(), m_session);
    QCoreApplication::sendEvent(m_hub, &reply);
    QCOMPARE(signalsHeard(), QStringList{"FaceItemInfo_Req"});
    QCOMPARE(m_hub->currentDevice(), m_session);

    // Cut off mid-way: the page's wait ends.
    QDevDataEvent broken(DevOpCode::FaceParamSession, good.left(good.size() / 2).constData(), m_session);
    QCoreApplication::sendEvent(m_hub, &broken);
    QCOMPARE(signalsHeard(), (QStringList{"FaceItemInfo_Req", "Req_Failed"}));

    // Other events are not replies.
    QDevDataEvent other(DevOpCode::FaceAlarmReport, good.constData(), m_session);
    QCoreApplication::sendEvent(m_hub, &other);
    QCOMPARE(signalsHeard().size(), 2);
}

void tst_FaceReplyRouting::httpRepliesReachTheHubOfTheirIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("msgId");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("ownHub");       // else the application-wide one
    QTest::addColumn<QString>("heard");     // on that hub
    QTest::addColumn<bool>("cacheRefilled");

    QTest::newRow("group refresh goes to the session's hub")
        << 98 << "FDGroup_getGroupConfig_Zelvo" << 0 << true << "updateAlarmGrpReq" << true;
    QTest::newRow("failed group refresh is checked")
        << 98 << "FDGroup_getGroupConfig_Zelvo" << 4 << true << "Req_Failed" << false;
    QTest::newRow("face search") << 99 << "FaceID_searchSnapedFaces_Zelvo" << 0 << true << "FaceID_Req" << false;
    QTest::newRow("picture picker failed")
        << 102 << "SelDevPicDialog_getSnapedFaces_Zelvo" << 3 << true << "Req_Failed" << false;
    QTest::newRow("detail dialog") << 108 << "FaceItemInfo_modifyFaces_Zelvo" << 0 << true << "FaceItemInfo_Req"
                                   << false;
    QTest::newRow("attendance report page") << 135 << "Clock_getByIndex_Zelvo" << 0 << true << "SendRecordObj"
                                            << false;
    QTest::newRow("attendance person list") << 142 << "Calculat_persons_Zelvo" << 0 << true << "SendCalculatObj"
                                            << false;
    QTest::newRow("session group query, unchecked")
        << 122 << "FDGroup_getInitGroupConfig_Zelvo" << 0 << false << "updateAlarmGrpReq" << true;
}

void tst_FaceReplyRouting::httpRepliesReachTheHubOfTheirIndex()
{
    QFETCH(int, index);
    QFETCH(QString, msgId);
    QFETCH(int, result);
    QFETCH(bool, ownHub);
    QFETCH(QString, heard);
    QFETCH(bool, cacheRefilled);
    FaceOperateObj *shared = Model_ServiceLocator::getFaceOperateObj(nullptr);
    QVERIFY(shared != nullptr && shared != m_hub);
    QVERIFY(shared->parent() == nullptr);
    QSignalSpy sharedFailed(shared, &FaceOperateObj::Req_Failed);
    QSignalSpy sharedGroups(shared, &FaceOperateObj::updateAlarmGrpReq);
    spyOnReplies(ownHub ? m_hub : shared);
    const QJsonObject reply = replyOf(
        msgId, QJsonObject{{"Result", result}, {"Group", QJsonArray{QJsonObject{{"Id", 2}, {"Name", "Staff"}}}}});

    m_session->recHttpResp(index, reply, 0);

    QCOMPARE(signalsHeard(), QStringList{heard});
    QCOMPARE(m_session->faceGroups.contains(2), cacheRefilled);
    if (ownHub) {
        // Nothing of the session's own conversation reaches the shared hub.
        QCOMPARE(sharedFailed.count(), 0);
        QCOMPARE(sharedGroups.count(), 0);
    }
}

QTEST_MAIN(tst_FaceReplyRouting)
#include "tst_facereplyrouting.moc"

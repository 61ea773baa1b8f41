// The occupancy requests as the device reads them: index, path, body and
// time-out of every request; the day statistics drawn from a real-time reply;
// which replies a handler may use.
#include "ai/occupancy/scenerequests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>


// Compares the plain results of the SceneRequests functions with literal values, without a device,
// a window or even an application object. QtTest runs each method ending in _data first to fill a
// table, then runs its partner once per row. The builders are called while the request table is
// filled, so each row already holds a finished request beside the index, path, body and time-out
// it must have. The methods share no state and can run in any order.
class tst_SceneRequests : public QObject
{
    Q_OBJECT

private slots:
    void requests_data();
    void requests();
    void dayStatisticsOfReply_data();
    void dayStatisticsOfReply();
    void usableReply_data();
    void usableReply();
    void routedIndexes();
};

namespace {

// QJsonObject holds its keys sorted, so the compact text of an object is the same however it was
// built. The expected strings must therefore list their keys in code-unit order, capitals before
// lower case.
QString sceneRequestsCompact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

void tst_SceneRequests::requests_data()
{
    using namespace SceneRequests;
    // The column types and names must match the QFETCH lines in requests(), and every row must
    // stream its values in this column order. Request has to be usable as a Qt meta type to be
    // stored in the table.
    QTest::addColumn<Request>("request");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("timeout");

    const QString cc = QStringLiteral("/API/AI/Scenario/CC/");
    QTest::newRow("real-time query") << realTime() << 89 << cc + "RealTime/Get"
                                     << R"({"data":{"msgType":"get_CCScenario_RTData"},"version":"1.0"})" << 20;
    QTest::newRow("clear all channels")
        << clear(ClearType::AllChannels) << 89 << cc + "RealTime/Set"
        << R"({"data":{"clear_type":"All Channels","msgType":"clear_CCScenario_RTData"},"version":"1.0"})" << 20;
    // The 4 passed here must not show in the body: an id goes out only when a single channel or
    // group is cleared.
    QTest::newRow("clear all groups")
        << clear(ClearType::AllGroups, 4) << 89 << cc + "RealTime/Set"
        << R"({"data":{"clear_type":"All Groups","msgType":"clear_CCScenario_RTData"},"version":"1.0"})" << 20;
    QTest::newRow("clear one channel: lower-case chnId")
        << clear(ClearType::Channel, 3) << 89 << cc + "RealTime/Set"
        << R"({"data":{"chnId":3,"clear_type":"Channel","msgType":"clear_CCScenario_RTData"},"version":"1.0"})" << 20;
    // Here the id follows clear_type while chnId came before it, purely through sorting: "chnId" <
    // "clear_type" < "groupId".
    QTest::newRow("clear one group: lower-case groupId")
        << clear(ClearType::Group, 2) << 89 << cc + "RealTime/Set"
        << R"({"data":{"clear_type":"Group","groupId":2,"msgType":"clear_CCScenario_RTData"},"version":"1.0"})" << 20;
    // The lists run in pairs, so entry i of ChnObjType belongs to entry i of Channels: channel 0
    // has type 1 and channel 5 type 2. Month and day are padded to two digits, 7 March giving
    // 03-07.
    QTest::newRow("day statistics: no version")
        << dayStatisticsRequest(dayStatistics({0, 5}, {1, 2}, {2}, {1}, QDate(2026, 3, 7))) << 91
        << cc + "Statistics/Set"
        << R"({"data":{"Channels":[0,5],"ChnObjType":[1,2],"Date":"2026-03-07","Groups":[2],"GrpObjType":[1],"ReportType":"Day"}})"
        << 20;
    // Empty lists are sent as [] and their keys stay in the body.
    QTest::newRow("day statistics of nothing still asks")
        << dayStatisticsRequest(dayStatistics({}, {}, {}, {}, QDate(2026, 12, 31))) << 91 << cc + "Statistics/Set"
        << R"({"data":{"Channels":[],"ChnObjType":[],"Date":"2026-12-31","Groups":[],"GrpObjType":[],"ReportType":"Day"}})"
        << 20;
    // Path and time-out equal those of the day statistics, so index 90 against 91 is what tells
    // the two requests apart.
    QTest::newRow("statistics search shares the path")
        << statisticsSearchRequest(QJsonObject{{"ReportType", "Week"}}) << 90 << cc + "Statistics/Set"
        << R"({"data":{"ReportType":"Week"}})" << 20;
    QTest::newRow("map query") << mapGet(2) << 92 << cc + "MapConfig/Get" << R"({"data":{"GroupId":2}})" << 20;
    // Without a picture argument the MapImage key is left out altogether, not sent as an empty
    // string. Whole coordinates print without decimals (300) and fractions stay (160.5).
    QTest::newRow("map configuration, picture kept")
        << mapSet(mapConfig(0, {{1, 300, 160.5}}, 1000, 562)) << 93 << cc + "MapConfig/Set"
        << R"({"data":{"CamPos":[{"ChnId":1,"XPos":300,"YPos":160.5}],"GroupId":0,"RefHeight":562,"RefWidth":1000}})"
        << 20;
    // Width is passed before height, yet sorting prints RefHeight first: 10 is the width and 20
    // the height.
    QTest::newRow("map configuration, new picture")
        << mapSet(mapConfig(1, {}, 10, 20, QStringLiteral("iVBO"))) << 93 << cc + "MapConfig/Set"
        << R"({"data":{"CamPos":[],"GroupId":1,"MapImage":"iVBO","RefHeight":20,"RefWidth":10}})" << 20;
    QTest::newRow("config range") << configRange() << 115 << cc + "Config/Range" << R"({"data":{},"version":"1.0"})"
                                  << 20;
    QTest::newRow("config get") << configGet() << 116 << cc + "Config/Get" << R"({"data":{},"version":"1.0"})" << 20;
    QTest::newRow("config set: no version")
        << configSetRequest(QJsonObject{{"adSwitch", true}}) << 117 << cc + "Config/Set"
        << R"({"data":{"adSwitch":true}})" << 20;
    // The four image operations share one path and differ by index, 118 to 121, and by "operate".
    // They get 30 seconds where the other requests get 20.
    QTest::newRow("image list") << imageList() << 118 << cc + "Config/ImageManage"
                                << R"({"data":{"operate":"GetImageList"},"version":"1.0"})" << 30;
    QTest::newRow("image data") << imageData(QStringLiteral("a.png")) << 119 << cc + "Config/ImageManage"
                                << R"({"data":{"image_name":"a.png","operate":"GetImageData"},"version":"1.0"})" << 30;
    // The name is the first argument and the picture text the second, the reverse of their order
    // in the body. The text goes out as passed.
    QTest::newRow("image upload")
        << imageAdd(QStringLiteral("b.jpg"), QStringLiteral("/9j/")) << 120 << cc + "Config/ImageManage"
        << R"({"data":{"image_data":"/9j/","image_name":"b.jpg","operate":"AddImage"},"version":"1.0"})" << 30;
    QTest::newRow("image deletion")
        << imageDelete({QStringLiteral("a.png"), QStringLiteral("b.jpg")}) << 121 << cc + "Config/ImageManage"
        << R"({"data":{"image_list":["a.png","b.jpg"],"operate":"DeleteImage"},"version":"1.0"})" << 30;
}

void tst_SceneRequests::requests()
{
    QFETCH(SceneRequests::Request, request);
    QFETCH(int, index);
    QFETCH(QString, path);
    QFETCH(QString, body);
    QFETCH(int, timeout);
    QCOMPARE(request.index, index);
    QCOMPARE(request.path, path);
    QCOMPARE(sceneRequestsCompact(request.body), body);
    QCOMPARE(request.timeoutSeconds, timeout);
    // The time-out can be had from the request and from its index alone. Both must agree, for
    // example 30 for index 118.
    QCOMPARE(SceneRequests::timeoutOf(index), timeout);
}

void tst_SceneRequests::dayStatisticsOfReply_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("data");

    // EnterCnt stands for the counters of a reply; the day body must carry ids and types only.
    const auto channel = [](int id, int type) { return QJsonObject{{"ChnId", id}, {"ObjType", type}, {"EnterCnt", 4}}; };
    const auto group = [](int id, int type) { return QJsonObject{{"GroupId", id}, {"ObjType", type}}; };
    const QJsonObject first{{"Channels", QJsonArray{channel(0, 1), channel(1, 1)}}, {"Groups", QJsonArray{group(0, 1)}}};
    // Ids 5 and 3 are out of numeric order and have an empty object between them, so sorting, or a
    // 0 added for the gap, would show in the result.
    const QJsonObject last{{"Channels", QJsonArray{channel(5, 2), QJsonObject(), channel(3, 1)}},
                           {"Groups", QJsonArray{QJsonObject(), group(2, 2)}}};
    QTest::newRow("channels and groups in reply order, empty objects skipped")
        << QJsonObject{{"result", "success"}, {"data", QJsonObject{{"CCScenarioRTInfo", QJsonArray{last}}}}}
        << R"({"Channels":[5,3],"ChnObjType":[2,1],"Date":"2026-05-01","Groups":[2],"GrpObjType":[2],"ReportType":"Day"})";
    QTest::newRow("only the last element counts")
        << QJsonObject{{"data", QJsonObject{{"CCScenarioRTInfo", QJsonArray{first, last}}}}}
        << R"({"Channels":[5,3],"ChnObjType":[2,1],"Date":"2026-05-01","Groups":[2],"GrpObjType":[2],"ReportType":"Day"})";
    // The channel object is not empty, so it counts, and its absent id and type become 0. The
    // absent Groups key gives two empty lists.
    QTest::newRow("missing keys read as 0")
        << QJsonObject{{"data", QJsonObject{{"CCScenarioRTInfo", QJsonArray{QJsonObject{
                                                {"Channels", QJsonArray{QJsonObject{{"EnterCnt", 1}}}}}}}}}}
        << R"({"Channels":[0],"ChnObjType":[0],"Date":"2026-05-01","Groups":[],"GrpObjType":[],"ReportType":"Day"})";
    QTest::newRow("no elements: empty lists")
        << QJsonObject{{"data", QJsonObject{{"CCScenarioRTInfo", QJsonArray{}}}}}
        << R"({"Channels":[],"ChnObjType":[],"Date":"2026-05-01","Groups":[],"GrpObjType":[],"ReportType":"Day"})";
}

void tst_SceneRequests::dayStatisticsOfReply()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, data);
    const QJsonObject body = SceneRequests::dayStatisticsOf(reply, QDate(2026, 5, 1));
    // The only top-level key is "data", which also proves that no version is added.
    QCOMPARE(body.keys(), QStringList{"data"});
    QCOMPARE(sceneRequestsCompact(body.value("data").toObject()), data);
}

void tst_SceneRequests::usableReply_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("usable");
    QTest::newRow("success with data") << QJsonObject{{"result", "success"}, {"data", QJsonObject()}} << true;
    // A missing result does not count as a failure, whereas "failed" in the next row rules the
    // reply out even though data is there.
    QTest::newRow("data without a result") << QJsonObject{{"data", QJsonObject()}} << true;
    QTest::newRow("failed with data") << QJsonObject{{"result", "failed"}, {"data", QJsonObject()}} << false;
    // A null is a present key, so testing only for the presence of "data" would let this reply
    // through.
    QTest::newRow("null data") << QJsonObject{{"result", "success"}, {"data", QJsonValue::Null}} << false;
    QTest::newRow("no data (a clear's failure)") << QJsonObject{{"result", "success"}} << false;
    QTest::newRow("empty (time-out)") << QJsonObject() << false;
}

void tst_SceneRequests::usableReply()
{
    QFETCH(QJsonObject, reply);
    QFETCH(bool, usable);
    QCOMPARE(SceneRequests::isUsableReply(reply), usable);
}

void tst_SceneRequests::routedIndexes()
{
    QList<int> routed;
    // Sweeping 0 to 199 reveals a surplus index as well as a missing one, for instance one claimed
    // in the gap from 94 to 114.
    for (int index = 0; index < 200; ++index) {
        if (SceneRequests::isSceneIndex(index))
            routed << index;
    }
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    QCOMPARE(routed, (QList<int>{89, 90, 91, 92, 93, 115, 116, 117, 118, 119, 120, 121}));
    // Only 89 and 91 count as background. Index 90 must not, although it shares its path with 91.
    for (int index : routed)
        QCOMPARE(SceneRequests::isBackgroundIndex(index), index == 89 || index == 91);
}

QTEST_APPLESS_MAIN(tst_SceneRequests)
#include "tst_scenerequests.moc"

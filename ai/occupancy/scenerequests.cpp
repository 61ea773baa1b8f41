#include "ai/occupancy/scenerequests.h"

#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"

#include <QJsonArray>
#include <QJsonValue>

namespace SceneRequests {

const char RealTimeGetPath[] = "/API/AI/Scenario/CC/RealTime/Get";
const char RealTimeSetPath[] = "/API/AI/Scenario/CC/RealTime/Set";
const char StatisticsPath[] = "/API/AI/Scenario/CC/Statistics/Set";
const char MapGetPath[] = "/API/AI/Scenario/CC/MapConfig/Get";
const char MapSetPath[] = "/API/AI/Scenario/CC/MapConfig/Set";
const char ConfigRangePath[] = "/API/AI/Scenario/CC/Config/Range";
const char ConfigGetPath[] = "/API/AI/Scenario/CC/Config/Get";
const char ConfigSetPath[] = "/API/AI/Scenario/CC/Config/Set";
const char ImageManagePath[] = "/API/AI/Scenario/CC/Config/ImageManage";

namespace {

Sender &sceneRequestSender()
{
    static Sender sender;
    return sender;
}

QJsonObject sceneVersioned(const QJsonObject &data)
{
    return QJsonObject{{"version", "1.0"}, {"data", data}};
}

QJsonArray sceneIntArray(const QList<int> &values)
{
    QJsonArray array;
    for (int value : values)
        array.append(value);
    return array;
}

Request sceneRequest(int index, const char *path, const QJsonObject &body)
{
    Request request;
    request.index = index;
    request.path = QString::fromLatin1(path);
    request.body = body;
    request.timeoutSeconds = timeoutOf(index);
    return request;
}

} // namespace

bool isSceneIndex(int index)
{
    return (index >= RealTime && index <= MapSet) || (index >= ConfigRange && index <= ImageDelete);
}

int timeoutOf(int index)
{
    return index >= ImageList && index <= ImageDelete ? ImageTimeoutSeconds : TimeoutSeconds;
}

bool isBackgroundIndex(int index)
{
    return index == RealTime || index == DayStatistics;
}

bool isUsableReply(const QJsonObject &reply)
{
    const QJsonValue data = reply.value(QLatin1String("data"));
    return !data.isUndefined() && !data.isNull() && reply.value(QLatin1String("result")).toString() != QLatin1String("failed");
}

QJsonObject realTimeQuery()
{
    return sceneVersioned(QJsonObject{{"msgType", "get_CCScenario_RTData"}});
}

QJsonObject clearRequest(ClearType type, int id)
{
    QJsonObject data{{"msgType", "clear_CCScenario_RTData"}};
    // The device spells these two ids with a lower-case first letter, unlike
    // every other body and reply.
    switch (type) {
    case ClearType::AllChannels:
        data.insert(QStringLiteral("clear_type"), QStringLiteral("All Channels"));
        break;
    case ClearType::AllGroups:
        data.insert(QStringLiteral("clear_type"), QStringLiteral("All Groups"));
        break;
    case ClearType::Channel:
        data.insert(QStringLiteral("clear_type"), QStringLiteral("Channel"));
        data.insert(QStringLiteral("chnId"), id);
        break;
    case ClearType::Group:
        data.insert(QStringLiteral("clear_type"), QStringLiteral("Group"));
        data.insert(QStringLiteral("groupId"), id);
        break;
    }
    return sceneVersioned(data);
}

QJsonObject emptyQuery()
{
    return sceneVersioned(QJsonObject());
}

QJsonObject dayStatistics(const QList<int> &channels, const QList<int> &channelTypes, const QList<int> &groups,
                          const QList<int> &groupTypes, const QDate &date)
{
    const QJsonObject data{{"Channels", sceneIntArray(channels)},
                           {"Groups", sceneIntArray(groups)},
                           {"ReportType", "Day"},
                           {"Date", date.toString(QStringLiteral("yyyy-MM-dd"))},
                           {"ChnObjType", sceneIntArray(channelTypes)},
                           {"GrpObjType", sceneIntArray(groupTypes)}};
    return QJsonObject{{"data", data}};
}

QJsonObject dayStatisticsOf(const QJsonObject &realTimeReply, const QDate &date)
{
    QList<int> channels, channelTypes, groups, groupTypes;
    const QJsonArray elements =
        realTimeReply.value(QLatin1String("data")).toObject().value(QLatin1String("CCScenarioRTInfo")).toArray();
    for (const QJsonValue &elementValue : elements) {
        // Each element starts afresh: only the last one is asked for.
        channels.clear();
        channelTypes.clear();
        groups.clear();
        groupTypes.clear();
        const QJsonObject element = elementValue.toObject();
        for (const QJsonValue &value : element.value(QLatin1String("Channels")).toArray()) {
            const QJsonObject channel = value.toObject();
            if (channel.isEmpty())
                continue;
            channelTypes << channel.value(QLatin1String("ObjType")).toInt();
            channels << channel.value(QLatin1String("ChnId")).toInt();
        }
        for (const QJsonValue &value : element.value(QLatin1String("Groups")).toArray()) {
            const QJsonObject group = value.toObject();
            if (group.isEmpty())
                continue;
            groupTypes << group.value(QLatin1String("ObjType")).toInt();
            groups << group.value(QLatin1String("GroupId")).toInt();
        }
    }
    return dayStatistics(channels, channelTypes, groups, groupTypes, date);
}

QJsonObject statisticsSearch(const QJsonObject &data)
{
    return QJsonObject{{"data", data}};
}

QJsonObject mapQuery(int groupId)
{
    return QJsonObject{{"data", QJsonObject{{"GroupId", groupId}}}};
}

QJsonObject mapConfig(int groupId, const QList<CamPos> &positions, int refWidth, int refHeight,
                      const QString &mapImage)
{
    QJsonArray camPos;
    for (const CamPos &pos : positions)
        camPos.append(QJsonObject{{"ChnId", pos.chnId}, {"XPos", pos.x}, {"YPos", pos.y}});
    QJsonObject data{{"GroupId", groupId}, {"CamPos", camPos}, {"RefWidth", refWidth}, {"RefHeight", refHeight}};
    if (!mapImage.isEmpty())
        data.insert(QStringLiteral("MapImage"), mapImage);
    return QJsonObject{{"data", data}};
}

QJsonObject configSet(const QJsonObject &data)
{
    return QJsonObject{{"data", data}};
}

QJsonObject imageListQuery()
{
    return sceneVersioned(QJsonObject{{"operate", "GetImageList"}});
}

QJsonObject imageDataQuery(const QString &name)
{
    return sceneVersioned(QJsonObject{{"operate", "GetImageData"}, {"image_name", name}});
}

QJsonObject imageUpload(const QString &name, const QString &base64Data)
{
    return sceneVersioned(QJsonObject{{"operate", "AddImage"}, {"image_name", name}, {"image_data", base64Data}});
}

QJsonObject imageDeletion(const QStringList &names)
{
    return sceneVersioned(QJsonObject{{"operate", "DeleteImage"}, {"image_list", QJsonArray::fromStringList(names)}});
}

Request realTime()
{
    return sceneRequest(RealTime, RealTimeGetPath, realTimeQuery());
}

Request clear(ClearType type, int id)
{
    return sceneRequest(RealTime, RealTimeSetPath, clearRequest(type, id));
}

Request dayStatisticsRequest(const QJsonObject &body)
{
    return sceneRequest(DayStatistics, StatisticsPath, body);
}

Request statisticsSearchRequest(const QJsonObject &data)
{
    return sceneRequest(StatisticsSearch, StatisticsPath, statisticsSearch(data));
}

Request mapGet(int groupId)
{
    return sceneRequest(MapGet, MapGetPath, mapQuery(groupId));
}

Request mapSet(const QJsonObject &body)
{
    return sceneRequest(MapSet, MapSetPath, body);
}

Request configRange()
{
    return sceneRequest(ConfigRange, ConfigRangePath, emptyQuery());
}

Request configGet()
{
    return sceneRequest(ConfigGet, ConfigGetPath, emptyQuery());
}

Request configSetRequest(const QJsonObject &data)
{
    return sceneRequest(ConfigSet, ConfigSetPath, configSet(data));
}

Request imageList()
{
    return sceneRequest(ImageList, ImageManagePath, imageListQuery());
}

Request imageData(const QString &name)
{
    return sceneRequest(ImageData, ImageManagePath, imageDataQuery(name));
}

Request imageAdd(const QString &name, const QString &base64Data)
{
    return sceneRequest(ImageAdd, ImageManagePath, imageUpload(name, base64Data));
}

Request imageDelete(const QStringList &names)
{
    return sceneRequest(ImageDelete, ImageManagePath, imageDeletion(names));
}

bool post(DeviceIteminfo *device, const Request &request)
{
    if (device == nullptr || device->m_httpObj == nullptr)
        return false;
    if (sceneRequestSender())
        sceneRequestSender()(device, request);
    else
        device->m_httpObj->postJson(request.path, request.body, request.index, request.timeoutSeconds, -1);
    return true;
}

void setSender(Sender sender)
{
    sceneRequestSender() = std::move(sender);
}

} // namespace SceneRequests

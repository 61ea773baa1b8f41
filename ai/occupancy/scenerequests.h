#pragma once

#include <QDate>
#include <QJsonObject>
#include <QMetaType>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DeviceIteminfo;

// The occupancy scenario requests of the occupancy window and its pages, in
// one place: which index tags which request, its path, its body and how long
// it may take. Every reply comes back on the session's
// sendHttpObjSigAISceneCC with the same index, and the window routes it by
// that index alone (the two Statistics/Set requests share a path).
namespace SceneRequests {

enum Index {
    RealTime = 89, // RealTime/Get (the poll) and RealTime/Set (a clear): one reply road
    StatisticsSearch = 90,
    DayStatistics = 91,
    MapGet = 92,
    MapSet = 93,
    ConfigRange = 115,
    ConfigGet = 116,
    ConfigSet = 117,
    ImageList = 118,
    ImageData = 119,
    ImageAdd = 120,
    ImageDelete = 121,
};

constexpr int TimeoutSeconds = 20;
constexpr int ImageTimeoutSeconds = 30;

// Result codes of a reply (httpObj): read as JSON, not JSON, no reply in time.
constexpr int ReplyJson = 0;
constexpr int ReplyNotJson = 1;
constexpr int ReplyTimedOut = 2;

// Object types of the counters.
constexpr int ObjPeople = 1;
constexpr int ObjVehicles = 2;

extern const char RealTimeGetPath[];
extern const char RealTimeSetPath[];
extern const char StatisticsPath[];
extern const char MapGetPath[];
extern const char MapSetPath[];
extern const char ConfigRangePath[];
extern const char ConfigGetPath[];
extern const char ConfigSetPath[];
extern const char ImageManagePath[];

// The four kinds of a clear request.
enum class ClearType { AllChannels, AllGroups, Channel, Group };

// A ready request: posted as it stands.
struct Request
{
    int index = 0;
    QString path;
    QJsonObject body;
    int timeoutSeconds = TimeoutSeconds;
};

// The indexes the session routes to the occupancy window.
bool isSceneIndex(int index);
// The time-out of an index: 30 s for the image operations, else 20 s.
int timeoutOf(int index);
// Indexes polled in the background: their failures show no notice.
bool isBackgroundIndex(int index);
// A reply a handler may use: "data" present and not null, "result" not "failed".
bool isUsableReply(const QJsonObject &reply);

// --- Bodies.
QJsonObject realTimeQuery();
QJsonObject clearRequest(ClearType type, int id = 0);
QJsonObject emptyQuery();
// The day statistics of these channels and groups (no "version").
QJsonObject dayStatistics(const QList<int> &channels, const QList<int> &channelTypes,
                          const QList<int> &groups, const QList<int> &groupTypes, const QDate &date);
// The day statistics of a real-time reply: the channels and groups of its
// last "CCScenarioRTInfo" element, with their object types.
QJsonObject dayStatisticsOf(const QJsonObject &realTimeReply, const QDate &date);
// The statistics search: its "data" built by the search page (no "version").
QJsonObject statisticsSearch(const QJsonObject &data);
QJsonObject mapQuery(int groupId);

struct CamPos
{
    int chnId = 0;
    double x = 0;
    double y = 0;
};
// With an empty mapImage the body carries no "MapImage" (the picture was not replaced).
QJsonObject mapConfig(int groupId, const QList<CamPos> &positions, int refWidth, int refHeight,
                      const QString &mapImage = QString());
// The scene configuration of the set-up page, wrapped as the device takes it.
QJsonObject configSet(const QJsonObject &data);
QJsonObject imageListQuery();
QJsonObject imageDataQuery(const QString &name);
QJsonObject imageUpload(const QString &name, const QString &base64Data);
QJsonObject imageDeletion(const QStringList &names);

// --- Ready requests.
Request realTime();
Request clear(ClearType type, int id = 0);
Request dayStatisticsRequest(const QJsonObject &body);
Request statisticsSearchRequest(const QJsonObject &data);
Request mapGet(int groupId);
Request mapSet(const QJsonObject &body);
Request configRange();
Request configGet();
Request configSetRequest(const QJsonObject &data);
Request imageList();
Request imageData(const QString &name);
Request imageAdd(const QString &name, const QString &base64Data);
Request imageDelete(const QStringList &names);

// Posts the request through the device's HTTP client; a device without one
// (or none at all) is silently not asked. True when it was handed on.
bool post(DeviceIteminfo *device, const Request &request);

// Tests take the requests in place of the HTTP client; an empty sender
// restores it. The device is the one post() was called with (never null,
// and it has its HTTP client).
using Sender = std::function<void(DeviceIteminfo *device, const Request &request)>;
void setSender(Sender sender);

} // namespace SceneRequests

Q_DECLARE_METATYPE(SceneRequests::Request)

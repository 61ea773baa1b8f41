#include "services/playbacktagrequests.h"

#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"

#include <QDateTime>
#include <QJsonArray>

namespace playbacktagrequests {

namespace {

const QString kDateFormat = QStringLiteral("MM/dd/yyyy");
const QString kTimeFormat = QStringLiteral("hh:mm:ss");

QJsonObject wrap(const QJsonObject &data)
{
    return QJsonObject{{QStringLiteral("data"), data}, {QStringLiteral("version"), QStringLiteral("1.0")}};
}

} // namespace

QJsonObject searchBody(const QDateTime &begin, const QDateTime &end, const QStringList &channels,
                       const QString &keyword)
{
    return wrap(QJsonObject{{QStringLiteral("start_date"), begin.toString(kDateFormat)},
                            {QStringLiteral("end_date"), end.toString(kDateFormat)},
                            {QStringLiteral("start_time"), begin.toString(kTimeFormat)},
                            {QStringLiteral("end_time"), end.toString(kTimeFormat)},
                            {QStringLiteral("channel"), QJsonArray::fromStringList(channels)},
                            {QStringLiteral("Keyword"), keyword}});
}

QJsonObject addBody(const QString &channel, const QString &name, const QDateTime &moment, bool withIds)
{
    QJsonObject data{{QStringLiteral("channel"), QJsonArray{channel}},
                     {QStringLiteral("Tag_name"), name},
                     {QStringLiteral("Tag_date"), moment.toString(kDateFormat)},
                     {QStringLiteral("Tag_time"), moment.toString(kTimeFormat)},
                     {QStringLiteral("operate"), 0}};
    if (withIds) {
        data.insert(QStringLiteral("label_id"), 0);
        data.insert(QStringLiteral("record_id"), 0);
    }
    return wrap(data);
}

QJsonObject renameBody(const QString &channel, int labelId, int recordId, const QString &name)
{
    return wrap(QJsonObject{{QStringLiteral("channel"), QJsonArray{channel}},
                            {QStringLiteral("Tag_name"), name},
                            {QStringLiteral("label_id"), labelId},
                            {QStringLiteral("record_id"), recordId},
                            {QStringLiteral("operate"), 2}});
}

QJsonObject deleteBody(const QString &channel, int labelId, int recordId)
{
    return wrap(QJsonObject{{QStringLiteral("channel"), QJsonArray{channel}},
                            {QStringLiteral("label_id"), labelId},
                            {QStringLiteral("record_id"), recordId},
                            {QStringLiteral("operate"), 1}});
}

bool succeeded(const QJsonObject &reply, int res)
{
    // A server error is no acceptance, whatever its body says.
    const int status = reply.value(QLatin1String("htt_status")).toInt(200);
    return res == 0 && status >= 200 && status < 300
        && reply.value(QLatin1String("result")).toString() == QLatin1String("success");
}

bool post(DeviceIteminfo *device, Request request, const QJsonObject &body, qlonglong serial)
{
    if (device == nullptr || device->m_httpObj == nullptr)
        return false;
    const QString path = request == SearchRequest ? QStringLiteral("/API/Playback/Tag/Get")
                                                  : QStringLiteral("/API/Playback/Tag/Set");
    if (serial != 0)
        device->m_httpObj->postJsonWithParam(path, body, request, serial, RequestTimeout, -1);
    else
        device->m_httpObj->postJson(path, body, request, RequestTimeout, -1);
    return true;
}

} // namespace playbacktagrequests

// Readers of device replies for the device session: pure functions from the
// reply's text or JSON to the values the session keeps.

#include "comm/devicereplyparsers.h"

#include "sdk/wrapper_json.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QTime>
#include <QXmlStreamReader>

#include <json/value.h>

namespace DeviceReplies {

bool deviceTypeWord(const QString &deviceInfoText, quint64 *word)
{
    Json::Value typeInfo;
    if (!wrapperjson::parse(deviceInfoText.toStdString(), &typeInfo))
        return false;
    const Json::Value &type = wrapperjson::member(wrapperjson::member(typeInfo, "data"), "dev_type");
    *word = type.isUInt64() ? type.asUInt64() : 0;
    return true;
}

bool httpApiAnswered(const QJsonObject &reply)
{
    return !reply.isEmpty() && reply.value(QStringLiteral("tunneltimeout")).toString() != QLatin1String("TunnelTimeout")
        && reply.value(QStringLiteral("timeout")).toString() != QLatin1String("Timeout");
}

bool aiMenuOf(const QJsonObject &reply, QJsonArray *menu)
{
    bool found = false;
    const QJsonArray pages = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("main")).toArray();
    for (const QJsonValue &page : pages) {
        const QJsonObject entry = page.toObject();
        if (entry.value(QStringLiteral("title")).toString() == QLatin1String("AI")) {
            *menu = entry.value(QStringLiteral("sub")).toArray();
            found = true;
        }
    }
    return found;
}

OnvifAbilities onvifAbilitiesOf(const QJsonObject &answer)
{
    OnvifAbilities result;
    QJsonParseError error;
    const QJsonDocument body =
        QJsonDocument::fromJson(answer.value(QStringLiteral("http_body")).toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return result;
    result.readable = true;
    const QJsonArray channels = body.object().value(QStringLiteral("channel_info")).toArray();
    if (!channels.isEmpty()) {
        const QJsonValue ability = channels.at(0).toObject().value(QStringLiteral("ability"));
        if (ability.isArray())
            result.abilities = ability.toArray();
    }
    return result;
}

bool customIdOf(const QByteArray &page, int *id)
{
    QXmlStreamReader xml(page);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("custom")) {
            bool ok = false;
            const int custom = xml.readElementText().trimmed().toInt(&ok);
            if (ok)
                *id = custom;
            return ok;
        }
    }
    return false;
}

QJsonObject upgradeOfferOf(const QJsonObject &data)
{
    return QJsonObject{{QStringLiteral("OldVersion"), data.value(QStringLiteral("firm_version"))},
                       {QStringLiteral("NewVersion"), data.value(QStringLiteral("new_version"))},
                       {QStringLiteral("model"), data.value(QStringLiteral("device_type"))},
                       {QStringLiteral("message"), QString()}};
}

QString switchDateFormat(const QString &deviceFormat)
{
    if (deviceFormat == QLatin1String("YYYY-MM-DD"))
        return QStringLiteral("yyyy-MM-dd");
    if (deviceFormat == QLatin1String("DD/MM/YYYY"))
        return QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("MM/dd/yyyy");
}

QDateTime switchClock(const QJsonObject &data)
{
    const QString dateFormat = switchDateFormat(data.value(QStringLiteral("date_format")).toString());
    const QDate date = QDate::fromString(data.value(QStringLiteral("date")).toString(), dateFormat);
    const QTime time = QTime::fromString(data.value(QStringLiteral("time")).toString(), QStringLiteral("hh:mm:ss"));
    return QDateTime(date, time, Qt::LocalTime);
}

bool switchClockNeedsSetting(const QDateTime &deviceTime, const QDateTime &current)
{
    return !deviceTime.isValid() || qAbs(deviceTime.secsTo(current)) > 60;
}

int diskStatusTextId(int status)
{
    switch (status) {
    case 0:
    case 3:
        return 412;
    case 2:
        return 103;
    case 4:
        return 98;
    case 5:
        return 26;
    default:
        return 78;
    }
}

int diskChangeTextId(const QString &type)
{
    if (type == QLatin1String("offline"))
        return 1778;
    if (type == QLatin1String("changed"))
        return 1779;
    if (type == QLatin1String("cancel"))
        return 1780;
    return -1;
}

bool noteDiskState(QMap<QString, int> &states, const QString &serial, int status)
{
    const auto known = states.constFind(serial);
    if (known != states.constEnd() && known.value() == status)
        return false;
    constexpr int maxDisks = 128;
    if (known == states.constEnd() && states.size() >= maxDisks)
        states.clear();
    states.insert(serial, status);
    return true;
}

bool isDiskSummaryAlarm(int type, int lastType)
{
    return type > 1 && type != lastType;
}

} // namespace DeviceReplies

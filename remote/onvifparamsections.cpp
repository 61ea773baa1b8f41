#include "remote/onvifparamsections.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <cstring>

Q_LOGGING_CATEGORY(lcOnvifDialog, "zelvo.remote.onvifdialog", QtWarningMsg)

namespace {

QString textOf(const QJsonObject &data, const char *key)
{
    const QJsonValue value = data.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

int numberOf(const QJsonObject &data, const char *key)
{
    const QJsonValue value = data.value(QLatin1String(key));
    if (value.isDouble())
        return value.toInt();
    if (value.isString())
        return value.toString().trimmed().toInt();
    return 0;
}

} // namespace

namespace onvifsections {

QByteArray replyText(const char *buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return QByteArray();
    const void *end = std::memchr(buffer, 0, size_t(size));
    const int length = end != nullptr ? int(static_cast<const char *>(end) - buffer) : size;
    return QByteArray(buffer, length);
}

QByteArray readRequest(const QString &section, int flag)
{
    QJsonObject request;
    request.insert(QStringLiteral("type"), section);
    request.insert(QStringLiteral("flag"), flag);
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

QByteArray writeRequest(const QString &section, const OnvifLiveParam *live)
{
    QJsonObject request;
    request.insert(QStringLiteral("type"), section);
    if (section == QLatin1String("LiveParam") && live != nullptr) {
        request.insert(QStringLiteral("ChnName"), live->chnName);
        request.insert(QStringLiteral("DateMode"), live->dateMode);
        request.insert(QStringLiteral("TimeMode"), live->timeMode);
        request.insert(QStringLiteral("ShowDateTimeFlag"), live->showDateTime);
        request.insert(QStringLiteral("ShowChnNameFlag"), live->showChnName);
        request.insert(QStringLiteral("DateTimePosX"), live->dateTimePosX);
        request.insert(QStringLiteral("DateTimePosY"), live->dateTimePosY);
        request.insert(QStringLiteral("ChnNamePosX"), live->chnNamePosX);
        request.insert(QStringLiteral("ChnNamePosY"), live->chnNamePosY);
    }
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

bool parseCapabilities(const QByteArray &text, OnvifCapabilities *out)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject() || out == nullptr)
        return false;
    const QJsonObject object = document.object();
    out->firmwareUpgrade = object.value(QStringLiteral("FirmwareUpgrade")).toBool();
    out->supportOsd = object.value(QStringLiteral("SupportOSD")).toBool();
    return true;
}

bool replyData(const QByteArray &reply, QJsonObject *data)
{
    const QJsonDocument document = QJsonDocument::fromJson(reply);
    if (!document.isObject())
        return false;
    if (data != nullptr)
        *data = document.object().value(QStringLiteral("data")).toObject();
    return true;
}

OnvifBaseParam baseParamFrom(const QJsonObject &data)
{
    OnvifBaseParam record;
    record.deviceName = textOf(data, "DeviceName");
    record.softwareVer = textOf(data, "SoftwareVer");
    record.hardwareVer = textOf(data, "HardwareVer");
    record.serialNumber = textOf(data, "SerialNumberEX");
    record.ipAddr = textOf(data, "IpAddr");
    record.webPort = numberOf(data, "WebPort");
    record.macAddr = textOf(data, "MacAddr");
    return record;
}

OnvifLiveParam liveParamFrom(const QJsonObject &data)
{
    OnvifLiveParam record;
    record.chnName = textOf(data, "ChnName");
    record.dateMode = numberOf(data, "DateMode");
    record.timeMode = numberOf(data, "TimeMode");
    record.showDateTime = numberOf(data, "ShowDateTimeFlag");
    record.showChnName = numberOf(data, "ShowChnNameFlag");
    record.dateTimePosX = numberOf(data, "DateTimePosX");
    record.dateTimePosY = numberOf(data, "DateTimePosY");
    record.chnNamePosX = numberOf(data, "ChnNamePosX");
    record.chnNamePosY = numberOf(data, "ChnNamePosY");
    return record;
}

OnvifNetworkParam networkParamFrom(const QJsonObject &data)
{
    OnvifNetworkParam record;
    record.netMask = textOf(data, "NetMask");
    record.ipAddr = textOf(data, "IPAddr");
    record.enableDhcp = numberOf(data, "EnableDHCP");
    record.networkMode = numberOf(data, "NetworkMode");
    record.dns1 = textOf(data, "dns1");
    record.gateway = textOf(data, "GateWay");
    record.webPort = numberOf(data, "WebPort");
    record.port = numberOf(data, "Port");
    return record;
}

QString upgradeUrlFrom(const QJsonObject &data)
{
    return textOf(data, "url");
}

} // namespace onvifsections

#include "deviceinfo.h"

#include "simconfig.h"

#include <QJsonArray>
#include <QJsonDocument>

QJsonObject deviceInfoFields(const SimDeviceConfig &config, bool userIsAdmin)
{
    QJsonObject fields;
    fields.insert(QStringLiteral("HighType"), double(quint32(config.deviceClass & 0xf) << 8));
    fields.insert(QStringLiteral("LowType"), 0);
    fields.insert(QStringLiteral("DevVer"), config.firmware);
    fields.insert(QStringLiteral("DeviceName"), config.name);
    fields.insert(QStringLiteral("MacAddr"), config.mac);
    fields.insert(QStringLiteral("ChannelNum"), config.channels);
    fields.insert(QStringLiteral("AnalogChNum"), config.analogChannels);
    fields.insert(QStringLiteral("AlarmInNum"), config.alarmInputs);
    fields.insert(QStringLiteral("AlarmOutNum"), config.alarmOutputs);
    fields.insert(QStringLiteral("AudioNum"), config.audioChannels);
    fields.insert(QStringLiteral("ISAdmin"), userIsAdmin ? 1 : 0);
    fields.insert(QStringLiteral("UiType"), config.uiType);
    fields.insert(QStringLiteral("SerialNumber"), config.serial);
    fields.insert(QStringLiteral("DeviceType"), config.model);
    fields.insert(QStringLiteral("ProductName"), config.product);
    fields.insert(QStringLiteral("p2pId"), config.p2pId);
    // Every channel is open to the logged-in user.
    const double allChannels = config.channels >= 32 ? double(0xffffffffu) : double((quint64(1) << config.channels) - 1);
    for (const char *key : {"PreviewChannel", "PlayBackChannel", "BackupChannel", "PtzControlChannel"})
        fields.insert(QLatin1String(key), allChannels);
    for (auto it = config.capabilities.constBegin(); it != config.capabilities.constEnd(); ++it)
        fields.insert(it.key(), it.value());
    return fields;
}

QByteArray loginDeviceInfoText(const SimDeviceConfig &config)
{
    QJsonObject data{{QStringLiteral("device_type"), config.model},
                     {QStringLiteral("mac_addr"), config.mac},
                     {QStringLiteral("talkback"), QString()},
                     {QStringLiteral("channel_num"), config.channels},
                     {QStringLiteral("analog_channel_num"), config.analogChannels},
                     {QStringLiteral("preview_num"), config.channels}};
    for (auto it = config.httpDeviceInfo.constBegin(); it != config.httpDeviceInfo.constEnd(); ++it)
        data.insert(it.key(), it.value());
    data.remove(QStringLiteral("dev_type"));
    // Qt writes every number as a double; the 64-bit type goes in as text.
    const QByteArray rest = QJsonDocument(data).toJson(QJsonDocument::Compact); // "{...}"
    QByteArray text = "{\"data\":{\"dev_type\":" + QByteArray::number(config.devType);
    if (rest.size() > 2)
        text += ',' + rest.mid(1, rest.size() - 2);
    return text + "}}";
}

QByteArray loginChannelInfoText(const SimDeviceConfig &config)
{
    QJsonArray items;
    for (int channel = 0; channel < config.channels; ++channel) {
        QJsonObject item{{QStringLiteral("channel"), QStringLiteral("CH%1").arg(channel + 1)},
                         {QStringLiteral("connect_status"), QStringLiteral("Online")},
                         {QStringLiteral("ability"),
                          QJsonArray{QStringLiteral("Mainstream"), QStringLiteral("Substream")}}};
        const QJsonObject configured =
            channel < config.channelInfo.size() ? config.channelInfo.at(channel).toObject() : QJsonObject();
        for (auto it = configured.constBegin(); it != configured.constEnd(); ++it)
            item.insert(it.key(), it.value());
        items.append(item);
    }
    const QJsonObject info{
        {QStringLiteral("result"), QStringLiteral("success")},
        {QStringLiteral("data"),
         QJsonObject{{QStringLiteral("channel_param"), QJsonObject{{QStringLiteral("items"), items}}}}}};
    return QJsonDocument(info).toJson(QJsonDocument::Compact);
}

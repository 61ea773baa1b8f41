#include "deviceinfo.h"

#include "simconfig.h"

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

#include "deviceinfo.h"

#include "simconfig.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Connect states of the login's channel list and of the status messages.
int connectStatusOfText(const QString &text)
{
    if (text == QLatin1String("Online"))
        return 2;
    if (text == QLatin1String("Connect"))
        return 3;
    if (text == QLatin1String("Sleep"))
        return 6;
    return 255;
}

QString textOfConnectStatus(int status)
{
    switch (status) {
    case 2: return QStringLiteral("Online");
    case 3: return QStringLiteral("Connect");
    case 6: return QStringLiteral("Sleep");
    default: return QStringLiteral("Offline");
    }
}

// The login's channel item of a channel: the default with the configured
// members laid over it.
QJsonObject configuredChannelItem(const SimDeviceConfig &config, int channel)
{
    return channel >= 0 && channel < config.channelInfo.size() ? config.channelInfo.at(channel).toObject()
                                                               : QJsonObject();
}

bool listsFisheye(const QJsonArray &abilities)
{
    for (const QJsonValue &ability : abilities) {
        if (ability.toString().contains(QLatin1String("Fisheye"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The login's channel item of a channel: the default with the configured
// members laid over it. "fisheye" is devsim's own key: it becomes the
// "Fisheye" ability.
QJsonObject loginChannelItem(const SimDeviceConfig &config, int channel)
{
    QJsonObject item{{QStringLiteral("channel"), QStringLiteral("CH%1").arg(channel + 1)},
                     {QStringLiteral("connect_status"), QStringLiteral("Online")},
                     {QStringLiteral("ability"), QJsonArray{QStringLiteral("Mainstream"), QStringLiteral("Substream")}}};
    const QJsonObject configured = configuredChannelItem(config, channel);
    for (auto it = configured.constBegin(); it != configured.constEnd(); ++it)
        item.insert(it.key(), it.value());
    item.remove(QStringLiteral("fisheye"));
    QJsonArray abilities = item.value(QLatin1String("ability")).toArray();
    if (configured.value(QLatin1String("fisheye")).toBool() && !listsFisheye(abilities)) {
        abilities.append(QStringLiteral("Fisheye"));
        item.insert(QStringLiteral("ability"), abilities);
    }
    return item;
}

} // namespace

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
    // ... and the user holds the live, playback, PTZ and backup rights.
    for (const char *key : {"UserPreview", "UserPlayBack", "UserPtzControl", "UserBackup"})
        fields.insert(QLatin1String(key), 1);
    // Accounts keep 32-byte passwords beside the 8-byte ones (page 505).
    fields.insert(QStringLiteral("c32PasswordFlag"), config.password.longPasswords ? 1 : 0);
    // A camera says in its device information whether its lens is a fisheye.
    if (config.deviceClass == 4 && channelIsFisheye(config, 0))
        fields.insert(QStringLiteral("isFishEye"), 1);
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

QByteArray loginChannelInfoText(const SimDeviceConfig &config, const QList<SimChannelState> &states)
{
    QJsonArray items;
    for (int channel = 0; channel < config.channels; ++channel) {
        QJsonObject item = loginChannelItem(config, channel);
        const int status = connectStatusOfText(item.value(QLatin1String("connect_status")).toString());
        if (channel < states.size() && states.at(channel).connectStatus != status)
            item.insert(QStringLiteral("connect_status"), textOfConnectStatus(states.at(channel).connectStatus));
        items.append(item);
    }
    const QJsonObject info{
        {QStringLiteral("result"), QStringLiteral("success")},
        {QStringLiteral("data"),
         QJsonObject{{QStringLiteral("channel_param"), QJsonObject{{QStringLiteral("items"), items}}}}}};
    return QJsonDocument(info).toJson(QJsonDocument::Compact);
}

QList<SimChannelState> initialChannelStates(const SimDeviceConfig &config)
{
    QList<SimChannelState> states;
    for (int channel = 0; channel < config.channels; ++channel) {
        const QJsonObject item = loginChannelItem(config, channel);
        SimChannelState state;
        state.connectStatus = connectStatusOfText(item.value(QLatin1String("connect_status")).toString());
        state.abilities = 0;
        const QJsonArray abilities = item.value(QLatin1String("ability")).toArray();
        for (const QJsonValue &ability : abilities) {
            const QString text = ability.toString();
            if (text.contains(QLatin1String("Mainstream"), Qt::CaseInsensitive))
                state.abilities |= 0x1;
            if (text.contains(QLatin1String("Substream"), Qt::CaseInsensitive))
                state.abilities |= 0x2;
            if (text.contains(QLatin1String("Mobilestream"), Qt::CaseInsensitive))
                state.abilities |= 0x4;
            // A recorder without an HTTP side tells its floodlight channels
            // only by this bit.
            if (text.compare(QLatin1String("Floodlight"), Qt::CaseInsensitive) == 0)
                state.abilities |= 0x4000000;
            // ... and its fisheye channels by this one.
            if (text.contains(QLatin1String("Fisheye"), Qt::CaseInsensitive))
                state.abilities |= 0x80000;
        }
        state.name = channel < config.channelNames.size() ? config.channelNames.at(channel)
                                                          : osdChannelKey(config, channel);
        states.append(state);
    }
    return states;
}

bool channelIsFisheye(const SimDeviceConfig &config, int index)
{
    if (index < 0 || index >= config.channels)
        return false;
    return listsFisheye(loginChannelItem(config, index).value(QLatin1String("ability")).toArray());
}

QString osdChannelKey(const SimDeviceConfig &config, int index)
{
    // The client's device kind: a class-0 device counts as a camera with one
    // channel, a network recorder without analog channels, else a DVR.
    int kind = config.deviceClass;
    if (kind == 0)
        kind = config.channels == 1 ? 4 : (config.analogChannels == 0 ? 3 : 0);
    const int n = index + 1;
    if (kind == 0 || kind == 3)
        return QStringLiteral("CH%1").arg(n);
    if (config.analogChannels == 0)
        return config.channels == 1 ? QStringLiteral("CH%1").arg(n) : QStringLiteral("IP_CH%1").arg(n);
    if (index < config.analogChannels)
        return QStringLiteral("CH%1").arg(n);
    return QStringLiteral("IP_CH%1").arg(index - config.analogChannels + 1);
}

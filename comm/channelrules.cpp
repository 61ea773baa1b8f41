// The channel rules of a device session: kinds and counts from the login,
// default channel names, channel rights and the device's channel-name lists.

#include "comm/channelrules.h"

#include "comm/jsonword.h"
#include "comm/loginstatusrules.h"

#include <QJsonValue>

namespace ChannelRules {

// A nonzero kind always passes through; the counts settle only a 0 from the other factory types.
// With 8 channels and no analog, 0 becomes 3, while 8 channels of which 8 are analog leave it 0.
int loginDeviceKind(int factoryType, int kind, int channels, int analog)
{
    // Dahua's adapter tells no analog count and names every kind itself: its
    // 0 is a DVR, which the counts would take for an NVR.
    if (kind != 0 || factoryType == 2)
        return kind;
    // Tested before the analog count, so a one-channel device becomes 4 even when that channel is
    // analog.
    if (channels == 1)
        return 4;
    if (channels > 1 && analog == 0)
        return 3;
    // Still 0 here: some channels are analog, or the channel count is 0 or below and proves
    // nothing.
    return kind;
}

int loginAnalogCount(int factoryType, int reported, int stored, int channels)
{
    // Dahua's adapter reports no analog count (always 0): taken as the count
    // it would turn a DVR's analog channels into IP channels and rename them.
    // The count the device was stored with holds, within its channels.
    if (factoryType != 2)
        return reported;
    // The bound needs a real channel count. Stored 16 with 8 channels gives 8; with -1 channels
    // the stored 16 stays, as qBound requires a maximum not below its minimum.
    return channels > 0 ? qBound(0, stored, channels) : stored;
}

QString deviceKindText(int kind)
{
    switch (kind) {
    case 0:
    case 1:
    case 2:
    case 6:
        return QStringLiteral("DVR");
    case 3:
        return QStringLiteral("NVR");
    case 4:
        return QStringLiteral("IPC");
    case 7:
        return QStringLiteral("SWITCH");
    // Takes 5, negative kinds and whatever else the cases above leave out.
    default:
        return QStringLiteral("Unknown");
    }
}

bool isChannelCount(int count)
{
    return count > 0;
}

bool channelCountsChanged(int channels, int analog, int storedChannels, int storedAnalog)
{
    // The channel count alone decides whether the report is usable. Against a stored 8/8, a report
    // of -1/0 is no change, but 8/4 is one.
    return isChannelCount(channels) && (channels != storedChannels || analog != storedAnalog);
}

int cameraChannelStatus(bool online)
{
    return online ? 2 : -1;
}

QString defaultChannelName(int index, bool plainNumbers, int kind, int channels, int analog)
{
    const int n = index + 1;
    // Kinds 0 and 3 number straight through, whatever their analog count.
    if (plainNumbers || kind == 0 || kind == 3)
        return QStringLiteral("CH%1").arg(n);
    // Without analog channels there is nothing to count after, so the IP number is the index plus
    // one; a lone channel drops the IP prefix.
    if (analog == 0)
        return channels == 1 ? QStringLiteral("CH%1").arg(n) : QStringLiteral("IP_CH%1").arg(n);
    if (index < analog)
        return QStringLiteral("CH%1").arg(n);
    // The IP numbers restart at 1 after the analog channels: with 8 analog, index 7 is CH8, index
    // 8 is IP_CH1 and index 9 is IP_CH2.
    return QStringLiteral("IP_CH%1").arg(index - analog + 1);
}

DeviceChannelRights rightsOf(const QJsonObject &deviceInfo)
{
    DeviceChannelRights rights;
    // A missing or non-array member reads as an empty array and leaves its words 0, so no right is
    // granted by default. Elements past the eighth are ignored.
    const auto copyWords = [&deviceInfo](const char *key, std::array<quint32, 8> &words) {
        const QJsonArray values = deviceInfo.value(QLatin1String(key)).toArray();
        for (int i = 0; i < values.size() && i < int(words.size()); ++i)
            words[i] = jsonWord(values.at(i));
    };
    copyWords("PreviewChannel_EX", rights.PreviewChannel_EX);
    copyWords("BackupChannel_EX", rights.BackupChannel_EX);
    copyWords("PlayBackChannel_EX", rights.PlayBackChannel_EX);
    // JSON keys are case-sensitive: this one ends in "_Ex", unlike the three above.
    copyWords("PtzControlChannel_Ex", rights.PtzControlChannel_Ex);
    rights.BackupChannel = jsonWord(deviceInfo.value(QStringLiteral("BackupChannel")));
    rights.PlayBackChannel = jsonWord(deviceInfo.value(QStringLiteral("PlayBackChannel")));
    rights.PreviewChannel = jsonWord(deviceInfo.value(QStringLiteral("PreviewChannel")));
    rights.PtzControlChannel = jsonWord(deviceInfo.value(QStringLiteral("PtzControlChannel")));
    rights.UserPreview = LoginStatusRules::flagValue(deviceInfo.value(QStringLiteral("UserPreview")));
    rights.UserPlayBack = LoginStatusRules::flagValue(deviceInfo.value(QStringLiteral("UserPlayBack")));
    rights.UserPtzControl = LoginStatusRules::flagValue(deviceInfo.value(QStringLiteral("UserPtzControl")));
    rights.UserBackup = LoginStatusRules::flagValue(deviceInfo.value(QStringLiteral("UserBackup")));
    return rights;
}

QMap<QString, QString> osdChannelNames(const QJsonObject &channelInfo)
{
    QMap<QString, QString> names;
    for (auto it = channelInfo.constBegin(); it != channelInfo.constEnd(); ++it) {
        const QJsonObject name = it.value().toObject().value(QStringLiteral("name")).toObject();
        // Skips channels without a name object. One that has the object but no "text" is still
        // listed, with an empty name.
        if (!name.isEmpty())
            names.insert(it.key(), name.value(QStringLiteral("text")).toString());
    }
    return names;
}

QJsonObject withOsdChannelNames(QJsonObject channelInfo, const QMap<QString, QString> &names)
{
    for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
        // toObject returns a copy, so each level is changed and then inserted back into its
        // parent. Other members of the channel and its name survive, and a key not yet present is
        // created.
        QJsonObject channel = channelInfo.value(it.key()).toObject();
        QJsonObject name = channel.value(QStringLiteral("name")).toObject();
        name.insert(QStringLiteral("text"), it.value());
        channel.insert(QStringLiteral("name"), name);
        channelInfo.insert(it.key(), channel);
    }
    return channelInfo;
}

QString nameKeyOf(const QJsonObject &element)
{
    // A missing or non-numeric flag reads as 0 and so selects "ChnName".
    const bool newName = element.value(QStringLiteral("NewNameFlag")).toInt() == 165;
    return newName ? QStringLiteral("NewChName") : QStringLiteral("ChnName");
}

QMap<int, QString> channelListNames(const QJsonArray &list)
{
    QMap<int, QString> names;
    for (int i = 0; i < list.size(); ++i) {
        const QJsonObject element = list.at(i).toObject();
        // The key is the array position from 0. An element that is no object still takes its place
        // with an empty name, so later channels keep their numbers.
        names.insert(i, element.value(nameKeyOf(element)).toString());
    }
    return names;
}

} // namespace ChannelRules

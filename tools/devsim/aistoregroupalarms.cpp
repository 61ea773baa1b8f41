// The alarm side of the face groups in the AI face store: what a group's
// alarm raises (its linkage object in "PolicyConfigs"), on which channels
// ("EnableChnAlarm") and at which similarity, and the alarm outputs the
// device offers ("AlarmOut"). A group keeps these keys as the client sends
// them; a Modify whose alarm keys are out of shape is refused for that group.
#include "aistore.h"

#include "simconfig.h"
#include "simdevice.h"

#include <cmath>

namespace {

constexpr int kMaxIpcAlarmOutputs = 16;
constexpr int kDefaultSimilarity = 75;
constexpr int kDaysOfWeek = 7;
constexpr int kScheduleWords = 6; // 48 half-hour slots, 8 a word

// Both ends count as inside. JSON numbers are read as doubles, so 3.0 passes and 3.5 fails, as do
// text and bools.
bool wholeIn(const QJsonValue &value, double low, double high)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    return std::floor(number) == number && number >= low && number <= high;
}

// An empty list passes, since only the items are tested; a caller that needs a certain length
// checks it itself.
bool wholesIn(const QJsonValue &value, double low, double high)
{
    if (!value.isArray())
        return false;
    for (const QJsonValue &item : value.toArray()) {
        if (!wholeIn(item, low, high))
            return false;
    }
    return true;
}

// A channel bit mask: 8-bit integers, channel c is bit c % 8 of element c / 8.
bool maskSound(const QJsonValue &value)
{
    return wholesIn(value, 0, 255);
}

// Gives one byte per eight bits, filled from the lowest bit: ten set bits become [255, 3]. At
// least one element comes out, so zero bits give [0]; there inByte is 0 and the byte stays 0 even
// when set is true.
QJsonArray maskOf(int bits, bool set)
{
    QJsonArray mask;
    for (int first = 0; first < qMax(1, bits); first += 8) {
        const int inByte = qMin(8, bits - first);
        mask.append(set && inByte > 0 ? (1 << inByte) - 1 : 0);
    }
    return mask;
}

// The linkage object (element 0 of "PolicyConfigs", and the elements after
// it): every key optional, each in its own shape.
bool linkageSound(const QJsonValue &value)
{
    if (!value.isObject())
        return false;
    const QJsonObject linkage = value.toObject();
    for (auto it = linkage.constBegin(); it != linkage.constEnd(); ++it) {
        const QString &key = it.key();
        const QJsonValue &item = it.value();
        // A key that none of the branches knows leaves this true, so it is accepted whatever its
        // value.
        bool sound = true;
        if (key == QLatin1String("ChnBuzzerOpt")) {
            sound = wholesIn(item, 0, 4);
        } else if (key == QLatin1String("LatchTimeOpt")) {
            sound = wholesIn(item, 0, 8);
        } else if (key == QLatin1String("SaveImg")) {
            sound = wholesIn(item, 0, 255);
        } else if (key == QLatin1String("ShowHide")) {
            sound = wholeIn(item, -2147483648.0, 2147483647.0);
        } else if (key == QLatin1String("ChnAlarmOut")) {
            // Per channel: the local outputs' mask, then one IP-channel mask
            // per IP-camera output.
            sound = item.isArray();
            // toArray on anything but an array is empty, so the loop is skipped and the false from
            // isArray stands. Inside, sound is joined by && and never climbs back to true.
            for (const QJsonValue &channel : item.toArray()) {
                sound = sound && channel.isArray();
                for (const QJsonValue &mask : channel.toArray())
                    sound = sound && maskSound(mask);
            }
        } else if (key == QLatin1String("AlarmSchedule")) {
            // Per channel: seven days of six 8-bit words.
            sound = item.isArray();
            for (const QJsonValue &channel : item.toArray()) {
                sound = sound && channel.isArray() && channel.toArray().size() == kDaysOfWeek;
                // A day passes with exactly six words: five in range fail on the size, and a word
                // of 256 fails in maskSound.
                for (const QJsonValue &day : channel.toArray())
                    sound = sound && maskSound(day) && day.toArray().size() == kScheduleWords;
            }
        } else if (key == QLatin1String("ShowThumbnail") || key == QLatin1String("SendEmail")
                   || key == QLatin1String("UploadToFtp") || key == QLatin1String("UploadToCloud")
                   || key == QLatin1String("Record") || key == QLatin1String("Push")) {
            sound = maskSound(item);
        }
        if (!sound)
            return false;
    }
    return true;
}

// Serves both the configuration's alarm_out and the AlarmOut a client sends. Either list may be
// left out, but null in its place is refused, because null is not undefined.
bool alarmOutSound(const QJsonValue &value)
{
    if (!value.isObject())
        return false;
    const QJsonObject out = value.toObject();
    const QJsonValue local = out.value(QLatin1String("Local"));
    const QJsonValue ipc = out.value(QLatin1String("Ipc"));
    if (!(local.isUndefined() || local.isArray()) || !(ipc.isUndefined() || ipc.isArray()))
        return false;
    for (const QJsonValue &name : local.toArray()) {
        if (!name.isString())
            return false;
    }
    for (const QJsonValue &camera : ipc.toArray()) {
        const QJsonObject entry = camera.toObject();
        if (!camera.isObject() || !wholeIn(entry.value(QLatin1String("Channel")), 0, 255)
            || !wholeIn(entry.value(QLatin1String("AlarmOutCnt")), 0, kMaxIpcAlarmOutputs))
            return false;
    }
    return true;
}

} // namespace

// error is touched only when false is returned. Leaving alarm_out out is allowed.
bool AiStore::checkGroupAlarmOut(const QJsonObject &ai, QString &error)
{
    const QJsonValue out = ai.value(QLatin1String("alarm_out"));
    if (out.isUndefined() || alarmOutSound(out))
        return true;
    error = QStringLiteral("\"ai\": \"alarm_out\" needs \"Local\" (names) and \"Ipc\" ([{\"Channel\" 0..255, "
                           "\"AlarmOutCnt\" 0..%1}])")
                .arg(kMaxIpcAlarmOutputs);
    return false;
}

// groupChangeReply calls this before it copies any key of a modify into a held group. Each key may
// be missing, which leaves the held value as it is, but a key that is there has to fit; null
// counts as there.
bool AiStore::groupAlarmKeysSound(const QJsonObject &group)
{
    const QJsonValue similarity = group.value(QLatin1String("Similarity"));
    const QJsonValue enableAlarm = group.value(QLatin1String("EnableAlarm"));
    const QJsonValue channels = group.value(QLatin1String("EnableChnAlarm"));
    const QJsonValue policies = group.value(QLatin1String("PolicyConfigs"));
    const QJsonValue out = group.value(QLatin1String("AlarmOut"));
    if ((!similarity.isUndefined() && !wholeIn(similarity, 0, 100))
        || (!enableAlarm.isUndefined() && !wholeIn(enableAlarm, 0, 1))
        || (!channels.isUndefined() && !maskSound(channels)) || (!out.isUndefined() && !alarmOutSound(out))
        || (!policies.isUndefined() && !policies.isArray()))
        return false;
    // Missing policies give an empty array here, so the loop has nothing to refuse.
    for (const QJsonValue &linkage : policies.toArray()) {
        if (!linkageSound(linkage))
            return false;
    }
    return true;
}

// Fills in the alarm keys that group lacks and leaves the others alone, so a second call changes
// nothing. The lists are sized by the device's channels, counted as at least one.
void AiStore::addGroupAlarmDefaults(QJsonObject &group) const
{
    const int channels = qMax(1, device()->config().channels);
    QJsonObject alarmOut = m_groupAlarmOut;
    // When m_groupAlarmOut is empty, the outputs are named from the configured count: two become
    // Local->1 and Local->2, with no IP cameras.
    if (alarmOut.isEmpty()) {
        QJsonArray local;
        for (int output = 1; output <= device()->config().alarmOutputs; ++output)
            local.append(QStringLiteral("Local->%1").arg(output));
        alarmOut = QJsonObject{{QStringLiteral("Local"), local}, {QStringLiteral("Ipc"), QJsonArray()}};
    }
    // There is one IP mask per output number, not per camera, so the largest count decides:
    // cameras with one and three outputs lead to three IP masks for every channel, each wide
    // enough for all channels.
    int ipcOutputs = 0;
    for (const QJsonValue &camera : alarmOut.value(QLatin1String("Ipc")).toArray())
        ipcOutputs = qMax(ipcOutputs, camera.toObject().value(QLatin1String("AlarmOutCnt")).toInt());

    // Each channel drives no output, sounds no buzzer, latches for the
    // shortest time, saves the snapshot and is armed all week.
    QJsonArray outputs;
    QJsonArray buzzer;
    QJsonArray latch;
    QJsonArray saveImage;
    QJsonArray schedule;
    QJsonArray channelOutputs{maskOf(alarmOut.value(QLatin1String("Local")).toArray().size(), false)};
    for (int output = 0; output < ipcOutputs; ++output)
        channelOutputs.append(maskOf(channels, false));
    QJsonArray week;
    // Six bytes of 255 set all 48 half-hour slots of a day. Their number must match
    // kScheduleWords, or linkageSound would refuse this schedule when a client sends it back.
    for (int day = 0; day < kDaysOfWeek; ++day)
        week.append(QJsonArray{255, 255, 255, 255, 255, 255});
    // Appending copies the value, so the entries of the channels stay independent of each other.
    for (int channel = 0; channel < channels; ++channel) {
        outputs.append(channelOutputs);
        buzzer.append(0);
        latch.append(0);
        saveImage.append(1);
        schedule.append(week);
    }
    const QJsonObject linkage{{QStringLiteral("ChnAlarmOut"), outputs},
                              {QStringLiteral("ChnBuzzerOpt"), buzzer},
                              {QStringLiteral("LatchTimeOpt"), latch},
                              {QStringLiteral("SaveImg"), saveImage},
                              {QStringLiteral("ShowThumbnail"), maskOf(channels, true)},
                              {QStringLiteral("SendEmail"), maskOf(channels, false)},
                              {QStringLiteral("UploadToFtp"), maskOf(channels, false)},
                              {QStringLiteral("UploadToCloud"), maskOf(channels, false)},
                              {QStringLiteral("Record"), maskOf(channels, false)},
                              {QStringLiteral("Push"), maskOf(channels, false)},
                              {QStringLiteral("AlarmSchedule"), schedule},
                              {QStringLiteral("ShowHide"), 0}};
    const QPair<const char *, QJsonValue> defaults[] = {
        {"Similarity", kDefaultSimilarity},
        {"EnableAlarm", 0},
        {"PolicyConfigs", QJsonArray{linkage}},
        {"EnableChnAlarm", maskOf(channels, true)},
        {"AlarmOut", alarmOut},
    };
    // Presence decides, not value: a key set to null or 0 is kept and gets no default.
    for (const auto &key : defaults) {
        if (!group.contains(QLatin1String(key.first)))
            group.insert(QLatin1String(key.first), key.second);
    }
}

/*
 * Answers for a simulated device's lights, siren and USB switch over three routes: an HTTP get/set
 * pair, JSON parameter requests and a control command. Switches, light level, mode and strobe
 * frequency sit in the 64-byte records of parameter page 715; ranges, siren volume and USB value
 * sit in a per-device state built from the configuration on first use. A get joins both halves
 * into one JSON object. A set checks the request first, then edits a copy of the record and hands
 * it back to the parameter store.
 */
#include "devicelights.h"

#include "deviceinfo.h"
#include "devsimlogging.h"
#include "paramstore.h"
#include "simconfig.h"
#include "simdevice.h"

#include <paramwire.h>

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace DeviceLights {

namespace {

// answerHttp compares these as whole byte strings, so a path with a query string or a trailing
// slash does not match.
const char getPath[] = "/API/PreviewChannel/Floodlight2AudioAlarm/Get";
const char setPath[] = "/API/PreviewChannel/Floodlight2AudioAlarm/Set";

// Offsets in a 715 record.
const int recordSize = 64;
// Each field is a single byte. paramRecords writes at these offsets while channelState and
// applySet read and edit there, so one constant has to serve all three.
const int floodlightAt = 13;
const int floodlightValueAt = 14;
const int sirenAt = 15;
const int floodlightModeAt = 16;
const int redBlueAt = 41;
const int strobeFrequencyAt = 42;
// Light modes and strobe frequencies a channel offers: 0..1 and 0..2.
const int floodlightModeMax = 1;
const int strobeFrequencyMax = 2;

// What the 715 record does not hold.
struct ChannelExtras
{
    // True once the configuration has a JSON object at this channel's position; otherwise the HTTP
    // paths answer 400 for the channel.
    bool offered = false;
    // When false, a get shows null for the level and a level sent in a set is ignored rather than
    // rejected.
    bool floodlightAdjustable = false;
    bool sirenAdjustable = false;
    // Both ends of a range are allowed values; 0..100 holds unless the configuration gives a range
    // of its own.
    int floodlightMin = 0;
    int floodlightMax = 100;
    int sirenMin = 0;
    int sirenMax = 100;
    // The record has no byte for the siren volume, so this is where it is kept.
    int sirenValue = 0;
    // The "operation_type" of the last set that passed the range checks, empty if that set had
    // none; only the control command shows it.
    QString lastOperation;
};

// Holds one channels entry per configured channel, offered or not, so a channel index below the
// configured count is valid here.
struct LightsState
{
    QList<ChannelExtras> channels;
    // Kept as the text the client exchanges; the code that writes it lets through only "0" or "1".
    QString usb = QStringLiteral("0");
    // Counts valid setMobileDevInfo requests, including those that repeat the current value.
    int usbSets = 0;
};

QJsonArray configuredChannels(const SimDeviceConfig &config)
{
    return config.lights.value(QLatin1String("channels")).toArray();
}

// Anything but a two-element array leaves the caller's defaults: [10, 80] gives 10 and 80, while
// [10] keeps 0..100.
void readRange(const QJsonObject &entry, const char *key, int *minimum, int *maximum)
{
    const QJsonArray range = entry.value(QLatin1String(key)).toArray();
    if (range.size() == 2) {
        *minimum = range.at(0).toInt();
        *maximum = range.at(1).toInt();
    }
}

// Builds the state on the first call for a device and returns the same one afterwards, so later
// configuration changes are not picked up. The reference points into the hash, which may move its
// values when another device is inserted; use it within the call and do not store it.
LightsState &stateOf(SimDevice *device)
{
    static QHash<const SimDevice *, LightsState> states;
    const auto found = states.find(device);
    if (found != states.end())
        return found.value();
    LightsState state;
    const SimDeviceConfig &config = device->config();
    const QJsonArray entries = configuredChannels(config);
    for (int channel = 0; channel < config.channels; ++channel) {
        // With three channels and the entries [{...}, null], channel 0 is offered while 1 and 2
        // keep the defaults, yet all three are appended so that positions stay equal to channel
        // numbers.
        ChannelExtras extras;
        if (channel < entries.size() && entries.at(channel).isObject()) {
            const QJsonObject entry = entries.at(channel).toObject();
            extras.offered = true;
            // Asks for the type, not the value, so a configured level of 0 still counts as
            // adjustable.
            extras.floodlightAdjustable = entry.value(QLatin1String("floodlight_value")).isDouble();
            extras.sirenAdjustable = entry.value(QLatin1String("siren_value")).isDouble();
            extras.sirenValue = entry.value(QLatin1String("siren_value")).toInt();
            readRange(entry, "floodlight_range", &extras.floodlightMin, &extras.floodlightMax);
            readRange(entry, "siren_range", &extras.sirenMin, &extras.sirenMax);
        }
        state.channels.append(extras);
    }
    const QString usb = config.lights.value(QLatin1String("usb")).toString();
    if (usb == QLatin1String("1"))
        state.usb = usb;
    // The table is keyed by address, so an entry left behind could be taken over by a new device
    // at the same address. The signal comes from the QObject destructor, when the SimDevice part
    // is already gone; the pointer may serve only as a key here.
    QObject::connect(device, &QObject::destroyed, [device] { states.remove(device); });
    return states.insert(device, state).value();
}

// The name has to match the OSD key exactly; "CH3" on a recorder gives index 2, and an unknown or
// empty name gives -1.
int channelOfName(const SimDeviceConfig &config, const QString &name)
{
    for (int channel = 0; channel < config.channels; ++channel) {
        if (osdChannelKey(config, channel) == name)
            return channel;
    }
    return -1;
}

// Returns the record by value, so edits reach the page only through replaceChannelRecord. It is
// empty when the page is missing or has no record for the channel.
QByteArray recordOf(SimDevice *device, int channel)
{
    const ParamStore::Page *page = device->params().page(kParamId);
    return page != nullptr && channel < page->channelRecords.size() ? page->channelRecords.at(channel) : QByteArray();
}

QJsonValue valueOrNull(bool adjustable, int value)
{
    return adjustable ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

QJsonObject channelState(SimDevice *device, int channel)
{
    const ChannelExtras &extras = stateOf(device).channels.at(channel);
    const QByteArray record = recordOf(device, channel);
    // Guards the fixed offsets below. The quint8 casts further down keep a byte such as 200 from
    // showing as a negative number.
    if (record.size() < recordSize)
        return QJsonObject();
    return QJsonObject{
        {QStringLiteral("channel"), osdChannelKey(device->config(), channel)},
        {QStringLiteral("floodlight_switch"), record.at(floodlightAt) == 1},
        {QStringLiteral("audioAlarm_switch"), record.at(sirenAt) == 1},
        {QStringLiteral("redBlueLight_switch"), record.at(redBlueAt) == 1},
        {QStringLiteral("floodlight_value"),
         valueOrNull(extras.floodlightAdjustable, quint8(record.at(floodlightValueAt)))},
        {QStringLiteral("floodlight_mode"), quint8(record.at(floodlightModeAt))},
        {QStringLiteral("floodlight_strobe_frequency"), quint8(record.at(strobeFrequencyAt))},
        {QStringLiteral("audioAlarm_value"), valueOrNull(extras.sirenAdjustable, extras.sirenValue)},
        {QStringLiteral("floodlight_value_range"),
         QJsonObject{{QStringLiteral("min"), extras.floodlightMin}, {QStringLiteral("max"), extras.floodlightMax}}},
        {QStringLiteral("audioAlarm_value_range"),
         QJsonObject{{QStringLiteral("min"), extras.sirenMin}, {QStringLiteral("max"), extras.sirenMax}}}};
}

QByteArray jsonBytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray errorBody(const QString &reason)
{
    return jsonBytes(QJsonObject{{QStringLiteral("result"), QStringLiteral("error")},
                                 {QStringLiteral("reason"), reason}});
}

// A value within its range, or false.
bool takeValue(const QJsonObject &data, const char *key, int minimum, int maximum, int *value)
{
    const QJsonValue given = data.value(QLatin1String(key));
    // A missing or null key is accepted and leaves *value as the caller preset it, which lets a
    // request change one setting alone. A string or a bool is refused.
    if (!given.isDouble())
        return given.isUndefined() || given.isNull();
    const int number = given.toInt();
    if (number < minimum || number > maximum)
        return false;
    *value = number;
    return true;
}

// Checks the numeric values before it writes anything, so a request refused for its range leaves
// the record and the siren volume as they were.
bool applySet(SimDevice *device, int channel, const QJsonObject &data, QString &reason)
{
    ChannelExtras &extras = stateOf(device).channels[channel];
    QByteArray record = recordOf(device, channel);
    // The locals start from the current values, so settings the request leaves out are written
    // back unchanged.
    int floodlightValue = quint8(record.at(floodlightValueAt));
    int sirenValue = extras.sirenValue;
    int mode = quint8(record.at(floodlightModeAt));
    int strobeFrequency = quint8(record.at(strobeFrequencyAt));
    if ((extras.floodlightAdjustable
         && !takeValue(data, "floodlight_value", extras.floodlightMin, extras.floodlightMax, &floodlightValue))
        || (extras.sirenAdjustable
            && !takeValue(data, "audioAlarm_value", extras.sirenMin, extras.sirenMax, &sirenValue))
        || !takeValue(data, "floodlight_mode", 0, floodlightModeMax, &mode)
        || !takeValue(data, "floodlight_strobe_frequency", 0, strobeFrequencyMax, &strobeFrequency)) {
        reason = QStringLiteral("value out of range");
        return false;
    }
    // A switch changes only for a JSON true or false; other types are passed over without an
    // error, unlike the numeric values above.
    const auto setSwitch = [&](const char *key, int at) {
        const QJsonValue on = data.value(QLatin1String(key));
        if (on.isBool())
            record[at] = char(on.toBool() ? 1 : 0);
    };
    setSwitch("floodlight_switch", floodlightAt);
    setSwitch("audioAlarm_switch", sirenAt);
    setSwitch("redBlueLight_switch", redBlueAt);
    record[floodlightValueAt] = char(floodlightValue);
    record[floodlightModeAt] = char(mode);
    record[strobeFrequencyAt] = char(strobeFrequency);
    extras.sirenValue = sirenValue;
    extras.lastOperation = data.value(QLatin1String("operation_type")).toString();
    // Until this call the edits exist only in the local copy, and neither a get nor the parameter
    // page would show them.
    return device->params().replaceChannelRecord(kParamId, channel, record);
}

} // namespace

// Needs no device, only the configuration. A channel without an entry still gets a record, with
// its switches off and its values 0, because reading past the end of the array yields an empty
// object.
QList<QByteArray> paramRecords(const SimDeviceConfig &config)
{
    const QJsonArray entries = configuredChannels(config);
    QList<QByteArray> records;
    const int channels = qMin(config.channels, int(devsim::kMaxParamRecords));
    for (int channel = 0; channel < channels; ++channel) {
        QByteArray record(recordSize, '\0');
        record[0] = char(recordSize);
        // The channel word is a single bit stored low byte first at bytes 4 to 7: channel 9 gives
        // 0x200, stored as 00 02 00 00. The remainder keeps the shift below 32, where C++ defines
        // it.
        const quint32 bit = quint32(1) << (channel % 32);
        for (int i = 0; i < 4; ++i)
            record[4 + i] = char((bit >> (8 * i)) & 0xff);
        const QJsonObject entry = entries.at(channel).toObject();
        record[floodlightAt] = char(entry.value(QLatin1String("floodlight")).toBool() ? 1 : 0);
        record[floodlightValueAt] = char(entry.value(QLatin1String("floodlight_value")).toInt());
        record[sirenAt] = char(entry.value(QLatin1String("siren")).toBool() ? 1 : 0);
        record[floodlightModeAt] = char(entry.value(QLatin1String("floodlight_mode")).toInt());
        record[redBlueAt] = char(entry.value(QLatin1String("red_blue")).toBool() ? 1 : 0);
        record[strobeFrequencyAt] = char(entry.value(QLatin1String("floodlight_strobe_frequency")).toInt());
        records.append(record);
    }
    return records;
}

// A record whose word fits neither form keeps the channel number it came with.
void placeBySelector(devsim::ParamRecordsMessage &set)
{
    for (devsim::ParamChannelRecord &record : set.channelRecords) {
        const std::string &bytes = record.bytes;
        if (bytes.size() < 8)
            continue;
        quint32 word = 0;
        for (int i = 0; i < 4; ++i)
            word |= quint32(quint8(bytes[std::size_t(4 + i)])) << (8 * i);
        // The channel's bit below 32; from 32 on, 0xFFFF over the channel number.
        int channel = -1;
        // For example, 0xFFFF0028 names channel 40.
        if ((word & 0xFFFF0000u) == 0xFFFF0000u) {
            channel = int(word & 0xFFFFu);
        } else {
            // Compares the whole word instead of masking it, so 0x8 gives channel 3, but 0 or a
            // word with two bits set names no channel.
            for (int bit = 0; bit < 32; ++bit) {
                if (word == (quint32(1) << bit))
                    channel = bit;
            }
        }
        if (channel >= 0)
            record.channel = std::uint32_t(channel);
    }
}

// True means the path was handled, even if the answer is an error; status and reply are set only
// then.
bool answerHttp(SimDevice *device, const QByteArray &path, const QByteArray &body, int &status, QByteArray &reply)
{
    const bool get = path == getPath;
    if (!get && path != setPath)
        return false;
    status = 200;
    // A body that is not JSON falls through as empty objects and ends with an empty channel name,
    // which the lookup below answers with 400.
    const QJsonObject data = QJsonDocument::fromJson(body).object().value(QLatin1String("data")).toObject();
    const int channel = channelOfName(device->config(), data.value(QLatin1String("channel")).toString());
    // The test for -1 has to come first, since at() needs a valid index.
    if (channel < 0 || !stateOf(device).channels.at(channel).offered) {
        status = 400;
        reply = errorBody(QStringLiteral("no floodlight on this channel"));
        return true;
    }
    QString reason;
    if (!get && !applySet(device, channel, data, reason)) {
        status = 400;
        reply = errorBody(reason);
        return true;
    }
    QJsonObject answer{{QStringLiteral("result"), QStringLiteral("success")}};
    if (get)
        answer.insert(QStringLiteral("data"), channelState(device, channel));
    reply = jsonBytes(answer);
    return true;
}

// The set flag and msgType must agree: "getMobileDevInfo" arriving as a set returns false. A set
// with a bad value is still handled, so it returns true with the result "fail".
bool answerJsonParam(SimDevice *device, const std::string &text, bool set, std::string &reply)
{
    const QJsonObject request = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    const QString type = request.value(QLatin1String("msgType")).toString();
    LightsState &state = stateOf(device);
    QJsonObject data;
    if (!set && type == QLatin1String("getMobileDevInfo")) {
        data.insert(QStringLiteral("MobileDevEnable"), state.usb);
    } else if (set && type == QLatin1String("setMobileDevInfo")) {
        const QString wanted =
            request.value(QLatin1String("data")).toObject().value(QLatin1String("MobileDevEnable")).toString();
        // Only text counts; a JSON number 1 reads as an empty string and fails.
        const bool valid = wanted == QLatin1String("0") || wanted == QLatin1String("1");
        if (valid) {
            state.usb = wanted;
            ++state.usbSets;
        }
        data.insert(QStringLiteral("result"), valid ? QStringLiteral("success") : QStringLiteral("fail"));
    } else {
        return false;
    }
    qCDebug(lcDevsim, "devsim: %s: %s", qPrintable(device->config().id), qPrintable(type));
    reply = QJsonDocument(QJsonObject{{QStringLiteral("msgType"), type}, {QStringLiteral("data"), data}})
                .toJson(QJsonDocument::Compact)
                .toStdString();
    return true;
}

bool controlCommand(SimDevice *device, const QString &name, const QJsonObject &command, QJsonObject &reply)
{
    if (name != QLatin1String("lights"))
        return false;
    LightsState &state = stateOf(device);
    // Optional: without a valid "usb" the command only reports. A change made here does not raise
    // usb_sets, so that count reflects the client's requests alone.
    const QString usb = command.value(QLatin1String("usb")).toString();
    if (usb == QLatin1String("0") || usb == QLatin1String("1"))
        state.usb = usb;
    QJsonArray channels;
    for (int channel = 0; channel < state.channels.size(); ++channel) {
        // If the channel has no full record this object is empty, and the entry then holds just
        // the two keys added below.
        QJsonObject entry = channelState(device, channel);
        entry.insert(QStringLiteral("offered"), state.channels.at(channel).offered);
        entry.insert(QStringLiteral("last_operation"), state.channels.at(channel).lastOperation);
        channels.append(entry);
    }
    reply.insert(QStringLiteral("channels"), channels);
    reply.insert(QStringLiteral("usb"), state.usb);
    reply.insert(QStringLiteral("usb_sets"), state.usbSets);
    return true;
}

} // namespace DeviceLights

#include "devicecolour.h"

#include "deviceinfo.h"
#include "devicelights.h"
#include "devsimlogging.h"
#include "paramstore.h"
#include "simconfig.h"
#include "simdevice.h"

#include <paramwire.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

namespace DeviceColour {

namespace {

const char rangePath[] = "/API/ChannelConfig/Color/Range";
const char getPath[] = "/API/ChannelConfig/Color/Get";
const char setPath[] = "/API/ChannelConfig/Color/Set";
const char defaultPath[] = "/API/ChannelConfig/Color/Default";

// The 96-byte record of page 508; a set whose default-request byte is 1
// asks for the factory colour.
const int recordSize = 96;
const int defaultRequestAt = 12;

// One value of the colour: its HTTP name, its byte in the record, its range
// and its factory value.
struct ColourValue
{
    const char *name;
    int at;
    int minimum;
    int maximum;
    int factory;
};

const ColourValue colourValues[] = {
    {"hue", 8, 0, 100, 50},
    {"bright", 9, 0, 255, 128},
    {"contrast", 10, 0, 255, 128},
    {"saturation", 11, 0, 255, 128},
    {"sharpness", 13, 0, 15, 8},
};

// The factory bytes the HTTP road does not show: gamma (16), the second
// colour set (17-21), sunrise 06:30:00 (88-90) and sunset 18:45:00 (92-94).
const std::pair<int, int> otherFactoryBytes[] = {
    {16, 5}, {17, 50}, {18, 128}, {19, 128}, {20, 128}, {21, 8}, {88, 6}, {89, 30}, {92, 18}, {93, 45},
};

QByteArray jsonBytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray errorBody(const QString &reason)
{
    return jsonBytes(QJsonObject{{QStringLiteral("result"), QStringLiteral("error")},
                                 {QStringLiteral("reason"), reason}});
}

QByteArray successBody(const QJsonObject &channelInfo)
{
    return jsonBytes(QJsonObject{
        {QStringLiteral("result"), QStringLiteral("success")},
        {QStringLiteral("data"), QJsonObject{{QStringLiteral("channel_info"), channelInfo}}}});
}

int channelOfName(const SimDeviceConfig &config, const QString &name)
{
    for (int channel = 0; channel < config.channels; ++channel) {
        if (osdChannelKey(config, channel) == name)
            return channel;
    }
    return -1;
}

QByteArray recordOf(SimDevice *device, int channel)
{
    const ParamStore::Page *page = device->params().page(kParamId);
    const QByteArray record =
        page != nullptr && channel >= 0 && channel < page->channelRecords.size() ? page->channelRecords.at(channel)
                                                                                  : QByteArray();
    return record.size() == recordSize ? record : QByteArray();
}

QJsonObject valuesOf(const QByteArray &record)
{
    QJsonObject values;
    for (const ColourValue &value : colourValues)
        values.insert(QLatin1String(value.name), int(quint8(record.at(value.at))));
    values.insert(QStringLiteral("support_default"), true);
    return values;
}

QJsonObject rangesOf()
{
    QJsonObject items;
    for (const ColourValue &value : colourValues) {
        items.insert(QLatin1String(value.name), QJsonObject{{QStringLiteral("min"), value.minimum},
                                                            {QStringLiteral("max"), value.maximum}});
    }
    return items;
}

// The channels a Range, Get or Default body names, in its order; none when
// one of them is not a channel of the device.
QList<int> requestedChannels(SimDevice *device, const QJsonObject &data)
{
    QList<int> channels;
    for (const QJsonValue &name : data.value(QLatin1String("channel")).toArray()) {
        const int channel = channelOfName(device->config(), name.toString());
        if (channel < 0 || recordOf(device, channel).isEmpty())
            return {};
        channels.append(channel);
    }
    return channels;
}

// The channel's record with the set's values, or false with the reason.
bool applyValues(QByteArray *record, const QJsonObject &values, QString *reason)
{
    for (const ColourValue &value : colourValues) {
        const QJsonValue given = values.value(QLatin1String(value.name));
        if (given.isUndefined())
            continue;
        const double number = given.toDouble(-1.0);
        if (!given.isDouble() || number != int(number) || number < value.minimum || number > value.maximum) {
            *reason = QStringLiteral("%1 out of range").arg(QLatin1String(value.name));
            return false;
        }
        (*record)[value.at] = char(int(number));
    }
    return true;
}

void answerSet(SimDevice *device, const QJsonObject &data, int &status, QByteArray &reply)
{
    const QJsonObject channelInfo = data.value(QLatin1String("channel_info")).toObject();
    QList<QPair<int, QByteArray>> changed;
    for (auto it = channelInfo.constBegin(); it != channelInfo.constEnd(); ++it) {
        const int channel = channelOfName(device->config(), it.key());
        QByteArray record = recordOf(device, channel);
        QString reason;
        if (channel < 0 || record.isEmpty() || !it.value().isObject())
            reason = QStringLiteral("no such channel");
        else
            applyValues(&record, it.value().toObject(), &reason);
        if (!reason.isEmpty()) {
            status = 400;
            reply = errorBody(reason);
            return;
        }
        changed.append({channel, record});
    }
    if (changed.isEmpty()) {
        status = 400;
        reply = errorBody(QStringLiteral("no channel"));
        return;
    }
    // All or nothing: one value out of range stores none of the set.
    for (const auto &entry : changed)
        device->params().replaceChannelRecord(kParamId, entry.first, entry.second);
    reply = jsonBytes(QJsonObject{{QStringLiteral("result"), QStringLiteral("success")}});
}

QByteArray factoryRecord(int channel)
{
    QByteArray record(recordSize, '\0');
    record[0] = char(recordSize);
    const quint32 bit = quint32(1) << (channel % 32);
    for (int i = 0; i < 4; ++i)
        record[4 + i] = char((bit >> (8 * i)) & 0xff);
    for (const ColourValue &value : colourValues)
        record[value.at] = char(value.factory);
    for (const auto &byte : otherFactoryBytes)
        record[byte.first] = char(byte.second);
    return record;
}

} // namespace

QList<QByteArray> paramRecords(const SimDeviceConfig &config)
{
    QList<QByteArray> records;
    const int channels = qMin(config.channels, int(devsim::kMaxParamRecords));
    for (int channel = 0; channel < channels; ++channel)
        records.append(factoryRecord(channel));
    return records;
}

void prepareSet(devsim::ParamRecordsMessage &set, const QList<QByteArray> &factory)
{
    DeviceLights::placeBySelector(set);
    if (set.channelRecords.size() != 1)
        return;
    devsim::ParamChannelRecord &record = set.channelRecords.front();
    if (record.bytes.size() != std::size_t(recordSize) || record.bytes[defaultRequestAt] != 1)
        return;
    if (record.channel < std::uint32_t(factory.size()))
        record.bytes = factory.at(int(record.channel)).toStdString();
    // The request asks once; the stored record holds none.
    record.bytes[defaultRequestAt] = '\0';
}

bool answerHttp(SimDevice *device, const QByteArray &path, const QByteArray &body, int &status, QByteArray &reply)
{
    if (path != rangePath && path != getPath && path != setPath && path != defaultPath)
        return false;
    status = 200;
    const QJsonObject data = QJsonDocument::fromJson(body).object().value(QLatin1String("data")).toObject();
    qCDebug(lcDevsim, "devsim: %s: %s", qPrintable(device->config().id), path.constData());
    if (path == setPath) {
        answerSet(device, data, status, reply);
        return true;
    }
    const QList<int> channels = requestedChannels(device, data);
    if (channels.isEmpty()) {
        status = 400;
        reply = errorBody(QStringLiteral("no such channel"));
        return true;
    }
    QJsonObject channelInfo;
    if (path == rangePath) {
        QJsonObject items;
        for (int channel : channels) {
            items.insert(osdChannelKey(device->config(), channel),
                         QJsonObject{{QStringLiteral("items"), rangesOf()}});
        }
        channelInfo.insert(QStringLiteral("items"), items);
    } else {
        const QList<QByteArray> factory = device->params().factoryChannelRecords(kParamId);
        for (int channel : channels) {
            if (path == defaultPath && channel < factory.size())
                device->params().replaceChannelRecord(kParamId, channel, factory.at(channel));
            channelInfo.insert(osdChannelKey(device->config(), channel), valuesOf(recordOf(device, channel)));
        }
    }
    reply = successBody(channelInfo);
    return true;
}

} // namespace DeviceColour

/*
 * Keeps the on-screen text as binary records in the parameter store and translates between them
 * and the JSON of the two HTTP paths. paramRecords builds the factory records; after that a Get
 * decodes the stored ones, while a Set edits copies and writes them back once all have passed. A
 * channel's name lives in two places, its record and its channel state, and the Get takes it from
 * the state. The offsets below are shared by both directions, so a change to one alters what is
 * written as well as what is read.
 */
#include "deviceosd.h"

#include "deviceinfo.h"
#include "paramstore.h"
#include "simconfig.h"
#include "simdevice.h"

#include <paramwire.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace DeviceOsd {

namespace {

// answerHttp compares the whole path with these, so a query string or a trailing slash does not
// match.
const char osdGetPath[] = "/API/ChannelConfig/OSD/Get";
const char osdSetPath[] = "/API/ChannelConfig/OSD/Set";

// Offsets in a 573 record (docs/devsim "On-screen text").
const int osdRecordSize = 1696;
// A position is two 16-bit values, x at the offset and y two bytes later: the name's lie at 8 and
// 10, the clock's at 12 and 14.
const int namePosAt = 8;
const int timePosAt = 12;
const int nameAt = 16;
// The width includes the closing NUL, which leaves 39 bytes of text; the field ends right before
// nameShownAt (16 + 40 = 56).
const int nameWidth = 40;
const int nameShownAt = 56;
const int timeShownAt = 57;
const int modesAt = 58; // time mode in the low four bits, date mode in the high four
const int recordTimeShownAt = 63;
const int longNameFlagAt = 65;
const int longNameAt = 72;
const int longNameWidth = 128;
const int colourTableAt = 1552;
const quint8 longNameFlag = 0xA5;

const QStringList &dateFormats()
{
    // A format's index is the date mode stored in the record, so reordering the list would change
    // the meaning of stored records.
    static const QStringList formats{QStringLiteral("MM/DD/YYYY"), QStringLiteral("YYYY-MM-DD"),
                                     QStringLiteral("DD/MM/YYYY")};
    return formats;
}

bool hasDateTime(const SimDeviceConfig &config)
{
    // A missing or non-boolean "datetime" counts as true.
    return config.osd.value(QLatin1String("datetime")).toBool(true);
}

void putU16(QByteArray &record, int at, int value)
{
    // Low byte first: 528 is 0x0210 and is stored as 0x10, 0x02.
    record[at] = char(value & 0xff);
    record[at + 1] = char((value >> 8) & 0xff);
}

int u16At(const QByteArray &record, int at)
{
    // The bytes pass through quint8 because a plain char may be signed, and a byte from 0x80 up
    // would then spoil the sum.
    return quint8(record.at(at)) | (quint8(record.at(at + 1)) << 8);
}

// The UTF-8 bytes of text cut at the last whole character within maxBytes.
QByteArray utf8Cut(const QString &text, int maxBytes)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= maxBytes)
        return bytes;
    // A byte of the form 10xxxxxx at the cut means the cut falls inside a character, so it moves
    // back to that character's first byte. "aé" has 3 bytes; with maxBytes 2 the cut goes from 2
    // to 1 and "a" remains. The index is valid because the text is longer than maxBytes here.
    int length = maxBytes;
    while (length > 0 && (quint8(bytes.at(length)) & 0xC0) == 0x80)
        --length;
    return bytes.left(length);
}

void putText(QByteArray &record, int at, int width, const QString &text)
{
    const QByteArray bytes = utf8Cut(text, width - 1);
    // Blanks the field first, so a shorter name leaves no tail of the old one. Both replacements
    // swap equal lengths, which keeps the record's size and all later offsets.
    record.replace(at, width, QByteArray(width, '\0'));
    record.replace(at, bytes.size(), bytes);
}

void putName(QByteArray &record, const QString &name)
{
    // The same name goes into both fields, cut to 39 and to 127 bytes, whatever the long name flag
    // says.
    putText(record, nameAt, nameWidth, name);
    putText(record, longNameAt, longNameWidth, name);
}

QByteArray recordOf(SimDevice *device, int channel)
{
    const ParamStore::Page *page = device->params().page(kParamId);
    // Empty when the store has no such page or the page has no record for the channel; callers
    // tell this by the size. The result is a value, so edits to it reach the store only through
    // replaceChannelRecord.
    return page != nullptr && channel < page->channelRecords.size() ? page->channelRecords.at(channel) : QByteArray();
}

QJsonObject position(const QByteArray &record, int at)
{
    return QJsonObject{{QStringLiteral("x"), u16At(record, at)}, {QStringLiteral("y"), u16At(record, at + 2)}};
}

// A channel's object under "channel_info"; empty when the record is missing.
QJsonObject channelOsd(SimDevice *device, int channel)
{
    const QByteArray record = recordOf(device, channel);
    // This check makes the fixed offsets below valid; QByteArray::at must not be called past the
    // end.
    if (record.size() < osdRecordSize)
        return QJsonObject();
    QJsonObject osd{{QStringLiteral("name"),
                     QJsonObject{{QStringLiteral("text"), device->channelStates().at(channel).name},
                                 {QStringLiteral("pos"), position(record, namePosAt)},
                                 {QStringLiteral("show"), record.at(nameShownAt) != 0}}}};
    if (hasDateTime(device->config())) {
        // For example 0x11 reads as date mode 1, "YYYY-MM-DD", and time mode 1, the 12 hour clock.
        // A time mode other than 1 is reported as 24, and a date mode outside the list gives an
        // empty text.
        const int modes = quint8(record.at(modesAt));
        osd.insert(QStringLiteral("datetime"),
                   QJsonObject{{QStringLiteral("date_format"), dateFormats().value(modes >> 4)},
                               {QStringLiteral("pos"), position(record, timePosAt)},
                               {QStringLiteral("time_format"), (modes & 0x0F) == 1 ? 12 : 24},
                               {QStringLiteral("show"), record.at(timeShownAt) != 0}});
    }
    return osd;
}

int channelOfKey(const SimDeviceConfig &config, const QString &key)
{
    // Compares with the keys that osdChannelKey makes, the function that also names the channels
    // in the reply, so both directions agree on the spelling.
    for (int channel = 0; channel < config.channels; ++channel) {
        if (osdChannelKey(config, channel) == key)
            return channel;
    }
    return -1;
}

bool takePosition(const QJsonObject &block, QByteArray &record, int at, QString &reason)
{
    const QJsonValue pos = block.value(QLatin1String("pos"));
    // Without "pos" the stored position stays. A "pos" that is there must be complete: a missing,
    // fractional or non-numeric coordinate reads as -1 and is refused.
    if (pos.isUndefined())
        return true;
    const int x = pos.toObject().value(QLatin1String("x")).toInt(-1);
    const int y = pos.toObject().value(QLatin1String("y")).toInt(-1);
    // Both limits are inclusive, and both coordinates are checked before either is written.
    if (x < 0 || x > 704 || y < 0 || y > 576) {
        reason = QStringLiteral("\"pos\" outside 704 x 576");
        return false;
    }
    putU16(record, at, x);
    putU16(record, at + 2, y);
    return true;
}

void takeFlag(const QJsonObject &block, QByteArray &record, int at)
{
    const QJsonValue show = block.value(QLatin1String("show"));
    // Anything but a JSON boolean leaves the stored flag alone.
    if (show.isBool())
        record[at] = char(show.toBool() ? 1 : 0);
}

// One channel's object into a copy of its record; renamed and name tell
// whether the object gives a name's text and which.
bool applyChannel(SimDevice *device, int channel, const QJsonObject &osd, QByteArray &record, bool &renamed,
                  QString &name, QString &reason)
{
    // Starting from the stored record keeps every field the request does not mention.
    record = recordOf(device, channel);
    if (record.size() < osdRecordSize) {
        reason = QStringLiteral("no on-screen text on this channel");
        return false;
    }
    const QJsonObject nameBlock = osd.value(QLatin1String("name")).toObject();
    if (!takePosition(nameBlock, record, namePosAt, reason))
        return false;
    takeFlag(nameBlock, record, nameShownAt);
    const QJsonValue text = nameBlock.value(QLatin1String("text"));
    // An empty string is a text as well and renames the channel to nothing; a missing or
    // non-string "text" keeps the name.
    renamed = text.isString();
    if (renamed) {
        name = text.toString();
        putName(record, name);
    }
    const QJsonValue dateTime = osd.value(QLatin1String("datetime"));
    // A device without the date and time block ignores the object and still accepts the rest.
    if (!dateTime.isObject() || !hasDateTime(device->config()))
        return true;
    const QJsonObject block = dateTime.toObject();
    int modes = quint8(record.at(modesAt));
    const QJsonValue dateFormat = block.value(QLatin1String("date_format"));
    if (!dateFormat.isUndefined()) {
        // A value that is not a string becomes an empty text here, is not found and so is refused.
        const int dateMode = dateFormats().indexOf(dateFormat.toString());
        if (dateMode < 0) {
            reason = QStringLiteral("unknown \"date_format\"");
            return false;
        }
        // Replaces the high four bits only: 0x01 with "DD/MM/YYYY" (index 2) becomes 0x21, and the
        // 12 hour clock is kept.
        modes = (modes & 0x0F) | (dateMode << 4);
    }
    const QJsonValue timeFormat = block.value(QLatin1String("time_format"));
    if (!timeFormat.isUndefined()) {
        if (timeFormat.toInt() != 12 && timeFormat.toInt() != 24) {
            reason = QStringLiteral("\"time_format\" is neither 12 nor 24");
            return false;
        }
        modes = (modes & 0xF0) | (timeFormat.toInt() == 12 ? 1 : 0);
    }
    // A refusal after this point does no harm, because record is a copy that the caller drops.
    record[modesAt] = char(modes);
    if (!takePosition(block, record, timePosAt, reason))
        return false;
    takeFlag(block, record, timeShownAt);
    return true;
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

} // namespace

QList<QByteArray> paramRecords(const SimDeviceConfig &config)
{
    // The names come from the configuration's initial states, not from a running device, so later
    // renames do not show here.
    const QList<SimChannelState> states = initialChannelStates(config);
    const bool longName = config.osd.value(QLatin1String("long_name")).toBool(false);
    // An unknown or missing date format gives -1 from indexOf, which becomes 0, "MM/DD/YYYY".
    const int dateMode = qMax(0, dateFormats().indexOf(config.dateFormat));
    QList<QByteArray> records;
    const int channels = qMin(config.channels, int(devsim::kMaxParamRecords));
    for (int channel = 0; channel < channels; ++channel) {
        QByteArray record(osdRecordSize, '\0');
        putU16(record, 0, osdRecordSize);
        // The channel's bit within its group of 32, stored low byte first: channel 33 gives bit 1,
        // the bytes 02 00 00 00.
        const quint32 bit = quint32(1) << (channel % 32);
        for (int i = 0; i < 4; ++i)
            record[4 + i] = char((bit >> (8 * i)) & 0xff);
        record[nameShownAt] = 1;
        record[timeShownAt] = 1;
        record[recordTimeShownAt] = 1;
        // The low four bits stay 0, the 24 hour clock.
        record[modesAt] = char(dateMode << 4);
        // The name bottom left, the clock top left, as cameras leave the factory.
        putU16(record, namePosAt, 16);
        putU16(record, namePosAt + 2, 528);
        putU16(record, timePosAt, 16);
        putU16(record, timePosAt + 2, 16);
        record[longNameFlagAt] = char(longName ? longNameFlag : 0);
        putName(record, channel < states.size() ? states.at(channel).name : osdChannelKey(config, channel));
        // The colour table as the device leaves the factory: four rows of four.
        const char colours[16] = {char(0xff), char(0xff), char(0xff), 0, 0, 0, 0, 0, char(0xff), 0, 0, 0};
        record.replace(colourTableAt, 16, QByteArray(colours, 16));
        records.append(record);
    }
    return records;
}

bool answerHttp(SimDevice *device, const QByteArray &path, const QByteArray &body, int &status, QByteArray &reply)
{
    const bool get = path == osdGetPath;
    if (!get && path != osdSetPath)
        return false;
    const SimDeviceConfig &config = device->config();
    // A body that is not JSON reads as an empty object: a Get then returns every channel, a Set
    // ends in the 400 below.
    const QJsonObject data = QJsonDocument::fromJson(body).object().value(QLatin1String("data")).toObject();
    status = 200;
    if (get) {
        // The channels asked for; none named: every channel.
        QList<int> channels;
        for (const QJsonValue &key : data.value(QLatin1String("channel")).toArray()) {
            const int channel = channelOfKey(config, key.toString());
            if (channel >= 0)
                channels.append(channel);
        }
        // Unknown keys were skipped above, so a list of nothing but unknown keys also arrives here
        // empty and yields every channel.
        if (channels.isEmpty()) {
            for (int channel = 0; channel < device->channelStates().size(); ++channel)
                channels.append(channel);
        }
        QJsonObject channelInfo;
        for (int channel : qAsConst(channels)) {
            const QJsonObject osd = channelOsd(device, channel);
            // A channel without a full record is left out rather than listed with an empty object.
            if (!osd.isEmpty())
                channelInfo.insert(osdChannelKey(config, channel), osd);
        }
        reply = jsonBytes(QJsonObject{{QStringLiteral("result"), QStringLiteral("success")},
                                      {QStringLiteral("data"),
                                       QJsonObject{{QStringLiteral("channel_info"), channelInfo}}}});
        return true;
    }
    const QJsonValue channelInfo = data.value(QLatin1String("channel_info"));
    if (!channelInfo.isObject()) {
        status = 400;
        reply = errorBody(QStringLiteral("no \"data\".\"channel_info\" object"));
        return true;
    }
    // Every named channel is checked before any is stored.
    struct Change
    {
        int channel;
        QByteArray record;
        bool renamed;
        QString name;
    };
    QList<Change> changes;
    const QJsonObject channels = channelInfo.toObject();
    for (auto it = channels.constBegin(); it != channels.constEnd(); ++it) {
        const int channel = channelOfKey(config, it.key());
        // Unknown channels are passed over without an error, so a Set that names no known channel
        // still answers success.
        if (channel < 0 || channel >= device->channelStates().size())
            continue;
        Change change{channel, QByteArray(), false, QString()};
        QString reason;
        if (!applyChannel(device, channel, it.value().toObject(), change.record, change.renamed, change.name, reason)) {
            status = 400;
            reply = errorBody(reason);
            return true;
        }
        changes.append(change);
    }
    // The record serves the parameter page and the channel state serves the Get, so a rename has
    // to go to both.
    for (const Change &change : qAsConst(changes)) {
        device->params().replaceChannelRecord(kParamId, change.channel, change.record);
        if (change.renamed)
            device->setChannelName(change.channel, change.name);
    }
    reply = jsonBytes(QJsonObject{{QStringLiteral("result"), QStringLiteral("success")}});
    return true;
}

} // namespace DeviceOsd

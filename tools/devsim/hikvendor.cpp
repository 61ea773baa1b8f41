/*
 * Answers the vendor's binary requests for a simulated device by reading fields at fixed offsets
 * of the payload and filling zeroed records at fixed offsets. handleRequest picks a builder by
 * frame type and hands its bytes to the reply callback; an empty result means a refusal and goes
 * to the refuse callback instead. Channels exist in two numberings, the simulator's run from 1 and
 * the vendor's device channels, and are converted wherever a request or record crosses between
 * them. Configuration, channel states and recordings are read from the SimDevice at each request,
 * so nothing is kept here. pushChannelChange works in the other direction and sends messages
 * unasked.
 */
#include "hikvendor.h"

#include "devsimlogging.h"
#include "simdevice.h"

#include <hikwire.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>

namespace hikvendor {

namespace {

quint32 le32(const QByteArray &bytes, int offset)
{
    // A field that would reach past the end reads as 0, so callers may pass payloads of any
    // length. With 6 bytes, offset 2 is the last one that is read.
    if (offset < 0 || offset + 4 > bytes.size())
        return 0;
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

quint16 le16(const QByteArray &bytes, int offset)
{
    if (offset < 0 || offset + 2 > bytes.size())
        return 0;
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

quint8 byteAt(const QByteArray &bytes, int offset)
{
    return offset >= 0 && offset < bytes.size() ? quint8(bytes.at(offset)) : 0;
}

void put32(QByteArray &bytes, int offset, quint32 value)
{
    // Four bytes replace four, so a record keeps its length as long as the field lies inside it.
    char little[4];
    qToLittleEndian<quint32>(value, little);
    bytes.replace(offset, 4, little, 4);
}

int analogCount(const SimDeviceConfig &config)
{
    // The configuration may name more analog channels than there are channels; the cap keeps the
    // IP channel count, channels minus analog, from going negative.
    return std::min(config.analogChannels, config.channels);
}

// Six 32-bit fields (year .. second) into catalogue seconds; false when they
// name no time.
bool secondsOfTimeRecord(const QByteArray &bytes, int offset, qint64 &seconds)
{
    // Values out of range, such as month 13 or hour 24, give an invalid date or time and are
    // refused before any conversion.
    const QDate date(int(le32(bytes, offset)), int(le32(bytes, offset + 4)), int(le32(bytes, offset + 8)));
    const QTime time(int(le32(bytes, offset + 12)), int(le32(bytes, offset + 16)), int(le32(bytes, offset + 20)));
    if (!date.isValid() || !time.isValid())
        return false;
    return RecordingCatalogue::secondsOfText(QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                             seconds);
}

void putTimeRecord(QByteArray &bytes, int offset, qint64 seconds)
{
    const QDateTime at = QDateTime::fromString(RecordingCatalogue::textOfSeconds(seconds),
                                               QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Same six-field layout that secondsOfTimeRecord reads, 24 bytes in all: a record put at
    // offset 100 ends where the next one at 124 begins.
    const int fields[6] = {at.date().year(), at.date().month(), at.date().day(),
                           at.time().hour(), at.time().minute(), at.time().second()};
    for (int i = 0; i < 6; ++i)
        put32(bytes, offset + 4 * i, quint32(fields[i]));
}

// The catalogue's record-type bits and the vendor's file types.
quint32 typeMaskOfFileType(quint32 fileType)
{
    // Types 3 and 4 ask for two catalogue types together, 0x2 | 0x4 = 0x6. A type not listed sets
    // all 32 bits, so no record type is left out.
    switch (fileType) {
    case 0: return 0x1;
    case 1: return 0x4;
    case 2: return 0x2;
    case 3:
    case 4: return 0x6;
    case 13: return 0x8;
    default: return 0xffffffffu;
    }
}

quint8 fileTypeOfTypeBit(quint32 type)
{
    // Matches a single bit only; a value with several bits set falls to the default.
    switch (type) {
    case 0x1: return 0;
    case 0x2: return 2;
    case 0x4: return 1;
    case 0x8: return 13;
    default: return 6; // another event
    }
}

QByteArray inputStatus(SimDevice *device)
{
    const SimDeviceConfig &config = device->config();
    QByteArray out(int(devsim::kHikInputStatusSize), '\0');
    put32(out, 0, devsim::kHikInputStatusSize);
    const QList<SimChannelState> &states = device->channelStates();
    // At most 549 entries are filled, however many channels are configured.
    const int count = std::min(config.channels, 549);
    for (int k = 0; k < count; ++k) {
        // Entries of 892 bytes follow a head of 404. The second channel (k = 1) starts at 1296,
        // and its device channel number fills the last four bytes, 2184 to 2187.
        const int entry = 404 + 892 * k;
        // A channel without a state entry takes the default state instead of reading past the
        // list.
        const SimChannelState state = k < states.size() ? states.at(k) : SimChannelState();
        const bool online = state.connectStatus == 2 && !state.videoLoss;
        out[entry] = char(state.record != 0 ? 1 : 0);
        // The flag is inverted: 0 stands for a channel that is connected and has video, 1 for one
        // that is not.
        out[entry + 1] = char(online ? 0 : 1);
        put32(out, entry + 888, quint32(deviceChannelOf(config, k + 1)));
    }
    return out;
}

QByteArray monthDistribution(SimDevice *device, const QByteArray &query, QString &error)
{
    // The query begins with its own size, which must match as well as the length received. Offsets
    // here count from after the command word, which handleRequest has cut off.
    if (query.size() < int(devsim::kHikMonthQuerySize) || le32(query, 0) != devsim::kHikMonthQuerySize) {
        error = QStringLiteral("month query of the wrong size");
        return QByteArray();
    }
    const int channel = channelOfDeviceChannel(device->config(), int(le32(query, 40)));
    const int year = le16(query, 76);
    const int month = byteAt(query, 78);
    if (channel == 0 || year < 1 || year > 9999 || month < 1 || month > 12) {
        error = QStringLiteral("no such channel or month");
        return QByteArray();
    }
    QByteArray table(int(devsim::kHikDayTableSize), '\0');
    put32(table, 0, devsim::kHikDayTableSize);
    // Day 1 goes to byte 4, right after the size word, so day 31 sets byte 34.
    for (const int day : device->recordings().monthDays(year, month, {channel})) {
        if (day >= 1 && day <= 64)
            table[4 + day - 1] = 1;
    }
    return table;
}

// The channel input ability: the sub-stream element when the channel codes one.
QByteArray channelInputAbility(SimDevice *device, const QByteArray &request)
{
    // Five digits at most, so the number fits an int without an overflow check.
    static const QRegularExpression channelElement(QStringLiteral("<channelNO>(\\d{1,5})</channelNO>"));
    const QRegularExpressionMatch match = channelElement.match(QString::fromLatin1(request));
    if (!match.hasMatch())
        return QByteArray();
    const int deviceChannel = match.captured(1).toInt();
    const int channel = channelOfDeviceChannel(device->config(), deviceChannel);
    if (channel == 0)
        return QByteArray();
    const QList<SimChannelState> &states = device->channelStates();
    // The channel counts from 1 and the state list from 0; a channel beyond the list counts as
    // having no sub-stream.
    const bool sub = channel <= states.size() && (states.at(channel - 1).abilities & 0x2);
    QByteArray text = "<?xml version=\"1.0\" encoding=\"utf-8\"?><ChannelInputAbility version=\"2.0\"><channelNO>"
        + QByteArray::number(deviceChannel) + "</channelNO>";
    if (sub)
        text += "<recordPlanAbility opt=\"substream\"/>";
    return text + "</ChannelInputAbility>";
}

// yyyyMMddhhmmss of catalogue seconds, as file names carry times.
QString digitsOfSeconds(qint64 seconds)
{
    // "2024-05-01 08:30:00" becomes "20240501083000".
    return RecordingCatalogue::textOfSeconds(seconds).remove(QRegularExpression(QStringLiteral("[^0-9]")));
}

QByteArray findRecords(SimDevice *device, const QByteArray &condition, QString &error)
{
    if (condition.size() < int(devsim::kHikFindConditionSize)) {
        error = QStringLiteral("find condition of the wrong size");
        return QByteArray();
    }
    const int deviceChannel = int(le32(condition, 0));
    const int channel = channelOfDeviceChannel(device->config(), deviceChannel);
    qint64 begin = 0;
    qint64 end = 0;
    // Begin and end are 24-byte time records at 48 and 72. An end equal to the begin is accepted.
    if (channel == 0 || !secondsOfTimeRecord(condition, 48, begin) || !secondsOfTimeRecord(condition, 72, end)
        || end < begin) {
        error = QStringLiteral("no such channel or time span");
        return QByteArray();
    }
    const QVector<RecordingFile> files =
        device->recordings().search(channel, typeMaskOfFileType(le32(condition, 4)), begin, end);
    // Holds the same files in the same order as the vector; the loop below pairs the two by index
    // to get the sizes.
    const QJsonArray listed = device->recordingFilesJson(files);
    // The count comes first. A search without hits still gives these four bytes, so handleRequest
    // answers it with a count of 0 rather than refusing it.
    QByteArray reply(4, '\0');
    put32(reply, 0, quint32(files.size()));
    for (int i = 0; i < files.size(); ++i) {
        const RecordingFile &file = files.at(i);
        QByteArray record(int(devsim::kHikFindRecordSize), '\0');
        // Device channel 1 and record 7 give a name like "ch01_20240501080000_20240501083000_7".
        // The cut at 99 bytes leaves a zero before the begin time at 100.
        const QByteArray name = QStringLiteral("ch%1_%2_%3_%4")
                                    .arg(deviceChannel, 2, 10, QLatin1Char('0'))
                                    .arg(digitsOfSeconds(file.begin), digitsOfSeconds(file.end))
                                    .arg(file.recordId)
                                    .toLatin1()
                                    .left(99);
        std::copy(name.constBegin(), name.constEnd(), record.begin());
        putTimeRecord(record, 100, file.begin);
        putTimeRecord(record, 124, file.end);
        const double size = listed.at(i).toObject().value(QLatin1String("size")).toDouble();
        // The field has 32 bits; a larger file is reported as 0xffffffff instead of wrapping to a
        // small size.
        put32(record, 148, size > 4294967295.0 ? 0xffffffffu : quint32(size));
        record[185] = char(fileTypeOfTypeBit(file.type));
        reply += record;
    }
    return reply;
}

} // namespace

int deviceChannelOf(const SimDeviceConfig &config, int channel)
{
    const int analog = analogCount(config);
    if (channel < 1 || channel > config.channels)
        return 0;
    // With 4 analog channels of 8 and IP channels from 33, channel 4 stays 4 and channel 5 becomes
    // 33 + 5 - 4 - 1 = 33.
    return channel <= analog ? channel : devsim::kHikFirstDigitalChannel + channel - analog - 1;
}

int channelOfDeviceChannel(const SimDeviceConfig &config, int deviceChannel)
{
    const int analog = analogCount(config);
    if (deviceChannel >= 1 && deviceChannel <= analog)
        return deviceChannel;
    // The reverse step: with 4 analog channels, device channel 34 gives 4 + 34 - 33 + 1 = 6.
    // Numbers between the last analog channel and the first IP channel belong to no channel and
    // give 0.
    const int channel = analog + deviceChannel - devsim::kHikFirstDigitalChannel + 1;
    if (deviceChannel >= devsim::kHikFirstDigitalChannel && channel <= config.channels)
        return channel;
    return 0;
}

QByteArray deviceInfoRecord(const SimDeviceConfig &config)
{
    QByteArray record(int(devsim::kHikDeviceInfoSize), '\0');
    // 47 characters at most, so that byte 47 stays zero and ends the text before the counts that
    // start at 48.
    const QByteArray serial = config.serial.toLatin1().left(47);
    std::copy(serial.constBegin(), serial.constEnd(), record.begin());
    const int analog = analogCount(config);
    record[48] = char(config.alarmInputs);
    record[49] = char(config.alarmOutputs);
    // The count has one byte; the cap keeps 256 disks from being reported as 0.
    record[50] = char(std::min<int>(config.disks.size(), 255));
    record[51] = char(config.deviceClass);
    record[52] = char(analog);
    record[53] = char(1);
    record[54] = char(config.audioChannels);
    record[55] = char(config.channels - analog);
    record[66] = char(devsim::kHikFirstDigitalChannel);
    return record;
}

bool handleRequest(SimDevice *device, const devsim::Frame &frame, const Reply &reply, const Refuse &refuse)
{
    const QByteArray payload = QByteArray::fromStdString(frame.payload);
    switch (frame.type) {
    case devsim::MsgHikDeviceInfo:
        reply(devsim::MsgHikDeviceInfoReply, deviceInfoRecord(device->config()));
        return true;
    case devsim::MsgHikConfig: {
        const quint32 command = le32(payload, 0);
        QString error;
        QByteArray out;
        // A payload under four bytes also reads as command 0, so the length is checked first to
        // give it its own reason.
        if (payload.size() < 4)
            error = QStringLiteral("no command");
        else if (command == devsim::kHikConfigInputStatus)
            out = inputStatus(device);
        else if (command == devsim::kHikConfigMonthDistribution)
            out = monthDistribution(device, payload.mid(4), error);
        else
            error = QStringLiteral("unknown command %1").arg(command);
        // Both builders return a sized record on success, so empty bytes can only mean a refusal.
        if (out.isEmpty())
            refuse(devsim::MsgHikConfigReply, error);
        else
            reply(devsim::MsgHikConfigReply, out);
        return true;
    }
    case devsim::MsgHikAbility: {
        // A payload that is too short leaves no request text, which matches no channel element and
        // is refused.
        const QByteArray text = le32(payload, 0) == devsim::kHikAbilityChannelInput
            ? channelInputAbility(device, payload.mid(4)) : QByteArray();
        if (text.isEmpty())
            refuse(devsim::MsgHikAbilityReply, QStringLiteral("no such ability or channel"));
        else
            reply(devsim::MsgHikAbilityReply, text);
        return true;
    }
    case devsim::MsgHikFindFile: {
        QString error;
        const QByteArray records = findRecords(device, payload, error);
        if (records.isEmpty())
            refuse(devsim::MsgHikFindFileReply, error);
        else
            reply(devsim::MsgHikFindFileReply, records);
        return true;
    }
    default:
        return false;
    }
}

int pushChannelChange(SimDevice *device, int channel, bool videoLost)
{
    // This message goes out for a regained video as well as a lost one, and its count of logins is
    // the one returned.
    const int reached = device->pushMessage(devsim::kHikMessageChannelChange, QByteArray());
    if (!videoLost)
        return reached;
    // Alarm type 2 (video loss) with the channel's flag.
    QByteArray alarm(268, '\0');
    put32(alarm, 0, 2);
    const int analog = analogCount(device->config());
    // Analog channels use flags from 0, IP channels from 32: with 4 analog channels, channel 5
    // (the second IP one, counted from 0) sets flag 32 + 5 - 4 = 33, byte 201. A flag of 64 or
    // more is left unset, but the alarm is still sent.
    const int flag = channel < analog ? channel : 32 + channel - analog;
    if (flag < 64)
        alarm[168 + flag] = 1;
    device->pushMessage(devsim::kHikMessageAlarmEx, alarm);
    return reached;
}

} // namespace hikvendor

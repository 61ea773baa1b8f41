/*
 * Turns a device's configuration, channel states and recordings into little-endian records of
 * fixed layout, sent as replies or as pushed messages. handleRequest picks the builder by frame
 * type and passes its bytes to the reply callback, or an error text to the refuse callback.
 * alarmState writes an alarm into a channel state; pushChannelChange compares the device's current
 * state with an earlier one and pushes what differs. The earlier state must therefore be a copy
 * taken before the change.
 */
#include "dhvendor.h"

#include "recordings/recordingcatalogue.h"
#include "simchannelstate.h"
#include "simconfig.h"
#include "simdevice.h"

#include <dhwire.h>
#include <messages.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtEndian>

#include <cmath>

#include <algorithm>

namespace dhvendor {

namespace {

// Reads 0 outside the bytes, so findRecords can take the channel from a condition before it has
// checked the length.
qint32 fieldAt(const QByteArray &bytes, int offset)
{
    if (offset < 0 || offset + 4 > bytes.size())
        return 0;
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

// Does no bounds check: the caller sizes bytes to hold offset + 4 first.
void putField(QByteArray &bytes, int offset, qint32 value)
{
    qToLittleEndian<qint32>(value, bytes.data() + offset);
}

// A time record (six int32 fields, year first) as catalogue seconds; false
// when the fields name no time.
bool secondsOfRecord(const QByteArray &bytes, int offset, qint64 &seconds)
{
    // A record of zeros fails here, since month 0 makes no valid date.
    const QDate date(fieldAt(bytes, offset), fieldAt(bytes, offset + 4), fieldAt(bytes, offset + 8));
    const QTime time(fieldAt(bytes, offset + 12), fieldAt(bytes, offset + 16), fieldAt(bytes, offset + 20));
    if (!date.isValid() || !time.isValid())
        return false;
    return RecordingCatalogue::secondsOfText(QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                             seconds);
}

QDateTime dateTimeOfSeconds(qint64 seconds)
{
    return QDateTime::fromString(RecordingCatalogue::textOfSeconds(seconds), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Writes 24 bytes from offset, in the field order that secondsOfRecord reads.
void putTime(QByteArray &bytes, int offset, const QDateTime &at)
{
    const int fields[6] = {at.date().year(), at.date().month(), at.date().day(),
                           at.time().hour(), at.time().minute(), at.time().second()};
    for (int i = 0; i < 6; ++i)
        putField(bytes, offset + 4 * i, fields[i]);
}

// The vendor's record type of a catalogue type bit: 0 normal, 1 alarm,
// 2 motion.
quint8 recordTypeOf(quint32 typeBit)
{
    // Motion is tested first and wins when several bits are set: 0x6 gives 2, 0x4 or 0x8 alone
    // gives 1, 0x1 gives 0.
    if (typeBit & 0x2)
        return 2;
    if (typeBit & 0xc)
        return 1;
    return 0;
}

// The condition holds the channel at 0, the begin at 4 and the end at 28. The reply is a count and
// then one record per file. A span without recordings still gives the 4-byte count 0, so an empty
// result can only mean a refusal, with error set.
QByteArray findRecords(SimDevice *device, const QByteArray &condition, QString &error)
{
    const int channel = fieldAt(condition, 0) + 1;
    qint64 begin = 0;
    qint64 end = 0;
    if (condition.size() < int(devsim::kDhFindConditionSize) || channel < 1 || channel > device->config().channels
        || !secondsOfRecord(condition, 4, begin) || !secondsOfRecord(condition, 28, end) || end < begin) {
        error = QStringLiteral("no such channel or time span");
        return QByteArray();
    }
    // All type bits are asked for; the record's type byte tells the files apart. The search counts
    // channels from 1, the record from 0.
    const QVector<RecordingFile> files = device->recordings().search(channel, 0xffffffffu, begin, end);
    const QJsonArray listed = device->recordingFilesJson(files);
    QByteArray reply(4, '\0');
    putField(reply, 0, files.size());
    const QRegularExpression notDigit(QStringLiteral("[^0-9]"));
    for (int i = 0; i < files.size(); ++i) {
        const RecordingFile &file = files.at(i);
        QByteArray record(int(devsim::kDhFileRecordSize), '\0');
        putField(record, 0, channel - 1);
        // Channel 1, record 7 gives a name like ch01_20240102030405_20240102040506_7. The cut at
        // 127 leaves a zero byte before the size field at 132.
        const QByteArray name = QStringLiteral("ch%1_%2_%3_%4")
                                    .arg(channel, 2, 10, QLatin1Char('0'))
                                    .arg(RecordingCatalogue::textOfSeconds(file.begin).remove(notDigit),
                                         RecordingCatalogue::textOfSeconds(file.end).remove(notDigit))
                                    .arg(file.recordId)
                                    .toLatin1()
                                    .left(127);
        std::copy(name.constBegin(), name.constEnd(), record.begin() + 4);
        // Kilobytes, rounded up, within 32 bits.
        const double bytes = listed.at(i).toObject().value(QLatin1String("size")).toDouble();
        // 1025 bytes become 2 KB. The clamp comes before the cast, which could not hold more; the
        // value then passes through quint32 so that sizes above 2^31 keep their bits.
        const double kilobytes = std::min(4294967295.0, std::ceil(bytes / 1024.0));
        putField(record, 132, qint32(quint32(kilobytes)));
        putTime(record, 136, dateTimeOfSeconds(file.begin));
        putTime(record, 160, dateTimeOfSeconds(file.end));
        putField(record, 188, file.recordId);
        record[192] = 1;
        record[195] = char(recordTypeOf(file.type));
        reply += record;
    }
    return reply;
}

QByteArray channelStates(SimDevice *device)
{
    // Four bytes for the count and four per channel: 4 channels make 20 bytes. Only connectStatus
    // 2 counts as online.
    const QList<SimChannelState> &states = device->channelStates();
    QByteArray reply(4 + 4 * states.size(), '\0');
    putField(reply, 0, states.size());
    for (int i = 0; i < states.size(); ++i)
        putField(reply, 4 + 4 * i, states.at(i).connectStatus == 2 ? devsim::kDhChannelOnline : 0);
    return reply;
}

// One byte per channel of a flag of the channel states.
QByteArray flagBytes(const QList<SimChannelState> &states, bool SimChannelState::*flag)
{
    // The member pointer picks the flag, so one loop serves io, motion and videoLoss.
    QByteArray bytes(states.size(), '\0');
    for (int i = 0; i < states.size(); ++i)
        bytes[i] = states.at(i).*flag ? 1 : 0;
    return bytes;
}

} // namespace

// For an unknown code neither state nor message is touched; start false clears the flag.
bool alarmState(int alarmCode, bool start, SimChannelState &state, quint16 &message)
{
    switch (alarmCode) {
    case 189:
        state.videoLoss = start;
        message = devsim::kDhMessageVideoLoss;
        return true;
    case 191:
        state.motion = start;
        message = devsim::kDhMessageMotion;
        return true;
    case 192:
        state.io = start;
        message = devsim::kDhMessageAlarmInput;
        return true;
    default:
        return false;
    }
}

int typeCodeOf(const SimDeviceConfig &config)
{
    switch (config.deviceClass) {
    case 3:
        return 46;
    case 4:
        return 20;
    case 6:
        return 28;
    // Device classes without a case of their own share this code.
    default:
        return 5;
    }
}

QByteArray deviceInfoRecord(const SimDeviceConfig &config)
{
    QByteArray record(int(devsim::kDhDeviceInfoSize), '\0');
    // 47 characters leave a zero byte at the end of the 48-byte field.
    const QByteArray serial = config.serial.toLatin1().left(47);
    std::copy(serial.constBegin(), serial.constEnd(), record.begin());
    putField(record, 48, config.alarmInputs);
    putField(record, 52, config.alarmOutputs);
    putField(record, 56, 1);
    putField(record, 60, typeCodeOf(config));
    putField(record, 64, config.channels);
    return record;
}

// Calls exactly one callback, before it returns, for a frame it handles, and none when it returns
// false.
bool handleRequest(SimDevice *device, const devsim::Frame &frame, const Reply &reply, const Refuse &refuse)
{
    switch (frame.type) {
    case devsim::MsgDhDeviceInfo:
        reply(devsim::MsgDhDeviceInfoReply, deviceInfoRecord(device->config()));
        return true;
    case devsim::MsgDhChannelStates:
        reply(devsim::MsgDhChannelStatesReply, channelStates(device));
        return true;
    case devsim::MsgDhFindFile: {
        QString error;
        const QByteArray records = findRecords(device, QByteArray::fromStdString(frame.payload), error);
        if (records.isEmpty())
            refuse(devsim::MsgDhFindFileReply, error);
        else
            reply(devsim::MsgDhFindFileReply, records);
        return true;
    }
    default:
        return false;
    }
}

// The device must already hold the new state. The flag messages carry all channels, not just the
// changed one; several changes send several messages.
int pushChannelChange(SimDevice *device, int channel, const SimChannelState &before)
{
    const QList<SimChannelState> &states = device->channelStates();
    if (channel < 0 || channel >= states.size())
        return 0;
    const SimChannelState &now = states.at(channel);
    // Overwritten by each push, not summed; stays 0 when nothing changed.
    int reached = 0;
    if (now.io != before.io)
        reached = device->pushMessage(devsim::kDhMessageAlarmInput, flagBytes(states, &SimChannelState::io));
    if (now.motion != before.motion)
        reached = device->pushMessage(devsim::kDhMessageMotion, flagBytes(states, &SimChannelState::motion));
    if (now.videoLoss != before.videoLoss) {
        reached = device->pushMessage(devsim::kDhMessageVideoLoss, flagBytes(states, &SimChannelState::videoLoss));
        // 1 marks the start of a loss and 2 its end; the time at 8 fills the record up to 32.
        QByteArray event(32, '\0');
        putField(event, 0, now.videoLoss ? 1 : 2);
        putField(event, 4, channel);
        putTime(event, 8, device->now());
        reached = device->pushMessage(devsim::kDhMessageVideoLossEvent, event);
    }
    const bool online = now.connectStatus == 2;
    // Compares online with online, so a change between two offline values of connectStatus sends
    // nothing.
    if (online != (before.connectStatus == 2)) {
        QByteArray record(36, '\0');
        putField(record, 4, channel);
        putField(record, 8, online ? 1 : 0);
        putTime(record, 12, device->now());
        reached = device->pushMessage(devsim::kDhMessageFrontDisconnect, record);
    }
    return reached;
}

} // namespace dhvendor

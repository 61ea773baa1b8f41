/*
 * Turns the simulator's configuration, channel states and clock into the byte images of its binary
 * messages. Each builder starts from a zeroed record, fills the fields it knows and hands out a
 * copy of the record's memory, so a field that is not set goes out as zero. Text, times and
 * channel bits go through the helpers at the top, which keep texts within their fields. Nothing is
 * kept between calls: the same arguments give the same bytes.
 */
#include "devicemessages.h"

#include "simconfig.h"

#include <ktnet/ktnet_messages.h>

#include <QJsonValue>

#include <cstring>
#include <memory>
#include <vector>

// The records are copied as they lie in memory; their layout is the wire's.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "device messages are little-endian records");

namespace {

// A text field: UTF-8, cut at a character so that a NUL always follows.
template <std::size_t N>
void putMessageText(char (&field)[N], const QString &text)
{
    // Drops one character at a time until the UTF-8 form fits N - 1 bytes. With N = 8, "Türen 12"
    // takes 9 bytes; two rounds drop "2" and "1" and leave the 7 bytes of "Türen ".
    QString cut = text;
    QByteArray bytes = cut.toUtf8();
    while (bytes.size() > int(N) - 1) {
        // A character outside the basic plane is two QChars; both go together, since half a pair
        // has no UTF-8 form of its own.
        cut.chop(cut.size() >= 2 && cut.at(cut.size() - 1).isLowSurrogate() ? 2 : 1);
        bytes = cut.toUtf8();
    }
    // Clearing the whole field supplies the closing NUL and leaves no bytes of an earlier text
    // behind the new one.
    std::memset(field, 0, N);
    std::memcpy(field, bytes.constData(), std::size_t(bytes.size()));
}

void putMessageTime(TimeRecord &time, const QDateTime &now)
{
    // The parts are taken as the QDateTime holds them, without a conversion between time zones.
    const QDate date = now.date();
    const QTime clock = now.time();
    time.Year = uint16_t(date.year());
    time.Month = uint8_t(date.month());
    time.Day = uint8_t(date.day());
    time.Hour = uint8_t(clock.hour());
    time.Minute = uint8_t(clock.minute());
    time.Second = uint8_t(clock.second());
    time.Spare = 0;
}

template <typename Record>
QByteArray recordBytes(const Record &record)
{
    // Copies the bytes, so the record may be a local variable. Padding is copied too, which is why
    // the callers zero the whole record first.
    return QByteArray(reinterpret_cast<const char *>(&record), int(sizeof record));
}

// Channel n's bit: in the first word for channels 0..31, else in word
// (n - 32) div 32 of the extension.
template <std::size_t N>
void setChannelBit(uint32_t &first, uint32_t (&extension)[N], int channel)
{
    // Channel 70 goes to extension word (70 - 32) / 32 = 1, bit 38 % 32 = 6. A channel past the
    // last extension word is dropped without notice. The channel must not be negative.
    if (channel < 32) {
        first |= 1u << channel;
        return;
    }
    const std::size_t word = std::size_t(channel - 32) / 32;
    if (word < N)
        extension[word] |= 1u << ((channel - 32) % 32);
}

} // namespace

bool sendsLongChannelRecords(const SimDeviceConfig &config)
{
    // The flag may be a JSON boolean or a number. A missing value or a string counts as 0 and so
    // selects the short form.
    const QJsonValue flag = config.capabilities.value(QLatin1String("GetAlarmChns"));
    return flag.isBool() ? flag.toBool() : flag.toDouble() != 0;
}

QByteArray channelStateMessage(int channel, const SimChannelState &state, bool longForm, const QDateTime &now)
{
    // The short form has no recording fields; the state's record value goes out in the long form
    // only.
    if (!longForm) {
        ChannelStateShortRecord record;
        std::memset(&record, 0, sizeof record);
        record.Channel = channel;
        record.Status = state.connectStatus;
        putMessageTime(record.AlarmTime, now);
        record.Abilities = state.abilities;
        return recordBytes(record);
    }
    ChannelStateRecord record;
    std::memset(&record, 0, sizeof record);
    record.Channel = channel;
    record.Status = state.connectStatus;
    putMessageTime(record.AlarmTime, now);
    record.RecState = int8_t(state.record);
    record.RecEnable = 1;
    record.Abilities = state.abilities;
    return recordBytes(record);
}

QByteArray allStatusMessage(const SimDeviceConfig &config, const QList<SimChannelState> &channels,
                            const QString &firmware, const QString &offered, const QDateTime &now)
{
    // Zero-filled, on the heap rather than the serving thread's stack.
    const auto held = std::make_unique<AllStatusRecord>();
    AllStatusRecord &record = *held;
    putMessageTime(record.AlarmTime, now);
    // Recording, motion detection, alarm inputs and PIR are switched on.
    record.RecordEnable = 1;
    record.MotionEnable = 1;
    record.IOEnable = 1;
    record.PirEnable = 1;
    // RecordStatus is filled for device class 4 alone, from the first channel; otherwise it stays
    // 0. The bytes per channel further down are filled for every class.
    if (config.deviceClass == 4 && !channels.isEmpty())
        record.RecordStatus = uint32_t(channels.first().record);
    // Disks past the eighth are left out, and unused slots stay 0.
    for (int i = 0; i < config.disks.size() && i < 8; ++i)
        record.HddStatus[i] = uint8_t(config.disks.at(i));
    putMessageText(record.OldVer, firmware);
    putMessageText(record.NewVer, offered);
    putMessageText(record.DevType, config.upgrade.model);
    // Compares the full strings, not the cut fields, and any difference counts, an older version
    // on offer included.
    record.FtpNewVersFlag = firmware != offered ? 1 : 0;
    for (int channel = 0; channel < channels.size(); ++channel) {
        const SimChannelState &state = channels.at(channel);
        if (state.motion)
            setChannelBit(record.MotionStatus, record.MotionStatusExt, channel);
        if (state.io)
            setChannelBit(record.IOStatus, record.IOStatusExt, channel);
        if (state.pir)
            setChannelBit(record.PirStatus, record.PIRStatusExt, channel);
        // The intelligent-alarm words reach channel 223; the next word is
        // the device's IntelligentStatus.
        if (state.smart)
            setChannelBit(record.IntelligentChnStatus, record.IntelligentChnStatusExt, channel);
        if (state.videoLoss && channel < 32)
            record.VLossStatus |= 1u << channel;
        // One byte per channel here, not one bit. Channel 100 lands in RecordAllStatusExt[2][4],
        // as 68 / 32 = 2 and 68 % 32 = 4; channels from 288 on have no place.
        if (channel < 32)
            record.RecordAllStatus[channel] = uint8_t(state.record);
        else if (channel < 32 + 8 * 32)
            record.RecordAllStatusExt[(channel - 32) / 32][(channel - 32) % 32] = uint8_t(state.record);
    }
    return recordBytes(record);
}

QByteArray channelListMessage(const SimDeviceConfig &config, const QList<SimChannelState> &channels)
{
    // The vector keeps its entries back to back, so the whole list can be copied out in one piece.
    // Without channels the message is empty.
    std::vector<ChannelStatusEntry> entries(std::size_t(channels.size())); // zero-filled
    const uint8_t firstDisk = config.disks.isEmpty() ? 0 : uint8_t(config.disks.first());
    for (int channel = 0; channel < channels.size(); ++channel) {
        const SimChannelState &state = channels.at(channel);
        ChannelStatusEntry &entry = entries[std::size_t(channel)];
        entry.EntrySize = int32_t(sizeof(ChannelStatusEntry));
        ChannelInfoRecord &info = entry.Info;
        putMessageText(info.CurChnName, state.name);
        info.CurChnState = int8_t(state.connectStatus);
        info.RecState = int8_t(state.record);
        info.MDState = state.motion ? 1 : 0;
        info.IOState = state.io ? 1 : 0;
        info.VLossState = state.videoLoss ? 1 : 0;
        // Each entry repeats the state of the first disk, 0 when there is none.
        info.HddState = int8_t(firstDisk);
        info.ChannelNum = uint8_t(channel);
        info.Abilities = state.abilities;
        putMessageText(info.chnName_EX, state.name);
    }
    return QByteArray(reinterpret_cast<const char *>(entries.data()), int(entries.size() * sizeof(ChannelStatusEntry)));
}

QByteArray upgradeInfoMessage(const QString &oldVersion, const QString &newVersion, const QString &model,
                              const QString &message)
{
    // make_unique with empty parentheses zeroes the record; the text fields below are then cut to
    // their own widths, which the template takes from the array type.
    const auto held = std::make_unique<UpgradeInfoRecord>();
    UpgradeInfoRecord &record = *held;
    putMessageText(record.OldVersion, oldVersion);
    putMessageText(record.NewVersion, newVersion);
    putMessageText(record.model, model);
    putMessageText(record.message, message);
    putMessageText(record.OldVersionEX, oldVersion);
    putMessageText(record.NewVersionEX, newVersion);
    return recordBytes(record);
}

QByteArray upgradeProgressMessage(int progress, int status)
{
    UpgradeProgressRecord record;
    std::memset(&record, 0, sizeof record);
    // Both values are narrowed to one byte, so callers have to stay within 0 to 255.
    record.Progress = uint8_t(progress);
    record.Status = uint8_t(status);
    return recordBytes(record);
}

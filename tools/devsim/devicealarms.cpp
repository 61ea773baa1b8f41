/*
 * Turns control commands into the alarm messages a simulated device pushes to its clients, and
 * keeps the switches that make its captures fail or wait. controlCommand checks a command and
 * picks the path: a single alarm is encoded by wireCode and alarmRecord and pushed at once, while
 * a Dahua device changes its channel state instead. A burst is handed to the device's AlarmDesk,
 * whose timer sends alarm starts and ends at a set pace. The desk also holds the capture settings,
 * which captureFails reads and counts for each call.
 */
#include "devicealarms.h"

#include "devicemessages.h"
#include "dhvendor.h"
#include "simchannelstate.h"
#include "simconfig.h"
#include "simdevice.h"

#include <ktnet/ktnet_messages.h>

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QVector>

#include <cstring>

// The records are copied as they lie in memory; their layout is the wire's.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "device messages are little-endian records");

namespace DeviceAlarms {

namespace {

// Ten minutes, the most that the "capture_delay" command accepts.
constexpr int kMaxCaptureDelayMs = 600000;
// The burst's pace: every tick sends what is due by then, and a tick after a
// stall catches up at most this much, so the client never gets a flood.
constexpr int kBurstTickMs = 5;
constexpr int kBurstCatchUpMs = 100;

struct NamedCode
{
    const char *name;
    int code;
};

// The names a command may use instead of a number. Each code here must also be known to wireCode,
// because sendAlarm does not look at whether the encoding succeeded.
const NamedCode kCodes[] = {
    {"pir", 187}, {"video_loss", 189}, {"motion", 191}, {"io", 192}, {"lcd", 215},
    {"sod", 216}, {"pid", 218},        {"pd", 248},     {"fd", 249}, {"cc", 250},
};

// A burst runs over every code but video loss, which costs the client a
// stream restart rather than an alarm row.
const int kBurstCodes[] = {191, 192, 187, 215, 216, 218, 248, 249, 250};

// Writes the clock fields as they stand in the given time, without converting the time zone.
void putAlarmTime(TimeRecord &time, const QDateTime &now)
{
    time.Year = uint16_t(now.date().year());
    time.Month = uint8_t(now.date().month());
    time.Day = uint8_t(now.date().day());
    time.Hour = uint8_t(now.time().hour());
    time.Minute = uint8_t(now.time().minute());
    time.Second = uint8_t(now.time().second());
    time.Spare = 0;
}

QJsonObject failure(const QString &text)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), text}};
}

// JSON numbers arrive as doubles, so a fraction has to be ruled out by hand: 2.5 becomes 2 and no
// longer equals itself. Both limits are allowed; strings and missing values are not numbers and
// fail.
bool isWholeIn(const QJsonValue &value, double low, double high)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    return number == double(qint64(number)) && number >= low && number <= high;
}

// A code given by number or by name; 0 when it is neither.
int alarmCodeOf(const QJsonValue &value)
{
    quint16 message = 0;
    quint32 flags = 0;
    // A number counts only if wireCode can encode it. The range is tested first, so toInt is not
    // applied to fractions or huge values.
    if (value.isDouble())
        return isWholeIn(value, 0, 65535) && wireCode(value.toInt(), message, flags) ? value.toInt() : 0;
    const QString name = value.toString();
    for (const NamedCode &named : kCodes) {
        if (name == QLatin1String(named.name))
            return named.code;
    }
    return 0;
}

// What the device does about alarms and captures, beside its configuration;
// a child of the device, made on first use.
class AlarmDesk : public QObject
{
public:
    explicit AlarmDesk(SimDevice *device)
        : QObject(device)
        , m_device(device)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kBurstTickMs);
        connect(&m_timer, &QTimer::timeout, this, &AlarmDesk::sendDue);
    }

    // Devices live as long as the simulator, and their desks with them.
    static AlarmDesk *of(SimDevice *device)
    {
        // Looking up an unknown device inserts a null pointer, which the reference then lets us
        // fill in place. The table has no lock, so it must be used from one thread.
        static QHash<const SimDevice *, AlarmDesk *> desks;
        AlarmDesk *&desk = desks[device];
        if (desk == nullptr)
            desk = new AlarmDesk(device);
        return desk;
    }

    // Channels count from 0 here. The code must be one that wireCode knows, which callers ensure
    // through alarmCodeOf or the built-in burst list.
    int sendAlarm(int channel, int code, bool start)
    {
        quint16 message = 0;
        quint32 flags = 0;
        wireCode(code, message, flags);
        return m_device->pushMessage(message, alarmRecord(m_device->config(), channel, flags, start, m_device->now()));
    }

    void startBurst(int perSecond, int seconds, const QVector<int> &codes)
    {
        m_perSecond = perSecond;
        m_seconds = seconds;
        // Each alarm takes two messages, its start and its end: 50 per second for 10 seconds are
        // 250 alarms. An odd total is rounded down, so 5 messages become 2 alarms and 4 planned
        // messages.
        m_alarms = qint64(perSecond) * seconds / 2;
        m_planned = 2 * m_alarms;
        m_sent = 0;
        m_slot = 0;
        m_codes = codes;
        // An alarm lasts about a second, as a device's do, unless its channel
        // and code would come round again before: an alarm never starts again
        // while it runs.
        const int channels = qMax(1, m_device->config().channels);
        // The first limit is one second's worth of slots. The second ends an alarm in the slot
        // just before its channel and code return: 4 channels and 9 codes at 100 per second give
        // min(50, 35) = 35. The list must not be empty, or the lag would be -1.
        m_endLag = qMin<qint64>(perSecond / 2, qint64(channels) * codes.size() - 1);
        m_clock.start();
        m_timer.start();
        // The first slot is due at once, so the burst begins without waiting for a tick.
        sendDue();
    }

    // Lowers the plan to what was sent, so the state no longer shows messages that will not come.
    void stopBurst()
    {
        m_timer.stop();
        m_planned = m_sent;
    }

    QJsonObject burstState() const
    {
        return QJsonObject{{QStringLiteral("ok"), true},
                           {QStringLiteral("running"), m_timer.isActive()},
                           {QStringLiteral("sent"), double(m_sent)},
                           {QStringLiteral("planned"), double(m_planned)},
                           {QStringLiteral("per_second"), m_perSecond},
                           {QStringLiteral("seconds"), m_seconds}};
    }

    QJsonObject captureState() const
    {
        return QJsonObject{{QStringLiteral("ok"), true},
                           {QStringLiteral("capture_fail"), captureFail},
                           {QStringLiteral("capture_delay_ms"), captureDelayMs},
                           {QStringLiteral("captures"), captures}};
    }

    // Set by controlCommand and read by captureFails. They belong to the desk and so stay in force
    // until another command changes them.
    bool captureFail = false;
    int captureDelayMs = 0;
    int captures = 0;

private:
    // The burst's slots alternate: slot 2s starts alarm s, slot 2s + 1 ends
    // alarm s - lag (nothing while there is none, and after the last start
    // only the ends go on). Alarm s is channel s mod channels, then the next
    // code once every channel had its turn. Slot k is due k / perSecond
    // seconds into the burst.
    void sendDue()
    {
        // The extra slots at the end let the last alarms finish. With 250 alarms and a lag of 35
        // there are 570 slots, of which 500 send something.
        const qint64 slotCount = 2 * (m_alarms + m_endLag);
        // Counted from the clock and not from the ticks, so late ticks do not slow the burst. At
        // 100 per second, 6 slots are due after 50 ms.
        const qint64 due = qMin(slotCount, m_perSecond * m_clock.elapsed() / 1000 + 1);
        // At 100 per second one tick handles at most 10 slots. Below 10 per second the division
        // gives 0, and without the minimum of 1 the burst would never advance.
        const qint64 limit = m_slot + qMax<qint64>(1, qint64(m_perSecond) * kBurstCatchUpMs / 1000);
        for (; m_slot < qMin(due, limit); ++m_slot) {
            const bool start = m_slot % 2 == 0;
            // With a lag of 35, slot 70 starts alarm 35 and slot 71 ends alarm 0.
            const qint64 alarm = m_slot / 2 - (start ? 0 : m_endLag);
            // An empty slot still takes up its time but is not counted as sent, which keeps the
            // remaining slots on schedule.
            if (alarm < 0 || alarm >= m_alarms)
                continue;
            const int channels = qMax(1, m_device->config().channels);
            // With 4 channels, alarms 0 to 3 carry the first code and alarm 4 the second; after
            // the last code the list begins again.
            const int code = m_codes.at(int((alarm / channels) % m_codes.size()));
            sendAlarm(int(alarm % channels), code, start);
            ++m_sent;
        }
        if (m_slot >= slotCount)
            m_timer.stop();
    }

    SimDevice *m_device;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QVector<int> m_codes;
    qint64 m_alarms = 0;
    qint64 m_endLag = 0;
    qint64 m_planned = 0;
    qint64 m_sent = 0;
    qint64 m_slot = 0;
    int m_perSecond = 0;
    int m_seconds = 0;
};

// A Dahua device has no alarm records of the maker's: its alarm is the
// change of the channel's state, which sends the vendor's messages (as the
// "channel" command does). A start of a running alarm changes nothing and
// sends nothing.
QJsonObject dahuaAlarm(SimDevice *device, int channel, int code, bool start)
{
    // The state is changed in a copy and handed back as a whole, so a code that is refused leaves
    // the device as it was.
    SimChannelState state = device->channelStates().value(channel);
    quint16 message = 0;
    if (!dhvendor::alarmState(code, start, state, message))
        return failure(QStringLiteral("a Dahua device sends the alarms 189, 191 and 192 only (video_loss, motion, io)"));
    const int sent = device->setChannelState(channel, state);
    return QJsonObject{{QStringLiteral("ok"), true},
                       {QStringLiteral("sent"), sent},
                       {QStringLiteral("message"), int(message)},
                       {QStringLiteral("flags"), 0}};
}

QJsonObject alarmCommand(SimDevice *device, const QJsonObject &command)
{
    const QJsonValue channel = command.value(QLatin1String("channel"));
    if (!isWholeIn(channel, 0, device->config().channels - 1))
        return failure(QStringLiteral("\"channel\" must be a channel of the device, from 0"));
    const int code = alarmCodeOf(command.value(QLatin1String("code")));
    if (code == 0)
        return failure(QStringLiteral("\"code\" must be 187, 189, 191, 192, 215, 216, 218, 248, 249, 250 or one of "
                                      "pir, video_loss, motion, io, lcd, sod, pid, pd, fd, cc"));
    // Left out, the state means a start. Any other value that is not one of the accepted forms is
    // refused instead of being taken for an end.
    const QJsonValue state = command.value(QLatin1String("state"));
    bool start = true;
    if (state.isBool())
        start = state.toBool();
    else if (isWholeIn(state, 0, 1))
        start = state.toInt() == 1;
    else if (state.toString() == QLatin1String("start") || state.toString() == QLatin1String("end"))
        start = state.toString() == QLatin1String("start");
    else if (!state.isUndefined())
        return failure(QStringLiteral("\"state\" must be \"start\", \"end\", 1, 0 or a boolean"));
    if (device->config().vendor == SimVendor::Dahua)
        return dahuaAlarm(device, channel.toInt(), code, start);
    // Encoded here just for the reply, as sendAlarm does its own encoding. "motion" reports
    // message 191 with flags 0, "lcd" reports the shared smart message with flags 8.
    quint16 message = 0;
    quint32 flags = 0;
    wireCode(code, message, flags);
    const int sent = AlarmDesk::of(device)->sendAlarm(channel.toInt(), code, start);
    return QJsonObject{{QStringLiteral("ok"), true},
                       {QStringLiteral("sent"), sent},
                       {QStringLiteral("message"), int(message)},
                       {QStringLiteral("flags"), double(flags)}};
}

QJsonObject jsonAlarmCommand(SimDevice *device, const QJsonObject &command)
{
    const QJsonValue logInfo = command.value(QLatin1String("logInfo"));
    if (!logInfo.isObject())
        return failure(QStringLiteral("\"logInfo\" must be an object"));
    // Packed anew so that the client receives "logInfo" alone, without the other fields of the
    // command.
    const QByteArray text =
        QJsonDocument(QJsonObject{{QStringLiteral("logInfo"), logInfo}}).toJson(QJsonDocument::Compact);
    return QJsonObject{{QStringLiteral("ok"), true},
                       {QStringLiteral("sent"), device->pushMessage(kJsonAlarmMessage, text)}};
}

// Without "per_second" it only reports the burst, with 0 it stops it, and with a higher rate it
// starts one. All fields are checked before the start, so a refused command leaves a running burst
// alone.
QJsonObject burstCommand(SimDevice *device, const QJsonObject &command)
{
    AlarmDesk *desk = AlarmDesk::of(device);
    const QJsonValue perSecond = command.value(QLatin1String("per_second"));
    if (perSecond.isUndefined())
        return desk->burstState();
    if (!isWholeIn(perSecond, 0, kMaxBurstPerSecond))
        return failure(QStringLiteral("\"per_second\" must be 0 to %1").arg(kMaxBurstPerSecond));
    if (perSecond.toInt() == 0) {
        desk->stopBurst();
        return desk->burstState();
    }
    const QJsonValue seconds = command.value(QLatin1String("seconds"));
    if (!isWholeIn(seconds, 1, kMaxBurstSeconds))
        return failure(QStringLiteral("\"seconds\" must be 1 to %1").arg(kMaxBurstSeconds));
    QVector<int> codes;
    const QJsonValue listed = command.value(QLatin1String("codes"));
    if (listed.isUndefined()) {
        codes = QVector<int>(std::begin(kBurstCodes), std::end(kBurstCodes));
    } else {
        // A value that is not an array gives an empty list and is refused below, which keeps
        // startBurst from receiving no codes.
        for (const QJsonValue &value : listed.toArray()) {
            const int code = alarmCodeOf(value);
            if (code == 0)
                return failure(QStringLiteral("\"codes\" holds a code the device does not send"));
            codes.append(code);
        }
        if (codes.isEmpty())
            return failure(QStringLiteral("\"codes\" must list at least one code"));
    }
    desk->startBurst(perSecond.toInt(), seconds.toInt(), codes);
    return desk->burstState();
}

} // namespace

// Translates an alarm code into the message number and flags. The first four codes are their own
// message; the smart ones share one message and differ by their flag bit. On false the two outputs
// are left untouched.
bool wireCode(int alarmCode, quint16 &messageCode, quint32 &flags)
{
    static const struct
    {
        int code;
        quint32 flag;
    } smart[] = {{215, 0x08}, {216, 0x20}, {218, 0x40}, {248, 0x80}, {249, 0x100}, {250, 0x200}};
    switch (alarmCode) {
    case 187:
    case 189:
    case 191:
    case 192:
        messageCode = quint16(alarmCode);
        flags = 0;
        return true;
    default:
        break;
    }
    for (const auto &entry : smart) {
        if (entry.code == alarmCode) {
            messageCode = kSmartAlarmMessage;
            flags = entry.flag;
            return true;
        }
    }
    return false;
}

QByteArray alarmRecord(const SimDeviceConfig &config, int channel, quint32 flags, bool start, const QDateTime &now)
{
    // The short record names the channel by number with a plain status, whereas the long one below
    // marks it as a bit in a mask.
    if (!sendsLongChannelRecords(config)) {
        AlarmShortRecord record;
        // The record is sent byte for byte, so fields that are not set, and any padding, must be
        // zero.
        std::memset(&record, 0, sizeof record);
        record.Channel = uint32_t(channel);
        record.Status = start ? 1 : 0;
        putAlarmTime(record.AlarmTime, now);
        record.AlarmType = flags;
        return QByteArray(reinterpret_cast<const char *>(&record), int(sizeof record));
    }
    AlarmRecord record;
    std::memset(&record, 0, sizeof record);
    uint32_t *channelWord = &record.Channel;
    uint32_t *stateWord = reinterpret_cast<uint32_t *>(&record.Status);
    // Channels 0 to 31 use the main words and 32 to 287 the eight extension words. Channel 100
    // falls into extension word 2, bit 4. Beyond that the result is an empty array.
    if (channel >= 32) {
        const int word = (channel - 32) / 32;
        if (word >= 8)
            return QByteArray();
        channelWord = &record.ChannelExt[word];
        stateWord = &record.StatusExt[word];
    }
    const uint32_t bit = 1u << (channel < 32 ? channel : (channel - 32) % 32);
    *channelWord |= bit;
    // The channel's bit is set for a start and an end alike, so an end is a marked channel whose
    // state bit is clear.
    if (start)
        *stateWord |= bit;
    putAlarmTime(record.AlarmTime, now);
    record.AlarmType = flags;
    return QByteArray(reinterpret_cast<const char *>(&record), int(sizeof record));
}

// Returns whether the name is one of its commands. A refused command also returns true, with the
// error in reply; for a foreign name reply is left unchanged.
bool controlCommand(SimDevice *device, const QString &name, const QJsonObject &command, QJsonObject &reply)
{
    if (name == QLatin1String("alarm")) {
        reply = alarmCommand(device, command);
    } else if (name == QLatin1String("json_alarm")) {
        reply = jsonAlarmCommand(device, command);
    } else if (name == QLatin1String("alarm_burst")) {
        reply = burstCommand(device, command);
    } else if (name == QLatin1String("capture_fail")) {
        AlarmDesk *desk = AlarmDesk::of(device);
        // The command without "on" switches failing on, so turning it off needs an explicit false.
        desk->captureFail = command.value(QLatin1String("on")).toBool(true);
        reply = desk->captureState();
    } else if (name == QLatin1String("capture_delay")) {
        const QJsonValue ms = command.value(QLatin1String("ms"));
        if (!isWholeIn(ms, 0, kMaxCaptureDelayMs)) {
            reply = failure(QStringLiteral("\"ms\" must be 0 to %1").arg(kMaxCaptureDelayMs));
            return true;
        }
        AlarmDesk *desk = AlarmDesk::of(device);
        desk->captureDelayMs = ms.toInt();
        reply = desk->captureState();
    } else {
        return false;
    }
    return true;
}

// To be called once per capture, since each call raises the counter that the capture commands
// report. It does not wait itself: the delay is handed to the caller, also when the capture is to
// fail.
bool captureFails(SimDevice *device, int &delayMs)
{
    AlarmDesk *desk = AlarmDesk::of(device);
    ++desk->captures;
    delayMs = desk->captureDelayMs;
    return desk->captureFail;
}

} // namespace DeviceAlarms

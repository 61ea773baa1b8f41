/*
 * Turns what a device reports about itself and its channels into stored records, Qt signals and
 * answers about abilities. init() keeps the login's JSON object and creates the channel records,
 * so it has to run before reports can find a channel or queries can answer. JSON texts and pushed
 * binary blocks then update the records, and alarms told by text also enter a table of running
 * alarms, from which a timer ends those that fall silent. The queries read the login object, the
 * records and the flags set by init(), often by one route for API devices and another for bit
 * words.
 */
#include "comm/ktdevparamwrap.h"

#include "comm/commlogging.h"
#include "comm/devicesessionlistener.h"
#include "comm/jsonword.h"
#include "comm/ktdevmodellist.h"
#include "core/logmask.h"
#include "sdk/wrapper_json.h"
#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonValue>

#include <json/value.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace ParamWrapDetail {

// Case matters in Qt's patterns: MM is the month and mm the minutes. The pattern both parses the
// AlarmTime texts of messages and writes alarm times out, so a change alters both directions.
const char alarmTimePattern[] = "MM-dd-yyyy HH:mm:ss";
// Not for log lines alone: devTimeOf() hands text of this form to dateTimeTextToDevTime(). Without
// an AM/PM marker, hh counts from 00 to 23.
const char debugTimePattern[] = "yyyy-MM-dd hh:mm:ss";

// An integer of a device's JSON report: absent or null reads as 0, a boolean
// as 0 or 1, a number with a fraction is cut towards zero. Texts, arrays,
// objects and numbers beyond the 32-bit range read as 0.
int reportInt(const Json::Value &object, const char *key)
{
    const Json::Value &value = wrapperjson::member(object, key);
    // A jsoncpp boolean passes neither isInt() nor isDouble(), so without this branch true would
    // end as the 0 at the bottom.
    if (value.isBool())
        return value.asBool() ? 1 : 0;
    if (value.isInt())
        return value.asInt();
    if (value.isDouble()) {
        // 2.9 becomes 2 and -2.9 becomes -2. The range test has to come before the cast, because
        // casting a double that does not fit an int is undefined; 3000000000 therefore skips the
        // cast and reads as 0.
        const double number = std::trunc(value.asDouble());
        if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
            return static_cast<int>(number);
    }
    return 0;
}

// An integer of the device information: a boolean reads as 0 or 1, a number
// is cut towards zero, a text is read as a decimal number; anything else and
// numbers beyond the 32-bit range read as 0.
int jsonInt(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    // toInt() answers 0 for a text it cannot read: " 16 " gives 16, while "0x10" and an empty text
    // give 0.
    if (value.isString())
        return value.toString().trimmed().toInt();
    const double number = std::trunc(value.toDouble());
    if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
        return static_cast<int>(number);
    return 0;
}

// A text field of a record: up to its first NUL, never past its width.
QString fieldText(const char *field, std::size_t width)
{
    // The search is bounded by the width because a field that is filled to its last byte holds no
    // NUL; strlen() would run on into the next field. A 6-byte field with 6 characters gives
    // length 6.
    const void *end = std::memchr(field, '\0', width);
    const std::size_t length = end != nullptr ? static_cast<std::size_t>(static_cast<const char *>(end) - field)
                                              : width;
    return QString::fromUtf8(field, static_cast<int>(length));
}

// Takes the width from the array's type, so a caller cannot pass one that disagrees with the
// field. It accepts arrays only, not bare pointers.
template <std::size_t N>
QString fieldText(const char (&field)[N])
{
    return fieldText(field, N);
}

// The conversion goes by way of text. An invalid time formats as an empty text, which is then what
// the converter receives.
DevTime devTimeOf(const QDateTime &time)
{
    return dateTimeTextToDevTime(time.toString(QLatin1String(debugTimePattern)));
}

// Bit n of a channel bit set: the first word for channels 0..31, then the
// word (n - 32) div 32 of the extended words.
template <std::size_t N>
bool channelBit(quint32 first, const quint32 (&ext)[N], int channel)
{
    // Channel 5 is bit 5 of the first word, channel 40 is bit 8 of extended word 0 and channel 70
    // is bit 6 of extended word 1. The channel must not be negative, as the shift would be
    // undefined; the callers count up from 0.
    if (channel < 32)
        return (first >> channel) & 1u;
    const int word = (channel - 32) / 32;
    // Channels beyond the last extended word read as a clear bit.
    if (word >= static_cast<int>(N))
        return false;
    return (ext[word] >> ((channel - 32) % 32)) & 1u;
}

} // namespace ParamWrapDetail

KTDevParamWrap::KTDevParamWrap(QObject *parent)
    : QObject(parent)
    , m_SweepTimer(this) // a child, so it moves with the device to the device's thread
{
    // Only the pace and the slot are set here. init() starts the timer, and only for vendor types
    // other than 0.
    m_SweepTimer.setInterval(1000);
    connect(&m_SweepTimer, &QTimer::timeout, this, &KTDevParamWrap::sweepAlarmTimeouts);
}

// The list holds plain pointers made with new in init(), so the records have to be deleted by
// hand. Pointers from channelRecord() end here too.
KTDevParamWrap::~KTDevParamWrap()
{
    qDeleteAll(m_ChannelList);
}

// Replaces the time source behind now(), which feeds the alarm sweep, the last-seen stamps and the
// log lines. An empty function brings the system clock back.
void KTDevParamWrap::setClock(std::function<QDateTime()> clock)
{
    m_Clock = std::move(clock);
}

QDateTime KTDevParamWrap::now() const
{
    return m_Clock ? m_Clock() : QDateTime::currentDateTime();
}

// Can run again for the same object: the login data and its settings are taken anew, while channel
// records that exist are kept and only missing ones are added.
void KTDevParamWrap::init(int deviceKind, const QJsonObject &deviceInfo, int vendorType, bool isApiDevice)
{
    m_IsApiDevice = isApiDevice;
    // Lets the next alarm summary send videoLossReq(); decodeAlarmSummary() clears the flag after
    // one message.
    m_FirstSummaryPending = true;
    m_DeviceKind = deviceKind;
    // Has to be stored before the lines below, because intKey() and word() read this member and
    // not the parameter.
    m_LoginRsp = deviceInfo;
    m_VendorType = vendorType;

    m_UiType = intKey("UiType");
    m_DeviceNameType = deviceInfo.value(QStringLiteral("ProductName")).toString();
    qCDebug(lcComm) << "KTDevParamWrap::init" << m_DeviceNameType << "device info members:" << deviceInfo.size();

    const int channels = intKey("ChannelNum");
    const int analog = intKey("AnalogChNum");
    const quint32 high = word("HighType");
    const quint32 low = word("LowType");
    m_NoFaceConfigModel = high == 0x4B540700u;
    // The top byte of LowType is the series: 0x03120101 gives 3 and lies within 2 to 5. The type
    // 0x00120105 gives 0 and is therefore named in full. channelAbilityBit25() reads the result.
    const quint32 series = low >> 24;
    if ((series >= 2 && series <= 5) || (high == 0x4B540305u && low == 0x00120105u))
        m_LowTypeSeries = true;
    if (high == 0x4B540305u && low == 0x03120101u)
        m_ModelFlag18 = true;
    if (high == 0x4B540305u && (low == 0x02120900u || low == 0x03120101u))
        m_ModelFlag24 = true;
    // For these types storeAlarmState() leaves the video loss state of a channel alone.
    if ((high == 0x4B540305u && (low == 0x07220100u || low == 0x07220200u || low == 0x071C0200u))
        || (high == 0x4B54030Au && low == 0x071E0100u))
        m_SpecialLowTypeModel = true;

    // A device's channel count is outside data: the records stop at the ceiling.
    const int recordCount = qBound(0, channels, maxChannelRecords);
    // Kind 4, or a device whose channels are all analog, starts with status 2 without waiting for
    // a report. With ChannelNum 16 and AnalogChNum 16 each record starts so; with AnalogChNum 8
    // none does, and the status comes from reports.
    const bool startOnline = deviceKind == 4 || (analog != 0 && channels == analog);
    for (int i = 0; i < recordCount; ++i) {
        // On a second init() the existing records stay in place with what they know, so pointers
        // to them remain valid.
        if (i >= m_ChannelList.size())
            m_ChannelList.append(new ChannelRecord());
        if (startOnline)
            m_ChannelList.at(i)->connectStatus = 2;
    }

    // The kept report is applied once; a report that still finds no records
    // keeps itself again.
    if (!m_PendingChannelStatus.isEmpty()) {
        // The bytes need an owner that lives through the call: updateChannelOnline() reads them by
        // pointer and may assign m_PendingChannelStatus again meanwhile.
        const QByteArray pending = m_PendingChannelStatus.toUtf8();
        m_PendingChannelStatus.clear();
        updateChannelOnline(pending.constData());
    }

    // Reads the API flag, the vendor type, the product name and the login object, so it comes
    // after all four are set.
    decidePlaybackStreamChoice();

    // Without the timer, entries that end by silence would stay in the table until a message ends
    // them. The isActive() test keeps a repeated init() from restarting a count that is under way.
    if (vendorType != 0 && !m_SweepTimer.isActive())
        m_SweepTimer.start();
}

// Settles two values: a flag in the LocalConfig instance, which this method can only turn on, and
// this device's own m_PlaybackStreamChoice, which can also become false. Devices without the API
// and with a vendor type other than 0 leave both as they are.
void KTDevParamWrap::decidePlaybackStreamChoice()
{
    LocalConfig *config = LocalConfig::instance();
    if (m_IsApiDevice) {
        config->playbackStreamChoice = true;
        m_PlaybackStreamChoice = !isListedModel(KTDevModelList::noPlaybackStreamChoiceModel());
        return;
    }
    if (m_VendorType != 0)
        return;
    m_PlaybackStreamChoice = true;
    // contains() tells a missing PageControl, which leaves the choice on, from one sent with bit
    // 11 clear, which turns it off for this device. With 0x800 both values become true; with 0x400
    // the device's own becomes false.
    if (m_LoginRsp.contains(QStringLiteral("PageControl"))) {
        if (word("PageControl") & 0x800u) {
            config->playbackStreamChoice = true;
            m_PlaybackStreamChoice = true;
        } else {
            m_PlaybackStreamChoice = false;
        }
    }
    if (deviceLoginMode == 0)
        config->playbackStreamChoice = true;
}

// ---------------------------------------------------------------------------
// Channel and alarm reports

void KTDevParamWrap::initChnStatus(const QJsonObject &channelInfo)
{
    // Any other result leaves the records as they are and sends no signal.
    if (channelInfo.value(QStringLiteral("result")).toString() != QLatin1String("success"))
        return;
    // The row number is the index into abilities[], which the queries read through ChannelAbility.
    // Both orders have to agree: a row moved only here would make isFishEye() answer for another
    // ability.
    static const struct
    {
        const char *name;
        Qt::CaseSensitivity cs;
    } abilityNames[AbilityCount] = {
        {"Fisheye", Qt::CaseInsensitive},     {"FaceAlarm", Qt::CaseInsensitive},
        {"Mainstream", Qt::CaseInsensitive},  {"Substream", Qt::CaseInsensitive},
        {"Mobilestream", Qt::CaseInsensitive}, {"Floodlight", Qt::CaseInsensitive},
        {"Speaker", Qt::CaseInsensitive},     {"TalkHalf", Qt::CaseInsensitive},
        {"TalkFull", Qt::CaseInsensitive},    {"AudioAlarm", Qt::CaseSensitive},
        {"RedBlueLight", Qt::CaseSensitive},  {"NotAutoReconnect", Qt::CaseSensitive},
    };

    // A missing member gives an empty object or array at each step, so a reply without items
    // changes no record and still reaches the signal at the end.
    const QJsonArray items = channelInfo.value(QStringLiteral("data")).toObject()
                                 .value(QStringLiteral("channel_param")).toObject()
                                 .value(QStringLiteral("items")).toArray();
    // Item i belongs to channel i. Items beyond the records are skipped, and records beyond the
    // items keep their state.
    const int count = qMin(items.size(), m_ChannelList.size());
    for (int i = 0; i < count; ++i) {
        const QJsonObject item = items.at(i).toObject();
        ChannelRecord *channel = m_ChannelList.at(i);
        // The codes are those updateChannelOnline() stores as well: 2 for Online, 6 for Sleep, 3
        // for Connect and 255 for anything else, a missing status included.
        const QString status = item.value(QStringLiteral("connect_status")).toString();
        if (status == QLatin1String("Online"))
            channel->connectStatus = 2;
        else if (status == QLatin1String("Sleep"))
            channel->connectStatus = 6;
        else if (status == QLatin1String("Connect"))
            channel->connectStatus = 3;
        else
            channel->connectStatus = 255;

        const QJsonArray abilities = item.value(QStringLiteral("ability")).toArray();
        for (const QJsonValue &ability : abilities) {
            const QString text = ability.toString();
            for (int a = 0; a < AbilityCount; ++a) {
                // A name counts wherever it stands in the text, and the first row that matches
                // wins. A text holding both Speaker and TalkHalf would raise only Speaker.
                if (text.contains(QLatin1String(abilityNames[a].name), abilityNames[a].cs)) {
                    channel->abilities[a] = 1;
                    break;
                }
            }
        }
    }
    // Channel -1 stands for the whole list. In this class the second argument is 0 after
    // connection news and 1 after a report of alarm states.
    emit updateChState(-1, 0);
}

// Element i of the array is channel i. If there are no records yet, the text is kept and init()
// replays it. The signals wait until the loop has stored every new status, so a receiver that
// looks at another channel does not meet an old one.
void KTDevParamWrap::updateChannelOnline(const char *jsonText)
{
    // Only the channels whose state the report changes run their state
    // machine again: the report repeats every channel after a message about
    // one, and a channel told asleep again while it plays has not just
    // fallen asleep.
    QList<int> changed;
    // Kept apart from the changed list, because a channel already stored as 2 can still have a
    // video loss open, and this report has to end it too.
    QList<int> online;
    Json::Value report;
    if (wrapperjson::parse(jsonText, &report) && report.isArray()) {
        const int n = qMin(static_cast<int>(qMin<Json::ArrayIndex>(report.size(), maxChannelRecords)),
                           m_ChannelList.size());
        if (n == 0)
            m_PendingChannelStatus = QString::fromUtf8(jsonText);
        for (int i = 0; i < n; ++i) {
            const Json::Value &element = report[static_cast<Json::ArrayIndex>(i)];
            // An entry without a code: the device has not told the state of
            // that channel yet, and what is known of it stays.
            if (element.isObject() && !element.isMember("online"))
                continue;
            // Through reportInt() a boolean works as well as a number: true is 1 and gives status
            // 2, while false and null are 0 and give 255. Of the other codes 3 gives 6 and 4 gives
            // 3.
            const int code = ParamWrapDetail::reportInt(element, "online");
            quint8 status = 255;
            if (code == 1)
                status = 2;
            else if (code == 3)
                status = 6;
            else if (code == 4)
                status = 3;
            if (status == 2)
                online.append(i);
            if (m_ChannelList.at(i)->connectStatus != status) {
                m_ChannelList.at(i)->connectStatus = status;
                changed.append(i);
            }
        }
    }
    for (int channel : qAsConst(changed))
        emit updateChState(channel, 0);
    for (int channel : qAsConst(online))
        endVideoLossOfOnlineChannel(channel);
}

void KTDevParamWrap::endVideoLossOfOnlineChannel(int channel)
{
    // A vendor whose alarm messages tell only that the video was lost tells
    // its return by the channel's input state: online means the device sees
    // the channel's signal again. The device's own report, nothing else,
    // ends the loss.
    auto kept = m_AlarmTimeouts.find(channel);
    if (kept == m_AlarmTimeouts.end())
        return;
    // The inner table is keyed by alarm code. The same code can also come from setAlarmStatus(),
    // whose entries are marked EndsByReport; those are left for its next report to end.
    auto loss = kept->find(189);
    if (loss == kept->end() || loss->ends != EndsByChannelOnline)
        return;
    // Copied first, since erase() destroys the entry. The table is already up to date when the
    // signal goes out, so a receiver that reports again finds no leftover loss.
    AlarmEntry end = *loss;
    kept->erase(loss);
    if (kept->isEmpty())
        m_AlarmTimeouts.erase(kept);
    end.state = 0;
    // The loss ends at this object's time, as the channel report carries none of its own.
    end.alarmTime = now();
    end.lastSeen = end.alarmTime;
    emitAlarmEntry(channel, end);
}

void KTDevParamWrap::setAlarmStatus(const char *jsonText)
{
    // Pairs each alarm code with the member name it has in the report. The names, spaces included,
    // are looked up exactly as written.
    static const struct
    {
        int code;
        const char *key;
    } alarmKeys[] = {
        {187, "pir"},       {189, "video loss"}, {191, "motion"},  {192, "io"},       {215, "smart lcd"},
        {216, "smart sod"}, {218, "smart pid"},  {248, "smart pd"}, {249, "smart fd"}, {250, "smart cc"},
    };

    Json::Value report;
    if (wrapperjson::parse(jsonText, &report) && report.isArray()) {
        const int n = qMin(static_cast<int>(qMin<Json::ArrayIndex>(report.size(), maxChannelRecords)),
                           m_ChannelList.size());
        for (int i = 0; i < n; ++i) {
            const Json::Value &element = report[static_cast<Json::ArrayIndex>(i)];
            ChannelRecord *channel = m_ChannelList.at(i);
            const int motion = ParamWrapDetail::reportInt(element, "motion");
            const int io = ParamWrapDetail::reportInt(element, "io");
            const int pir = ParamWrapDetail::reportInt(element, "pir");
            const int smart = ParamWrapDetail::reportInt(element, "smart");
            // The record fields are one byte wide, so the casts keep the low 8 bits: a value of
            // 257 would be stored as 1.
            channel->hddState = static_cast<quint8>(ParamWrapDetail::reportInt(element, "hdd"));
            channel->ioState = static_cast<quint8>(io);
            channel->motionState = static_cast<quint8>(motion);
            channel->recordState = static_cast<quint8>(ParamWrapDetail::reportInt(element, "record"));
            channel->pirState = static_cast<quint8>(pir);
            channel->smartState = static_cast<quint8>(smart);
            // On kind 4 a 2 in any of these four states overrides the reported record state. With
            // record 0 and motion 2, channelStatusFlag() then answers 2.
            if (m_DeviceKind == 4 && (motion == 2 || io == 2 || pir == 2 || smart == 2))
                channel->recordState = 2;

            // The array tells every channel's state, ends included: its alarms
            // end by its next report, however long they last.
            for (const auto &alarm : alarmKeys) {
                const QDateTime time = now();
                // An alarm that is still on is signalled again by each report, and its entry is
                // replaced rather than doubled.
                if (ParamWrapDetail::reportInt(element, alarm.key) != 0) {
                    const AlarmEntry entry{alarm.code, alarm.code, 1, time, time, EndsByReport};
                    emitAlarmEntry(i, entry);
                    m_AlarmTimeouts[i].insert(alarm.code, entry);
                } else {
                    auto kept = m_AlarmTimeouts.find(i);
                    // An end is signalled only for an alarm the table holds. A first report full
                    // of zeros therefore sends no alarm ends.
                    if (kept == m_AlarmTimeouts.end() || !kept->contains(alarm.code))
                        continue;
                    kept->remove(alarm.code);
                    // Channels without running alarms leave the outer table, so a channel found
                    // there has at least one entry.
                    if (kept->isEmpty())
                        m_AlarmTimeouts.erase(kept);
                    // This entry only feeds the signals and is not stored, so the rule for its
                    // ending can be left out.
                    emitAlarmEntry(i, AlarmEntry{alarm.code, alarm.code, 0, time, time});
                }
            }
        }
    }
    // The disk state of channel 0 alone decides this signal.
    if (!m_ChannelList.isEmpty() && m_ChannelList.first()->hddState == 2)
        emit hddAlarmDevice();
    emit updateChState(-1, 1);
}

// Translates the message name into an alarm code. The four alarm messages go on to the loop below;
// the disk report, the channel report and the alarm-state array are handed to their own decoders;
// any other name is dropped.
void KTDevParamWrap::devAlaramProcess(const QString &msgType, const char *jsonText)
{
    int code = 0;
    int kind = 0;
    if (msgType == QLatin1String("MsgMotionAlarm")) {
        code = 191;
        kind = 1;
    } else if (msgType == QLatin1String("MsgIOAlarm")) {
        code = 192;
        kind = 2;
    } else if (msgType == QLatin1String("MsgVLossAlarm")) {
        code = 189;
    } else if (msgType == QLatin1String("MsgVideoHideAlarm")) {
        code = 207;
    } else if (msgType == QLatin1String("MsgHddStatusReport")) {
        decodeHddStatusReport(jsonText);
        return;
    } else if (msgType == QLatin1String("KTSDKChannelStatus")) {
        // A vendor adapter's channel report: online true or false per channel.
        updateChannelOnline(jsonText);
        return;
    } else if (msgType == QLatin1String("RODARIvadoDodaru")) {
        // A vendor adapter's alarm-state array, the form the maker's devices send.
        setAlarmStatus(jsonText);
        return;
    } else {
        return;
    }

    Json::Value report;
    if (!wrapperjson::parse(jsonText, &report) || !report.isArray())
        return;
    for (const Json::Value &element : report) {
        const QString timeText = QString::fromStdString(wrapperjson::stringMember(element, "AlarmTime"));
        const QDateTime alarmTime =
            QDateTime::fromString(timeText, QLatin1String(ParamWrapDetail::alarmTimePattern));
        const int channel = ParamWrapDetail::reportInt(element, "Channel");
        const int status = ParamWrapDetail::reportInt(element, "Status");
        // Video loss is a state the messages report the start of only; its
        // end is the device's word that the video is back.
        AlarmEntry entry{code, kind, 1, alarmTime, now(), code == 189 ? EndsByChannelOnline : EndsBySilence};
        // A repeated start overwrites the entry and with it lastSeen, so the sweep counts silence
        // from the latest message and not from the first.
        if (status != 0) {
            emitAlarmEntry(channel, entry);
            m_AlarmTimeouts[channel].insert(code, entry);
            continue;
        }
        // An end without a kept start sends nothing, which also covers an alarm the sweep has
        // already ended.
        auto kept = m_AlarmTimeouts.find(channel);
        if (kept == m_AlarmTimeouts.end() || !kept->contains(code))
            continue;
        kept->remove(code);
        if (kept->isEmpty())
            m_AlarmTimeouts.erase(kept);
        // The end carries the message's own AlarmTime, unlike an end found by the sweep, where the
        // time is worked out.
        entry.state = 0;
        emitAlarmEntry(channel, entry);
    }
}

void KTDevParamWrap::sweepAlarmTimeouts()
{
    // Ended entries leave the table before their signals go out, so a
    // receiver that reports again meets a consistent table.
    const QDateTime current = now();
    QList<QPair<int, AlarmEntry>> ended;
    for (auto channel = m_AlarmTimeouts.begin(); channel != m_AlarmTimeouts.end();) {
        for (auto entry = channel->begin(); entry != channel->end();) {
            // Silence is measured from lastSeen, which comes from now(), and not from the device's
            // alarm time, so a difference between the two clocks does not matter. The limit itself
            // still counts as alive: the entry ends only once elapsed is greater than
            // alarmTimeoutSeconds.
            const qint64 elapsed = entry->lastSeen.secsTo(current);
            if (entry->ends == EndsBySilence && elapsed > alarmTimeoutSeconds) {
                AlarmEntry end = *entry;
                end.state = 0;
                // The end is given in the device's time: an alarm stamped 10:00:00 and swept 40
                // seconds after its last message ends at 10:00:40.
                end.alarmTime = end.alarmTime.addSecs(elapsed);
                ended.append(qMakePair(channel.key(), end));
                // erase() returns the next entry. Stepping on from the erased one would use an
                // invalid iterator, hence no increment in this branch.
                entry = channel->erase(entry);
            } else {
                ++entry;
            }
        }
        if (channel->isEmpty())
            channel = m_AlarmTimeouts.erase(channel);
        else
            ++channel;
    }
    for (const auto &end : ended)
        emitAlarmEntry(end.first, end.second);
}

// The common exit for alarms kept in the table. The preview signal goes out for any channel
// number, while updateChAlaram() follows only if the channel has a record.
void KTDevParamWrap::emitAlarmEntry(int channel, const AlarmEntry &entry)
{
    const DevTime time = ParamWrapDetail::devTimeOf(entry.alarmTime);
    emit updatePreviewAlarmPic(static_cast<qulonglong>(channel), entry.code, entry.state, time);
    if (storeAlarmState(entry.code, entry.state, channel))
        emit updateChAlaram(static_cast<qulonglong>(channel), entry.code, entry.state, time);
}

// The result says whether the channel has a record, not whether something was written. Only code
// 189 writes here, and not on the types init() marked as special; decodeAlarmSummary() can still
// set videoLoss on those.
bool KTDevParamWrap::storeAlarmState(int code, int state, int channel)
{
    ChannelRecord *target = record(channel);
    if (target == nullptr)
        return false;
    if (code == 189 && !m_SpecialLowTypeModel)
        target->videoLoss = static_cast<quint8>(state);
    return true;
}

// Only 251 is a collective code that the flags make precise; other codes pass unchanged. The first
// row with a set bit wins, so flags 0x60 give 216 and not 218, and flags without a listed bit
// leave 251.
int KTDevParamWrap::refineAlarmCode(int code, int flags)
{
    if (code != 251)
        return code;
    static const struct
    {
        int bit;
        int code;
    } refinements[] = {
        {0x08, 215}, {0x20, 216}, {0x40, 218}, {0x80, 248}, {0x100, 249}, {0x200, 250}, {0x400, 272}, {0x800, 207},
    };
    for (const auto &refinement : refinements) {
        if (flags & refinement.bit)
            return refinement.code;
    }
    return code;
}

QString KTDevParamWrap::alarmTimeText(DevTime time)
{
    return devTimeToDateTime(time).toString(QLatin1String(ParamWrapDetail::alarmTimePattern));
}

// Alarms from binary messages do not enter m_AlarmTimeouts: the message itself tells start and end
// by its status, and the sweep does not touch them.
void KTDevParamWrap::chAlaramStatus(int code, const DevMessageRecords::SingleChannelAlarm &alarm)
{
    // An alarm for a channel the device has no record of belongs to no
    // channel: it is dropped rather than put on another one.
    if (alarm.channel >= static_cast<quint32>(m_ChannelList.size()))
        return;
    const int channel = static_cast<int>(alarm.channel);
    const QByteArray text = alarmTimeText(alarm.alarmTime).toUtf8();
    // qstrncpy() cuts the text to the field and writes the closing NUL, so the stored time can be
    // read as a C string.
    qstrncpy(m_ChannelList.at(channel)->alarmTimeText, text.constData(), sizeof(ChannelRecord::alarmTimeText));
    // The state is stored under the code as received, while the signal carries the refined one:
    // 251 with flags 0x20 goes out as 216. The result can be ignored, since the channel was
    // checked above.
    storeAlarmState(code, alarm.status, channel);
    emit updateChAlaram(static_cast<qulonglong>(channel), refineAlarmCode(code, static_cast<int>(alarm.flags)),
                        alarm.status, alarm.alarmTime);
}

// One message covers many channels: the mask names the channels it speaks of and the state bits
// say on or off. With mask 5 and state 1, channel 0 is reported on, channel 2 off, and channels 1
// and 3 are left alone.
void KTDevParamWrap::chAlaramStatus(int code, const DevMessageRecords::MultiChannelAlarm &alarm)
{
    const int n = qMin(intKey("ChannelNum"), m_ChannelList.size());
    const QByteArray text = alarmTimeText(alarm.alarmTime).toUtf8();
    for (int i = 0; i < n; ++i) {
        if (!ParamWrapDetail::channelBit(alarm.channelMask, alarm.channelMaskExt, i))
            continue;
        const int state = ParamWrapDetail::channelBit(alarm.stateBits, alarm.stateBitsExt, i) ? 1 : 0;
        qstrncpy(m_ChannelList.at(i)->alarmTimeText, text.constData(), sizeof(ChannelRecord::alarmTimeText));
        storeAlarmState(code, state, i);
        // The refined code replaces the parameter. On later passes it comes back unchanged,
        // because only 251 is mapped.
        code = refineAlarmCode(code, static_cast<int>(alarm.flags));
        emit updatePreviewAlarmPic(static_cast<qulonglong>(i), code, state, alarm.alarmTime);
        emit updateChAlaram(static_cast<qulonglong>(i), code, state, alarm.alarmTime);
    }
}

// ---------------------------------------------------------------------------
// Pushed binary messages

void KTDevParamWrap::inputStrcut(int msgId, const char *data, int size)
{
    namespace Rec = DevMessageRecords;
    // A negative size counts as an empty block, so the decoders below do not have to deal with
    // one.
    if (size < 0)
        size = 0;
    // The login data decides which of two layouts the device uses for its alarm messages and for
    // message 190; the block itself is not asked.
    const bool multiChannel = intKey("GetAlarmChns") != 0;
    switch (msgId) {
    case 113:
        decodeLoginLock(data, size);
        break;
    case 187:
    case 189:
    case 191:
    case 192:
    case 207:
    case 215:
    case 216:
    case 218:
    case 248:
    case 249:
    case 250:
    case 251:
    case 259:
    case 272:
    case 861:
        if (multiChannel)
            chAlaramStatus(msgId, Rec::fromBlock<Rec::MultiChannelAlarm>(data, size));
        else
            chAlaramStatus(msgId, Rec::fromBlock<Rec::SingleChannelAlarm>(data, size));
        break;
    case 190:
        decodeChannelInfo(data, size, multiChannel);
        break;
    case 203: {
        const Rec::UpgradeProgress progress = Rec::fromBlock<Rec::UpgradeProgress>(data, size);
        // Most messages leave as a JSON object, so receivers depend on member names and not on the
        // layout of the block.
        emit updateUpgradeStatus(QJsonObject{{QStringLiteral("UpgradeProcess"), progress.progress},
                                             {QStringLiteral("UpgradeStatus"), progress.status}});
        break;
    }
    case 205:
    // These numbers are recognised and logged but change no state.
    case 206:
    case 212:
        qCDebug(lcComm) << "KTDevParamWrap::inputStrcut: message not handled" << msgId;
        break;
    case 213:
        decodeHddStatus(data, size);
        break;
    case 252: {
        const Rec::FishEyeState state = Rec::fromBlock<Rec::FishEyeState>(data, size);
        emit updateFishEyeIpcStatus(QJsonObject{{QStringLiteral("code_mode"), state.codeMode},
                                                {QStringLiteral("curShowMode"), state.showMode},
                                                {QStringLiteral("curStreamNum"), state.streamNum}});
        break;
    }
    case 253: {
        const Rec::PtzState state = Rec::fromBlock<Rec::PtzState>(data, size);
        // QJsonValue has no constructor for unsigned integers. By way of qint64 an unsigned 32-bit
        // value above 2147483647 stays positive.
        emit updatePTZIpcStat(QJsonObject{{QStringLiteral("ChannelMask"), qint64(state.channelMask)},
                                          {QStringLiteral("curZoomValue"), qint64(state.zoomValue)},
                                          {QStringLiteral("zoomStep"), qint64(state.zoomStep)},
                                          {QStringLiteral("curFocusValue"), qint64(state.focusValue)},
                                          {QStringLiteral("focusStep"), qint64(state.focusStep)},
                                          {QStringLiteral("autoFocusState"), state.autoFocusState}});
        break;
    }
    case 257: {
        const Rec::GroupParam param = Rec::fromBlock<Rec::GroupParam>(data, size);
        emit GroupParamChanged(QJsonObject{{QStringLiteral("chn"), static_cast<qint32>(param.channel)},
                                           {QStringLiteral("pageType"), static_cast<qint32>(param.pageType)}});
        break;
    }
    case 258: {
        const Rec::FloodLight light = Rec::fromBlock<Rec::FloodLight>(data, size);
        emit updateFloodLight(QJsonObject{{QStringLiteral("chn"), static_cast<qint32>(light.channel)},
                                          {QStringLiteral("FloodLightMode"), light.mode},
                                          {QStringLiteral("FloodLightValue"), light.value},
                                          {QStringLiteral("AudioAlarmSwitch"), light.audioAlarmSwitch},
                                          {QStringLiteral("FlashLight"), light.flashLight},
                                          {QStringLiteral("LineOutVolume"), light.lineOutVolume},
                                          {QStringLiteral("FlashFrequency"), light.flashFrequency},
                                          {QStringLiteral("isDualtalkWorking"), light.dualtalkWorking}});
        break;
    }
    case 275: {
        const Rec::ClientAutoLogout logout = Rec::fromBlock<Rec::ClientAutoLogout>(data, size);
        emit updateClientAutoLogoutTime(
            QJsonObject{{QStringLiteral("ClientAutoLogoutTime"), static_cast<qint32>(logout.logoutTime)}});
        break;
    }
    case 287: {
        // Receivers get their own copy of the bytes, never the session's buffer.
        QByteArray bytes = data != nullptr ? QByteArray(data, size) : QByteArray();
        emit updateJsonAlarmData(bytes.data(), bytes.size());
        break;
    }
    case 610:
        decodeAlarmSummary(data, size);
        break;
    case 611:
        decodeChannelList(data, size);
        break;
    case 615: {
        // Sends the same signal, with the same four members, as an update notice inside a JSON
        // reply; see decodeJsonReply().
        const Rec::HttpUpgradeInfo info = Rec::fromBlock<Rec::HttpUpgradeInfo>(data, size);
        QJsonObject upgrade{{QStringLiteral("OldVersion"), ParamWrapDetail::fieldText(info.oldVersion)},
                            {QStringLiteral("NewVersion"), ParamWrapDetail::fieldText(info.newVersion)},
                            {QStringLiteral("model"), ParamWrapDetail::fieldText(info.model)},
                            {QStringLiteral("message"), ParamWrapDetail::fieldText(info.message)}};
        emit httpUgradeInfo(upgrade);
        break;
    }
    case 616: {
        const Rec::LastRecord last = Rec::fromBlock<Rec::LastRecord>(data, size);
        emit updateDevLastRecord(QJsonObject{{QStringLiteral("LastTime"), alarmTimeText(last.lastTime)},
                                             {QStringLiteral("ChannelNo"), last.channel},
                                             {QStringLiteral("RecType"), last.recordType}});
        break;
    }
    case 0xFFDE:
        decodeJsonReply(data, size);
        break;
    // Unknown numbers are dropped without a log line.
    default:
        break;
    }
}

// The lock time goes out as six separate numbers, unlike other messages here, which send a time as
// one text.
void KTDevParamWrap::decodeLoginLock(const char *data, int size)
{
    const auto lock = DevMessageRecords::fromBlock<DevMessageRecords::LoginLock>(data, size);
    emit updateLoginForbidIP(QJsonObject{{QStringLiteral("times"), lock.times},
                                         {QStringLiteral("Year"), lock.lockTime.year},
                                         {QStringLiteral("Month"), lock.lockTime.month},
                                         {QStringLiteral("Day"), lock.lockTime.day},
                                         {QStringLiteral("Hour"), lock.lockTime.hour},
                                         {QStringLiteral("Minute"), lock.lockTime.minute},
                                         {QStringLiteral("Second"), lock.lockTime.second},
                                         {QStringLiteral("mac"), ParamWrapDetail::fieldText(lock.mac)},
                                         {QStringLiteral("serialNumber"),
                                          ParamWrapDetail::fieldText(lock.serialNumber)},
                                         {QStringLiteral("loginlimitcount"), lock.loginLimitCount},
                                         {QStringLiteral("locktime"), lock.lockDuration}});
}

// Both layouts update one channel's record. The short one carries only the connection status and
// the first ability word, so the recording state, the main stream mark and the extended flags keep
// their earlier values. A channel without a record ends the method before any signal.
void KTDevParamWrap::decodeChannelInfo(const char *data, int size, bool longForm)
{
    namespace Rec = DevMessageRecords;
    int number = 0;
    if (longForm) {
        const Rec::ChannelInfoLong info = Rec::fromBlock<Rec::ChannelInfoLong>(data, size);
        number = info.channel;
        ChannelRecord *channel = record(number);
        if (channel == nullptr)
            return;
        channel->connectStatus = info.connectStatus;
        channel->recordState = info.recordState;
        // A recording state counts only while recording is enabled: state 1 with recordEnable 0 is
        // stored as 0.
        if (info.recordEnable == 0 && info.recordState != 0)
            channel->recordState = 0;
        channel->abilityFlags = info.abilityFlags;
        channel->mainStreamOnly = info.mainStreamOnly;
        std::memcpy(channel->abilityFlagsEx, info.abilityFlagsEx, sizeof(channel->abilityFlagsEx));
    } else {
        const Rec::ChannelInfoShort info = Rec::fromBlock<Rec::ChannelInfoShort>(data, size);
        number = info.channel;
        ChannelRecord *channel = record(number);
        if (channel == nullptr || number > intKey("ChannelNum"))
            return;
        channel->connectStatus = info.connectStatus;
        channel->abilityFlags = info.abilityFlags;
    }
    // Both branches have found a record for this number, so the index is within the list.
    const quint8 status = m_ChannelList.at(number)->connectStatus;
    qCDebug(lcComm) << "KTDevParamWrap 190" << now().toString(QLatin1String(ParamWrapDetail::debugTimePattern))
                    << "channel" << number << "status" << status;
    // Only a channel that is online asks for the device status, and it does so before its own
    // change is announced.
    if (status == 2)
        emit queryDevStatus();
    emit updateChState(number, 0);
}

// The same disk news goes out twice: as a JSON object with the serial number, and as a plain alarm
// with code 213. decodeHddStatusReport() sends the same pair, so receivers need not know the
// source.
void KTDevParamWrap::decodeHddStatus(const char *data, int size)
{
    const auto disk = DevMessageRecords::fromBlock<DevMessageRecords::HddStatus>(data, size);
    emit updateHddStatus(QJsonObject{{QStringLiteral("HddStatus"), disk.status},
                                     {QStringLiteral("HddSN"), ParamWrapDetail::fieldText(disk.serialNumber)},
                                     {QStringLiteral("AlarmTime"), alarmTimeText(disk.alarmTime)}});
    emit updateHddAlarm(213, disk.status, disk.alarmTime);
}

// A vendor adapter's disk report: one object with the fields of message 213.
void KTDevParamWrap::decodeHddStatusReport(const char *jsonText)
{
    Json::Value report;
    if (!wrapperjson::parse(jsonText, &report) || !report.isObject())
        return;
    const int status = ParamWrapDetail::reportInt(report, "HddStatus");
    // The serial number may come as text or as a number. A text is kept as it is, leading zeros
    // included; a number is written in decimal, and one beyond the 32-bit range becomes "0".
    const Json::Value &serial = wrapperjson::member(report, "HddSN");
    const QString serialText = serial.isString() ? QString::fromStdString(serial.asString())
                                                 : QString::number(ParamWrapDetail::reportInt(report, "HddSN"));
    const QString timeText = QString::fromStdString(wrapperjson::stringMember(report, "AlarmTime"));
    const QDateTime alarmTime = QDateTime::fromString(timeText, QLatin1String(ParamWrapDetail::alarmTimePattern));
    emit updateHddStatus(QJsonObject{{QStringLiteral("HddStatus"), status},
                                     {QStringLiteral("HddSN"), serialText},
                                     {QStringLiteral("AlarmTime"), timeText}});
    // If the time text cannot be parsed, the alarm carries an empty DevTime, while the JSON object
    // above still holds the text as it was sent.
    emit updateHddAlarm(213, status, alarmTime.isValid() ? ParamWrapDetail::devTimeOf(alarmTime) : DevTime{});
}

// Refreshes the alarm states of the records from one message. Kind 4 is read as a single channel
// with whole values, other kinds as bit sets over the channels. Single alarms are not signalled
// one by one; receivers get one signal for the list and one for the disks.
void KTDevParamWrap::decodeAlarmSummary(const char *data, int size)
{
    const auto summary = DevMessageRecords::fromBlock<DevMessageRecords::AlarmSummary>(data, size);
    // Keeps the low byte of the state and forces it to 0 when the matching enable word is 0: state
    // 0x102 gives 2 while enabled and 0 otherwise.
    const auto enabledState = [](quint32 enable, quint32 state) -> quint8 {
        const quint8 value = static_cast<quint8>(state & 0xFFu);
        return enable == 0 && value != 0 ? 0 : value;
    };
    // The same fields mean different things by kind. Here motionBits 2 is the state 2 of the one
    // channel; in the other branch it is the bit of channel 1.
    if (m_DeviceKind == 4) {
        if (!m_ChannelList.isEmpty()) {
            ChannelRecord *channel = m_ChannelList.first();
            channel->recordState = enabledState(summary.recordEnable, summary.recordStatus);
            channel->motionState = enabledState(summary.motionEnable, summary.motionBits);
            channel->ioState = enabledState(summary.ioEnable, summary.ioBits);
            channel->pirState = enabledState(summary.pirEnable, summary.pirBits);
        }
    } else {
        for (int n = 0; n < m_ChannelList.size(); ++n) {
            ChannelRecord *channel = m_ChannelList.at(n);
            // Word and bit for the smart alarms: channel 40 is bit 8 of word 1.
            const int w = n / 32;
            const int b = n % 32;
            // Recording states take a whole element per channel, not a bit, so values above 1
            // survive here.
            channel->recordState = n < 32 ? summary.recordStates[n] : summary.recordStatesExt[n - 32];
            channel->motionState = ParamWrapDetail::channelBit(summary.motionBits, summary.motionBitsExt, n);
            channel->ioState = ParamWrapDetail::channelBit(summary.ioBits, summary.ioBitsExt, n);
            channel->pirState = ParamWrapDetail::channelBit(summary.pirBits, summary.pirBitsExt, n);
            // Eight words cover channels 0 to 255; beyond that the state is 0.
            channel->smartState = w < 8 ? (summary.smartBits[w] >> b) & 1u : 0;
            // Disks do not belong to channels. Each record gets the state of the first disk, which
            // channelAlarmActive() reads for code 213.
            channel->hddState = summary.hddStates[0];
            // The video loss word has 32 bits only, so channels from 32 up keep the state that
            // alarm messages gave them.
            if (n < 32) {
                const quint8 lost = (summary.videoLossBits >> n) & 1u;
                if (lost != channel->videoLoss) {
                    channel->videoLoss = lost;
                    // Only the first summary after init() announces differences this way; later
                    // ones update the record without this signal.
                    if (m_FirstSummaryPending)
                        emit videoLossReq(lost == 1, n);
                }
            }
        }
    }
    // Cleared for kind 4 as well, although that branch sends no video loss signal.
    m_FirstSummaryPending = false;
    emit updateChState(-1, 1);

    // One state stands for all disks: the first one above 1, in list order, or else the one at
    // index 7. With 0, 2, 0, 3 at the front the result is 2; if no state exceeds 1, index 7
    // decides.
    int disk = summary.hddStates[7];
    for (const quint8 state : summary.hddStates) {
        if (state > 1) {
            disk = state;
            break;
        }
    }
    emit hddAlaramSig(disk);
}

// Walks a row of entries that each state their own length. A length greater than the structure is
// accepted: the known part is read and the rest is stepped over.
void KTDevParamWrap::decodeChannelList(const char *data, int size)
{
    using DevMessageRecords::ChannelListEntry;
    constexpr int entryBytes = static_cast<int>(sizeof(ChannelListEntry));
    // Each entry is read in place: the first must declare at least the bytes
    // read of it, and an entry whose bytes leave the block ends the list.
    if (data == nullptr || size < entryBytes)
        return;
    const ChannelListEntry first = DevMessageRecords::fromBlock<ChannelListEntry>(data, size);
    if (first.length < entryBytes)
        return;
    // An upper limit taken from the first entry: 640 bytes with a first length of 64 give 10
    // entries, or fewer if there are fewer records. The checks in the loop still apply, as later
    // entries may be longer.
    const int count = qMin(size / first.length, m_ChannelList.size());
    qint64 offset = 0;
    for (int k = 0; k < count; ++k) {
        if (offset + entryBytes > size)
            break;
        const ChannelListEntry entry =
            DevMessageRecords::fromBlock<ChannelListEntry>(data + offset, entryBytes);
        // A length below the structure's size ends the walk. It also means that the offset grows
        // at each step.
        if (entry.length < entryBytes)
            break;
        ChannelRecord *channel = m_ChannelList.at(k);
        channel->connectStatus = entry.connectStatus;
        channel->abilityFlags = entry.abilityFlags;
        // The name passes through fieldText() because it may fill its field without a NUL;
        // qstrncpy() then shortens it to the record's field and closes it.
        const QByteArray name = ParamWrapDetail::fieldText(entry.name).toUtf8();
        qstrncpy(channel->name, name.constData(), sizeof(channel->name));
        channel->extStatus = entry.extStatus;
        channel->mainStreamOnly = entry.mainStreamOnly;
        std::memcpy(channel->abilityFlagsEx, entry.abilityFlagsEx, sizeof(channel->abilityFlagsEx));
        qCDebug(lcComm) << "KTDevParamWrap 611" << now().toString(QLatin1String(ParamWrapDetail::debugTimePattern))
                        << channel->name << entry.connectStatus;
        offset += entry.length;
    }
    emit updateChState(-1, 0);
}

void KTDevParamWrap::decodeJsonReply(const char *data, int size)
{
    // An empty block has no text to parse and is dropped without a notice.
    if (data == nullptr || size <= 0)
        return;
    // The text may end with its NUL inside the block.
    const void *end = std::memchr(data, '\0', static_cast<std::size_t>(size));
    // Only the bytes before the NUL are parsed: a block of 128 bytes with its NUL at position 40
    // gives 40. The padding behind it would make the JSON parser reject the text.
    const int length = end != nullptr ? static_cast<int>(static_cast<const char *>(end) - data) : size;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(data, length));
    if (!document.isObject())
        return;
    const QJsonObject reply = document.object();
    // A reply that reports failure sends no signal. Its reason is shown to the user if a listener
    // is set, and is dropped otherwise.
    if (reply.value(QStringLiteral("result")).toString() != QLatin1String("success")) {
        if (DeviceSessionListener *services = DeviceSessionListener::listener())
            services->showNotice(reply.value(QStringLiteral("reason")).toString(), NoticeKind::Failure);
        return;
    }
    const QJsonValue update =
        reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("http_check_update"));
    // An update notice is an extra: it sends httpUgradeInfo() first, and httpAlarmInfo() follows
    // for every successful reply, with or without it.
    if (update.isObject()) {
        const QJsonObject u = update.toObject();
        QJsonObject upgrade{{QStringLiteral("OldVersion"), u.value(QStringLiteral("firm_version"))},
                            {QStringLiteral("NewVersion"), u.value(QStringLiteral("new_version"))},
                            {QStringLiteral("model"), u.value(QStringLiteral("device_type"))},
                            {QStringLiteral("message"), QString()}};
        emit httpUgradeInfo(upgrade);
    }
    emit httpAlarmInfo(reply);
}

// ---------------------------------------------------------------------------
// Readers of the device information and the channel records

KTDevParamWrap::ChannelRecord *KTDevParamWrap::record(int channel) const
{
    // The one range check behind the channel queries: a negative number or one past the list gives
    // null, and the callers turn that into false or -1.
    if (channel < 0 || channel >= m_ChannelList.size())
        return nullptr;
    return m_ChannelList.at(channel);
}

// The record still belongs to this object; the caller may read it but not delete it.
const KTDevParamWrap::ChannelRecord *KTDevParamWrap::channelRecord(int channel) const
{
    return record(channel);
}

// A missing key reads as 0, so "not sent" and "sent as 0" look the same. Where the difference
// counts, m_LoginRsp has to be asked directly, as decidePlaybackStreamChoice() does.
int KTDevParamWrap::intKey(const char *key) const
{
    return ParamWrapDetail::jsonInt(m_LoginRsp.value(QLatin1String(key)));
}

bool KTDevParamWrap::flagKey(const char *key) const
{
    const QJsonValue value = m_LoginRsp.value(QLatin1String(key));
    if (value.isBool())
        return value.toBool();
    return value.toDouble() != 0;
}

// Bit words need this reader instead of intKey(), which gives 0 for numbers beyond the int range
// and so would lose a word sent as a number with bit 31 set.
quint32 KTDevParamWrap::word(const char *key) const
{
    return jsonWord(m_LoginRsp.value(QLatin1String(key)));
}

// A missing array, or one that is too short, reads as a word without set bits. The element must
// not be negative; the callers pass 0 or 1.
quint32 KTDevParamWrap::controlArrayWord(int element) const
{
    const QJsonArray words = m_LoginRsp.value(QStringLiteral("ControlBitArray")).toArray();
    return element < words.size() ? jsonWord(words.at(element)) : 0;
}

// The list has to hold the name as a text of its own, in the same case; part of a longer name does
// not count.
bool KTDevParamWrap::onvifAbility(const char *name) const
{
    return m_OnvifAbility.contains(QJsonValue(QLatin1String(name)));
}

// The empty test is needed because a device that sent no ProductName has an empty name, which
// would otherwise equal an empty setting.
bool KTDevParamWrap::isListedModel(const QString &model) const
{
    return !model.isEmpty() && m_DeviceNameType == model;
}

bool KTDevParamWrap::channelAbility(int channel, ChannelAbility ability) const
{
    const ChannelRecord *target = record(channel);
    return target != nullptr && target->abilities[ability] != 0;
}

// ---------------------------------------------------------------------------
// Device queries

bool KTDevParamWrap::testControlBit(int wordIndex, int bit) const
{
    // Indexes 0 to 3 choose one of these single words, with bits 0 to 31. Index 4 stands for
    // ControlBitArray, whose bits are numbered on across its elements.
    static const char *const words[] = {"ControlBit", "ControlBit2", "PageControl", "PageControl2"};
    if (bit < 0)
        return false;
    // The test for 32 has to come before the shift, because shifting a 32-bit word by 32 or more
    // is undefined. Such a bit reads as not set.
    if (wordIndex >= 0 && wordIndex < 4)
        return bit < 32 && (word(words[wordIndex]) >> bit) & 1u;
    if (wordIndex != 4)
        return false;
    const QJsonValue array = m_LoginRsp.value(QStringLiteral("ControlBitArray"));
    if (!array.isArray())
        return false;
    const QJsonArray elements = array.toArray();
    // Bit 139 is bit 11 of element 4, and bit 41 is bit 9 of element 1.
    const int element = bit / 32;
    // Devices may send a shorter array; bits beyond its end read as not set.
    if (element >= elements.size())
        return false;
    return (jsonWord(elements.at(element)) >> (bit % 32)) & 1u;
}

bool KTDevParamWrap::hasControlArrayBit23() const
{
    return m_IsApiDevice || testControlBit(4, 23);
}

bool KTDevParamWrap::hasControlArrayBit41() const
{
    return m_IsApiDevice || testControlBit(4, 41);
}

bool KTDevParamWrap::hasControlArrayBit139() const
{
    return m_IsApiDevice || testControlBit(4, 139);
}

// The bit is asked only where isIpc() holds and the device has no API; the others count as
// supporting it.
bool KTDevParamWrap::supportControlBit2() const
{
    if (m_IsApiDevice || !isIpc())
        return true;
    return testControlBit(0, 2);
}

// The count goes to out, which may be null. The result tells where it came from: true for a listed
// type or a PreviewNum that is not 0, false when ChannelNum had to stand in.
bool KTDevParamWrap::previewCount(int *out) const
{
    int count = 0;
    bool named = false;
    // The device type's high and low words; a 64-bit number would lose its
    // low digits as a JSON double, so the words are read as they are sent.
    const quint32 high = word("HighType");
    const quint32 low = word("LowType");
    const int preview = intKey("PreviewNum");
    // The listed types come first, so for them 8 applies even if the device sends a PreviewNum of
    // its own.
    if (Brands::customer001()
        && ((high == 0x4B540609u && low == 0x00140500u) || (high == 0x4B540306u && low == 0x000E0301u))) {
        count = 8;
        named = true;
    } else if (preview != 0) {
        count = preview;
        named = true;
    } else {
        count = intKey("ChannelNum");
    }
    if (out != nullptr)
        *out = count;
    return named;
}

// Returns the PTZVersion number and not just yes or no; 0 stands for API devices and for a missing
// entry.
int KTDevParamWrap::supportAutoFocus() const
{
    if (m_IsApiDevice)
        return 0;
    return ParamWrapDetail::jsonInt(
        m_LoginRsp.value(QStringLiteral("autoFocus")).toObject().value(QStringLiteral("PTZVersion")));
}

bool KTDevParamWrap::supportPlaybackNewRecDetail() const
{
    return m_IsApiDevice ? flagKey("support_playback_new_rec_detail") : testControlBit(1, 7);
}

bool KTDevParamWrap::supportSound() const
{
    return m_IsApiDevice ? flagKey("sound") : (word("UserSetRight") >> 9) & 1u;
}

// An API device sends a text here, and any text that is not empty counts as support; the others
// send a flag.
bool KTDevParamWrap::supportTalkback() const
{
    if (m_IsApiDevice)
        return !m_LoginRsp.value(QStringLiteral("talkback")).toString().isEmpty();
    return flagKey("DualtalkShowTag");
}

// The model exclusion is tested before the API flag, so it holds for both kinds of device. The
// mask 0x40 is bit 6 of element 0.
bool KTDevParamWrap::supportFaceConfig() const
{
    if (m_NoFaceConfigModel)
        return false;
    if (m_IsApiDevice)
        return flagKey("support_face_config");
    return (controlArrayWord(0) & 0x40u) != 0;
}

// An API device has one flag for both face questions and gives the same answer to each; only in
// the bit words do they differ, bit 7 here against bit 6 above.
bool KTDevParamWrap::supportFaceConfigEx() const
{
    if (m_NoFaceConfigModel)
        return false;
    if (m_IsApiDevice)
        return flagKey("support_face_config");
    return (controlArrayWord(0) & 0x80u) != 0;
}

// Bit 0 of element 1, which testControlBit() would count as bit 32 of the array.
bool KTDevParamWrap::supportHumanVehicleSearchEx() const
{
    if (m_NoFaceConfigModel)
        return false;
    if (m_IsApiDevice)
        return flagKey("support_human_vehicle_search");
    return (controlArrayWord(1) & 0x1u) != 0;
}

bool KTDevParamWrap::supportIeDownSnap() const
{
    if (m_IsApiDevice)
        return flagKey("support_ie_down_snap");
    return (controlArrayWord(0) & 0x800u) != 0;
}

bool KTDevParamWrap::supportHumanVehicleSearch() const
{
    return m_IsApiDevice || testControlBit(3, 3);
}

// Both have to hold: the device offers the upgrade and the login reports ISAdmin.
bool KTDevParamWrap::supportFtpUpgrade() const
{
    if (m_IsApiDevice)
        return false;
    return flagKey("RemoteFtpUpgradeSupport") && flagKey("ISAdmin");
}

// There is no branch for API devices: outside customer001 builds they too are judged by bit 25 of
// ControlBit.
bool KTDevParamWrap::supportHttpUpgrade() const
{
    return Brands::customer001() || testControlBit(0, 25);
}

bool KTDevParamWrap::supportAlarmInput() const
{
    if (m_IsApiDevice)
        return !isListedModel(KTDevModelList::noAlarmInputModel());
    if (intKey("AlarmInNum") != 0)
        return true;
    // Without inputs of its own the device still counts if a channel behind the analog ones has
    // the 0x200 flag, the mark supportAlarmIn() tests per channel. qMax() keeps a negative count
    // from becoming an index.
    for (int i = qMax(0, intKey("AnalogChNum")); i < m_ChannelList.size(); ++i) {
        if (m_ChannelList.at(i)->abilityFlags & 0x200u)
            return true;
    }
    return false;
}

// The flag hides the panel, so a device that does not send it shows the panel.
bool KTDevParamWrap::isPtzShown() const
{
    return m_IsApiDevice || !flagKey("PtzHiddenFlag");
}

// Two conditions: the device offers the search, and bit 4 of the user's rights allows it.
bool KTDevParamWrap::supportRemoteLogSearch() const
{
    if (m_IsApiDevice)
        return true;
    return flagKey("RemoteSearchLogFlag") && (word("UserSetRight") & 0x10u) != 0;
}

bool KTDevParamWrap::supportBackwardPlay() const
{
    if (m_IsApiDevice)
        return flagKey("support_backward_play");
    return !isIpc() && testControlBit(1, 1);
}

bool KTDevParamWrap::supportSmartRecord() const
{
    return m_IsApiDevice ? flagKey("support_smart_record") : testControlBit(0, 28);
}

bool KTDevParamWrap::supportPirRecord() const
{
    if (m_IsApiDevice)
        return flagKey("support_pir_record");
    const quint32 pageControl2 = word("PageControl2");
    // Two bits of PageControl2 serve this question, 0x20 or 0x1000, and the build and kind decide
    // which one is read.
    if (Brands::customer006() || (Brands::customer001() && m_DeviceKind == 3 && !m_ModelFlag18))
        return (pageControl2 & 0x20u) != 0;
    return (pageControl2 & 0x1000u) != 0;
}

// Answers true only for kind 6 on customer001 builds, and even there not for the listed types.
// Both words have to match: LowType 0x00140700 is excluded under 0x4B540609 but not under
// 0x4B540605.
bool KTDevParamWrap::useHdSdStreamNames() const
{
    if (m_DeviceKind != 6 || !Brands::customer001())
        return false;
    const quint32 high = word("HighType");
    const quint32 low = word("LowType");
    if (high == 0x4B540609u && (low == 0x00140700u || low == 0x00110900u || low == 0x00140500u))
        return false;
    if (high == 0x4B540605u && (low == 0x00120900u || low == 0x00140500u || low == 0x00110700u))
        return false;
    return true;
}

// ---------------------------------------------------------------------------
// Channel queries

int KTDevParamWrap::channelConnectStatus(int channel) const
{
    const ChannelRecord *target = record(channel);
    // Read as a signed byte, so a stored 255 comes back as -1, the same answer as for a channel
    // without a record.
    return target != nullptr ? static_cast<qint8>(target->connectStatus) : -1;
}

int KTDevParamWrap::channelStatusFlag(int channel) const
{
    const ChannelRecord *target = record(channel);
    return target != nullptr ? static_cast<qint8>(target->recordState) : -1;
}

bool KTDevParamWrap::channelAlarmActive(int channel, int code) const
{
    const ChannelRecord *target = record(channel);
    if (target == nullptr)
        return false;
    // Only the exact state 1 counts as active; a state of 2, as kind 4 can report, answers false.
    // The codes are those of the alarm messages, except 194, which asks for the smart state.
    switch (code) {
    case 191:
        return target->motionState == 1;
    case 192:
        return target->ioState == 1;
    case 187:
        return target->pirState == 1;
    case 194:
        return target->smartState == 1;
    case 213:
        return target->hddState == 1;
    default:
        return false;
    }
}

bool KTDevParamWrap::isIpChannel(int channel) const
{
    const int channels = intKey("ChannelNum");
    const int analog = intKey("AnalogChNum");
    // Analog channels come first: with ChannelNum 16 and AnalogChNum 8, channels 8 to 15 are IP
    // channels. If both counts are equal, only kinds 3 and 4 can have any. No record is needed for
    // the answer.
    return channel >= analog && (m_DeviceKind == 3 || m_DeviceKind == 4 || channels != analog);
}

bool KTDevParamWrap::isMainStreamOnly(int channel) const
{
    const ChannelRecord *target = record(channel);
    return target != nullptr && !m_IsApiDevice && target->mainStreamOnly == 1;
}

bool KTDevParamWrap::supportAlarmIn(int channel) const
{
    const ChannelRecord *target = record(channel);
    if (target == nullptr)
        return false;
    // The device's own inputs belong to the first channels: with AlarmInNum 4, channels 0 to 3
    // answer true. Later ones need to lie behind the analog channels and carry the 0x200 flag.
    if (m_IsApiDevice || channel < intKey("AlarmInNum"))
        return true;
    return channel >= intKey("AnalogChNum") && (target->abilityFlags & 0x200u) != 0;
}

bool KTDevParamWrap::channelAlarmInFlag(int channel) const
{
    const ChannelRecord *target = record(channel);
    if (target == nullptr)
        return false;
    // The same order of tests as in supportAlarmIn(), but with the 0x10000 flag for channels
    // behind the analog ones.
    if (m_IsApiDevice || channel < intKey("AlarmInNum"))
        return true;
    return channel >= intKey("AnalogChNum") && (target->abilityFlags & 0x10000u) != 0;
}

bool KTDevParamWrap::channelAbilityBit25(int channel) const
{
    const ChannelRecord *target = record(channel);
    if (target == nullptr)
        return false;
    if (m_IsApiDevice)
        return true;
    // For an IP channel with ability bit 25 set, extStatus decides. All remaining cases depend on
    // the model: the series init() marked answers false, the others true.
    if (isIpChannel(channel) && (target->abilityFlags & 0x2000000u) != 0)
        return target->extStatus != 0;
    return !m_LowTypeSeries;
}

bool KTDevParamWrap::supportTalk(int channel) const
{
    const ChannelRecord *target = record(channel);
    if (target == nullptr)
        return false;
    if (m_IsApiDevice)
        return target->abilities[AbilityTalkHalf] != 0 || target->abilities[AbilityTalkFull] != 0;
    // The device as a whole has one talk flag here, so the channel number plays no part beyond
    // having a record.
    if (isIpc())
        return flagKey("DualtalkShowTag");
    // Analog channels talk only in mode 4, and only as many as there are audio inputs: with
    // AudioNum 2, channels 0 and 1.
    if (channel < intKey("AnalogChNum"))
        return intKey("TalkMode") == 4 && channel < intKey("AudioNum");
    // Either of bits 28 and 29 is enough.
    return (target->abilityFlags & 0x30000000u) != 0;
}

// Gives the mode as text and, if mode is not null, as a number. Channel -1 has no record and so
// asks about the device itself. For a mode outside those tested the text can stay empty.
QString KTDevParamWrap::talkModeText(int *mode, int channel) const
{
    int talkMode = 0;
    QString text;
    if (m_IsApiDevice) {
        talkMode = channel == -1 ? 0 : 1;
        text = channel == -1 ? QStringLiteral("old mode") : QStringLiteral("half duplex");
    } else {
        talkMode = intKey("TalkMode");
        bool done = false;
        if (talkMode == 0 || talkMode == 3) {
            text = QStringLiteral("old mode");
        } else if (talkMode == 4) {
            text = QStringLiteral("analogue audio");
        } else if (isIpc()) {
            text = talkMode == 1 ? QStringLiteral("half duplex") : QStringLiteral("full duplex");
            done = true;
        }
        const ChannelRecord *target = record(channel);
        // An IP channel with a talk flag overrides the device's mode. With TalkMode 4 and
        // AnalogChNum 8, such a channel 9 gives 1 and half duplex, while channel 3 stays at 4 and
        // analogue audio. Only the isIpc() case above, marked by done, is exempt.
        if (!done && channel >= intKey("AnalogChNum") && target != nullptr
            && (target->abilityFlags & 0x30000000u) != 0) {
            talkMode = 1;
            text = QStringLiteral("half duplex");
        }
    }
    if (mode != nullptr)
        *mode = talkMode;
    return text;
}

bool KTDevParamWrap::isFishEye(int channel) const
{
    const ChannelRecord *target = record(channel);
    if (target == nullptr)
        return false;
    if (m_IsApiDevice)
        return target->abilities[AbilityFisheye] != 0;
    // Where isIpc() holds, the answer comes from the login data's nested FishEye object; for other
    // devices it is bit 19 of the channel's flags.
    if (isIpc())
        return ParamWrapDetail::jsonInt(
                   m_LoginRsp.value(QStringLiteral("FishEye")).toObject().value(QStringLiteral("isFishEye")))
            != 0;
    return (target->abilityFlags >> 19) & 1u;
}

bool KTDevParamWrap::supportFloodLight(int channel) const
{
    const ChannelRecord *target = record(channel);
    if (target == nullptr)
        return false;
    if (m_IsApiDevice)
        return target->abilities[AbilityFloodlight] != 0;
    // Vendor type 3 is judged by its list of ability names. The flag words below are read for
    // vendor type 0 only, and types 1 and 2 answer false.
    if (m_VendorType == 3)
        return onvifAbility("FloodLight");
    if (m_VendorType != 0)
        return false;
    return isIpc() ? testControlBit(3, 27) : ((target->abilityFlags >> 26) & 1u) != 0;
}

bool KTDevParamWrap::supportMobileStream(int channel) const
{
    const ChannelRecord *target = record(channel);
    if (target == nullptr)
        return false;
    if (m_IsApiDevice)
        return target->abilities[AbilityMobilestream] != 0;
    // The sense is reversed here: a set bit 6 in PageControl2 means there is no mobile stream, so
    // a device that does not send the word counts as having one.
    if (isIpc())
        return !testControlBit(3, 6);
    return isIpChannel(channel) && ((target->abilityFlags >> 2) & 1u) != 0;
}

bool KTDevParamWrap::supportSubStream(int channel) const
{
    const ChannelRecord *target = record(channel);
    if (target == nullptr)
        return false;
    // This test stands before the API branch, so an API device for which isIpc() holds answers
    // true whatever its Substream ability says.
    if (isIpc())
        return true;
    if (m_IsApiDevice)
        return target->abilities[AbilitySubstream] != 0;
    return ((target->abilityFlags >> 1) & 1u) != 0;
}

bool KTDevParamWrap::isChannelPtzShown(int channel) const
{
    const ChannelRecord *target = record(channel);
    if (target == nullptr)
        return false;
    // Hikvision and Dahua recorders report no per-channel PTZ ability (the
    // maker's ability flags never come from them): every channel offers the
    // panel, and a channel whose camera has no PTZ refuses the command.
    if (m_VendorType == 1 || m_VendorType == 2)
        return true;
    // Reads the same device-wide flag as isPtzShown(); other devices are judged per channel by bit
    // 10.
    if (isIpc())
        return !flagKey("PtzHiddenFlag");
    return ((target->abilityFlags >> 10) & 1u) != 0;
}

bool KTDevParamWrap::supportRedBlueLight(int channel) const
{
    const ChannelRecord *target = record(channel);
    if (target == nullptr)
        return false;
    // The listed model is ruled out before any report is looked at, so its own ability bits cannot
    // bring the light back.
    if (Brands::customer001()
        && isListedModel(KTDevModelList::noRedBlueLightModel()))
        return false;
    if (!isIpc())
        return (target->abilityFlagsEx[0] & 0x2000u) != 0;
    // The product is bit 156 of the array, that is bit 28 of element 4.
    if (m_VendorType == 0)
        return testControlBit(4, 4 * 32 + 28);
    if (m_VendorType == 3)
        return onvifAbility("RedBlueLight");
    return false;
}

bool KTDevParamWrap::supportAudioAlarm(int channel) const
{
    const ChannelRecord *target = record(channel);
    if (target == nullptr)
        return false;
    if (m_IsApiDevice)
        return target->abilities[AbilityAudioAlarm] != 0;
    // Bit 28 of PageControl2 speaks for the whole device; a channel of another device has its own
    // bit 27.
    if (isIpc())
        return testControlBit(3, 28);
    return ((target->abilityFlags >> 27) & 1u) != 0;
}

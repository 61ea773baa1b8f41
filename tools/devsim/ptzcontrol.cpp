/*
 * Takes PTZ commands from SDK sessions, keeps them with their results, and reports them as JSON.
 * The session handler checks the payload size, the user's right and the channel, then passes the
 * command to the PtzControl that hangs below the device. That object stores it, refused or not,
 * and gives the result to send back. The log and request commands read the same stored list, one
 * with fixed fields and one by each command's layout, and the fail command hands the control a
 * result to use.
 */
#include "ptzcontrol.h"

#include "devsimlogging.h"
#include "hikvendor.h"
#include "onvif/onvifdevice.h"
#include "sdksession.h"
#include "simdevice.h"

#include <messages.h>

#include <QByteArray>

namespace {

constexpr int kPtzRecordSize = 44;
// The command code comes first, then its record: 48 bytes in all.
constexpr int kPtzPayloadSize = 4 + kPtzRecordSize;
// Beyond this many commands the oldest are dropped.
constexpr int kMaxPtzLog = 512;

// Builds the value from the highest byte down. There is no bounds check here, so at + 3 must lie
// inside the array.
quint32 ptzLe32(const QByteArray &bytes, int at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// Command codes whose records are not an action and a speed.
constexpr quint32 kPtzCruise = 51;
constexpr quint32 kPtzTourList = 53;
constexpr quint32 kPtzTourStart = 54;
constexpr quint32 kPtzPresetSet = 91;
constexpr quint32 kPtzPresetClear = 92;
constexpr quint32 kPtzPresetCall = 93;
constexpr int kPtzTourPresets = 32;

// A record read by its command's layout; "rest_zero" tells whether every
// byte outside the fields read is zero.
QJsonObject decodedPtzRecord(quint32 command, const QByteArray &record)
{
    // Numbers are stored as double because a JSON value has no unsigned 32-bit type. The signed
    // cast shows 0xFFFFFFFF as -1.
    QJsonObject fields{{QStringLiteral("channel"), double(qint32(ptzLe32(record, 0)))}};
    // Counts the leading bytes taken up by fields; presets and moves both read three words.
    int used = 12;
    if (command == kPtzPresetSet || command == kPtzPresetClear || command == kPtzPresetCall) {
        fields.insert(QStringLiteral("kind"), command == kPtzPresetSet     ? QStringLiteral("preset set")
                                              : command == kPtzPresetClear ? QStringLiteral("preset clear")
                                                                           : QStringLiteral("preset call"));
        fields.insert(QStringLiteral("preset"), double(qint32(ptzLe32(record, 4))));
        fields.insert(QStringLiteral("time"), double(ptzLe32(record, 8)));
    } else if (command == kPtzCruise) {
        fields.insert(QStringLiteral("kind"), QStringLiteral("cruise"));
        fields.insert(QStringLiteral("stop"), double(qint32(ptzLe32(record, 4))));
        fields.insert(QStringLiteral("tour"), double(qint32(ptzLe32(record, 8))));
        fields.insert(QStringLiteral("time"), double(ptzLe32(record, 12)));
        fields.insert(QStringLiteral("speed"), double(ptzLe32(record, 16)));
        used = 20;
    } else if (command == kPtzTourList) {
        fields.insert(QStringLiteral("kind"), QStringLiteral("tour list"));
        fields.insert(QStringLiteral("tour"), double(qint32(ptzLe32(record, 4))));
        fields.insert(QStringLiteral("count"), quint8(record[8]));
        fields.insert(QStringLiteral("time"), quint8(record[9]));
        fields.insert(QStringLiteral("step"), quint8(record[10]));
        // All 32 entries are listed, whatever the count byte says.
        QJsonArray presets;
        for (int i = 0; i < kPtzTourPresets; ++i)
            presets.append(quint8(record[12 + i]));
        fields.insert(QStringLiteral("presets"), presets);
        // 12 + 32 = 44 is the whole record, so the loop over the rest has nothing left to check
        // for this command.
        used = 12 + kPtzTourPresets;
    } else if (command == kPtzTourStart) {
        fields.insert(QStringLiteral("kind"), QStringLiteral("tour start"));
        fields.insert(QStringLiteral("tour"), double(qint32(ptzLe32(record, 4))));
        used = 8;
    } else {
        fields.insert(QStringLiteral("kind"), QStringLiteral("move"));
        fields.insert(QStringLiteral("action"), double(qint32(ptzLe32(record, 4))));
        fields.insert(QStringLiteral("speed"), double(qint32(ptzLe32(record, 8))));
    }
    bool restZero = true;
    for (int i = used; i < record.size(); ++i)
        restZero = restZero && record[i] == '\0';
    // Byte 11 lies between the step byte and the presets, inside the used part, so the loop misses
    // it and it is tested here.
    if (command == kPtzTourList)
        restZero = record[11] == '\0' && restZero;
    fields.insert(QStringLiteral("rest_zero"), restZero);
    return fields;
}

// Whether the record's channel is one the device has, for the vendors whose
// libraries send their own channel numbers: a Hikvision device's (analog
// channels from 1, IP channels from 33), a Dahua device's (from 1). A
// command for a channel the device lacks fails, as on a real recorder.
bool vendorPtzChannelExists(const SimDeviceConfig &config, const std::string &payload)
{
    // The channel is the first word of the record, right behind the 4-byte command. The caller
    // must have checked the payload size.
    const qint32 channel = qint32(ptzLe32(QByteArray(payload.data() + 4, 4), 0));
    switch (config.vendor) {
    case SimVendor::Hikvision:
        return hikvendor::channelOfDeviceChannel(config, channel) != 0;
    case SimVendor::Dahua:
        // A device with 4 channels accepts 1 to 4.
        return channel >= 1 && channel <= config.channels;
    // For these vendors the channel number is not checked and the command goes through.
    case SimVendor::Maker:
    case SimVendor::Onvif:
        break;
    }
    return true;
}

QJsonObject ptzError(const QString &reason)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), reason}};
}

} // namespace

// The device is the QObject parent and so deletes the control. The object name is what of()
// searches for, so both places must use the same string.
PtzControl::PtzControl(SimDevice *device) : QObject(device)
{
    setObjectName(QStringLiteral("ptz"));
}

// Creates the control on first use. Later calls find that same object, so sessions and JSON
// commands share one list for each device.
PtzControl *PtzControl::of(SimDevice *device)
{
    PtzControl *control = device->findChild<PtzControl *>(QStringLiteral("ptz"), Qt::FindDirectChildrenOnly);
    return control ? control : new PtzControl(device);
}

// The right is tested before the channel: a user without it gets ParamRefused even for a channel
// the device lacks. A missing channel gives 0, and only a command that passes both tests gets the
// configured result. The payload must hold at least the 4-byte command.
quint32 PtzControl::take(const std::string &payload, bool userHasRight, const QString &user, bool channelExists)
{
    Received received;
    received.result = !userHasRight  ? quint32(devsim::ParamRefused)
                      : channelExists ? m_result
                                      : quint32(0);
    received.command = ptzLe32(QByteArray(payload.data(), 4), 0);
    // This constructor copies the bytes, so the entry outlives the frame it came from.
    received.record = QByteArray(payload.data() + 4, int(payload.size()) - 4);
    received.user = user;
    m_received.append(received);
    while (m_received.size() > kMaxPtzLog)
        m_received.removeFirst();
    return received.result;
}

// Reads the second and third word as action and speed for every command. For a preset call,
// "action" is therefore the preset number; requests() gives the fields their proper names.
QJsonArray PtzControl::log() const
{
    QJsonArray log;
    for (const Received &received : m_received) {
        log.append(QJsonObject{{QStringLiteral("command"), double(qint32(received.command))},
                               {QStringLiteral("channel"), double(qint32(ptzLe32(received.record, 0)))},
                               {QStringLiteral("action"), double(qint32(ptzLe32(received.record, 4)))},
                               {QStringLiteral("speed"), double(qint32(ptzLe32(received.record, 8)))},
                               {QStringLiteral("hex"), QString::fromLatin1(received.record.toHex())},
                               {QStringLiteral("result"), double(received.result)}});
    }
    return log;
}

// Records are decoded when asked for, and the raw bytes go along as hex, so fields the layout does
// not cover can still be inspected.
QJsonArray PtzControl::requests() const
{
    QJsonArray requests;
    for (const Received &received : m_received) {
        QJsonObject request = decodedPtzRecord(received.command, received.record);
        request.insert(QStringLiteral("command"), double(received.command));
        request.insert(QStringLiteral("user"), received.user);
        request.insert(QStringLiteral("result"), double(received.result));
        request.insert(QStringLiteral("hex"), QString::fromLatin1(received.record.toHex()));
        requests.append(request);
    }
    return requests;
}

void SdkSession::handlePtzControl(const devsim::Frame &frame)
{
    // Everything after this reads fixed offsets without checking, so only the exact size may pass.
    if (frame.payload.size() != std::size_t(kPtzPayloadSize)) {
        sendError(devsim::MsgPtzControlReply, frame.requestId, 1, QStringLiteral("PTZ command of a wrong size"));
        return;
    }
    // Looked up again for each command by the session's user name. A name that is not in the
    // configuration has no right.
    bool right = false;
    for (const SimUser &user : m_device->config().users) {
        if (user.name == m_user)
            right = user.ptz;
    }
    const quint32 result =
        PtzControl::of(m_device)->take(frame.payload, right, m_user, vendorPtzChannelExists(m_device->config(), frame.payload));
    // The reply is the result as four little-endian bytes. A missing right or channel is answered
    // this way too; only a wrong size is sent as an error.
    QByteArray reply(4, '\0');
    for (int i = 0; i < 4; ++i)
        reply[i] = char((result >> (8 * i)) & 0xff);
    sendBytes(devsim::MsgPtzControlReply, frame.requestId, reply);
}

QJsonObject ptzLogCommand(SimDevice *target, const QJsonObject &command)
{
    PtzControl *control = PtzControl::of(target);
    QJsonObject reply{{QStringLiteral("ok"), true}, {QStringLiteral("commands"), control->log()}};
    // An ONVIF camera is moved over SOAP: its moves are the log, what came
    // over the SDK port stays readable beside them.
    OnvifDevice *onvif = target->onvif();
    if (onvif) {
        // Inserting under an existing key replaces its value, so the SDK commands set above move
        // to "sdk_commands".
        reply.insert(QStringLiteral("commands"), onvif->ptzLog());
        reply.insert(QStringLiteral("sdk_commands"), control->log());
    }
    // The reply was filled before this point, so a call that clears still returns the entries it
    // removes.
    if (command.value(QLatin1String("clear")).toBool()) {
        control->clear();
        if (onvif)
            onvif->clearPtzLog();
    }
    return reply;
}

QJsonObject ptzRequestsCommand(SimDevice *target, const QJsonObject &command)
{
    PtzControl *control = PtzControl::of(target);
    QJsonObject reply{{QStringLiteral("ok"), true}, {QStringLiteral("requests"), control->requests()}};
    // As in ptzLogCommand, the entries are already in the reply when the list is cleared.
    if (command.value(QLatin1String("clear")).toBool())
        control->clear();
    return reply;
}

QJsonObject ptzFailCommand(SimDevice *target, const QJsonObject &command)
{
    const QJsonValue result = command.value(QLatin1String("result"));
    // A missing value, a string or a fraction becomes -1 and is refused below: for 1.5, toInt()
    // gives 0, which differs from 1.5.
    const int value = result.isDouble() && result.toDouble() == double(result.toInt()) ? result.toInt() : -1;
    if (value < 0 || value > 2)
        return ptzError(QStringLiteral("\"result\" must be 0 (failure), 2 (no right) or 1 (done again)"));
    PtzControl::of(target)->setResult(quint32(value));
    return QJsonObject{{QStringLiteral("ok"), true}};
}

/*
 * Answers the JSON page, the data command and the control commands from a state kept for each
 * device: its parameter blocks and logs of the sets and certificates received. The handlers reach
 * that state through stateOf, which fills it from the configuration on first use, so no set-up
 * call is needed. A block stored by a set is what the next get returns. The control commands read
 * blocks and logs back and can empty the log they read. checkIpcParams works on configuration data
 * alone; stateOf decodes the same hex without checking it, so the check has to come first.
 */
#include "devicewebconfig.h"

#include "devsimlogging.h"
#include "recordtext.h"
#include "simconfig.h"
#include "simdevice.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>

namespace DeviceWebConfig {

namespace {

// The bound of each log, not of both together; appendListed keeps to it.
constexpr int kMaxListed = 512;
constexpr int kDefaultIpcParamBytes = 64;

// The map holds one block per configured channel: a set replaces blocks but adds no channel, so
// its keys stay those that stateOf put in.
struct WebConfigState
{
    // False in an entry the hash has just created, which is how stateOf tells a new device from a
    // known one.
    bool loaded = false;
    QMap<int, QByteArray> ipcParams;  // by channel from 0
    QJsonArray ipcSets;               // what each set asked and got
    QJsonArray certificates;          // the certificate records received, without their keys
};

// The table is static and has no lock, so calls must not overlap between threads. The reference
// points into a hash that grows when another device is first seen: take it anew for each call and
// do not store it.
WebConfigState &stateOf(SimDevice *device)
{
    static QHash<const SimDevice *, WebConfigState> states;
    WebConfigState &state = states[device];
    if (state.loaded)
        return state;
    state.loaded = true;
    const SimDeviceConfig &config = device->config();
    for (int channel = 0; channel < config.channels; ++channel) {
        const QJsonValue given = config.ipcParams.value(QString::number(channel));
        // A channel without a configured text gets the pattern below, so each channel from 0 to
        // channels - 1 has a block.
        if (given.isString()) {
            state.ipcParams.insert(channel, QByteArray::fromHex(given.toString().toLatin1()));
            continue;
        }
        // A block of its own per channel, with bytes above 0x7f, so a reader
        // that takes them signed or unsigned the wrong way shows.
        QByteArray block(kDefaultIpcParamBytes, '\0');
        // The sum wraps at 256. Channel 0 starts 0x80, 0x8b, 0x96 and reaches 0x04 at i = 12 (132
        // + 128 = 260); channel 1 starts at 0xa5.
        for (int i = 0; i < block.size(); ++i)
            block[i] = char((channel * 37 + i * 11 + 0x80) & 0xff);
        state.ipcParams.insert(channel, block);
    }
    return state;
}

void appendListed(QJsonArray &list, const QJsonObject &entry)
{
    list.append(entry);
    // Drops from the front, so the newest entries stay and keep their order.
    while (list.size() > kMaxListed)
        list.removeFirst();
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Whole numbers only: a channel list entry or a byte.
bool wholeNumber(const QJsonValue &value, double low, double high, int &out)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // The range is tested first, so the cast to qint64 only sees values it can hold. 3.5 fails
    // because its cast gives 3. On false, out keeps the caller's value.
    if (number < low || number > high || number != double(qint64(number)))
        return false;
    out = int(number);
    return true;
}

// All or nothing: one channel that is unknown or no whole number fails the request, and the blocks
// gathered so far are not sent. A channel listed twice is answered twice.
QJsonObject getIpcParam(WebConfigState &state, const QJsonObject &data)
{
    const QJsonArray channels = data.value(QLatin1String("Channel")).toArray();
    QJsonArray params;
    // An empty or absent "Channel" list counts as unknown, so it fails instead of giving an empty
    // success.
    bool known = !channels.isEmpty();
    for (const QJsonValue &value : channels) {
        int channel = -1;
        if (!wholeNumber(value, 0, 65535, channel) || !state.ipcParams.contains(channel)) {
            known = false;
            break;
        }
        QJsonArray info;
        const QByteArray block = state.ipcParams.value(channel);
        // Through quint8, as char may be signed: 0x80 goes out as 128, not -128. Replies thus hold
        // 0 to 255, though a set also takes negative numbers.
        for (const char byte : block)
            info.append(int(quint8(byte)));
        params.append(QJsonObject{{QStringLiteral("Channel"), channel}, {QStringLiteral("Info"), info}});
    }
    if (!known)
        return QJsonObject{{QStringLiteral("result"), QStringLiteral("failed")},
                           {QStringLiteral("reason"), QStringLiteral("unknown channel")}};
    return QJsonObject{{QStringLiteral("result"), QStringLiteral("success")}, {QStringLiteral("Param"), params}};
}

// The block of a set: bytes -128..255 (the client sends them signed), or
// base64 text under "InfoType": "base64". False when it does not read.
bool ipcParamBlock(const QJsonObject &data, QByteArray &block, QString &reason)
{
    const QJsonValue info = data.value(QLatin1String("Info"));
    const QJsonValue infoType = data.value(QLatin1String("InfoType"));
    if (infoType.isString() && infoType.toString() == QLatin1String("base64")) {
        const QByteArray text = info.toString().toLatin1();
        // The bound is on the text, before it is decoded: 4194304 / 3 * 4 + 4 is 5592408
        // characters, the padded base64 length of a full block.
        if (!info.isString() || text.size() > kMaxIpcParamBytes / 3 * 4 + 4) {
            reason = QStringLiteral("\"Info\" is not base64 text of at most 4 MiB");
            return false;
        }
        // Without this option Qt skips characters that are not base64 and decodes the rest; with
        // it the text fails.
        const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            reason = QStringLiteral("\"Info\" is not base64 text");
            return false;
        }
        block = *decoded;
    } else if (!infoType.isUndefined() && !infoType.isNull()) {
        reason = QStringLiteral("unknown \"InfoType\"");
        return false;
    } else {
        const QJsonArray bytes = info.toArray();
        if (!info.isArray() || bytes.size() > kMaxIpcParamBytes) {
            reason = QStringLiteral("\"Info\" is not an array of at most 4 MiB bytes");
            return false;
        }
        block.reserve(bytes.size());
        for (const QJsonValue &value : bytes) {
            int byte = 0;
            if (!wholeNumber(value, -128, 255, byte)) {
                reason = QStringLiteral("an \"Info\" entry is not a byte");
                return false;
            }
            // The mask joins the two ways of writing a byte: -1 and 255 are both stored as 0xff.
            block.append(char(byte & 0xff));
        }
    }
    // Reached by an empty array or an empty base64 text, so a set cannot leave a channel with an
    // empty block.
    if (block.isEmpty()) {
        reason = QStringLiteral("empty \"Info\"");
        return false;
    }
    return true;
}

// Unlike a get, this judges each channel by itself. With a readable block and channels 0 to 3, a
// set of [0, 99] stores the block for 0 and answers "success" with the status [0, -1].
QJsonObject setIpcParam(WebConfigState &state, const QJsonObject &data)
{
    QByteArray block;
    QString reason;
    const QJsonArray channels = data.value(QLatin1String("Channel")).toArray();
    QJsonArray status;
    QJsonArray asked;
    const bool readable = ipcParamBlock(data, block, reason);
    for (const QJsonValue &value : channels) {
        int channel = -1;
        const bool known = wholeNumber(value, 0, 65535, channel) && state.ipcParams.contains(channel);
        asked.append(value);
        if (readable && known)
            state.ipcParams.insert(channel, block);
        status.append(readable && known ? 0 : -1);
    }
    // Logged before the check below, so an unreadable set is listed too. "bytes" then counts what
    // was read before the bad entry: 2 for [1, 2, 300].
    appendListed(state.ipcSets, QJsonObject{{QStringLiteral("channels"), asked},
                                            {QStringLiteral("bytes"), block.size()},
                                            {QStringLiteral("status"), status}});
    if (!readable)
        return QJsonObject{{QStringLiteral("result"), QStringLiteral("failed")}, {QStringLiteral("reason"), reason}};
    return QJsonObject{{QStringLiteral("result"), QStringLiteral("success")}, {QStringLiteral("Status"), status}};
}

} // namespace

// Stops at the first bad entry; error is written only when the result is false.
bool checkIpcParams(const QJsonObject &params, int channels, QString &error)
{
    for (auto it = params.begin(); it != params.end(); ++it) {
        bool ok = false;
        const int channel = it.key().toInt(&ok);
        if (!ok || channel < 0 || channel >= channels) {
            error = QStringLiteral("\"ipc_params\" key \"%1\" is not a channel from 0").arg(it.key());
            return false;
        }
        const QByteArray hex = it.value().toString().toLatin1();
        // fromHex skips characters that are not hex, so the bytes are encoded again and compared:
        // "0g" comes back as "00" and is refused. Two digits make a byte, hence the doubled limit.
        if (!it.value().isString() || hex.isEmpty() || hex.size() % 2 != 0 || hex.size() > 2 * kMaxIpcParamBytes
            || QByteArray::fromHex(hex).toHex() != hex.toLower()) {
            error = QStringLiteral("\"ipc_params\" of channel %1 is not hex of 1 byte to 4 MiB").arg(channel);
            return false;
        }
    }
    return true;
}

bool answerJsonParam(SimDevice *device, const std::string &text, std::string &reply)
{
    // Text that is no JSON object gives an empty object and so an empty type, which ends in false
    // with reply untouched.
    const QJsonObject request = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    const QString type = request.value(QLatin1String("msgType")).toString();
    const QJsonObject data = request.value(QLatin1String("data")).toObject();
    QJsonObject answer;
    if (type == QLatin1String("getIpcParam"))
        answer = getIpcParam(stateOf(device), data);
    else if (type == QLatin1String("setIpcParam"))
        answer = setIpcParam(stateOf(device), data);
    else
        return false;
    qCDebug(lcDevsim, "devsim: %s: %s %s", qPrintable(device->config().id), qPrintable(type),
            qPrintable(answer.value(QLatin1String("result")).toString()));
    // The result stands both beside "data" and inside it, so a reader finds it in either place.
    reply = compact(QJsonObject{{QStringLiteral("msgType"), type},
                                {QStringLiteral("result"), answer.value(QLatin1String("result"))},
                                {QStringLiteral("data"), answer}})
                .toStdString();
    return true;
}

bool receiveDataCommand(SimDevice *device, quint32 command, quint32 subCommand, const QByteArray &data)
{
    if (command != kCertificateCommand || subCommand != kCertificateSubCommand)
        return true;
    // The record leads with its own size; anything else is refused whole.
    qint32 declared = 0;
    // Little-endian: 8304 is 0x2070 and arrives as 70 20 00 00. A block under four bytes leaves
    // declared at 0 and is refused below.
    if (data.size() >= 4) {
        for (int i = 0; i < 4; ++i)
            declared |= qint32(quint32(quint8(data.at(i))) << (8 * i));
    }
    const bool accepted = data.size() == kCertificateRecordSize && declared == kCertificateRecordSize;
    QJsonObject entry{{QStringLiteral("size"), data.size()}, {QStringLiteral("accepted"), accepted}};
    if (accepted) {
        // The private key stays out of the list: only whether one came and its length.
        const QString key = recordText(data, 4176, 4096);
        // The fields follow each other without gaps: 16 + 64 = 80, 80 + 4096 = 4176, 4176 + 4096 =
        // 8272, 8272 + 32 = 8304, the record's size.
        entry.insert(QStringLiteral("EndPoint"), recordText(data, 16, 64));
        entry.insert(QStringLiteral("CertPem"), recordText(data, 80, 4096));
        entry.insert(QStringLiteral("ThingName"), recordText(data, 8272, 32));
        entry.insert(QStringLiteral("PrivateKeyLength"), key.toUtf8().size());
    }
    qCDebug(lcDevsim, "devsim: %s: cloud certificate of %d bytes %s", qPrintable(device->config().id),
            int(data.size()), accepted ? "taken" : "refused");
    // A refused record is listed as well, with its size and "accepted" false but none of its
    // texts.
    appendListed(stateOf(device).certificates, entry);
    return accepted;
}

bool controlCommand(SimDevice *device, const QString &name, const QJsonObject &command, QJsonObject &reply)
{
    WebConfigState &state = stateOf(device);
    // Clearing comes after the reply is filled, so the command that empties a log still returns
    // what was in it.
    const bool clear = command.value(QLatin1String("clear")).toBool();
    if (name == QLatin1String("ipc_params")) {
        QJsonObject blocks;
        for (auto it = state.ipcParams.constBegin(); it != state.ipcParams.constEnd(); ++it)
            blocks.insert(QString::number(it.key()), QString::fromLatin1(it.value().toHex()));
        reply.insert(QStringLiteral("channels"), blocks);
        reply.insert(QStringLiteral("sets"), state.ipcSets);
        // Only the log is emptied; the channels keep the blocks that sets gave them.
        if (clear)
            state.ipcSets = QJsonArray();
        return true;
    }
    if (name == QLatin1String("cloud_certificates")) {
        reply.insert(QStringLiteral("certificates"), state.certificates);
        if (clear)
            state.certificates = QJsonArray();
        return true;
    }
    return false;
}

} // namespace DeviceWebConfig

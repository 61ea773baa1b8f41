/*
 * Builds the byte records a simulated device answers remote tests with, and lists the requests it
 * was given. The test type picks the path: replyOf() returns bytes that a control-port command
 * stored for the type, or else defaultReply() writes fields at fixed offsets into a zeroed record,
 * numbers little-endian. recordRequest() hides password bytes before it stores a request, so
 * listCommand() can hand the list out as it stands. A device has one desk, made on first use, and
 * its scripts and list last as long as the desk.
 */
#include "remotetests.h"

#include "recordtext.h"
#include "simdevice.h"

#include <remotetestwire.h>

#include <QJsonValue>

#include <cstring>

namespace {

constexpr int kMaxListedRemoteTests = 512;
// Counted in reply bytes; the hex text that scripts such a reply may have twice as many digits,
// 2097152.
constexpr int kMaxScriptedRemoteReply = 1024 * 1024;
// 436: the algorithm record both ways.
constexpr int kReplyAlgorithmRecordSize = 261152;
// Both item sizes are the stride between items in replies that hold several; offsets inside an
// item are added to it.
constexpr int kReplyWirelessItemSize = 236;
constexpr int kReplyPirItemSize = 284;

// Writes the low bytes of value, least significant first: 100000000 (0x05F5E100) in 4 bytes
// becomes 00 E1 F5 05. At most 8 bytes make sense, the width of value.
void replyPutLe(QByteArray &record, int at, quint64 value, int bytes)
{
    // The end is tested for each byte, so a field that crosses it is cut and the record keeps its
    // size.
    for (int i = 0; i < bytes && at + i < record.size(); ++i)
        record[at + i] = char((value >> (8 * i)) & 0xff);
}

// Writes no terminator: the NUL after a short text is the zero the record was filled with. "face"
// in a field of 8 leaves four zeros; a text as long as the field leaves none.
void replyPutText(QByteArray &record, int at, int width, const char *text)
{
    const int length = int(std::strlen(text));
    for (int i = 0; i < width && i < length && at + i < record.size(); ++i)
        record[at + i] = text[i];
}

// Bytes past the end count as zero, so a short request gives a smaller number and no error: a
// one-byte record 2D read as two bytes is 45. At most 4 bytes fit the result.
quint32 requestLe(const std::string &record, std::size_t at, int bytes)
{
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i) {
        if (at + std::size_t(i) < record.size())
            value |= quint32(static_cast<unsigned char>(record[at + std::size_t(i)])) << (8 * i);
    }
    return value;
}

// Password fields (offset, width) of the records that carry one.
QVector<QPair<int, int>> remoteTestPasswordFields(int testType)
{
    // The e-mail offsets must agree with emailTestFields(), where the password is the fourth text
    // after a 4-byte head: 4 + 3 * 36 = 112 and 4 + 3 * 128 = 388.
    switch (testType) {
    case 301: case 412: case 413:
        return {{112, 36}};     // e-mail sender's password
    case 427:
        return {{388, 128}};
    case 302:
        return {{73, 36}};      // DDNS user's password
    case 323:
        return {{76, 36}};      // FTP login password
    case 421:
        return {{200, 36}};     // wireless key
    default:
        return {};
    }
}

// The fields of an e-mail test record (301, 412, 413: 36-byte texts; 427:
// 128-byte texts) under the names of the client's JSON, the password masked.
QJsonObject emailTestFields(int testType, const QByteArray &record)
{
    // The offsets below follow from this width. With 36 the two single bytes after the password
    // lie at 148 and 149, and the last three texts at 200, 236 and 272.
    const int width = testType == 427 ? 128 : 36;
    const std::string raw = record.toStdString();
    QJsonObject fields{{QStringLiteral("SSLSwitch"), int(requestLe(raw, 0, 2))},
                       {QStringLiteral("Port"), int(requestLe(raw, 2, 2))},
                       {QStringLiteral("SMTP"), recordText(record, 4, width)},
                       {QStringLiteral("SendEmail"), recordText(record, 4 + width, width)},
                       {QStringLiteral("RecvEmail"), recordText(record, 4 + 2 * width, width)},
                       {QStringLiteral("TestType"), int(requestLe(raw, std::size_t(4 + 4 * width), 1))},
                       {QStringLiteral("StopTest"), int(requestLe(raw, std::size_t(5 + 4 * width), 1))},
                       {QStringLiteral("RecvEmail_1"), recordText(record, 20 + 5 * width, width)},
                       {QStringLiteral("RecvEmail_2"), recordText(record, 20 + 6 * width, width)},
                       {QStringLiteral("username"), recordText(record, 20 + 7 * width, width)}};
    // Whether a password came, and how long it is: enough for a test, never
    // the password itself.
    const QString password = recordText(record, 4 + 3 * width, width);
    fields.insert(QStringLiteral("SendEmailPW"), password.isEmpty() ? QString() : QStringLiteral("***"));
    // Counted in UTF-8 bytes, so a letter outside ASCII adds more than one.
    fields.insert(QStringLiteral("SendEmailPWLength"), password.toUtf8().size());
    return fields;
}

// The types whose layout emailTestFields() can read. A type added here needs its text width there
// and its password place in remoteTestPasswordFields().
bool isEmailTest(int testType)
{
    return testType == 301 || testType == 412 || testType == 413 || testType == 427;
}

// Echoes the type and the sub-type of the request, and for sub-type 0 adds sample data for types 0
// to 3. Any other type gets the echo and zeros, at the same full size.
QByteArray remoteAlgorithmReply(const std::string &request)
{
    QByteArray reply(kReplyAlgorithmRecordSize, '\0');
    const quint32 type = requestLe(request, 8, 4);
    const quint32 subType = requestLe(request, 12, 1);
    replyPutLe(reply, 8, type, 4);
    replyPutLe(reply, 12, subType, 1);
    if (subType != 0)
        return reply;   // a set: the device confirms what it was given
    switch (type) {
    case 0:
        replyPutText(reply, 16, 8, "face");
        replyPutLe(reply, 24, 1, 1);
        break;
    // Four items of 520 bytes (4 + 4 + 512) start at 16, 536, 1056 and 1576; the first two carry a
    // 1 and a text.
    case 1:
        for (int i = 0; i < 4; ++i) {
            replyPutLe(reply, 16 + 520 * i, i < 2 ? 1 : 0, 4);
            replyPutLe(reply, 20 + 520 * i, quint64(i), 4);
            replyPutText(reply, 24 + 520 * i, 512, i == 0 ? "sensitivity=5" : i == 1 ? "zone=1" : "");
        }
        break;
    // A count of 3, then names 8 bytes apart from 24 and numbers 4 bytes apart from 88; only the
    // first number is 1.
    case 2: {
        static const char *const names[] = {"face", "person", "vehicle"};
        replyPutLe(reply, 16, 3, 4);
        for (int i = 0; i < 3; ++i) {
            replyPutText(reply, 24 + 8 * i, 8, names[i]);
            replyPutLe(reply, 88 + 4 * i, i == 0 ? 1 : 0, 4);
        }
        break;
    }
    case 3:
        replyPutText(reply, 24, 8, "face");
        // This field runs to the very end of the record: 32 + 261120 = 261152.
        replyPutText(reply, 32, 261120, "{\"threshold\":80}");
        break;
    default:
        break;
    }
    return reply;
}

QByteArray remoteWirelessScan()
{
    QByteArray reply(2 * kReplyWirelessItemSize, '\0');
    replyPutText(reply, 0, 36, "ZelvoLab");
    replyPutText(reply, 36, 32, "02:11:22:33:44:55");
    replyPutText(reply, 68, 128, "WPA2-PSK");
    // A negative number goes out in two's complement: -42 becomes D6 FF FF FF.
    replyPutLe(reply, 196, quint32(-42), 4);
    replyPutText(reply, kReplyWirelessItemSize, 36, "Guest");
    replyPutText(reply, kReplyWirelessItemSize + 36, 32, "02:11:22:33:44:66");
    replyPutText(reply, kReplyWirelessItemSize + 68, 128, "NONE");
    replyPutLe(reply, kReplyWirelessItemSize + 196, quint32(-71), 4);
    return reply;
}

} // namespace

// The desk is found again as a direct child of the device, so later calls share its scripts and
// list. It keeps the channel count the device had at the first call.
RemoteTestDesk *SimDevice::remoteTests()
{
    auto *desk = findChild<RemoteTestDesk *>(QString(), Qt::FindDirectChildrenOnly);
    return desk ? desk : new RemoteTestDesk(m_config.channels, this);
}

// Any name but "remote_tests" is taken as a script command, so the caller must pass only the
// desk's two commands.
QJsonObject SimDevice::remoteTestCommand(const QJsonObject &command)
{
    if (command.value(QLatin1String("cmd")).toString() == QLatin1String("remote_tests"))
        return remoteTests()->listCommand(command);
    return remoteTests()->scriptCommand(command);
}

RemoteTestDesk::RemoteTestDesk(int channels, QObject *parent)
    : QObject(parent)
    , m_channels(channels)
{
}

QByteArray RemoteTestDesk::defaultReply(const devsim::RemoteTestMessage &request, int channels)
{
    const std::string &asked = request.record;
    switch (request.testType) {
    case 309: {     // disk: number, progress, state
        QByteArray reply(16, '\0');
        replyPutLe(reply, 0, 1, 1);
        replyPutLe(reply, 1, 100, 1);
        replyPutLe(reply, 2, 2, 1);
        return reply;
    }
    case 321: {
        QByteArray reply(504, '\0');
        replyPutLe(reply, 0, 1, 1);
        replyPutText(reply, 4, 500, "message received");
        return reply;
    }
    case 336: {     // split and preview modes, the channels shown
        QByteArray reply(40, '\0');
        replyPutLe(reply, 4, 4, 1);
        replyPutLe(reply, 5, 1, 1);
        // Channel numbers count from 1 and fill at most the 32 bytes up to the record's end; 4
        // channels give 1, 2, 3, 4 and then zeros.
        for (int i = 0; i < 32 && i < channels; ++i)
            replyPutLe(reply, 8 + i, quint64(i + 1), 1);
        return reply;
    }
    case 337: {     // the request's types, done
        QByteArray reply(512, '\0');
        replyPutLe(reply, 0, requestLe(asked, 0, 1), 1);
        replyPutLe(reply, 1, requestLe(asked, 1, 1), 1);
        return reply;
    }
    case 365: case 438: {
        QByteArray reply(72, '\0');
        replyPutLe(reply, 4, 1, 4);
        return reply;
    }
    case 366:       // nothing to report, but a reply
        return QByteArray(4, '\0');
    case 367:
        return QByteArray(72, '\0');
    case 403: {
        QByteArray reply(40, '\0');
        replyPutText(reply, 0, 36, "up to date");
        return reply;
    }
    case 420:
        return remoteWirelessScan();
    case 422:
        return QByteArray(24, '\0');
    case 425: {     // bandwidth in bits per second
        QByteArray reply(24, '\0');
        replyPutLe(reply, 8, 100000000ull, 8);
        replyPutLe(reply, 16, 12500000ull, 8);
        return reply;
    }
    case 436:
        return remoteAlgorithmReply(asked);
    case 626: {
        QByteArray reply(264, '\0');
        replyPutLe(reply, 4, 1, 4);
        return reply;
    }
    case 710: {     // counting report of the asked alarm type and channel
        QByteArray reply(296, '\0');
        replyPutLe(reply, 0, requestLe(asked, 16, 1), 1);
        replyPutLe(reply, 1, 1, 1);
        replyPutLe(reply, 4, requestLe(asked, 20, 4), 4);
        // Two tables of 32 four-byte counts, at 8 and at 136 (8 + 32 * 4). The first repeats 0, 1,
        // 2 except for a 12 at index 9; the second repeats 0 to 4.
        for (int i = 0; i < 32; ++i) {
            replyPutLe(reply, 8 + 4 * i, quint64(i % 24 == 9 ? 12 : i % 3), 4);
            replyPutLe(reply, 136 + 4 * i, quint64(i % 5), 4);
        }
        return reply;
    }
    case 723: {     // PIR flags, one item per channel
        // A device without channels still answers with one item. Four channels give 4 * 284 = 1136
        // bytes with the flags 0, 1, 0, 1.
        const int items = channels > 0 ? channels : 1;
        QByteArray reply(items * kReplyPirItemSize, '\0');
        for (int i = 0; i < items; ++i) {
            replyPutLe(reply, i * kReplyPirItemSize, kReplyPirItemSize, 4);
            replyPutLe(reply, i * kReplyPirItemSize + 280, quint64(i % 2), 1);
        }
        return reply;
    }
    default: {
        QByteArray reply(504, '\0');
        replyPutText(reply, 4, 500, "ok");
        return reply;
    }
    }
}

// Masking the hex text keeps length and positions readable, as byte i is the digits 2 * i and 2 *
// i + 1. For type 302 the bytes 73 to 108 become stars at digits 146 to 217.
QString RemoteTestDesk::maskedHex(int testType, const QByteArray &record)
{
    QString hex = QString::fromLatin1(record.toHex());
    for (const auto &field : remoteTestPasswordFields(testType)) {
        for (int i = field.first; i < field.first + field.second && i < record.size(); ++i) {
            hex[2 * i] = QLatin1Char('*');
            hex[2 * i + 1] = QLatin1Char('*');
        }
    }
    return hex;
}

// Tests replaced, not whether bytes is empty, so a scripted empty reply stays empty. A script with
// just a delay keeps the device's own record; delayMs and never are not applied here.
QByteArray RemoteTestDesk::replyOf(const devsim::RemoteTestMessage &request) const
{
    const Script script = scriptOf(request.testType);
    return script.replaced ? script.bytes : defaultReply(request, m_channels);
}

void RemoteTestDesk::recordRequest(const devsim::RemoteTestMessage &request, quint32 requestId)
{
    const QByteArray record = QByteArray::fromStdString(request.record);
    QJsonObject entry{{QStringLiteral("type"), int(request.testType)},
                      {QStringLiteral("request"), double(requestId)},
                      {QStringLiteral("size"), record.size()},
                      {QStringLiteral("timeout_ms"), double(request.timeoutMs)},
                      {QStringLiteral("hex"), maskedHex(request.testType, record)}};
    if (request.stopsRequest != 0)
        entry.insert(QStringLiteral("stops"), double(request.stopsRequest));
    if (isEmailTest(request.testType))
        entry.insert(QStringLiteral("email"), emailTestFields(request.testType, record));
    m_requests.append(entry);
    while (m_requests.size() > kMaxListedRemoteTests)
        m_requests.removeFirst();
}

// Checks everything before it stores anything, so a refused command leaves the earlier script in
// place. An accepted one replaces the whole script: sending only "delay_ms" drops scripted bytes,
// and sending just the type removes the script.
QJsonObject RemoteTestDesk::scriptCommand(const QJsonObject &command)
{
    auto error = [](const QString &reason) {
        return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), reason}};
    };
    const QJsonValue type = command.value(QLatin1String("type"));
    // The range is tested before the conversion to int, and the last test turns away fractions:
    // 301.5 becomes 301 and differs.
    if (!type.isDouble() || type.toDouble() < 0 || type.toDouble() > 65535
        || type.toDouble() != double(int(type.toDouble())))
        return error(QStringLiteral("\"type\" must be a test type from 0 to 65535"));
    Script script;
    const QJsonValue hex = command.value(QLatin1String("hex"));
    if (!hex.isUndefined()) {
        const QByteArray text = hex.toString().toLatin1();
        // fromHex() skips characters that are no hex digits, so the decoded bytes are coded again
        // and compared: "zz" comes back as an empty text and is refused. Capitals are allowed.
        if (!hex.isString() || text.size() % 2 != 0 || text.size() > 2 * kMaxScriptedRemoteReply
            || QByteArray::fromHex(text).toHex() != text.toLower())
            return error(QStringLiteral("\"hex\" must be hex digits of at most 1 MiB"));
        script.bytes = QByteArray::fromHex(text);
        script.replaced = true;
        script.scripted = true;
    }
    const QJsonValue delay = command.value(QLatin1String("delay_ms"));
    if (!delay.isUndefined()) {
        if (!delay.isDouble() || delay.toDouble() < 0 || delay.toDouble() > 600000)
            return error(QStringLiteral("\"delay_ms\" must be 0 to 600000"));
        script.delayMs = int(delay.toDouble());
        script.scripted = true;
    }
    if (command.value(QLatin1String("none")).toBool()) {
        script.never = true;
        script.scripted = true;
    }
    // A "delay_ms" of 0 still counts as a script; "none" set to false does not.
    if (script.scripted)
        m_scripts.insert(int(type.toDouble()), script);
    else
        m_scripts.remove(int(type.toDouble()));
    return QJsonObject{{QStringLiteral("ok"), true}};
}

QJsonObject RemoteTestDesk::listCommand(const QJsonObject &command)
{
    // The list is copied into the reply before "clear" empties it, so the caller gets the requests
    // it clears.
    QJsonObject reply{{QStringLiteral("ok"), true}, {QStringLiteral("requests"), m_requests}};
    if (command.value(QLatin1String("clear")).toBool())
        m_requests = QJsonArray();
    return reply;
}

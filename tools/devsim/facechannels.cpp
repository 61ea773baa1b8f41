/*
 * Keeps the face report and parameter sessions of a simulated device, pushes reports to the first
 * and answers messages on the second. A parameter message is logged with its secrets masked and
 * gets its answer from the scripted text, the default or AiStore; takeParamMessage then sends,
 * delays, replaces or drops that answer as the current fault asks. runCommand scripts replies and
 * faults for later messages and makes reports from raw bytes, drawn pictures or AiStore records,
 * which pushReport sends to the open report sessions. There is one object per device, made by the
 * first call of of and owned by the device.
 */
#include "facechannels.h"

#include "aistore.h"
#include "devsimlogging.h"
#include "sdksession.h"
#include "simdevice.h"

#include "core/logmask.h"

#include <messages.h>

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QTimer>
#include <QtEndian>

namespace {

// The key by which of finds the object again; the constructor must set this same name.
const char kObjectName[] = "faceChannels";

// What a parameter channel answers to a message that is no AI request, until
// a test scripts another answer.
const QByteArray kDefaultParamReply = QByteArrayLiteral("{\"result\":0}");
// The answer of a device that is busy with something else.
const QByteArray kNonJsonParamReply = QByteArrayLiteral("<html>busy</html>");

// Layout of a snapshot report as devices of the maker send it.
constexpr int kReportHeaderSize = 16;
constexpr int kItemHeaderSize = 112;
constexpr int kBackgroundBlockSize = 16;
constexpr int kFeatureBytes = 32;
// Limits faces and objects separately, so a drawn report can carry 64 of each and a background.
constexpr int kMaxItems = 64;
// The parameter messages kept for face_param_log.
constexpr int kParamLogLength = 512;

// A picture that says what it is: its text on a field of its own colour.
QByteArray drawJpeg(const QSize &size, const QColor &colour, const QString &text)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    // A sixth of the height but at least 10 pixels: 18 for a picture 112 high, 24 for one 144
    // high.
    font.setPixelSize(qMax(10, size.height() / 6));
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter | Qt::TextWordWrap, text);
    // The painter has to let go of the image before it is saved below.
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return jpeg;
}

// No bounds check here or in putU32: bytes must already reach past the value.
void putU16(QByteArray &bytes, int offset, quint16 value)
{
    qToLittleEndian<quint16>(value, bytes.data() + offset);
}

void putU32(QByteArray &bytes, int offset, quint32 value)
{
    qToLittleEndian<quint32>(value, bytes.data() + offset);
}

// Year (minus 2000), month, day, hour, minute and second of a time at offset.
void putTime(QByteArray &bytes, int offset, const QDateTime &time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    // The year takes two bytes and the rest one each, seven in all: 2024 is stored as 18 00. An
    // item's times stand eight bytes apart, so one byte after each stays zero.
    putU16(bytes, offset, quint16(date.year() - 2000));
    bytes[offset + 2] = char(date.month());
    bytes[offset + 3] = char(date.day());
    bytes[offset + 4] = char(clock.hour());
    bytes[offset + 5] = char(clock.minute());
    bytes[offset + 6] = char(clock.second());
}

// A block left empty is written with size 0 and takes no bytes, so an object needs only picture1.
struct ItemBlocks
{
    int channel = 0;
    quint32 snapId = 0;
    quint8 kind = 0;    // 0 a face; 1 to 6 other objects
    quint8 score = 0;
    QByteArray picture1;
    QByteArray picture2;
    QByteArray feature;
    QByteArray picture3;
};

// The header gives the size of each block and the blocks follow in a fixed order, so a reader
// finds each one by adding the sizes before it.
QByteArray itemBytes(const ItemBlocks &item, int version, const QDateTime &start)
{
    QByteArray header(kItemHeaderSize, '\0');
    putU32(header, 0, kItemHeaderSize);
    putU32(header, 4, quint32(item.channel));
    putU32(header, 8, quint32(item.picture1.size()));
    putU32(header, 12, quint32(item.picture2.size()));
    putU32(header, 16, item.snapId);
    putTime(header, 36, start);
    putTime(header, 44, start.addSecs(2));
    header[54] = char(item.kind);
    header[56] = char(item.score);
    // The feature exists from version 3 and picture3 from version 4. These conditions must match
    // those of the appends below, or the sizes would no longer describe the bytes. A version 2
    // item drops both blocks even if they are filled.
    if (version >= 3)
        putU32(header, 64, quint32(item.feature.size()));
    if (version >= 4)
        putU32(header, 68, quint32(item.picture3.size()));
    QByteArray bytes = header + item.picture1 + item.picture2;
    if (version >= 3)
        bytes += item.feature;
    if (version >= 4)
        bytes += item.picture3;
    return bytes;
}

bool hexBytes(const QJsonValue &value, QByteArray *bytes)
{
    const QString text = value.toString();
    // fromHex would take a lone digit as a whole byte, so an odd count is refused. Empty text is
    // accepted as no bytes, and *bytes is left alone on false.
    if (text.size() % 2 != 0)
        return false;
    for (const QChar c : text) {
        if (!c.isDigit() && !(c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            && !(c >= QLatin1Char('A') && c <= QLatin1Char('F')))
            return false;
    }
    *bytes = QByteArray::fromHex(text.toLatin1());
    return true;
}

// Only ever lowers *ok, so one flag, set to true beforehand, can gather several calls and be
// tested once. An absent key gives the fallback without a range check.
int boundedInt(const QJsonObject &command, const char *key, int fallback, int low, int high, bool *ok)
{
    const QJsonValue value = command.value(QLatin1String(key));
    if (value.isUndefined())
        return fallback;
    const double number = value.toDouble(-1e9);
    // The range is tested before the cast to int, which could not hold a larger number. 2.5 fails
    // because its cast gives 2.
    if (!value.isDouble() || number < low || number > high || number != double(int(number))) {
        *ok = false;
        return fallback;
    }
    return int(number);
}

QJsonObject commandError(const QString &reason)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), reason}};
}

} // namespace

FaceChannels::FaceChannels(SimDevice *device)
    : QObject(device)
    , m_paramReply(kDefaultParamReply)
{
    setObjectName(QLatin1String(kObjectName));
}

// A new object is found by the next call, because its constructor sets both parent and name.
// device must not be null.
FaceChannels *FaceChannels::of(SimDevice *device)
{
    // Only FaceChannels objects carry this name among a device's children.
    if (auto *existing = device->findChild<QObject *>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly))
        return static_cast<FaceChannels *>(existing);
    return new FaceChannels(device);
}

void FaceChannels::addChannel(SdkSession *session, bool reports)
{
    (reports ? m_reportChannels : m_paramChannels).append(QPointer<SdkSession>(session));
}

// Sessions are held by QPointer, which turns null when one is destroyed; such entries and closed
// sessions are skipped here. The result is a separate list of plain pointers, meant for use at
// once and not for keeping.
QList<SdkSession *> FaceChannels::openChannels(bool reports) const
{
    QList<SdkSession *> open;
    for (const QPointer<SdkSession> &session : reports ? m_reportChannels : m_paramChannels) {
        if (session && session->isOpen())
            open.append(session.data());
    }
    return open;
}

int FaceChannels::reportChannelCount() const
{
    return openChannels(true).size();
}

int FaceChannels::paramChannelCount() const
{
    return openChannels(false).size();
}

// Puts kind and version as one byte each before the report. Returns how many sessions took it, 0
// when none is open.
int FaceChannels::pushReport(quint8 kind, quint8 version, const QByteArray &bytes)
{
    QByteArray payload;
    payload.reserve(bytes.size() + 2);
    payload.append(char(kind));
    payload.append(char(version));
    payload.append(bytes);
    int sent = 0;
    for (SdkSession *session : openChannels(true))
        sent += session->sendFaceMessage(devsim::MsgFaceReport, payload) ? 1 : 0;
    return sent;
}

QByteArray FaceChannels::answerParamMessage(const QByteArray &text, bool &silent)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    // Only a JSON object with "msgType" goes to the store; any other text counts as no AI request.
    const bool envelope = document.isObject() && document.object().contains(QLatin1String("msgType"));
    // Face parameter messages may carry passwords of the device's accounts;
    // AI requests carry pictures, which the log holds as sizes.
    m_paramLog.append(envelope ? QString::fromUtf8(QJsonDocument(AiStore::masked(document.object()))
                                                       .toJson(QJsonDocument::Compact))
                               : QString::fromUtf8(maskSecretsInJson(text)));
    // Logging comes before the answer is chosen, so messages that end up dropped or unanswered are
    // in the log too.
    while (m_paramLog.size() > kParamLogLength)
        m_paramLog.removeFirst();
    auto *device = static_cast<SimDevice *>(parent());
    // A scripted reply bypasses the store, which is still told of the request.
    if (m_paramReplyScripted && envelope)
        AiStore::of(device)->noteRequest(document.object(), AiStore::SdkRoute);
    // A scripted text answers every message. Without one, m_paramReply holds the default, which is
    // what a text that is no AI request gets.
    if (m_paramReplyScripted || !envelope)
        return m_paramReply;
    const QJsonObject answer = AiStore::of(device)->answer(document.object(), AiStore::SdkRoute);
    // An empty answer: the device drops the link without one.
    silent = answer.isEmpty();
    // An empty answer would read "{}" here, so the caller must look at silent and not at the text.
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

void FaceChannels::takeParamMessage(SdkSession *session, const QByteArray &text)
{
    bool silent = false;
    const QByteArray answer = answerParamMessage(text, silent);
    // Comes before the fault, so an unanswered message does not use up one of the counted faults.
    if (silent)
        return;
    // Copied before the countdown, so the last counted message still meets the fault. With a count
    // of 2, two messages are hit and the third is answered normally. A count of 0 skips the
    // countdown, and the fault stays until a command changes it.
    const ParamFault fault = m_paramFault;
    if (fault != ParamFault::None && m_paramFaultCount > 0 && --m_paramFaultCount == 0)
        m_paramFault = ParamFault::None;
    switch (fault) {
    case ParamFault::Drop:
        return;
    case ParamFault::NonJson:
        sendParamAnswer(session, kNonJsonParamReply);
        return;
    case ParamFault::Delay: {
        // The timer also identifies the held answer. The session is kept as a QPointer because it
        // may go away during the wait.
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, timer] { sendHeldAnswer(timer); });
        m_heldAnswers.append({QPointer<SdkSession>(session), answer, timer});
        timer->start(m_paramDelayMs);
        return;
    }
    case ParamFault::None:
        break;
    }
    sendParamAnswer(session, answer);
}

// Called by the timer and by "release". The entry leaves the list before it is sent, so whichever
// comes first sends it and the other finds nothing.
void FaceChannels::sendHeldAnswer(QTimer *timer)
{
    for (int i = 0; i < m_heldAnswers.size(); ++i) {
        if (m_heldAnswers.at(i).timer == timer) {
            const HeldAnswer held = m_heldAnswers.takeAt(i);
            sendParamAnswer(held.session.data(), held.answer);
            // Deleted later, not here, as this may be running inside the timer's own timeout
            // signal.
            held.timer->deleteLater();
            return;
        }
    }
}

void FaceChannels::sendParamAnswer(SdkSession *session, const QByteArray &answer)
{
    // An answer for a session that has gone or closed is dropped without notice.
    if (session && session->isOpen())
        session->sendFaceMessage(devsim::MsgFaceParamData, answer);
}

// Checks the whole request before it asks the store for records, so a refused command pushes
// nothing.
QJsonObject FaceChannels::pushStoreRecords(const QJsonObject &request)
{
    auto *device = static_cast<SimDevice *>(parent());
    AiStore *store = AiStore::of(device);
    const int channel = request.value(QLatin1String("channel")).toInt(1);
    const int version = request.value(QLatin1String("version")).toInt(4);
    const QJsonArray faceIds = request.value(QLatin1String("faces")).toArray();
    const QJsonArray objectTypes = request.value(QLatin1String("objects")).toArray();
    QList<qint64> faces;
    for (const QJsonValue &id : faceIds) {
        // -1 passes without a lookup; another id must be a face the store holds.
        if (!id.isDouble() || (id.toDouble() != -1 && !store->holdsFace(qint64(id.toDouble()))))
            return commandError(QStringLiteral("\"faces\" lists enrolled face ids, -1 for a face not matched"));
        faces.append(qint64(id.toDouble()));
    }
    QList<int> types;
    for (const QJsonValue &type : objectTypes) {
        // An entry that is no whole number reads as 0 and is refused with those out of range.
        if (type.toInt(0) < 1 || type.toInt(0) > 6)
            return commandError(QStringLiteral("\"objects\" lists object types 1 to 6"));
        types.append(type.toInt());
    }
    // qMax keeps channel 1 valid on a device configured with no channels.
    if (channel < 1 || channel > qMax(1, device->config().channels) || version < 0 || version > 255
        || faces.size() > kMaxItems || types.size() > kMaxItems)
        return commandError(QStringLiteral("\"channel\" counts from 1 to the device's channels, \"version\" 0 to "
                                           "255, at most %1 faces and %1 objects")
                                .arg(kMaxItems));
    QJsonObject reply{{QStringLiteral("ok"), true}};
    int sent = 0;
    // The sessions get the records in full; the reply to the command carries masked copies.
    auto maskedList = [](const QJsonArray &records) {
        QJsonArray list;
        for (const QJsonValue &record : records)
            list.append(AiStore::masked(record.toObject()));
        return list;
    };
    if (!faces.isEmpty()) {
        const QJsonArray records = store->pushFaces(channel, faces);
        sent = pushReport(1, quint8(version), QJsonDocument(QJsonObject{{QStringLiteral("FaceInfo"), records}})
                                                  .toJson(QJsonDocument::Compact));
        reply.insert(QStringLiteral("faces"), maskedList(records));
    }
    if (!types.isEmpty()) {
        const QJsonArray records = store->pushObjects(channel, types);
        // Faces and objects go out as two reports to the same sessions, so the larger count is
        // taken, not the sum: two sessions that got both give 2.
        sent = qMax(sent, pushReport(2, quint8(version),
                                     QJsonDocument(QJsonObject{{QStringLiteral("SnapedObjInfo"), records}})
                                         .toJson(QJsonDocument::Compact)));
        reply.insert(QStringLiteral("objects"), maskedList(records));
    }
    reply.insert(QStringLiteral("sent"), sent);
    return reply;
}

// Joins the report header, the items with faces first, and the background. It reads neither clock
// nor random numbers: the arguments alone decide the content. pictures may be null; otherwise it
// receives the drawn pictures as base64, so they can be compared with what a client received.
QByteArray FaceChannels::buildSnapshotReport(int faces, int objects, bool background, int version,
                                             const QString &deviceName, qint64 startSeconds, QJsonObject *pictures)
{
    // Taken as UTC, so the date fields do not depend on the machine's time zone.
    const QDateTime start = QDateTime::fromSecsSinceEpoch(startSeconds, Qt::UTC);
    QJsonArray faceJson;
    QJsonArray objectJson;
    QByteArray items;
    for (int i = 0; i < faces; ++i) {
        ItemBlocks item;
        item.channel = i % 4;
        item.snapId = quint32(1000 + i);
        item.kind = 0;
        // Falls from 90 to 51 over forty faces, then starts again at 90.
        item.score = quint8(90 - i % 40);
        item.picture1 = drawJpeg(QSize(96, 112), QColor::fromHsv((i * 47) % 360, 160, 140),
                                 QStringLiteral("%1\nface %2").arg(deviceName).arg(i + 1));
        // Half a colour circle away from the face's own hue: face 4 (i = 3) has 141, its scene
        // 321.
        item.picture2 = drawJpeg(QSize(256, 144), QColor::fromHsv((i * 47 + 180) % 360, 120, 110),
                                 QStringLiteral("%1\nscene of face %2").arg(deviceName).arg(i + 1));
        if (version >= 3) {
            // Different for each face: i = 0 starts 0, 7, 14 and i = 1 starts 31, 38, 45. Below
            // version 3 the feature stays empty, in the JSON as well.
            for (int b = 0; b < kFeatureBytes; ++b)
                item.feature.append(char((i * 31 + b * 7) & 0xff));
        }
        items += itemBytes(item, version, start);
        faceJson.append(QJsonObject{{QStringLiteral("picture1"), QString::fromLatin1(item.picture1.toBase64())},
                                    {QStringLiteral("picture2"), QString::fromLatin1(item.picture2.toBase64())},
                                    {QStringLiteral("feature"), QString::fromLatin1(item.feature.toBase64())}});
    }
    for (int i = 0; i < objects; ++i) {
        ItemBlocks item;
        item.channel = i % 4;
        // Apart from the face ids, which start at 1000; with at most 64 faces the two ranges do
        // not meet.
        item.snapId = quint32(2000 + i);
        item.kind = quint8(i % 2 == 0 ? 1 : 2); // a person, a vehicle
        item.score = 80;
        item.picture1 = drawJpeg(QSize(128, 96), QColor::fromHsv((i * 71 + 90) % 360, 160, 120),
                                 QStringLiteral("%1\n%2 %3").arg(deviceName,
                                                                 i % 2 == 0 ? QStringLiteral("person")
                                                                            : QStringLiteral("vehicle"))
                                     .arg(i + 1));
        items += itemBytes(item, version, start);
        objectJson.append(QJsonObject{{QStringLiteral("picture1"), QString::fromLatin1(item.picture1.toBase64())}});
    }
    QByteArray backgroundBytes;
    if (background) {
        const QByteArray picture = drawJpeg(QSize(320, 180), QColor(40, 70, 110),
                                            QStringLiteral("%1\nbackground").arg(deviceName));
        // A 16-byte header with its own size at 0 and the picture's size at 8; the picture follows
        // it.
        QByteArray block(kBackgroundBlockSize, '\0');
        putU32(block, 0, kBackgroundBlockSize);
        putU32(block, 8, quint32(picture.size()));
        backgroundBytes = block + picture;
        if (pictures)
            pictures->insert(QStringLiteral("background"), QString::fromLatin1(picture.toBase64()));
    }
    QByteArray header(kReportHeaderSize, '\0');
    putU32(header, 0, kReportHeaderSize);
    // The background counts as one more: 2 faces, 1 object and a background give 4. Byte 10 tells
    // whether there is one.
    putU32(header, 4, quint32(faces + objects + (background ? 1 : 0)));
    putU16(header, 8, quint16(version));
    header[10] = char(background ? 1 : 0);
    if (pictures) {
        pictures->insert(QStringLiteral("faces"), faceJson);
        pictures->insert(QStringLiteral("objects"), objectJson);
    }
    return header + items + backgroundBytes;
}

// The order of the tests matters: "store" is looked at after the first two names, and a name that
// matches none of the tests is treated as face_report. Errors come back as a reply with "ok"
// false.
QJsonObject FaceChannels::runCommand(SimDevice *device, const QString &name, const QJsonObject &command)
{
    FaceChannels *channels = of(device);
    QJsonObject reply{{QStringLiteral("ok"), true}};
    if (name == QLatin1String("face_param_reply")) {
        // Returns before "text" is looked at, so a clear needs none.
        if (command.value(QLatin1String("clear")).toBool(false)) {
            channels->m_paramReply = kDefaultParamReply;
            channels->m_paramReplyScripted = false;
            return reply;
        }
        const QJsonValue text = command.value(QLatin1String("text"));
        if (!text.isString())
            return commandError(QStringLiteral("\"text\" must be a text"));
        // Kept as given, without a check that it is JSON, so malformed answers can be scripted
        // too.
        channels->m_paramReply = text.toString().toUtf8();
        channels->m_paramReplyScripted = true;
        return reply;
    }
    if (name == QLatin1String("face_param")) {
        static const QMap<QString, ParamFault> faults{{QStringLiteral("none"), ParamFault::None},
                                                      {QStringLiteral("drop"), ParamFault::Drop},
                                                      {QStringLiteral("non_json"), ParamFault::NonJson},
                                                      {QStringLiteral("delay"), ParamFault::Delay}};
        bool ok = true;
        const QString faultName = command.value(QLatin1String("fault")).toString();
        const int count = boundedInt(command, "count", 1, 0, 1000, &ok);
        const int delayMs = boundedInt(command, "delay_ms", 0, 0, 600000, &ok);
        // Tested before anything is stored, so a refused command leaves the old fault in force.
        // "fault" is required even when only "release" is wanted.
        if (!ok || !faults.contains(faultName))
            return commandError(QStringLiteral("\"fault\" must be none, drop, non_json or delay, \"count\" 0 to "
                                               "1000, \"delay_ms\" 0 to 600000"));
        // Fault, count and delay are replaced together. Without "count" the fault hits one
        // message. Answers already held keep the delay they started with.
        channels->m_paramFault = faults.value(faultName);
        channels->m_paramFaultCount = count;
        channels->m_paramDelayMs = delayMs;
        // "release": the delayed answers go now, oldest first.
        if (command.value(QLatin1String("release")).toBool(false)) {
            // Counted before the loop empties the list. Each call removes the first entry, so the
            // loop ends.
            reply.insert(QStringLiteral("released"), channels->m_heldAnswers.size());
            while (!channels->m_heldAnswers.isEmpty())
                channels->sendHeldAnswer(channels->m_heldAnswers.first().timer);
        }
        return reply;
    }
    if (command.contains(QLatin1String("store")))
        return channels->pushStoreRecords(command.value(QLatin1String("store")).toObject());
    if (name == QLatin1String("face_param_log")) {
        // Copied into the reply before a clear empties the log.
        reply.insert(QStringLiteral("messages"), channels->m_paramLog);
        reply.insert(QStringLiteral("report_channels"), channels->reportChannelCount());
        reply.insert(QStringLiteral("param_channels"), channels->paramChannelCount());
        if (command.value(QLatin1String("clear")).toBool(false))
            channels->m_paramLog = QJsonArray();
        return reply;
    }
    // face_report: a raw report of a kind as hex bytes, or a snapshot report
    // of drawn pictures.
    bool ok = true;
    const int kind = boundedInt(command, "kind", 0, 0, 255, &ok);
    const QJsonValue hex = command.value(QLatin1String("hex"));
    // Raw bytes go out under any kind and any version from 0 to 255, with 1 as the default. Drawn
    // reports below are of kind 0 only, with versions 2 to 5 and 4 as the default.
    if (!hex.isUndefined()) {
        QByteArray bytes;
        const int version = boundedInt(command, "version", 1, 0, 255, &ok);
        if (!ok || !hexBytes(hex, &bytes))
            return commandError(QStringLiteral("\"hex\" must be hex digits, \"kind\" and \"version\" 0 to 255"));
        reply.insert(QStringLiteral("sent"), channels->pushReport(quint8(kind), quint8(version), bytes));
        return reply;
    }
    const int faces = boundedInt(command, "faces", 1, 0, kMaxItems, &ok);
    const int objects = boundedInt(command, "objects", 0, 0, kMaxItems, &ok);
    const int version = boundedInt(command, "version", 4, 2, 5, &ok);
    if (!ok || kind != 0)
        return commandError(QStringLiteral("\"faces\" and \"objects\" must be 0 to %1, \"version\" 2 to 5, "
                                           "and a report of another kind than 0 needs \"hex\"")
                                .arg(kMaxItems));
    const bool background = command.value(QLatin1String("background")).toBool(false);
    QJsonObject pictures;
    const QByteArray report = buildSnapshotReport(faces, objects, background, version, device->config().name,
                                                  device->now().toSecsSinceEpoch(), &pictures);
    // The pictures join the reply even when no report session is open; "sent" is then 0.
    for (auto it = pictures.constBegin(); it != pictures.constEnd(); ++it)
        reply.insert(it.key(), it.value());
    reply.insert(QStringLiteral("sent"), channels->pushReport(0, quint8(version), report));
    return reply;
}

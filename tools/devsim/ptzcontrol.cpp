#include "ptzcontrol.h"

#include "devsimlogging.h"
#include "sdksession.h"
#include "simdevice.h"

#include <messages.h>

#include <QByteArray>

namespace {

constexpr int kPtzRecordSize = 44;
constexpr int kPtzPayloadSize = 4 + kPtzRecordSize;
constexpr int kMaxPtzLog = 512;

qint32 ptzLe32(const std::string &bytes, int at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[std::size_t(at + i)]);
    return qint32(value);
}

QJsonObject ptzError(const QString &reason)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), reason}};
}

} // namespace

PtzControl::PtzControl(SimDevice *device) : QObject(device)
{
    setObjectName(QStringLiteral("ptz"));
}

PtzControl *PtzControl::of(SimDevice *device)
{
    PtzControl *control = device->findChild<PtzControl *>(QStringLiteral("ptz"), Qt::FindDirectChildrenOnly);
    return control ? control : new PtzControl(device);
}

quint32 PtzControl::take(const std::string &payload, bool userHasRight)
{
    const quint32 result = userHasRight ? m_result : quint32(devsim::ParamRefused);
    // The record after the command code: channel, then the command's fields.
    const std::string record = payload.substr(4);
    m_log.append(QJsonObject{
        {QStringLiteral("command"), ptzLe32(payload, 0)},
        {QStringLiteral("channel"), ptzLe32(record, 0)},
        {QStringLiteral("action"), ptzLe32(record, 4)},
        {QStringLiteral("speed"), ptzLe32(record, 8)},
        {QStringLiteral("hex"), QString::fromLatin1(QByteArray(record.data(), int(record.size())).toHex())},
        {QStringLiteral("result"), double(result)}});
    while (m_log.size() > kMaxPtzLog)
        m_log.removeFirst();
    return result;
}

void SdkSession::handlePtzControl(const devsim::Frame &frame)
{
    if (frame.payload.size() != std::size_t(kPtzPayloadSize)) {
        sendError(devsim::MsgPtzControlReply, frame.requestId, 1, QStringLiteral("PTZ command of a wrong size"));
        return;
    }
    bool right = false;
    for (const SimUser &user : m_device->config().users) {
        if (user.name == m_user)
            right = user.ptz;
    }
    const quint32 result = PtzControl::of(m_device)->take(frame.payload, right);
    QByteArray reply(4, '\0');
    for (int i = 0; i < 4; ++i)
        reply[i] = char((result >> (8 * i)) & 0xff);
    sendBytes(devsim::MsgPtzControlReply, frame.requestId, reply);
}

QJsonObject ptzLogCommand(SimDevice *target, const QJsonObject &command)
{
    PtzControl *control = PtzControl::of(target);
    QJsonObject reply{{QStringLiteral("ok"), true}, {QStringLiteral("commands"), control->log()}};
    if (command.value(QLatin1String("clear")).toBool())
        control->clear();
    return reply;
}

QJsonObject ptzFailCommand(SimDevice *target, const QJsonObject &command)
{
    const QJsonValue result = command.value(QLatin1String("result"));
    const int value = result.isDouble() && result.toDouble() == double(result.toInt()) ? result.toInt() : -1;
    if (value < 0 || value > 2)
        return ptzError(QStringLiteral("\"result\" must be 0 (failure), 2 (no right) or 1 (done again)"));
    PtzControl::of(target)->setResult(quint32(value));
    return QJsonObject{{QStringLiteral("ok"), true}};
}

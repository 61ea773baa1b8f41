#include "playback/ktpicoperateobj.h"

#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/qdevdataevent.h"
#include "playback/playbacklogging.h"
#include "playback/playbackpicturerules.h"

#include <QJsonDocument>

namespace {

// Requests whose answers never came are forgotten beyond this many.
constexpr int kMaxPendingPages = 64;

} // namespace

KTPicOperateObj::KTPicOperateObj(QObject *parent)
    : QObject(parent)
{
}

KTPicOperateObj::~KTPicOperateObj() = default;

void KTPicOperateObj::setSearch(const QString &start, const QString &end, const QJsonArray &channels,
                                quint64 typeBits, DeviceIteminfo *device)
{
    m_startTime = start;
    m_endTime = end;
    m_channels = channels;
    m_typeBits = typeBits;
    // Answers of another session can only belong to another search.
    if (device != m_device.data() || (device != nullptr && device->m_FaceParamSession != m_session))
        m_pending.clear();
    m_device = device;
    m_session = device != nullptr ? device->m_FaceParamSession : nullptr;
    ++m_search;
}

bool KTPicOperateObj::requestPage(int page)
{
    DeviceIteminfo *device = m_device.data();
    if (device == nullptr || device->m_conn == nullptr || device->m_FaceParamSession == nullptr)
        return false;
    if (device->m_FaceParamSession != m_session) {
        // The session was opened again: what the old one owed will not come.
        m_pending.clear();
        m_session = device->m_FaceParamSession;
    }
    const QByteArray text = QJsonDocument(PlaybackPictures::sdkPageRequest(m_startTime, m_endTime, m_channels,
                                                                           m_typeBits, page))
                                .toJson(QJsonDocument::Compact);
    if (!device->sendFaceParamData(text.constData(), text.size()))
        return false;
    m_pending.append({m_search, page});
    while (m_pending.size() > kMaxPendingPages)
        m_pending.removeFirst();
    qCDebug(lcPlayback) << "picture page requested:" << page << "device" << device->ID;
    return true;
}

void KTPicOperateObj::customEvent(QEvent *event)
{
    if (static_cast<int>(event->type()) != DevOpCode::FaceParamSession)
        return;
    auto *message = static_cast<QDevDataEvent *>(event);
    // The session names its device as the event's user value.
    if (m_device == nullptr || message->user() != static_cast<void *>(m_device.data()))
        return;
    QJsonParseError error;
    const QByteArray text = QByteArray::fromRawData(message->data() != nullptr ? message->data() : "",
                                                    message->data() != nullptr ? message->length() : 0);
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    if (m_pending.isEmpty())
        return;  // nothing of ours is owed
    const Pending owed = m_pending.takeFirst();

    const QJsonObject root = document.object();
    const QString type = root.value(QLatin1String("msgType")).toString();
    const QJsonObject data = root.value(QLatin1String("data")).toObject();
    if (owed.search != m_search) {
        qCDebug(lcPlayback) << "picture page of an earlier search dropped";
        return;
    }
    m_pictures.clear();
    const QJsonValue result = data.value(QLatin1String("Result"));
    if (type != QLatin1String("PIC_getPicture") || !result.isDouble() || result.toDouble() != 0)
        return;
    const int count = data.value(QLatin1String("Count")).toInt();
    m_totalCount = count;
    emit updatePicPageCountReq(count);
    for (const QJsonValue &picture : data.value(QLatin1String("Picture")).toArray())
        m_pictures.append(picture.toObject());
    qCDebug(lcPlayback) << "picture page" << owed.page << "taken:" << m_pictures.size() << "of" << count;
    emit updatePlayBackPicForPageReq();
}

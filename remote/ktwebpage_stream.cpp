#include "remote/ktwebpage.h"

#include "comm/devbase.h"
#include "comm/devicebrandconfig.h"
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qpicdataevent.h"
#include "remote/ktwebserver.h"
#include "remote/ktwebview.h"
#include "remote/weblogging.h"
#include "remote/webpicturepacer.h"
#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace {

// The keep-alive looks at the stream this often, and resends a picture when
// the device has sent none for longer than the quiet gap.
constexpr int webKeepAliveIntervalMs = 500;
constexpr qint64 webQuietGapMs = 400;
// No picture of a live stream comes near this; a larger length is not a
// picture the page could show, and is not copied.
constexpr int32_t webMaxPictureBytes = 32 * 1024 * 1024;

QString webStreamName(int type)
{
    if (type == 0)
        return QStringLiteral("main stream");
    if (type == 2)
        return QStringLiteral("mobile stream");
    return QStringLiteral("sub stream");
}

// The time the page shows while the device is quiet: the local time of day,
// counted as if it were UTC, in microseconds, as the device's own picture
// times are.
quint64 webKeepAliveTimestamp()
{
    const QDateTime local = QDateTime::currentDateTime();
    const QDateTime wallClock(local.date(), local.time(), Qt::UTC);
    return quint64(wallClock.toMSecsSinceEpoch()) * 1000u;
}

} // namespace

void ktWebPage::startStream(int channel, int type)
{
    if (m_previewHandle != nullptr && channel == m_currentChannel) {
        // The picture server forgets its stream when a new client comes; a
        // new client asking for the channel that streams needs its own
        // header, or it would wait for pictures for ever.
        if (m_server != nullptr && !m_server->isStreaming())
            m_server->writeStreamHeader();
        return;
    }
    if (m_previewHandle != nullptr)
        stopStream();

    devBase *device = currentDevice();
    if (device == nullptr)
        return;
    if (channel < 0 || channel >= m_channelCount) {
        qCDebug(lcWebBridge) << "live picture: channel" << channel << "not among" << m_channelCount;
        return;
    }
    m_currentChannel = channel;
    m_streamType = pictureStreamType(channel, type);

    if (m_server != nullptr) {
        // A client already streaming keeps its one response: a second
        // header in the middle of its parts would be read as a picture.
        if (!m_server->isStreaming())
            m_server->writeStreamHeader();
        QPixmap none;
        m_server->swapLastPicture(none);
    }

    const QJsonObject options{{QStringLiteral("channel"), channel},
                              {QStringLiteral("stream type"), webStreamName(m_streamType)},
                              {QStringLiteral("auto connect"), true}};
    const QByteArray optionText = QJsonDocument(options).toJson(QJsonDocument::Compact);
    ++m_streamGeneration;
    StreamOpenRequest request;
    request.receiver = this;
    request.user = reinterpret_cast<void *>(m_streamGeneration);
    request.options = optionText.constData();
    request.frameCallback = &ktWebPage::onPreviewPicture;
    m_previewHandle = device->openPreview(&request);
    qCDebug(lcWebBridge) << "live picture: channel" << channel << "stream" << m_streamType
                         << (m_previewHandle != nullptr ? "open" : "refused");

    WebPicturePacer::restart();
    m_lastPictureMs = WebPicturePacer::now();

    if (m_keepAliveTimer == nullptr) {
        m_keepAliveTimer = new QTimer(this);
        m_keepAliveTimer->setInterval(webKeepAliveIntervalMs);
        connect(m_keepAliveTimer, &QTimer::timeout, this, &ktWebPage::keepPictureAlive);
    }
    m_keepAliveTimer->start();
}

void ktWebPage::stopStream()
{
    // Closed through the device object that holds it, online or not: a
    // session that dropped keeps its stream, which would come back with the
    // device. Without a device object the stream went with it.
    if (m_previewHandle != nullptr) {
        if (devBase *device = contextHolder()) {
            device->closePreview(m_previewHandle);
            qCDebug(lcWebBridge) << "close video";
        }
        m_previewHandle = nullptr;
    }
    if (m_server != nullptr) {
        QPixmap none;
        m_server->swapLastPicture(none);
    }
    if (m_keepAliveTimer != nullptr)
        m_keepAliveTimer->stop();
}

// The stream the channel can give: without a mobile stream the sub stream;
// BRAND_001's listed recorders keep their main stream.
int ktWebPage::pictureStreamType(int channel, int type) const
{
    const KTDevParamWrap *wrap = m_device != nullptr ? m_device->m_ParamWrap : nullptr;
    if (wrap == nullptr)
        return type;
    if (!wrap->supportMobileStream(channel))
        type = 1;
    if (Brands::customer001()
        && DeviceBrandConfig::relayMainStreamModels().contains(wrap->productName()))
        type = 0;
    return type;
}

// Runs on a device thread. Most pictures are dropped here, before anything is
// copied: only one every WebPicturePacer::PostGapMs goes on, for all pages.
void ktWebPage::onPreviewPicture(const uint8_t *data, int32_t length, int64_t timestamp, void *user)
{
    if (data == nullptr || length <= 0 || length > webMaxPictureBytes)
        return;
    if (!WebPicturePacer::tryPost(user))
        return;
    // Only a stream still open posts: closing it, or the page going, takes
    // its context out of the registry or clears the receiver.
    withStreamContext(user, [data, length, timestamp](DevCallbackContext *context) {
        auto *event = new QPicDataEvent(DevOpCode::DecodedPicture, data, length, context->user, nullptr);
        event->setValue(timestamp);
        QCoreApplication::postEvent(context->receiver, event);
    });
}

void ktWebPage::keepPictureAlive()
{
    if (m_blackPicture.isNull() || WebPicturePacer::now() - m_lastPictureMs <= webQuietGapMs)
        return;
    sendPictureTime(webKeepAliveTimestamp());
    if (m_server != nullptr)
        m_server->resendLastPicture(m_blackPicture);
}

void ktWebPage::showPicture(QEvent *event)
{
    const auto *picture = static_cast<const QPicDataEvent *>(event);
    // Posted by a stream that has been closed or replaced since: its channel
    // is not the one the page shows now.
    if (m_previewHandle == nullptr || reinterpret_cast<quintptr>(picture->user()) != m_streamGeneration)
        return;
    sendPictureTime(quint64(picture->value()));
    if (picture->data() == nullptr || picture->length() <= 0)
        return;
    m_lastPictureMs = WebPicturePacer::now();
    if (m_server != nullptr)
        m_server->onPictur(picture->data(), unsigned(picture->length()));
}

void ktWebPage::sendPictureTime(quint64 timestamp)
{
    if (m_webView == nullptr)
        return;
    const QJsonObject data{{QStringLiteral("timestamp"), QString::number(timestamp)}};
    m_webView->sendJson(QJsonObject{{QStringLiteral("msgID"), 2},
                                    {QStringLiteral("data"), QString::fromUtf8(QJsonDocument(data).toJson())}});
}

// The live pictures of the AI set-up tab: the stream of the page's channel,
// opened when an editor reports a channel and closed on a device change, the
// device's deletion and in the destructor; its pictures, paced to one per
// 200 ms on the device layer's thread, decoded on the GUI thread and handed
// to the current page as its drawing background.
#include "ai/setup/ktsetupwidget.h"

#include "ai/ailivestream.h"
#include "ai/faceidlogging.h"
#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdevparamwrap.h"
#include "core/outsidepicture.h"

#include <QImage>
#include <QPixmap>

#include <chrono>

namespace {

constexpr qint64 SetupPictureIntervalMs = 200;
constexpr int SetupPictureWidth = 320;
constexpr int SetupPictureHeight = 240;
// A picture larger than this is no camera snapshot the pages could use.
constexpr int SetupPictureMaxBytes = 16 * 1024 * 1024;

} // namespace

qint64 ktSetupWidget::pictureNow() const
{
    if (m_pictureClock)
        return m_pictureClock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ktSetupWidget::channelChangeSlot(QString curChannel)
{
    const int number = channelNumberOf(curChannel);
    if (number < 0)
        return;
    if (number == m_channelIndex + 1 || m_curDev == nullptr)
        return;
    // Channel 0 names no channel: the open video closes and none opens.
    m_channelIndex = number - 1;
    openLiveVideo(number - 1);
}

void ktSetupWidget::openLiveVideo(int channel)
{
    if (m_streamHandle != nullptr)
        closeLiveVideo();
    DeviceIteminfo *dev = m_curDev;
    bool main = false;
    const std::string optionText = AiLiveStream::options(dev, channel, &main);
    if (optionText.empty())
        return;
    devBase *connection = dev->m_conn;

    StreamOpenRequest request;
    request.receiver = this;
    request.user = this;
    request.options = optionText.c_str();
    request.frameCallback = &ktSetupWidget::livePictureCallback;
    // Set before the stream starts: its first picture may come before
    // openPreview returns.
    m_lastPictureTime.store(pictureNow());
    m_streamHandle = connection->openPreview(&request);
    if (m_streamHandle != nullptr)
        m_streamDev = dev;
    qCDebug(lcFaceId) << "open video: channel" << channel << (main ? "main" : "sub")
                      << (m_streamHandle != nullptr ? "open" : "refused");
}

void ktSetupWidget::closeLiveVideo()
{
    if (m_streamHandle == nullptr)
        return;
    // Through the device that opened the stream; a device object that went
    // with a logout took the stream with it.
    DeviceIteminfo *dev = m_streamDev;
    if (dev != nullptr && dev->m_conn != nullptr)
        dev->m_conn->closePreview(m_streamHandle);
    m_streamHandle = nullptr;
    m_streamDev = nullptr;
    qCDebug(lcFaceId) << "close video";
}

void ktSetupWidget::stopStream(qulonglong id)
{
    if (m_curDev != nullptr && m_curDev->ID == id)
        closeLiveVideo();
    else if (m_streamDev != nullptr && m_streamDev->ID == id)
        closeLiveVideo();
}

void ktSetupWidget::livePictureCallback(const uint8_t *data, int32_t length, int64_t value, void *context)
{
    Q_UNUSED(value)
    if (data == nullptr || length <= 0 || length > SetupPictureMaxBytes)
        return;
    // Under the registry's lock: a stream being closed waits for this call,
    // and a closed one finds no context, so the tab is alive here.
    withStreamContext(context, [data, length](DevCallbackContext *registered) {
        if (auto *tab = static_cast<ktSetupWidget *>(registered->user))
            tab->onLivePicture(data, length);
    });
}

void ktSetupWidget::onLivePicture(const uint8_t *data, int length)
{
    const qint64 now = pictureNow();
    qint64 last = m_lastPictureTime.load();
    // One picture per 200 ms per tab; of two threads at the same moment one
    // takes it.
    if (now - last <= SetupPictureIntervalMs || !m_lastPictureTime.compare_exchange_strong(last, now))
        return;
    const QByteArray picture(reinterpret_cast<const char *>(data), length);
    // Queued to the tab: a tab that has gone meanwhile takes its pending
    // calls with it.
    QMetaObject::invokeMethod(
        this, [this, picture] { showLivePicture(picture); }, Qt::QueuedConnection);
}

void ktSetupWidget::showLivePicture(const QByteArray &picture)
{
    // RSD and the schedule draw no picture.
    if (m_currentFunction < FuncFD || m_currentFunction > FuncLPD)
        return;
    const PageOps &ops = m_pages[m_currentFunction];
    if (!ops.setPicture)
        return;
    const QImage image =
        OutsidePicture::decode(picture, OutsidePicture::DevicePicture, QSize(SetupPictureWidth, SetupPictureHeight));
    if (image.isNull())
        return;
    const QImage scaled =
        image.scaled(SetupPictureWidth, SetupPictureHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    ops.setPicture(QPixmap::fromImage(scaled));
}

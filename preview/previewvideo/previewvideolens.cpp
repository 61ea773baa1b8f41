#include "preview/previewvideo/previewvideo.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "preview/ktpreview.h"
#include "preview/ptz/ptzrequests.h"
#include "sdk/wrapper_api.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstring>

namespace PreviewVideoLens {

// The camera's lens-mode page.
constexpr int lensParamMessage = 714;

QString indentedText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

AsyncJsonParamRequest jsonRequest(const QByteArray &text, WrapperStatusCallback callback, void *user)
{
    AsyncJsonParamRequest request;
    std::memset(&request, 0, sizeof request);
    request.data = text.constData();
    request.length = int32_t(text.size());
    request.callback = callback;
    request.user = user;
    return request;
}

} // namespace PreviewVideoLens

void PreviewVideo::queryLensState(KTPreview *page)
{
    DeviceIteminfo *device = session();
    if (m_pChannel == nullptr || m_pDev == nullptr || page == nullptr || device == nullptr)
        return;
    if (device->isIpc()) {
        const QJsonObject request{{QStringLiteral("data"), QString()},
                                  {QStringLiteral("type"), m_nChannelNo},
                                  {QStringLiteral("message"), PreviewVideoLens::lensParamMessage}};
        m_pDev->webGetParam(PreviewVideoLens::indentedText(request), PreviewVideoLens::lensParamMessage, page);
        return;
    }
    // One query at a time: a newer one replaces the one still pending.
    stopLensQuery();
    const QByteArray text = PtzRequests::compactText(QJsonObject{{QStringLiteral("msgType"),
                                                                  QStringLiteral("getAfocusInfo")}})
                                .toUtf8();
    AsyncJsonParamRequest request =
        PreviewVideoLens::jsonRequest(text, &KTPreview::PTZQueryCallBack, page->lensCallbackUser());
    m_lensQueryHandle = m_pDev->asyncQueryParamJson(&request);
}

void PreviewVideo::stopLensQuery()
{
    if (m_pDev != nullptr && m_lensQueryHandle != 0)
        m_pDev->stopAsyncParamJson(m_lensQueryHandle);
    m_lensQueryHandle = 0;
}

void PreviewVideo::stopLensRequests()
{
    stopLensQuery();
    if (m_pDev != nullptr && m_lensSetHandle != 0)
        m_pDev->stopAsyncParamJson(m_lensSetHandle);
    m_lensSetHandle = 0;
}

// A device that dropped takes no lens change: its device object keeps the
// requests and logs in again by itself, so a change queued now would reach
// the device after it is back. The session's connection state says so as
// soon as the drop is seen, while the device object may stay.
bool PreviewVideo::sessionConnected() const
{
    const DeviceIteminfo *device = m_pDevInfo.data();
    return device != nullptr && device->m_conn != nullptr && device->m_ConnState == 0;
}

void PreviewVideo::setLensParams(const QString &data)
{
    if (m_pChannel == nullptr || m_pDev == nullptr)
        return;
    if (!sessionConnected())
        return;
    const QJsonObject header{{QStringLiteral("message"), PreviewVideoLens::lensParamMessage},
                             {QStringLiteral("type"), m_nChannelNo},
                             {QStringLiteral("data"), QString()}};
    // The write goes out over the channel's record as the device holds it, so
    // the channel is read first on the same request thread; this cell takes
    // no lens reply, the page's own query shows the modes.
    m_pDev->webGetParam(PreviewVideoLens::indentedText(header), PreviewVideoLens::lensParamMessage, this);
    m_pDev->webSetParam(PreviewVideoLens::indentedText(header), data, PreviewVideoLens::lensParamMessage, this);
}

void PreviewVideo::setLensModes(KTPreview *page, int focusMode, int powerMode, int tdnaf)
{
    if (m_pChannel == nullptr || m_pDev == nullptr || page == nullptr || !sessionConnected())
        return;
    const QJsonObject channel{{QStringLiteral("Channel"), m_nChannelNo},
                              {QStringLiteral("FocusMode"), focusMode},
                              {QStringLiteral("PowerMode"), powerMode},
                              {QStringLiteral("TDNAF"), tdnaf}};
    const QJsonObject set{{QStringLiteral("msgType"), QStringLiteral("setAfocusInfo")},
                          {QStringLiteral("data"), QJsonObject{{QStringLiteral("Channel"), QJsonArray{channel}}}}};
    const QByteArray text = PtzRequests::compactText(set).toUtf8();
    AsyncJsonParamRequest request =
        PreviewVideoLens::jsonRequest(text, &KTPreview::PTZSetCallBack, page->lensCallbackUser());
    // Kept, so that the page can end it when it goes.
    m_lensSetHandle = m_pDev->asyncSetParamJson(&request);
}

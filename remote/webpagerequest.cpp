#include "remote/webpagerequest.h"

#include <QEvent>

WebPageRequest::WebPageRequest(QObject *parent, DeviceIteminfo *session, int timeoutMs, Answered answered,
                               Failed failed)
    : QObject(parent)
    , m_answered(std::move(answered))
    , m_failed(std::move(failed))
{
    connect(&m_wait, &DeviceReplyWait::failed, this, [this](DeviceFailure failure) {
        if (m_failed)
            m_failed(failure);
        deleteLater();
    });
    m_wait.start(session, timeoutMs);
}

void WebPageRequest::customEvent(QEvent *event)
{
    if (!m_wait.finish())
        return;
    if (m_answered)
        m_answered(event);
    deleteLater();
}

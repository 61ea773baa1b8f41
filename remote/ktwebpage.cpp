#include "remote/ktwebpage.h"

#include "comm/deviceiteminfo.h"

#include <QCloseEvent>
#include <QResizeEvent>

ktWebPage::ktWebPage(QWidget *parent)
    : QWidget(parent)
    , m_parentWidget(parent)
{
}

ktWebPage::~ktWebPage() = default;

void ktWebPage::setDevice(DeviceIteminfo *device)
{
    m_device = device;
}

void ktWebPage::startPage(int, const QString &, const QString &, int)
{
}

void ktWebPage::stopPendingRequest()
{
}

void ktWebPage::suspendStreams(bool hidden)
{
    m_streamsSuspended = hidden;
}

void ktWebPage::pageLoadStart()
{
}

void ktWebPage::reqOpenNewUrl(QString)
{
}

void ktWebPage::upgradeWebRsp()
{
}

void ktWebPage::handleCookieAdded(QNetworkCookie)
{
}

void ktWebPage::recvCloseAllStream()
{
    releaseDeviceSessions();
}

void ktWebPage::closeEvent(QCloseEvent *event)
{
    emit webPageClose();
    QWidget::closeEvent(event);
}

void ktWebPage::resizeEvent(QResizeEvent *event)
{
    SendChangeSize(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}

void ktWebPage::releaseDeviceSessions()
{
}

void ktWebPage::setDeviceCookie(const QString &, const QByteArray &, const QString &, int)
{
}

void ktWebPage::onLoadTimeout()
{
}

void ktWebPage::closeWaitingDialog()
{
}

// The device object is read again before each device operation: a session
// that went offline has none, and a later login makes a new one.
devBase *ktWebPage::currentDevice() const
{
    if (m_device == nullptr || !m_device->isOnline())
        return nullptr;
    return m_device->m_conn;
}

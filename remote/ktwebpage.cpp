#include "remote/ktwebpage.h"

ktWebPage::ktWebPage(QWidget *parent)
    : QWidget(parent)
{
}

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

void ktWebPage::SendChangeSize(int, int)
{
}

#include "devices/widget_device_online.h"

#include <QTimer>

// Placeholder until the page is built.
Widget_Device_Online::Widget_Device_Online(QWidget *parent)
    : QWidget(parent), m_searchingTimer(new QTimer(this))
{
}

Widget_Device_Online::~Widget_Device_Online() = default;

bool Widget_Device_Online::isSearchIdle() const { return !m_searchingTimer->isActive(); }
QPoint Widget_Device_Online::tableCenter() const { return QPoint(); }
void Widget_Device_Online::markRowsAdded() {}
void Widget_Device_Online::setReplyWaitInterval(int) {}
void Widget_Device_Online::setSearchTimeouts(int, int) {}
void Widget_Device_Online::refresh() {}
void Widget_Device_Online::SearchTimeout() {}
void Widget_Device_Online::recv_search(QByteArray) {}
void Widget_Device_Online::dispatchHttpResp(QString, int, void *, int, QJsonObject) {}
void Widget_Device_Online::OnBtnAddDeviceClicked() {}
void Widget_Device_Online::OnBtnFilterSearchClicked() {}
void Widget_Device_Online::AddDeviceRespone(int) {}
void Widget_Device_Online::sortByColumnRes(int) {}
void Widget_Device_Online::customEvent(QEvent *) {}
void Widget_Device_Online::startSearch() { m_searchingTimer->start(500); }
void Widget_Device_Online::showSearchFinished() { m_searchingTimer->stop(); }
void Widget_Device_Online::clearResults() {}

#include "remote/ktwebpage.h"

#include <QEvent>

void ktWebPage::pageLoadFinished(bool)
{
}

void ktWebPage::recvFromWeb(QString)
{
}

void ktWebPage::connectStatus(int)
{
}

void ktWebPage::faceWebReq(QJsonObject)
{
}

void ktWebPage::LoginRspToWeb(bool)
{
}

void ktWebPage::AlarmRpt(quint16, void *, uint)
{
}

void ktWebPage::faceLinkStatusRsp(QJsonObject)
{
}

void ktWebPage::faceWebParamRsp(QDevDataEvent *)
{
}

void ktWebPage::sendSyncJsonRsp(QDevDataEvent *)
{
}

void ktWebPage::writeFileSlot(int, Json::Value)
{
}

void ktWebPage::SendChangeSize(int, int)
{
}

void ktWebPage::customEvent(QEvent *event)
{
    if (event->type() == QEvent::Type(1037))
        showPicture(event);
}

void ktWebPage::sendWebMessage(int, unsigned, const Json::Value *, int)
{
}

void ktWebPage::sendParamError(int, int)
{
}

bool ktWebPage::chooseSaveFile(int, const Json::Value &, QString &)
{
    return true;
}

void ktWebPage::loadDeviceInfo()
{
}

#include "devices/widget_device_online.h"

// Placeholder until the changes of found devices are built.
void Widget_Device_Online::EidtedDevInfoRespone(int) {}
void Widget_Device_Online::GetP2PIDInfoRespone(int) {}
void Widget_Device_Online::ModifyOnlineDevRespone(DEV_INFO_S *) {}
void Widget_Device_Online::encodeModify_net(std::string, QString, QString, DEV_INFO_S *) {}
void Widget_Device_Online::timeOut() {}
void Widget_Device_Online::onRecoverPwdClicked(int) {}
void Widget_Device_Online::stopWaiting() {}
void Widget_Device_Online::hasSetPwd(const multicast::DecReply_SetPassword &) {}
void Widget_Device_Online::hasUdpInfo(const multicast::DecReply_UpdateInfo &) {}
void Widget_Device_Online::handleRecoveryReply(int, int, DEV_INFO_S *, const QJsonObject &) {}

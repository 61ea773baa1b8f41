#pragma once

#include "devices/ktmodel_base.h"

#include <QString>

#include <string>

class QJsonObject;
struct DEV_INFO_S;

// One row of the found-device table: what the table shows of a found device,
// whether it is configured already and whether the user checked it for adding.
class KTEquipment : public KTModel_Base
{
    Q_OBJECT
public:
    explicit KTEquipment(QObject *parent = nullptr);

    // Copies the fields the table shows; added is left to the caller.
    void copyFrom(const DEV_INFO_S &record);
    // "Unknown" without a type word; else by bits 40 to 43: 3 NVR, 4 IPC,
    // 7 SWITCH, any other DVR.
    QString deviceKindText() const;
    static QString deviceKindText(quint64 typeWord);
    // What the device information of the camera's logged-in session tells
    // (an ONVIF camera's: model, MAC address, firmware version, channels and
    // the type word by channels), over what the LAN search could not say.
    // True when the row changed.
    bool takeOnvifDeviceInfo(const QJsonObject &info);

    bool m_bAdded = false;
    qint64 m_ProtocolType = 0;
    quint16 m_MediaPort = 0;
    quint16 m_WebPort = 0;
    int m_ChannelNum = 0;
    int m_AnalogChannelNum = 0;
    quint16 m_LoginType = 0;
    QString m_Ip;
    QString m_User;
    QString m_Password;
    QString m_P2PID;
    QString m_Name;
    QString m_Mac;
    QString m_Version;
    // The model text the search or the device information named.
    QString m_Model;
    QString m_NetworkMode;
    bool m_bCheckedForAdd = false;
    bool m_bHttpSupport = false;
    bool m_bActivated = true;
    bool m_bPasswordEnc = false;
    std::string m_DevId;
    std::string m_DevKey;
    bool m_bSupportModifyNet = true;
    quint64 m_DevTypeULL = 0;
    bool m_bSupportRecoverPwd = false;
    bool m_bUseRecoverPwd = false;
    bool m_bFirstLogin = false;
};

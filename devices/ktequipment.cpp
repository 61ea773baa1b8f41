#include "devices/ktequipment.h"

#include "services/dev_info_s.h"

KTEquipment::KTEquipment(QObject *parent)
    : KTModel_Base(1, parent)
{
}

void KTEquipment::copyFrom(const DEV_INFO_S &record)
{
    m_ProtocolType = record.protocol;
    m_MediaPort = record.media_port;
    m_WebPort = record.web_port;
    m_ChannelNum = record.channel_num;
    m_AnalogChannelNum = record.analog_channel_num;
    m_Ip = record.ip;
    m_User = record.user;
    m_Password = record.password;
    m_P2PID = record.p2p_id;
    m_Name = record.name;
    m_Mac = record.mac;
    m_Version = record.version;
    m_NetworkMode = record.network_mode;
    m_bHttpSupport = record.http_support;
    m_bActivated = record.activated;
    m_bPasswordEnc = record.password_enc;
    m_DevId = record.dev_id;
    m_DevKey = record.dev_key;
    m_bSupportModifyNet = record.support_modify_net;
    m_DevTypeULL = record.dev_type_ull;
    m_bSupportRecoverPwd = record.support_recover_password;
    m_bUseRecoverPwd = record.use_recover_password;
    m_bFirstLogin = record.first_login_flag;
}

QString KTEquipment::deviceKindText() const
{
    return deviceKindText(m_DevTypeULL);
}

QString KTEquipment::deviceKindText(quint64 typeWord)
{
    if (typeWord == 0)
        return QStringLiteral("Unknown");
    switch ((typeWord >> 40) & 0xF) {
    case 3:
        return QStringLiteral("NVR");
    case 4:
        return QStringLiteral("IPC");
    case 7:
        return QStringLiteral("SWITCH");
    default:
        return QStringLiteral("DVR");
    }
}

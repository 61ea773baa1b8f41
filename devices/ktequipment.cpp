#include "devices/ktequipment.h"

#include "services/dev_info_s.h"

#include <QJsonObject>
#include <QJsonValue>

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
    m_Model = record.dev_type;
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

bool KTEquipment::takeOnvifDeviceInfo(const QJsonObject &info)
{
    bool changed = false;
    // The ONVIF library puts the camera's model where the maker's devices
    // have their name: an ONVIF camera has no name of its own.
    const struct {
        const char *key;
        QString KTEquipment::*field;
    } texts[] = {{"DeviceName", &KTEquipment::m_Model},
                 {"MacAddr", &KTEquipment::m_Mac},
                 {"DevVer", &KTEquipment::m_Version}};
    for (const auto &text : texts) {
        const QString value = info.value(QLatin1String(text.key)).toString().trimmed();
        if (!value.isEmpty() && this->*text.field != value) {
            this->*text.field = value;
            changed = true;
        }
    }
    // A byte of the record: 0 to 255.
    const int channels = info.value(QStringLiteral("ChannelNum")).toInt();
    if (channels > 0 && channels <= 255 && channels != m_ChannelNum) {
        m_ChannelNum = channels;
        changed = true;
    }
    // Two 32-bit words; anything else is no type word.
    const auto word = [&info](const char *key) {
        const double value = info.value(QLatin1String(key)).toDouble(-1);
        return value >= 0 && value <= 4294967295.0 ? quint64(value) : quint64(0);
    };
    const quint64 high = word("HighType");
    const quint64 typeWord = (high << 32) | word("LowType");
    if (high != 0 && typeWord != m_DevTypeULL) {
        m_DevTypeULL = typeWord;
        changed = true;
    }
    return changed;
}

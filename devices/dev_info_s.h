#pragma once

#include <QString>
#include <QStringList>

#include <string>

// One device found on the local network, by a device SDK's LAN search or by
// the multicast search. A plain record; a new one counts as activated and
// changeable.
struct DEV_INFO_S
{
    QString ip;
    QString original_ip;
    QString p2p_id;
    QString mac;
    QString dns1;
    QString dns2;
    QString version;
    QString name;
    QString dev_type;
    QString netmask;
    QString gateway;
    QString user;
    QString password;
    QString network_mode;
    quint16 media_port = 0;
    quint16 web_port = 0;
    quint16 protocol = 0;
    qint32 channel_num = 0;
    qint32 analog_channel_num = 0;
    quint64 dev_type_ull = 0;
    bool http_support = false;
    bool activated = true;
    std::string dev_id;
    std::string dev_key;
    bool support_modify_net = true;
    bool support_recover_password = false;
    bool use_recover_password = false;
    bool password_enc = false;
    bool first_login_flag = false;
    qint32 pwd_min_len = 0;
    qint32 pwd_max_len = 0;
    qint32 pwd_class_num = 0;
    QStringList pwd_classes;
    QString pwd_special_chars;
};

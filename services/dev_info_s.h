#pragma once

#include <QByteArray>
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

// Fills record from one result of a device SDK's LAN search, the JSON object
// text the search object posts: "media port", "web port", "channel number",
// "analogy channel number", "ip", "p2p id", "dns1", "dns2", "mac addr",
// "device name", "device version", "gateway", "netmask", "network mode",
// "device type" (into dev_type: the model text) and "device type ull". A missing member, one of another type or a number out
// of its field's range leaves the field at its default; "device type ull" is
// read exactly, all 64 bits, from a number or a text of decimal digits.
// Nothing else of the record changes: a web port 0 stays 0 and the protocol
// is the caller's. False, and the record untouched, when the text is not a
// non-empty JSON object: that is how the search tells its end.
bool readSdkSearchResult(const QByteArray &text, DEV_INFO_S *record);

#include "services/dev_info_s.h"

#include "comm/lansearchanswer.h"

bool readSdkSearchResult(const QByteArray &text, DEV_INFO_S *record)
{
    LanSearchAnswer answer;
    if (record == nullptr || !lansearchanswer::read(text, &answer))
        return false;
    record->media_port = answer.mediaPort;
    record->web_port = answer.webPort;
    record->channel_num = answer.channels;
    record->analog_channel_num = answer.analogChannels;
    record->ip = answer.ip;
    record->p2p_id = answer.p2pId;
    record->dns1 = answer.dns1;
    record->dns2 = answer.dns2;
    record->mac = answer.mac;
    record->name = answer.name;
    record->version = answer.version;
    record->dev_type = answer.model;
    record->gateway = answer.gateway;
    record->netmask = answer.netmask;
    record->network_mode = answer.networkMode;
    record->dev_type_ull = answer.typeWord;
    return true;
}

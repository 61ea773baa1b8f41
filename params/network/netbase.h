#pragma once

#include "params/connectionstate.h"
#include "params/cparambase.h"
#include "params/network/networkrecords.h"

#include <json/value.h>

#include <string>

// Basic network settings (message and parameter 511): addresses, ports,
// DHCP, PPPoE, mobile and wireless dial-up, UPnP and port mapping,
// switch-side addresses. One page of the user interface also shows the IPv6
// addresses (parameter 600) and three fields of the RTSP service (548), so
// the page reads and writes those too.
//
// Which dial-up credentials a set takes follows "NetworkMode", else
// "curPage": PPPoE (1), mobile (3, or page 2) or wireless (4, or page 3);
// the others keep what the device holds. The IPv6 record is written only
// while the device's IPv6 switch is on. A set writes 548 and 600 only when
// this connection's last get read them, so a failed read never wipes the
// RTSP user, password and switch.
class NetBase : public CParamBase
{
public:
    NetBase();
    ~NetBase() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    // The page's JSON; `ipv6` and `rtsp` are null when they were not read.
    static Json::Value recordToJson(const NetBaseRecord &base, const NetIpv6Record *ipv6, const RtspRecord *rtsp);
    // False when the object holds a value of the wrong kind. `ipv6` and
    // `rtsp` are written when not null.
    static bool writeRecord(const Json::Value &object, NetBaseRecord *base, NetIpv6Record *ipv6, RtspRecord *rtsp);

private:
    static constexpr int32_t paramId = 511;
    static constexpr int32_t ipv6ParamId = 600;
    static constexpr int32_t rtspParamId = 548;

    struct State
    {
        bool valid = false;
        bool ipv6Read = false;
        bool rtspRead = false;
        NetBaseRecord base{};
        NetIpv6Record ipv6{};
        RtspRecord rtsp{};
    };
    ConnectionState<State> m_state{this};
};

#pragma once

// A P2P tunnel to a device named by address or P2P id, without a login: the
// network library opens a local port that reaches the device, and the tunnel's
// states reach the caller as {"status": ...} texts ("success" with "port").
// The tunnel has no owner connection: the caller stops and deletes it.

#include "sdk/maker/base_instance.h"

#include <ktnet/ktnet_records.h>

#include <string>

class p2p_tunnel : public base_instance
{
public:
    p2p_tunnel();
    ~p2p_tunnel() override;

    // 0 started, -3 the request does not parse, -1 the library refused.
    int32_t start(const char *json, WrapperStatusCallback callback, void *user);
    int32_t stop() override;

    // The "p2p type" code of a tunnel ("kt" is 0 here, unlike the login's).
    static uint32_t p2pTypeCode(const std::string &text);

private:
    static void onTunnelState(const P2PTunnelStateRecord *state);

    KTNetHandle m_tunnel = 0;
};

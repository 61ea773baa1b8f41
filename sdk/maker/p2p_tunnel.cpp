#include "sdk/maker/p2p_tunnel.h"

#include "sdk/maker/wrapper_log.h"
#include "sdk/session_reports.h"
#include "sdk/wrapper_json.h"

#include <ktnet/ktnet.h>

p2p_tunnel::p2p_tunnel()
    : base_instance(nullptr, InstanceP2pTunnel, instanceKindName(InstanceP2pTunnel))
{
}

p2p_tunnel::~p2p_tunnel()
{
    stop();
}

uint32_t p2p_tunnel::p2pTypeCode(const std::string &text)
{
    static const struct
    {
        const char *text;
        uint32_t code;
    } kCodes[] = {{"ip", 0},       {"id", 1},           {"tutk", 2},         {"brand001", 4},
                  {"vv", 5},       {"ktvv", 7},         {"shangyun v2", 9},  {"brand081", 10},
                  {"brand003 ur", 11}, {"brand148", 12}, {"brand011", 21},   {"ddns", 23}};
    for (const auto &entry : kCodes) {
        if (text == entry.text)
            return entry.code;
    }
    return 0;
}

int32_t p2p_tunnel::start(const char *json, WrapperStatusCallback callback, void *user)
{
    stop();
    Json::Value request;
    if (!wrapperjson::parse(json, &request)) {
        wrapperLogLine("[%s] call <p2p_tunnel start> error:kt_parse_json_error\n", m_nameText.c_str());
        return -3;
    }
    setStatusTarget(callback, user);
    m_nameText = wrapperjson::stringMember(request, "ip or id");
    m_value = int32_t(wrapperjson::intMember(request, "media port"));
    const std::string ddns = wrapperjson::stringMember(request, "ddns id server addr");

    P2PTunnelRecord record{};
    record.Address = m_nameText.c_str();
    record.MediaPort = m_value;
    record.P2PType = p2pTypeCode(wrapperjson::stringMember(request, "p2p type"));
    record.DdnsServer = ddns.empty() ? nullptr : ddns.c_str();
    record.StateCallback = onTunnelState;
    record.User = this;
    {
        // A state that the library reports before the flag is set waits here.
        const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
        m_tunnel = KTNetStartP2PTunnel(&record);
        if (m_tunnel)
            setRunning();
    }
    wrapperLogLine("[%s] call <p2p_tunnel start> result:%s\n", m_nameText.c_str(), m_tunnel ? "success" : "fail");
    return m_tunnel ? 0 : -1;
}

int32_t p2p_tunnel::stop()
{
    if (!isRunning() && !m_tunnel)
        return 0;
    clearRunningFlag();
    if (m_tunnel)
        KTNetStopP2PTunnel(&m_tunnel);
    m_tunnel = 0;
    forgetCallerCallbacks();
    wrapperLogLine("[%s] call <p2p_tunnel stop> result:success\n", m_nameText.c_str());
    return 0;
}

void p2p_tunnel::onTunnelState(const P2PTunnelStateRecord *state)
{
    if (!state || !state->User)
        return;
    auto *tunnel = static_cast<p2p_tunnel *>(state->User);
    const std::string report = sessionreports::tunnelReport(*state);
    tunnel->reportToCaller(report.c_str());
}

extern "C" void *wrapperStartP2pTunnel(const char *json, WrapperStatusCallback callback, void *user)
{
    auto *tunnel = new p2p_tunnel;
    if (tunnel->start(json, callback, user) != 0) {
        // Stopped before it goes, whatever the start left behind.
        tunnel->stop();
        delete tunnel;
        return nullptr;
    }
    return tunnel;
}

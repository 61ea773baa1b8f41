#pragma once

// The JSON pass-through page (message 429): device settings that travel as
// JSON documents. A query hands the request text to the device and answers
// its reply unchanged; a set hands the text over synchronously, or, with
// "Async": true, starts it and reports its outcome later through the
// connection's notification (code 35, kind 5).
//
// A pending asynchronous set belongs to its connection: it refuses that
// connection's further sets (-3) until its completion, a failed start or the
// connection's logout clears it. The completion runs on the login's thread,
// possibly while another call holds the page lock and waits for that very
// thread, so the pending state has a small lock of its own that is never
// held across a library call.

#include "params/cparambase.h"

#include <map>
#include <mutex>
#include <string>

class JsonPage : public CParamBase
{
public:
    static constexpr int32_t paramId = 429;

    JsonPage();
    ~JsonPage() override;

    // The device's reply text, or "err" (empty or non-JSON request, no reply).
    std::string queryWithArg(std::string request) override;
    // 1 done, 0 failure, -1 asynchronous set started, -2 not started, -3 an
    // asynchronous set of this connection is still pending.
    int setParam(std::string request) override;
    void loginEnded(ParamConnection *ended) override;

    // Whether an asynchronous set of the connection is pending.
    bool setPending(ParamConnection *device);

    // The completion of a set (JsonDoneCallback), user: the page.
    static void onSetDone(KTNetHandle request, const char *reply, int32_t result, void *user);

private:
    static void onQueryReply(const char *reply, uint32_t length, void *user);
    void completeSet(KTNetHandle request, const char *reply);

    // The last query's reply per connection.
    ConnectionState<std::string> m_reply{this};

    // Under m_pendingLock: the pending asynchronous set of each connection,
    // the connection whose set is in the library right now (the page lock
    // allows one), and a completion that came before its start returned.
    std::mutex m_pendingLock;
    std::map<ParamConnection *, KTNetHandle> m_pending;
    ParamConnection *m_inFlight = nullptr;
    KTNetHandle m_doneBeforeStart = 0;
};

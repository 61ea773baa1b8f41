#pragma once

#include "ktwakeevent.h"

#include <ktnet/ktnet.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// One HTTP request of KTNetStartHttpClient on a thread of its own: connects,
// sends, reads the answer up to the time-out and reports it once.
class KtHttpClient : public std::enable_shared_from_this<KtHttpClient>
{
public:
    struct Url
    {
        std::string host;
        int port = 80;
        std::string target; // path and query
    };
    // Splits a plain "http://" URL; false for anything else.
    static bool parseUrl(const std::string &text, Url &url);

    KtHttpClient(const Url &url, const HttpClientRecord &request, int timeoutMs);
    ~KtHttpClient();
    KtHttpClient(const KtHttpClient &) = delete;
    KtHttpClient &operator=(const KtHttpClient &) = delete;

    bool start();
    // Lets the thread report; until then it only works.
    void releaseReport();
    // Synchronous, see KTNetStopHttpClient.
    void stop();

    // The time-out of new requests (ZELVO_KTNET_HTTP_TIMEOUT_MS or 10 s).
    static int timeoutFromEnvironment();

private:
    void run();
    // The answer as the callback gets it: empty on the time-out.
    std::string exchange(int &httpCode, std::int64_t &bodyLength);
    void report(const std::string &text, int httpCode, std::int64_t bodyLength);

    Url m_url;
    std::string m_body;
    bool m_post;
    KTNetHttpResponseCallback m_callback;
    void *m_user;
    int m_timeoutMs;
    KtWakeEvent m_wake;
    std::atomic<bool> m_stopping{false};
    std::mutex m_releaseMutex;
    std::condition_variable m_releaseSignal;
    bool m_released = false;
    std::thread m_thread;
    std::mutex m_joinMutex;
};

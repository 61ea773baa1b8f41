#pragma once

// The wrapper's HTTP client instance: one plain-HTTP GET on a thread of its
// own, answered once through a status callback. It belongs to no connection.

#include "sdk/base_instance.h"
#include "sdk/wrapper_api.h"

#include <atomic>
#include <string>
#include <thread>

class wrapper_http_client : public base_instance
{
public:
    // Time the whole request may take, connection included.
    static constexpr int TimeoutMs = 10000;

    wrapper_http_client(const std::string &url, WrapperStatusCallback callback, void *user);
    ~wrapper_http_client() override;

    // Starts the request; false for a URL that is not plain HTTP with a host.
    bool start();
    // Waits for the request thread; no callback runs once it has returned.
    int32_t stop() override;

private:
    void run();
    void answer(const std::string &json);

    std::string m_url;
    WrapperStatusCallback m_callback;
    void *m_user;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
};

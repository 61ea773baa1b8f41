#pragma once

// The wrapper's HTTP client instance: one request ({"http_method", "url",
// "post_data"}) run by the network library, whose answer reaches the caller's
// callback once. It belongs to no connection.

#include "sdk/maker/base_instance.h"
#include "sdk/wrapper_api.h"

#include <ktnet/ktnet_records.h>

class wrapper_http_client : public base_instance
{
public:
    wrapper_http_client();
    ~wrapper_http_client() override;

    // Starts the request: 0, -3 when the text is not JSON, -1 when the
    // library refuses it. The callback gets the library's answer text and
    // user.
    int32_t start(const char *json, WrapperStatusCallback callback, void *user);
    // Synchronous: once it returns, the callback does not run any more.
    int32_t stop() override;

    // "get" gives 0, any other text or none 1 (POST).
    static uint8_t methodCode(const std::string &method);

private:
    static void onResponse(const HttpClientResponseRecord *response, int32_t httpCode, int64_t bodyLength);

    KTNetHandle m_request = 0;
    WrapperStatusCallback m_callback = nullptr; // the instance lock
    void *m_user = nullptr;
};

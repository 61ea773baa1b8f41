#include "sdk/maker/wrapper_http_client.h"

#include "sdk/maker/wrapper_log.h"
#include "sdk/wrapper_json.h"

#include <ktnet/ktnet.h>

#include <cstring>
#include <mutex>

wrapper_http_client::wrapper_http_client()
    : base_instance(nullptr, InstanceHttpClient, instanceKindName(InstanceHttpClient))
{
}

wrapper_http_client::~wrapper_http_client()
{
    stop();
}

uint8_t wrapper_http_client::methodCode(const std::string &method)
{
    return method == "get" ? 0 : 1;
}

int32_t wrapper_http_client::start(const char *json, WrapperStatusCallback callback, void *user)
{
    stop();
    Json::Value request;
    if (!wrapperjson::parse(json, &request)) {
        wrapperLogLine("[%s] call <kt_wrapper_http_client start> error:kt_parse_json_error\n", m_nameText.c_str());
        return -3;
    }
    const std::string url = wrapperjson::stringMember(request, "url");
    const Json::Value &postValue = wrapperjson::member(request, "post_data");
    const std::string postData = postValue.isString() ? postValue.asString() : std::string();

    HttpClientRecord record;
    std::memset(&record, 0, sizeof record);
    record.Url = url.c_str();
    record.PostData = postValue.isString() ? postData.c_str() : nullptr;
    record.Method = methodCode(wrapperjson::stringMember(request, "http_method"));
    record.ResponseCallback = &wrapper_http_client::onResponse;
    record.User = this;

    bool started = false;
    {
        // Held until the flag is set: an answer waits for it.
        const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
        m_callback = callback;
        m_user = user;
        m_request = KTNetStartHttpClient(&record);
        started = m_request != 0;
        if (started)
            setRunning();
    }
    wrapperLogLine("[%s] call <kt_wrapper_http_client start> result:%s\n", m_nameText.c_str(),
                   started ? "success" : "fail");
    return started ? 0 : -1;
}

int32_t wrapper_http_client::stop()
{
    if (!isRunning() && m_request == 0)
        return 0;
    clearRunningFlag();
    KTNetStopHttpClient(&m_request);
    m_request = 0;
    {
        const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
        m_callback = nullptr;
        m_user = nullptr;
    }
    wrapperLogLine("[%s] call <kt_wrapper_http_client stop> result:success\n", m_nameText.c_str());
    return 0;
}

void wrapper_http_client::onResponse(const HttpClientResponseRecord *response, int32_t, int64_t)
{
    if (!response || !response->User)
        return;
    auto *instance = static_cast<wrapper_http_client *>(response->User);
    instance->reportWhileRunning([&] {
        if (instance->m_callback && response->Text)
            instance->m_callback(response->Text, instance->m_user);
    });
}

extern "C" void *wrapperCreateHttpClient(const char *json, WrapperStatusCallback callback, void *user)
{
    auto *client = new wrapper_http_client;
    if (client->start(json, callback, user) != 0) {
        client->stop();
        delete client;
        return nullptr;
    }
    return client;
}

#pragma once

// Remote tests and commands of a connection: the JSON request of a test type
// becomes the test's parameter record and goes to the network library; the
// device's reply record becomes the JSON result that reaches the connection's
// remote-test callback (wrapperNotifyJson, kind 7).
//
// One per connection, created and deleted with it. Results arrive on the
// library's login thread; they stop with the login (logout stops it before the
// connection, and with it this object, goes).

#include <ktnet/ktnet_records.h>

#include <json/value.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class wrapper_connection;

class CParamRemoteTest
{
public:
    explicit CParamRemoteTest(wrapper_connection *owner);
    virtual ~CParamRemoteTest();

    CParamRemoteTest(const CParamRemoteTest &) = delete;
    CParamRemoteTest &operator=(const CParamRemoteTest &) = delete;

    // Starts the test: positive when the library started it (the stop of
    // type 412 counts as a test), 0 or below when it refused; -1 without an
    // owner connection.
    int32_t run(int32_t testType, const Json::Value &request);

    // The library's result callback (user: the test object). 1 when a
    // result was sent, 0 when the reply was dropped.
    static int32_t onResult(int32_t testType, const uint8_t *reply, uint32_t length, void *user);

    int32_t testId() const { return m_testId; }

    // What a test sends: the request record, the parameter record it points
    // to and which call makes it. Built without side effects, for run() and
    // for tests.
    enum Call { Plain, StartEx, StopEx };
    struct Request
    {
        KTNetRemoteTestRequest record{};
        std::vector<uint8_t> param;
        Call call = Plain;
    };
    static Request buildRequest(int32_t testType, const Json::Value &json);
    // The JSON of a reply (null reply: a null value).
    static Json::Value replyJson(int32_t testType, const uint8_t *reply, uint32_t length);

private:
    wrapper_connection *m_owner;
    std::atomic<int32_t> m_testId{0};
};

// The remote test entry: a test or command of a connection's device.
#include "sdk/wrapper_api.h"

#include "sdk/maker/remote_test.h"
#include "sdk/maker/wrapper_connection.h"
#include "sdk/wrapper_json.h"

#include <mutex>

extern "C" {

int32_t wrapperRemoteTest(void *connectionHandle, int32_t testType, const char *json,
                          WrapperRemoteTestCallback callback, void *user)
{
    auto *connection = static_cast<wrapper_connection *>(connectionHandle);
    if (!connection)
        return -4;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    {
        // Results read the receiver under this lock on the library's threads.
        const std::lock_guard<std::recursive_mutex> guard(connection->stateLock);
        connection->remoteTestCallback = callback;
        connection->remoteTestUser = user;
    }
    // Every type that starts a test answers a positive value: a refused
    // start, also of the tests with an id, is a failure the caller hears of
    // now rather than a result that never comes.
    return connection->remoteTest->run(testType, request) > 0 ? 0 : -1;
}

} // extern "C"

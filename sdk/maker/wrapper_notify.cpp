#include "sdk/maker/wrapper_notify.h"

#include "sdk/maker/wrapper_connection.h"
#include "sdk/wrapper_json.h"

#include <mutex>
#include <string>

void wrapperNotifyJson(wrapper_connection *connection, int32_t code, int32_t kind, const Json::Value &value)
{
    if (!connection)
        return;
    // Held while the receiver runs, as for status reports: a logout clearing
    // the receivers under it knows none is still being called.
    const std::lock_guard<std::recursive_mutex> guard(connection->stateLock);
    WrapperRemoteTestCallback receiver = nullptr;
    void *user = nullptr;
    if (kind == 7 && connection->remoteTestCallback) {
        receiver = connection->remoteTestCallback;
        user = connection->remoteTestUser;
    } else if (code == 35 && kind == 5 && connection->pageReplyCallback) {
        receiver = connection->pageReplyCallback;
        user = connection->pageReplyUser;
    }
    if (!receiver)
        return;
    const std::string text = wrapperjson::write(value);
    receiver(code, text.c_str(), user);
}

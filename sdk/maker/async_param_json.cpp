#include "sdk/maker/async_param_json.h"

#include "sdk/maker/wrapper_connection.h"

#include <ktnet/ktnet.h>

#include <cstring>
#include <mutex>
#include <set>

namespace asyncparamjson {

namespace {

// The caller's callback of a started set, until the library completes it or
// the login ends.
struct SetContext
{
    WrapperStatusCallback callback = nullptr;
    void *user = nullptr;
    wrapper_connection *connection = nullptr;
};

struct SetRegistry
{
    std::mutex mutex;
    std::set<SetContext *> open;
};

SetRegistry &sets()
{
    static SetRegistry registry;
    return registry;
}

void onSetDone(KTNetHandle, const char *reply, int32_t, void *user)
{
    auto *context = static_cast<SetContext *>(user);
    {
        SetRegistry &registry = sets();
        const std::lock_guard<std::mutex> guard(registry.mutex);
        if (registry.open.erase(context) == 0)
            return;
    }
    if (context->callback)
        context->callback(reply, context->user);
    delete context;
}

bool usableText(const AsyncJsonParamRequest &request)
{
    return request.length >= 0 && (request.data || request.length == 0);
}

} // namespace

int32_t query(wrapper_connection &connection, const AsyncJsonParamRequest &request)
{
    const KTNetHandle login = connection.currentHandle();
    if (login == 0 || !usableText(request))
        return 0;
    AsyncJsonQueryRecord record;
    std::memset(&record, 0, sizeof record);
    record.ParamId = request.messageId;
    record.Text = request.data;
    record.TextLength = uint32_t(request.length);
    record.ReplyCallback = request.callback;
    record.User = request.user;
    record.Flag = request.flag;
    return KTNetAsyncStartQueryParamJson(login, &record);
}

int32_t set(wrapper_connection &connection, const AsyncJsonParamRequest &request)
{
    const KTNetHandle login = connection.currentHandle();
    if (login == 0 || !usableText(request))
        return 0;
    auto *context = new SetContext{request.callback, request.user, &connection};
    SetRegistry &registry = sets();
    {
        const std::lock_guard<std::mutex> guard(registry.mutex);
        registry.open.insert(context);
    }
    JsonSetRecord record;
    std::memset(&record, 0, sizeof record);
    record.paramId = request.messageId;
    record.text = request.data;
    record.textLength = uint32_t(request.length);
    record.onDone = onSetDone;
    record.userData = context;
    record.async = request.flag;
    const KTNetHandle handle = KTNetAsyncStartSetParamJson(login, &record);
    if (handle == 0) {
        const std::lock_guard<std::mutex> guard(registry.mutex);
        if (registry.open.erase(context) != 0)
            delete context;
    }
    return int32_t(handle);
}

int32_t stop(wrapper_connection &connection, int32_t query)
{
    const KTNetHandle login = connection.currentHandle();
    if (login == 0)
        return -1;
    KTNetAsyncStopQueryParamJson(login, query);
    return 0;
}

void loginEnded(wrapper_connection *connection)
{
    SetRegistry &registry = sets();
    const std::lock_guard<std::mutex> guard(registry.mutex);
    for (auto context = registry.open.begin(); context != registry.open.end();) {
        if ((*context)->connection == connection) {
            delete *context;
            context = registry.open.erase(context);
        } else {
            ++context;
        }
    }
}

} // namespace asyncparamjson

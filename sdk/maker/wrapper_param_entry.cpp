// The parameter entries: a request names a page by message id and an
// operation by request type; the page runs for the caller's connection under
// its own lock and its answer becomes the entry's result code.

#include "sdk/wrapper_api.h"

#include "params/cparambase.h"
#include "sdk/maker/param_registry.h"
#include "sdk/maker/wrapper_connection.h"
#include "sdk/wrapper_json.h"

#include <cstring>
#include <mutex>
#include <string>

namespace wrapperparamentry {

// A request type that selects no operation.
constexpr int64_t refusedType = -1;

// "type" as an integer; absent or null reads 0, any other kind selects nothing.
int64_t requestType(const Json::Value &request)
{
    if (wrapperjson::hasIntMember(request, "type"))
        return wrapperjson::intMember(request, "type");
    return wrapperjson::member(request, "type").isNull() ? 0 : refusedType;
}

int32_t messageId(const Json::Value &request)
{
    const int64_t id = wrapperjson::intMember(request, "message");
    return id >= INT32_MIN && id <= INT32_MAX ? int32_t(id) : 0;
}

std::string runGet(CParamBase *page, int64_t type, const std::string &data)
{
    if (type >= 0 && type <= 254)
        return page->getChannelParam(int(type));
    if (type >= 300 && type <= 554)
        return page->getParamByType(int(type));
    switch (type) {
    case 900:
        return page->queryWithArg(data);
    case 1000:
        return page->getParam(false);
    case 1100:
        return page->getTemporaryParam();
    case 1200:
        return page->getParam(true);
    case 1300:
        return page->getParamEx();
    default:
        return CParamBase::errText;
    }
}

// The page's answer, or refusedSet when the type selects no set.
constexpr int refusedSet = -1000;

int runSet(CParamBase *page, int64_t type, const std::string &data)
{
    if (type >= 0 && type <= 254)
        return page->setChannelParam(int(type), data);
    switch (type) {
    case 800:
        return page->setParamEx(data);
    case 801:
        return page->setParamEx2(data);
    case 2000:
        return page->setParam(data);
    default:
        return refusedSet;
    }
}

} // namespace wrapperparamentry

extern "C" {

int32_t wrapperGetParam(void *handle, const char *request, char *out, int32_t size)
{
    ParamRegistry &registry = ParamRegistry::instance();
    auto *connection = static_cast<wrapper_connection *>(handle);
    if (!connection)
        return -4;
    Json::Value value;
    if (!wrapperjson::parse(request, &value))
        return -3;
    CParamBase *page = registry.page(wrapperparamentry::messageId(value));
    if (!page)
        return -11;
    const int64_t type = wrapperparamentry::requestType(value);
    const std::string data = wrapperjson::stringMember(value, "data");

    std::string answer;
    {
        const std::lock_guard<std::mutex> guard(page->pageLock());
        page->connection = connection;
        answer = wrapperparamentry::runGet(page, type, data);
    }
    if (answer == CParamBase::errText)
        return -1;
    if (answer == CParamBase::noRightText)
        return -18;
    if (answer.empty() || !out || size <= 0 || answer.size() >= std::size_t(size))
        return -6;
    std::memcpy(out, answer.c_str(), answer.size() + 1);
    return 0;
}

int32_t wrapperSetParam(void *handle, const char *header, const char *data)
{
    ParamRegistry &registry = ParamRegistry::instance();
    auto *connection = static_cast<wrapper_connection *>(handle);
    if (!connection)
        return -4;
    Json::Value value;
    if (!wrapperjson::parse(header, &value))
        return -3;
    CParamBase *page = registry.page(wrapperparamentry::messageId(value));
    if (!page)
        return -11;
    const int64_t type = wrapperparamentry::requestType(value);

    int answer = 0;
    {
        const std::lock_guard<std::mutex> guard(page->pageLock());
        page->connection = connection;
        answer = wrapperparamentry::runSet(page, type, data ? std::string(data) : std::string());
    }
    if (answer == 1)
        return 0;
    if (answer == 2)
        return -18;
    return -1;
}

} // extern "C"

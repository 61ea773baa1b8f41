// PTZ commands and asynchronous JSON queries of a login.

#include "ktconnection.h"

#include <messages.h>
#include <paramwire.h>

#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace {

const char kAsyncQueryNoReply[] = "{\"data\":{\"result\":-1},\"reason\":\"no reply from the device\"}";

void ptzPutLe32(std::string &out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char((value >> shift) & 0xff));
}

std::uint32_t ptzReplyLe32(const std::string &bytes)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | std::uint8_t(bytes[std::size_t(i)]);
    return value;
}

// One started query: its callback runs once for its reply (once per part of
// a reply the device sends in parts), and a stop waits for a callback that is
// running on another thread.
struct AsyncQuery
{
    std::mutex mutex;
    std::condition_variable idle;
    bool ended = false;             // stopped or called back with the last part
    bool calling = false;
    std::thread::id caller;
    KTNetAsyncJsonReplyCallback callback = nullptr;
    void *user = nullptr;
};

struct AsyncQueryRegistry
{
    std::mutex mutex;
    std::map<std::pair<KTNetHandle, std::uint32_t>, std::shared_ptr<AsyncQuery>> queries;
};

AsyncQueryRegistry &asyncQueries()
{
    static AsyncQueryRegistry registry;
    return registry;
}

// A login's stop drops its open queries without calling back: their entries
// go when the next query starts.
void forgetQueriesOfEndedLogins(AsyncQueryRegistry &registry)
{
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (auto query = registry.queries.begin(); query != registry.queries.end();) {
        if (!ktnetFindLogin(query->first.first))
            query = registry.queries.erase(query);
        else
            ++query;
    }
}

// last: the reply's last (or only) part; the query ends with it.
void completeAsyncQuery(const std::shared_ptr<AsyncQuery> &query, const std::string &text, bool last = true)
{
    {
        std::lock_guard<std::mutex> lock(query->mutex);
        if (query->ended)
            return;
        query->ended = last;
        query->calling = true;
        query->caller = std::this_thread::get_id();
    }
    if (query->callback)
        query->callback(text.c_str(), query->user);
    std::lock_guard<std::mutex> lock(query->mutex);
    query->calling = false;
    query->idle.notify_all();
}

} // namespace

extern "C" {

int32_t KTNetPTZControl(KTNetHandle login, int32_t command, const PtzControlRecord *record)
{
    const std::shared_ptr<KtConnection> connection = ktnetFindLogin(login);
    if (!connection || !record)
        return 0;
    std::string payload;
    ptzPutLe32(payload, std::uint32_t(command));
    payload.append(reinterpret_cast<const char *>(record), sizeof *record);
    devsim::Frame reply;
    if (!connection->exchange(devsim::MsgPtzControl, devsim::MsgPtzControlReply, payload, reply) || reply.isError()
        || reply.payload.size() < 4)
        return 0;
    const std::uint32_t result = ptzReplyLe32(reply.payload);
    return result == 1 || result == 2 ? int32_t(result) : 0;
}

int32_t KTNetAsyncStartQueryParamJson(KTNetHandle login, const AsyncJsonQueryRecord *query)
{
    const std::shared_ptr<KtConnection> connection = ktnetFindLogin(login);
    if (!connection || !query || (!query->Text && query->TextLength > 0)
        || query->TextLength > devsim::kMaxJsonParamText)
        return 0;
    devsim::JsonParamMessage request;
    request.head = std::uint32_t(query->ParamId);
    request.text = query->Text ? std::string(query->Text, query->TextLength) : std::string();
    auto started = std::make_shared<AsyncQuery>();
    started->callback = query->ReplyCallback;
    started->user = query->User;

    AsyncQueryRegistry &registry = asyncQueries();
    forgetQueriesOfEndedLogins(registry);
    // Held across the start, so that a reply that overtakes the start finds
    // the query entered.
    std::unique_lock<std::mutex> lock(registry.mutex);
    const std::uint32_t id = connection->startAsync(
        devsim::MsgJsonQuery, devsim::MsgJsonQueryReply, devsim::encodeJsonParam(request),
        [login](std::uint32_t requestId, bool answered, const devsim::Frame &frame) {
            // The query stays entered while its callback runs, so that a
            // stop meanwhile finds it and waits for the callback.
            AsyncQueryRegistry &registry = asyncQueries();
            std::shared_ptr<AsyncQuery> query;
            {
                std::lock_guard<std::mutex> lock(registry.mutex);
                const auto found = registry.queries.find({login, requestId});
                if (found == registry.queries.end())
                    return;
                query = found->second;
            }
            devsim::JsonParamMessage reply;
            std::string text = kAsyncQueryNoReply;
            bool last = true;
            if (answered && !frame.isError() && devsim::decodeJsonParam(frame.payload, reply)
                && reply.head == devsim::ParamDone) {
                text = reply.text;
                last = (reply.flags & devsim::JsonReplyMore) == 0;
            }
            completeAsyncQuery(query, text, last);
            if (!last)
                return;
            std::lock_guard<std::mutex> lock(registry.mutex);
            const auto found = registry.queries.find({login, requestId});
            if (found != registry.queries.end() && found->second == query)
                registry.queries.erase(found);
        });
    // Query ids are positive 31-bit numbers.
    if (id == 0 || id > 0x7fffffffu)
        return 0;
    registry.queries[{login, id}] = started;
    return int32_t(id);
}

int32_t KTNetAsyncStopQueryParamJson(KTNetHandle login, int32_t queryId)
{
    std::shared_ptr<AsyncQuery> query;
    {
        AsyncQueryRegistry &registry = asyncQueries();
        std::lock_guard<std::mutex> lock(registry.mutex);
        const auto found = registry.queries.find({login, std::uint32_t(queryId)});
        if (found != registry.queries.end()) {
            query = found->second;
            registry.queries.erase(found);
        }
    }
    if (!query)
        return -1;
    std::unique_lock<std::mutex> lock(query->mutex);
    const bool answered = query->ended;
    query->ended = true;
    // A callback on another thread finishes first; from inside the callback
    // the stop returns at once.
    query->idle.wait(lock, [&] { return !query->calling || query->caller == std::this_thread::get_id(); });
    return answered ? -1 : 0;
}

} // extern "C"

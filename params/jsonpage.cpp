#include "params/jsonpage.h"

#include <ktnet/ktnet.h>

namespace jsonpagedetail {

// Where a query's reply goes.
struct ReplyCollector
{
    std::string text;
    bool received = false;
};

// "Async" as a boolean: true, or a non-zero number; anything else is false.
bool asyncRequested(const Json::Value &document)
{
    const Json::Value &value = paramjson::member(document, "Async");
    if (value.isBool())
        return value.asBool();
    if (value.isNumeric())
        return value.asDouble() != 0.0;
    return false;
}

} // namespace jsonpagedetail

JsonPage::JsonPage() = default;

JsonPage::~JsonPage() = default;

std::string JsonPage::queryWithArg(std::string request)
{
    std::string &reply = m_reply.of(connection);
    reply = errText;
    if (request.empty())
        return reply;
    Json::Value document;
    if (!paramjson::parse(request, &document))
        return reply;
    const KTNetHandle login = loginHandle();
    if (login == 0)
        return reply;

    jsonpagedetail::ReplyCollector collector;
    JsonQueryRecord query;
    std::memset(&query, 0, sizeof query);
    query.paramId = paramId;
    query.text = request.c_str();
    query.textLength = uint32_t(request.size());
    query.onReply = &JsonPage::onQueryReply;
    query.userData = &collector;
    KTNetQueryParamJson(login, &query);
    if (collector.received)
        reply = collector.text;
    return reply;
}

void JsonPage::onQueryReply(const char *reply, uint32_t length, void *user)
{
    auto *collector = static_cast<jsonpagedetail::ReplyCollector *>(user);
    if (!collector || !reply)
        return;
    collector->text.assign(reply, length);
    collector->received = true;
}

int JsonPage::setParam(std::string request)
{
    ParamConnection *device = connection;
    if (setPending(device))
        return -3;
    Json::Value document;
    if (!parseSetText(request, &document))
        return 0;
    const KTNetHandle login = loginHandle();
    if (login == 0)
        return 0;

    JsonSetRecord set;
    std::memset(&set, 0, sizeof set);
    set.paramId = paramId;
    set.text = request.c_str();
    set.textLength = uint32_t(request.size());
    set.onDone = &JsonPage::onSetDone;
    set.userData = this;
    const bool async = jsonpagedetail::asyncRequested(document);
    set.async = async ? 1 : 0;

    {
        const std::lock_guard<std::mutex> guard(m_pendingLock);
        m_inFlight = device;
        m_doneBeforeStart = 0;
    }
    if (!async) {
        const int32_t done = KTNetSetParamJson(login, &set);
        const std::lock_guard<std::mutex> guard(m_pendingLock);
        m_inFlight = nullptr;
        return done != 0 ? 1 : 0;
    }
    const KTNetHandle started = KTNetAsyncStartSetParamJson(login, &set);
    const std::lock_guard<std::mutex> guard(m_pendingLock);
    m_inFlight = nullptr;
    if (started != 0 && started != m_doneBeforeStart)
        m_pending[device] = started;
    m_doneBeforeStart = 0;
    return started != 0 ? -1 : -2;
}

bool JsonPage::setPending(ParamConnection *device)
{
    const std::lock_guard<std::mutex> guard(m_pendingLock);
    return m_pending.count(device) != 0;
}

void JsonPage::loginEnded(ParamConnection *ended)
{
    const std::lock_guard<std::mutex> guard(m_pendingLock);
    m_pending.erase(ended);
    if (m_inFlight == ended)
        m_inFlight = nullptr;
}

void JsonPage::onSetDone(KTNetHandle request, const char *reply, int32_t, void *user)
{
    if (!user)
        return;
    static_cast<JsonPage *>(user)->completeSet(request, reply);
}

void JsonPage::completeSet(KTNetHandle request, const char *reply)
{
    ParamConnection *device = nullptr;
    {
        const std::lock_guard<std::mutex> guard(m_pendingLock);
        for (auto pending = m_pending.begin(); request != 0 && pending != m_pending.end(); ++pending) {
            if (pending->second == request) {
                device = pending->first;
                m_pending.erase(pending);
                break;
            }
        }
        if (!device && m_inFlight) {
            // The set whose call is still in the library: a synchronous one,
            // or a start that completed before it returned.
            device = m_inFlight;
            if (request != 0)
                m_doneBeforeStart = request;
        }
    }
    if (!device)
        return;

    Json::Value note(Json::objectValue);
    Json::Value document;
    if (reply && paramjson::parse(reply, &document)) {
        note["ParamData"] = document;
        if (document.isObject())
            note["ParamData"]["result"] = paramjson::member(paramjson::member(document, "data"), "result");
    } else {
        note["ParamData"] = "JsonPage json parse err.";
    }
    note["Page"] = paramId;
    device->notifyJson(35, 5, note);
}

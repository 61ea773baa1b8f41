// The fake network library's PTZ commands, HTTP clients and asynchronous
// JSON queries: calls recorded, results scripted, callbacks on a thread of
// their own; the stops wait for a callback that runs.

#include "support/fakektnet.h"

#include "support/callbackthread.h"
#include "support/fakecalls.h"

#include <ktnet/ktnet.h>

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

namespace {

// Recorded calls, scripts and started requests, guarded by dataMutex. A delivery takes
// deliveryMutex first and dataMutex inside it, and releases dataMutex before it calls out. The
// stops do not hold both: they mark under dataMutex and then wait on deliveryMutex.
class FakePtzState : public CallbackThread
{
public:
    // Must happen here: tasks use the members below, which are gone by the time the base
    // destructor runs.
    ~FakePtzState() { stop(); }

    std::mutex dataMutex;
    QVector<fakektnet::Call> calls;
    // Taken from the front, one per PTZ call; when it is empty, calls return 1.
    std::deque<int32_t> ptzResults;

    struct Client
    {
        HttpClientRecord request{};
        bool stopped = false;
    };
    std::map<KTNetHandle, Client> clients;
    // -1 when unscripted; otherwise the next start returns it once, 0 meaning a failed start.
    KTNetHandle scriptedClient = -1;
    KTNetHandle nextClient = 4001;
    KTNetHandle lastClient = 0;

    struct Query
    {
        // A stop has to name this login as well as the query id.
        KTNetHandle login = 0;
        AsyncJsonQueryRecord request{};
        // Set by a stop and also by the reply itself.
        bool stopped = false;
    };
    std::map<int32_t, Query> queries;
    int32_t scriptedQuery = -1;
    int32_t nextQuery = 6001;
    int32_t lastQuery = 0;

    // Held while a callback runs, so that a stop can wait for it.
    std::mutex deliveryMutex;
};

FakePtzState &ptzFake()
{
    static FakePtzState state;
    return state;
}

void recordPtzCall(const char *function, KTNetHandle handle, const void *record, std::size_t size, int64_t value,
                   const QByteArrayList &texts = {})
{
    const fakektnet::Call call = fakektnet::makeCall(function, handle, record, size, value, texts);
    const std::lock_guard<std::mutex> guard(ptzFake().dataMutex);
    ptzFake().calls.append(call);
}

void waitForPtzDelivery()
{
    // Locking and releasing at once is enough: the lock is granted only when the running callback
    // has ended. On the worker thread it is skipped, because the delivery there already holds
    // deliveryMutex, and a callback that stops its own client would otherwise block itself.
    if (!ptzFake().onWorker()) {
        const std::lock_guard<std::mutex> delivery(ptzFake().deliveryMutex);
    }
}

void httpResponseTask(const QByteArray &text, bool nullText, int32_t httpCode, KTNetHandle client)
{
    FakePtzState &state = ptzFake();
    const std::lock_guard<std::mutex> delivery(state.deliveryMutex);
    HttpClientRecord request;
    {
        const std::lock_guard<std::mutex> guard(state.dataMutex);
        // Client 0 means the last one started, chosen when the task runs rather than when it is
        // posted.
        const auto found = state.clients.find(client ? client : state.lastClient);
        if (found == state.clients.end() || found->second.stopped)
            return;
        request = found->second.request;
    }
    HttpClientResponseRecord response;
    // Zeroes the fields not set below, so that the callback reads no leftover stack data.
    std::memset(&response, 0, sizeof response);
    response.Text = nullText ? nullptr : text.constData();
    response.User = request.User;
    response.HttpCode = httpCode;
    // For a null text the copy is empty, so Text is null and the length 0.
    response.TextLength = uint32_t(text.size());
    if (request.ResponseCallback)
        request.ResponseCallback(&response, httpCode, text.size());
}

} // namespace

namespace fakektnet {

void resetPtz()
{
    FakePtzState &state = ptzFake();
    state.waitIdle();
    // Both locks are taken in the same order as in a delivery, and only after waitIdle, because
    // queued tasks need them to finish.
    const std::lock_guard<std::mutex> delivery(state.deliveryMutex);
    const std::lock_guard<std::mutex> guard(state.dataMutex);
    state.calls.clear();
    state.ptzResults.clear();
    state.clients.clear();
    state.scriptedClient = -1;
    state.nextClient = 4001;
    state.lastClient = 0;
    state.queries.clear();
    state.scriptedQuery = -1;
    state.nextQuery = 6001;
    state.lastQuery = 0;
}

QVector<Call> ptzCalls()
{
    const std::lock_guard<std::mutex> guard(ptzFake().dataMutex);
    return ptzFake().calls;
}

QVector<Call> ptzCallsOf(const char *function)
{
    return FakeCalls::of(ptzCalls(), function);
}

void setPtzResults(const QVector<int32_t> &results)
{
    const std::lock_guard<std::mutex> guard(ptzFake().dataMutex);
    // Replaces what an earlier script left. With {0, 1} the first two calls return 0 and 1, and
    // later ones the default 1.
    ptzFake().ptzResults.assign(results.begin(), results.end());
}

void setHttpStartResult(KTNetHandle client)
{
    const std::lock_guard<std::mutex> guard(ptzFake().dataMutex);
    ptzFake().scriptedClient = client;
}

KTNetHandle lastHttpClient()
{
    const std::lock_guard<std::mutex> guard(ptzFake().dataMutex);
    return ptzFake().lastClient;
}

bool httpClientStopped(KTNetHandle client)
{
    // A handle with no entry, such as 0, counts as stopped.
    const std::lock_guard<std::mutex> guard(ptzFake().dataMutex);
    const auto found = ptzFake().clients.find(client);
    return found == ptzFake().clients.end() || found->second.stopped;
}

void postHttpResponse(const char *text, int32_t httpCode, KTNetHandle client)
{
    // The task may run after the caller's text is gone, so it gets a copy. Null is carried in a
    // flag, as constData() of an empty QByteArray is not null.
    const QByteArray copy = text ? QByteArray(text) : QByteArray();
    const bool nullText = text == nullptr;
    ptzFake().post([copy, nullText, httpCode, client] { httpResponseTask(copy, nullText, httpCode, client); });
}

void deliverHttpResponse(const char *text, int32_t httpCode, KTNetHandle client)
{
    postHttpResponse(text, httpCode, client);
    ptzFake().waitIdle();
}

void setAsyncQueryStartResult(int32_t query)
{
    const std::lock_guard<std::mutex> guard(ptzFake().dataMutex);
    ptzFake().scriptedQuery = query;
}

int32_t lastAsyncQuery()
{
    const std::lock_guard<std::mutex> guard(ptzFake().dataMutex);
    return ptzFake().lastQuery;
}

bool asyncQueryStopped(int32_t query)
{
    const std::lock_guard<std::mutex> guard(ptzFake().dataMutex);
    const auto found = ptzFake().queries.find(query);
    return found == ptzFake().queries.end() || found->second.stopped;
}

// Answers a query on the worker thread and waits for it; query 0 means the last one started. The
// result is false for an unknown, stopped or already answered query, and true for a live one even
// if it has no callback. A null reply arrives as an empty string.
bool deliverAsyncQueryReply(const char *reply, int32_t query)
{
    const QByteArray copy = reply ? QByteArray(reply) : QByteArray();
    bool delivered = false;
    ptzFake().post([&delivered, copy, query] {
        FakePtzState &state = ptzFake();
        const std::lock_guard<std::mutex> delivery(state.deliveryMutex);
        AsyncJsonQueryRecord request;
        {
            const std::lock_guard<std::mutex> guard(state.dataMutex);
            const auto found = state.queries.find(query ? query : state.lastQuery);
            if (found == state.queries.end() || found->second.stopped)
                return;
            // The record is copied for use without dataMutex, and the query is marked before the
            // callback runs, so a stop made from inside the reply returns -1.
            request = found->second.request;
            // A query is answered once.
            found->second.stopped = true;
        }
        delivered = true;
        if (request.ReplyCallback)
            request.ReplyCallback(copy.constData(), request.User);
    });
    ptzFake().waitIdle();
    return delivered;
}

void waitPtzIdle()
{
    ptzFake().waitIdle();
}

} // namespace fakektnet

extern "C" {

int32_t KTNetPTZControl(KTNetHandle login, int32_t command, const PtzControlRecord *record)
{
    int32_t result = 1;
    {
        const std::lock_guard<std::mutex> guard(ptzFake().dataMutex);
        // A null record also uses up a scripted result, although the call returns 0. The logged
        // value is the command, not the result.
        if (!ptzFake().ptzResults.empty()) {
            result = ptzFake().ptzResults.front();
            ptzFake().ptzResults.pop_front();
        }
    }
    recordPtzCall("KTNetPTZControl", login, record, record ? sizeof *record : 0, command);
    return record ? result : 0;
}

KTNetHandle KTNetStartHttpClient(const HttpClientRecord *request)
{
    if (!request)
        return 0;
    KTNetHandle client = 0;
    {
        FakePtzState &state = ptzFake();
        const std::lock_guard<std::mutex> guard(state.dataMutex);
        if (state.scriptedClient >= 0) {
            client = state.scriptedClient;
            state.scriptedClient = -1;
        } else {
            client = state.nextClient++;
        }
        if (client != 0) {
            FakePtzState::Client &entry = state.clients[client];
            entry.request = *request;
            entry.stopped = false;
            state.lastClient = client;
        }
    }
    // The first text is the URL, empty when null; a second one exists only if there is post data.
    QByteArrayList texts{request->Url ? QByteArray(request->Url) : QByteArray()};
    if (request->PostData)
        texts.append(QByteArray(request->PostData));
    recordPtzCall("KTNetStartHttpClient", 0, request, sizeof *request, client, texts);
    return client;
}

int32_t KTNetStopHttpClient(KTNetHandle *client)
{
    if (!client)
        return -1;
    bool known = false;
    {
        const std::lock_guard<std::mutex> guard(ptzFake().dataMutex);
        const auto found = ptzFake().clients.find(*client);
        if (found != ptzFake().clients.end() && !found->second.stopped) {
            found->second.stopped = true;
            known = true;
        }
    }
    // Logged before the caller's handle is set to 0.
    recordPtzCall("KTNetStopHttpClient", *client, nullptr, 0, *client);
    *client = 0;
    // Comes after the mark and with dataMutex released: a running delivery may still need that
    // lock, and later ones see the mark and drop out.
    waitForPtzDelivery();
    return known ? 0 : -1;
}

int32_t KTNetAsyncStartQueryParamJson(KTNetHandle login, const AsyncJsonQueryRecord *query)
{
    if (!query)
        return 0;
    int32_t id = 0;
    {
        FakePtzState &state = ptzFake();
        const std::lock_guard<std::mutex> guard(state.dataMutex);
        if (state.scriptedQuery >= 0) {
            id = state.scriptedQuery;
            state.scriptedQuery = -1;
        } else {
            id = state.nextQuery++;
        }
        if (id != 0) {
            FakePtzState::Query &entry = state.queries[id];
            entry.login = login;
            entry.request = *query;
            entry.stopped = false;
            state.lastQuery = id;
        }
    }
    // Built from TextLength, so the text need not end in a zero byte.
    const QByteArray text = query->Text ? QByteArray(query->Text, int(query->TextLength)) : QByteArray();
    recordPtzCall("KTNetAsyncStartQueryParamJson", login, query, sizeof *query, id, {text});
    return id;
}

int32_t KTNetAsyncStopQueryParamJson(KTNetHandle login, int32_t query)
{
    bool known = false;
    {
        const std::lock_guard<std::mutex> guard(ptzFake().dataMutex);
        const auto found = ptzFake().queries.find(query);
        // With another login the query stays live and -1 is returned; the call is logged all the
        // same.
        if (found != ptzFake().queries.end() && found->second.login == login && !found->second.stopped) {
            found->second.stopped = true;
            known = true;
        }
    }
    recordPtzCall("KTNetAsyncStopQueryParamJson", login, nullptr, 0, query);
    waitForPtzDelivery();
    return known ? 0 : -1;
}

} // extern "C"

// The network library fake's remote tests.
#include "support/callbackthread.h"
#include "support/fakektnet.h"

#include <ktnet/ktnet.h>

#include <mutex>

namespace {

struct FakeRemoteTests
{
    std::mutex mutex;
    QVector<fakektnet::RemoteTestCall> calls;
    int32_t scripted = 0;
    bool hasScript = false;
    int32_t nextTestId = 4001;
    CallbackThread thread;
};

FakeRemoteTests &state()
{
    static FakeRemoteTests tests;
    return tests;
}

// Records the call; the scripted result when there is one, else fallback.
int32_t recordRemoteTest(const char *function, KTNetHandle login, const KTNetRemoteTestRequest *request,
                         int32_t stoppedTest, int32_t fallback)
{
    fakektnet::RemoteTestCall call;
    call.function = function;
    call.login = login;
    call.stoppedTest = stoppedTest;
    if (request) {
        call.request = *request;
        if (request->Param && request->ParamSize > 0)
            call.param = QByteArray(static_cast<const char *>(request->Param), int(request->ParamSize));
        // The pointer is the caller's and not valid after the call.
        call.request.Param = nullptr;
    }
    FakeRemoteTests &tests = state();
    const std::lock_guard<std::mutex> guard(tests.mutex);
    tests.calls.append(call);
    if (tests.hasScript) {
        tests.hasScript = false;
        return tests.scripted;
    }
    return fallback;
}

} // namespace

namespace fakektnet {

void resetRemoteTests()
{
    FakeRemoteTests &tests = state();
    tests.thread.waitIdle();
    const std::lock_guard<std::mutex> guard(tests.mutex);
    tests.calls.clear();
    tests.hasScript = false;
    tests.nextTestId = 4001;
}

QVector<RemoteTestCall> remoteTestCalls()
{
    const std::lock_guard<std::mutex> guard(state().mutex);
    return state().calls;
}

void setRemoteTestResult(int32_t result)
{
    const std::lock_guard<std::mutex> guard(state().mutex);
    state().scripted = result;
    state().hasScript = true;
}

namespace {

// The last call that registered a result callback; false when there is none.
bool lastWithCallback(RemoteTestCall *target)
{
    bool found = false;
    {
        const std::lock_guard<std::mutex> guard(state().mutex);
        for (int i = state().calls.size() - 1; i >= 0 && !found; --i) {
            if (state().calls[i].request.ResultCallback) {
                *target = state().calls[i];
                found = true;
            }
        }
    }
    return found;
}

} // namespace

bool postRemoteTestReply(const QByteArray &reply)
{
    RemoteTestCall target;
    if (!lastWithCallback(&target) || loginStopped())
        return false;
    state().thread.post([target, reply] {
        target.request.ResultCallback(int32_t(target.request.TestType),
                                      reinterpret_cast<const uint8_t *>(reply.constData()), uint32_t(reply.size()),
                                      target.request.User);
    });
    return true;
}

bool deliverRemoteTestReply(const QByteArray &reply, bool nullReply, int32_t *result)
{
    RemoteTestCall target;
    if (!lastWithCallback(&target) || loginStopped())
        return false;
    int32_t answered = 0;
    state().thread.post([&] {
        answered = target.request.ResultCallback(
            int32_t(target.request.TestType),
            nullReply ? nullptr : reinterpret_cast<const uint8_t *>(reply.constData()), uint32_t(reply.size()),
            target.request.User);
    });
    state().thread.waitIdle();
    if (result)
        *result = answered;
    return true;
}

} // namespace fakektnet

extern "C" {

int32_t KTNetRemoteTest(KTNetHandle login, const KTNetRemoteTestRequest *request)
{
    return recordRemoteTest("KTNetRemoteTest", login, request, 0, 1);
}

int32_t KTNetRemoteTestEx(KTNetHandle login, const KTNetRemoteTestRequest *request)
{
    int32_t id = 0;
    {
        // A scripted result takes no id.
        const std::lock_guard<std::mutex> guard(state().mutex);
        if (!state().hasScript)
            id = state().nextTestId++;
    }
    return recordRemoteTest("KTNetRemoteTestEx", login, request, 0, id);
}

int32_t KTNetRemoteTestStopEx(KTNetHandle login, const KTNetRemoteTestRequest *request, int32_t testId)
{
    return recordRemoteTest("KTNetRemoteTestStopEx", login, request, testId, 1);
}

} // extern "C"

// Remote tests and commands: one request on the login's link, its reply
// record to the result callback on the login's thread.
#include "ktconnection.h"

#include <ktnet/ktnet.h>

#include <messages.h>
#include <remotetestwire.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace {

// Sends the request; the request id of the test, 0 when refused.
std::uint32_t sendRemoteTest(KTNetHandle login, const KTNetRemoteTestRequest *request, std::uint32_t stops)
{
    if (!request || (request->ParamSize > 0 && !request->Param)
        || request->ParamSize > devsim::kMaxRemoteTestRecord)
        return 0;
    const std::shared_ptr<KtConnection> connection = ktnetFindLogin(login);
    if (!connection)
        return 0;
    devsim::RemoteTestMessage message;
    message.testType = request->TestType;
    message.stopsRequest = stops;
    message.timeoutMs = request->TimeoutMs;
    if (request->ParamSize > 0)
        message.record.assign(static_cast<const char *>(request->Param), request->ParamSize);
    const std::string payload = devsim::encodeRemoteTest(message);
    const KTNetRemoteTestCallback callback = request->ResultCallback;
    void *const user = request->User;
    const int32_t testType = request->TestType;
    const int timeoutMs = request->TimeoutMs > uint32_t(std::numeric_limits<int>::max())
        ? std::numeric_limits<int>::max()
        : int(request->TimeoutMs);
    const std::uint32_t id = connection->startAsyncWithin(
        timeoutMs, devsim::MsgRemoteTest, devsim::MsgRemoteTestReply, payload,
        [callback, user, testType](std::uint32_t, bool answered, const devsim::Frame &reply) {
            if (!callback)
                return;
            if (!answered || reply.isError()) {
                callback(testType, nullptr, 0, user);
                return;
            }
            // An empty reply is still a reply: point at something.
            static const std::uint8_t none = 0;
            const auto *bytes = reply.payload.empty() ? &none
                                                      : reinterpret_cast<const std::uint8_t *>(reply.payload.data());
            callback(testType, bytes, std::uint32_t(reply.payload.size()), user);
        });
    return id;
}

} // namespace

extern "C" {

int32_t KTNetRemoteTest(KTNetHandle login, const KTNetRemoteTestRequest *request)
{
    return sendRemoteTest(login, request, 0) != 0 ? 1 : 0;
}

int32_t KTNetRemoteTestEx(KTNetHandle login, const KTNetRemoteTestRequest *request)
{
    const std::uint32_t id = sendRemoteTest(login, request, 0);
    // Ids stay positive for a login's lifetime in practice; one that does
    // not counts as refused rather than handing out a negative id.
    return id <= std::uint32_t(std::numeric_limits<int32_t>::max()) ? int32_t(id) : 0;
}

int32_t KTNetRemoteTestStopEx(KTNetHandle login, const KTNetRemoteTestRequest *request, int32_t testId)
{
    if (testId <= 0 || !request)
        return 0;
    if (const std::shared_ptr<KtConnection> connection = ktnetFindLogin(login))
        connection->dropAsync(std::uint32_t(testId));
    return sendRemoteTest(login, request, std::uint32_t(testId)) != 0 ? 1 : 0;
}

} // extern "C"

#include "sdk/adapter_call_gate.h"

#include <map>
#include <memory>
#include <mutex>

namespace adaptergate {

namespace {

struct Gate
{
    std::mutex running;
    bool entered = true;
};

std::mutex &registryLock()
{
    static std::mutex lock;
    return lock;
}

std::map<const void *, std::shared_ptr<Gate>> &registry()
{
    static std::map<const void *, std::shared_ptr<Gate>> gates;
    return gates;
}

std::shared_ptr<Gate> gateOf(const void *connection)
{
    const std::lock_guard<std::mutex> guard(registryLock());
    const auto found = registry().find(connection);
    return found != registry().end() ? found->second : nullptr;
}

constexpr int32_t noConnection = -4;

} // namespace

void enter(const void *connection)
{
    if (!connection)
        return;
    const std::lock_guard<std::mutex> guard(registryLock());
    registry()[connection] = std::make_shared<Gate>();
}

int32_t run(const void *connection, const std::function<int32_t()> &call)
{
    const std::shared_ptr<Gate> gate = gateOf(connection);
    if (!gate)
        return noConnection;
    const std::lock_guard<std::mutex> guard(gate->running);
    return gate->entered ? call() : noConnection;
}

void leave(const void *connection)
{
    std::shared_ptr<Gate> gate;
    {
        const std::lock_guard<std::mutex> guard(registryLock());
        const auto found = registry().find(connection);
        if (found == registry().end())
            return;
        gate = found->second;
        registry().erase(found);
    }
    const std::lock_guard<std::mutex> guard(gate->running);
    gate->entered = false;
}

} // namespace adaptergate

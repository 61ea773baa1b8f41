// The exported talk functions of the network library: a registry from
// handles to talks, each belonging to a login.
#include "ktconnection.h"
#include "ktdualtalk.h"

#include <ktnet/ktnet.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct KtDualtalkRegistry
{
    std::mutex mutex;
    std::map<KTNetHandle, std::shared_ptr<KtDualtalk>> talks;
    // Apart from the numbers of the other sessions, so that a handle of
    // another kind never names a talk.
    KTNetHandle nextHandle = KTNetHandle(3) << 40;
};

// Never destroyed, like the library's other registries.
KtDualtalkRegistry &dualtalkRegistry()
{
    static KtDualtalkRegistry *instance = new KtDualtalkRegistry;
    return *instance;
}

std::shared_ptr<KtDualtalk> findDualtalk(KTNetHandle handle)
{
    KtDualtalkRegistry &reg = dualtalkRegistry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    const auto found = reg.talks.find(handle);
    return found == reg.talks.end() ? nullptr : found->second;
}

// Takes a talk out of the registry; null when it is not there (any more).
std::shared_ptr<KtDualtalk> takeDualtalk(KTNetHandle handle)
{
    KtDualtalkRegistry &reg = dualtalkRegistry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    const auto found = reg.talks.find(handle);
    if (found == reg.talks.end())
        return nullptr;
    std::shared_ptr<KtDualtalk> talk = found->second;
    reg.talks.erase(found);
    return talk;
}

} // namespace

void ktStopDualtalksOfLogin(KTNetHandle login)
{
    std::vector<std::shared_ptr<KtDualtalk>> taken;
    {
        KtDualtalkRegistry &reg = dualtalkRegistry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        for (auto entry = reg.talks.begin(); entry != reg.talks.end();) {
            if (login == 0 || entry->second->login() == login) {
                taken.push_back(entry->second);
                entry = reg.talks.erase(entry);
            } else {
                ++entry;
            }
        }
    }
    for (const std::shared_ptr<KtDualtalk> &talk : taken)
        talk->stop();
}

extern "C" {

KTNetHandle KTNetStartDualtalk(KTNetHandle login, const DualtalkRecord *request)
{
    if (!request)
        return 0;
    const std::shared_ptr<KtConnection> connection = ktnetFindLogin(login);
    if (!connection)
        return 0;
    KtDualtalk::Settings settings;
    connection->fillDeviceAccess(settings);
    settings.channel = request->Channel;
    settings.mode = KtDualtalk::modeOf(*request);
    settings.callbackUser = request->User;
    settings.audio = request->AudioCallback;
    settings.status = request->StatusCallback;
    settings.text = request->TextCallback;

    auto talk = std::make_shared<KtDualtalk>(login, std::move(settings));
    KTNetHandle handle = 0;
    {
        KtDualtalkRegistry &reg = dualtalkRegistry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        handle = reg.nextHandle++;
        reg.talks.emplace(handle, talk);
    }
    // Registered first, then the login looked up again: a login stopping
    // meanwhile either is still found (and its stop then ends the talk) or is
    // gone, and no talk of it starts.
    if (!ktnetFindLogin(login) || !talk->start() || !talk->waitOpened()) {
        // The login's stop may have taken it meanwhile; either way it has
        // ended completely when this returns.
        takeDualtalk(handle);
        talk->stop();
        return 0;
    }
    return handle;
}

int32_t KTNetStopDualtalk(KTNetHandle *talk)
{
    if (!talk)
        return -1;
    const std::shared_ptr<KtDualtalk> session = takeDualtalk(*talk);
    *talk = 0;
    if (!session)
        return -1;
    session->stop();
    return 0;
}

int32_t KTNetSendDualtalkData(KTNetHandle talk, const uint8_t *data, uint32_t length, uint32_t length2)
{
    if (!data || length == 0 || length2 != length)
        return -1;
    const std::shared_ptr<KtDualtalk> session = findDualtalk(talk);
    return session && session->sendAudio(data, length) ? 0 : -1;
}

} // extern "C"

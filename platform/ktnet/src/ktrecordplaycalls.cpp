// The exported record-play functions of the network library: a registry from
// handles to record plays, each belonging to a login.
#include "ktconnection.h"
#include "ktrecordplay.h"
#include "ktrecordtime.h"

#include <ktnet/ktnet.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct KtRecordPlayRegistry
{
    std::mutex mutex;
    std::map<KTNetHandle, std::shared_ptr<KtRecordPlay>> plays;
    // Apart from the numbers of logins and previews, so that a handle of
    // another kind never names a record play.
    KTNetHandle nextHandle = KTNetHandle(1) << 40;
};

// Never destroyed, like the library's other registry.
KtRecordPlayRegistry &recordPlayRegistry()
{
    static KtRecordPlayRegistry *instance = new KtRecordPlayRegistry;
    return *instance;
}

std::shared_ptr<KtRecordPlay> findRecordPlay(KTNetHandle handle)
{
    KtRecordPlayRegistry &reg = recordPlayRegistry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    const auto found = reg.plays.find(handle);
    return found == reg.plays.end() ? nullptr : found->second;
}

void forgetRecordPlay(KTNetHandle handle)
{
    KtRecordPlayRegistry &reg = recordPlayRegistry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.plays.erase(handle);
}

// The stream classes a device plays key frames backwards with.
constexpr std::uint8_t kFirstBackwardClass = 20;
constexpr std::uint8_t kLastBackwardClass = 23;

} // namespace

void ktStopRecordPlaysOfLogin(KTNetHandle login)
{
    std::vector<std::shared_ptr<KtRecordPlay>> taken;
    {
        KtRecordPlayRegistry &reg = recordPlayRegistry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        for (auto entry = reg.plays.begin(); entry != reg.plays.end();) {
            if (login == 0 || entry->second->login() == login) {
                taken.push_back(entry->second);
                entry = reg.plays.erase(entry);
            } else {
                ++entry;
            }
        }
    }
    for (const std::shared_ptr<KtRecordPlay> &play : taken)
        play->stop();
    ktCloseSpareRecordLinks(login);
}

extern "C" {

KTNetHandle KTNetStartRecordPlayEx(KTNetHandle login, const RecordPlayRecord *request)
{
    if (!request)
        return 0;
    const std::shared_ptr<KtConnection> connection = ktnetFindLogin(login);
    if (!connection)
        return 0;
    KtRecordPlay::Settings settings;
    connection->fillDeviceAccess(settings);
    settings.channel = request->Channel;
    settings.recordType = request->RecordType;
    settings.begin = ktrecordtime::textOf(request->BeginTime);
    settings.end = ktrecordtime::textOf(request->EndTime);
    // Key frames played backwards all lie before the begin by nature; only a
    // play forwards from a real time hides what comes before it.
    const bool backwards = request->StreamClass >= kFirstBackwardClass && request->StreamClass <= kLastBackwardClass;
    if (ktrecordtime::isValid(request->BeginTime) && !backwards)
        settings.shownFromUs = ktrecordtime::microsecondsOf(request->BeginTime);
    settings.stream = request->StreamType;
    settings.streamClass = request->StreamClass;
    settings.speedChange = request->SpeedChange;
    settings.seek = request->Seek;
    settings.callbackUser = request->User;
    settings.frame = request->FrameCallback;
    settings.status = request->StatusCallback;
    settings.message = request->MessageCallback;

    auto play = std::make_shared<KtRecordPlay>(login, std::move(settings));
    KTNetHandle handle = 0;
    {
        KtRecordPlayRegistry &reg = recordPlayRegistry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        handle = reg.nextHandle++;
        reg.plays.emplace(handle, play);
    }
    // Registered first, then the login looked up again: a login stopping
    // meanwhile either is still found (and its stop then finds the play) or
    // is gone, and no play of it starts.
    if (!ktnetFindLogin(login) || !play->start()) {
        forgetRecordPlay(handle);
        play->stop();
        return 0;
    }
    // Statuses wait until the handle is on its way to the caller.
    play->releaseReports();
    return handle;
}

int32_t KTNetStopRecordPlay(KTNetHandle *recordPlay)
{
    if (!recordPlay)
        return -1;
    std::shared_ptr<KtRecordPlay> play;
    {
        KtRecordPlayRegistry &reg = recordPlayRegistry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        const auto found = reg.plays.find(*recordPlay);
        if (found != reg.plays.end()) {
            play = found->second;
            reg.plays.erase(found);
        }
    }
    *recordPlay = 0;
    if (!play)
        return -1;
    play->stop();
    return 0;
}

int32_t KTNetReqRecordData(KTNetHandle recordPlay)
{
    const std::shared_ptr<KtRecordPlay> play = findRecordPlay(recordPlay);
    if (!play)
        return -1;
    play->requestData();
    return 0;
}

} // extern "C"

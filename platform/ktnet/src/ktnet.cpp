// The exported functions of the network library: a registry from handles to
// logins, and the set-up calls.
#include "ktconnection.h"
#include "ktfacechannel.h" // face channels
#include "ktdualtalk.h" // two-way talk
#include "ktnetlog.h"
#include "ktparamcalls.h"
#include "ktpreview.h"
#include "ktrecordplay.h" // record play
#include "ktrecorddownload.h" // record search and download
#include "ktrecordsearch.h"   // record search and download
#include "ktlancalls.h"       // LAN search and tunnels
#include "ktremoteupgrade.h"  // firmware from a file

#include <ktnet/ktnet.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct KtNetRegistry
{
    std::mutex mutex;
    std::map<KTNetHandle, std::shared_ptr<KtConnection>> connections;
    std::map<KTNetHandle, std::shared_ptr<KtPreview>> previews;
    KTNetHandle nextHandle = 1;
    std::string brand001P2PPath;
    P2PServerRecord p2pServers{};
    KTNetP2PProcessCallback p2pCallback = nullptr;
    void *p2pUser = nullptr;
};

// Never destroyed: a login still running at exit must not find its registry
// gone, and nothing is joined while the process ends.
KtNetRegistry &registry()
{
    static KtNetRegistry *instance = new KtNetRegistry;
    return *instance;
}

std::shared_ptr<KtConnection> findConnection(KTNetHandle handle)
{
    KtNetRegistry &reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    const auto found = reg.connections.find(handle);
    return found == reg.connections.end() ? nullptr : found->second;
}

// Takes the previews of a login (all of them for 0) out of the registry.
std::vector<std::shared_ptr<KtPreview>> takePreviews(KtNetRegistry &reg, KTNetHandle login)
{
    std::vector<std::shared_ptr<KtPreview>> taken;
    for (auto entry = reg.previews.begin(); entry != reg.previews.end();) {
        if (login == 0 || entry->second->login() == login) {
            taken.push_back(entry->second);
            entry = reg.previews.erase(entry);
        } else {
            ++entry;
        }
    }
    return taken;
}

// The third argument of the default-value queries.
constexpr int32_t kDefaultParamKind = 217;

// Addresses (and DDNS names, which resolve like any host name) are reached
// directly; a P2P id is reached through the P2P companion's relay for it,
// which listens on this computer at the login's port.
bool reachableDirectly(std::uint32_t p2pType)
{
    return p2pType == 0 || p2pType == 23;
}

const char *const kRelayHost = "127.0.0.1";

} // namespace

std::shared_ptr<KtConnection> ktnetFindLogin(KTNetHandle login)
{
    return findConnection(login);
}

extern "C" {

int32_t KTNetInit(void)
{
    registry();
    return 0;
}

int32_t KTNetRelease(void)
{
    std::vector<std::shared_ptr<KtConnection>> running;
    std::vector<std::shared_ptr<KtPreview>> previews;
    {
        KtNetRegistry &reg = registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        for (auto &entry : reg.connections)
            running.push_back(entry.second);
        reg.connections.clear();
        previews = takePreviews(reg, 0);
        reg.p2pCallback = nullptr;
        reg.p2pUser = nullptr;
    }
    ktStopRecordPlaysOfLogin(0); // record play: every record play ends first
    ktStopDualtalksOfLogin(0); // two-way talk: every talk ends first
    KtRecordSearch::stopSearchesOfLogin(0);     // record search and download: every search ends first
    KtRecordDownload::stopDownloadsOfLogin(0);  // record search and download: every download ends first
    KtFaceChannel::stopChannelsOfLogin(0);      // face channels: every channel ends first
    KtRemoteUpgrade::stopUpgradesOfLogin(0);    // firmware from a file: every upgrade ends first
    for (const std::shared_ptr<KtPreview> &preview : previews)
        preview->stop();
    for (const std::shared_ptr<KtConnection> &connection : running)
        connection->stop();
    ktLanRelease(); // LAN search and tunnels: every search ends, every tunnel closes
    return 0;
}

int32_t KTNetInitBrand001P2PPath(const char *directory)
{
    if (!directory)
        return -1;
    KtNetRegistry &reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.brand001P2PPath.assign(directory, strnlen(directory, 4096));
    return 0;
}

int32_t KTNetInitP2PServerInfo(const P2PServerRecord *servers)
{
    if (!servers)
        return -1;
    KtNetRegistry &reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.p2pServers = *servers;
    return 0;
}

KTNetHandle KTNetConnectionStartV1(const ConnectionStartRecord *start)
{
    if (!start || !start->Address || !*start->Address)
        return 0;
    if (start->MediaPort <= 0 || start->MediaPort > 65535) {
        if (!reachableDirectly(start->P2PType))
            ktnetLog("P2P type %u needs the port of its relay", start->P2PType);
        return 0;
    }
    KtConnection::Settings settings;
    settings.realIpOrId.assign(start->Address, strnlen(start->Address, 1024));
    settings.host = reachableDirectly(start->P2PType) ? settings.realIpOrId : std::string(kRelayHost);
    settings.port = start->MediaPort;
    if (start->UserName)
        settings.user.assign(start->UserName, strnlen(start->UserName, 1024));
    if (start->Password)
        settings.password.assign(start->Password, strnlen(start->Password, 1024));
    settings.enableHttpCheck = start->EnableHttpCheck != 0;
    settings.callbackUser = start->User;
    settings.statusTexts = start->StatusTextsCallback;
    settings.statusRecord = start->StatusRecordCallback;
    if (start->AlarmEnable)
        settings.alarmMessage = start->AlarmCallback;
    settings.timing = KtNetTiming::fromEnvironment();

    auto connection = std::make_shared<KtConnection>(std::move(settings));
    KTNetHandle handle = 0;
    {
        KtNetRegistry &reg = registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        handle = reg.nextHandle++;
        reg.connections.emplace(handle, connection);
    }
    if (!connection->start()) {
        KtNetRegistry &reg = registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        reg.connections.erase(handle);
        return 0;
    }
    // Statuses wait until the handle is on its way to the caller.
    connection->releaseReports();
    return handle;
}

int32_t KTNetConnectionStop(KTNetHandle *handle)
{
    if (!handle)
        return -1;
    std::shared_ptr<KtConnection> connection;
    std::vector<std::shared_ptr<KtPreview>> previews;
    {
        KtNetRegistry &reg = registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        const auto found = reg.connections.find(*handle);
        if (found != reg.connections.end()) {
            connection = found->second;
            reg.connections.erase(found);
            previews = takePreviews(reg, *handle);
        }
    }
    if (connection)
        ktStopRecordPlaysOfLogin(*handle); // record play: the login's record plays end first
    if (connection)
        ktStopDualtalksOfLogin(*handle); // two-way talk: the login's talks end first
    if (connection) {
        KtRecordSearch::stopSearchesOfLogin(*handle);    // record search and download: the login's searches
        KtRecordDownload::stopDownloadsOfLogin(*handle); // and downloads end first
    }
    if (connection) {
        KtFaceChannel::stopChannelsOfLogin(*handle);   // face channels: the login's channels end first
        KtRemoteUpgrade::stopUpgradesOfLogin(*handle); // firmware from a file: the login's upgrades end first
    }
    *handle = 0;
    if (!connection)
        return -1;
    // The login's previews end first, each completely.
    for (const std::shared_ptr<KtPreview> &preview : previews)
        preview->stop();
    connection->stop();
    return 0;
}

int32_t KTNetResetConnection(KTNetHandle handle)
{
    const std::shared_ptr<KtConnection> connection = findConnection(handle);
    if (!connection)
        return -1;
    connection->requestReset();
    return 0;
}

int32_t KTNetGetDevInfo(KTNetHandle handle, DeviceInfoRecord *info)
{
    const std::shared_ptr<KtConnection> connection = findConnection(handle);
    if (!connection || !info)
        return 0;
    return connection->deviceInfo(*info) ? 1 : 0;
}

int32_t KTNetGetHttpDevInfo(KTNetHandle handle, HttpDeviceInfoRecord *info)
{
    const std::shared_ptr<KtConnection> connection = findConnection(handle);
    if (!connection || !info)
        return 0;
    return connection->httpInfo(*info) ? 1 : 0;
}

int32_t KTNetSimpleCmd(KTNetHandle handle, const SimpleCommandRecord *command)
{
    const std::shared_ptr<KtConnection> connection = findConnection(handle);
    if (!connection || !command)
        return -1;
    return connection->sendSimpleCommand(*command) ? 0 : -1;
}

int32_t KTNetCapture(KTNetHandle handle, const CaptureRecord *capture)
{
    const std::shared_ptr<KtConnection> connection = findConnection(handle);
    if (!connection || !capture)
        return 0;
    // The path field need not hold its NUL; never read past it.
    const std::string path(capture->FilePath, strnlen(capture->FilePath, sizeof capture->FilePath));
    if (path.empty())
        return 0;
    return connection->capture(capture->Channel, path) ? 1 : 0;
}

KTNetHandle KTNetStartPreviewV1(KTNetHandle login, const PreviewStreamRecord *request)
{
    if (!request)
        return 0;
    const std::shared_ptr<KtConnection> connection = findConnection(login);
    if (!connection)
        return 0;
    KtPreview::Settings settings;
    connection->fillDeviceAccess(settings);
    settings.channel = request->Channel;
    settings.stream = request->StreamType;
    settings.autoConnect = request->AutoConnect != 0;
    settings.callbackUser = request->User;
    settings.frame = request->FrameCallback;
    settings.status = request->StatusCallback;
    settings.message = request->MessageCallback;

    auto preview = std::make_shared<KtPreview>(login, std::move(settings));
    KTNetHandle handle = 0;
    {
        KtNetRegistry &reg = registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        // The login may have stopped meanwhile: then no preview of it starts.
        if (reg.connections.find(login) == reg.connections.end())
            return 0;
        handle = reg.nextHandle++;
        reg.previews.emplace(handle, preview);
    }
    if (!preview->start()) {
        KtNetRegistry &reg = registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        reg.previews.erase(handle);
        return 0;
    }
    // Statuses wait until the handle is on its way to the caller.
    preview->releaseReports();
    return handle;
}

int32_t KTNetStopPreview(KTNetHandle login, KTNetHandle *preview)
{
    if (!preview)
        return -1;
    std::shared_ptr<KtPreview> session;
    {
        KtNetRegistry &reg = registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        const auto found = reg.previews.find(*preview);
        // Only the login that started a preview stops it.
        if (found != reg.previews.end() && found->second->login() == login) {
            session = found->second;
            reg.previews.erase(found);
        }
    }
    *preview = 0;
    if (!session)
        return -1;
    session->stop();
    return 0;
}

int32_t KTNetRegisterP2PProcessCallback(KTNetP2PProcessCallback callback, void *user)
{
    // Kept for the P2P companion; no message comes from it yet.
    KtNetRegistry &reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.p2pCallback = callback;
    reg.p2pUser = user;
    return 0;
}

int32_t KTNetQueryParam(KTNetHandle login, const ParamQueryHeader *query)
{
    const std::shared_ptr<KtConnection> connection = findConnection(login);
    return connection && query ? KtParamCalls::query(*connection, *query, false) : 0;
}

int32_t KTNetQueryDefaultParam(KTNetHandle login, const ParamQueryHeader *query, int32_t kind)
{
    const std::shared_ptr<KtConnection> connection = findConnection(login);
    return connection && query && kind == kDefaultParamKind ? KtParamCalls::query(*connection, *query, true) : 0;
}

int32_t KTNetQueryParamEx(KTNetHandle login, const ParamQueryExHeader *query)
{
    const std::shared_ptr<KtConnection> connection = findConnection(login);
    return connection && query ? KtParamCalls::queryEx(*connection, *query, false) : 0;
}

int32_t KTNetQueryDefaultParamEx(KTNetHandle login, const ParamQueryExHeader *query, int32_t kind)
{
    const std::shared_ptr<KtConnection> connection = findConnection(login);
    return connection && query && kind == kDefaultParamKind ? KtParamCalls::queryEx(*connection, *query, true) : 0;
}

int32_t KTNetQueryTemporaryParam(KTNetHandle login, const TemporaryQueryHeader *query)
{
    const std::shared_ptr<KtConnection> connection = findConnection(login);
    return connection && query ? KtParamCalls::queryTemporary(*connection, *query) : 0;
}

int32_t KTNetSetParam(KTNetHandle login, const ParamSetHeader *set)
{
    const std::shared_ptr<KtConnection> connection = findConnection(login);
    return connection && set ? KtParamCalls::set(*connection, *set) : 0;
}

int32_t KTNetExportBackupNew(KTNetHandle login, const BackupExportRequest *request)
{
    const std::shared_ptr<KtConnection> connection = findConnection(login);
    return connection && request ? KtParamCalls::exportBackup(*connection, *request) : 0;
}

int32_t KTNetRemoteParamImportNew(KTNetHandle login, const ParamBackupBlock *block)
{
    const std::shared_ptr<KtConnection> connection = findConnection(login);
    return connection && block ? KtParamCalls::importBackup(*connection, *block) : 0;
}

int32_t KTNetQueryParamJson(KTNetHandle login, const JsonQueryRecord *query)
{
    const std::shared_ptr<KtConnection> connection = findConnection(login);
    return connection && query ? KtParamCalls::queryJson(*connection, *query) : 0;
}

int32_t KTNetQueryLog(KTNetHandle login, const LogQueryHeader *header)
{
    const std::shared_ptr<KtConnection> connection = findConnection(login);
    return connection && header ? KtParamCalls::queryLog(*connection, *header) : 0;
}

int32_t KTNetSetParamJson(KTNetHandle login, const JsonSetRecord *set)
{
    if (!set)
        return 0;
    const std::shared_ptr<KtConnection> connection = findConnection(login);
    if (!connection) {
        // The completion comes before the return, whatever the outcome.
        if (set->onDone)
            set->onDone(0, "{\"data\":{\"result\":-1},\"reason\":\"no such login\"}", 0, set->userData);
        return 0;
    }
    return KtParamCalls::setJson(*connection, *set);
}

KTNetHandle KTNetAsyncStartSetParamJson(KTNetHandle login, const JsonSetRecord *set)
{
    const std::shared_ptr<KtConnection> connection = findConnection(login);
    return connection && set ? KtParamCalls::startSetJson(connection, *set) : 0;
}

} // extern "C"

#include "ktremoteupgrade.h"

#include "jsonread.h"
#include "ktconnection.h"
#include "ktnetlog.h"
#include "socketlink.h"

#include <messages.h>

#include <json/json.h>

#include <cstring>
#include <map>

namespace {

struct KtRemoteUpgradeRegistry
{
    std::mutex mutex;
    std::map<KTNetHandle, std::shared_ptr<KtRemoteUpgrade>> upgrades;
    KTNetHandle nextHandle = 1;
};

// Never destroyed, like the library's registry of logins.
KtRemoteUpgradeRegistry &upgradeRegistry()
{
    static KtRemoteUpgradeRegistry *instance = new KtRemoteUpgradeRegistry;
    return *instance;
}

// Firmware files are a few MiB to a few hundred; nothing larger is sent.
constexpr std::uint64_t kMaxFirmwareBytes = 2ull * 1024u * 1024u * 1024u;
// Bytes per data frame unless the device asks for fewer; well within a frame.
constexpr std::uint64_t kUpgradeChunkBytes = 256u * 1024u;
constexpr std::uint64_t kMinUpgradeChunkBytes = 1024u;
// A path longer than this names no file.
constexpr std::size_t kMaxUpgradePathBytes = 4096;
// Request ids on the upgrade's link.
constexpr std::uint32_t kOpenRequestId = 2;
constexpr std::uint32_t kEndRequestId = 3;
constexpr std::uint32_t kCloseRequestId = 4;

// The refusals a device gives a file, passed on as they are; any other
// refusal ends the session (390).
bool isRefusalCode(std::int64_t code)
{
    switch (code) {
    case KTNET_UPGRADE_INVALID_FILE:
    case KTNET_UPGRADE_VERSION_ERROR:
    case KTNET_UPGRADE_VERSION_SAME:
    case KTNET_UPGRADE_LANGUAGE_ERROR:
    case KTNET_UPGRADE_USER_INTERFACE:
        return true;
    default:
        return false;
    }
}

} // namespace

KtRemoteUpgrade::KtRemoteUpgrade(KTNetHandle login, Settings settings)
    : KtMediaWorker(login, "upgrade")
    , m_settings(std::move(settings))
{
}

KtRemoteUpgrade::~KtRemoteUpgrade()
{
    if (m_file)
        std::fclose(m_file);
}

std::vector<std::uint32_t> KtRemoteUpgrade::channelsOf(const RemoteUpgradeRecord &request)
{
    std::vector<std::uint32_t> channels;
    for (std::uint32_t bit = 0; bit < 32; ++bit) {
        if (request.ChannelBits & (1u << bit))
            channels.push_back(bit);
    }
    // The first word stays 0: its channels are those of ChannelBits.
    constexpr std::uint32_t words = sizeof request.ChannelWords / sizeof request.ChannelWords[0];
    for (std::uint32_t word = 1; word < words; ++word) {
        for (std::uint32_t bit = 0; bit < 32; ++bit) {
            if (request.ChannelWords[word] & (1u << bit))
                channels.push_back(word * 32 + bit);
        }
    }
    return channels;
}

KTNetHandle KtRemoteUpgrade::startUpgrade(KTNetHandle login, const RemoteUpgradeRecord &request)
{
    if (!request.FileName)
        return 0;
    Settings settings;
    settings.path.assign(request.FileName, strnlen(request.FileName, kMaxUpgradePathBytes + 1));
    if (settings.path.empty() || settings.path.size() > kMaxUpgradePathBytes)
        return 0;
    settings.fileType = request.FileType;
    settings.sleepTime = request.SleepTime;
    settings.channels = channelsOf(request);
    settings.progress = request.ProgressCallback;
    settings.callbackUser = request.User;
    const std::shared_ptr<KtConnection> connection = ktnetFindLogin(login);
    if (!connection)
        return 0;
    connection->fillDeviceAccess(settings);

    auto upgrade = std::make_shared<KtRemoteUpgrade>(login, std::move(settings));
    if (!upgrade->start())
        return 0;
    KTNetHandle handle = 0;
    {
        KtRemoteUpgradeRegistry &reg = upgradeRegistry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        handle = reg.nextHandle++;
        reg.upgrades.emplace(handle, upgrade);
    }
    // The login may have stopped meanwhile: then its upgrades are over.
    if (!ktnetFindLogin(login)) {
        KtRemoteUpgradeRegistry &reg = upgradeRegistry();
        {
            std::lock_guard<std::mutex> lock(reg.mutex);
            reg.upgrades.erase(handle);
        }
        upgrade->stop();
        return 0;
    }
    // Reports wait until the handle is on its way to the caller.
    upgrade->releaseReports();
    return handle;
}

int KtRemoteUpgrade::stopUpgrade(KTNetHandle *handle)
{
    if (!handle)
        return -1;
    std::shared_ptr<KtRemoteUpgrade> upgrade;
    {
        KtRemoteUpgradeRegistry &reg = upgradeRegistry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        const auto found = reg.upgrades.find(*handle);
        if (found != reg.upgrades.end()) {
            upgrade = found->second;
            reg.upgrades.erase(found);
        }
    }
    *handle = 0;
    if (!upgrade)
        return -1;
    upgrade->stop();
    return 0;
}

void KtRemoteUpgrade::stopUpgradesOfLogin(KTNetHandle login)
{
    std::vector<std::shared_ptr<KtRemoteUpgrade>> taken;
    {
        KtRemoteUpgradeRegistry &reg = upgradeRegistry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        for (auto entry = reg.upgrades.begin(); entry != reg.upgrades.end();) {
            if (login == 0 || entry->second->login() == login) {
                taken.push_back(entry->second);
                entry = reg.upgrades.erase(entry);
            } else {
                ++entry;
            }
        }
    }
    for (const std::shared_ptr<KtRemoteUpgrade> &upgrade : taken)
        upgrade->stop();
}

bool KtRemoteUpgrade::start()
{
    std::shared_ptr<KtRemoteUpgrade> self = shared_from_this();
    return startWorker([self] { self->run(); });
}

void KtRemoteUpgrade::report(int code, std::int64_t value)
{
    waitForRelease();
    if (m_stopping || !m_settings.progress)
        return;
    m_settings.progress(code, value, m_settings.callbackUser);
}

void KtRemoteUpgrade::run()
{
    const int end = upgrade();
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (end != 0 && !m_stopping)
        report(end);
}

int KtRemoteUpgrade::upgrade()
{
    // The file first: a file that cannot be read never reaches the device.
    m_file = std::fopen(m_settings.path.c_str(), "rb");
    std::int64_t size = -1;
    if (m_file && std::fseek(m_file, 0, SEEK_END) == 0) {
        size = std::ftell(m_file);
        if (std::fseek(m_file, 0, SEEK_SET) != 0)
            size = -1;
    }
    if (size < 0) {
        ktnetLog("upgrade: the firmware file cannot be read");
        return KTNET_UPGRADE_READ_ERROR;
    }
    if (size == 0 || std::uint64_t(size) > kMaxFirmwareBytes) {
        ktnetLog("upgrade: a firmware file of %lld bytes is not sent", static_cast<long long>(size));
        return KTNET_UPGRADE_INVALID_FILE;
    }

    // Until the upload runs a stop reaches the link through the wake
    // descriptor only; the link is shared once it is connected.
    auto link = std::make_shared<SocketLink>(m_wake.fd());
    const int status = loginMediaLink(*link, m_settings);
    if (m_stopping)
        return 0;
    if (status != devsim::LoginOk)
        return KTNET_UPGRADE_CLOSED;
    shareLink(link);
    const int end = m_stopping ? 0 : serve(*link, std::uint64_t(size));
    closeLink(*link, kCloseRequestId);
    return m_stopping ? 0 : end;
}

int KtRemoteUpgrade::serve(SocketLink &link, std::uint64_t size)
{
    Json::Value request(Json::objectValue);
    request["file_type"] = m_settings.fileType;
    request["size"] = Json::UInt64(size);
    request["sleep"] = m_settings.sleepTime;
    Json::Value channels(Json::arrayValue);
    for (std::uint32_t channel : m_settings.channels)
        channels.append(Json::UInt(channel));
    request["channels"] = channels;
    Json::Value reply;
    std::int64_t opened = -1;
    if (!requestOnLink(link, m_settings, "upgrade", devsim::MsgUpgradeOpen, devsim::MsgUpgradeOpenReply,
                       kOpenRequestId, request, reply, opened))
        return KTNET_UPGRADE_CLOSED;
    if (opened != 0) {
        ktnetLog("upgrade: the device refused the firmware file (%lld)", static_cast<long long>(opened));
        return isRefusalCode(opened) ? int(opened) : KTNET_UPGRADE_CLOSED;
    }
    std::uint64_t chunk = kUpgradeChunkBytes;
    std::uint64_t asked = 0;
    if (ktJsonUnsigned(reply["chunk"], asked) && asked >= kMinUpgradeChunkBytes && asked < chunk)
        chunk = asked;
    const int sent = sendFile(link, size, chunk);
    if (sent != 0 || m_stopping)
        return sent;
    Json::Value done;
    std::int64_t taken = -1;
    if (!requestOnLink(link, m_settings, "upgrade", devsim::MsgUpgradeEnd, devsim::MsgUpgradeEndReply,
                       kEndRequestId, Json::Value(Json::objectValue), done, taken))
        return KTNET_UPGRADE_CLOSED;
    if (taken != 0) {
        ktnetLog("upgrade: the device did not take the firmware (%lld)", static_cast<long long>(taken));
        return isRefusalCode(taken) ? int(taken) : KTNET_UPGRADE_CLOSED;
    }
    report(KTNET_UPGRADE_RUNNING);
    return m_stopping ? 0 : follow(link);
}

int KtRemoteUpgrade::sendFile(SocketLink &link, std::uint64_t size, std::uint64_t chunk)
{
    std::string bytes;
    std::uint64_t sent = 0;
    while (sent < size) {
        if (m_stopping)
            return 0;
        const std::uint64_t left = size - sent;
        bytes.resize(std::size_t(left < chunk ? left : chunk));
        if (std::fread(&bytes[0], 1, bytes.size(), m_file) != bytes.size()) {
            ktnetLog("upgrade: the firmware file could not be read to its end");
            return KTNET_UPGRADE_READ_ERROR;
        }
        // A data frame goes as soon as the link takes it; the reply time-out
        // bounds a device that takes nothing.
        if (link.send(devsim::MsgUpgradeData, 0, 0, bytes, m_settings.timing.replyTimeoutMs) != SocketLink::Ok) {
            if (!m_stopping)
                ktnetLog("upgrade: %s:%d took no more of the file: %s", m_settings.host.c_str(), m_settings.port,
                         link.lastError().c_str());
            return m_stopping ? 0 : KTNET_UPGRADE_CLOSED;
        }
        sent += bytes.size();
    }
    return 0;
}

int KtRemoteUpgrade::follow(SocketLink &link)
{
    int end = KTNET_UPGRADE_CLOSED; // also when the device goes silent or away
    const StreamEnd streamEnd = receiveStream(link, m_settings, [this, &end](const devsim::Frame &frame) {
        if (frame.type != devsim::MsgUpgradeProgress)
            return true;
        const int taken = takeProgress(frame);
        if (taken == 0)
            return true;
        end = taken;
        return false;
    });
    return streamEnd == StreamStopped ? 0 : end;
}

int KtRemoteUpgrade::takeProgress(const devsim::Frame &frame)
{
    Json::Value progress;
    if (!ktParseJsonObject(frame.payload, progress)) {
        ktnetLog("upgrade: an unreadable progress message of %s:%d dropped", m_settings.host.c_str(),
                 m_settings.port);
        return 0;
    }
    const std::int64_t code = ktJsonInt(progress, "code", -1);
    if (code < 0 || code > 0x7fffffff) {
        ktnetLog("upgrade: a progress message without a code dropped");
        return 0;
    }
    if (code == KTNET_UPGRADE_DONE || code == KTNET_UPGRADE_CLOSED || isRefusalCode(code))
        return int(code);
    if (code == KTNET_UPGRADE_CAMERA) {
        KTNetUpgradeCameraRecord camera;
        std::memset(&camera, 0, sizeof camera);
        const std::int64_t channel = ktJsonInt(progress, "channel", -1);
        const std::int64_t state = ktJsonInt(progress, "state", 255);
        const std::int64_t percent = ktJsonInt(progress, "percent", 0);
        camera.Channel = channel >= 0 && channel <= KTNET_UPGRADE_MAX_CHANNEL ? std::int32_t(channel) : -1;
        camera.State = state >= 0 && state <= 255 ? std::uint8_t(state) : 255;
        camera.Percent = percent >= 0 && percent <= 100 ? std::int8_t(percent) : 0;
        report(KTNET_UPGRADE_CAMERA, std::int64_t(reinterpret_cast<std::intptr_t>(&camera)));
        return 0;
    }
    std::int64_t value = ktJsonInt(progress, "value", 0);
    if (code == KTNET_UPGRADE_PERCENT && (value < 0 || value > 100))
        value = value < 0 ? 0 : 100;
    report(int(code), value);
    return 0;
}

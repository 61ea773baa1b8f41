#include "sdk/maker/upgrade.h"

#include "sdk/maker/wrapper_connection.h"
#include "sdk/maker/wrapper_log.h"
#include "sdk/session_reports.h"
#include "sdk/wrapper_json.h"

#include <ktnet/ktnet.h>

#include <cstring>

namespace upgradesession {

// Channels a record's bits can name: 0 to 31 in the bit word, then 16 words
// of 32 from the word at 40 on.
constexpr int64_t MaxChannel = KTNET_UPGRADE_MAX_CHANNEL;
constexpr std::size_t MaxChannelDigits = 6;

// A word of the channel text: decimal digits only, 0 to 543; -1 otherwise.
int64_t channelOf(const std::string &word)
{
    if (word.empty() || word.size() > MaxChannelDigits)
        return -1;
    int64_t channel = 0;
    for (const char c : word) {
        if (c < '0' || c > '9')
            return -1;
        channel = channel * 10 + (c - '0');
    }
    return channel <= MaxChannel ? channel : -1;
}

void setChannel(RemoteUpgradeRecord *record, int64_t channel)
{
    if (channel < 32)
        record->ChannelBits |= 1u << channel;
    else
        record->ChannelWords[channel / 32] |= 1u << (channel % 32);
}

} // namespace upgradesession

upgrade::upgrade(wrapper_connection *owner)
    : base_instance(owner, InstanceUpgrade, instanceKindName(InstanceUpgrade))
{
    if (owner)
        m_loginHandle = owner->currentHandle();
}

upgrade::~upgrade()
{
    stop();
}

upgrade *upgrade::create(wrapper_connection *owner, const char *json, WrapperProgressCallback callback, void *user)
{
    if (!owner)
        return nullptr;
    auto *instance = new upgrade(owner);
    return static_cast<upgrade *>(enterStartedInstance(instance, instance->start(json, callback, user)));
}

int32_t upgrade::fileTypeCode(const std::string &text)
{
    if (text == "normal")
        return KTNET_UPGRADE_FILE_NORMAL;
    if (text == "brand003 ipc")
        return KTNET_UPGRADE_FILE_BRAND003_IPC;
    if (text == "quillon ipc")
        return KTNET_UPGRADE_FILE_QUILLON_IPC;
    if (text == "98d")
        return KTNET_UPGRADE_FILE_98D;
    if (text == "vwt3")
        return KTNET_UPGRADE_FILE_VWT3;
    return 0;
}

int32_t upgrade::fillRequest(const Json::Value &request, RemoteUpgradeRecord *record)
{
    std::memset(record, 0, sizeof *record);
    const int32_t fileType = fileTypeCode(wrapperjson::stringMember(request, "file type"));
    if (fileType == 0)
        return -1;
    record->FileType = fileType;
    if (fileType == KTNET_UPGRADE_FILE_BRAND003_IPC || fileType == KTNET_UPGRADE_FILE_QUILLON_IPC) {
        const std::string channels = wrapperjson::stringMember(request, "channel");
        if (channels.empty() || channels == "all")
            return -14;
        std::size_t begin = 0;
        while (begin <= channels.size()) {
            std::size_t end = channels.find(' ', begin);
            if (end == std::string::npos)
                end = channels.size();
            const int64_t channel = upgradesession::channelOf(channels.substr(begin, end - begin));
            if (channel >= 0)
                upgradesession::setChannel(record, channel);
            begin = end + 1;
        }
    }
    const int64_t sleepTime = wrapperjson::intMember(request, "sleep time");
    record->SleepTime = sleepTime >= INT32_MIN && sleepTime <= INT32_MAX ? int32_t(sleepTime) : 0;
    return 0;
}

int32_t upgrade::start(const char *json, WrapperProgressCallback callback, void *user)
{
    stop();
    Json::Value request;
    if (!wrapperjson::parse(json, &request)) {
        wrapperLogLine("[%s] call <upgrade start> error:kt_parse_json_error\n", m_nameText.c_str());
        return -3;
    }
    {
        const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
        m_callback = callback;
        m_user = user;
    }
    const std::string fileName = wrapperjson::stringMember(request, "file name");
    RemoteUpgradeRecord record;
    const int32_t filled = fillRequest(request, &record);
    if (filled != 0)
        return filled;
    record.FileName = fileName.c_str();
    record.ProgressCallback = onProgress;
    record.User = this;

    // Held across the start: a report of the new upgrade waits until the
    // running flag says whether it counts.
    const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
    m_upgradeHandle = KTNetStartRemoteUpgradeEx(m_loginHandle, &record);
    const bool started = m_upgradeHandle != 0;
    if (started)
        setRunning();
    wrapperLogLine("[%s] call <upgrade start> result:%s\n", m_nameText.c_str(), started ? "success" : "fail");
    return started ? 0 : -1;
}

int32_t upgrade::stop()
{
    if (!isRunning() && m_upgradeHandle == 0)
        return 0;
    // No report starts from here on; one that was running has finished.
    clearRunningFlag();
    // Synchronous: after it no callback of the upgrade runs.
    if (m_upgradeHandle != 0)
        KTNetStopRemoteUpgrade(&m_upgradeHandle);
    m_upgradeHandle = 0;
    {
        const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
        m_callback = nullptr;
        m_user = nullptr;
    }
    wrapperLogLine("[%s] call <upgrade stop> result:success\n", m_nameText.c_str());
    return 0;
}

void upgrade::progress(int32_t code, int64_t value)
{
    if (!runningOnceStarted())
        return;
    const std::string report = sessionreports::upgradeReport(code, value);
    reportWhileRunning([&] {
        if (m_callback)
            m_callback(report.c_str(), 0, m_user);
    });
}

void upgrade::onProgress(int32_t code, int64_t value, void *user)
{
    if (upgrade *session = static_cast<upgrade *>(user))
        session->progress(code, value);
}

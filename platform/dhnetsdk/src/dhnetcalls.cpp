// The library's entries of logins, device messages, device queries, PTZ and
// record search.

#include "dhnetlogin.h"
#include "dhnetstate.h"

#include "../../hcnetsdk/src/hiklink.h"

#include <dhwire.h>
#include <messages.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr int kReplyMs = 8000;

thread_local std::uint32_t t_lastError = DHNET_ERR_NONE;

std::mutex g_lock; // guards the members below
bool g_initialised = false;
DhNetDisconnectCallback g_disconnect = nullptr;
void *g_disconnectUser = nullptr;
DhNetReconnectCallback g_reconnect = nullptr;
void *g_reconnectUser = nullptr;
DhNetMessageCallback g_message = nullptr;
void *g_messageUser = nullptr;
int g_connectWaitMs = 5000;
std::map<DhNetHandle, std::shared_ptr<DhLogin>> g_logins;
// Logins still running, by their device information record, each with the
// link it opens (aborted by dhnet_cancel_login).
struct PendingLogin
{
    std::shared_ptr<HikLink> link;
    bool cancelled = false;
};
std::multimap<const DhNetDeviceInfo *, std::shared_ptr<PendingLogin>> g_pending;

struct Find
{
    std::mutex lock;
    std::vector<DhNetFileRecord> files;
    std::size_t next = 0;
};
std::map<DhNetHandle, std::shared_ptr<Find>> g_finds;

std::atomic<DhNetHandle> g_nextHandle{1};

std::shared_ptr<DhLogin> loginOf(DhNetHandle handle)
{
    const std::lock_guard<std::mutex> guard(g_lock);
    const auto found = g_logins.find(handle);
    return found == g_logins.end() ? nullptr : found->second;
}

void putLe32(std::string &out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

std::string timeRecordBytes(const DhNetTime &time)
{
    return std::string(reinterpret_cast<const char *>(&time), sizeof time);
}

// Sends a request on the login's link; false (with the error set) when the
// login is not connected or no reply came.
bool exchange(DhNetHandle login, std::uint16_t type, const std::string &payload, bool json, devsim::Frame &reply)
{
    const std::shared_ptr<HikLink> link = dhnet::loginLink(login);
    if (!link)
        return dhnet::fail(loginOf(login) ? DHNET_ERR_NETWORK : DHNET_ERR_INVALID_HANDLE);
    if (!link->request(type, payload, json, reply, kReplyMs))
        return dhnet::fail(DHNET_ERR_TIMEOUT);
    return !reply.isError() || dhnet::fail(DHNET_ERR_REFUSED);
}

} // namespace

namespace dhnet {

void setLastError(std::uint32_t error)
{
    t_lastError = error;
}

bool fail(std::uint32_t error)
{
    t_lastError = error;
    return false;
}

bool initialised()
{
    const std::lock_guard<std::mutex> guard(g_lock);
    return g_initialised;
}

bool loginTarget(DhNetHandle login, Target &target)
{
    const std::shared_ptr<DhLogin> found = loginOf(login);
    if (!found)
        return false;
    target = found->target();
    return true;
}

std::shared_ptr<HikLink> loginLink(DhNetHandle login)
{
    const std::shared_ptr<DhLogin> found = loginOf(login);
    return found ? found->link() : nullptr;
}

DhNetHandle newHandle()
{
    return g_nextHandle++;
}

int connectWaitMs()
{
    const std::lock_guard<std::mutex> guard(g_lock);
    return g_connectWaitMs;
}

std::string timeText(const DhNetTime &time)
{
    if (microsecondsOfTime(time) < 0)
        return std::string();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", int(time.year), int(time.month),
                  int(time.day), int(time.hour), int(time.minute), int(time.second));
    return text;
}

DhNetTime timeOfMicroseconds(std::int64_t microseconds)
{
    const std::time_t seconds = std::time_t(microseconds / 1000000);
    std::tm fields{};
    gmtime_r(&seconds, &fields);
    return DhNetTime{fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                     fields.tm_hour,        fields.tm_min,     fields.tm_sec};
}

std::int64_t microsecondsOfTime(const DhNetTime &time)
{
    if (time.year < 1970 || time.year > 2999 || time.month < 1 || time.month > 12 || time.day < 1 || time.day > 31
        || time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59 || time.second < 0
        || time.second > 59)
        return -1;
    std::tm fields{};
    fields.tm_year = time.year - 1900;
    fields.tm_mon = time.month - 1;
    fields.tm_mday = time.day;
    fields.tm_hour = time.hour;
    fields.tm_min = time.minute;
    fields.tm_sec = time.second;
    const std::time_t seconds = timegm(&fields);
    // A day past the month's end comes back as another day.
    if (fields.tm_mday != time.day)
        return -1;
    return std::int64_t(seconds) * 1000000;
}

namespace {

// Calls the set callback of a login's device (outside the lock).
template<typename Callback>
void reportLink(const Callback &set, void *const &setUser, DhNetHandle login, const Target &target)
{
    Callback callback = nullptr;
    void *user = nullptr;
    {
        const std::lock_guard<std::mutex> guard(g_lock);
        callback = set;
        user = setUser;
    }
    if (callback)
        callback(login, target.address.c_str(), target.port, user);
}

} // namespace

void reportDisconnect(DhNetHandle login, const Target &target)
{
    reportLink(g_disconnect, g_disconnectUser, login, target);
}

void reportReconnect(DhNetHandle login, const Target &target)
{
    reportLink(g_reconnect, g_reconnectUser, login, target);
}

void reportMessage(std::int32_t command, DhNetHandle login, const std::string &bytes, const Target &target)
{
    DhNetMessageCallback callback = nullptr;
    void *user = nullptr;
    {
        const std::lock_guard<std::mutex> guard(g_lock);
        callback = g_message;
        user = g_messageUser;
    }
    if (callback)
        callback(command, login, bytes.data(), std::uint32_t(bytes.size()), target.address.c_str(), target.port, user);
}

} // namespace dhnet

extern "C" {

int32_t dhnet_init(DhNetDisconnectCallback callback, void *user)
{
    const std::lock_guard<std::mutex> guard(g_lock);
    g_initialised = true;
    g_disconnect = callback;
    g_disconnectUser = user;
    return 1;
}

void dhnet_cleanup(void)
{
    std::map<DhNetHandle, std::shared_ptr<DhLogin>> logins;
    {
        const std::lock_guard<std::mutex> guard(g_lock);
        logins.swap(g_logins);
        g_finds.clear();
        for (auto &pending : g_pending) {
            pending.second->cancelled = true;
            pending.second->link->abort();
        }
    }
    dhnet::stopAllMedia();
    dhnet::stopAllSearches();
    for (auto &login : logins)
        login.second->stop();
    const std::lock_guard<std::mutex> guard(g_lock);
    g_initialised = false;
    g_disconnect = nullptr;
    g_reconnect = nullptr;
    g_message = nullptr;
}

void dhnet_set_connect_time(int32_t waitMs, int32_t /*attempts*/)
{
    const std::lock_guard<std::mutex> guard(g_lock);
    g_connectWaitMs = std::max(100, std::min(60000, int(waitMs)));
}

void dhnet_set_reconnect_callback(DhNetReconnectCallback callback, void *user)
{
    const std::lock_guard<std::mutex> guard(g_lock);
    g_reconnect = callback;
    g_reconnectUser = user;
}

void dhnet_set_message_callback(DhNetMessageCallback callback, void *user)
{
    const std::lock_guard<std::mutex> guard(g_lock);
    g_message = callback;
    g_messageUser = user;
}

uint32_t dhnet_get_last_error(void)
{
    return t_lastError;
}

DhNetHandle dhnet_login(const char *ip, uint16_t port, const char *user, const char *password, int32_t /*spec*/,
                        void * /*capability*/, DhNetDeviceInfo *info, int32_t *error)
{
    int32_t ignored = 0;
    int32_t &code = error ? *error : ignored;
    code = DHNET_LOGIN_CONNECT_FAILED;
    if (!ip || !user || !password || !info) {
        dhnet::setLastError(DHNET_ERR_BAD_ARGUMENT);
        return 0;
    }
    dhnet::Target target{ip, port, user, password};
    const DhNetHandle handle = dhnet::newHandle();
    auto login = std::make_shared<DhLogin>(handle, target);
    auto pending = std::make_shared<PendingLogin>();
    pending->link = std::make_shared<HikLink>();
    std::multimap<const DhNetDeviceInfo *, std::shared_ptr<PendingLogin>>::iterator entry;
    {
        const std::lock_guard<std::mutex> guard(g_lock);
        if (!g_initialised) {
            dhnet::setLastError(DHNET_ERR_NOT_INITIALISED);
            return 0;
        }
        entry = g_pending.emplace(info, pending);
    }
    DhNetDeviceInfo filled{};
    std::shared_ptr<HikLink> link = pending->link;
    const int result = login->open(filled, link);
    {
        const std::lock_guard<std::mutex> guard(g_lock);
        g_pending.erase(entry);
        if (result == DHNET_LOGIN_OK && g_initialised && !pending->cancelled) {
            g_logins[handle] = login;
            login->start(link);
            *info = filled;
            code = DHNET_LOGIN_OK;
            dhnet::setLastError(DHNET_ERR_NONE);
            return handle;
        }
    }
    link->close();
    code = result == DHNET_LOGIN_OK ? DHNET_LOGIN_CONNECT_FAILED : result;
    dhnet::setLastError(code == DHNET_LOGIN_CONNECT_FAILED ? DHNET_ERR_CONNECT : DHNET_ERR_REFUSED);
    return 0;
}

void dhnet_cancel_login(const DhNetDeviceInfo *info)
{
    const std::lock_guard<std::mutex> guard(g_lock);
    for (auto &pending : g_pending) {
        if (!info || pending.first == info) {
            pending.second->cancelled = true;
            pending.second->link->abort();
        }
    }
}

int32_t dhnet_logout(DhNetHandle login)
{
    std::shared_ptr<DhLogin> found;
    {
        const std::lock_guard<std::mutex> guard(g_lock);
        const auto entry = g_logins.find(login);
        if (entry == g_logins.end())
            return dhnet::fail(DHNET_ERR_INVALID_HANDLE);
        found = entry->second;
        g_logins.erase(entry);
    }
    found->stop();
    return 1;
}

int32_t dhnet_start_listen(DhNetHandle login)
{
    const std::shared_ptr<DhLogin> found = loginOf(login);
    if (!found)
        return dhnet::fail(DHNET_ERR_INVALID_HANDLE);
    found->setListening(true);
    return 1;
}

int32_t dhnet_stop_listen(DhNetHandle login)
{
    const std::shared_ptr<DhLogin> found = loginOf(login);
    if (!found)
        return dhnet::fail(DHNET_ERR_INVALID_HANDLE);
    found->setListening(false);
    return 1;
}

int32_t dhnet_query_device_state(DhNetHandle login, int32_t type, void *request, void *reply, void * /*reserved*/,
                                 int32_t /*waitMs*/)
{
    auto *states = static_cast<DhNetChannelStateReply *>(reply);
    if (type != DHNET_QUERY_CHANNEL_STATE || !request || !states || !states->entries || states->capacity < 0)
        return dhnet::fail(DHNET_ERR_BAD_ARGUMENT);
    devsim::Frame answer;
    if (!exchange(login, devsim::MsgDhChannelStates, std::string(), false, answer))
        return 0;
    const std::string &bytes = answer.payload;
    if (bytes.size() < 4)
        return dhnet::fail(DHNET_ERR_REFUSED);
    std::int32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    if (count < 0 || std::uint64_t(count) * 4 + 4 > bytes.size())
        return dhnet::fail(DHNET_ERR_REFUSED);
    const std::int32_t taken = std::min(count, states->capacity);
    for (std::int32_t i = 0; i < taken; ++i) {
        DhNetChannelStateEntry &entry = states->entries[i];
        entry.channel = i;
        std::memcpy(&entry.state, bytes.data() + 4 + 4 * std::size_t(i), 4);
    }
    states->returned = taken;
    return 1;
}

int32_t dhnet_set_device_mode(DhNetHandle login, int32_t mode, void *value)
{
    if (!loginOf(login))
        return dhnet::fail(DHNET_ERR_INVALID_HANDLE);
    // The stream of record searches: the simulator records one stream, so
    // every choice is taken.
    if (mode != DHNET_MODE_RECORD_STREAM || !value)
        return dhnet::fail(DHNET_ERR_NOT_SUPPORTED);
    return 1;
}

int32_t dhnet_ptz_control(DhNetHandle login, int32_t channel, uint32_t command, int32_t param1, int32_t param2,
                          int32_t param3, int32_t stop)
{
    if (channel < 0)
        return dhnet::fail(DHNET_ERR_BAD_ARGUMENT);
    // The simulator's PTZ record: channel (from 1), stop word, parameter 2
    // (speed or preset), parameters 1 and 3; 44 bytes in all.
    std::string request;
    putLe32(request, command);
    putLe32(request, std::uint32_t(channel) + 1);
    putLe32(request, std::uint32_t(stop));
    putLe32(request, std::uint32_t(param2));
    putLe32(request, std::uint32_t(param1));
    putLe32(request, std::uint32_t(param3));
    request.resize(4 + 44, '\0');
    devsim::Frame reply;
    if (!exchange(login, devsim::MsgPtzControl, request, false, reply))
        return 0;
    std::uint32_t result = 0;
    if (reply.payload.size() == 4)
        std::memcpy(&result, reply.payload.data(), 4);
    return result == devsim::ParamDone ? 1 : dhnet::fail(DHNET_ERR_REFUSED);
}

int32_t dhnet_query_month_records(DhNetHandle login, int32_t channel, int32_t /*recordType*/, const DhNetTime *month,
                                  const char * /*cardId*/, DhNetMonthStatus *status, int32_t /*waitMs*/)
{
    if (!month || !status || channel < 0 || month->month < 1 || month->month > 12)
        return dhnet::fail(DHNET_ERR_BAD_ARGUMENT);
    Json::Value request;
    request["year"] = month->year;
    request["month"] = month->month;
    request["channels"].append(channel + 1);
    devsim::Frame reply;
    Json::Value body;
    if (!exchange(login, devsim::MsgRecordSearchMonth, hikjson::compact(request), true, reply))
        return 0;
    if (!hikjson::parseObject(reply.payload, body) || !body["result"].isInt() || body["result"].asInt() != 0
        || !body["days"].isArray())
        return dhnet::fail(DHNET_ERR_REFUSED);
    std::memset(status, 0, sizeof *status);
    for (const Json::Value &day : body["days"]) {
        if (day.isInt() && day.asInt() >= 1 && day.asInt() <= 31)
            status->dayFlags[day.asInt() - 1] = 1;
    }
    return 1;
}

DhNetHandle dhnet_find_file(DhNetHandle login, int32_t channel, int32_t /*recordType*/, const char * /*cardId*/,
                            const DhNetTime *begin, const DhNetTime *end, int32_t /*useCard*/, int32_t /*waitMs*/)
{
    if (!begin || !end || channel < 0) {
        dhnet::setLastError(DHNET_ERR_BAD_ARGUMENT);
        return 0;
    }
    std::string request;
    putLe32(request, std::uint32_t(channel));
    request += timeRecordBytes(*begin);
    request += timeRecordBytes(*end);
    devsim::Frame reply;
    if (!exchange(login, devsim::MsgDhFindFile, request, false, reply))
        return 0;
    const std::string &bytes = reply.payload;
    std::uint32_t count = 0;
    if (bytes.size() >= 4)
        std::memcpy(&count, bytes.data(), 4);
    if (bytes.size() < 4 || std::uint64_t(count) * sizeof(DhNetFileRecord) + 4 != bytes.size()) {
        dhnet::setLastError(DHNET_ERR_REFUSED);
        return 0;
    }
    auto find = std::make_shared<Find>();
    find->files.resize(count);
    if (count)
        std::memcpy(find->files.data(), bytes.data() + 4, std::size_t(count) * sizeof(DhNetFileRecord));
    const DhNetHandle handle = dhnet::newHandle();
    const std::lock_guard<std::mutex> guard(g_lock);
    g_finds[handle] = find;
    return handle;
}

int32_t dhnet_find_next_file(DhNetHandle find, DhNetFileRecord *file)
{
    std::shared_ptr<Find> found;
    {
        const std::lock_guard<std::mutex> guard(g_lock);
        const auto entry = g_finds.find(find);
        if (entry != g_finds.end())
            found = entry->second;
    }
    if (!found || !file) {
        dhnet::setLastError(found ? DHNET_ERR_BAD_ARGUMENT : DHNET_ERR_INVALID_HANDLE);
        return -1;
    }
    const std::lock_guard<std::mutex> guard(found->lock);
    if (found->next >= found->files.size())
        return 0;
    *file = found->files[found->next++];
    return 1;
}

int32_t dhnet_find_close(DhNetHandle find)
{
    const std::lock_guard<std::mutex> guard(g_lock);
    return g_finds.erase(find) ? 1 : dhnet::fail(DHNET_ERR_INVALID_HANDLE);
}

} // extern "C"

// The library's calls: start and end, logins and the alarm channel, device
// configuration and ability, PTZ, record search and the media handles.

#include "hiklink.h"
#include "hikmedia.h"
#include "hikstate.h"

#include <hcnetsdk/hcnetsdk.h>
#include <hikwire.h>
#include <ktplay/ktplay.h>
#include <messages.h>


#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

thread_local std::uint32_t t_lastError = HIK_ERROR_NONE;

constexpr std::uint32_t kVersion = 0x00010000u; // 1.0
constexpr int kLoginTimeoutMs = 8000;
constexpr std::int32_t kFirstHandle = 1000;     // media handles; PlayCtrl's ports stay below
constexpr std::int32_t kChannelStateMessage = 20;

// One login: its link, the device information and the alarm channel.
struct Login
{
    std::int32_t id = 0;
    hikstate::LoginTarget target;
    std::shared_ptr<HikLink> link;
    std::thread worker;                 // the asynchronous login
    std::mutex callbackLock;            // held while the result callback runs
    bool cancelled = false;             // under callbackLock
    bool loggedIn = false;              // under the library lock
    std::int32_t alarmHandle = -1;      // under the library lock
    std::recursive_mutex messageLock;   // held while a message is delivered
    // Device messages wait here for the message thread, so a callback may
    // ask the device again (the link's reader, which hands them over, could
    // not read the answer).
    std::mutex queueLock;
    std::condition_variable queueReady;
    std::deque<std::pair<std::int32_t, std::string>> queue; // command, buffer
    bool stopping = false;              // under queueLock
    std::thread messages;
};

struct Library
{
    std::mutex lock;
    int users = 0;
    HikMessageCallback messageCallback = nullptr;
    void *messageUser = nullptr;
    HikExceptionCallback exceptionCallback = nullptr;
    void *exceptionUser = nullptr;
    std::uint32_t captureMode = HIK_CAPTURE_JPEG;
    std::int32_t nextLoginId = 1;      // 0 means "not logged in" to the adapter
    std::int32_t nextHandle = kFirstHandle;
    std::map<std::int32_t, std::shared_ptr<Login>> logins;
    std::map<std::int32_t, std::shared_ptr<HikMediaSession>> media;
    std::map<std::int32_t, std::int32_t> alarms; // alarm handle -> login id
};

Library &library()
{
    static Library *instance = new Library; // outlives every static destructor that may call in
    return *instance;
}

std::shared_ptr<HikMediaSession> findMedia(std::int32_t handle)
{
    Library &lib = library();
    const std::lock_guard<std::mutex> guard(lib.lock);
    const auto found = lib.media.find(handle);
    return found == lib.media.end() ? nullptr : found->second;
}

std::uint32_t errorOfLoginStatus(int status)
{
    switch (status) {
    case 0:
        return HIK_ERROR_CONNECT;
    case devsim::LoginBadUserOrPassword:
    case devsim::LoginForbiddenIp:
        return HIK_ERROR_PASSWORD;
    case devsim::LoginNoRight:
    case devsim::LoginUserLocked:
        return HIK_ERROR_NO_RIGHT;
    case devsim::LoginDeviceBusy:
        return HIK_ERROR_OVER_MAX_USER;
    case devsim::LoginFirstPassword:
        return HIK_ERROR_NEED_ACTIVATION;
    default:
        return HIK_ERROR_NOT_INITIALISED;
    }
}

std::string fieldText(const char *field, std::size_t width)
{
    return std::string(field, strnlen(field, width));
}

void deliverMessage(const std::shared_ptr<Login> &login, std::int32_t command, std::string &buffer)
{
    const std::lock_guard<std::recursive_mutex> delivering(login->messageLock);
    HikMessageCallback callback = nullptr;
    void *user = nullptr;
    {
        Library &lib = library();
        const std::lock_guard<std::mutex> guard(lib.lock);
        if (login->alarmHandle < 0)
            return;
        callback = lib.messageCallback;
        user = lib.messageUser;
    }
    if (!callback)
        return;
    HikAlarmer alarmer{};
    alarmer.loginIdValid = 1;
    alarmer.loginId = login->id;
    alarmer.port = login->target.port;
    std::strncpy(alarmer.deviceAddress, login->target.address.c_str(), sizeof alarmer.deviceAddress - 1);
    callback(command, &alarmer, buffer.empty() ? nullptr : &buffer[0], std::uint32_t(buffer.size()), user);
}

void queueMessage(Login &login, std::int32_t command, std::string buffer)
{
    {
        const std::lock_guard<std::mutex> guard(login.queueLock);
        if (login.stopping)
            return;
        login.queue.emplace_back(command, std::move(buffer));
    }
    login.queueReady.notify_one();
}

void queueDeviceMessage(Login &login, const devsim::Frame &frame)
{
    if (frame.type != devsim::MsgDeviceMessage || frame.payload.size() < devsim::kDeviceMessageCodeSize)
        return;
    const std::int32_t command = std::int32_t(std::uint8_t(frame.payload[0]) | (std::uint8_t(frame.payload[1]) << 8));
    queueMessage(login, command, frame.payload.substr(devsim::kDeviceMessageCodeSize));
}

void runMessages(std::shared_ptr<Login> login)
{
    std::unique_lock<std::mutex> guard(login->queueLock);
    for (;;) {
        login->queueReady.wait(guard, [&login] { return login->stopping || !login->queue.empty(); });
        if (login->stopping)
            return;
        std::pair<std::int32_t, std::string> message = std::move(login->queue.front());
        login->queue.pop_front();
        guard.unlock();
        deliverMessage(login, message.first, message.second);
        guard.lock();
    }
}

void runLogin(std::shared_ptr<Login> login, HikLoginResultCallback callback, void *user)
{
    const int status = login->link->open(login->target.address, login->target.port, login->target.user,
                                         login->target.password, false, kLoginTimeoutMs);
    std::uint32_t error = status == devsim::LoginOk ? std::uint32_t(HIK_ERROR_NONE) : errorOfLoginStatus(status);
    HikDeviceInfo device{};
    if (error == HIK_ERROR_NONE) {
        // Device messages wait for the alarm channel; the reader runs from now.
        login->messages = std::thread(runMessages, login);
        const std::weak_ptr<Login> weak = login;
        login->link->start(
            [weak](devsim::Frame &frame) {
                if (const std::shared_ptr<Login> owner = weak.lock())
                    queueDeviceMessage(*owner, frame);
            },
            {});
        devsim::Frame reply;
        if (!login->link->request(devsim::MsgHikDeviceInfo, std::string(), false, reply, kLoginTimeoutMs)
            || reply.isError() || reply.payload.size() != sizeof device)
            error = HIK_ERROR_RECEIVE;
        else
            std::memcpy(&device, reply.payload.data(), sizeof device);
    }
    if (error != HIK_ERROR_NONE)
        login->link->abort();
    {
        Library &lib = library();
        const std::lock_guard<std::mutex> guard(lib.lock);
        login->target.device = device;
        login->loggedIn = error == HIK_ERROR_NONE;
    }
    const std::lock_guard<std::mutex> guard(login->callbackLock);
    if (login->cancelled || !callback)
        return;
    t_lastError = error;
    callback(login->id, error == HIK_ERROR_NONE ? 1 : 0, &device, user);
}

// Ends a login: a pending one at once, without its result callback.
void endLogin(const std::shared_ptr<Login> &login)
{
    {
        std::unique_lock<std::mutex> guard(login->callbackLock, std::defer_lock);
        const bool fromCallback = login->worker.joinable() && login->worker.get_id() == std::this_thread::get_id();
        if (!fromCallback)
            guard.lock();
        login->cancelled = true;
    }
    login->link->abort();
    if (login->worker.joinable()) {
        if (login->worker.get_id() == std::this_thread::get_id())
            login->worker.detach();
        else
            login->worker.join();
    }
    login->link->close();
    {
        const std::lock_guard<std::mutex> guard(login->queueLock);
        login->stopping = true;
        login->queue.clear();
    }
    login->queueReady.notify_all();
    if (login->messages.joinable()) {
        if (login->messages.get_id() == std::this_thread::get_id())
            login->messages.detach();
        else
            login->messages.join();
    }
}

} // namespace

namespace hikstate {

void setLastError(std::uint32_t error)
{
    t_lastError = error;
}

bool fail(std::uint32_t error)
{
    t_lastError = error;
    return false;
}

bool loginTarget(std::int32_t loginId, LoginTarget &target)
{
    Library &lib = library();
    const std::lock_guard<std::mutex> guard(lib.lock);
    const auto found = lib.logins.find(loginId);
    if (found == lib.logins.end() || !found->second->loggedIn)
        return false;
    target = found->second->target;
    return true;
}

std::shared_ptr<HikLink> loginLink(std::int32_t loginId)
{
    Library &lib = library();
    const std::lock_guard<std::mutex> guard(lib.lock);
    const auto found = lib.logins.find(loginId);
    return found == lib.logins.end() || !found->second->loggedIn ? nullptr : found->second->link;
}

int simulatorChannelOf(const HikDeviceInfo &device, int deviceChannel)
{
    const int analog = device.analogChannelCount;
    const int firstAnalog = device.firstAnalogChannel;
    const int firstDigital = device.firstDigitalChannel;
    if (analog > 0 && deviceChannel >= firstAnalog && deviceChannel < firstAnalog + analog)
        return deviceChannel - firstAnalog + 1;
    if (device.ipChannelCount > 0 && deviceChannel >= firstDigital
        && deviceChannel < firstDigital + device.ipChannelCount)
        return analog + deviceChannel - firstDigital + 1;
    return 0;
}

std::string timeText(const HikTime &time)
{
    if (time.year < 1 || time.year > 9999 || time.month < 1 || time.month > 12 || time.day < 1 || time.day > 31
        || time.hour > 23 || time.minute > 59 || time.second > 59)
        return std::string();
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", time.year, time.month, time.day, time.hour,
                  time.minute, time.second);
    return text;
}

HikTime timeOfMicroseconds(std::int64_t microseconds)
{
    const std::time_t seconds = std::time_t(microseconds / 1000000);
    std::tm fields{};
    gmtime_r(&seconds, &fields);
    HikTime time{};
    time.year = std::uint32_t(fields.tm_year + 1900);
    time.month = std::uint32_t(fields.tm_mon + 1);
    time.day = std::uint32_t(fields.tm_mday);
    time.hour = std::uint32_t(fields.tm_hour);
    time.minute = std::uint32_t(fields.tm_min);
    time.second = std::uint32_t(fields.tm_sec);
    return time;
}

void reportException(std::uint32_t type, std::int32_t loginId, std::int32_t handle)
{
    HikExceptionCallback callback = nullptr;
    void *user = nullptr;
    {
        Library &lib = library();
        const std::lock_guard<std::mutex> guard(lib.lock);
        callback = lib.exceptionCallback;
        user = lib.exceptionUser;
    }
    if (callback)
        callback(type, loginId, handle, user);
}

std::int32_t addMedia(const std::shared_ptr<HikMediaSession> &session)
{
    Library &lib = library();
    const std::lock_guard<std::mutex> guard(lib.lock);
    const std::int32_t handle = lib.nextHandle++;
    lib.media[handle] = session;
    return handle;
}

std::shared_ptr<HikMediaSession> media(std::int32_t handle, int kinds)
{
    const std::shared_ptr<HikMediaSession> session = findMedia(handle);
    if (!session || !(kinds & (1 << session->kind())))
        return nullptr;
    return session;
}

std::shared_ptr<HikMediaSession> takeMedia(std::int32_t handle, int kinds)
{
    Library &lib = library();
    const std::lock_guard<std::mutex> guard(lib.lock);
    const auto found = lib.media.find(handle);
    if (found == lib.media.end() || !(kinds & (1 << found->second->kind())))
        return nullptr;
    std::shared_ptr<HikMediaSession> session = found->second;
    lib.media.erase(found);
    return session;
}

void closeLiveSound()
{
    std::vector<std::shared_ptr<HikMediaSession>> live;
    {
        Library &lib = library();
        const std::lock_guard<std::mutex> guard(lib.lock);
        for (const auto &entry : lib.media) {
            if (entry.second->kind() == HikMediaSession::Live)
                live.push_back(entry.second);
        }
    }
    for (const std::shared_ptr<HikMediaSession> &session : live)
        session->setSound(false);
}

} // namespace hikstate

using hikstate::fail;

extern "C" {

int32_t NET_DVR_Init(void)
{
    Library &lib = library();
    const std::lock_guard<std::mutex> guard(lib.lock);
    if (lib.users++ == 0)
        KTPlayInitPlayLib(4, 0, 0);
    t_lastError = HIK_ERROR_NONE;
    return 1;
}

int32_t NET_DVR_Cleanup(void)
{
    Library &lib = library();
    std::map<std::int32_t, std::shared_ptr<Login>> logins;
    std::map<std::int32_t, std::shared_ptr<HikMediaSession>> media;
    {
        const std::lock_guard<std::mutex> guard(lib.lock);
        if (lib.users == 0)
            return fail(HIK_ERROR_NOT_INITIALISED);
        if (--lib.users > 0)
            return 1;
        logins.swap(lib.logins);
        media.swap(lib.media);
        lib.alarms.clear();
        lib.messageCallback = nullptr;
        lib.messageUser = nullptr;
        lib.exceptionCallback = nullptr;
        lib.exceptionUser = nullptr;
    }
    for (auto &entry : media)
        entry.second->stop();
    hikstate::endAllFinds();
    for (auto &entry : logins)
        endLogin(entry.second);
    KTPlayDeinitPlayLib();
    return 1;
}

uint32_t NET_DVR_GetSDKVersion(void)
{
    return kVersion;
}

uint32_t NET_DVR_GetLastError(void)
{
    return t_lastError;
}

int32_t NET_DVR_SetDVRMessageCallBack_V30(HikMessageCallback callback, void *user)
{
    Library &lib = library();
    const std::lock_guard<std::mutex> guard(lib.lock);
    lib.messageCallback = callback;
    lib.messageUser = user;
    return 1;
}

int32_t NET_DVR_SetExceptionCallBack_V30(uint32_t message, void *window, HikExceptionCallback callback, void *user)
{
    if (message != 0 || window != nullptr)
        return fail(HIK_ERROR_PARAMETER);
    Library &lib = library();
    const std::lock_guard<std::mutex> guard(lib.lock);
    lib.exceptionCallback = callback;
    lib.exceptionUser = user;
    return 1;
}

int32_t NET_DVR_Login_V40(HikLoginBlock *login, HikLoginOutput *output)
{
    if (!login)
        return fail(HIK_ERROR_PARAMETER) ? 0 : -1;
    auto entry = std::make_shared<Login>();
    entry->target.address = fieldText(login->deviceAddress, sizeof login->deviceAddress);
    entry->target.port = login->port;
    entry->target.user = fieldText(login->userName, sizeof login->userName);
    entry->target.password = fieldText(login->password, sizeof login->password);
    entry->link = std::make_shared<HikLink>();
    Library &lib = library();
    {
        const std::lock_guard<std::mutex> guard(lib.lock);
        if (lib.users == 0)
            return fail(HIK_ERROR_NOT_INITIALISED) ? 0 : -1;
        entry->id = lib.nextLoginId++;
        lib.logins[entry->id] = entry;
    }
    if (output)
        std::memset(output, 0, sizeof *output);
    if (login->asynchronous == 1) {
        entry->worker = std::thread(runLogin, entry, login->resultCallback, login->resultUser);
        t_lastError = HIK_ERROR_NONE;
        return entry->id;
    }
    runLogin(entry, nullptr, nullptr);
    hikstate::LoginTarget target;
    if (!hikstate::loginTarget(entry->id, target)) {
        const std::uint32_t error = t_lastError;
        NET_DVR_Logout(entry->id);
        return fail(error == HIK_ERROR_NONE ? HIK_ERROR_CONNECT : error) ? 0 : -1;
    }
    if (output)
        output->device = target.device;
    return entry->id;
}

int32_t NET_DVR_Logout(int32_t loginId)
{
    Library &lib = library();
    std::shared_ptr<Login> login;
    std::vector<std::shared_ptr<HikMediaSession>> media;
    {
        const std::lock_guard<std::mutex> guard(lib.lock);
        const auto found = lib.logins.find(loginId);
        if (found == lib.logins.end())
            return fail(HIK_ERROR_ORDER);
        login = found->second;
        lib.logins.erase(found);
        for (auto alarm = lib.alarms.begin(); alarm != lib.alarms.end();)
            alarm = alarm->second == loginId ? lib.alarms.erase(alarm) : std::next(alarm);
        login->alarmHandle = -1;
    }
    endLogin(login);
    return 1;
}

int32_t NET_DVR_SetupAlarmChan_V41(int32_t loginId, HikAlarmSetup *setup)
{
    if (setup && setup->size != sizeof(HikAlarmSetup))
        return fail(HIK_ERROR_PARAMETER) ? 0 : -1;
    Library &lib = library();
    const std::lock_guard<std::mutex> guard(lib.lock);
    const auto found = lib.logins.find(loginId);
    if (found == lib.logins.end() || !found->second->loggedIn)
        return fail(HIK_ERROR_ORDER) ? 0 : -1;
    if (found->second->alarmHandle >= 0)
        return found->second->alarmHandle;
    const std::int32_t handle = lib.nextHandle++;
    found->second->alarmHandle = handle;
    lib.alarms[handle] = loginId;
    // The channels' state as the alarm channel opens; each change follows.
    queueMessage(*found->second, kChannelStateMessage, std::string());
    return handle;
}

int32_t NET_DVR_CloseAlarmChan_V30(int32_t alarmHandle)
{
    std::shared_ptr<Login> login;
    {
        Library &lib = library();
        const std::lock_guard<std::mutex> guard(lib.lock);
        const auto found = lib.alarms.find(alarmHandle);
        if (found == lib.alarms.end())
            return fail(HIK_ERROR_ORDER);
        const auto owner = lib.logins.find(found->second);
        lib.alarms.erase(found);
        if (owner != lib.logins.end()) {
            login = owner->second;
            login->alarmHandle = -1;
        }
    }
    // Waits for a message being delivered (at once when this is its callback).
    if (login)
        const std::lock_guard<std::recursive_mutex> waited(login->messageLock);
    return 1;
}

int32_t NET_DVR_GetDeviceConfig(int32_t loginId, uint32_t command, uint32_t count, void *input, uint32_t inputSize,
                                void *status, void *output, uint32_t outputSize)
{
    const std::shared_ptr<HikLink> link = hikstate::loginLink(loginId);
    if (!link)
        return fail(HIK_ERROR_ORDER);
    if (count != 1 || !output || !status)
        return fail(HIK_ERROR_PARAMETER);
    std::uint32_t expectedInput = 0;
    std::uint32_t expectedOutput = 0;
    if (command == HIK_CONFIG_CHANNEL_INPUT_STATUS) {
        expectedInput = sizeof(HikInputStatusQuery);
        expectedOutput = sizeof(HikInputStatus);
    } else if (command == HIK_CONFIG_MONTH_DISTRIBUTION) {
        expectedInput = sizeof(HikMonthQuery);
        expectedOutput = sizeof(HikDayTable);
    } else {
        return fail(HIK_ERROR_NOT_SUPPORTED);
    }
    if (!input || inputSize < expectedInput || outputSize < expectedOutput)
        return fail(HIK_ERROR_PARAMETER);
    std::string request;
    hikPutLe32(request, command);
    request.append(static_cast<const char *>(input), expectedInput);
    devsim::Frame reply;
    if (!link->request(devsim::MsgHikConfig, request, false, reply))
        return fail(HIK_ERROR_RECEIVE);
    if (reply.isError() || reply.payload.size() != expectedOutput)
        return fail(HIK_ERROR_PARAMETER);
    std::memcpy(output, reply.payload.data(), expectedOutput);
    *static_cast<std::uint32_t *>(status) = 0;
    return 1;
}

int32_t NET_DVR_GetDeviceAbility(int32_t loginId, uint32_t abilityType, char *input, uint32_t inputLength,
                                 char *output, uint32_t outputSize)
{
    const std::shared_ptr<HikLink> link = hikstate::loginLink(loginId);
    if (!link)
        return fail(HIK_ERROR_ORDER);
    if (!input || !output || outputSize == 0)
        return fail(HIK_ERROR_PARAMETER);
    std::string request;
    hikPutLe32(request, abilityType);
    request.append(input, strnlen(input, inputLength));
    devsim::Frame reply;
    if (!link->request(devsim::MsgHikAbility, request, false, reply))
        return fail(HIK_ERROR_RECEIVE);
    if (reply.isError())
        return fail(HIK_ERROR_NOT_SUPPORTED);
    if (reply.payload.size() >= outputSize)
        return fail(HIK_ERROR_BUFFER_SMALL);
    std::memcpy(output, reply.payload.data(), reply.payload.size());
    output[reply.payload.size()] = '\0';
    return 1;
}

} // extern "C"

// Live play, PTZ, record search, downloads and remote playback.

#include "hiklink.h"
#include "hikmedia.h"
#include "hikstate.h"

#include <hcnetsdk/hcnetsdk.h>
#include <hikwire.h>
#include <messages.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using hikstate::fail;

namespace {

constexpr int kLive = 1 << HikMediaSession::Live;
constexpr int kPlayback = 1 << HikMediaSession::Playback;
constexpr int kDownload = 1 << HikMediaSession::Download;

// One record search: the device's answer arrives on a thread of its own, and
// the records are handed out one by one.
struct Find
{
    std::thread worker;
    std::mutex lock;
    bool answered = false;
    bool failed = false;
    std::vector<HikFindRecord> records;
    std::size_t next = 0;
};

std::mutex g_findLock;
std::map<std::int32_t, std::shared_ptr<Find>> g_finds;
std::int32_t g_nextFind = 1;

std::shared_ptr<Find> findOf(std::int32_t handle)
{
    const std::lock_guard<std::mutex> guard(g_findLock);
    const auto found = g_finds.find(handle);
    return found == g_finds.end() ? nullptr : found->second;
}

void runFind(const std::shared_ptr<Find> &find, const std::shared_ptr<HikLink> &link, const HikFindCondition condition)
{
    devsim::Frame reply;
    const bool answered = link->request(devsim::MsgHikFindFile,
                                        std::string(reinterpret_cast<const char *>(&condition), sizeof condition),
                                        false, reply);
    std::vector<HikFindRecord> records;
    bool failed = !answered || reply.isError() || reply.payload.size() < 4;
    if (!failed) {
        std::uint32_t count = 0;
        std::memcpy(&count, reply.payload.data(), 4);
        // The count must match the bytes that came.
        failed = std::uint64_t(reply.payload.size()) != 4 + std::uint64_t(count) * sizeof(HikFindRecord);
        if (!failed) {
            records.resize(count);
            if (count > 0)
                std::memcpy(records.data(), reply.payload.data() + 4, std::size_t(count) * sizeof(HikFindRecord));
            for (HikFindRecord &record : records)
                record.fileName[sizeof record.fileName - 1] = '\0';
        }
    }
    const std::lock_guard<std::mutex> guard(find->lock);
    find->records.swap(records);
    find->failed = failed;
    find->answered = true;
}

// The simulator's record id and span of a device file name
// ("ch<n>_<begin>_<end>_<record id>", times as yyyyMMddhhmmss).
bool parseDeviceFileName(const char *name, int &deviceChannel, HikTime &begin, HikTime &end, int &recordId)
{
    if (!name)
        return false;
    char beginText[15] = {};
    char endText[15] = {};
    char tail = 0;
    if (std::sscanf(name, "ch%d_%14[0-9]_%14[0-9]_%d%c", &deviceChannel, beginText, endText, &recordId, &tail) != 4
        || std::strlen(beginText) != 14 || std::strlen(endText) != 14 || recordId <= 0)
        return false;
    auto timeOf = [](const char *text, HikTime &time) {
        return std::sscanf(text, "%4u%2u%2u%2u%2u%2u", &time.year, &time.month, &time.day, &time.hour, &time.minute,
                           &time.second) == 6;
    };
    return timeOf(beginText, begin) && timeOf(endText, end);
}

// True when the device lists a file of that name in its span.
bool deviceHasFile(std::int32_t loginId, const char *name, int deviceChannel, const HikTime &begin, const HikTime &end)
{
    const std::shared_ptr<HikLink> link = hikstate::loginLink(loginId);
    if (!link)
        return false;
    HikFindCondition condition{};
    condition.channel = deviceChannel;
    condition.fileType = HIK_FILE_ALL;
    condition.start = begin;
    condition.stop = end;
    auto find = std::make_shared<Find>();
    runFind(find, link, condition);
    for (const HikFindRecord &record : find->records) {
        if (std::strcmp(record.fileName, name) == 0)
            return true;
    }
    return false;
}

std::int32_t openSession(const std::shared_ptr<HikMediaSession> &session, bool opened)
{
    if (!opened) {
        const std::uint32_t error = NET_DVR_GetLastError();
        session->stop();
        hikstate::setLastError(error);
        return -1;
    }
    return hikstate::addMedia(session);
}

// A playback's handle, under which its end is reported from then on.
std::int32_t openPlayback(const std::shared_ptr<HikMediaSession> &session, std::int32_t loginId, bool opened)
{
    const std::int32_t handle = openSession(session, opened);
    if (handle >= 0)
        session->setIdentity(loginId, handle);
    return handle;
}

// Ends the session of handle of the kinds; false when there is none.
int32_t stopMedia(int32_t handle, int kinds)
{
    const std::shared_ptr<HikMediaSession> session = hikstate::takeMedia(handle, kinds);
    if (!session)
        return fail(HIK_ERROR_ORDER);
    session->stop();
    return 1;
}

} // namespace

namespace hikstate {

void endAllFinds()
{
    std::map<std::int32_t, std::shared_ptr<Find>> finds;
    {
        const std::lock_guard<std::mutex> guard(g_findLock);
        finds.swap(g_finds);
    }
    for (auto &entry : finds) {
        if (entry.second->worker.joinable())
            entry.second->worker.join();
    }
}

bool sendPtz(std::int32_t loginId, std::int32_t channel, std::uint32_t command, std::uint32_t stop,
             std::uint32_t speed, const std::string &extra)
{
    const std::shared_ptr<HikLink> link = loginLink(loginId);
    if (!link)
        return fail(HIK_ERROR_ORDER);
    if (channel < 1)
        return fail(HIK_ERROR_CHANNEL);
    // The simulator's PTZ record: channel, stop, speed, then the command's
    // own bytes (preset, or route, point and value), 44 bytes in all.
    std::string request;
    hikPutLe32(request, command);
    hikPutLe32(request, std::uint32_t(channel));
    hikPutLe32(request, stop);
    hikPutLe32(request, speed);
    request += extra;
    request.resize(4 + 44, '\0');
    devsim::Frame reply;
    if (!link->request(devsim::MsgPtzControl, request, false, reply))
        return fail(HIK_ERROR_RECEIVE);
    std::uint32_t result = 0;
    if (!reply.isError() && reply.payload.size() == 4)
        std::memcpy(&result, reply.payload.data(), 4);
    if (result == devsim::ParamRefused)
        return fail(HIK_ERROR_NO_RIGHT);
    return result == devsim::ParamDone || fail(HIK_ERROR_NOT_SUPPORTED);
}

} // namespace hikstate

extern "C" {

int32_t NET_DVR_SetCapturePictureMode(uint32_t mode)
{
    if (mode != HIK_CAPTURE_BMP && mode != HIK_CAPTURE_JPEG)
        return fail(HIK_ERROR_PARAMETER);
    return 1;
}

int32_t NET_DVR_RealPlay_V40(int32_t loginId, HikPreviewInfo *preview, HikRealDataCallback, void *)
{
    hikstate::LoginTarget target;
    if (!hikstate::loginTarget(loginId, target))
        return fail(HIK_ERROR_ORDER) ? 0 : -1;
    if (!preview || preview->streamType > HIK_STREAM_MOBILE)
        return fail(HIK_ERROR_PARAMETER) ? 0 : -1;
    const int channel = hikstate::simulatorChannelOf(target.device, preview->channel);
    if (channel == 0)
        return fail(HIK_ERROR_CHANNEL) ? 0 : -1;
    auto session = std::make_shared<HikMediaSession>(HikMediaSession::Live);
    const bool opened = session->openLive(target, channel, int(preview->streamType), preview->window);
    return openSession(session, opened);
}

int32_t NET_DVR_StopRealPlay(int32_t handle)
{
    return stopMedia(handle, kLive);
}

int32_t NET_DVR_OpenSound(int32_t handle)
{
    const std::shared_ptr<HikMediaSession> session = hikstate::media(handle, kLive);
    return session ? session->setSound(true) : fail(HIK_ERROR_ORDER);
}

int32_t NET_DVR_CloseSound(void)
{
    // Sound plays for one live stream at a time; every live sound stops.
    hikstate::closeLiveSound();
    return 1;
}

int32_t NET_DVR_SaveRealData(int32_t handle, char *fileName)
{
    const std::shared_ptr<HikMediaSession> session = hikstate::media(handle, kLive | kPlayback);
    if (!session)
        return fail(HIK_ERROR_ORDER);
    return fileName ? session->startSave(fileName) : fail(HIK_ERROR_PARAMETER);
}

int32_t NET_DVR_StopSaveRealData(int32_t handle)
{
    const std::shared_ptr<HikMediaSession> session = hikstate::media(handle, kLive | kPlayback);
    return session ? session->stopSave() : fail(HIK_ERROR_ORDER);
}

int32_t NET_DVR_CapturePicture(int32_t handle, char *fileName)
{
    const std::shared_ptr<HikMediaSession> session = hikstate::media(handle, kLive | kPlayback);
    if (!session)
        return fail(HIK_ERROR_ORDER);
    return fileName ? session->capture(fileName) : fail(HIK_ERROR_PARAMETER);
}

int32_t NET_DVR_PTZControlWithSpeed_Other(int32_t loginId, int32_t channel, uint32_t command, uint32_t stop,
                                          uint32_t speed)
{
    if (stop > 1 || speed > 7)
        return fail(HIK_ERROR_PARAMETER);
    return hikstate::sendPtz(loginId, channel, command, stop, speed, std::string());
}

int32_t NET_DVR_PTZPreset_Other(int32_t loginId, int32_t channel, uint32_t command, uint32_t presetIndex)
{
    if (command != HIK_PTZ_PRESET_SET && command != HIK_PTZ_PRESET_CLEAR && command != HIK_PTZ_PRESET_CALL)
        return fail(HIK_ERROR_PARAMETER);
    if (presetIndex < 1 || presetIndex > 255)
        return fail(HIK_ERROR_PARAMETER);
    std::string extra;
    hikPutLe32(extra, presetIndex);
    return hikstate::sendPtz(loginId, channel, command, 0, 0, extra);
}

int32_t NET_DVR_PTZCruise_Other(int32_t loginId, int32_t channel, uint32_t command, uint8_t route, uint8_t point,
                                uint16_t value)
{
    if (command != HIK_PTZ_CRUISE_ADD_POINT && command != HIK_PTZ_CRUISE_REMOVE_POINT
        && command != HIK_PTZ_CRUISE_RUN && command != HIK_PTZ_CRUISE_STOP)
        return fail(HIK_ERROR_PARAMETER);
    std::string extra;
    extra.push_back(char(route));
    extra.push_back(char(point));
    extra.push_back(char(value & 0xff));
    extra.push_back(char(value >> 8));
    return hikstate::sendPtz(loginId, channel, command, 0, 0, extra);
}

int32_t NET_DVR_FindFile_V40(int32_t loginId, HikFindCondition *condition)
{
    const std::shared_ptr<HikLink> link = hikstate::loginLink(loginId);
    if (!link)
        return fail(HIK_ERROR_ORDER) ? 0 : -1;
    if (!condition)
        return fail(HIK_ERROR_PARAMETER) ? 0 : -1;
    auto find = std::make_shared<Find>();
    std::int32_t handle = 0;
    {
        const std::lock_guard<std::mutex> guard(g_findLock);
        handle = g_nextFind++;
        g_finds[handle] = find;
    }
    find->worker = std::thread(runFind, find, link, *condition);
    return handle;
}

int32_t NET_DVR_FindNextFile_V40(int32_t findHandle, HikFindRecord *record)
{
    const std::shared_ptr<Find> find = findOf(findHandle);
    if (!find)
        return fail(HIK_ERROR_ORDER) ? 0 : -1;
    if (!record)
        return fail(HIK_ERROR_PARAMETER) ? 0 : -1;
    const std::lock_guard<std::mutex> guard(find->lock);
    if (!find->answered)
        return HIK_FIND_WAITING;
    if (find->failed)
        return fail(HIK_ERROR_RECEIVE) ? 0 : -1;
    if (find->records.empty())
        return HIK_FIND_NO_FILE;
    if (find->next >= find->records.size())
        return HIK_FIND_NO_MORE;
    *record = find->records[find->next++];
    return HIK_FIND_FILE;
}

int32_t NET_DVR_FindClose_V30(int32_t findHandle)
{
    std::shared_ptr<Find> find;
    {
        const std::lock_guard<std::mutex> guard(g_findLock);
        const auto found = g_finds.find(findHandle);
        if (found == g_finds.end())
            return fail(HIK_ERROR_ORDER);
        find = found->second;
        g_finds.erase(found);
    }
    if (find->worker.joinable())
        find->worker.join();
    return 1;
}

int32_t NET_DVR_GetFileByName(int32_t loginId, char *deviceFileName, char *savedFileName)
{
    hikstate::LoginTarget target;
    if (!hikstate::loginTarget(loginId, target))
        return fail(HIK_ERROR_ORDER) ? 0 : -1;
    int deviceChannel = 0;
    int recordId = 0;
    HikTime begin{};
    HikTime end{};
    if (!savedFileName || !parseDeviceFileName(deviceFileName, deviceChannel, begin, end, recordId))
        return fail(HIK_ERROR_NO_FILE) ? 0 : -1;
    auto session = std::make_shared<HikMediaSession>(HikMediaSession::Download);
    return openSession(session, session->openDownload(target, savedFileName, recordId, 0, std::string(), std::string()));
}

int32_t NET_DVR_GetFileByTime_V40(int32_t loginId, char *savedFileName, HikDownloadCondition *condition)
{
    hikstate::LoginTarget target;
    if (!hikstate::loginTarget(loginId, target))
        return fail(HIK_ERROR_ORDER) ? 0 : -1;
    if (!savedFileName || !condition)
        return fail(HIK_ERROR_PARAMETER) ? 0 : -1;
    const std::string begin = hikstate::timeText(condition->start);
    const std::string end = hikstate::timeText(condition->stop);
    // The condition names the channel by the program's index, from 0.
    const int channel = condition->channel + 1;
    const int channels = target.device.analogChannelCount + target.device.ipChannelCount;
    if (begin.empty() || end.empty() || end < begin || condition->channel < 0 || channel > channels)
        return fail(HIK_ERROR_PARAMETER) ? 0 : -1;
    auto session = std::make_shared<HikMediaSession>(HikMediaSession::Download);
    return openSession(session, session->openDownload(target, savedFileName, 0, channel, begin, end));
}

int32_t NET_DVR_GetDownloadPos(int32_t handle)
{
    const std::shared_ptr<HikMediaSession> session = hikstate::media(handle, kDownload);
    if (!session)
        return fail(HIK_ERROR_ORDER) ? 0 : -1;
    return session->downloadPosition();
}

int32_t NET_DVR_StopGetFile(int32_t handle)
{
    return stopMedia(handle, kDownload);
}

int32_t NET_DVR_PlayBackByName(int32_t loginId, char *deviceFileName, HikWindow window)
{
    hikstate::LoginTarget target;
    if (!hikstate::loginTarget(loginId, target))
        return fail(HIK_ERROR_ORDER) ? 0 : -1;
    int deviceChannel = 0;
    int recordId = 0;
    HikTime begin{};
    HikTime end{};
    if (!parseDeviceFileName(deviceFileName, deviceChannel, begin, end, recordId))
        return fail(HIK_ERROR_NO_FILE) ? 0 : -1;
    const int channel = hikstate::simulatorChannelOf(target.device, deviceChannel);
    if (channel == 0 || !deviceHasFile(loginId, deviceFileName, deviceChannel, begin, end))
        return fail(HIK_ERROR_NO_FILE) ? 0 : -1;
    auto session = std::make_shared<HikMediaSession>(HikMediaSession::Playback);
    return openPlayback(session, loginId, session->openPlayback(target, channel, 0, hikstate::timeText(begin),
                                                                hikstate::timeText(end), window));
}

int32_t NET_DVR_PlayBackByTime_V40(int32_t loginId, HikPlaybackRecord *playback)
{
    hikstate::LoginTarget target;
    if (!hikstate::loginTarget(loginId, target))
        return fail(HIK_ERROR_ORDER) ? 0 : -1;
    if (!playback || playback->size != sizeof(HikPlaybackRecord) || playback->streamType > HIK_STREAM_MOBILE)
        return fail(HIK_ERROR_PARAMETER) ? 0 : -1;
    const int channel = hikstate::simulatorChannelOf(target.device, playback->stream.channel);
    const std::string begin = hikstate::timeText(playback->start);
    const std::string end = hikstate::timeText(playback->stop);
    if (channel == 0)
        return fail(HIK_ERROR_CHANNEL) ? 0 : -1;
    if (begin.empty() || end.empty() || end <= begin)
        return fail(HIK_ERROR_PARAMETER) ? 0 : -1;
    auto session = std::make_shared<HikMediaSession>(HikMediaSession::Playback);
    return openPlayback(session, loginId,
                        session->openPlayback(target, channel, playback->streamType == HIK_STREAM_MAIN ? 0 : 1, begin,
                                              end, playback->window));
}

int32_t NET_DVR_PlayBackControl_V40(int32_t handle, uint32_t control, void *input, uint32_t inputLength, void *,
                                    uint32_t *)
{
    const std::shared_ptr<HikMediaSession> session = hikstate::media(handle, kPlayback | kDownload);
    if (!session)
        return fail(HIK_ERROR_ORDER);
    std::uint32_t value = 0;
    if (input && inputLength >= 4)
        std::memcpy(&value, input, 4);
    return session->control(control, value);
}

int32_t NET_DVR_PlayBackControl(int32_t handle, uint32_t control, uint32_t input, uint32_t *)
{
    const std::shared_ptr<HikMediaSession> session = hikstate::media(handle, kPlayback | kDownload);
    return session ? session->control(control, input) : fail(HIK_ERROR_ORDER);
}

int32_t NET_DVR_GetPlayBackOsdTime(int32_t handle, HikTime *osdTime)
{
    const std::shared_ptr<HikMediaSession> session = hikstate::media(handle, kPlayback);
    if (!session)
        return fail(HIK_ERROR_ORDER);
    return osdTime ? session->osdTime(*osdTime) : fail(HIK_ERROR_PARAMETER);
}

int32_t HCNetSDK_GetJPEG(int32_t playbackHandle, void *ktPlay, uint8_t *buffer, uint32_t size, uint32_t *jpegSize)
{
    if (ktPlay)
        return HikMediaSession::jpegOf(ktPlay, buffer, size, jpegSize);
    const std::shared_ptr<HikMediaSession> session = hikstate::media(playbackHandle, kPlayback);
    return session ? session->jpeg(buffer, size, jpegSize) : fail(HIK_ERROR_ORDER);
}

int32_t NET_DVR_StopPlayBack(int32_t handle)
{
    return stopMedia(handle, kPlayback);
}

} // extern "C"

#include "sdk/maker/download_record.h"

#include "sdk/date_time_text.h"
#include "sdk/maker/wrapper_connection.h"
#include "sdk/maker/wrapper_log.h"
#include "sdk/session_reports.h"
#include "sdk/wrapper_json.h"

#include <ktnet/ktnet.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace downloadrecord {

constexpr std::size_t PathBufferBytes = 512;
constexpr std::size_t PathTextBytes = 255;

download_record *downloadOf(void *user)
{
    return static_cast<download_record *>(user);
}

// The request of a creator: null when it does not parse or has no "channel".
bool readCreatorRequest(const char *json, Json::Value *request)
{
    return wrapperjson::parse(json, request) && wrapperjson::hasIntMember(*request, "channel");
}

// The stored file of "index" on "channel": the older form first.
bool foundFile(wrapper_connection *owner, const Json::Value &request, FoundRecordFile *found)
{
    const uint32_t channel = uint32_t(wrapperjson::intMember(request, "channel"));
    const uint32_t index = uint32_t(wrapperjson::intMember(request, "index"));
    return owner->recordFiles.lookup(channel, index, RecordFileOlder, found)
           || owner->recordFiles.lookup(channel, index, RecordFileNewer, found);
}

uint32_t recordTypeOf(const FoundRecordFile &file)
{
    RecordFileRecord record;
    std::memcpy(&record, file.record.data(), sizeof record);
    return record.Type;
}

} // namespace downloadrecord

download_record::download_record(wrapper_connection *owner)
    : base_instance(owner, InstanceDownloadRecord, instanceKindName(InstanceDownloadRecord))
{
    if (owner)
        m_loginHandle = owner->currentHandle();
}

download_record::~download_record()
{
    stop();
}

download_record *download_record::createByFile(wrapper_connection *owner, const char *json,
                                               WrapperStatusCallback callback, void *user)
{
    Json::Value request;
    FoundRecordFile file;
    if (!owner || !downloadrecord::readCreatorRequest(json, &request)
        || !downloadrecord::foundFile(owner, request, &file))
        return nullptr;
    auto *instance = new download_record(owner);
    return static_cast<download_record *>(
        enterStartedInstance(instance, instance->startByFile(json, file, callback, user)));
}

download_record *download_record::createByTime(wrapper_connection *owner, const char *json,
                                               WrapperStatusCallback callback, void *user)
{
    Json::Value request;
    if (!owner || !downloadrecord::readCreatorRequest(json, &request))
        return nullptr;
    TimeRecord begin;
    TimeRecord end;
    scanDateTimeText(wrapperjson::stringMember(request, "begin time").c_str(), &begin);
    scanDateTimeText(wrapperjson::stringMember(request, "end time").c_str(), &end);

    TimeSource source;
    source.channel = uint32_t(wrapperjson::intMember(request, "channel"));
    const record_file_store &store = owner->recordFiles;
    if (!wrapperjson::member(request, "index").isNull()) {
        FoundRecordFile file;
        if (!downloadrecord::foundFile(owner, request, &file))
            return nullptr;
        source.channel = file.channel;
        source.recordType = downloadrecord::recordTypeOf(file);
        source.streamType = file.streamType;
        source.expectedSize = store.sizeEstimate(file.channel, begin, end, file.form);
    } else {
        // Without a found file (an alarm's recording names channel, stream
        // and type itself): the estimate of whatever the channel holds.
        source.expectedSize = store.sizeEstimate(source.channel, begin, end, RecordFileOlder)
                              + store.sizeEstimate(source.channel, begin, end, RecordFileNewer);
    }
    if (wrapperjson::hasIntMember(request, "streamtype"))
        source.streamType = uint32_t(wrapperjson::intMember(request, "streamtype"));
    if (wrapperjson::hasIntMember(request, "type"))
        source.recordType = uint32_t(wrapperjson::intMember(request, "type"));

    auto *instance = new download_record(owner);
    return static_cast<download_record *>(
        enterStartedInstance(instance, instance->startByTime(json, source, callback, user)));
}

int32_t download_record::startByFile(const char *json, const FoundRecordFile &file, WrapperStatusCallback callback,
                                     void *user)
{
    return begin(json, false, &file, nullptr, callback, user);
}

int32_t download_record::startByTime(const char *json, const TimeSource &source, WrapperStatusCallback callback,
                                     void *user)
{
    return begin(json, true, nullptr, &source, callback, user);
}

int32_t download_record::begin(const char *json, bool byTime, const FoundRecordFile *file,
                               const TimeSource *source, WrapperStatusCallback callback, void *user)
{
    stop();
    Json::Value request;
    if (!wrapperjson::parse(json, &request)) {
        wrapperLogLine("[%s] call <download_record start> error:kt_parse_json_error\n", m_nameText.c_str());
        return -3;
    }
    const std::string fileName = wrapperjson::stringMember(request, "file name");
    const int32_t maxFileSize = int32_t(wrapperjson::intMember(request, "max single file size"));
    const std::size_t pathBytes = std::min(fileName.size(), downloadrecord::PathTextBytes);

    // Held across the start: a report of the new download waits until the
    // running flag says whether it counts.
    const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
    m_callback = callback;
    m_user = user;
    if (byTime) {
        DownloadByTimeRecord download;
        std::memset(&download, 0, sizeof download);
        m_channel = source->channel;
        download.Channel = source->channel;
        download.RecordType = source->recordType;
        download.StreamType = uint8_t(source->streamType);
        scanDateTimeText(wrapperjson::stringMember(request, "begin time").c_str(), &download.Begin);
        scanDateTimeText(wrapperjson::stringMember(request, "end time").c_str(), &download.End);
        std::memcpy(download.FilePath, fileName.data(), pathBytes);
        download.SaveToFile = 1;
        download.ExpectedSize = source->expectedSize;
        download.ProgressCallback = onProgress;
        download.User = this;
        download.MaxSingleFileSize = maxFileSize;
        download.TextCallback = onText;
        m_downloadHandle = KTNetStartDownloadByTime(m_loginHandle, &download);
    } else {
        std::array<char, downloadrecord::PathBufferBytes> path{};
        std::memcpy(path.data(), fileName.data(), pathBytes);
        std::array<uint8_t, NewerFileRecordBytes> record = file->record;
        DownloadByFileRecord download;
        std::memset(&download, 0, sizeof download);
        m_channel = file->channel;
        download.Channel = file->channel;
        download.StreamType = uint8_t(file->streamType);
        download.FileForm = file->form == RecordFileNewer ? KTNET_RECORD_FILE_NEWER : KTNET_RECORD_FILE_OLDER;
        download.FileRecord = record.data();
        download.FilePath = path.data();
        download.SaveToFile = 1;
        download.ProgressCallback = onProgress;
        download.User = this;
        download.MaxSingleFileSize = maxFileSize;
        download.TextCallback = onText;
        m_downloadHandle = KTNetStartDownloadByFile(m_loginHandle, &download);
    }
    if (m_downloadHandle != 0)
        setRunning();
    const bool started = m_downloadHandle != 0;
    wrapperLogLine("[%s ch:%d] call <download_record start> result:%s\n", m_nameText.c_str(), int(m_channel),
                   started ? "success" : "fail");
    return started ? 0 : -1;
}

int32_t download_record::stop()
{
    if (!isRunning() && m_downloadHandle == 0)
        return 0;
    // No report starts from here on; one that was running has finished.
    clearRunningFlag();
    // Synchronous: after it no callback of the download runs.
    if (m_downloadHandle != 0)
        KTNetStopDownloadFile(&m_downloadHandle);
    m_downloadHandle = 0;
    {
        const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
        m_callback = nullptr;
        m_user = nullptr;
    }
    wrapperLogLine("[%s ch:%d] call <download_record stop> result:success\n", m_nameText.c_str(), int(m_channel));
    return 0;
}

void download_record::progress(int32_t code, uint32_t percent)
{
    if (!runningOnceStarted())
        return;
    const std::string report = sessionreports::downloadReport(sessionreports::downloadStatusText(code), percent);
    reportWhileRunning([&] {
        if (m_callback)
            m_callback(report.c_str(), m_user);
    });
}

void download_record::text(const char *text)
{
    if (!text)
        return;
    reportWhileRunning([&] {
        if (m_callback)
            m_callback(text, m_user);
    });
}

void download_record::onProgress(int32_t code, uint32_t percent, int64_t, void *user)
{
    if (download_record *download = downloadrecord::downloadOf(user))
        download->progress(code, percent);
}

void download_record::onText(const char *text, void *user, int32_t, int32_t)
{
    if (download_record *download = downloadrecord::downloadOf(user))
        download->text(text);
}

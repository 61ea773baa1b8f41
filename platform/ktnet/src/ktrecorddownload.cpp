#include "ktrecorddownload.h"

#include "jsonread.h"
#include "ktconnection.h"
#include "ktnetlog.h"
#include "ktrecordtime.h"
#include "socketlink.h"

#include <mediaframe.h>
#include <messages.h>

#include <json/json.h>

#include <cstring>
#include <limits>
#include <map>
#include <vector>

namespace {

struct KtRecordDownloadRegistry
{
    std::mutex mutex;
    std::map<KTNetHandle, std::shared_ptr<KtRecordDownload>> downloads;
    KTNetHandle nextHandle = 1;
};

// Never destroyed, like the library's registry of logins.
KtRecordDownloadRegistry &downloadRegistry()
{
    static KtRecordDownloadRegistry *instance = new KtRecordDownloadRegistry;
    return *instance;
}

// A group of pictures that crosses the range's end is written whole; none
// runs longer than this past the end.
constexpr std::int64_t kDownloadCrossingGroupUs = 20 * 1000000LL;
// Room above twice the announced bytes: the records' headers and the index.
constexpr std::uint64_t kDownloadBoundSlackBytes = 16u * 1024u * 1024u;
// Without an announced size: a second of the range takes at most this much
// (64 Mbit/s), with ten seconds more for the groups at either end.
constexpr std::uint64_t kDownloadBytesPerSecond = 8u * 1024u * 1024u;
constexpr std::uint64_t kDownloadExtraSeconds = 10;

std::uint64_t downloadLimitBytes(std::int32_t megabytes)
{
    return megabytes > 0 ? std::uint64_t(megabytes) * 1024u * 1024u : 0;
}

// What both forms of a download request name alike: the channel, the stream,
// the target file and its limit, and the progress callback. The path is read
// within its buffer of pathSize bytes.
template <class Request>
KtRecordDownload::Settings downloadSettingsOf(const Request &request, std::size_t pathSize)
{
    KtRecordDownload::Settings settings;
    settings.channel = request.Channel;
    settings.stream = request.StreamType;
    settings.path.assign(request.FilePath, strnlen(request.FilePath, pathSize));
    settings.maxBytes = downloadLimitBytes(request.MaxSingleFileSize);
    settings.progress = request.ProgressCallback;
    settings.callbackUser = request.User;
    return settings;
}

} // namespace

KtRecordDownload::KtRecordDownload(KTNetHandle login, Settings settings)
    : KtMediaWorker(login, "download")
    , m_settings(std::move(settings))
{
}

KTNetHandle KtRecordDownload::startByFile(KTNetHandle login, const DownloadByFileRecord &request)
{
    if (!request.FileRecord || !request.FilePath)
        return 0;
    // The two forms share their first 28 bytes; only the newer names the file
    // (the older reads with record id 0: the range by time).
    RecordFileRecordEx file{};
    if (request.FileForm == KTNET_RECORD_FILE_NEWER)
        std::memcpy(&file, request.FileRecord, sizeof(RecordFileRecordEx));
    else if (request.FileForm == KTNET_RECORD_FILE_OLDER)
        std::memcpy(&file, request.FileRecord, sizeof(RecordFileRecord));
    else
        return 0;
    // The path buffer is 512 bytes; never read beyond it.
    Settings settings = downloadSettingsOf(request, 512);
    settings.begin = file.Begin;
    settings.end = file.End;
    settings.recordType = file.Type;
    settings.recordId = file.RecordId;
    settings.expectedSize = file.Size;
    return startDownload(login, std::move(settings));
}

KTNetHandle KtRecordDownload::startByTime(KTNetHandle login, const DownloadByTimeRecord &request)
{
    Settings settings = downloadSettingsOf(request, sizeof request.FilePath);
    settings.recordType = request.RecordType;
    settings.begin = request.Begin;
    settings.end = request.End;
    settings.expectedSize = request.ExpectedSize;
    return startDownload(login, std::move(settings));
}

KTNetHandle KtRecordDownload::startDownload(KTNetHandle login, Settings settings)
{
    if (settings.path.empty() || settings.channel > 255 || !ktrecordtime::isValid(settings.begin)
        || !ktrecordtime::isValid(settings.end)
        || ktrecordtime::microsecondsOf(settings.end) < ktrecordtime::microsecondsOf(settings.begin))
        return 0;
    const std::shared_ptr<KtConnection> connection = ktnetFindLogin(login);
    if (!connection)
        return 0;
    connection->fillDeviceAccess(settings);

    auto download = std::make_shared<KtRecordDownload>(login, std::move(settings));
    if (!download->start())
        return 0;
    KTNetHandle handle = 0;
    {
        KtRecordDownloadRegistry &reg = downloadRegistry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        handle = reg.nextHandle++;
        reg.downloads.emplace(handle, download);
    }
    // The login may have stopped meanwhile: then its downloads are over.
    if (!ktnetFindLogin(login)) {
        KtRecordDownloadRegistry &reg = downloadRegistry();
        {
            std::lock_guard<std::mutex> lock(reg.mutex);
            reg.downloads.erase(handle);
        }
        download->stop();
        return 0;
    }
    // Statuses wait until the handle is on its way to the caller.
    download->releaseReports();
    return handle;
}

int KtRecordDownload::stopDownload(KTNetHandle *handle)
{
    if (!handle)
        return -1;
    std::shared_ptr<KtRecordDownload> download;
    {
        KtRecordDownloadRegistry &reg = downloadRegistry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        const auto found = reg.downloads.find(*handle);
        if (found != reg.downloads.end()) {
            download = found->second;
            reg.downloads.erase(found);
        }
    }
    *handle = 0;
    if (!download)
        return -1;
    download->stop();
    return 0;
}

void KtRecordDownload::stopDownloadsOfLogin(KTNetHandle login)
{
    std::vector<std::shared_ptr<KtRecordDownload>> taken;
    {
        KtRecordDownloadRegistry &reg = downloadRegistry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        for (auto entry = reg.downloads.begin(); entry != reg.downloads.end();) {
            if (login == 0 || entry->second->login() == login) {
                taken.push_back(entry->second);
                entry = reg.downloads.erase(entry);
            } else {
                ++entry;
            }
        }
    }
    for (const std::shared_ptr<KtRecordDownload> &download : taken)
        download->stop();
}

std::uint32_t KtRecordDownload::percentOf(std::uint64_t bytes, std::uint64_t expected, std::int64_t timestampUs,
                                          std::int64_t beginUs, std::int64_t endUs)
{
    std::uint64_t percent = 0;
    if (expected > 0)
        percent = bytes >= expected ? 100 : bytes * 100 / expected;
    else if (endUs > beginUs && timestampUs > beginUs)
        percent = timestampUs >= endUs ? 100
                                       : std::uint64_t(timestampUs - beginUs) * 100 / std::uint64_t(endUs - beginUs);
    // 100 belongs to the complete file alone.
    return percent > 99 ? 99 : std::uint32_t(percent);
}

std::uint64_t KtRecordDownload::deviceBoundOf(std::uint64_t announced, std::int64_t beginUs, std::int64_t endUs)
{
    if (announced > 0) {
        const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
        return announced > (most - kDownloadBoundSlackBytes) / 2 ? most : announced * 2 + kDownloadBoundSlackBytes;
    }
    // Valid times span less than 10,000 years: no overflow below.
    const std::uint64_t seconds = endUs > beginUs ? std::uint64_t(endUs - beginUs) / 1000000u + 1u : 1u;
    return (seconds + kDownloadExtraSeconds) * kDownloadBytesPerSecond;
}

bool KtRecordDownload::start()
{
    if (!m_wake.isValid())
        return false;
    m_beginUs = ktrecordtime::microsecondsOf(m_settings.begin);
    m_endUs = ktrecordtime::microsecondsOf(m_settings.end);
    m_info.channel = std::uint16_t(m_settings.channel + 1);
    m_info.stream = std::uint8_t(m_settings.stream);
    // The file is the caller's path and nothing else: made here, so that a
    // path that cannot be written refuses the download.
    if (!m_writer.open(m_settings.path, m_info)) {
        ktnetLog("download: cannot write the target file");
        return false;
    }
    m_writer.setSizeLimit(m_settings.maxBytes);
    std::shared_ptr<KtRecordDownload> self = shared_from_this();
    if (!startWorker([self] { self->run(); })) {
        m_writer.close();
        return false;
    }
    return true;
}

void KtRecordDownload::report(int code, std::uint32_t percent)
{
    waitForRelease();
    if (m_stopping || !m_settings.progress)
        return;
    m_settings.progress(code, percent, std::int64_t(m_writer.bytesWritten()), m_settings.callbackUser);
}

void KtRecordDownload::reportPercent(std::uint32_t percent)
{
    if (m_percentReported && percent <= m_percent)
        return;
    m_percent = percent;
    m_percentReported = true;
    report(KTNET_DOWNLOAD_PERCENT, percent);
}

void KtRecordDownload::run()
{
    const int end = download();
    const bool hadFrames = m_writer.frameCount() > 0;
    // Whatever ended the download, the file ends with its index.
    const bool closed = m_writer.close();
    if (end == 0 || m_stopping)
        return;
    int code = end;
    if (code == KTNET_DOWNLOAD_DONE && !closed)
        code = KTNET_DOWNLOAD_STORAGE_ERROR;
    else if (code == KTNET_DOWNLOAD_DONE && !hadFrames)
        code = KTNET_DOWNLOAD_NO_FILE;
    report(code, code == KTNET_DOWNLOAD_DONE ? 100 : m_percent);
}

int KtRecordDownload::download()
{
    // Until the download runs a stop reaches the link through the wake
    // descriptor only; the link is shared once it is connected.
    auto link = std::make_shared<SocketLink>(m_wake.fd());
    const int status = loginMediaLink(*link, m_settings);
    if (m_stopping)
        return 0;
    if (status != devsim::LoginOk)
        return KTNET_DOWNLOAD_CLOSED;
    Json::Value request(Json::objectValue);
    request["channel"] = Json::UInt(m_settings.channel + 1);
    request["type"] = Json::UInt(m_settings.recordType);
    request["begin"] = ktrecordtime::textOf(m_settings.begin);
    request["end"] = ktrecordtime::textOf(m_settings.end);
    request["stream"] = m_settings.stream;
    request["record id"] = m_settings.recordId;
    const std::uint32_t requestId = 2;
    Json::Value reply;
    std::int64_t opened = -1;
    const bool answered = requestOnLink(*link, m_settings, "download", devsim::MsgDownloadOpen,
                                        devsim::MsgDownloadOpenReply, requestId, request, reply, opened);
    if (m_stopping)
        return 0;
    if (!answered)
        return KTNET_DOWNLOAD_CLOSED;
    if (opened != devsim::RecordOpened) {
        ktnetLog("download: channel %u refused with %lld", m_settings.channel, static_cast<long long>(opened));
        return opened == devsim::RecordNoData || opened == devsim::RecordFailed ? KTNET_DOWNLOAD_NO_FILE
                                                                                : KTNET_DOWNLOAD_CLOSED;
    }
    std::uint64_t rangeBytes = 0;
    m_rangeBytes = ktJsonUnsigned(reply["size"], rangeBytes) && rangeBytes > 0 ? rangeBytes : m_settings.expectedSize;
    m_deviceBound = deviceBoundOf(m_rangeBytes, m_beginUs, m_endUs);
    m_writer.setSizeLimit(fileLimit());
    shareLink(link);
    reportPercent(0);
    const int end = m_stopping ? 0 : serve(*link);
    closeLink(*link, requestId + 1);
    return m_stopping ? 0 : end;
}

int KtRecordDownload::serve(SocketLink &link)
{
    int end = KTNET_DOWNLOAD_CLOSED; // also when the device goes silent or away
    const StreamEnd streamEnd = receiveStream(link, m_settings, [this, &end](const devsim::Frame &frame) {
        if (frame.type == devsim::MsgMediaFrame) {
            const int taken = takeFrame(frame);
            if (taken != 0) {
                end = taken;
                return false;
            }
        } else if (frame.type == devsim::MsgMediaStatus) {
            Json::Value status;
            ktParseJsonObject(frame.payload, status);
            ktnetLog("download: the device ended channel %u's download (%lld): %s", m_settings.channel,
                     static_cast<long long>(ktJsonInt(status, "status", -1)), ktJsonString(status, "reason").c_str());
            return false;
        }
        return true;
    });
    return streamEnd == StreamStopped ? 0 : end;
}

std::uint64_t KtRecordDownload::fileLimit() const
{
    const std::uint64_t caller = m_settings.maxBytes;
    return caller != 0 && caller < m_deviceBound ? caller : m_deviceBound;
}

bool KtRecordDownload::restartFile(const devsim::MediaFrameHeader &header)
{
    ktrec::StreamInfo info = m_info;
    info.videoCodec = header.codec;
    info.width = header.width;
    info.height = header.height;
    info.channel = header.channel;
    info.stream = header.stream;
    // What the file held lies wholly before this key frame: it is made again.
    if (!m_writer.open(m_settings.path, info)) {
        ktnetLog("download: cannot write the target file");
        return false;
    }
    m_writer.setSizeLimit(fileLimit());
    m_info = info;
    m_keySeen = true;
    m_fileBeginUs = header.timestampUs;
    return true;
}

int KtRecordDownload::deviceOverran() const
{
    ktnetLog("download: %s:%d sent more than channel %u's range can hold; ended", m_settings.host.c_str(),
             m_settings.port, m_settings.channel);
    return KTNET_DOWNLOAD_CLOSED;
}

int KtRecordDownload::takeFrame(const devsim::Frame &frame)
{
    devsim::MediaFrameHeader header;
    const char *payload = nullptr;
    std::string reason;
    if (!devsim::parseMediaFrame(frame.payload.data(), frame.payload.size(), &header, &payload, &reason)) {
        ktnetLog("download: a bad media frame of %s:%d dropped: %s", m_settings.host.c_str(), m_settings.port,
                 reason.c_str());
        return 0;
    }
    if (header.kind == devsim::MediaEnd)
        return KTNET_DOWNLOAD_DONE;
    // Frames the file does not take count too: a device that sends without
    // end is stopped whatever it sends.
    m_bytesReceived += header.payloadLength;
    if (m_bytesReceived > m_deviceBound) {
        return deviceOverran();
    }
    const std::int64_t at = header.timestampUs;
    const bool key = header.kind == devsim::MediaKey && devsim::isVideoCodec(header.codec);
    // The group after the one that crosses the end lies past the range.
    if (key && at > m_endUs)
        return KTNET_DOWNLOAD_DONE;
    // A file starts with a key frame, the last one at or before the begin:
    // what comes before it cannot be shown or lies outside the range.
    const bool laterStart = m_keySeen && key && at <= m_beginUs && at > m_fileBeginUs;
    if (!m_keySeen || laterStart) {
        if (!key)
            return 0;
        if (!restartFile(header))
            return KTNET_DOWNLOAD_STORAGE_ERROR;
    }
    // Stamped before the file's first picture: sent out of order.
    if (at < m_fileBeginUs)
        return 0;
    if (at > m_endUs && at - m_endUs > kDownloadCrossingGroupUs)
        return KTNET_DOWNLOAD_DONE;
    const ktrec::RecordFileWriter::Result written = m_writer.writeFrame(frame.payload.data(), frame.payload.size());
    if (written == ktrec::RecordFileWriter::LimitReached) {
        // The caller's limit is a full store; the device's bound, a device
        // that sent far more than it announced.
        if (m_settings.maxBytes != 0 && m_settings.maxBytes <= m_deviceBound) {
            ktnetLog("download: the target file reached its size limit");
            return KTNET_DOWNLOAD_STORAGE_ERROR;
        }
        return deviceOverran();
    }
    if (written == ktrec::RecordFileWriter::WriteFailed || written == ktrec::RecordFileWriter::NotOpen) {
        ktnetLog("download: the target file takes no more frames");
        return KTNET_DOWNLOAD_STORAGE_ERROR;
    }
    if (written == ktrec::RecordFileWriter::Written)
        reportPercent(percentOf(m_bytesReceived, m_rangeBytes, at, m_beginUs, m_endUs));
    return 0;
}

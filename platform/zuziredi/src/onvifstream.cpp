#include "onvifstream.h"

#include <mediaframe.h>
#include <zuziredi.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/time.h>
}

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace zuziredi {

namespace {

// The stream whose thread this is, for RtspStream::isOwnThread.
thread_local const void *t_ownStream = nullptr;

// libavformat's lines name their context as "[rtsp @ 0x...]", and a line
// that names an address with credentials has "user:password@host" in it: a
// line with an '@' or an authorisation header is never printed. The rest
// goes where libavutil would send it anyway.
void filteredLog(void *object, int level, const char *format, va_list arguments)
{
    if (level > av_log_get_level())
        return;
    char line[1024];
    int printPrefix = 1;
    va_list copy;
    va_copy(copy, arguments);
    av_log_format_line2(object, level, format, copy, line, int(sizeof line), &printPrefix);
    va_end(copy);
    if (std::strchr(line, '@') || std::strstr(line, "uthoriz"))
        return;
    av_log_default_callback(object, level, format, arguments);
}

void prepareLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        avformat_network_init();
        av_log_set_callback(filteredLog);
    });
}

std::string percentEncoded(const std::string &text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~') {
            encoded += char(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return encoded;
}

// The address with the user and password put in as its user information,
// in place of any it had. Only ever held in memory for the open.
std::string addressWithCredentials(const std::string &url, const std::string &user, const std::string &password)
{
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos || user.empty())
        return url;
    const std::size_t hostStart = scheme + 3;
    std::size_t hostEnd = url.find('/', hostStart);
    if (hostEnd == std::string::npos)
        hostEnd = url.size();
    const std::size_t at = url.rfind('@', hostEnd);
    const std::size_t authority = at != std::string::npos && at >= hostStart ? at + 1 : hostStart;
    return url.substr(0, hostStart) + percentEncoded(user) + ':' + percentEncoded(password) + '@'
        + url.substr(authority);
}

void wipeAddress(std::string &secret)
{
    volatile char *bytes = &secret[0];
    for (std::size_t i = 0; i < secret.size(); ++i)
        bytes[i] = 0;
    secret.clear();
}

// True when the Annex-B access unit carries its own sequence parameter set.
bool hasParameterSets(const uint8_t *data, int size, bool hevc)
{
    for (int i = 0; i + 3 < size; ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1)
            continue;
        const uint8_t header = data[i + 3];
        const int type = hevc ? (header >> 1) & 0x3f : header & 0x1f;
        if (hevc ? (type == 32 || type == 33) : type == 7)
            return true;
        i += 2;
    }
    return false;
}

bool isAnnexB(const uint8_t *data, int size)
{
    return (size >= 3 && data[0] == 0 && data[1] == 0 && data[2] == 1)
        || (size >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 0 && data[3] == 1);
}

// The local wall clock in microseconds, time zone added: how the cameras
// stamp their frames.
int64_t localClockUs()
{
    const int64_t nowUs = av_gettime();
    const std::time_t seconds = std::time_t(nowUs / 1000000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return nowUs + int64_t(local.tm_gmtoff) * 1000000;
}

} // namespace

struct RtspStream::Private
{
    enum class Outcome
    {
        OpenFailed,
        Refused,
        Ended,
        Cancelled
    };

    RtspStreamSettings settings;
    FrameCallback frames;
    StatusCallback status;

    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;              // guarded by mutex
    std::atomic<bool> cancelled{false}; // read by the interrupt callback
    // When the blocking call under way gives up (av_gettime_relative, µs).
    std::atomic<int64_t> deadlineUs{0};

    // Per open.
    uint32_t sequence = 0;
    bool sawKey = false;
    int width = 0;   // of the pictures since the last key frame
    int height = 0;
    int64_t firstPtsUs = 0;
    int64_t firstClockUs = 0;

    void run();
    Outcome session();
    void report(int32_t code)
    {
        if (status && !cancelled)
            status(code);
    }
    void deliver(const AVPacket *packet, const AVCodecParameters *parameters, AVRational timeBase,
                 const std::string &parameterSets, bool firstFrameReported);
    bool waitToReconnect();
    void setDeadline(int milliseconds) { deadlineUs = av_gettime_relative() + int64_t(milliseconds) * 1000; }

    static int interrupt(void *opaque)
    {
        auto *self = static_cast<Private *>(opaque);
        return self->cancelled || av_gettime_relative() > self->deadlineUs ? 1 : 0;
    }
};

void RtspStream::Private::run()
{
    {
        std::lock_guard<std::mutex> started(mutex);
    }
    t_ownStream = this;
    for (;;) {
        report(KTONVIF_PREVIEW_OPENING);
        const Outcome outcome = session();
        if (outcome == Outcome::Cancelled || cancelled)
            return;
        report(outcome == Outcome::Ended     ? KTONVIF_PREVIEW_CLOSED
               : outcome == Outcome::Refused ? KTONVIF_PREVIEW_NO_AUTHORITY
                                             : KTONVIF_PREVIEW_OPEN_FAILED);
        if (!settings.autoReconnect || !waitToReconnect())
            return;
    }
}

bool RtspStream::Private::waitToReconnect()
{
    std::unique_lock<std::mutex> lock(mutex);
    wake.wait_for(lock, std::chrono::milliseconds(std::max(0, settings.reconnectMs)), [this] { return stopping; });
    return !stopping;
}

// The picture size the parameter sets at the start of an Annex-B access unit
// give (libavcodec's parser reads them); width and height stay as they are
// when it has none.
static void pictureSize(AVCodecID codec, const std::string &unit, int &width, int &height)
{
    AVCodecParserContext *parser = av_parser_init(codec);
    AVCodecContext *context = parser ? avcodec_alloc_context3(nullptr) : nullptr;
    if (context) {
        parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
        uint8_t *out = nullptr;
        int outSize = 0;
        av_parser_parse2(parser, context, &out, &outSize, reinterpret_cast<const uint8_t *>(unit.data()),
                         int(std::min<std::size_t>(unit.size(), std::size_t(INT32_MAX))), AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (parser->width > 0 && parser->height > 0) {
            width = parser->width;
            height = parser->height;
        }
    }
    avcodec_free_context(&context);
    if (parser)
        av_parser_close(parser);
}

RtspStream::Private::Outcome RtspStream::Private::session()
{
    // A stop from the opening status' callback: the address is not asked
    // for, as whoever answers it may be gone with the stream.
    if (cancelled)
        return Outcome::Cancelled;
    const std::string address = settings.resolveUrl ? settings.resolveUrl() : std::string();
    if (address.empty())
        return Outcome::OpenFailed;
    AVFormatContext *format = avformat_alloc_context();
    if (!format)
        return Outcome::OpenFailed;
    format->interrupt_callback.callback = &Private::interrupt;
    format->interrupt_callback.opaque = this;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "rtsp_transport", "tcp", 0);
    // libavformat 59 names the socket time-out of RTSP "timeout" (µs).
    av_dict_set_int(&options, "timeout", int64_t(std::max(1, settings.receiveTimeoutMs)) * 1000, 0);
    av_dict_set(&options, "allowed_media_types", "video", 0);

    std::string withCredentials = addressWithCredentials(address, settings.user, settings.password);
    setDeadline(settings.connectTimeoutMs);
    int result = avformat_open_input(&format, withCredentials.c_str(), nullptr, &options);
    wipeAddress(withCredentials);
    av_dict_free(&options);
    if (result < 0) {
        if (cancelled)
            return Outcome::Cancelled;
        return result == AVERROR_HTTP_UNAUTHORIZED ? Outcome::Refused : Outcome::OpenFailed;
    }
    // The copy of the address libavformat keeps holds the credentials too.
    if (format->url)
        std::memset(format->url, 0, std::strlen(format->url));

    Outcome outcome = Outcome::OpenFailed;
    AVBSFContext *filter = nullptr;
    AVPacket *packet = av_packet_alloc();
    int video = -1;
    setDeadline(settings.connectTimeoutMs);
    // The session description names the coding; the picture size comes with
    // each key frame's parameter sets. No probing of the stream: for H.264
    // libavformat's would hold the first picture back by seven decoded frames.
    if (packet)
        video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodecParameters *parameters = video >= 0 ? format->streams[video]->codecpar : nullptr;
    const bool known = parameters
        && (parameters->codec_id == AV_CODEC_ID_H264 || parameters->codec_id == AV_CODEC_ID_HEVC);
    std::string parameterSets;
    bool ready = known;
    if (known && parameters->extradata_size > 0) {
        if (isAnnexB(parameters->extradata, parameters->extradata_size)) {
            parameterSets.assign(reinterpret_cast<const char *>(parameters->extradata),
                                 std::size_t(parameters->extradata_size));
        } else {
            // Length-prefixed units with an avcC/hvcC record: rewritten to
            // Annex-B with the parameter sets before each key frame.
            const AVBitStreamFilter *rewrite = av_bsf_get_by_name(
                parameters->codec_id == AV_CODEC_ID_HEVC ? "hevc_mp4toannexb" : "h264_mp4toannexb");
            ready = rewrite && av_bsf_alloc(rewrite, &filter) == 0
                && avcodec_parameters_copy(filter->par_in, parameters) >= 0;
            if (ready) {
                filter->time_base_in = format->streams[video]->time_base;
                ready = av_bsf_init(filter) == 0;
            }
        }
    }

    if (ready) {
        report(KTONVIF_PREVIEW_OPENED);
        sequence = 0;
        sawKey = false;
        width = 0;
        height = 0;
        const AVRational timeBase = format->streams[video]->time_base;
        bool firstReported = false;
        for (;;) {
            setDeadline(settings.receiveTimeoutMs);
            if (av_read_frame(format, packet) < 0)
                break;
            if (packet->stream_index != video) {
                av_packet_unref(packet);
                continue;
            }
            if (!filter) {
                deliver(packet, parameters, timeBase, parameterSets, firstReported);
                firstReported = firstReported || sawKey;
                av_packet_unref(packet);
                continue;
            }
            if (av_bsf_send_packet(filter, packet) < 0) {
                av_packet_unref(packet);
                continue;
            }
            while (av_bsf_receive_packet(filter, packet) == 0) {
                deliver(packet, parameters, timeBase, std::string(), firstReported);
                firstReported = firstReported || sawKey;
                av_packet_unref(packet);
            }
        }
        outcome = cancelled ? Outcome::Cancelled : Outcome::Ended;
    } else if (cancelled) {
        outcome = Outcome::Cancelled;
    }
    av_bsf_free(&filter);
    av_packet_free(&packet);
    avformat_close_input(&format);
    return outcome;
}

void RtspStream::Private::deliver(const AVPacket *packet, const AVCodecParameters *parameters, AVRational timeBase,
                                  const std::string &parameterSets, bool firstFrameReported)
{
    const bool key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
    // A decoder starts at a key frame: what comes before the first is dropped.
    if ((!key && !sawKey) || cancelled || packet->size <= 0)
        return;
    const bool hevc = parameters->codec_id == AV_CODEC_ID_HEVC;
    std::string payload;
    if (key && !parameterSets.empty() && !hasParameterSets(packet->data, packet->size, hevc))
        payload = parameterSets;
    payload.append(reinterpret_cast<const char *>(packet->data), std::size_t(packet->size));
    // Each key frame carries (or is given) its parameter sets: the size is
    // read from them, so a camera that changes its resolution is followed.
    if (key)
        pictureSize(parameters->codec_id, payload, width, height);
    if (width <= 0 || height <= 0 || width > 0xffff || height > 0xffff)
        return;

    const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    const int64_t ptsUs = stamp != AV_NOPTS_VALUE ? av_rescale_q(stamp, timeBase, AVRational{1, 1000000}) : 0;
    if (!sawKey) {
        firstPtsUs = ptsUs;
        firstClockUs = localClockUs();
    }
    devsim::MediaFrameHeader header;
    header.codec = hevc ? devsim::CodecH265 : devsim::CodecH264;
    header.kind = key ? devsim::MediaKey : devsim::MediaDelta;
    header.timestampUs = firstClockUs + (ptsUs - firstPtsUs);
    header.width = uint16_t(width);
    header.height = uint16_t(height);
    header.sequence = sequence;
    header.stream = settings.stream;
    header.channel = settings.channel;
    const std::string frame = devsim::encodeMediaFrame(header, payload);
    if (frame.empty())
        return; // beyond the largest payload a frame carries
    sawKey = true;
    ++sequence;
    if (!firstFrameReported)
        report(KTONVIF_PREVIEW_FIRST_FRAME);
    if (frames && !cancelled)
        frames(reinterpret_cast<const uint8_t *>(frame.data()), uint32_t(frame.size()));
}

RtspStream::RtspStream(RtspStreamSettings settings, FrameCallback frames, StatusCallback status)
    : d(new Private)
{
    d->settings = std::move(settings);
    d->frames = std::move(frames);
    d->status = std::move(status);
}

RtspStream::~RtspStream()
{
    stop();
    // From one of its own callbacks: the thread cannot be joined here. It
    // holds its own reference to d and, cancelled, calls back no more.
    if (d->thread.joinable())
        d->thread.detach();
}

void RtspStream::start()
{
    if (d->thread.joinable() && d->thread.get_id() == std::this_thread::get_id())
        return; // from a callback: the stream is running already
    stop();
    prepareLibraries();
    std::lock_guard<std::mutex> lock(d->mutex);
    d->stopping = false;
    d->cancelled = false;
    // Made under the lock the thread takes first: its callbacks, which may
    // stop or destroy the stream, only come once the thread is stored.
    d->thread = std::thread([self = d] { self->run(); });
}

// Safe from any thread. From a callback this only asks the thread to end;
// the next stop or start on another thread joins it, and the destructor lets
// it end by itself.
void RtspStream::stop()
{
    cancel();
    if (d->thread.joinable() && d->thread.get_id() != std::this_thread::get_id())
        d->thread.join();
}

void RtspStream::cancel()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopping = true;
    }
    d->cancelled = true;
    d->wake.notify_all();
}

bool RtspStream::isOwnThread() const
{
    return t_ownStream == d.get();
}

} // namespace zuziredi

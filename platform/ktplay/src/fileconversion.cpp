/*
 * Copies the video of a record file into an MP4 or AVI container. Both files are opened and the
 * header is written on the caller's thread; a worker thread then reads frame by frame, gives each
 * picture a new time stamp and hands it to libavformat. A registry keeps the conversion of each
 * play handle, and the worker holds a reference of its own, so the object can outlive its map
 * entry. The two threads meet through the atomics for stopping and completion, and a target not
 * marked complete is deleted.
 */
#include "fileconversion.h"

#include "codeclog.h"
#include "playclock.h"
#include "stampdistance.h"

#include <ktrecfile/recordfilereader.h>

#include <mediaframe.h>

#include <QLoggingCategory>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

Q_LOGGING_CATEGORY(lcConvert, "zelvo.ktplay.convert", QtWarningMsg)

namespace {

// The containers a target's extension names.
const char *containerOf(const std::string &target)
{
    const std::size_t dot = target.find_last_of('.');
    const std::size_t slash = target.find_last_of('/');
    // A dot before the last slash belongs to a folder's name: "/a.b/clip" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return nullptr;
    std::string extension = target.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == ".mp4")
        return "mp4";
    if (extension == ".avi")
        return "avi";
    return nullptr;
}

// Compares device and inode, so links and other spellings of one path count as the same file. A
// target that does not exist yet fails stat() and counts as different. Opening the target for
// writing empties it, so this has to be asked first.
bool sameFile(const std::string &a, const std::string &b)
{
    struct stat first;
    struct stat second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

// The parameter sets (H.264 SPS and PPS, H.265 VPS, SPS and PPS) of an
// Annex-B access unit, each behind a 4-byte start code: what a container
// needs in front of the pictures.
std::string parameterSetsOf(const char *data, std::size_t size, bool h265)
{
    std::string sets;
    std::size_t i = 0;
    // Finds the next start code at or after from and sets its length; returns size with length 0
    // when there is none. For 00 00 00 01 67 the three-byte code matches at 1, the zero before it
    // makes it a four-byte code, and the answer is 0 with length 4. The test p > from keeps it
    // from reaching back into bytes already passed.
    auto nextStart = [&](std::size_t from, std::size_t &codeLength) {
        for (std::size_t p = from; p + 3 <= size; ++p) {
            if (data[p] == 0 && data[p + 1] == 0 && data[p + 2] == 1) {
                codeLength = 3;
                if (p > from && data[p - 1] == 0) {
                    codeLength = 4;
                    return p - 1;
                }
                return p;
            }
        }
        codeLength = 0;
        return size;
    };
    std::size_t codeLength = 0;
    i = nextStart(0, codeLength);
    while (i < size) {
        const std::size_t begin = i + codeLength;
        std::size_t nextLength = 0;
        const std::size_t end = nextStart(begin, nextLength);
        // Two start codes in a row enclose no unit, and there is no head byte to read.
        if (begin < end) {
            const unsigned char head = static_cast<unsigned char>(data[begin]);
            // H.264 keeps the unit type in the low five bits (0x67 gives 7, an SPS), H.265 in the
            // six bits below the top one (0x40 gives 32, a VPS).
            const int type = h265 ? (head >> 1) & 0x3f : head & 0x1f;
            const bool parameterSet = h265 ? type >= 32 && type <= 34 : type == 7 || type == 8;
            if (parameterSet) {
                sets.append("\0\0\0\1", 4);
                sets.append(data + begin, end - begin);
            }
        }
        i = end;
        codeLength = nextLength;
    }
    return sets;
}

// One conversion from open() to its end. It must be owned by a shared_ptr, as startThread() takes
// a reference for the worker. After that the reader and the output belong to the worker until it
// has ended.
class Conversion : public std::enable_shared_from_this<Conversion>
{
public:
    Conversion(std::string source, std::string target, void *user, KTPlayConvertCallback callback)
        : m_source(std::move(source))
        , m_target(std::move(target))
        , m_user(user)
        , m_callback(callback)
    {
    }

    ~Conversion()
    {
        if (!m_complete)
            discardOutput();
        closeOutput();
        if (m_thread.joinable()) {
            // The worker's reference may be the last one to go, and then this runs on the worker
            // itself: a thread cannot join itself, so it is detached.
            if (m_thread.get_id() == std::this_thread::get_id())
                m_thread.detach();
            else
                m_thread.join();
        }
    }

    Conversion(const Conversion &) = delete;
    Conversion &operator=(const Conversion &) = delete;

    // Opens both files and writes the target's header; false when either
    // cannot be done (nothing is left behind).
    bool open()
    {
        const char *container = containerOf(m_target);
        if (!container || m_source.empty()) {
            qCDebug(lcConvert, "convert: the target names no container this library writes");
            return false;
        }
        if (m_reader.open(m_source) != ktrec::RecordFileReader::Ok || m_reader.indexRebuilt()
            || !m_reader.hasFrames()) {
            qCDebug(lcConvert, "convert: the source is not a whole record file");
            return false;
        }
        const ktrec::StreamInfo &info = m_reader.streamInfo();
        if (info.videoCodec != devsim::CodecH264 && info.videoCodec != devsim::CodecH265) {
            qCDebug(lcConvert, "convert: the source's codec %d is not converted", int(info.videoCodec));
            return false;
        }
        if (sameFile(m_source, m_target))
            return false;
        m_h265 = info.videoCodec == devsim::CodecH265;
        m_firstUs = m_reader.firstTimestampUs();
        m_lastUs = m_reader.lastTimestampUs();
        // The first key frame carries the parameter sets the target's header
        // needs; reading starts over afterwards.
        ktrec::RecordFrame frame;
        std::string parameterSets;
        // Key frames without parameter sets are passed over. The size comes from the header of the
        // last key frame looked at; openOutput() falls back to the stream's own size where it is
        // 0.
        while (parameterSets.empty() && m_reader.readFrame(frame)) {
            devsim::MediaFrameHeader header;
            const char *payload = nullptr;
            if (frame.kind != devsim::MediaKey
                || !devsim::parseMediaFrame(frame.bytes.data(), frame.bytes.size(), &header, &payload))
                continue;
            parameterSets = parameterSetsOf(payload, header.payloadLength, m_h265);
            m_width = header.width;
            m_height = header.height;
        }
        m_reader.rewind();
        if (parameterSets.empty()) {
            qCDebug(lcConvert, "convert: the source has no key frame with parameter sets");
            return false;
        }
        return openOutput(container, info, parameterSets);
    }

    bool startThread()
    {
        std::shared_ptr<Conversion> self = shared_from_this();
        // std::thread throws when the system gives no thread; that becomes a plain false here.
        try {
            m_thread = std::thread([self] { self->run(); });
        } catch (...) {
            return false;
        }
        return true;
    }

    void stop()
    {
        // Set before the join: the worker looks at it ahead of each frame, so the wait lasts for
        // about the frame in hand and a callback that may be running. On the worker's own thread
        // the call returns at once, and the destructor later removes a target left incomplete.
        m_stopping = true;
        if (m_thread.get_id() == std::this_thread::get_id())
            return; // a callback stopping its own conversion: the worker ends after it
        if (m_thread.joinable())
            m_thread.join();
        // An output not complete by now goes.
        if (!m_complete)
            discardOutput();
    }

private:
    bool openOutput(const char *container, const ktrec::StreamInfo &info, const std::string &parameterSets)
    {
        codeclog::route();
        // Until the target is opened below, a failure frees the context and leaves a file already
        // at that path untouched.
        if (avformat_alloc_output_context2(&m_output, nullptr, container, m_target.c_str()) < 0 || !m_output)
            return false;
        AVStream *stream = avformat_new_stream(m_output, nullptr);
        if (!stream)
            return discardOutput();
        stream->time_base = AVRational{1, kTimeScale};
        if (info.framesPerSecond > 0)
            stream->avg_frame_rate = AVRational{info.framesPerSecond, 1};
        AVCodecParameters *parameters = stream->codecpar;
        parameters->codec_type = AVMEDIA_TYPE_VIDEO;
        parameters->codec_id = m_h265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
        parameters->width = m_width ? m_width : info.width;
        parameters->height = m_height ? m_height : info.height;
        // The format context frees this buffer, so it must come from libavutil's allocator. The
        // zeroed padding is required by libavcodec's bit readers, which may read past the end.
        parameters->extradata =
            static_cast<uint8_t *>(av_mallocz(parameterSets.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!parameters->extradata)
            return discardOutput();
        std::copy(parameterSets.begin(), parameterSets.end(), parameters->extradata);
        parameters->extradata_size = int(parameterSets.size());
        // Left to itself libavformat writes the tag "hev1", which some players refuse.
        if (m_h265 && std::string(container) == "mp4")
            parameters->codec_tag = MKTAG('h', 'v', 'c', '1');
        // At 25 pictures a second this is 90000 / 25 = 3600 ticks; 0 stands for an unknown rate.
        m_frameTicks = info.framesPerSecond > 0 ? kTimeScale / info.framesPerSecond : 0;
        if (avio_open(&m_output->pb, m_target.c_str(), AVIO_FLAG_WRITE) < 0) {
            qCDebug(lcConvert, "convert: the target cannot be written");
            avformat_free_context(m_output);
            m_output = nullptr;
            return false;
        }
        // From here on discardOutput() also deletes the file.
        m_outputOpened = true;
        if (avformat_write_header(m_output, nullptr) < 0)
            return discardOutput();
        // Writing the header may replace the time base asked for above with one the container
        // prefers, so it is read back only now; every later stamp is in this unit.
        m_timeBase = stream->time_base;
        return true;
    }

    // May be called again at any point: without a context it does nothing. The I/O context is
    // closed first because avformat_free_context() does not close it.
    void closeOutput()
    {
        if (!m_output)
            return;
        if (m_outputOpened)
            avio_closep(&m_output->pb);
        avformat_free_context(m_output);
        m_output = nullptr;
        m_outputOpened = false;
    }

    // Closes and removes the target; false for the callers' convenience.
    bool discardOutput()
    {
        // Remembered before closeOutput() clears it. A target this object never opened, such as
        // one that turned out to be the source itself, is not deleted.
        const bool written = m_outputOpened;
        closeOutput();
        if (written)
            ::unlink(m_target.c_str());
        return false;
    }

    // Says nothing once stopping is set. A call that got past the test just before is waited for
    // by the join in stop().
    void report(int32_t progress)
    {
        if (!m_stopping && m_callback)
            m_callback(progress, m_user);
    }

    // The worker's body. It ends in one of three ways: stopped, with no further report; complete,
    // with 100; or failed, with the target removed and -1. A source that yields no key frame
    // counts as failed.
    void run()
    {
        report(0);
        int32_t percent = 0;
        bool keySeen = false;
        std::int64_t lastPts = -1;
        ktrec::RecordFrame frame;
        AVPacket *packet = av_packet_alloc();
        bool failed = !packet;
        while (!failed && !m_stopping && m_reader.readFrame(frame)) {
            devsim::MediaFrameHeader header;
            const char *payload = nullptr;
            // Audio, end marks and frames that do not parse are left out of the target.
            if (!devsim::parseMediaFrame(frame.bytes.data(), frame.bytes.size(), &header, &payload)
                || !devsim::isVideoCodec(header.codec) || header.kind == devsim::MediaEnd)
                continue;
            const bool key = header.kind == devsim::MediaKey;
            // Pictures before the first key frame cannot be shown.
            if (!keySeen && !key)
                continue;
            const std::int64_t pts = targetPts(header.timestampUs, keySeen ? lastPts : -1);
            keySeen = true;
            lastPts = pts;
            // av_new_packet() expects an empty packet. The write below takes over the data, so the
            // same packet can be filled again for the next picture.
            av_packet_unref(packet);
            if (av_new_packet(packet, int(header.payloadLength)) < 0) {
                failed = true;
                break;
            }
            std::copy(payload, payload + header.payloadLength, packet->data);
            packet->pts = pts;
            // Pictures are written in the order read, with equal decoding and presentation stamps.
            // The muxer refuses a decoding stamp that steps back, which is why targetPts() keeps
            // them rising.
            packet->dts = pts;
            packet->duration = av_rescale_q(m_frameTicks, AVRational{1, kTimeScale}, m_timeBase);
            packet->stream_index = 0;
            // The container's index lists pictures with this flag as places to seek to.
            if (key)
                packet->flags |= AV_PKT_FLAG_KEY;
            if (av_interleaved_write_frame(m_output, packet) < 0) {
                failed = true;
                break;
            }
            const int32_t now = percentAt(header.timestampUs);
            // Stamps may step back within a file; the percentage reported never does.
            if (now > percent) {
                percent = now;
                report(percent);
            }
        }
        av_packet_free(&packet);
        if (m_stopping)
            return; // stop() removes what was written
        // Closing flushes the last buffered bytes, so a full disk may show only here; its result
        // counts as much as the trailer's. When it fails, m_outputOpened is still set and
        // discardOutput() deletes the file.
        if (!failed && keySeen && av_write_trailer(m_output) == 0 && avio_closep(&m_output->pb) == 0) {
            m_outputOpened = false;
            closeOutput();
            // Set before the last report: a callback that stops the conversion at 100 must not
            // cause the finished file to be deleted.
            m_complete = true;
            report(100);
            return;
        }
        qCDebug(lcConvert, "convert: the target could not be written to its end");
        discardOutput();
        report(-1);
    }

    // Below 100 until the target is complete. Stamps may lie anywhere in the
    // 64-bit range: distances saturate, and the share is taken in 128 bits.
    int32_t percentAt(std::int64_t timestampUs) const
    {
        if (m_lastUs <= m_firstUs || timestampUs <= m_firstUs)
            return 0;
        // With stamps from 0 to 10 s, a picture at 2.5 s gives 25; the one at 10 s would give 100
        // and is held at 99.
        const __int128 done = __int128(stampdistance::between(m_firstUs, timestampUs)) * 100
                              / stampdistance::between(m_firstUs, m_lastUs);
        return int32_t(done > 99 ? 99 : done);
    }

    // The target's time stamp of a picture stamped timestampUs, after the
    // picture written at lastPts (-1 for the first). The target counts from
    // the source's first stamp; a device's stamps may lie anywhere in the
    // 64-bit range, so distances saturate, and a picture that steps back or
    // jumps ahead further than the play clock would wait starts the count
    // again one picture after the last, as the play clock starts again at a
    // jump: a jump never becomes hours of nothing the target's container
    // would have to hold (the AVI writer refuses long gaps outright).
    std::int64_t targetPts(std::int64_t timestampUs, std::int64_t lastPts)
    {
        constexpr std::int64_t kJumpUs =
            std::chrono::duration_cast<std::chrono::microseconds>(PlayClock::kJumpAhead).count();
        // The first picture is measured from the file's first stamp, later ones from the picture
        // before, so a long file is no jump as long as its pictures follow closely.
        const std::int64_t step = lastPts < 0 ? stampdistance::between(m_firstUs, timestampUs)
                                              : stampdistance::between(m_lastWrittenUs, timestampUs);
        m_lastWrittenUs = timestampUs;
        if (step < 0 || step > kJumpUs) {
            // The count restarts at this picture. At a time base of 1/90000 and 25 pictures a
            // second, a jump after pts 7200 gives this picture 7200 + 3600 = 10800, and one
            // stamped 40 ms later 14400.
            m_baseUs = timestampUs;
            m_basePts = 0;
            if (lastPts >= 0 && __builtin_add_overflow(lastPts, pictureTicks(), &m_basePts))
                m_basePts = std::numeric_limits<std::int64_t>::max();
        } else if (lastPts < 0) {
            // The usual start: a first key frame 80 ms after the file's first stamp gets pts 7200
            // at 1/90000, so the lead is kept.
            m_baseUs = m_firstUs;
            m_basePts = 0;
        }
        const std::int64_t ticks =
            av_rescale_q(stampdistance::between(m_baseUs, timestampUs), AVRational{1, 1000000}, m_timeBase);
        std::int64_t pts = 0;
        // av_rescale_q() answers an overflow with a negative number; this and an overflowing sum
        // both end at the largest stamp.
        if (ticks < 0 || __builtin_add_overflow(m_basePts, ticks, &pts))
            pts = std::numeric_limits<std::int64_t>::max();
        // Pictures with equal stamps, or closer together than one tick, would share a pts; the
        // later one is moved on past the last.
        return pts > lastPts ? pts : stampdistance::after(lastPts);
    }

    // One picture's time in the target's time base; at least one tick.
    std::int64_t pictureTicks() const
    {
        const std::int64_t ticks = av_rescale_q(m_frameTicks, AVRational{1, kTimeScale}, m_timeBase);
        // An unknown rate gives 0 ticks, and a restart would then fall on the last picture's own
        // stamp.
        return ticks > 0 ? ticks : 1;
    }

    // The time base asked of libavformat; the common rates 25, 30, 50 and 60 divide it without
    // remainder.
    static constexpr int kTimeScale = 90000;

    const std::string m_source;
    const std::string m_target;
    void *const m_user;
    const KTPlayConvertCallback m_callback;
    ktrec::RecordFileReader m_reader; // the worker's once started
    AVFormatContext *m_output = nullptr;
    bool m_outputOpened = false;
    AVRational m_timeBase{1, kTimeScale};
    // One picture's time in units of kTimeScale, not of m_timeBase; it is converted where it is
    // used.
    std::int64_t m_frameTicks = 0;
    std::int64_t m_firstUs = 0;
    std::int64_t m_lastUs = 0;
    // Where the target's count last started (targetPts), and the stamp of
    // the picture written last.
    std::int64_t m_baseUs = 0;
    std::int64_t m_basePts = 0;
    std::int64_t m_lastWrittenUs = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_h265 = false;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_complete{false};
    std::thread m_thread;
};

// The mutex guards the map alone and is not held while a conversion is stopped.
struct ConversionRegistry
{
    std::mutex mutex;
    std::map<KTPlayHandle, std::shared_ptr<Conversion>> conversions;
};

// Never destroyed: a conversion still running at exit must not find it gone.
ConversionRegistry &registry()
{
    static ConversionRegistry *instance = new ConversionRegistry;
    return *instance;
}

} // namespace

namespace fileconversion {

int32_t start(KTPlayHandle play, const char *source, const char *target, void *user, KTPlayConvertCallback callback)
{
    if (!play || !source || !target)
        return -1;
    // One conversion per instance: a new one ends the one before.
    stop(play);
    // The earlier conversion has been ended by now, even if the new one then fails to open.
    auto conversion = std::make_shared<Conversion>(source, target, user, callback);
    if (!conversion->open())
        return -1;
    {
        ConversionRegistry &reg = registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        // Entered before the thread starts, so that a stop() from the very first callback finds
        // it.
        reg.conversions[play] = conversion;
    }
    if (!conversion->startThread()) {
        // No worker exists yet, so this takes the entry out again and deletes the target, which
        // already holds its header.
        stop(play);
        return -1;
    }
    return 0;
}

int32_t stop(KTPlayHandle play)
{
    std::shared_ptr<Conversion> conversion;
    {
        ConversionRegistry &reg = registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        const auto found = reg.conversions.find(play);
        // A finished conversion stays in the map until it is stopped or replaced, so stopping it
        // still answers 0.
        if (found == reg.conversions.end())
            return -1;
        conversion = found->second;
        reg.conversions.erase(found);
    }
    // Outside the lock: this joins the worker, whose callback may itself call start() or stop()
    // and would wait for the mutex forever.
    conversion->stop();
    return 0;
}

void stopAll()
{
    std::map<KTPlayHandle, std::shared_ptr<Conversion>> taken;
    {
        ConversionRegistry &reg = registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        // Taking the whole map at once leaves the registry empty and usable while the workers are
        // joined one after another.
        taken.swap(reg.conversions);
    }
    for (auto &entry : taken)
        entry.second->stop();
}

} // namespace fileconversion

/*
 * Writes and reads recordings in the Hikvision and Dahua file layouts. On the writing side
 * makeVendorRecordWriter() picks a writer by magic: one muxes pictures into an MPEG program stream
 * through libavformat behind a 40-byte header, the other builds the DHAV frames by hand. On the
 * reading side VendorRecordReader::open() reads the base time from the file's first bytes, runs
 * through the whole file once to count frames and list key pictures, then restarts its Demuxer for
 * readFrame() and seekToFrame(). Places are frame counts, so counting, reading and seeking all
 * have to take packets from Demuxer::next().
 */
#include <ktrecfile/vendorrecordfile.h>

#include <mediaframe.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/types.h>
#include <unistd.h>

namespace ktrec {

// A file seen from a given offset on, as libavformat reads or writes it.
struct VendorFileWindow
{
    std::FILE *file = nullptr;
    // Bytes of the file in front of the window; libavformat's offset 0 is this position.
    std::int64_t start = 0;
};

namespace {

constexpr std::uint16_t kHikVersion = 0x0101;
constexpr std::uint16_t kHikSystemProgramStream = 2;
constexpr std::uint16_t kHikVideoH264 = 0x0100;
constexpr std::uint16_t kHikVideoH265 = 0x0005;
constexpr std::uint8_t kDahuaKey = 0xfd;
constexpr std::uint8_t kDahuaDelta = 0xfc;
constexpr std::uint8_t kDahuaH264 = 0x02;
constexpr std::uint8_t kDahuaH265 = 0x0c;
constexpr std::uint8_t kDahuaSound = 0xf0;
constexpr std::uint8_t kDahuaG711U = 0x0a;
constexpr std::uint8_t kDahuaG711A = 0x0e;
constexpr std::uint8_t kDahuaRate8000 = 2;
constexpr int kIoBufferSize = 64 * 1024;
// The program stream's clock, which starts a second in: the muxer moves
// earlier times of a stream it just began.
constexpr AVRational kPsTimeBase{1, 90000};
constexpr std::int64_t kPsFirstPts = 90000;

// --- file access for libavformat's I/O ---------------------------------------

int readWindow(void *opaque, std::uint8_t *buffer, int size)
{
    auto *window = static_cast<VendorFileWindow *>(opaque);
    const std::size_t got = std::fread(buffer, 1, std::size_t(size), window->file);
    return got == 0 ? AVERROR_EOF : int(got);
}

int writeWindow(void *opaque, std::uint8_t *buffer, int size)
{
    auto *window = static_cast<VendorFileWindow *>(opaque);
    return std::fwrite(buffer, 1, std::size_t(size), window->file) == std::size_t(size) ? size : AVERROR(EIO);
}

std::int64_t seekWindow(void *opaque, std::int64_t offset, int whence)
{
    auto *window = static_cast<VendorFileWindow *>(opaque);
    if (whence & AVSEEK_SIZE) {
        // A size query must leave the read position alone, so it is put back after the trip to the
        // end. A 1040-byte file with a window at 40 reports 1000.
        const off_t here = ::ftello(window->file);
        if (::fseeko(window->file, 0, SEEK_END) != 0)
            return -1;
        const off_t end = ::ftello(window->file);
        ::fseeko(window->file, here, SEEK_SET);
        return std::int64_t(end) - window->start;
    }
    // The flag bit would spoil the comparison below and is no valid whence for fseeko.
    whence &= ~AVSEEK_FORCE;
    // Absolute offsets alone need shifting: offset 100 in a window at 40 is byte 140 of the file,
    // while offsets from the current place or the end mean the same in both views.
    if (whence == SEEK_SET) {
        if (offset < 0) // before the window: the vendor's header
            return -1;
        offset += window->start;
    }
    if (::fseeko(window->file, off_t(offset), whence) != 0)
        return -1;
    return std::int64_t(::ftello(window->file)) - window->start;
}

void putLe(std::string &out, std::uint64_t value, int bytes)
{
    putRecordLe(out, value, bytes);
}

bool frameOf(const char *data, std::size_t size, devsim::MediaFrameHeader &header, const char *&payload)
{
    return devsim::parseMediaFrame(data, size, &header, &payload);
}

// --- Hikvision ---------------------------------------------------------------

class HikvisionWriter final : public VendorRecordWriter
{
public:
    ~HikvisionWriter() override { close(); }

    bool open(const std::string &path, const StreamInfo &info) override
    {
        close();
        m_info = info;
        m_window.file = std::fopen(path.c_str(), "wb");
        if (!m_window.file)
            return false;
        // The file stays empty until start() writes the header, as codec, size and base time come
        // from the first key picture.
        m_started = false;
        return true;
    }

    bool writeFrame(const char *data, std::size_t size) override
    {
        if (!m_window.file)
            return false;
        devsim::MediaFrameHeader media;
        const char *payload = nullptr;
        // This writer stores neither sound nor JPEG. They are skipped with true, since false tells
        // the caller that recording has failed.
        if (!frameOf(data, size, media, payload) || !devsim::isVideoCodec(media.codec)
            || media.codec == devsim::CodecJpeg)
            return true;
        // Pictures before the first key picture are skipped with the file still open, which gives
        // true; a failed start() has closed the file, which gives false.
        if (!m_started && (media.kind != devsim::MediaKey || !start(media)))
            return m_window.file != nullptr;
        // The header and the muxer setup name a single codec, so pictures of another one are
        // skipped.
        if (media.codec != m_codec)
            return true;
        AVPacket *packet = av_packet_alloc();
        if (!packet || av_new_packet(packet, int(media.payloadLength)) < 0) {
            av_packet_free(&packet);
            return true;
        }
        std::memcpy(packet->data, payload, media.payloadLength);
        packet->stream_index = 0;
        // Microseconds since the first key picture become 90 kHz ticks after the one-second start:
        // 40000 us later gives 90000 + 3600 = 93600.
        packet->pts = packet->dts =
            kPsFirstPts + av_rescale_q(media.timestampUs - m_baseUs, AVRational{1, 1000000}, kPsTimeBase);
        // A picture with the same or an earlier time is moved one tick past the last, for example
        // 93600 to 93601.
        if (packet->pts <= m_lastPts) // the muxer wants rising times
            packet->pts = packet->dts = m_lastPts + 1;
        m_lastPts = packet->pts;
        if (media.kind == devsim::MediaKey)
            packet->flags |= AV_PKT_FLAG_KEY;
        const bool muxed = mux(packet);
        av_packet_free(&packet);
        // Bytes can sit in the I/O buffer until the flush, so a failed write may show only in the
        // error field after it.
        avio_flush(m_io);
        if (!muxed || m_io->error != 0) {
            abandon();
            return false;
        }
        return true;
    }

    bool close() override
    {
        if (!m_window.file)
            return true;
        bool ok = true;
        // Without a key picture there is no I/O context, and the file is closed empty.
        if (m_io) {
            avio_flush(m_io);
            ok = m_io->error == 0;
        }
        // The context goes before the file, because its write callback uses m_window.file.
        freeIo();
        ok = std::fclose(m_window.file) == 0 && ok;
        m_window.file = nullptr;
        return ok;
    }

    bool isOpen() const override { return m_window.file != nullptr; }

private:
    bool start(const devsim::MediaFrameHeader &media)
    {
        m_codec = media.codec;
        m_width = media.width;
        m_height = media.height;
        m_baseUs = media.timestampUs;
        m_lastPts = -1;
        // Forty bytes in all. VendorRecordReader::open() checks the system type at offset 8 and
        // takes the base time from offset 24, so the fields in front of them must keep their
        // widths.
        std::string header("IMKH");
        putLe(header, kHikVersion, 2);
        putLe(header, 0, 2);
        putLe(header, kHikSystemProgramStream, 2);
        putLe(header, media.codec == devsim::CodecH265 ? kHikVideoH265 : kHikVideoH264, 2);
        putLe(header, 0, 2);  // audio format
        putLe(header, 0, 1);  // channels
        putLe(header, 0, 1);  // bits per sample
        putLe(header, 0, 4);  // sample rate
        putLe(header, 0, 4);  // bit rate
        putLe(header, std::uint64_t(m_baseUs), 8);
        putLe(header, 0, 8);
        if (std::fwrite(header.data(), 1, header.size(), m_window.file) != header.size()) {
            abandon();
            return false;
        }
        m_window.start = std::int64_t(kHikvisionHeaderSize);
        auto *buffer = static_cast<unsigned char *>(av_malloc(kIoBufferSize));
        // Opened for writing with no seek callback: the muxer's output follows the header in the
        // order it is produced.
        m_io = buffer ? avio_alloc_context(buffer, kIoBufferSize, 1, &m_window, nullptr, &writeWindow, nullptr)
                      : nullptr;
        if (!m_io) {
            av_free(buffer);
            abandon();
            return false;
        }
        m_started = true;
        return true;
    }

    // One picture as a pack of its own: the muxer packs the pictures it is
    // given back to back, so that a small picture would begin inside the
    // packet of the one before and lose its time stamp; a muxer run per
    // picture gives each its own packets, the first of them stamped.
    bool mux(AVPacket *packet)
    {
        AVFormatContext *context = nullptr;
        if (avformat_alloc_output_context2(&context, nullptr, "vob", nullptr) < 0 || !context)
            return false;
        context->pb = m_io;
        context->flags |= AVFMT_FLAG_CUSTOM_IO;
        AVStream *stream = avformat_new_stream(context, nullptr);
        AVCPBProperties *buffer = nullptr;
        std::size_t bufferSize = 0;
        bool ok = stream != nullptr && (buffer = av_cpb_properties_alloc(&bufferSize)) != nullptr;
        if (ok) {
            // The properties carry the decoder buffer size to the muxer: 8 * 1024 * 1024 bits are
            // 1 MiB.
            buffer->buffer_size = 8 * 1024 * 1024; // bits
            ok = av_stream_add_side_data(stream, AV_PKT_DATA_CPB_PROPERTIES, reinterpret_cast<std::uint8_t *>(buffer),
                                         bufferSize)
                >= 0;
            // On success the stream owns the block and frees it with the context; it is ours only
            // when the call fails.
            if (!ok)
                av_free(buffer);
        }
        if (ok) {
            stream->time_base = kPsTimeBase;
            stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
            stream->codecpar->codec_id = m_codec == devsim::CodecH265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
            stream->codecpar->width = m_width;
            stream->codecpar->height = m_height;
            ok = avformat_write_header(context, nullptr) >= 0 && av_write_frame(context, packet) >= 0
                && av_write_trailer(context) == 0;
        }
        avformat_free_context(context);
        return ok;
    }

    void freeIo()
    {
        if (!m_io)
            return;
        // Freed through the context, since libavformat may have replaced the buffer it was given,
        // and avio_context_free leaves the buffer alone.
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }

    void abandon()
    {
        freeIo();
        if (m_window.file)
            std::fclose(m_window.file);
        m_window.file = nullptr;
    }

    StreamInfo m_info;
    VendorFileWindow m_window;
    AVIOContext *m_io = nullptr;
    bool m_started = false;
    std::uint8_t m_codec = 0;
    int m_width = 0;
    int m_height = 0;
    std::int64_t m_baseUs = 0;
    std::int64_t m_lastPts = -1;
};

// --- Dahua -------------------------------------------------------------------

std::uint32_t dahuaDateTime(std::int64_t timestampUs)
{
    const std::time_t seconds = std::time_t(timestampUs / 1000000);
    std::tm fields{};
    // UTC here and timegm in dahuaSeconds(), so the host's time zone does not shift the round
    // trip.
    gmtime_r(&seconds, &fields);
    // Six bits hold the year since 2000, so years outside 2000 to 2063 are clamped.
    const std::uint32_t year = std::uint32_t(std::max(0, std::min(63, fields.tm_year + 1900 - 2000)));
    // From the low end: 6 bits of seconds, 6 of minutes, 5 of hours, 5 of day, 4 of month, 6 of
    // year. A time of 07:08:09 fills the low 17 bits with 0x7209.
    return std::uint32_t(fields.tm_sec & 0x3f) | std::uint32_t(fields.tm_min & 0x3f) << 6
        | std::uint32_t(fields.tm_hour & 0x1f) << 12 | std::uint32_t(fields.tm_mday & 0x1f) << 17
        | std::uint32_t((fields.tm_mon + 1) & 0x0f) << 22 | year << 26;
}

// Device time in whole seconds of a packed date and time; -1 when it is none.
std::int64_t dahuaSeconds(std::uint32_t packed)
{
    std::tm fields{};
    fields.tm_sec = int(packed & 0x3f);
    fields.tm_min = int((packed >> 6) & 0x3f);
    fields.tm_hour = int((packed >> 12) & 0x1f);
    fields.tm_mday = int((packed >> 17) & 0x1f);
    // The month is packed as 1 to 12 and tm_mon counts from 0, so an empty month becomes -1 and is
    // refused below.
    fields.tm_mon = int((packed >> 22) & 0x0f) - 1;
    fields.tm_year = int(packed >> 26) + 100;
    // These fields have spare bit patterns, such as seconds 60 to 63, which would otherwise roll
    // over into the next unit in timegm.
    if (fields.tm_mday < 1 || fields.tm_mon < 0 || fields.tm_mon > 11 || fields.tm_sec > 59 || fields.tm_min > 59
        || fields.tm_hour > 23)
        return -1;
    return std::int64_t(timegm(&fields));
}

// Device time in milliseconds of a frame header: the one value within the
// header's second whose remainder modulo 65536 is the header's milliseconds;
// -1 when the header holds no date.
std::int64_t dahuaMilliseconds(const char *header)
{
    const std::int64_t seconds = dahuaSeconds(std::uint32_t(recordLeAt(header + 16, 4)));
    if (seconds < 0)
        return -1;
    const std::int64_t stored = std::int64_t(recordLeAt(header + 20, 2));
    const std::int64_t ms = seconds * 1000;
    // C++ remainders can be negative, so 65536 is added before the second modulo. Second 65 is
    // 65000 ms; a frame at 65700 ms stores 65700 - 65536 = 164, and 164 - 65000 = -64836 comes out
    // as 700.
    const std::int64_t within = ((stored - ms) % 65536 + 65536) % 65536;
    // A remainder of 1000 or more does not belong to this second, and the whole second is used
    // instead.
    return within < 1000 ? ms + within : ms;
}

class DahuaWriter final : public VendorRecordWriter
{
public:
    ~DahuaWriter() override { close(); }

    bool open(const std::string &path, const StreamInfo &info) override
    {
        close();
        m_info = info;
        m_number = 0;
        m_file = std::fopen(path.c_str(), "wb");
        return m_file != nullptr;
    }

    bool writeFrame(const char *data, std::size_t size) override
    {
        if (!m_file)
            return false;
        devsim::MediaFrameHeader media;
        const char *payload = nullptr;
        if (!frameOf(data, size, media, payload) || media.codec == devsim::CodecJpeg
            || (!devsim::isVideoCodec(media.codec) && media.kind != devsim::MediaAudio))
            return true;
        const bool key = media.kind == devsim::MediaKey;
        const bool sound = media.kind == devsim::MediaAudio;
        std::string extension;
        if (sound) {
            extension.push_back(char(0x83));
            extension.push_back(1); // channels
            extension.push_back(char(media.codec == devsim::CodecG711U ? kDahuaG711U : kDahuaG711A));
            extension.push_back(char(kDahuaRate8000));
        } else if (key) {
            extension.push_back(char(0x80));
            extension.push_back(0);
            // Sizes are stored in units of 8 in one byte: 1920 gives 240, 1080 gives 135, and 2040
            // or more gives 255.
            extension.push_back(char(std::min(255, media.width / 8)));
            extension.push_back(char(std::min(255, media.height / 8)));
            extension.push_back(char(0x81));
            extension.push_back(0);
            extension.push_back(char(media.codec == devsim::CodecH265 ? kDahuaH265 : kDahuaH264));
            extension.push_back(char(m_info.framesPerSecond ? std::min<int>(255, m_info.framesPerSecond) : 25));
        }
        // Counts the whole frame, from the opening tag to the closing length. A key picture of
        // 1000 bytes has 24 + 8 + 1000 + 8 = 1040. The value is written both in the header and at
        // the end.
        const std::uint64_t length = kDahuaFrameHeaderSize + extension.size() + media.payloadLength
            + kDahuaTrailerSize;
        std::string frame("DHAV");
        frame.push_back(char(sound ? kDahuaSound : key ? kDahuaKey : kDahuaDelta));
        frame.push_back(0);
        // Channels count from 0 in the file, so channel 1 is stored as 0; a channel of 0 also
        // stays 0.
        frame.push_back(char(media.channel > 0 ? media.channel - 1 : 0));
        frame.push_back(0);
        putLe(frame, m_number, 4);
        putLe(frame, length, 4);
        putLe(frame, dahuaDateTime(media.timestampUs), 4);
        // Only the low 16 bits of the millisecond count fit; dahuaMilliseconds() combines them
        // with the date to restore the time.
        putLe(frame, std::uint64_t(media.timestampUs / 1000) & 0xffff, 2);
        frame.push_back(char(extension.size()));
        // The sum covers the 23 header bytes written so far and becomes the 24th, so it must
        // follow every other header field.
        unsigned sum = 0;
        for (char c : frame)
            sum += static_cast<unsigned char>(c);
        frame.push_back(char(sum & 0xff));
        frame += extension;
        frame.append(payload, media.payloadLength);
        frame += "dhav";
        putLe(frame, length, 4);
        if (std::fwrite(frame.data(), 1, frame.size(), m_file) != frame.size()) {
            std::fclose(m_file);
            m_file = nullptr;
            return false;
        }
        std::fflush(m_file);
        // Only written frames take a number, so skipped ones leave no gap.
        ++m_number;
        return true;
    }

    bool close() override
    {
        if (!m_file)
            return true;
        const bool ok = std::fclose(m_file) == 0;
        m_file = nullptr;
        return ok;
    }

    bool isOpen() const override { return m_file != nullptr; }

private:
    StreamInfo m_info;
    std::FILE *m_file = nullptr;
    std::uint32_t m_number = 0;
};

} // namespace

bool isVendorRecordMagic(const std::string &magic)
{
    return magic == kHikvisionRecordMagic || magic == kDahuaRecordMagic;
}

std::unique_ptr<VendorRecordWriter> makeVendorRecordWriter(const std::string &magic)
{
    if (magic == kHikvisionRecordMagic)
        return std::make_unique<HikvisionWriter>();
    if (magic == kDahuaRecordMagic)
        return std::make_unique<DahuaWriter>();
    // Null tells the caller that the magic is none of the vendors', and StreamFileRecorder then
    // uses RecordFileWriter.
    return nullptr;
}

// --- reading -----------------------------------------------------------------

struct VendorRecordReader::Demuxer
{
    // The I/O context keeps this member's address, so a Demuxer must stay where it was made; the
    // reader holds it by pointer.
    VendorFileWindow window;
    AVFormatContext *context = nullptr;
    AVPacket *packet = nullptr;
    int video = -1;
    int audio = -1; // G.711 sound, when the file holds any
    std::uint8_t audioCodec = 0;
    bool dahua = false;
    std::int64_t firstPts = AV_NOPTS_VALUE;

    ~Demuxer()
    {
        av_packet_free(&packet);
        if (context) {
            // Saved first: avformat_close_input clears the context pointer and leaves custom I/O
            // to its owner. The file goes last, as the I/O reads from it.
            AVIOContext *io = context->pb;
            avformat_close_input(&context);
            if (io) {
                av_freep(&io->buffer);
                avio_context_free(&io);
            }
        }
        if (window.file)
            std::fclose(window.file);
    }

    bool open(const std::string &path, const std::string &magic)
    {
        window.file = std::fopen(path.c_str(), "rb");
        if (!window.file)
            return false;
        window.start = magic == kHikvisionRecordMagic ? std::int64_t(kHikvisionHeaderSize) : 0;
        dahua = magic == kDahuaRecordMagic;
        if (::fseeko(window.file, off_t(window.start), SEEK_SET) != 0)
            return false;
        const AVInputFormat *format = av_find_input_format(magic == kHikvisionRecordMagic ? "mpeg" : "dhav");
        context = avformat_alloc_context();
        auto *buffer = static_cast<unsigned char *>(av_malloc(kIoBufferSize));
        AVIOContext *io = buffer && context ? avio_alloc_context(buffer, kIoBufferSize, 0, &window, &readWindow,
                                                                 nullptr, &seekWindow)
                                            : nullptr;
        packet = av_packet_alloc();
        // The I/O is not yet attached to the context, so the destructor would miss it; the
        // destructor does free the context, packet and file.
        if (!format || !context || !io || !packet) {
            if (io)
                avio_context_free(&io);
            av_free(buffer);
            return false;
        }
        context->pb = io;
        context->flags |= AVFMT_FLAG_CUSTOM_IO;
        // A failed open also sets the pointer to null, which keeps the destructor from freeing it
        // again.
        if (avformat_open_input(&context, nullptr, format, nullptr) < 0) {
            // The context is freed; the I/O is ours.
            av_freep(&io->buffer);
            avio_context_free(&io);
            return false;
        }
        if (avformat_find_stream_info(context, nullptr) < 0)
            return false;
        video = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        audio = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (audio >= 0) {
            const AVCodecParameters *sound = context->streams[audio]->codecpar;
            audioCodec = sound->codec_id == AV_CODEC_ID_PCM_ALAW ? devsim::CodecG711A
                : sound->codec_id == AV_CODEC_ID_PCM_MULAW     ? devsim::CodecG711U
                                                               : 0;
            // Sound of another codec or rate is left out, and the file still opens for its
            // pictures.
            if (!audioCodec || sound->sample_rate != 8000)
                audio = -1;
        }
        return video >= 0;
    }

    AVStream *stream() const { return context->streams[video]; }

    // Device time of the packet read last. The Dahua demuxer keeps only whole
    // seconds where the date changes: the frame's own header, at the
    // packet's place in the file, gives its milliseconds.
    std::int64_t timeUs(std::int64_t baseUs) const
    {
        if (dahua && packet->pos >= 0) {
            char header[kDahuaFrameHeaderSize];
            // pread leaves the stream position alone, which libavformat's buffered reading depends
            // on.
            if (::pread(::fileno(window.file), header, sizeof header, off_t(window.start + packet->pos))
                    == ssize_t(sizeof header)
                && std::memcmp(header, "DHAV", 4) == 0) {
                const std::int64_t ms = dahuaMilliseconds(header);
                if (ms >= 0)
                    return ms * 1000;
            }
        }
        // Sound ahead of the first picture has no reference yet and gets the base time.
        if (firstPts == AV_NOPTS_VALUE)
            return baseUs;
        return baseUs
            + av_rescale_q(packet->pts - firstPts, context->streams[packet->stream_index]->time_base,
                           AVRational{1, 1000000});
    }

    bool isSound() const { return audio >= 0 && packet->stream_index == audio; }

    // The next packet of the pictures or the sound; false at the end or an
    // error.
    bool next()
    {
        for (;;) {
            av_packet_unref(packet);
            if (av_read_frame(context, packet) < 0)
                return false;
            // open(), readFrame() and seekToFrame() all number packets by this test; a packet
            // counted by one and not by another would shift every later place.
            if ((packet->stream_index == video || (audio >= 0 && packet->stream_index == audio))
                && packet->size > 0 && packet->pts != AV_NOPTS_VALUE)
                return true;
        }
    }
};

VendorRecordReader::VendorRecordReader() = default;

VendorRecordReader::~VendorRecordReader()
{
    close();
}

void VendorRecordReader::close()
{
    m_demuxer.reset();
    m_path.clear();
    m_magic.clear();
    m_info = StreamInfo();
    m_frames = 0;
    m_place = 0;
    m_firstUs = 0;
    m_lastUs = 0;
    m_keyFrames.clear();
}

bool VendorRecordReader::restart()
{
    // The old Demuxer and its firstPts are lost here, so callers that still need the value set it
    // again.
    m_demuxer = std::make_unique<Demuxer>();
    m_place = 0;
    if (!m_demuxer->open(m_path, m_magic)) {
        m_demuxer.reset();
        return false;
    }
    return true;
}

bool VendorRecordReader::open(const std::string &path, const std::string &magic)
{
    close();
    if (!isVendorRecordMagic(magic))
        return false;
    // The device time the stream's clock counts from.
    std::int64_t baseUs = 0;
    {
        std::FILE *file = std::fopen(path.c_str(), "rb");
        if (!file)
            return false;
        char head[kHikvisionHeaderSize] = {};
        const std::size_t got = std::fread(head, 1, sizeof head, file);
        std::fclose(file);
        if (magic == kHikvisionRecordMagic) {
            if (got < kHikvisionHeaderSize || std::memcmp(head, "IMKH", 4) != 0
                || recordLeAt(head + 8, 2) != kHikSystemProgramStream)
                return false;
            baseUs = std::int64_t(recordLeAt(head + 24, 8));
        } else {
            const std::int64_t ms =
                got < kDahuaFrameHeaderSize || std::memcmp(head, "DHAV", 4) != 0 ? -1 : dahuaMilliseconds(head);
            if (ms < 0)
                return false;
            baseUs = ms * 1000;
        }
    }
    m_path = path;
    m_magic = magic;
    if (!restart()) {
        close();
        return false;
    }
    const AVCodecParameters *codec = m_demuxer->stream()->codecpar;
    if (codec->codec_id == AV_CODEC_ID_H264)
        m_info.videoCodec = devsim::CodecH264;
    else if (codec->codec_id == AV_CODEC_ID_HEVC)
        m_info.videoCodec = devsim::CodecH265;
    else {
        close();
        return false;
    }
    m_info.audioCodec = m_demuxer->audioCodec;
    m_info.width = std::uint16_t(codec->width);
    m_info.height = std::uint16_t(codec->height);
    m_info.channel = 1;
    // This is the base time, which readFrame() hands back to timeUs(); changing it to another
    // frame's time would shift times worked out from the clock.
    m_firstUs = baseUs;
    // One pass for the key pictures and the times.
    std::int64_t firstPts = AV_NOPTS_VALUE;
    while (m_demuxer->next()) {
        // The stream's clock counts from the first picture.
        if (firstPts == AV_NOPTS_VALUE && !m_demuxer->isSound())
            m_demuxer->firstPts = firstPts = m_demuxer->packet->pts;
        const std::int64_t us = m_demuxer->timeUs(baseUs);
        // The entry's second field holds a frame number here, the kind of place seekToFrame()
        // takes, whereas RecordFileWriter stores a byte offset.
        if (!m_demuxer->isSound() && (m_demuxer->packet->flags & AV_PKT_FLAG_KEY))
            m_keyFrames.push_back(KeyFrameEntry{us, m_frames});
        m_lastUs = std::max(m_lastUs, us);
        ++m_frames;
    }
    // The pass has read to the end, so a new Demuxer is needed to read from frame 0.
    if (m_frames == 0 || m_info.width == 0 || m_info.height == 0 || !restart()) {
        close();
        return false;
    }
    // Put back because restart() has replaced the Demuxer that the pass set it in.
    m_demuxer->firstPts = firstPts;
    return true;
}

bool VendorRecordReader::readFrame(RecordFrame &frame)
{
    if (!m_demuxer || m_place >= m_frames || !m_demuxer->next())
        return false;
    const AVPacket *packet = m_demuxer->packet;
    devsim::MediaFrameHeader media;
    if (m_demuxer->isSound()) {
        media.codec = m_demuxer->audioCodec;
        media.kind = devsim::MediaAudio;
    } else {
        media.codec = m_info.videoCodec;
        media.kind = (packet->flags & AV_PKT_FLAG_KEY) ? devsim::MediaKey : devsim::MediaDelta;
        media.width = m_info.width;
        media.height = m_info.height;
    }
    media.timestampUs = m_demuxer->timeUs(m_firstUs);
    media.sequence = std::uint32_t(m_place);
    media.channel = m_info.channel;
    std::string bytes = devsim::encodeMediaFrame(media, reinterpret_cast<const char *>(packet->data),
                                                 std::size_t(packet->size));
    if (bytes.empty())
        return false;
    frame.kind = media.kind;
    frame.codec = media.codec;
    frame.timestampUs = media.timestampUs;
    frame.bytes = std::move(bytes);
    ++m_place;
    return true;
}

bool VendorRecordReader::seekToFrame(std::uint64_t place)
{
    if (m_path.empty() || place >= m_frames)
        return false;
    const std::int64_t firstPts = m_demuxer ? m_demuxer->firstPts : AV_NOPTS_VALUE;
    // The Demuxer only reads forward: from place 10, going to 12 skips two packets, and going to 4
    // starts again and skips four.
    if (!m_demuxer || place < m_place) {
        if (!restart())
            return false;
        m_demuxer->firstPts = firstPts;
    }
    while (m_place < place) {
        if (!m_demuxer->next())
            return false;
        ++m_place;
    }
    return true;
}

} // namespace ktrec

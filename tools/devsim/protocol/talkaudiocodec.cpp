/*
 * Codes 16-bit mono talk samples with libavcodec and decodes them back. Each class keeps its
 * libavcodec objects in a Private that open() completes before installing it, so a failed open
 * leaves the coder closed. The encoder gathers samples until a codec frame is full and puts an
 * ADTS header before each AAC frame. The decoder runs AAC through a parser that finds those frames
 * again, and hands the other formats to the codec as they arrive. The level measurement at the end
 * needs no codec.
 */
#include "talkaudiocodec.h"

#include "talkaudioframe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>

namespace devsim {

namespace {

AVCodecID codecIdOf(int format)
{
    switch (format) {
    case TalkG711A: return AV_CODEC_ID_PCM_ALAW;
    case TalkAacLc: return AV_CODEC_ID_AAC;
    case TalkG726: return AV_CODEC_ID_ADPCM_G726;
    default: return AV_CODEC_ID_NONE;
    }
}

// A negative argument turns into a huge unsigned value in the casts and so fails the range checks.
// Passing here is not enough for AAC encoding, where the rate must also have an ADTS index.
bool formatTakesRate(int format, int sampleRate)
{
    if (!isTalkAudioFormat(std::uint32_t(format)) || !isTalkSampleRate(std::uint32_t(sampleRate)))
        return false;
    return format != TalkG726 || sampleRate == 8000;
}

// Bits of G.726 per sample: 32 kbit/s at 8 kHz.
constexpr int kG726Bits = 4;

// The sampling-frequency index of an ADTS header; -1 for a rate it cannot name.
int adtsRateIndex(int sampleRate)
{
    // The position in this table is the number written into the header, so the order is fixed:
    // 48000 gives 3 and 8000 gives 11.
    static const int rates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
    for (int i = 0; i < int(sizeof rates / sizeof rates[0]); ++i) {
        if (rates[i] == sampleRate)
            return i;
    }
    return -1;
}

// A raw AAC-LC frame with its 7-byte ADTS header (no CRC, mono).
void appendAdts(std::string &out, int rateIndex, const std::uint8_t *frame, int size)
{
    // The ADTS length counts the header too and is spread over three header bytes. A 200-byte
    // frame has length 207: the top two bits are 0, the middle byte is 207 >> 3 = 25, and the low
    // three bits are 7, which makes the sixth byte 0xFF.
    const int length = size + 7;
    const unsigned char header[7] = {
        0xFF, 0xF1,
        static_cast<unsigned char>((1 << 6) | (rateIndex << 2)), // profile LC (2 - 1), rate, channel bit 2 = 0
        static_cast<unsigned char>((1 << 6) | ((length >> 11) & 0x03)), // one channel
        static_cast<unsigned char>((length >> 3) & 0xFF),
        static_cast<unsigned char>(((length & 0x07) << 5) | 0x1F),
        0xFC};
    out.append(reinterpret_cast<const char *>(header), 7);
    out.append(reinterpret_cast<const char *>(frame), std::size_t(size));
}

// The stream is mono, so all samples lie in data[0] and the packed and planar variants read the
// same way. A sample format not listed here adds nothing.
void appendSamples(const AVFrame *frame, std::vector<std::int16_t> &out)
{
    const int count = frame->nb_samples;
    switch (frame->format) {
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S16P: {
        const auto *in = reinterpret_cast<const std::int16_t *>(frame->data[0]);
        out.insert(out.end(), in, in + count);
        break;
    }
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_FLTP: {
        const auto *in = reinterpret_cast<const float *>(frame->data[0]);
        // Decoded floats can go beyond full scale, and without the clamp they would not fit 16
        // bits: 1.2 becomes 32767 and -1.0 becomes -32767.
        for (int i = 0; i < count; ++i)
            out.push_back(std::int16_t(std::lround(std::clamp(in[i], -1.0f, 1.0f) * 32767.0f)));
        break;
    }
    default:
        break;
    }
}

// A coder's context for one mono stream at the given rate, with its frame
// and packet; false when any of them cannot be had (the caller's state
// frees what was had).
template <typename CodecState>
bool allocateCodec(CodecState &state, const AVCodec *codec, int sampleRate)
{
    state.context = avcodec_alloc_context3(codec);
    state.frame = av_frame_alloc();
    state.packet = av_packet_alloc();
    if (!state.context || !state.frame || !state.packet)
        return false;
    state.context->sample_rate = sampleRate;
    // The context needs its one-channel layout before avcodec_open2; the encoder later copies it
    // into every frame.
    av_channel_layout_default(&state.context->ch_layout, 1);
    return true;
}

} // namespace

// Owns the encoder's libavcodec objects and the samples carried from one encode() call to the
// next.
struct TalkAudioEncoder::Private
{
    AVCodecContext *context = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    std::vector<std::int16_t> waiting; // samples short of a whole frame
    // Samples handed to the codec at a time, known only after avcodec_open2. A codec without a
    // frame size of its own gets 20 ms, which is 160 samples at 8000 Hz.
    int frameSamples = 0;
    // ADTS rate index; set for AAC only.
    int rateIndex = -1;

    // The libavcodec free functions accept null pointers, so a Private that was only partly set up
    // is released the same way.
    ~Private()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&context);
    }
};

// Constructor and destructor are defined here because unique_ptr needs the complete Private to
// delete it.
TalkAudioEncoder::TalkAudioEncoder() = default;
TalkAudioEncoder::~TalkAudioEncoder() = default;

bool TalkAudioEncoder::isOpen() const
{
    return d && d->context;
}

bool TalkAudioEncoder::open(int format, int sampleRate)
{
    // The old coder goes first, so samples still waiting from an earlier stream never reach the
    // new one, and every failure below leaves format and rate at 0.
    d.reset();
    m_format = 0;
    m_sampleRate = 0;
    if (!formatTakesRate(format, sampleRate))
        return false;
    const AVCodec *codec = avcodec_find_encoder(codecIdOf(format));
    if (!codec)
        return false;
    auto p = std::make_unique<Private>();
    if (!allocateCodec(*p, codec, sampleRate))
        return false;
    AVCodecContext *c = p->context;
    // libavcodec's AAC encoder takes planar floats, the other two take 16-bit integers; encode()
    // chooses its conversion by this field.
    c->sample_fmt = format == TalkAacLc ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
    if (format == TalkAacLc) {
        p->rateIndex = adtsRateIndex(sampleRate);
        // A rate such as 9000 Hz lies in the talk range but has no ADTS index, so no header could
        // be written for it.
        if (p->rateIndex < 0)
            return false;
        c->bit_rate = 32000;
        c->profile = FF_PROFILE_AAC_LOW;
    } else if (format == TalkG726) {
        // The G.726 encoder works out its code size from bit rate over sample rate: 4 * 8000 =
        // 32000 bit/s gives 4 bits.
        c->bit_rate = std::int64_t(kG726Bits) * sampleRate;
    }
    if (avcodec_open2(c, codec, nullptr) < 0)
        return false;
    // A-law takes any number of samples; the others whole frames of their size.
    p->frameSamples = c->frame_size > 0 ? c->frame_size : sampleRate / 50;
    // Installed only now; on every earlier return p frees whatever it holds.
    d = std::move(p);
    m_format = format;
    m_sampleRate = sampleRate;
    return true;
}

// New samples join the waiting ones, whole frames are coded, and the rest stays. With frames of
// 160 samples, 100 waiting and 300 new ones make 400: two frames are coded and 80 samples remain.
// A call may succeed and append nothing to out.
bool TalkAudioEncoder::encode(const std::int16_t *samples, std::size_t count, std::string &out)
{
    if (!isOpen())
        return false;
    if (count && samples)
        d->waiting.insert(d->waiting.end(), samples, samples + count);
    AVCodecContext *c = d->context;
    std::size_t used = 0;
    while (d->waiting.size() - used >= std::size_t(d->frameSamples)) {
        AVFrame *frame = d->frame;
        // The encoder may still hold a reference to the last buffer, so each round lets go of it
        // and takes a new one. The unref also resets the fields, and av_frame_get_buffer needs
        // size, format and layout set again.
        av_frame_unref(frame);
        frame->nb_samples = d->frameSamples;
        frame->format = c->sample_fmt;
        frame->sample_rate = c->sample_rate;
        if (av_channel_layout_copy(&frame->ch_layout, &c->ch_layout) < 0 || av_frame_get_buffer(frame, 0) < 0)
            return false;
        const std::int16_t *in = d->waiting.data() + used;
        if (c->sample_fmt == AV_SAMPLE_FMT_FLTP) {
            auto *plane = reinterpret_cast<float *>(frame->data[0]);
            // Dividing by 32768 maps -32768 to -1.0 and 16384 to 0.5, so the result stays below
            // 1.0.
            for (int i = 0; i < d->frameSamples; ++i)
                plane[i] = float(in[i]) / 32768.0f;
        } else {
            std::copy(in, in + d->frameSamples, reinterpret_cast<std::int16_t *>(frame->data[0]));
        }
        used += std::size_t(d->frameSamples);
        if (avcodec_send_frame(c, frame) < 0)
            return false;
        // One frame in can give no packet or several, so packets are taken until the encoder asks
        // for more input.
        for (;;) {
            const int received = avcodec_receive_packet(c, d->packet);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                break;
            if (received < 0)
                return false;
            if (m_format == TalkAacLc)
                appendAdts(out, d->rateIndex, d->packet->data, d->packet->size);
            else
                out.append(reinterpret_cast<const char *>(d->packet->data), std::size_t(d->packet->size));
            av_packet_unref(d->packet);
        }
    }
    // Erased once after the loop, so the remaining samples are moved down a single time and not
    // once per frame.
    d->waiting.erase(d->waiting.begin(), d->waiting.begin() + std::ptrdiff_t(used));
    return true;
}

// Owns the decoder's libavcodec objects. The parser, present for AAC only, holds the start of a
// frame whose end has not arrived yet.
struct TalkAudioDecoder::Private
{
    AVCodecContext *context = nullptr;
    AVCodecParserContext *parser = nullptr; // AAC: splits the ADTS stream into frames
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;

    ~Private()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        if (parser)
            av_parser_close(parser);
        avcodec_free_context(&context);
    }

    // Sends one coded packet and appends every frame the decoder gives back for it.
    bool decodePacket(const std::uint8_t *data, int size, std::vector<std::int16_t> &out)
    {
        packet->data = const_cast<std::uint8_t *>(data);
        packet->size = size;
        const int sent = avcodec_send_packet(context, packet);
        // The packet only borrows the caller's bytes, so the pointer is dropped as soon as the
        // call returns.
        packet->data = nullptr;
        packet->size = 0;
        // A damaged frame is dropped; the stream goes on with the next.
        if (sent < 0 && sent != AVERROR_INVALIDDATA)
            return false;
        for (;;) {
            const int received = avcodec_receive_frame(context, frame);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            // Invalid data reported at this stage also costs just the frame; any other error fails
            // the call.
            if (received < 0)
                return received == AVERROR_INVALIDDATA;
            appendSamples(frame, out);
            av_frame_unref(frame);
        }
    }
};

TalkAudioDecoder::TalkAudioDecoder() = default;
TalkAudioDecoder::~TalkAudioDecoder() = default;

bool TalkAudioDecoder::isOpen() const
{
    return d && d->context;
}

bool TalkAudioDecoder::open(int format, int sampleRate)
{
    d.reset();
    m_format = 0;
    m_sampleRate = 0;
    if (!formatTakesRate(format, sampleRate))
        return false;
    const AVCodec *codec = avcodec_find_decoder(codecIdOf(format));
    if (!codec)
        return false;
    auto p = std::make_unique<Private>();
    if (!allocateCodec(*p, codec, sampleRate))
        return false;
    AVCodecContext *c = p->context;
    // G.726 bytes carry no header, so the code size has to be set before opening, and it must
    // match the encoder's.
    if (format == TalkG726)
        c->bits_per_coded_sample = kG726Bits;
    if (format == TalkAacLc) {
        p->parser = av_parser_init(AV_CODEC_ID_AAC);
        if (!p->parser)
            return false;
    }
    if (avcodec_open2(c, codec, nullptr) < 0)
        return false;
    d = std::move(p);
    m_format = format;
    m_sampleRate = sampleRate;
    return true;
}

bool TalkAudioDecoder::decode(const char *bytes, std::size_t size, std::vector<std::int16_t> &out)
{
    if (!isOpen())
        return false;
    if (!bytes || size == 0)
        return true;
    // The limit also keeps the conversion to int below in range.
    if (size > kMaxTalkAudioPayload)
        return false;
    const auto *data = reinterpret_cast<const std::uint8_t *>(bytes);
    int left = int(size);
    // Without a parser, the bytes of one call are one packet.
    if (!d->parser)
        return d->decodePacket(data, left, out);
    // The parser may take bytes without returning a frame and keep them: when a frame is split
    // over two calls, its samples come out of the later one.
    while (left > 0) {
        std::uint8_t *frame = nullptr;
        int frameSize = 0;
        const int used = av_parser_parse2(d->parser, d->context, &frame, &frameSize, data, left, AV_NOPTS_VALUE,
                                          AV_NOPTS_VALUE, 0);
        if (used < 0)
            return false;
        data += used;
        left -= used;
        if (frameSize > 0 && !d->decodePacket(frame, frameSize, out))
            return false;
        // With no bytes used and no frame returned, another round would change nothing and the
        // loop would not end.
        if (used == 0 && frameSize == 0)
            break;
    }
    return true;
}

// Root mean square of the samples relative to 32768, in rounded decibels. Samples all at 16384 or
// -16384 give 0.5 and so -6 dB.
int talkLevelDb(const std::int16_t *samples, std::size_t count)
{
    if (!samples || count == 0)
        return kSilenceDb;
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i)
        sum += double(samples[i]) * double(samples[i]);
    const double rms = std::sqrt(sum / double(count)) / 32768.0;
    // All samples were zero, and the logarithm of zero has no finite value.
    if (rms <= 0.0)
        return kSilenceDb;
    const double db = 20.0 * std::log10(rms);
    // The lower bound matters for nearly silent input: a single sample of 1 among 48000 zeros
    // comes to about -137 dB and is returned as -100.
    return std::max(kSilenceDb, std::min(0, int(std::lround(db))));
}

} // namespace devsim

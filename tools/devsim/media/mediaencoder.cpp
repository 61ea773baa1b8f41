/*
 * Codes one GOP of a simulated stream at a time, as H.264 or H.265 through libavcodec or as a run
 * of JPEG pictures through Qt. encodeGop() checks the GOP number and hands over to the video or
 * the JPEG path; both ask MediaPicture for frames by their place in the loop and append the coded
 * bytes to the caller's EncodedGop. The video path opens a new encoder for each GOP, so no coder
 * state passes from one GOP to the next and they can be coded in any order.
 */
#include "mediaencoder.h"

#include "blockstrip.h"
#include "mediapicture.h"

#include <QBuffer>
#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <memory>

namespace {

// The x264 and x265 encoders come first because encodeVideoGop() has options for them by name;
// another encoder of the same format runs with the general settings only. Null means an unknown
// codec name or no encoder in this libavcodec.
const AVCodec *findMediaEncoder(const QString &codec)
{
    if (codec == QLatin1String("h264")) {
        if (const AVCodec *x264 = avcodec_find_encoder_by_name("libx264"))
            return x264;
        return avcodec_find_encoder(AV_CODEC_ID_H264);
    }
    if (codec == QLatin1String("h265")) {
        if (const AVCodec *x265 = avcodec_find_encoder_by_name("libx265"))
            return x265;
        return avcodec_find_encoder(AV_CODEC_ID_HEVC);
    }
    return nullptr;
}

// The deleters below let every early return release what was allocated. The libavutil and
// libavcodec functions take the address of the pointer to clear it; here that clears only the
// parameter.
struct MediaCodecContextFree
{
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct MediaFrameFree
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct MediaPacketFree
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct MediaSwsFree
{
    void operator()(SwsContext *context) const { sws_freeContext(context); }
};

// Camera-like noise on the picture above the block strip, the same for the
// same frame every time, so cached and fresh GOPs agree.
void addMediaNoise(AVFrame *frame, int loopFrame, int stripTop)
{
    // The frame number alone seeds the generator, and the unsigned arithmetic wraps in a defined
    // way, so the noise is repeatable.
    quint32 state = quint32(loopFrame) * 2654435761u + 0x9e3779b9u;
    for (int y = 0; y < stripTop; ++y) {
        // Plane 0 is the brightness; the colour planes stay as they are. Lines are found by
        // linesize, which can be larger than the width because of padding.
        uint8_t *line = frame->data[0] + y * frame->linesize[0];
        for (int x = 0; x < frame->width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // Adds -8 to +7 and clamps: 3 - 8 becomes 0 and 250 + 7 becomes 255, where a plain
            // cast would wrap dark to bright.
            const int value = line[x] + int(state & 15) - 8;
            line[x] = uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
        }
    }
}

// Takes every packet that is ready. EAGAIN (the encoder wants another picture) and EOF (it has
// been drained) are the normal ends and count as success.
bool receiveMediaPackets(AVCodecContext *context, AVPacket *packet, EncodedGop &out)
{
    for (;;) {
        const int result = avcodec_receive_packet(context, packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return false;
        // The bytes are copied, since the unref below gives up the packet's own buffer.
        out.frames.append(EncodedFrame{(packet->flags & AV_PKT_FLAG_KEY) != 0,
                                       QByteArray(reinterpret_cast<const char *>(packet->data), packet->size)});
        av_packet_unref(packet);
    }
}

} // namespace

QString MediaEncoder::encoderName(const QString &codec)
{
    if (codec == QLatin1String("jpeg"))
        return QStringLiteral("qt-jpeg");
    const AVCodec *encoder = findMediaEncoder(codec);
    return encoder ? QString::fromLatin1(encoder->name) : QString();
}

// Clears out first, but a failure midway can leave some frames in it, so its content counts only
// when the result is true. GOPs are numbered from 0.
bool MediaEncoder::encodeGop(const MediaPicture &picture, const MediaEncoding &encoding, int gop, EncodedGop &out,
                             QString &error)
{
    out.frames.clear();
    if (gop < 0 || gop >= encoding.gopCount()) {
        error = QStringLiteral("no GOP %1").arg(gop);
        return false;
    }
    if (encoding.codec == QLatin1String("jpeg"))
        return encodeJpegGop(picture, encoding, gop, out, error);
    return encodeVideoGop(picture, encoding, gop, out, error);
}

bool MediaEncoder::encodeVideoGop(const MediaPicture &picture, const MediaEncoding &encoding, int gop,
                                  EncodedGop &out, QString &error)
{
    const AVCodec *codec = findMediaEncoder(encoding.codec);
    if (!codec) {
        error = QStringLiteral("no %1 encoder").arg(encoding.codec);
        return false;
    }
    std::unique_ptr<AVCodecContext, MediaCodecContextFree> context(avcodec_alloc_context3(codec));
    std::unique_ptr<AVFrame, MediaFrameFree> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, MediaPacketFree> packet(av_packet_alloc());
    if (!context || !frame || !packet) {
        error = QStringLiteral("out of memory");
        return false;
    }
    const int gopFrames = encoding.framesPerGop();
    context->width = encoding.width;
    context->height = encoding.height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so the frame index serves as the pts: at 25 frames a second, pts 5 is
    // 0.2 s.
    context->time_base = AVRational{1, encoding.framesPerSecond};
    context->framerate = AVRational{encoding.framesPerSecond, 1};
    // The same largest and smallest distance between key frames keeps the encoder from starting a
    // new GOP inside this one.
    context->gop_size = gopFrames;
    context->keyint_min = gopFrames;
    // Without B-frames the packets leave in the order of the pictures, so the place of a frame in
    // out is its place in the GOP.
    context->max_b_frames = 0;
    context->bit_rate = encoding.bitRate;
    // The GOPs of a stream are coded side by side, one thread each.
    context->thread_count = 1;
    const QByteArray keyint = QByteArray::number(gopFrames);
    if (qstrcmp(codec->name, "libx264") == 0) {
        // superfast keeps CABAC and the deblocking filter: decoding costs what
        // a camera's stream costs.
        av_opt_set(context->priv_data, "preset", "superfast", 0);
        av_opt_set(context->priv_data, "profile", "main", 0);
        av_opt_set(context->priv_data, "x264-params",
                   ("scenecut=0:bframes=0:rc-lookahead=0:keyint=" + keyint + ":min-keyint=" + keyint).constData(), 0);
    } else if (qstrcmp(codec->name, "libx265") == 0) {
        av_opt_set(context->priv_data, "preset", "ultrafast", 0);
        // repeat-headers puts the parameter sets in the stream with the key frame, so a GOP can be
        // decoded by itself.
        av_opt_set(context->priv_data, "x265-params",
                   ("log-level=error:scenecut=0:bframes=0:open-gop=0:repeat-headers=1:rc-lookahead=0:keyint=" + keyint
                    + ":min-keyint=" + keyint).constData(), 0);
    }
    // The settings and private options above take effect here, so they have to come before it.
    if (avcodec_open2(context.get(), codec, nullptr) < 0) {
        error = QStringLiteral("%1 does not open for %2x%3").arg(QLatin1String(codec->name)).arg(encoding.width)
                    .arg(encoding.height);
        return false;
    }
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = encoding.width;
    frame->height = encoding.height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        error = QStringLiteral("out of memory");
        return false;
    }
    // Source and target have the same size: only the colour format changes, and point sampling is
    // enough.
    std::unique_ptr<SwsContext, MediaSwsFree> scaler(
        sws_getContext(encoding.width, encoding.height, AV_PIX_FMT_BGRA, encoding.width, encoding.height,
                       AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr));
    if (!scaler) {
        error = QStringLiteral("no colour conversion");
        return false;
    }
    // At 640x360 the strip's top of 295.2 becomes 295, the same whole pixel at which
    // BlockStrip::paint() begins, so the noise ends right above the cells.
    const int stripTop = int(BlockStrip::stripRect(QSize(encoding.width, encoding.height)).top());
    for (int i = 0; i < gopFrames; ++i) {
        // With 50 frames a GOP, frame 10 of GOP 3 is frame 160 of the loop.
        const int loopFrame = gop * gopFrames + i;
        const QImage image = picture.frame(loopFrame);
        // The encoder may still hold a reference to the last picture's buffer; this gives the
        // frame a buffer of its own before the next picture is written over it.
        if (av_frame_make_writable(frame.get()) < 0) {
            error = QStringLiteral("frame not writable");
            return false;
        }
        const uint8_t *source[1] = {image.constBits()};
        const int sourceStride[1] = {int(image.bytesPerLine())};
        sws_scale(scaler.get(), source, sourceStride, 0, encoding.height, frame->data, frame->linesize);
        addMediaNoise(frame.get(), loopFrame, stripTop);
        frame->pts = i;
        frame->pict_type = i == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        if (avcodec_send_frame(context.get(), frame.get()) < 0 || !receiveMediaPackets(context.get(), packet.get(), out)) {
            error = QStringLiteral("%1 failed").arg(QLatin1String(codec->name));
            return false;
        }
    }
    // A null frame tells the encoder that the input has ended, so it gives out the pictures it
    // still holds. Without it the last ones could be missing.
    if (avcodec_send_frame(context.get(), nullptr) < 0 || !receiveMediaPackets(context.get(), packet.get(), out)) {
        error = QStringLiteral("%1 failed at the end of a GOP").arg(QLatin1String(codec->name));
        return false;
    }
    // One packet per picture with a key frame in front is what makes the GOP usable on its own;
    // anything else is an error, not a shorter GOP.
    if (out.frames.size() != gopFrames || !out.frames.first().key) {
        error = QStringLiteral("%1 gave %2 pictures for a GOP of %3").arg(QLatin1String(codec->name))
                    .arg(out.frames.size()).arg(gopFrames);
        return false;
    }
    // Only the first picture of a GOP starts one: a later one the coder
    // flagged would not be on an even second.
    for (int i = 1; i < out.frames.size(); ++i)
        out.frames[i].key = false;
    return true;
}

bool MediaEncoder::encodeJpegGop(const MediaPicture &picture, const MediaEncoding &encoding, int gop,
                                 EncodedGop &out, QString &error)
{
    const int gopFrames = encoding.framesPerGop();
    for (int i = 0; i < gopFrames; ++i) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.frame(gop * gopFrames + i).save(&buffer, "JPEG", 80)) {
            error = QStringLiteral("JPEG writer failed");
            return false;
        }
        // Each JPEG decodes without the others, so all of them are marked as key frames.
        out.frames.append(EncodedFrame{true, bytes});
    }
    return true;
}

/*
 * Decodes H.264 and H.265 through libavcodec and JPEG through Qt, and opens the decoder anew when
 * a frame's codec or size differs from the last. With several threads libavcodec holds pictures
 * back; m_sent and m_received tell how many. After a reset(), decode() uses that number to drop
 * the old pictures if the next frame can stand alone, and flushes if not. It can also give a key
 * picture at once from a second decoder and drop the later copy. drain() brings out what is still
 * held.
 */
#include "videodecoder.h"

#include "codeclog.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
}

VideoDecoder::VideoDecoder()
{
    codeclog::route();
}

VideoDecoder::~VideoDecoder()
{
    close();
}

void VideoDecoder::close()
{
    avcodec_free_context(&m_context);
    m_sent = m_received = 0;
    m_resetPending = false;
    m_dropOld = 0;
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    m_codec = -1;
    m_width = m_height = 0;
    m_dropPending = false;
}

void VideoDecoder::reset()
{
    // A key picture's second copy still to come is one of the old pictures now, which the reset
    // removes with the others.
    m_dropPending = false;
    if (!m_context)
        return;
    if (m_threads <= 1) {
        flush();
        return;
    }
    // Left to decode(): how to reset depends on whether the next frame can be decoded without
    // those before it.
    m_resetPending = true;
}

void VideoDecoder::flush()
{
    if (m_context)
        avcodec_flush_buffers(m_context);
    m_sent = m_received = 0;
    m_resetPending = false;
    m_dropOld = 0;
}

// Walks the start codes 00 00 01 to the first picture unit and tells whether it is an IDR picture,
// after which nothing refers to earlier frames. In H.264, 0x67 (type 7) is passed, 0x65 (type 5)
// gives true and 0x41 (type 1) false. In H.265, 0x26 is type 19 and gives true. Without a picture
// unit the answer is false, and decode() flushes.
bool VideoDecoder::startsAfresh(int codec, const char *payload, std::size_t size)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(payload);
    for (std::size_t i = 0; i + 3 < size; ++i) {
        if (bytes[i] != 0 || bytes[i + 1] != 0 || bytes[i + 2] != 1)
            continue;
        const uint8_t head = bytes[i + 3];
        if (codec == devsim::CodecH265) {
            const int type = (head >> 1) & 0x3f;
            // Parameter sets and other units before the picture are passed.
            if (type < 32)
                return type == 19 || type == 20;
        } else {
            const int type = head & 0x1f;
            if (type >= 1 && type <= 5)
                return type == 5;
        }
        i += 2;
    }
    return false;
}

bool VideoDecoder::sizeAllowed(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide
           && std::int64_t(width) * height <= kMaxPixels;
}

AVCodecContext *VideoDecoder::makeContext(int threads) const
{
    const AVCodec *codec = avcodec_find_decoder(m_codec == devsim::CodecH265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
    if (!codec)
        return nullptr;
    AVCodecContext *context = avcodec_alloc_context3(codec);
    if (!context)
        return nullptr;
    if (threads > 1) {
        // Frame threads work on several frames at once, which delays each picture by up to threads
        // - 1 frames.
        context->thread_count = threads;
        context->thread_type = FF_THREAD_FRAME;
    } else {
        // Each picture out as soon as it is in: live video has no B-frames
        // to wait for.
        context->thread_count = 1;
        context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    }
    // The coded stream may claim another size than the frame header does:
    // a picture larger than the stream was opened at is refused before its
    // memory is taken.
    context->max_pixels = std::int64_t(m_width + kCodedSlack) * (m_height + kCodedSlack);
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

bool VideoDecoder::open(const devsim::MediaFrameHeader &header)
{
    close();
    if (!sizeAllowed(header.width, header.height))
        return false;
    // Set before makeContext(), which reads the codec and takes its pixel limit from the size.
    m_codec = header.codec;
    m_width = header.width;
    m_height = header.height;
    if (header.codec == devsim::CodecJpeg)
        return true;
    m_context = makeContext(m_threads);
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (!m_context || !m_packet || !m_frame) {
        close();
        return false;
    }
    m_codec = header.codec;
    m_width = header.width;
    m_height = header.height;
    return true;
}

void VideoDecoder::setThreadCount(int threads)
{
    // Goes into the next context that open() makes; one already open keeps its count.
    m_threads = std::max(1, threads);
}

VideoDecoder::Result VideoDecoder::decode(const devsim::MediaFrameHeader &header,
                                          const char *payload, std::vector<Output> *pictures, bool keyAtOnce)
{
    if (header.codec != m_codec || header.width != m_width || header.height != m_height) {
        if (!open(header))
            return Result::NoDecoder;
    }
    if (m_codec == devsim::CodecJpeg) {
        DecodedPicturePtr picture;
        const Result result = decodeJpeg(payload, header.payloadLength, &picture);
        if (result == Result::Picture)
            pictures->push_back(Output{picture, header.timestampUs});
        return result;
    }

    // libavcodec reads a little past the end of its input.
    m_input.assign(payload, payload + header.payloadLength);
    m_input.resize(header.payloadLength + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    // The packet only borrows m_input: libavcodec copies what it has to keep, and
    // av_packet_unref() below leaves the bytes alone and clears the key flag for the next frame.
    m_packet->data = m_input.data();
    m_packet->size = int(header.payloadLength);
    m_packet->pts = header.timestampUs;
    if (header.kind == devsim::MediaKey)
        m_packet->flags |= AV_PKT_FLAG_KEY;
    if (m_resetPending) {
        m_resetPending = false;
        if (header.kind == devsim::MediaKey && startsAfresh(m_codec, payload, header.payloadLength)) {
            // With 10 frames sent and 7 pictures received, 3 are still to come, and receive()
            // drops them. Taken before this frame is sent, or it would be counted among the old
            // ones.
            m_dropOld = m_sent - m_received;
            m_resumeTimestampUs = header.timestampUs;
        } else {
            flush();
        }
    }
    // The caller's list may already hold pictures, so the result goes by whether it grew.
    const std::size_t before = pictures->size();
    if (keyAtOnce && m_threads > 1 && header.kind == devsim::MediaKey) {
        // The threads would hold the picture until further frames came: a
        // decoder of one thread gives it now, and the threads, which need the
        // key frame for the frames after it, decode it unseen.
        if (DecodedPicturePtr picture = decodeKeyAlone(header)) {
            pictures->push_back(Output{std::move(picture), header.timestampUs});
            m_dropPending = true;
            m_dropTimestampUs = header.timestampUs;
        }
    }
    const int sent = avcodec_send_packet(m_context, m_packet);
    av_packet_unref(m_packet);
    if (sent >= 0)
        ++m_sent;
    if (sent < 0 && sent != AVERROR(EAGAIN))
        return pictures->size() > before ? Result::Picture : Result::NoPicture;
    // Takes out every picture that is ready, which also makes room for the next packet.
    receive(header.timestampUs, pictures);
    return pictures->size() > before ? Result::Picture : Result::NoPicture;
}

void VideoDecoder::receive(int64_t fallbackTimestampUs, std::vector<Output> *pictures)
{
    while (avcodec_receive_frame(m_context, m_frame) == 0) {
        const int64_t timestamp = m_frame->pts != AV_NOPTS_VALUE ? m_frame->pts : fallbackTimestampUs;
        // Dropped pictures count too, or m_sent - m_received would be too large at the next reset.
        ++m_received;
        if (m_dropOld > 0) {
            // Of the frames before the reset, unless the frame the decoder
            // resumed with comes already (one of those did not decode).
            if (timestamp != m_resumeTimestampUs) {
                --m_dropOld;
                av_frame_unref(m_frame);
                continue;
            }
            m_dropOld = 0;
        }
        // The key picture that decodeKeyAlone() gave comes a second time from the threads, known
        // by its time stamp.
        if (m_dropPending && timestamp == m_dropTimestampUs) {
            m_dropPending = false;
            av_frame_unref(m_frame);
            continue;
        }
        auto picture = std::make_shared<const DecodedPicture>(m_frame);
        av_frame_unref(m_frame);
        if (picture->width() > 0)
            pictures->push_back(Output{std::move(picture), timestamp});
    }
}

DecodedPicturePtr VideoDecoder::decodeKeyAlone(const devsim::MediaFrameHeader &header)
{
    // A context of its own leaves the state of m_context untouched. m_input must already hold the
    // padded payload of this frame.
    AVCodecContext *alone = makeContext(1);
    if (!alone)
        return nullptr;
    DecodedPicturePtr picture;
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    if (packet && frame) {
        packet->data = m_input.data();
        packet->size = int(header.payloadLength);
        packet->pts = header.timestampUs;
        packet->flags |= AV_PKT_FLAG_KEY;
        if (avcodec_send_packet(alone, packet) == 0 && avcodec_receive_frame(alone, frame) == 0) {
            auto decoded = std::make_shared<const DecodedPicture>(frame);
            if (decoded->width() > 0)
                picture = std::move(decoded);
        }
        // The packet borrows the input: only the frame's buffers go.
        packet->data = nullptr;
        packet->size = 0;
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&alone);
    return picture;
}

void VideoDecoder::drain(std::vector<Output> *pictures)
{
    if (!m_context)
        return;
    // Pictures from before the reset must not come out of the drain.
    if (m_resetPending)
        flush();
    // The null packet starts libavcodec's draining, in which it gives out all it holds but takes
    // no new packets; the flush below makes it ready for them again.
    if (avcodec_send_packet(m_context, nullptr) == 0)
        receive(0, pictures);
    flush();
}

VideoDecoder::Result VideoDecoder::decodeJpeg(const char *payload, std::size_t size,
                                              DecodedPicturePtr *picture)
{
    // No copy is made: payload has to stay valid until the reader is done, which it is within this
    // call.
    QByteArray bytes = QByteArray::fromRawData(payload, int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPG");
    // A picture is as large as its JPEG header says, whatever the bytes
    // after it hold: one larger than the stream was opened at is refused
    // unread.
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty() || declared.width() > m_width || declared.height() > m_height)
        return Result::NoPicture;
    QImage image;
    if (!reader.read(&image))
        return Result::NoPicture;
    *picture = std::make_shared<const DecodedPicture>(image);
    return (*picture)->width() > 0 ? Result::Picture : Result::NoPicture;
}

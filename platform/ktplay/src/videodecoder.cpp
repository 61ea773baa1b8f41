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
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    m_codec = -1;
    m_width = m_height = 0;
}

void VideoDecoder::reset()
{
    if (m_context)
        avcodec_flush_buffers(m_context);
}

bool VideoDecoder::sizeAllowed(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide
           && std::int64_t(width) * height <= kMaxPixels;
}

bool VideoDecoder::open(const devsim::MediaFrameHeader &header)
{
    close();
    if (!sizeAllowed(header.width, header.height))
        return false;
    m_codec = header.codec;
    m_width = header.width;
    m_height = header.height;
    if (header.codec == devsim::CodecJpeg)
        return true;
    const AVCodec *codec = avcodec_find_decoder(header.codec == devsim::CodecH265 ? AV_CODEC_ID_HEVC
                                                                                 : AV_CODEC_ID_H264);
    if (!codec)
        return false;
    m_context = avcodec_alloc_context3(codec);
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (!m_context || !m_packet || !m_frame) {
        close();
        return false;
    }
    if (m_threads > 1) {
        m_context->thread_count = m_threads;
        m_context->thread_type = FF_THREAD_FRAME;
    } else {
        // Each picture out as soon as it is in: live video has no B-frames
        // to wait for.
        m_context->thread_count = 1;
        m_context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    }
    // The coded stream may claim another size than the frame header does:
    // a picture larger than the stream was opened at is refused before its
    // memory is taken.
    m_context->max_pixels = std::int64_t(header.width + kCodedSlack) * (header.height + kCodedSlack);
    if (avcodec_open2(m_context, codec, nullptr) < 0) {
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
    m_threads = std::max(1, threads);
}

VideoDecoder::Result VideoDecoder::decode(const devsim::MediaFrameHeader &header,
                                          const char *payload, std::vector<Output> *pictures)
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
    m_packet->data = m_input.data();
    m_packet->size = int(header.payloadLength);
    m_packet->pts = header.timestampUs;
    if (header.kind == devsim::MediaKey)
        m_packet->flags |= AV_PKT_FLAG_KEY;
    const int sent = avcodec_send_packet(m_context, m_packet);
    av_packet_unref(m_packet);
    if (sent < 0 && sent != AVERROR(EAGAIN))
        return Result::NoPicture;
    const std::size_t before = pictures->size();
    receive(header.timestampUs, pictures);
    return pictures->size() > before ? Result::Picture : Result::NoPicture;
}

void VideoDecoder::receive(int64_t fallbackTimestampUs, std::vector<Output> *pictures)
{
    while (avcodec_receive_frame(m_context, m_frame) == 0) {
        const int64_t timestamp = m_frame->pts != AV_NOPTS_VALUE ? m_frame->pts : fallbackTimestampUs;
        auto picture = std::make_shared<const DecodedPicture>(m_frame);
        av_frame_unref(m_frame);
        if (picture->width() > 0)
            pictures->push_back(Output{std::move(picture), timestamp});
    }
}

void VideoDecoder::drain(std::vector<Output> *pictures)
{
    if (!m_context)
        return;
    if (avcodec_send_packet(m_context, nullptr) == 0)
        receive(0, pictures);
    avcodec_flush_buffers(m_context);
}

VideoDecoder::Result VideoDecoder::decodeJpeg(const char *payload, std::size_t size,
                                              DecodedPicturePtr *picture)
{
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

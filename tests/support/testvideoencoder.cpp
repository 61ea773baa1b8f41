/*
 * Compresses pictures with libavcodec. The constructor opens the encoder and allocates one frame
 * and one packet, which are reused for every picture; encode has fill convert a picture to YUV,
 * sends it, and has drain collect what comes out. A null m_context marks an encoder that did not
 * open, and encode then returns an empty list.
 */
#include "testvideoencoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <algorithm>

TestVideoEncoder::TestVideoEncoder(int codecId, int width, int height, int gopSize)
{
    const char *preferred = codecId == AV_CODEC_ID_HEVC ? "libx265" : "libx264";
    const AVCodec *codec = avcodec_find_encoder_by_name(preferred);
    if (!codec)
        codec = avcodec_find_encoder(AVCodecID(codecId));
    if (!codec)
        return;
    m_context = avcodec_alloc_context3(codec);
    m_context->width = width;
    m_context->height = height;
    m_context->pix_fmt = AV_PIX_FMT_YUV420P;
    m_context->time_base = AVRational{1, 25};
    m_context->framerate = AVRational{25, 1};
    m_context->gop_size = gopSize;
    m_context->keyint_min = gopSize;
    m_context->max_b_frames = 0;
    m_context->bit_rate = 400000;
    // The results are not checked: an encoder refuses an option it does not know and keeps its
    // other settings, so the x264 and x265 lines below can both run for either codec.
    av_opt_set(m_context->priv_data, "preset", "ultrafast", 0);
    av_opt_set(m_context->priv_data, "tune", "zerolatency", 0);
    // Each encoder reports its settings and statistics at open and close;
    // passing tests print nothing, so only warnings and errors stay on.
    av_opt_set(m_context->priv_data, "x264-params", "log=1", 0);
    av_opt_set(m_context->priv_data, "x265-params", "log-level=none", 0);
    if (avcodec_open2(m_context, codec, nullptr) < 0) {
        // This also sets m_context to null, which isOpen and encode test.
        avcodec_free_context(&m_context);
        return;
    }
    m_frame = av_frame_alloc();
    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = width;
    m_frame->height = height;
    av_frame_get_buffer(m_frame, 0);
    m_packet = av_packet_alloc();
}

TestVideoEncoder::~TestVideoEncoder()
{
    avcodec_free_context(&m_context);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
}

void TestVideoEncoder::fill(const QImage &source)
{
    const QImage picture = source.convertToFormat(QImage::Format_RGB32)
                               .scaled(m_context->width, m_context->height);
    // The encoder may still hold the buffer of the picture before; the frame then gets a buffer of
    // its own.
    av_frame_make_writable(m_frame);
    for (int y = 0; y < m_context->height; ++y) {
        for (int x = 0; x < m_context->width; ++x) {
            const QRgb rgb = picture.pixel(x, y);
            // White gives a luma of (220 * 255 + 128) / 256 + 16 = 235, black gives 16.
            const int r = qRed(rgb), g = qGreen(rgb), b = qBlue(rgb);
            // BT.601, limited range.
            m_frame->data[0][y * m_frame->linesize[0] + x]
                = uint8_t(std::clamp((66 * r + 129 * g + 25 * b + 128) / 256 + 16, 0, 255));
            // Chroma has half the width and height; the top left pixel of each 2 x 2 block stands
            // for all four.
            if (x % 2 == 0 && y % 2 == 0) {
                m_frame->data[1][y / 2 * m_frame->linesize[1] + x / 2]
                    = uint8_t(std::clamp((-38 * r - 74 * g + 112 * b + 128) / 256 + 128, 0, 255));
                m_frame->data[2][y / 2 * m_frame->linesize[2] + x / 2]
                    = uint8_t(std::clamp((112 * r - 94 * g - 18 * b + 128) / 256 + 128, 0, 255));
            }
        }
    }
}

void TestVideoEncoder::drain(std::vector<Unit> *units)
{
    // Ends when the encoder wants another picture or, after the flush, has nothing left.
    while (avcodec_receive_packet(m_context, m_packet) == 0) {
        units->push_back(Unit{std::string(reinterpret_cast<const char *>(m_packet->data), m_packet->size),
                              (m_packet->flags & AV_PKT_FLAG_KEY) != 0});
        av_packet_unref(m_packet);
    }
}

std::vector<TestVideoEncoder::Unit> TestVideoEncoder::encode(const std::vector<QImage> &pictures)
{
    std::vector<Unit> units;
    if (!m_context)
        return units;
    for (const QImage &picture : pictures) {
        fill(picture);
        m_frame->pts = m_pts++;
        avcodec_send_frame(m_context, m_frame);
        drain(&units);
    }
    // A null frame starts the flush; the encoder takes no more pictures after it, so one object
    // serves one encode call.
    avcodec_send_frame(m_context, nullptr);
    drain(&units);
    return units;
}

/*
 * Turns one coded picture into a QImage: Qt reads JPEG itself, while libavcodec decodes H.264 and
 * H.265 and libswscale converts the result to RGB. A failed decode falls through to the shared
 * cleanup and returns the image still null.
 */
#include "keyframepicture.h"

#include <mediaframe.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

namespace TestMedia {

QImage keyFramePicture(int codecId, const QByteArray &bytes)
{
    if (codecId == devsim::CodecJpeg)
        return QImage::fromData(bytes, "JPEG");
    // Any codec other than JPEG and H.265 is decoded as H.264.
    const AVCodec *codec = avcodec_find_decoder(codecId == devsim::CodecH265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
    AVCodecContext *context = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    QImage image;
    if (context && packet && frame && avcodec_open2(context, codec, nullptr) == 0) {
        packet->data = reinterpret_cast<uint8_t *>(const_cast<char *>(bytes.constData()));
        packet->size = bytes.size();
        avcodec_send_packet(context, packet);
        // The null packet starts draining: a decoder may hold a picture back for reordering, and
        // without this the single frame might not come out.
        avcodec_send_packet(context, nullptr);
        if (avcodec_receive_frame(context, frame) == 0) {
            // RGB32 lies in memory as B, G, R, X on little-endian machines, which matches the
            // scaler's BGRA output.
            image = QImage(frame->width, frame->height, QImage::Format_RGB32);
            SwsContext *scaler = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                                frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
            uint8_t *target[1] = {image.bits()};
            const int stride[1] = {int(image.bytesPerLine())};
            sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, target, stride);
            sws_freeContext(scaler);
        }
    }
    // These calls accept null pointers, so a partly failed allocation is cleaned up here too.
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return image;
}

} // namespace TestMedia

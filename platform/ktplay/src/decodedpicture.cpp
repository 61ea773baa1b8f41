/*
 * Gives a libavcodec frame and a QImage the same face of plane pointers, line sizes and pixel
 * format; the pointers borrow from the frame reference or image held here, so they last as long as
 * the object.
 */
#include "decodedpicture.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

DecodedPicture::DecodedPicture(const AVFrame *frame)
    : m_frame(av_frame_clone(frame))
{
    // After a failed clone the size stays 0 and the format -1.
    if (!m_frame)
        return;
    m_width = m_frame->width;
    m_height = m_frame->height;
    m_pixelFormat = m_frame->format;
    for (int i = 0; i < 4; ++i) {
        m_planes[i] = m_frame->data[i];
        m_lineSizes[i] = m_frame->linesize[i];
    }
}

DecodedPicture::DecodedPicture(const QImage &image)
    : m_image(image.convertToFormat(QImage::Format_RGB32))
{
    if (m_image.isNull())
        return;
    m_width = m_image.width();
    m_height = m_image.height();
    // Format_RGB32 is 0xffRRGGBB in native order, libavutil's RGB32.
    m_pixelFormat = AV_PIX_FMT_RGB32;
    m_planes[0] = m_image.constBits();
    m_lineSizes[0] = int(m_image.bytesPerLine());
}

DecodedPicture::~DecodedPicture()
{
    av_frame_free(&m_frame);
}

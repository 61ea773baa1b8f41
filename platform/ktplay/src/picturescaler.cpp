/*
 * Crops a decoded picture, scales it and converts it to RGB32 through libswscale. scale() works
 * out where the cropped planes begin, has makeContext() find or build a context, and then has
 * run() fill the target or, for an odd width, m_evenPicture. run() relies on the m_context and
 * m_sourceFormat that a successful makeContext() left behind, so it must come after it. The
 * context and the spare image are kept between calls without a lock, so one scaler serves one
 * thread at a time.
 */
#include "picturescaler.h"

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

#include <cstring>

PictureScaler::~PictureScaler()
{
    sws_freeContext(m_context);
}

bool PictureScaler::scale(const DecodedPicture &picture, const QRect &area, const QSize &size, QImage *target)
{
    const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(AVPixelFormat(picture.pixelFormat()));
    if (!desc || picture.width() <= 0 || size.isEmpty())
        return false;
    // Chroma planes start on whole chroma samples.
    const int alignX = 1 << desc->log2_chroma_w;
    // For 4:2:0 both shifts are 1 and both alignments 2; a format without subsampling gets 1 and
    // is cropped exactly.
    const int alignY = 1 << desc->log2_chroma_h;
    QRect crop = area.intersected(QRect(0, 0, picture.width(), picture.height()));
    // An empty area, or one wholly outside the picture, means the whole picture rather than a
    // failure.
    if (crop.isEmpty())
        crop = QRect(0, 0, picture.width(), picture.height());
    const int left = crop.left() / alignX * alignX;
    const int top = crop.top() / alignY * alignY;
    // QRect's right and bottom are the last pixels inside, hence the + 1. Rounding left down
    // widens the crop instead of shifting it: columns 101 to 200 at an alignment of 2 give left
    // 100 and width 101.
    const int width = crop.right() + 1 - left;
    const int height = crop.bottom() + 1 - top;

    const uint8_t *source[4] = {};
    int sourceLines[4] = {};
    const bool rgb = desc->flags & AV_PIX_FMT_FLAG_RGB;
    for (int plane = 0; plane < 4 && picture.planes()[plane]; ++plane) {
        int step = 0;
        bool chroma = false;
        // The step between two samples of a plane turns x into bytes. In NV12 at left 100 the luma
        // starts at byte 100, and the shared chroma plane at sample 50 times step 2, again byte
        // 100. In RGB components 1 and 2 are colours, so they are not shifted.
        for (int c = 0; c < desc->nb_components; ++c) {
            if (desc->comp[c].plane == plane) {
                step = desc->comp[c].step;
                chroma = !rgb && (c == 1 || c == 2);
            }
        }
        const int x = chroma ? left >> desc->log2_chroma_w : left;
        const int y = chroma ? top >> desc->log2_chroma_h : top;
        source[plane] = picture.planes()[plane] + std::ptrdiff_t(y) * picture.lineSizes()[plane]
                        + std::ptrdiff_t(x) * step;
        sourceLines[plane] = picture.lineSizes()[plane];
    }

    // libswscale converts to an odd width with chroma at full resolution,
    // four to five times slower than to an even one (a live cell's width is
    // odd as often as not): an odd width is scaled one pixel wider and copied
    // without that last column.
    const bool oddWidth = size.width() % 2 != 0;
    const QSize scaled(oddWidth ? size.width() + 1 : size.width(), size.height());
    if (!makeContext(width, height, picture.pixelFormat(), scaled))
        return false;
    // A picture is made anew only when its size differs.
    const auto fit = [](QImage *picture, const QSize &pictureSize) {
        if (picture->size() != pictureSize || picture->format() != QImage::Format_RGB32)
            *picture = QImage(pictureSize, QImage::Format_RGB32);
    };
    QImage *into = oddWidth ? &m_evenPicture : target;
    fit(into, scaled);
    run(source, sourceLines, width, height, into);
    if (oddWidth) {
        fit(target, size);
        // A row of 641 pixels takes 2564 bytes of the 2568 that the row of 642 holds, so the rows
        // are copied one by one.
        const size_t rowBytes = size_t(size.width()) * 4;
        for (int y = 0; y < size.height(); ++y)
            std::memcpy(target->scanLine(y), m_evenPicture.constScanLine(y), rowBytes);
    }
    return true;
}

void PictureScaler::setThreads(int threads)
{
    threads = std::clamp(threads, 1, 16);
    if (threads == m_threads)
        return;
    m_threads = threads;
    // The thread count is fixed when a context is made and makeContext() does not compare it, so
    // the old context has to go for a new count to take effect.
    sws_freeContext(m_context);
    m_context = nullptr;
}

bool PictureScaler::makeContext(int width, int height, int format, const QSize &size)
{
    if (m_context && width == m_sourceWidth && height == m_sourceHeight && format == m_sourceFormat
        && size == m_scaledSize)
        return true;
    sws_freeContext(m_context);
    m_context = nullptr;
    if (m_threads <= 1) {
        m_context = sws_getContext(width, height, AVPixelFormat(format), size.width(), size.height(),
                                   AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    } else if (SwsContext *context = sws_alloc_context()) {
        // The threads take slices of the picture.
        const bool set = av_opt_set_int(context, "srcw", width, 0) >= 0
                         && av_opt_set_int(context, "srch", height, 0) >= 0
                         && av_opt_set_int(context, "src_format", format, 0) >= 0
                         && av_opt_set_int(context, "dstw", size.width(), 0) >= 0
                         && av_opt_set_int(context, "dsth", size.height(), 0) >= 0
                         && av_opt_set_int(context, "dst_format", AV_PIX_FMT_RGB32, 0) >= 0
                         && av_opt_set_int(context, "sws_flags", SWS_BILINEAR, 0) >= 0
                         && av_opt_set_int(context, "threads", m_threads, 0) >= 0;
        if (set && sws_init_context(context, nullptr, nullptr) >= 0)
            m_context = context;
        else
            sws_freeContext(context);
    }
    // After a failure m_context stays null, so the next call with the same sizes tries again.
    if (!m_context)
        return false;
    m_sourceWidth = width;
    m_sourceHeight = height;
    m_sourceFormat = format;
    m_scaledSize = size;
    return true;
}

namespace {

void keepMemory(void *, uint8_t *)
{
}

// A frame over memory that stays the caller's: the references free nothing.
bool wrap(AVFrame *frame, const uint8_t *const planes[4], const int lines[4], int width, int height, int format,
          int flags)
{
    frame->width = width;
    frame->height = height;
    frame->format = format;
    for (int plane = 0; plane < 4 && planes[plane]; ++plane) {
        frame->data[plane] = const_cast<uint8_t *>(planes[plane]);
        frame->linesize[plane] = lines[plane];
        // Taking another reference to a frame without buffers copies its pixels; with these
        // buffers the frame counts as reference counted.
        frame->buf[plane] = av_buffer_create(frame->data[plane], 1, keepMemory, nullptr, flags);
        if (!frame->buf[plane])
            return false;
    }
    return true;
}

} // namespace

void PictureScaler::run(const uint8_t *const source[4], const int sourceLines[4], int width, int height,
                        QImage *into)
{
    uint8_t *planes[4] = {into->bits(), nullptr, nullptr, nullptr};
    const int lines[4] = {int(into->bytesPerLine()), 0, 0, 0};
    if (m_threads > 1) {
        AVFrame *from = av_frame_alloc();
        AVFrame *to = av_frame_alloc();
        const bool wrapped = from && to && wrap(from, source, sourceLines, width, height, m_sourceFormat, AV_BUFFER_FLAG_READONLY)
                             && wrap(to, planes, lines, into->width(), into->height(), AV_PIX_FMT_RGB32, 0);
        const bool scaled = wrapped && sws_scale_frame(m_context, to, from) >= 0;
        av_frame_free(&from);
        av_frame_free(&to);
        if (scaled)
            return;
    }
    // Also reached when the frames could not be wrapped or the threaded scaling failed: the
    // picture gets a second attempt through the plain call.
    sws_scale(m_context, source, sourceLines, 0, height, planes, lines);
}

int PictureScaler::contextFlags() const
{
    int64_t flags = 0;
    // The flags are read back from the context itself. A new thread count drops the context, so
    // the answer is -1 again until the next scaling.
    if (!m_context || av_opt_get_int(m_context, "sws_flags", 0, &flags) < 0)
        return -1;
    return int(flags);
}

#include "picturescaler.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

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
    const int alignY = 1 << desc->log2_chroma_h;
    QRect crop = area.intersected(QRect(0, 0, picture.width(), picture.height()));
    if (crop.isEmpty())
        crop = QRect(0, 0, picture.width(), picture.height());
    const int left = crop.left() / alignX * alignX;
    const int top = crop.top() / alignY * alignY;
    const int width = crop.right() + 1 - left;
    const int height = crop.bottom() + 1 - top;

    const uint8_t *source[4] = {};
    int sourceLines[4] = {};
    const bool rgb = desc->flags & AV_PIX_FMT_FLAG_RGB;
    for (int plane = 0; plane < 4 && picture.planes()[plane]; ++plane) {
        int step = 0;
        bool chroma = false;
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
    m_context = sws_getCachedContext(m_context, width, height, AVPixelFormat(picture.pixelFormat()),
                                     scaled.width(), scaled.height(), AV_PIX_FMT_RGB32,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_context)
        return false;
    // A picture is made anew only when its size differs.
    const auto fit = [](QImage *picture, const QSize &pictureSize) {
        if (picture->size() != pictureSize || picture->format() != QImage::Format_RGB32)
            *picture = QImage(pictureSize, QImage::Format_RGB32);
    };
    QImage *into = oddWidth ? &m_evenPicture : target;
    fit(into, scaled);
    uint8_t *planes[4] = {into->bits(), nullptr, nullptr, nullptr};
    const int lines[4] = {int(into->bytesPerLine()), 0, 0, 0};
    sws_scale(m_context, source, sourceLines, 0, height, planes, lines);
    if (oddWidth) {
        fit(target, size);
        const size_t rowBytes = size_t(size.width()) * 4;
        for (int y = 0; y < size.height(); ++y)
            std::memcpy(target->scanLine(y), m_evenPicture.constScanLine(y), rowBytes);
    }
    return true;
}

int PictureScaler::contextFlags() const
{
    int64_t flags = 0;
    if (!m_context || av_opt_get_int(m_context, "sws_flags", 0, &flags) < 0)
        return -1;
    return int(flags);
}

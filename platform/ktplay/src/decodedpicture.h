#pragma once

#include <QImage>

#include <memory>

struct AVFrame;

// One decoded picture: a frame of libavcodec or a picture decoded by Qt. It is
// shared, never changed after decoding, so the decode thread and a capture on
// a caller's thread can both read it.
class DecodedPicture
{
public:
    DecodedPicture() = default;
    // Takes a reference to frame.
    explicit DecodedPicture(const AVFrame *frame);
    explicit DecodedPicture(const QImage &image);
    ~DecodedPicture();
    DecodedPicture(const DecodedPicture &) = delete;
    DecodedPicture &operator=(const DecodedPicture &) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    // libavutil pixel format of the planes.
    int pixelFormat() const { return m_pixelFormat; }
    const uint8_t *const *planes() const { return m_planes; }
    const int *lineSizes() const { return m_lineSizes; }

private:
    AVFrame *m_frame = nullptr;
    QImage m_image;
    int m_width = 0;
    int m_height = 0;
    int m_pixelFormat = -1;
    const uint8_t *m_planes[4] = {};
    int m_lineSizes[4] = {};
};

using DecodedPicturePtr = std::shared_ptr<const DecodedPicture>;

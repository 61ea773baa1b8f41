#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// Test pictures encoded to whole media frames of the simulator protocol, 25
// a second, and record files written from them: the streams that the play
// library's tests and the local playback tests feed.
struct TestMediaStream
{
    static constexpr int64_t kFrameStep = 40000;   // 25 frames a second

    std::vector<std::string> frames;    // whole media frames
    std::vector<int64_t> times;
    std::vector<bool> keys;

    // The pictures in codec (devsim::CodecH264 or CodecH265) from first on,
    // a key frame every gop pictures; empty when no encoder is there for it.
    static TestMediaStream encode(uint8_t codec, const std::vector<QImage> &pictures, int64_t first, int gop,
                                  uint16_t channel = 1, uint16_t flags = 0);
    // count square pictures of side, each a colour of its own, so that
    // neighbouring pictures differ.
    static std::vector<QImage> colourPictures(int count, int side);
    // count pictures of size, each showing its number (from 0) in a block
    // strip: device number / 60, channel 1, second number % 60.
    static std::vector<QImage> numberedPictures(int count, const QSize &size);
    // The number a picture of numberedPictures shows, read from any copy of
    // it (decoded, scaled, grabbed); -1 when its strip does not read.
    static int pictureNumber(const QImage &image);
    // picture as a JPEG whose header declares another size: what a hostile
    // device sends to make a small frame cost a large picture. Empty when
    // the JPEG has no frame header to rewrite.
    static std::string jpegDeclaring(const QImage &picture, const QSize &declared);
    // Writes frames of H.264 pictures of width x height to a closed record file.
    static bool writeRecordFile(const QString &path, const std::vector<std::string> &frames, int width, int height,
                                uint16_t channel = 1);
};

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
    // Writes frames of H.264 pictures of width x height to a closed record file.
    static bool writeRecordFile(const QString &path, const std::vector<std::string> &frames, int width, int height,
                                uint16_t channel = 1);
};

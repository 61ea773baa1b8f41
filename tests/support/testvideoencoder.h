#pragma once

#include <QImage>

#include <string>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// Encodes small test pictures to H.264 or H.265 access units (Annex B) with
// libavcodec, every picture a key frame or only the first, no B-frames.
class TestVideoEncoder
{
public:
    struct Unit
    {
        std::string bytes;
        bool key = false;
    };

    // codecId: AV_CODEC_ID_H264 or AV_CODEC_ID_HEVC; a key frame every
    // gopSize pictures.
    TestVideoEncoder(int codecId, int width, int height, int gopSize = 25);
    ~TestVideoEncoder();
    TestVideoEncoder(const TestVideoEncoder &) = delete;
    TestVideoEncoder &operator=(const TestVideoEncoder &) = delete;

    bool isOpen() const { return m_context != nullptr; }
    // One access unit per picture (the encoder has no delay).
    std::vector<Unit> encode(const std::vector<QImage> &pictures);

private:
    void fill(const QImage &picture);
    void drain(std::vector<Unit> *units);

    AVCodecContext *m_context = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    int64_t m_pts = 0;
};

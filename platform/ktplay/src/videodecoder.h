#pragma once

#include "decodedpicture.h"

#include <mediaframe.h>

#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// Decodes the pictures of one stream: H.264 and H.265 with libavcodec on the
// calling thread alone, JPEG with Qt. The decoder is made again when the
// stream's codec or picture size changes.
class VideoDecoder
{
public:
    enum class Result { Picture, NoPicture, NoDecoder };

    // Larger pictures get no decoder.
    static constexpr int kMaxSide = 8192;

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder &) = delete;
    VideoDecoder &operator=(const VideoDecoder &) = delete;

    Result decode(const devsim::MediaFrameHeader &header, const char *payload,
                  DecodedPicturePtr *picture);
    void close();
    // Forgets the pictures in flight: the next picture decoded comes from
    // the next key frame given.
    void reset();

private:
    bool open(const devsim::MediaFrameHeader &header);
    Result decodeJpeg(const char *payload, std::size_t size, DecodedPicturePtr *picture);

    AVCodecContext *m_context = nullptr;
    AVPacket *m_packet = nullptr;
    AVFrame *m_frame = nullptr;
    int m_codec = -1;
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_input;
};

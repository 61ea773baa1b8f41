#pragma once

#include "decodedpicture.h"

#include <mediaframe.h>

#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// Decodes the pictures of one stream: H.264 and H.265 with libavcodec, JPEG
// with Qt. With one thread (live video) each picture comes out of the frame
// that carries it; with more (playback), libavcodec decodes several frames at
// once and a picture may come out of a later call, with its own time stamp.
// The decoder is made again when the stream's codec or picture size changes.
class VideoDecoder
{
public:
    enum class Result { Picture, NoPicture, NoDecoder };

    struct Output
    {
        DecodedPicturePtr picture;
        int64_t timestampUs = 0;
    };

    // A stream declaring a larger side or more pixels gets no decoder; the
    // budget is the largest picture a device serves (4096 x 2160).
    static constexpr int kMaxSide = 8192;
    static constexpr std::int64_t kMaxPixels = std::int64_t(4096) * 2160;
    // What a coded picture's size may exceed the stream's size by: libavcodec
    // checks the width rounded up to its line alignment.
    static constexpr int kCodedSlack = 64;

    // Whether a stream of that size gets a decoder.
    static bool sizeAllowed(int width, int height);

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder &) = delete;
    VideoDecoder &operator=(const VideoDecoder &) = delete;

    // Threads for the decoders made from now on.
    void setThreadCount(int threads);
    // Picture when at least one picture came out into *pictures. With
    // keyAtOnce a key frame's picture comes out of this call also when the
    // decoder has several threads (a play's first picture, which should not
    // wait for the frames after it); the frames after it come out as usual,
    // each picture once.
    Result decode(const devsim::MediaFrameHeader &header, const char *payload,
                  std::vector<Output> *pictures, bool keyAtOnce = false);
    // Hands out the pictures still being decoded (the end of a stream); the
    // decoder is then ready for a new one.
    void drain(std::vector<Output> *pictures);
    void close();
    // Forgets the pictures in flight: the next picture decoded comes from
    // the next key frame given.
    void reset();

    // Whether a coded frame holds an instantaneous decoder refresh picture,
    // after which no frame refers to one before it.
    static bool startsAfresh(int codec, const char *payload, std::size_t size);

private:
    bool open(const devsim::MediaFrameHeader &header);
    Result decodeJpeg(const char *payload, std::size_t size, DecodedPicturePtr *picture);
    void receive(int64_t fallbackTimestampUs, std::vector<Output> *pictures);
    // Empties the decoder now, waiting for each of its threads.
    void flush();
    // The key frame decoded alone on one thread: its picture, or null.
    DecodedPicturePtr decodeKeyAlone(const devsim::MediaFrameHeader &header);
    AVCodecContext *makeContext(int threads) const;

    AVCodecContext *m_context = nullptr;
    AVPacket *m_packet = nullptr;
    AVFrame *m_frame = nullptr;
    int m_codec = -1;
    int m_width = 0;
    int m_height = 0;
    int m_threads = 1;
    std::vector<uint8_t> m_input;
    // The picture of this time stamp came out already (keyAtOnce): its copy
    // from the threads is not handed out again.
    bool m_dropPending = false;
    int64_t m_dropTimestampUs = 0;
    // Frames given to the decoder and pictures taken from it since it was
    // last emptied: the difference is what its threads still decode.
    int64_t m_sent = 0;
    int64_t m_received = 0;
    // A reset waits for the next frame: one that starts afresh goes in behind
    // the pictures still in flight, which are then dropped as they come out
    // (a flush would wait for every thread to finish its frame first);
    // anything else gets the decoder emptied before it.
    bool m_resetPending = false;
    int64_t m_dropOld = 0;
    int64_t m_resumeTimestampUs = 0;
};

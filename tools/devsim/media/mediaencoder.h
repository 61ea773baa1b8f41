#pragma once

#include "mediasource.h"

#include <QByteArray>
#include <QVector>

class MediaPicture;

// One coded picture of a GOP: an Annex-B access unit or a JPEG picture.
struct EncodedFrame
{
    bool key = false;
    QByteArray data;
};

// A closed GOP of two seconds: its first picture is a key frame (an IDR access
// unit with its parameter sets), no picture refers outside it.
struct EncodedGop
{
    QVector<EncodedFrame> frames;

    qint64 bytes() const
    {
        qint64 total = 0;
        for (const EncodedFrame &frame : frames)
            total += frame.data.size();
        return total;
    }
};

// Codes the GOPs of a simulated stream: H.264 (libx264 when present, else any
// H.264 encoder of libavcodec) and H.265 (libx265) with a fresh encoder per GOP,
// no B-frames and no scene-cut key frames; JPEG with Qt. Any thread.
class MediaEncoder
{
public:
    // The encoder a codec ("h264", "h265", "jpeg") would use; empty when this
    // machine has none.
    static QString encoderName(const QString &codec);

    static bool encodeGop(const MediaPicture &picture, const MediaEncoding &encoding, int gop, EncodedGop &out,
                          QString &error);

private:
    static bool encodeVideoGop(const MediaPicture &picture, const MediaEncoding &encoding, int gop,
                               EncodedGop &out, QString &error);
    static bool encodeJpegGop(const MediaPicture &picture, const MediaEncoding &encoding, int gop,
                              EncodedGop &out, QString &error);
};

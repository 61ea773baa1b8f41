/*
 * Builds the pictures, frames and files that media tests feed and check. encode compresses
 * pictures through TestVideoEncoder and puts a media frame header before each unit; the three
 * lists of its result run in step, so one index names a frame, its time and its key flag.
 * writeRecordFile stores such frames, and pictureNumber undoes the numbering of numberedPictures.
 */
#include "testmediastream.h"

#include "blockstripreader.h"
#include "testvideoencoder.h"

#include <ktrecfile/recordfilewriter.h>
#include <mediaframe.h>

#include <QBuffer>
#include <QColor>
#include <QPainter>

extern "C" {
#include <libavcodec/avcodec.h>
}

TestMediaStream TestMediaStream::encode(uint8_t codec, const std::vector<QImage> &pictures, int64_t first, int gop,
                                        uint16_t channel, uint16_t flags)
{
    TestMediaStream stream;
    if (pictures.empty())
        return stream;
    // The first picture sets the size of the whole stream; the encoder scales the others to it.
    const int width = pictures.front().width();
    const int height = pictures.front().height();
    TestVideoEncoder encoder(codec == devsim::CodecH265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264, width, height, gop);
    if (!encoder.isOpen())
        return stream;
    const std::vector<TestVideoEncoder::Unit> units = encoder.encode(pictures);
    for (std::size_t i = 0; i < units.size(); ++i) {
        devsim::MediaFrameHeader header;
        header.codec = codec;
        header.kind = units[i].key ? devsim::MediaKey : devsim::MediaDelta;
        header.flags = flags;
        // The index stands for the picture, as units come in picture order: unit 3 lies 3 * 40000
        // = 120000 microseconds after first.
        header.timestampUs = first + int64_t(i) * kFrameStep;
        header.width = uint16_t(width);
        header.height = uint16_t(height);
        header.sequence = uint32_t(i);
        header.channel = channel;
        stream.frames.push_back(devsim::encodeMediaFrame(header, units[i].bytes));
        stream.times.push_back(header.timestampUs);
        stream.keys.push_back(units[i].key);
    }
    return stream;
}

std::vector<QImage> TestMediaStream::colourPictures(int count, int side)
{
    std::vector<QImage> pictures;
    for (int i = 0; i < count; ++i) {
        QImage picture(side, side, QImage::Format_RGB32);
        // Picture 9 has hue 333 and value 200, picture 10 has hue 370 % 360 = 10 and value 80.
        picture.fill(QColor::fromHsv((i * 37) % 360, 200, 80 + (i % 5) * 30));
        pictures.push_back(picture);
    }
    return pictures;
}

std::vector<QImage> TestMediaStream::numberedPictures(int count, const QSize &size)
{
    std::vector<QImage> pictures;
    for (int i = 0; i < count; ++i) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv((i * 37) % 360, 160, 160));
        QPainter painter(&picture);
        // Picture 125 is painted as device 2, second 5, and pictureNumber reads back 2 * 60 + 5 =
        // 125.
        BlockStrip::paint(painter, size, BlockStripCode{i / 60, 1, 0, i % 60});
        painter.end();
        pictures.push_back(picture);
    }
    return pictures;
}

int TestMediaStream::pictureNumber(const QImage &image)
{
    BlockStripCode code;
    // numberedPictures paints channel 1 and stream 0, so a strip with other values is refused.
    if (!BlockStripReader::read(image, &code) || code.channel != 1 || code.stream != 0)
        return -1;
    return code.device * 60 + code.second;
}

bool TestMediaStream::writeRecordFile(const QString &path, const std::vector<std::string> &frames, int width,
                                      int height, uint16_t channel)
{
    ktrec::StreamInfo info;
    info.videoCodec = devsim::CodecH264;
    info.width = uint16_t(width);
    info.height = uint16_t(height);
    info.channel = channel;
    ktrec::RecordFileWriter writer;
    if (!writer.open(path.toStdString(), info))
        return false;
    for (const std::string &frame : frames) {
        if (writer.writeFrame(frame.data(), frame.size()) != ktrec::RecordFileWriter::Written)
            return false;
    }
    return writer.close();
}

std::string TestMediaStream::jpegDeclaring(const QImage &picture, const QSize &declared)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPG", 90))
        return {};
    std::string jpeg = bytes.toStdString();
    // Segments after the start marker: FF, marker, big-endian length; a
    // start-of-frame segment holds precision, height and width.
    std::size_t at = 2;
    // The bound keeps at + 8, the last byte written below, inside the data.
    while (at + 9 <= jpeg.size() && uint8_t(jpeg[at]) == 0xFF) {
        const uint8_t marker = uint8_t(jpeg[at + 1]);
        if (marker >= 0xC0 && marker <= 0xC3) {
            // Only the declared size changes, the compressed picture stays as it was; a height of
            // 1080 is stored as 04 38.
            jpeg[at + 5] = char(declared.height() >> 8);
            jpeg[at + 6] = char(declared.height() & 0xFF);
            jpeg[at + 7] = char(declared.width() >> 8);
            jpeg[at + 8] = char(declared.width() & 0xFF);
            return jpeg;
        }
        // The length counts its own two bytes but not the two of the marker: with 00 10 in the
        // segment at offset 2, the next one starts at 2 + 2 + 16 = 20.
        at += 2 + (std::size_t(uint8_t(jpeg[at + 2])) << 8 | uint8_t(jpeg[at + 3]));
    }
    return {};
}

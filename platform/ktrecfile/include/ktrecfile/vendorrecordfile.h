#pragma once

#include <ktrecfile/recordfileformat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Record files as the two other makers' recorders write them, for the
// vendors' adapters (saves and downloads) and their play libraries.
//
// Hikvision ("IMKH"): a 40-byte header, then an MPEG-2 program stream (the
// video as received, one PES packet per picture). Header, little-endian:
//    0  4  "IMKH"
//    4  2  version, 0x0101
//    6  2  device type, 0 (not known to us)
//    8  2  system format: 2, MPEG-2 program stream
//   10  2  video format: 0x0100 H.264, 0x0005 H.265
//   12  2  audio format: 0 (no sound is stored)
//   14  1  audio channels, 0
//   15  1  audio bits per sample, 0
//   16  4  audio sample rate, 0
//   20  4  audio bit rate, 0
//   24  8  our own use of the reserved room: device time of the first
//          picture, microseconds (the stream's clock counts from it)
//   32  8  reserved, 0
//
// Dahua ("DHAV"): frame after frame, each a 24-byte header, extension
// fields, the payload and an 8-byte trailer, little-endian:
//    0  4  "DHAV"
//    4  1  type: 0xFD key picture, 0xFC other picture, 0xF0 sound
//    5  1  sub type, 0
//    6  1  channel, 0-based
//    7  1  sub number, 0
//    8  4  frame number, from 0
//   12  4  length of the whole frame, trailer included
//   16  4  date and time of the frame: second (bits 0-5), minute (6-11),
//          hour (12-16), day (17-21), month (22-25), year - 2000 (26-31)
//   20  2  milliseconds of device time, modulo 65536
//   22  1  length of the extension fields
//   23  1  checksum: the low byte of the sum of bytes 0..22
//   24     extension fields (key pictures only): 0x80 (4 bytes: 0x80, 0,
//          width / 8, height / 8) and 0x81 (4 bytes: 0x81, 0, codec: 2
//          H.264 or 0x0C H.265, frames per second); sound frames: 0x83
//          (4 bytes: 0x83, channels 1, codec: 0x0E G.711 A-law or 0x0A
//          G.711 mu-law, sample rate 2: 8000 Hz)
//          the payload: the coded picture or the sound samples as received
//          trailer: "dhav" and the frame's length again
namespace ktrec {

constexpr std::size_t kHikvisionHeaderSize = 40;
constexpr std::size_t kDahuaFrameHeaderSize = 24;
constexpr std::size_t kDahuaTrailerSize = 8;

// True when magic is one of the other makers' ("IMKH", "DHAV").
bool isVendorRecordMagic(const std::string &magic);

// Writes one vendor record file: pictures, and in Dahua files G.711 sound
// (Hikvision files hold pictures only). Not thread-safe.
class VendorRecordWriter
{
public:
    virtual ~VendorRecordWriter() = default;
    // Creates (or empties) the file for the stream info describes.
    virtual bool open(const std::string &path, const StreamInfo &info) = 0;
    // One whole media frame (mediaframe.h); false when the disk refused,
    // the writer is closed then. Frames the file cannot hold are skipped and
    // answer true.
    virtual bool writeFrame(const char *data, std::size_t size) = 0;
    // True when everything reached the file; closed either way.
    virtual bool close() = 0;
    virtual bool isOpen() const = 0;
};

// A writer for magic; null for a magic that is no vendor's.
std::unique_ptr<VendorRecordWriter> makeVendorRecordWriter(const std::string &magic);

// Reads a vendor record file through libavformat (the program stream demuxer
// after the 40-byte header, the Dahua demuxer) and hands its pictures and
// sound back as media frames. open scans the file once for its key pictures
// and times; the "offset" of a key-frame entry is the frame's place in the
// file, from 0.
// Not thread-safe.
class VendorRecordReader
{
public:
    VendorRecordReader();
    ~VendorRecordReader();
    VendorRecordReader(const VendorRecordReader &) = delete;
    VendorRecordReader &operator=(const VendorRecordReader &) = delete;

    // False when the file is not a whole vendor record file with pictures.
    bool open(const std::string &path, const std::string &magic);
    void close();

    const StreamInfo &streamInfo() const { return m_info; }
    bool hasFrames() const { return m_frames > 0; }
    std::int64_t firstTimestampUs() const { return m_firstUs; }
    std::int64_t lastTimestampUs() const { return m_lastUs; }
    const std::vector<KeyFrameEntry> &keyFrames() const { return m_keyFrames; }

    // The next frame; false at the end of the file or where it is damaged.
    bool readFrame(RecordFrame &frame);
    // Goes to the frame at place (0 the first).
    bool seekToFrame(std::uint64_t place);

private:
    struct Demuxer;
    bool restart();

    std::string m_path;
    std::string m_magic;
    std::unique_ptr<Demuxer> m_demuxer;
    StreamInfo m_info;
    std::uint64_t m_frames = 0;
    std::uint64_t m_place = 0; // of the next picture readFrame hands back
    std::int64_t m_firstUs = 0;
    std::int64_t m_lastUs = 0;
    std::vector<KeyFrameEntry> m_keyFrames;
};

} // namespace ktrec

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The local record container: the file that local recording writes, that local
// playback reads and that downloads produce. All numbers little-endian. (The
// other makers' files, "IMKH" and "DHAV", keep their own layouts:
// vendorrecordfile.h.)
//
// File header, 64 bytes at offset 0:
//    0  8  magic "ALKTFile"
//    8  2  version (kRecordFileVersion)
//   10  2  header size (64)
//   12  4  reserved, 0
//   16  1  video codec (MediaCodec of mediaframe.h, 0 none)
//   17  1  audio codec (0 none)
//   18  2  picture width
//   20  2  picture height
//   22  2  channel, 1-based
//   24  1  stream (0 main, 1 sub)
//   25  1  reserved, 0
//   26  2  frames per second (0 unknown)
//   28  4  reserved, 0
//   32  8  offset of the key-frame index; 0 while the file is being written
//   40  8  time stamp of the earliest frame, microseconds of device time
//   48  8  time stamp of the latest frame
//   56  4  reserved, 0
//   60  4  CRC-32 of bytes 0..59
//
// Protection block, 64 bytes at offset 64:
//    0  4  magic "PROT"
//    4  4  method: 0 the frames are stored in the clear; any other value means
//          the file needs a password (no method is defined yet, so readers
//          refuse such a file with PasswordNeeded)
//    8 52  reserved, 0 (room for a method's salt and check value)
//   60  4  CRC-32 of bytes 0..59 of the block
//
// Frame records from offset 128, one after the other:
//    0  4  magic "FREC"
//    4  1  kind (MediaKind)
//    5  1  codec (MediaCodec)
//    6  2  reserved, 0
//    8  8  time stamp, microseconds of device time
//   16  4  length n of the held frame (at most kMaxRecordFrameBytes)
//   20  4  CRC-32 of bytes 4..19 of this record followed by the held frame
//   24  n  the held frame: one whole media frame (mediaframe.h), whose kind,
//          codec and time stamp equal the record's
//
// Key-frame index, written when the file is closed, right after the last
// record; it ends the file:
//    0  4  magic "KIDX"
//    4  4  entry count m
//    8 16m entries in file order: time stamp (8), offset of the key frame's
//          record (8)
//  8+16m 4 CRC-32 of bytes 4 .. 8+16m-1
//
// A file whose writer never closed it (power cut, full disk, crash) has no
// index: readers scan the records from offset 128, keep every whole record
// whose checksum holds and stop at the first that does not; the index is then
// rebuilt from what the scan found.
namespace ktrec {

constexpr char kRecordFileMagic[8] = {'A', 'L', 'K', 'T', 'F', 'i', 'l', 'e'};
// The other makers' record files (vendorrecordfile.h).
constexpr char kHikvisionRecordMagic[] = "IMKH";
constexpr char kDahuaRecordMagic[] = "DHAV";
constexpr char kProtectionMagic[4] = {'P', 'R', 'O', 'T'};
constexpr char kFrameRecordMagic[4] = {'F', 'R', 'E', 'C'};
constexpr char kIndexMagic[4] = {'K', 'I', 'D', 'X'};
constexpr std::uint16_t kRecordFileVersion = 1;
constexpr std::size_t kFileHeaderSize = 64;
constexpr std::size_t kProtectionBlockSize = 64;
constexpr std::uint64_t kFirstRecordOffset = kFileHeaderSize + kProtectionBlockSize;
constexpr std::size_t kFrameRecordHeaderSize = 24;
constexpr std::size_t kIndexHeaderSize = 8;
constexpr std::size_t kIndexEntrySize = 16;
constexpr std::size_t kIndexTrailerSize = 4;
// A media frame header (32 bytes) and the largest payload it may carry.
constexpr std::uint32_t kMaxRecordFrameBytes = 4u * 1024u * 1024u;

// What the file header says of the stream.
struct StreamInfo
{
    std::uint8_t videoCodec = 0;
    std::uint8_t audioCodec = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t channel = 0;
    std::uint8_t stream = 0;
    std::uint16_t framesPerSecond = 0;
};

struct KeyFrameEntry
{
    std::int64_t timestampUs = 0;
    std::uint64_t offset = 0; // of the key frame's record
};

// One frame record as read back.
struct RecordFrame
{
    std::uint8_t kind = 0;
    std::uint8_t codec = 0;
    std::int64_t timestampUs = 0;
    std::string bytes; // the whole media frame
};

// The 8-byte magic field of a file written with magic (at most 8 bytes, the
// rest zero).
std::string recordMagicField(const std::string &magic);
// The magic a file starts with, from its first 8 bytes: "ALKTFile" (all 8),
// "IMKH" or "DHAV" (the first 4); empty otherwise.
std::string knownRecordMagic(const char *head8);

// CRC-32 (the polynomial of zip and PNG), continuing from crc.
std::uint32_t recordCrc32(const void *data, std::size_t size, std::uint32_t crc = 0);

void putRecordLe(std::string &out, std::uint64_t value, int bytes);
std::uint64_t recordLeAt(const char *data, int bytes);

} // namespace ktrec

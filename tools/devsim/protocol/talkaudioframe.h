#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The audio of a two-way talk as it crosses the talk link, both ways, and as
// the play library's microphone callback hands it over: a 16-byte
// little-endian header followed by the coded bytes.
//   0  4  magic "ZTA1"
//   4  2  audio format (TalkAudioFormat)
//   6  2  reserved, 0
//   8  4  sample rate in Hz (mono, 16-bit before coding)
//  12  4  payload length, at most kMaxTalkAudioPayload
//  16     payload: A-law bytes, G.726 code words (4 bits a sample), or AAC-LC
//         frames each with its ADTS header; may be empty (a frame that only
//         names the format)
namespace devsim {

constexpr std::size_t kTalkAudioHeaderSize = 16;
constexpr std::uint32_t kMaxTalkAudioPayload = 64u * 1024u;
constexpr char kTalkAudioMagic[4] = {'Z', 'T', 'A', '1'};

// The format codes of the play library's talk record.
enum TalkAudioFormat : std::uint16_t {
    TalkG711A = 1,
    TalkAacLc = 10,
    TalkG726 = 38
};

// What the device answers a talk open with.
enum TalkStatus : int {
    TalkAccepted = 0,
    TalkRefused = 1     // no such channel, or the device talks to nobody on it
};

struct TalkAudioHeader
{
    std::uint16_t format = TalkG711A;
    std::uint32_t sampleRate = 8000;
    std::uint32_t payloadLength = 0;
};

bool isTalkAudioFormat(std::uint32_t format);
// Rates a talk may run at.
bool isTalkSampleRate(std::uint32_t sampleRate);

// The header followed by the payload; empty when the payload is too long or
// the format or rate is unknown.
std::string encodeTalkAudio(std::uint16_t format, std::uint32_t sampleRate, const char *payload, std::size_t size);

// Reads one whole frame of exactly size bytes; false (with a reason) for a
// short buffer, a wrong magic, an unknown format or rate, a non-zero reserved
// field, or a length other than the bytes present. *payload points into data.
bool parseTalkAudio(const char *data, std::size_t size, TalkAudioHeader *header, const char **payload,
                    std::string *reason = nullptr);

} // namespace devsim

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Coding of talk audio with libavcodec: 16-bit mono samples to the bytes of a
// talk audio frame's payload (talkaudioframe.h) and back. Shared by the play
// library (microphone out, device in) and devsim (its tone out, the client's
// audio in). Neither class is thread-safe; each belongs to one talk.
namespace devsim {

class TalkAudioEncoder
{
public:
    TalkAudioEncoder();
    ~TalkAudioEncoder();
    TalkAudioEncoder(const TalkAudioEncoder &) = delete;
    TalkAudioEncoder &operator=(const TalkAudioEncoder &) = delete;

    // False when the format or rate is not offered (G.726 runs at 8 kHz
    // only) or the encoder cannot open.
    bool open(int format, int sampleRate);
    bool isOpen() const;
    int format() const { return m_format; }
    int sampleRate() const { return m_sampleRate; }

    // Codes the samples; what a whole frame of the codec filled is appended
    // to out (the rest waits for the next samples). False after a coding error.
    bool encode(const std::int16_t *samples, std::size_t count, std::string &out);

private:
    struct Private;
    std::unique_ptr<Private> d;
    int m_format = 0;
    int m_sampleRate = 0;
};

class TalkAudioDecoder
{
public:
    TalkAudioDecoder();
    ~TalkAudioDecoder();
    TalkAudioDecoder(const TalkAudioDecoder &) = delete;
    TalkAudioDecoder &operator=(const TalkAudioDecoder &) = delete;

    bool open(int format, int sampleRate);
    bool isOpen() const;
    int format() const { return m_format; }
    int sampleRate() const { return m_sampleRate; }

    // Decodes coded bytes (an AAC frame may arrive in pieces); the samples
    // go to the end of out. False when the bytes cannot be decoded.
    bool decode(const char *bytes, std::size_t size, std::vector<std::int16_t> &out);

private:
    struct Private;
    std::unique_ptr<Private> d;
    int m_format = 0;
    int m_sampleRate = 0;
};

// The level of the samples in dB of full scale, from kSilenceDb (silence) to 0.
constexpr int kSilenceDb = -100;
int talkLevelDb(const std::int16_t *samples, std::size_t count);

} // namespace devsim

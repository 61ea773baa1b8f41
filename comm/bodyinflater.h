#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

// Inflates a gzip or zlib body piece by piece and hands each inflated step to
// a sink before it makes the next: a small compressed body can stand for a
// gigabyte, so whoever keeps the output counts it as it grows, never after.
// No Qt event machinery here, so that it builds on its own for fuzzing.
class BodyInflater
{
public:
    enum class Result { Ok, Stopped, Corrupt };
    // Takes one inflated step; false refuses it and stops the inflating.
    using Sink = std::function<bool(const char *data, int size)>;
    // Output handed to the sink at one time, at most.
    static constexpr int StepSize = 32 * 1024;

    BodyInflater();
    ~BodyInflater();
    BodyInflater(const BodyInflater &) = delete;
    BodyInflater &operator=(const BodyInflater &) = delete;

    // Feeds the next compressed bytes. Ok also once the stream has ended:
    // bytes after its end are not inflated (whoever reads the wire counts them).
    Result inflate(const char *data, qint64 size, const Sink &sink);
    bool ended() const;

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
};

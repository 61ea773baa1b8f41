#include "comm/bodyinflater.h"

#include <zlib.h>

#include <limits>
#include <vector>

struct BodyInflater::Stream
{
    z_stream z{};
    bool ready = false;
    bool ended = false;
    bool corrupt = false;
    std::vector<char> out = std::vector<char>(StepSize);
};

BodyInflater::BodyInflater() : m_stream(new Stream)
{
    // MAX_WBITS + 32: a gzip or a zlib header, whichever comes.
    m_stream->ready = inflateInit2(&m_stream->z, MAX_WBITS + 32) == Z_OK;
}

BodyInflater::~BodyInflater()
{
    if (m_stream->ready)
        inflateEnd(&m_stream->z);
}

bool BodyInflater::ended() const
{
    return m_stream->ended;
}

BodyInflater::Result BodyInflater::inflate(const char *data, qint64 size, const Sink &sink)
{
    Stream &s = *m_stream;
    if (!s.ready || s.corrupt)
        return Result::Corrupt;
    while (size > 0 && !s.ended) {
        const uInt piece = uInt(qMin<qint64>(size, std::numeric_limits<uInt>::max() / 2));
        s.z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        s.z.avail_in = piece;
        for (;;) {
            s.z.next_out = reinterpret_cast<Bytef *>(s.out.data());
            s.z.avail_out = uInt(StepSize);
            const int status = ::inflate(&s.z, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
                s.corrupt = true;
                return Result::Corrupt;
            }
            const int produced = StepSize - int(s.z.avail_out);
            if (produced > 0 && !sink(s.out.data(), produced))
                return Result::Stopped;
            if (status == Z_STREAM_END) {
                s.ended = true;
                break;
            }
            // Z_BUF_ERROR: nothing more without more input. A full output
            // step may hide more output still to come, input or not.
            if (status == Z_BUF_ERROR || (s.z.avail_in == 0 && s.z.avail_out != 0))
                break;
        }
        const qint64 used = qint64(piece) - qint64(s.z.avail_in);
        data += used;
        size -= used;
        if (!s.ended && s.z.avail_in != 0)
            break; // zlib took no more of it: wait for the next call
    }
    return Result::Ok;
}

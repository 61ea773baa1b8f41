#pragma once

#include <QByteArray>

// The request the built-in page sends the picture server, read from the
// bytes a local client sent: "GET /<token>/action?ch=..,streamType=..,w=..,
// h=..,t=..,end HTTP/1.1". Kept apart from the server so that it can be
// tried with any bytes on its own.
namespace webstream {

// What the bytes come to.
enum class Verdict {
    Incomplete,     // no line end yet, and still within the bound
    Accepted,       // the page's request with the right token
    BadRequest,     // not a request line of the page's form
    WrongMethod,    // another method than GET
    Forbidden,      // the stream path without the right token
    NotFound,       // another path
};

struct Request
{
    int channel = 0;
    int type = 0;
    int width = 0;
    int height = 0;
};

// The page's request line and headers are a few hundred bytes; a request line
// that has not ended within this many bytes is refused.
constexpr int MaxRequestBytes = 8192;

// The path of the stream, after its token: "/<token>/action".
inline const char *pathEnd() { return "/action"; }

// head: what the client sent so far (only its first line is read); token: the
// server's. The values are read by position (channel, stream type, width,
// height), each as the number after the first "="; one that is no number
// reads 0. request is set only when the verdict is Accepted.
Verdict readRequest(const QByteArray &head, const QByteArray &token, Request *request);

// Whether given equals token, in a time that does not tell where they differ.
bool tokenMatches(const QByteArray &given, const QByteArray &token);

// The status line of a refusal ("403 Forbidden"), empty for the other verdicts.
QByteArray refusalStatus(Verdict verdict);

} // namespace webstream

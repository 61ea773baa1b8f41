// fuzz-sources: remote/webstreamrequest.cpp
// fuzz-modules: Qt5Core
// The picture server's reader of what a local client sends: any bytes, read
// as the first bytes of a connection. An accepted request must be the
// page's, with the token, on the stream path.
#include "remote/webstreamrequest.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QByteArray token("00112233445566778899aabbccddeeff");
    const QByteArray head(reinterpret_cast<const char *>(data), int(size));
    webstream::Request request;
    const webstream::Verdict verdict = webstream::readRequest(head, token, &request);
    if (verdict == webstream::Verdict::Accepted) {
        if (!head.startsWith("GET /" + token + webstream::pathEnd() + "?"))
            __builtin_trap();
        if (head.indexOf("\r\n") > webstream::MaxRequestBytes)
            __builtin_trap();
    }
    if (verdict == webstream::Verdict::Incomplete && (head.contains("\r\n") || head.size() > webstream::MaxRequestBytes))
        __builtin_trap();
    if ((verdict == webstream::Verdict::Accepted || verdict == webstream::Verdict::Incomplete)
        != webstream::refusalStatus(verdict).isEmpty())
        __builtin_trap();
    return 0;
}

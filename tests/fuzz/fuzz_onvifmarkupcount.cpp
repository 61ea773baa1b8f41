// fuzz-sources: platform/zuziredi/src/onvifmarkupcount.cpp platform/zuziredi/src/onviftext.cpp
// The cheap count over a camera's answer and the UTF-8 cut of its texts: any
// bytes, cut into chunks anywhere, count the same as at once; the counts
// stay within their limits; a cut never ends inside a character.
#include "platform/zuziredi/src/onvifmarkupcount.h"
#include "platform/zuziredi/src/onviftext.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using zuziredi::MarkupCount;
    const char *bytes = reinterpret_cast<const char *>(data);
    MarkupCount whole;
    const bool wholeOk = whole.feed(bytes, size);
    MarkupCount chunked;
    bool chunkedOk = true;
    const size_t step = size > 0 ? 1 + data[0] % 7 : 1;
    for (size_t at = 0; at < size && chunkedOk; at += step)
        chunkedOk = chunked.feed(bytes + at, std::min(step, size - at));
    if (wholeOk != chunkedOk || whole.elements() != chunked.elements() || whole.attributes() != chunked.attributes())
        std::abort();
    if (whole.elements() > MarkupCount::kMaxElements + 1 || whole.attributes() > MarkupCount::kMaxAttributes + 1
        || whole.depth() > MarkupCount::kMaxDepth + 1)
        std::abort();

    const std::string text(bytes, size);
    char field[17];
    zuziredi::copyTextField(field, text);
    const std::string copied(field);
    const size_t cut = zuziredi::utf8CutLength(text, 16);
    if (cut > 16 || cut > text.size())
        std::abort();
    // Cut inside a character: the byte after the cut continues one. (Only
    // continuation bytes up to the limit leave nothing to keep.)
    if (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80)
        std::abort();
    return 0;
}

#include "onviftext.h"

#include <algorithm>
#include <cstring>

namespace zuziredi {

size_t utf8CutLength(const std::string &text, size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    size_t length = limit;
    // Back over the continuation bytes of the character the limit splits,
    // then over its lead byte.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xc0) == 0x80)
        --length;
    return length;
}

void copyTextField(char *field, size_t size, const std::string &text)
{
    if (size == 0)
        return;
    const size_t length = utf8CutLength(text, size - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

} // namespace zuziredi

#include "remote/base64decodetostring.h"

namespace base64Decode {

int valueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace base64Decode

std::string base64DecodeToString(const char *text, int length)
{
    std::string out;
    if (!text)
        return out;
    int group[4] = {0, 0, 0, 0};
    int filled = 0;
    for (int i = 0; i < length && text[i] != '\0'; ++i) {
        const char c = text[i];
        if (c == '=') {
            const bool hasNext = i + 1 < length && text[i + 1] != '\0';
            if (filled == 1 && hasNext && text[i + 1] != '=')
                return std::string();
            continue;
        }
        const int value = base64Decode::valueOf(c);
        if (value < 0)
            continue;
        group[filled++] = value;
        if (filled == 4) {
            out.push_back(char((group[0] << 2) | (group[1] >> 4)));
            out.push_back(char(((group[1] & 0xF) << 4) | (group[2] >> 2)));
            out.push_back(char(((group[2] & 0x3) << 6) | group[3]));
            filled = 0;
        }
    }
    if (filled >= 2)
        out.push_back(char((group[0] << 2) | (group[1] >> 4)));
    if (filled == 3)
        out.push_back(char(((group[1] & 0xF) << 4) | (group[2] >> 2)));
    return out;
}

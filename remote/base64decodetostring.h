#pragma once

#include <string>

// Decodes standard base64 (RFC 4648) from at most length characters of text,
// stopping at a NUL. Characters outside the alphabet are skipped; "=" is
// skipped too, except that one alphabet character of a group followed by "="
// and then a character other than "=" makes the whole result empty. A
// trailing group of two or three characters gives one or two bytes.
std::string base64DecodeToString(const char *text, int length);

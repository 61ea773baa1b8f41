#pragma once

// Standard base64 of RFC 4648: padded with "=", no line breaks.

#include <cstddef>
#include <string>

namespace curvebox {

std::size_t base64EncodedLength(std::size_t byteCount);

std::string encodeBase64(const std::string &bytes);

// Accepts only texts whose length is a multiple of 4 and made of the alphabet
// and "=". A "=" reads as zero bits wherever it stands; the decoded length is
// 3 per group, less one for a final "=" and one more for "==". On failure out
// is emptied.
bool decodeBase64(const std::string &text, std::string &out);

} // namespace curvebox

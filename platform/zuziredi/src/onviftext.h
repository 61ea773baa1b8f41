#pragma once

// Texts of a camera copied into the library's fixed record fields. A camera
// names its model, firmware and the like in UTF-8 of any length; a field cut
// inside a character would hand the client an invalid sequence.

#include <cstddef>
#include <string>

namespace zuziredi {

// The longest prefix of text, at most limit bytes, that ends on a character
// boundary (a cut never leaves a lead byte without all its continuations).
size_t utf8CutLength(const std::string &text, size_t limit);

// Copies text into a field of size bytes (size > 0), always NUL-terminated,
// cut on a character boundary.
void copyTextField(char *field, size_t size, const std::string &text);

template<size_t N>
void copyTextField(char (&field)[N], const std::string &text)
{
    copyTextField(field, N, text);
}

} // namespace zuziredi

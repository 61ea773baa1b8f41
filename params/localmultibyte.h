#pragma once

#include <string>

// A UTF-8 path in the local multi-byte code page, as the file functions take
// it. Here the file functions take UTF-8, so the text comes back unchanged up
// to its first NUL.
std::string utf8ToLocalMultiByte(const std::string &utf8);

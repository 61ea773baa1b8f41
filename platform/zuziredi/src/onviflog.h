#pragma once

// Warning lines of the library on stderr, "ZUZiredi64: " first. Callers never
// pass credentials, nonces or addresses with user information.
namespace zuziredi {

void onvifWarning(const char *format, ...) __attribute__((format(printf, 1, 2)));

} // namespace zuziredi

#pragma once

// Diagnostics of the network library on standard error. Never pass a secret
// (password, token, cookie) to it.
void ktnetLog(const char *format, ...) __attribute__((format(printf, 1, 2)));

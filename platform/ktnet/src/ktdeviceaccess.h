#pragma once

#include "ktnettiming.h"

#include <string>

// The device a session of the library speaks to, the credentials it logs in
// with and the time-outs it keeps: what a login hands to the media sessions
// it starts. The password is wiped from memory with the record.
struct KtDeviceAccess
{
    std::string host;
    int port = 0;
    std::string user;
    std::string password;
    KtNetTiming timing;

    KtDeviceAccess() = default;
    KtDeviceAccess(const KtDeviceAccess &) = default;
    KtDeviceAccess(KtDeviceAccess &&) = default;
    KtDeviceAccess &operator=(const KtDeviceAccess &) = default;
    KtDeviceAccess &operator=(KtDeviceAccess &&) = default;
    ~KtDeviceAccess();
};

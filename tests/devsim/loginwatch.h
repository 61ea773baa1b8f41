#pragma once

// The statuses of one login of the network library and the thread it
// reports on. A login started into the watch (its handle set) ends with the
// watch: it never reports into a watch that is gone.

#include "statusrecorder.h"

#include <ktnet/ktnet.h>

#include <mutex>
#include <thread>

struct LoginWatch
{
    LoginWatch() = default;
    LoginWatch(const LoginWatch &) = delete;
    LoginWatch &operator=(const LoginWatch &) = delete;
    ~LoginWatch()
    {
        if (handle != 0)
            KTNetConnectionStop(&handle);
    }

    static void onStatus(int32_t status, const char *deviceInfo, const char *channelInfo, void *user)
    {
        auto *watch = static_cast<LoginWatch *>(user);
        {
            std::lock_guard<std::mutex> lock(watch->mutex);
            watch->thread = std::this_thread::get_id();
        }
        watch->statuses.add(status, deviceInfo, channelInfo);
    }

    std::thread::id loginThread()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return thread;
    }

    StatusRecorder statuses;
    std::mutex mutex;
    std::thread::id thread;
    KTNetHandle handle = 0;
};

#pragma once

// What the wrapper's ThreadSanitizer stress programs share: waiting for a
// condition, logins to the simulated device, the libraries' start, the
// windows the sessions play into, worker threads run while the GUI thread
// paints, and the settling time after the logouts.

#include "sdk/wrapper_api.h"

#include <ktnet/ktnet.h>
#include <ktplay/ktplay.h>

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace stressharness {

// True once `condition` holds, looked at every `stepMs`; false after `timeoutMs`.
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs, int stepMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
    }
    return true;
}

// Whether a login reported "success".
class StatusWord
{
public:
    static void received(const char *json, void *user)
    {
        const QJsonObject object = QJsonDocument::fromJson(QByteArray(json)).object();
        if (object.value(QStringLiteral("status")).toString() == QLatin1String("success"))
            static_cast<StatusWord *>(user)->success = true;
    }
    std::atomic<bool> success{false};
};

// A connection logged in as "admin" to the device at `port` on this machine;
// null when the login did not succeed within 20 s (looked at every `stepMs`).
inline void *loggedInConnection(int port, const char *password, int stepMs)
{
    void *connection = wrapperCreateConnection();
    StatusWord word;
    const QJsonObject request{{"ip or id", "127.0.0.1"}, {"media port", port}, {"user", "admin"},
                              {"password", password}};
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    LoginCallRecord login{connection, text.constData(), StatusWord::received, nullptr, nullptr, &word};
    if (wrapperLogin(&login) != 0 || !waitFor([&] { return word.success.load(); }, 20000, stepMs)) {
        wrapperDestroyConnection(connection);
        return nullptr;
    }
    return connection;
}

// The network and play libraries and the wrapper started.
inline bool startLibraries()
{
    return KTNetInit() == 0 && KTPlayInitPlayLib(4, 0, 0) == 0 && wrapperInit("{}") == 0;
}

// `count` windows of `width` by `height` side by side, `step` apart, shown.
inline std::vector<std::unique_ptr<QWidget>> showWindows(int count, int width, int height, int step)
{
    std::vector<std::unique_ptr<QWidget>> windows;
    for (int i = 0; i < count; ++i) {
        auto widget = std::make_unique<QWidget>();
        widget->resize(width, height);
        widget->move(step * i, 0);
        widget->winId();
        widget->show();
        windows.push_back(std::move(widget));
    }
    return windows;
}

// Runs `work` on a thread for each window, handing it its index and the
// window's id, while the GUI thread paints the windows; returns once every
// worker has finished.
inline void runWhilePainting(QApplication &app, const std::vector<std::unique_ptr<QWidget>> &windows,
                             const std::function<void(int, WId)> &work)
{
    std::atomic<int> running{int(windows.size())};
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const WId window = windows[i]->winId();
        workers.emplace_back([&, i, window] {
            work(int(i), window);
            --running;
        });
    }
    while (running.load() > 0)
        app.processEvents(QEventLoop::AllEvents, 20);
    for (std::thread &worker : workers)
        worker.join();
}

// Lets the GUI thread run what the windows still have queued for `ms`.
inline void settle(QApplication &app, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until)
        app.processEvents(QEventLoop::AllEvents, 20);
}

} // namespace stressharness

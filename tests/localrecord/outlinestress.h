#pragma once

// What the two outline stresses share: three player threads that draw a
// playback's outline through the device layer's local-playback registry with
// the real draw step, a drawing stand-in that counts every outline and every
// torn one (for a playback that is not the open one, a receiver that is gone,
// or a box outside the picture), and the opening and closing of a playback as
// the GUI thread does it. Each stress says how its window publishes.

#include "comm/devregistry.h"
#include "core/model_servicelocator.h"
#include "localrecord/playback/widget_localplayback_video.h"
#include "sdk/wrapper_api.h"

#include <QObject>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

// The device layer names these two of the client; nothing here reaches them.
KTEquipmentModel *Model_ServiceLocator::getEquipmentModel() { return nullptr; }
KTUser *Model_ServiceLocator::getCurrentUser() { return nullptr; }

namespace OutlineStress {

inline std::atomic<long> drawn{0};
inline std::atomic<long> torn{0};
inline std::atomic<void *> openSession{nullptr};

// Drawn only for the playback that is open, with the vendor type it was
// published with, inside the picture.
inline int countingDrawRect(int vendorType, void *session, WrapperDrawColor, const void *shape, int value)
{
    ++drawn;
    const auto *box = static_cast<const PlaybackSelectionOverlay::Box *>(shape);
    if (session != openSession.load() || vendorType != 0 || value != 1)
        ++torn;
    if (box->left < 0.0f || box->top < 0.0f || box->right > 1.0f || box->bottom > 1.0f || box->left > box->right
        || box->top > box->bottom)
        ++torn;
    return 0;
}

// The window behind a receiver, with the flag its closing sets.
class StandIn : public QObject
{
public:
    std::atomic<bool> gone{false};
};

// The player threads and the registry's side of opening and closing.
class Players
{
public:
    explicit Players(Widget_LocalPlayback_Video::OverlayOf overlayOf)
    {
        for (int t = 0; t < 3; ++t) {
            m_threads.emplace_back([this, overlayOf] {
                while (!m_done.load())
                    Widget_LocalPlayback_Video::drawOutline(m_context.load(), overlayOf, &countingDrawRect);
            });
        }
    }

    // A playback of the window opens, as the n-th one.
    void *open(StandIn *window, int n)
    {
        void *session = &m_sessions[n % 2];
        auto *opened = new DevCallbackContext{window, window, nullptr, 1036, nullptr};
        openSession.store(session);
        registerLocalPlay(opened, session);
        m_context.store(opened);
        return session;
    }
    // The playback closes (its context taken out under the registry's lock),
    // then its window goes; the window has withdrawn its outline before.
    void close(StandIn *window, void *session)
    {
        releaseLocalPlay(session);
        window->gone.store(true);
        delete window;
    }

    // Stops the threads; the exit code: 0 when outlines were drawn and none was torn.
    int finish()
    {
        m_done.store(true);
        for (std::thread &thread : m_threads)
            thread.join();
        std::printf("outlines drawn %ld, torn %ld\n", drawn.load(), torn.load());
        return torn.load() != 0 || drawn.load() == 0 ? 1 : 0;
    }

private:
    int m_sessions[2] = {0, 0};
    std::atomic<void *> m_context{nullptr};
    std::atomic<bool> m_done{false};
    std::vector<std::thread> m_threads;
};

} // namespace OutlineStress

#pragma once

#include "onvifdevice.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

// An ONVIF answer that comes later: a PullMessages that waits for events, a
// snapshot drawn off the event loop. The HTTP session that took the request
// becomes its parent and holds its connection until the answer is handed
// over; whoever finishes it keeps a QPointer, so a connection that closes
// first takes it along. The answer reaches the session from the event loop,
// never from inside the call that finished it (which may be another
// session's request).
class OnvifDeferredAnswer : public QObject
{
public:
    using Handler = std::function<void(const OnvifDevice::Answer &)>;

    void setHandler(Handler handler)
    {
        m_handler = std::move(handler);
        if (m_finished)
            deliverLater();
    }

    // The first answer counts; later ones are dropped.
    void finish(const OnvifDevice::Answer &answer)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_answer = answer;
        if (m_handler)
            deliverLater();
    }

    bool isFinished() const { return m_finished; }

private:
    void deliverLater()
    {
        QTimer::singleShot(0, this, [this] {
            if (m_handler) {
                const Handler handler = std::exchange(m_handler, Handler());
                handler(m_answer);
            }
        });
    }

    Handler m_handler;
    OnvifDevice::Answer m_answer;
    bool m_finished = false;
};

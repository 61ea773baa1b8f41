#pragma once

#include "comm/devicewatch.h"

#include <QObject>

#include <functional>

class DeviceIteminfo;
class QEvent;

// One request of the built-in pages that waits on the device through the
// request thread. It is the request's receiver, so that its reply finds it
// alone: once the wait has ended, by the reply, at a loss or at the
// time-out, the object goes and a reply after that reaches nobody.
class WebPageRequest : public QObject
{
    Q_OBJECT
public:
    using Answered = std::function<void(QEvent *reply)>;
    using Failed = std::function<void(DeviceFailure failure)>;

    // Starts the wait at once: a session that is not there fails it right
    // after the caller's own steps, as a later loss would.
    WebPageRequest(QObject *parent, DeviceIteminfo *session, int timeoutMs, Answered answered, Failed failed);

    bool isWaiting() const { return m_wait.isWaiting(); }
    int timeoutMs() const { return m_wait.timeoutMs(); }

protected:
    void customEvent(QEvent *event) override;

private:
    DeviceReplyWait m_wait;
    Answered m_answered;
    Failed m_failed;
};

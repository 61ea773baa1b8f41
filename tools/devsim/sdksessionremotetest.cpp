// Remote tests and commands of a logged-in client: answered with the reply
// record of the test type, after a scripted delay, or never.
#include "sdksession.h"

#include "devsimlogging.h"
#include "remotetests.h"
#include "simdevice.h"

#include <messages.h>
#include <remotetestwire.h>

#include <QTimer>

namespace {

// Marks the timer holding back a test's reply with the test's request id.
const char kPendingTestProperty[] = "remoteTestRequest";

} // namespace

void SdkSession::handleRemoteTest(const devsim::Frame &frame)
{
    devsim::RemoteTestMessage request;
    if (frame.isJson() || !devsim::decodeRemoteTest(frame.payload, request)) {
        sendError(devsim::MsgRemoteTestReply, frame.requestId, 1, QStringLiteral("remote test does not read"));
        return;
    }
    RemoteTestDesk *desk = m_device->remoteTests();
    desk->recordRequest(request, frame.requestId);
    qCDebug(lcDevsim, "devsim: %s: remote test %d (%d bytes)", qPrintable(m_device->config().id),
            int(request.testType), int(request.record.size()));
    if (request.stopsRequest != 0) {
        // The stopped test is over: its held-back reply never leaves.
        const QList<QTimer *> timers = findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
        for (QTimer *timer : timers) {
            if (timer->property(kPendingTestProperty).toUInt() == request.stopsRequest) {
                timer->stop();
                timer->deleteLater();
            }
        }
    }
    const RemoteTestDesk::Script script = desk->scriptOf(request.testType);
    if (script.never)
        return;
    const QByteArray reply = desk->replyOf(request);
    const quint32 requestId = frame.requestId;
    if (script.delayMs <= 0) {
        sendBytes(devsim::MsgRemoteTestReply, requestId, reply);
        return;
    }
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setProperty(kPendingTestProperty, requestId);
    connect(timer, &QTimer::timeout, this, [this, timer, requestId, reply] {
        timer->deleteLater();
        if (isOpen())
            sendBytes(devsim::MsgRemoteTestReply, requestId, reply);
    });
    timer->start(script.delayMs);
}

#pragma once

#include "onvifdevice.h"

#include <QDeadlineTimer>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class OnvifDeferredAnswer;
class SimDevice;
class SoapMessage;

// The events service of devsim's ONVIF camera: pull-point subscriptions,
// each at an address of its own (/onvif/events/sub/<id>), with a bounded
// queue of notification messages. A PullMessages with nothing waiting is
// held (the HTTP answer is deferred, the event loop runs on) until a
// message comes or its timeout passes. Motion of a channel raises
// tns1:VideoSource/MotionAlarm and tns1:RuleEngine/CellMotionDetector/Motion
// to every live subscription.
class OnvifEvents : public QObject
{
public:
    static constexpr int kMaxSubscriptions = 32;
    static constexpr int kMaxQueued = 256;
    static constexpr qint64 kDefaultLifeMs = 60 * 1000;
    static constexpr qint64 kMaxLifeMs = 24 * 3600 * 1000;
    static constexpr qint64 kMaxPullTimeoutMs = 10 * 60 * 1000;
    static constexpr int kMaxMessageLimit = 1024;

    explicit OnvifEvents(SimDevice *device);
    ~OnvifEvents();

    // An operation of the events service (or of a subscription: path is the
    // address it was sent to).
    OnvifDevice::Answer operation(const SoapMessage &message, const QString &operation, const QByteArray &path);
    static bool isSubscriptionPath(const QByteArray &path);

    // A channel (from 0) whose motion state changed.
    void motionChanged(int channel, bool motion);
    // The device restarts: every subscription ends.
    void endAll();
    int liveCount();

private:
    struct Subscription
    {
        QDeadlineTimer expires;
        QStringList queue; // notification messages, oldest first
        QPointer<OnvifDeferredAnswer> waiting;
        int waitingLimit = 0;
    };

    QString address(int id) const;
    // The subscription a request names: its URL path, else its wsa:To header.
    int subscriptionOf(const SoapMessage &message, const QByteArray &path) const;
    void dropExpired();
    void end(int id);
    OnvifDevice::Answer create(const SoapMessage &message);
    OnvifDevice::Answer pull(const SoapMessage &message, int id);
    OnvifDevice::Answer renew(const SoapMessage &message, int id);
    // A PullMessages answer with up to limit messages taken from the queue.
    OnvifDevice::Answer takeMessages(int id, int limit);
    void wake(int id);
    void enqueue(int id, const QStringList &messages);
    // The two motion messages of a channel (from 0); operation "Changed" or
    // "Initialized" (the state as it is, on SetSynchronizationPoint).
    QStringList motionMessages(int channel, bool motion, const QString &operation) const;
    // An absolute xs:dateTime or a duration from now; -1 when neither.
    qint64 lifeMsOf(const QString &text) const;

    SimDevice *m_device;
    QMap<int, Subscription> m_subscriptions;
    int m_nextId = 1;
};

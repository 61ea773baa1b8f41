/*
 * Serves the ONVIF event operations of a simulated device through pull points: a client creates a
 * subscription, then pulls the messages queued for it. operation() is the way in for requests and
 * motionChanged() for events; both drop expired subscriptions first. A pull that finds nothing
 * queued is held as a deferred answer and is finished by new messages, its time-out, a newer pull
 * or the end of the subscription, whichever comes first. The subscriptions live in one map, and
 * the helpers that index it by id expect the entry to exist.
 */
#include "onvifevents.h"

#include "onvifdeferredanswer.h"
#include "onvifnames.h"
#include "onvifservicetemplates.h"
#include "onvifsoap.h"
#include "onviftemplates.h"
#include "soapmessage.h"

#include "../simdevice.h"

#include <QUrl>

#include <algorithm>

namespace {

constexpr char kSubscriptionPrefix[] = "/onvif/events/sub/";

// Only the value is escaped, so a name must already be fit for an attribute, as the literals in
// motionMessages() are.
QString simpleItem(const QString &name, const QString &value)
{
    return QStringLiteral("<tt:SimpleItem Name=\"%1\" Value=\"%2\"/>").arg(name, onviftemplates::xml(value));
}

OnvifDevice::Answer noSubscription()
{
    return onvifsoap::invalidArgument(QStringLiteral("InvalidArgVal"), QStringLiteral("no such subscription"));
}

} // namespace

OnvifEvents::OnvifEvents(SimDevice *device)
    : QObject(device)
    , m_device(device)
{
}

OnvifEvents::~OnvifEvents()
{
    // The held answers belong to their HTTP sessions, which may outlive this
    // side by a moment: their time-outs must not call back into it.
    for (const Subscription &subscription : qAsConst(m_subscriptions)) {
        // pull() makes its timer a child of the deferred answer, and the timer's callback captures
        // this object. Deleting the timers cuts that tie while leaving the answers themselves to
        // their sessions.
        if (subscription.waiting)
            qDeleteAll(subscription.waiting->findChildren<QTimer *>());
    }
}

bool OnvifEvents::isSubscriptionPath(const QByteArray &path)
{
    if (!path.startsWith(kSubscriptionPrefix))
        return false;
    // sizeof counts the terminating zero, hence the minus one. At most nine digits are taken, so
    // the largest id, 999999999, still fits the int that subscriptionOf() converts it to.
    const QByteArray id = path.mid(int(sizeof(kSubscriptionPrefix)) - 1);
    return !id.isEmpty() && id.size() <= 9 && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

QString OnvifEvents::address(int id) const
{
    return QStringLiteral("http://127.0.0.1:%1%2%3").arg(m_device->httpPort()).arg(QLatin1String(kSubscriptionPrefix)).arg(id);
}

int OnvifEvents::subscriptionOf(const SoapMessage &message, const QByteArray &path) const
{
    // The request's own path names the subscription if it can; otherwise the To header does, for a
    // client that posts to another address. Only the path of To counts, so its host and port are
    // not compared. With neither, the result is 0.
    QByteArray target = path;
    if (!isSubscriptionPath(target)) {
        const QString to = message.text(message.child(message.header(), QStringLiteral("To"),
                                                      QLatin1String(onvifns::kAddressing)));
        target = QUrl(to).path().toLatin1();
    }
    if (!isSubscriptionPath(target))
        return 0;
    return target.mid(int(sizeof(kSubscriptionPrefix)) - 1).toInt();
}

// Gives the life asked for in milliseconds, from a duration or a point in time; callers take a
// negative result as a refusal. A time without a zone is refused, as it cannot be placed on the
// device's clock. With that clock at 12:00:00Z, 12:01:00Z on the same day gives 60000, while
// 12:01:00 or 11:59:00Z gives -1.
qint64 OnvifEvents::lifeMsOf(const QString &text) const
{
    if (text.startsWith(QLatin1Char('P')))
        return onvifsoap::durationMs(text);
    const QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid() || at.timeSpec() == Qt::LocalTime)
        return -1;
    const qint64 ms = m_device->now().msecsTo(at);
    return ms > 0 ? ms : -1;
}

void OnvifEvents::dropExpired()
{
    // Nothing ends a subscription at the moment it expires; it goes when the next operation,
    // motion change or count comes by here. The ids are gathered first because end() erases from
    // the map being walked.
    QList<int> expired;
    for (auto it = m_subscriptions.cbegin(); it != m_subscriptions.cend(); ++it) {
        if (it->expires.hasExpired())
            expired.append(it.key());
    }
    for (int id : qAsConst(expired))
        end(id);
}

void OnvifEvents::end(int id)
{
    auto found = m_subscriptions.find(id);
    if (found == m_subscriptions.end())
        return;
    // The held answer is copied out before the erase, which makes found invalid, and is finished
    // only afterwards, so code run by finish() no longer finds the subscription. The waiting
    // client gets the fault for an unknown subscription, not an empty list of messages.
    const QPointer<OnvifDeferredAnswer> waiting = found->waiting;
    m_subscriptions.erase(found);
    if (waiting)
        waiting->finish(noSubscription());
}

void OnvifEvents::endAll()
{
    const QList<int> ids = m_subscriptions.keys();
    for (int id : ids)
        end(id);
}

int OnvifEvents::liveCount()
{
    dropExpired();
    return m_subscriptions.size();
}

OnvifDevice::Answer OnvifEvents::operation(const SoapMessage &message, const QString &operation, const QByteArray &path)
{
    using onviftemplates::fill;
    dropExpired();
    const QString ns = message.operationNamespace();
    if (ns == QLatin1String(onvifns::kEvents)) {
        if (operation == QLatin1String("GetServiceCapabilities"))
            return onvifsoap::soapAnswer(
                fill(onviftemplates::kServiceCapabilitiesResponse,
                     {{QStringLiteral("prefix"), QStringLiteral("tev")},
                      {QStringLiteral("capabilities"),
                       fill(onviftemplates::kEventsServiceCapabilities,
                            {{QStringLiteral("maxPullPoints"), QString::number(kMaxSubscriptions)}})}}));
        if (operation == QLatin1String("GetEventProperties"))
            return onvifsoap::soapAnswer(QString::fromUtf8(onviftemplates::kEventProperties));
        if (operation == QLatin1String("CreatePullPointSubscription"))
            return create(message);
    }
    const bool subscriptionOperation =
        (ns == QLatin1String(onvifns::kEvents)
         && (operation == QLatin1String("PullMessages") || operation == QLatin1String("SetSynchronizationPoint")))
        || (ns == QLatin1String(onvifns::kNotification)
            && (operation == QLatin1String("Renew") || operation == QLatin1String("Unsubscribe")));
    if (!subscriptionOperation)
        return onvifsoap::notSupported();
    const int id = subscriptionOf(message, path);
    // This check has to stand before the calls below: pull(), renew(), enqueue() and
    // takeMessages() index the map with operator[], which would quietly make a new subscription
    // for an unknown id.
    if (!m_subscriptions.contains(id))
        return noSubscription();
    if (operation == QLatin1String("PullMessages"))
        return pull(message, id);
    if (operation == QLatin1String("Renew"))
        return renew(message, id);
    if (operation == QLatin1String("SetSynchronizationPoint")) {
        // Queues the present motion state of the channels for this subscription alone, two
        // messages a channel, so four channels give eight. A pull being held is answered at once.
        QStringList state;
        const QList<SimChannelState> &channels = m_device->channelStates();
        for (int channel = 0; channel < channels.size(); ++channel)
            state += motionMessages(channel, channels.at(channel).motion, QStringLiteral("Initialized"));
        enqueue(id, state);
        return onvifsoap::soapAnswer(QStringLiteral("<tev:SetSynchronizationPointResponse/>"));
    }
    // Only Unsubscribe is left at this point.
    end(id);
    return onvifsoap::soapAnswer(QStringLiteral("<wsnt:UnsubscribeResponse/>"));
}

OnvifDevice::Answer OnvifEvents::create(const SoapMessage &message)
{
    // operation() has already dropped the expired ones, so only live subscriptions count against
    // the limit. The life is checked before an id is taken, so a refused request leaves nothing
    // behind.
    if (m_subscriptions.size() >= kMaxSubscriptions)
        return onvifsoap::faultAnswer(QStringLiteral("Receiver"), QStringLiteral("ter:TooManySubscriptions"),
                                      QStringLiteral("no room for another subscription"));
    const QString initial = message.textAt(message.operation(), QStringLiteral("InitialTerminationTime"));
    qint64 lifeMs = kDefaultLifeMs;
    if (!initial.isEmpty()) {
        lifeMs = lifeMsOf(initial);
        if (lifeMs < 0)
            return onvifsoap::invalidArgument(QStringLiteral("InvalidArgVal"),
                                              QStringLiteral("InitialTerminationTime is no time to come"));
    }
    const int id = m_nextId++;
    Subscription &subscription = m_subscriptions[id];
    // The life is cut to kMaxLifeMs and counted by a deadline timer, not by the device's clock, so
    // setting that clock later does not move the end. The termination time sent is now plus what
    // remains, which shows the client the shortened life and not the one it asked for.
    subscription.expires = QDeadlineTimer(qMin(lifeMs, kMaxLifeMs));
    const QDateTime now = m_device->now();
    return onvifsoap::soapAnswer(onviftemplates::fill(
        onviftemplates::kPullPointSubscription,
        {{QStringLiteral("address"), onviftemplates::xml(address(id))},
         {QStringLiteral("currentTime"), onvifsoap::dateTimeText(now)},
         {QStringLiteral("terminationTime"), onvifsoap::dateTimeText(now.addMSecs(subscription.expires.remainingTime()))}}));
}

OnvifDevice::Answer OnvifEvents::pull(const SoapMessage &message, int id)
{
    const int request = message.operation();
    const qint64 timeoutMs = onvifsoap::durationMs(message.textAt(request, QStringLiteral("Timeout")));
    bool limitOk = false;
    const int limit = message.textAt(request, QStringLiteral("MessageLimit")).toInt(&limitOk);
    // Refused before wake() is called, so a malformed pull leaves one already held undisturbed.
    if (timeoutMs < 0 || !limitOk || limit < 0)
        return onvifsoap::invalidArgument(QStringLiteral("InvalidArgVal"),
                                          QStringLiteral("PullMessages needs a Timeout and a MessageLimit"));
    Subscription &subscription = m_subscriptions[id];
    // A newer pull takes over: the one before is answered with what there is.
    wake(id);
    const int kept = qMin(limit, kMaxMessageLimit);
    // A pull is held only when nothing is queued, there is time to wait and there is room for a
    // message. With kept at 0 no message could be delivered, so waiting would gain nothing.
    if (!subscription.queue.isEmpty() || timeoutMs == 0 || kept == 0)
        return takeMessages(id, kept);

    // The HTTP session takes this object over through Answer::deferred. The timer is its child, so
    // it goes when the answer does.
    auto *deferred = new OnvifDeferredAnswer;
    auto *timer = new QTimer(deferred);
    timer->setSingleShot(true);
    // Never before the time the client asked for.
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, deferred, [this, id, deferred] {
        // The comparison with this very answer matters once a newer pull has taken over: should
        // the older timer fire then, it would otherwise end the newer pull too early.
        auto found = m_subscriptions.find(id);
        if (found != m_subscriptions.end() && found->waiting == deferred)
            wake(id);
    });
    timer->start(int(qMin(timeoutMs, kMaxPullTimeoutMs)));
    subscription.waiting = deferred;
    subscription.waitingLimit = kept;
    OnvifDevice::Answer answer;
    answer.deferred = deferred;
    return answer;
}

void OnvifEvents::wake(int id)
{
    auto found = m_subscriptions.find(id);
    if (found == m_subscriptions.end() || !found->waiting)
        return;
    // The held pull is cleared before finish(), so that a call coming back here finds none and the
    // same answer is not finished twice.
    OnvifDeferredAnswer *waiting = found->waiting;
    found->waiting = nullptr;
    waiting->finish(takeMessages(id, found->waitingLimit));
}

OnvifDevice::Answer OnvifEvents::takeMessages(int id, int limit)
{
    Subscription &subscription = m_subscriptions[id];
    QString messages;
    // Oldest first: three queued and a limit of two leave one for the next pull. What is taken is
    // gone from the queue, whether or not the reply reaches the client.
    for (int taken = 0; taken < limit && !subscription.queue.isEmpty(); ++taken)
        messages += subscription.queue.takeFirst();
    const QDateTime now = m_device->now();
    return onvifsoap::soapAnswer(onviftemplates::fill(
        onviftemplates::kPullMessages,
        {{QStringLiteral("currentTime"), onvifsoap::dateTimeText(now)},
         {QStringLiteral("terminationTime"), onvifsoap::dateTimeText(now.addMSecs(subscription.expires.remainingTime()))},
         {QStringLiteral("messages"), messages}}));
}

OnvifDevice::Answer OnvifEvents::renew(const SoapMessage &message, int id)
{
    const QString text = message.textAt(message.operation(), QStringLiteral("TerminationTime"));
    const qint64 lifeMs = text.isEmpty() ? kDefaultLifeMs : lifeMsOf(text);
    if (lifeMs < 0)
        return onvifsoap::invalidArgument(QStringLiteral("InvalidArgVal"), QStringLiteral("TerminationTime is no time to come"));
    Subscription &subscription = m_subscriptions[id];
    // The new life runs from now and replaces what was left instead of adding to it, so a renewal
    // for one minute with ten left shortens the subscription. A refused time has returned above
    // with the old deadline in place.
    subscription.expires = QDeadlineTimer(qMin(lifeMs, kMaxLifeMs));
    const QDateTime now = m_device->now();
    return onvifsoap::soapAnswer(onviftemplates::fill(
        onviftemplates::kRenew,
        {{QStringLiteral("currentTime"), onvifsoap::dateTimeText(now)},
         {QStringLiteral("terminationTime"), onvifsoap::dateTimeText(now.addMSecs(subscription.expires.remainingTime()))}}));
}

QStringList OnvifEvents::motionMessages(int channel, bool motion, const QString &operation) const
{
    using onviftemplates::fill;
    // Channels count from 0 here and from 1 in the tokens, so channel 0 gives "analytics1". One
    // change makes two messages, under the motion alarm topic and the cell motion topic, with the
    // same time and state.
    const QString source = onvifsoap::sourceToken(channel + 1);
    const QString state = onvifsoap::boolText(motion);
    const QString utcTime = onvifsoap::dateTimeText(m_device->now());
    const QString alarm = fill(onviftemplates::kNotificationMessage,
                               {{QStringLiteral("topic"), QStringLiteral("tns1:VideoSource/MotionAlarm")},
                                {QStringLiteral("utcTime"), utcTime},
                                {QStringLiteral("operation"), operation},
                                {QStringLiteral("source"), simpleItem(QStringLiteral("Source"), source)},
                                {QStringLiteral("data"), simpleItem(QStringLiteral("State"), state)}});
    const QString cell = fill(onviftemplates::kNotificationMessage,
                              {{QStringLiteral("topic"), QStringLiteral("tns1:RuleEngine/CellMotionDetector/Motion")},
                               {QStringLiteral("utcTime"), utcTime},
                               {QStringLiteral("operation"), operation},
                               {QStringLiteral("source"),
                                simpleItem(QStringLiteral("VideoSourceConfigurationToken"), source)
                                    + simpleItem(QStringLiteral("VideoAnalyticsConfigurationToken"),
                                                 QStringLiteral("analytics%1").arg(channel + 1))
                                    + simpleItem(QStringLiteral("Rule"), QStringLiteral("MotionDetectorRule"))},
                               {QStringLiteral("data"), simpleItem(QStringLiteral("IsMotion"), state)}});
    return {alarm, cell};
}

void OnvifEvents::enqueue(int id, const QStringList &messages)
{
    Subscription &subscription = m_subscriptions[id];
    subscription.queue += messages;
    // A client that stopped pulling loses its oldest messages, not the device its memory.
    while (subscription.queue.size() > kMaxQueued)
        subscription.queue.removeFirst();
    // Comes after the trimming, so a held pull is served from the shortened queue; what exceeds
    // its limit waits for the next pull.
    wake(id);
}

void OnvifEvents::motionChanged(int channel, bool motion)
{
    dropExpired();
    const QStringList messages = motionMessages(channel, motion, QStringLiteral("Changed"));
    // The ids are copied so that the map is not being walked while enqueue() finishes held
    // answers. The messages are built once, so the subscriptions receive the same time stamp.
    const QList<int> ids = m_subscriptions.keys();
    for (int id : ids)
        enqueue(id, messages);
}

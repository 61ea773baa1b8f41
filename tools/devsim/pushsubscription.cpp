#include "pushsubscription.h"

#include "devsimlogging.h"
#include "simconfig.h"
#include "simdevice.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace PushSubscription {

namespace {

struct SubscriptionState
{
    QJsonObject current;
    QJsonObject lastRequest; // "data" of the last set, taken or refused
    int sets = 0;            // sets taken
    int requests = 0;        // sets received
    bool refuse = false;
};

// What a device without "push_subscribe" answers: nothing subscribed, one
// flag word per eight channels.
QJsonObject defaultSubscription(const SimDeviceConfig &config)
{
    QJsonArray zeros;
    for (int word = 0; word < (qMax(config.channels, 1) + 7) / 8; ++word)
        zeros.append(0);
    const QJsonObject flags{{QStringLiteral("ChnFlags"), zeros}};
    return QJsonObject{{QStringLiteral("MotionAlarm"), flags},
                       {QStringLiteral("IOAlarm"), flags},
                       {QStringLiteral("VideoLoss"), flags},
                       {QStringLiteral("PIRAlarm"), flags},
                       {QStringLiteral("SmartAlarm"), flags},
                       {QStringLiteral("HumanVehicle"), flags},
                       {QStringLiteral("HddAlarm"), QJsonObject{{QStringLiteral("Enable"), 1}}},
                       {QStringLiteral("LowPower"), QJsonObject{{QStringLiteral("Enable"), 0}}},
                       {QStringLiteral("FaceAlarm"), QJsonObject{{QStringLiteral("Group"), QJsonArray()}}}};
}

SubscriptionState &stateOf(SimDevice *device)
{
    static QHash<const SimDevice *, SubscriptionState> states;
    const auto found = states.find(device);
    if (found != states.end())
        return found.value();
    SubscriptionState state;
    state.current = device->config().pushSubscribe.isEmpty() ? defaultSubscription(device->config())
                                                             : device->config().pushSubscribe;
    QObject::connect(device, &QObject::destroyed, [device] { states.remove(device); });
    return states.insert(device, state).value();
}

} // namespace

bool answerJsonParam(SimDevice *device, const std::string &text, bool set, std::string &reply)
{
    const QJsonObject request = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    const QString type = request.value(QLatin1String("msgType")).toString();
    SubscriptionState &state = stateOf(device);
    QJsonObject data;
    if (!set && type == QLatin1String("getPushSubscribe")) {
        data = state.current;
    } else if (set && type == QLatin1String("setPushSubscribe")) {
        const QJsonValue wanted = request.value(QLatin1String("data"));
        ++state.requests;
        state.lastRequest = wanted.toObject();
        const bool taken = !state.refuse && wanted.isObject();
        if (taken) {
            state.current = wanted.toObject();
            ++state.sets;
        }
        data.insert(QStringLiteral("result"), taken ? QStringLiteral("success") : QStringLiteral("fail"));
    } else {
        return false;
    }
    qCDebug(lcDevsim, "devsim: %s: %s", qPrintable(device->config().id), qPrintable(type));
    reply = QJsonDocument(QJsonObject{{QStringLiteral("msgType"), type}, {QStringLiteral("data"), data}})
                .toJson(QJsonDocument::Compact)
                .toStdString();
    return true;
}

bool controlCommand(SimDevice *device, const QString &name, const QJsonObject &command, QJsonObject &reply)
{
    SubscriptionState &state = stateOf(device);
    if (name == QLatin1String("push_refuse")) {
        state.refuse = command.value(QLatin1String("on")).toBool(true);
    } else if (name != QLatin1String("push_subscription")) {
        return false;
    }
    reply.insert(QStringLiteral("subscription"), state.current);
    reply.insert(QStringLiteral("last_set"), state.lastRequest);
    reply.insert(QStringLiteral("sets"), state.sets);
    reply.insert(QStringLiteral("requests"), state.requests);
    reply.insert(QStringLiteral("refuse"), state.refuse);
    return true;
}

} // namespace PushSubscription

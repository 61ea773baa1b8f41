#pragma once

#include <QJsonObject>
#include <QString>

#include <string>

class SimDevice;

// The device's alarm push subscription (configuration key "push_subscribe"):
// per alarm kind, the channels whose alarms the device pushes to clients.
// Read with the asynchronous JSON request "getPushSubscribe", replaced by
// "setPushSubscribe"; the controls read it back and make the device refuse
// the sets.
namespace PushSubscription {

// "getPushSubscribe" (a query) and "setPushSubscribe" (a set); false for any
// other request text.
bool answerJsonParam(SimDevice *device, const std::string &text, bool set, std::string &reply);

// The control commands "push_subscription" and "push_refuse"; false when name
// is neither.
bool controlCommand(SimDevice *device, const QString &name, const QJsonObject &command, QJsonObject &reply);

} // namespace PushSubscription

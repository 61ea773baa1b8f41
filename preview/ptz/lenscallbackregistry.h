#pragma once

#include <QJsonObject>
#include <QtGlobal>

#include <functional>

class QObject;

// The receivers that callbacks of a device SDK thread may reach, by token.
// The SDK is handed the token as its user value, never a receiver's address:
// a callback looks the token up and delivers while it holds the registry's
// lock, and a receiver that leaves (its destructor does) can no longer be
// reached once leave returns. Delivery must not block on the GUI thread;
// emitting a signal connected queued is what it is for.
class LensCallbackRegistry
{
public:
    // Enters the receiver and returns its token (never 0).
    static quintptr enter(QObject *receiver);
    // Once this returns, no delivery for the token runs or starts.
    static void leave(quintptr token);
    // Runs deliver with the token's receiver under the lock; false (and
    // nothing run) when the token is not entered.
    static bool reach(quintptr token, const std::function<void(QObject *)> &deliver);
    // A callback's reply text parsed as a JSON object; empty when it is
    // missing, longer than a lens reply can be, or not an object.
    static QJsonObject parseReply(const char *json);
};

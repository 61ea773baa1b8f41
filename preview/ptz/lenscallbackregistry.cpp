/*
 * Hands out counted tokens for receivers and runs deliveries under one process-wide mutex, which
 * enter, leave and reach share. Because reach keeps the mutex during the delivery, leave waits for
 * a running one to finish. parseReply touches none of that state and needs no lock.
 */
#include "preview/ptz/lenscallbackregistry.h"

#include <QByteArray>
#include <QHash>
#include <QJsonDocument>

#include <cstring>
#include <mutex>

namespace LensCallbackRegistryDetail {

struct Entries
{
    std::mutex mutex;
    QHash<quintptr, QObject *> receivers;
    quintptr lastToken = 0;
};

Entries &entries()
{
    // Built on first use; the language makes this safe when two threads arrive together.
    static Entries registry;
    return registry;
}

// Far beyond any lens reply; a longer text is not one.
constexpr size_t maxReplyBytes = 1024 * 1024;

} // namespace LensCallbackRegistryDetail

quintptr LensCallbackRegistry::enter(QObject *receiver)
{
    LensCallbackRegistryDetail::Entries &registry = LensCallbackRegistryDetail::entries();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    const quintptr token = ++registry.lastToken;
    registry.receivers.insert(token, receiver);
    return token;
}

void LensCallbackRegistry::leave(quintptr token)
{
    LensCallbackRegistryDetail::Entries &registry = LensCallbackRegistryDetail::entries();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    registry.receivers.remove(token);
}

bool LensCallbackRegistry::reach(quintptr token, const std::function<void(QObject *)> &deliver)
{
    LensCallbackRegistryDetail::Entries &registry = LensCallbackRegistryDetail::entries();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    QObject *receiver = registry.receivers.value(token, nullptr);
    if (receiver == nullptr)
        return false;
    // The mutex is not recursive: a deliver that calls enter, leave or reach would deadlock on it.
    deliver(receiver);
    return true;
}

QJsonObject LensCallbackRegistry::parseReply(const char *json)
{
    if (json == nullptr)
        return QJsonObject();
    // Looking one byte past the limit tells a text of exactly the limit, which is accepted, from a
    // longer one, without scanning an unbounded buffer. The limit also keeps the cast to int below
    // exact.
    const size_t length = strnlen(json, LensCallbackRegistryDetail::maxReplyBytes + 1);
    if (length > LensCallbackRegistryDetail::maxReplyBytes)
        return QJsonObject();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json, int(length)), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QJsonObject();
    return document.object();
}

#pragma once

// What the ONVIF adapter's tests share: a device with the callbacks of the
// device layer, logged in against the in-process fake of the ONVIF library,
// and device-information records written by their byte offsets.

#include "sdk/onvif/onvif_api.h"
#include "support/fakezuziredi.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QStringList>

#include <cstring>
#include <mutex>

namespace onvifixtures {

// What the adapter sent to one device's callbacks.
struct Received
{
    mutable std::mutex lock;
    QStringList statusTexts;
    QList<QPair<QByteArray, QByteArray>> messageList;

    static void status(const char *json, void *user)
    {
        auto *self = static_cast<Received *>(user);
        const QString text = QJsonDocument::fromJson(json).object().value("status").toString();
        const std::lock_guard<std::mutex> guard(self->lock);
        self->statusTexts.append(text);
    }
    static void message(const char *type, const char *json, void *user)
    {
        auto *self = static_cast<Received *>(user);
        const std::lock_guard<std::mutex> guard(self->lock);
        self->messageList.append(qMakePair(QByteArray(type), QByteArray(json)));
    }
    QStringList statuses() const
    {
        const std::lock_guard<std::mutex> guard(lock);
        return statusTexts;
    }
    QList<QPair<QByteArray, QByteArray>> messages() const
    {
        const std::lock_guard<std::mutex> guard(lock);
        return messageList;
    }
    void clear()
    {
        const std::lock_guard<std::mutex> guard(lock);
        statusTexts.clear();
        messageList.clear();
    }
};

inline const char *loginJson()
{
    return R"({"ip or id": "127.0.0.1", "media port": 27712, "user": "admin", "password": "Cam-Pass-1"})";
}

// One ONVIF device object's connection and its callbacks.
struct Device
{
    void *connection = onvifCreateConnection();
    Received received;
    uint64_t handle = 0;

    Device() = default;
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;
    ~Device()
    {
        if (connection)
            onvifDestroyConnection(connection);
    }
    int32_t login(const char *json = loginJson())
    {
        const LoginCallRecord call{connection, json, Received::status, Received::message, nullptr, &received};
        const int32_t result = onvifLogin(&call);
        handle = result == 0 ? fakezuziredi::lastConnection() : 0;
        return result;
    }
};

template <typename T>
void put(QByteArray &record, int offset, T value)
{
    std::memcpy(record.data() + offset, &value, sizeof value);
}

inline void putText(QByteArray &record, int offset, const QByteArray &text)
{
    std::memcpy(record.data() + offset, text.constData(), std::size_t(text.size()));
}

// A device-information record of the given channel count.
inline QByteArray deviceInfo(int channels)
{
    QByteArray record(int(sizeof(onvif_device_info)), '\0');
    record[166] = char(channels);
    return record;
}

inline QJsonObject objectOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

inline QJsonArray arrayOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

} // namespace onvifixtures

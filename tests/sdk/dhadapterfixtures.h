#pragma once

// What the Dahua adapter handed to a caller's callbacks: status texts, typed
// alarm reports and the results of searches, downloads and playbacks (a null
// text recorded as "null"). The callbacks run on the libraries' threads.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QStringList>

namespace dhfixtures {

class Received
{
public:
    static void status(const char *json, void *user)
    {
        auto *self = static_cast<Received *>(user);
        QMutexLocker locker(&self->m_mutex);
        self->m_statuses.append(QJsonDocument::fromJson(json).object().value("status").toString());
    }
    static void alarm(const char *type, const char *json, void *user)
    {
        auto *self = static_cast<Received *>(user);
        QMutexLocker locker(&self->m_mutex);
        self->m_alarms.append({QString::fromUtf8(type), QJsonDocument::fromJson(json)});
    }
    static void result(const char *json, void *user)
    {
        auto *self = static_cast<Received *>(user);
        QMutexLocker locker(&self->m_mutex);
        self->m_results.append(json ? QByteArray(json) : QByteArray("null"));
    }

    QStringList statuses()
    {
        QMutexLocker locker(&m_mutex);
        return m_statuses;
    }
    QList<QJsonDocument> alarmsOf(const QString &type)
    {
        QMutexLocker locker(&m_mutex);
        QList<QJsonDocument> matching;
        for (const auto &alarm : m_alarms) {
            if (alarm.first == type)
                matching.append(alarm.second);
        }
        return matching;
    }
    QList<QByteArray> results()
    {
        QMutexLocker locker(&m_mutex);
        return m_results;
    }

private:
    QMutex m_mutex;
    QStringList m_statuses;
    QList<QPair<QString, QJsonDocument>> m_alarms;
    QList<QByteArray> m_results;
};

} // namespace dhfixtures

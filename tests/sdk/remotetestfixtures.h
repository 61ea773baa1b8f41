#pragma once

// Hand-written remote test records for the wrapper's tests: a record of a
// size, all zero, with the bytes a test names; and the receiver of the
// results the wrapper reports.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>

#include <cstdint>

namespace remotetestfixtures {

class Bytes
{
public:
    explicit Bytes(int size = 0) : m_bytes(size, '\0') {}

    Bytes &text(int at, const QByteArray &text)
    {
        m_bytes.replace(at, text.size(), text);
        return *this;
    }
    Bytes &le(int at, quint64 value, int width)
    {
        for (int i = 0; i < width; ++i)
            m_bytes[at + i] = char((value >> (8 * i)) & 0xff);
        return *this;
    }
    Bytes &fill(int at, int count, char byte)
    {
        m_bytes.replace(at, count, QByteArray(count, byte));
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }
    operator QByteArray() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The record as devsim lists it: hex, each byte of a password field "**".
inline QString listedHex(const QByteArray &record, const QList<QPair<int, int>> &passwordFields = {})
{
    QString hex = QString::fromLatin1(record.toHex());
    for (const auto &field : passwordFields)
        hex.replace(2 * field.first, 2 * field.second, QString(2 * field.second, QLatin1Char('*')));
    return hex;
}

// The results a connection's remote-test callback received.
struct Results
{
    struct Result
    {
        int code = 0;
        QByteArray text;
        QJsonObject object() const { return QJsonDocument::fromJson(text).object(); }
    };

    static void received(int32_t code, const char *json, void *user)
    {
        auto *results = static_cast<Results *>(user);
        QMutexLocker locker(&results->mutex);
        results->all.append(Result{code, QByteArray(json ? json : "")});
    }
    QList<Result> taken()
    {
        QMutexLocker locker(&mutex);
        return all;
    }
    int count()
    {
        QMutexLocker locker(&mutex);
        return all.size();
    }

    QMutex mutex;
    QList<Result> all;
};

inline QJsonObject objectOf(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace remotetestfixtures

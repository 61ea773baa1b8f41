#pragma once

// What the wrapper's tests against the library fakes share: a log folder
// named by a "KTNet.ini", a login without callbacks, the receiver of the
// texts the wrapper hands to a caller's callbacks, and a gate that holds the
// caller's callback inside a report so that a stop, release, delete or logout
// can be raced against it.

#include "sdk/maker/wrapper_log.h"
#include "sdk/wrapper_api.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSemaphore>
#include <QStringList>
#include <QTest>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace wrapperfixtures {

inline const QByteArray kLogin = R"({"ip or id":"10.0.0.5","media port":9000,"user":"admin","password":"secret"})";

// Writes a "KTNet.ini" into `folder` that puts the log there and opens the
// wrapper's log from it.
inline bool openLog(const QString &folder)
{
    QFile ini(QDir(folder).filePath("KTNet.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    ini.write("log_path=" + QFile::encodeName(folder) + "/x\n");
    ini.close();
    return wrapperlog::openFromIni(folder, folder);
}

inline QByteArray logLines()
{
    QFile log(wrapperlog::path());
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

// Logs `connection` in with kLogin and no callbacks; the login's result.
inline int logIn(void *connection)
{
    LoginCallRecord call{connection, kLogin.constData(), nullptr, nullptr, nullptr, nullptr};
    return wrapperLogin(&call);
}

// A pointer and a 32-bit value as a record holds them (this machine's order).
inline QByteArray pointerBytes(const void *pointer)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(pointer);
    return QByteArray(reinterpret_cast<const char *>(&value), 8);
}

inline QByteArray u32Bytes(uint32_t value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), 4);
}

// The bytes of a record that no field of `fields` (offset, width) covers.
inline QByteArray uncoveredBytes(const QByteArray &record, const QList<QPair<int, int>> &fields)
{
    QByteArray rest = record;
    for (const auto &field : fields)
        rest.replace(field.first, field.second, QByteArray(field.second, '\0'));
    return rest;
}

// What the caller's callbacks received: the status texts (a null text is kept
// as "<null>" by receive) and the zoom reports.
struct Received
{
    std::mutex mutex;
    QByteArrayList texts;
    QByteArrayList zooms;
    std::atomic<int> count{0};

    void append(const QByteArray &text)
    {
        const std::lock_guard<std::mutex> guard(mutex);
        texts.append(text);
        ++count;
    }
    void clear()
    {
        const std::lock_guard<std::mutex> guard(mutex);
        texts.clear();
        zooms.clear();
        count = 0;
    }
    QByteArrayList all()
    {
        const std::lock_guard<std::mutex> guard(mutex);
        return texts;
    }
    QList<QJsonObject> objects()
    {
        QList<QJsonObject> objects;
        for (const QByteArray &text : all()) {
            if (text != "<null>")
                objects << QJsonDocument::fromJson(text).object();
        }
        return objects;
    }
    // The "status" word of every text.
    QStringList words()
    {
        QStringList words;
        for (const QByteArray &text : all())
            words << QJsonDocument::fromJson(text).object().value("status").toString();
        return words;
    }
    int nulls()
    {
        return all().count("<null>");
    }
};

inline Received g_received;

// The gate: while a test sets them, a callback passing it signals
// g_statusEntered and then waits on g_blockStatus.
inline QSemaphore *g_statusEntered = nullptr;
inline QSemaphore *g_blockStatus = nullptr;

inline void passStatusGate()
{
    if (QSemaphore *entered = g_statusEntered)
        entered->release();
    if (QSemaphore *block = g_blockStatus)
        block->acquire();
}

// A status callback that passes the gate.
inline void statusReceived(const char *json, void *user)
{
    passStatusGate();
    static_cast<Received *>(user)->append(QByteArray(json));
}

// A text callback; a null text is kept as "<null>".
inline void receive(const char *text, void *user)
{
    static_cast<Received *>(user)->append(text ? QByteArray(text) : QByteArray("<null>"));
}

// receive behind the gate.
inline void blockingReceive(const char *text, void *user)
{
    passStatusGate();
    receive(text, user);
}

inline void zoomReceived(const char *json, void *user)
{
    auto *received = static_cast<Received *>(user);
    const std::lock_guard<std::mutex> guard(received->mutex);
    received->zooms.append(QByteArray(json));
}

// Holds the caller's callback in the first report that `report` sets off and
// meanwhile runs `end` (a stop, release, delete or logout) on a thread of its
// own. True when the report reached the gate and `end` had still not returned
// `waitMs` later; it returns once `end` has returned, with the gate open
// again. A report that does not reach the gate within 5 s runs no `end`.
inline bool endWaitsForRunningReport(const std::function<void()> &report, const std::function<void()> &end,
                                     int waitMs = 50)
{
    QSemaphore entered;
    QSemaphore block;
    g_statusEntered = &entered;
    g_blockStatus = &block;
    report();
    bool waited = false;
    if (entered.tryAcquire(1, 5000)) {
        std::atomic<bool> ended{false};
        std::thread caller([&] {
            end();
            ended = true;
        });
        QTest::qWait(waitMs);
        waited = !ended;
        g_statusEntered = nullptr;
        g_blockStatus = nullptr;
        // The held report, and any that had already reached the gate.
        block.release(16);
        caller.join();
    }
    g_statusEntered = nullptr;
    g_blockStatus = nullptr;
    return waited;
}

} // namespace wrapperfixtures

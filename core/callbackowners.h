#pragma once

#include <QHash>
#include <QMutex>

#include <atomic>

// The objects that wait for device callbacks, by a serial that the callback
// carries as its user value. The callback runs on a device thread and looks
// its owner up under the table's lock; once the owner removed its serial
// (its request ended, or it went), a late callback finds nothing. Serials
// are unique within one table.
template <typename Owner>
struct CallbackOwners
{
    QMutex mutex;
    QHash<quint64, Owner *> owners;

    quint64 nextSerial() { return ++m_lastSerial; }

private:
    std::atomic<quint64> m_lastSerial{0};
};

/*
 * Keeps two process-wide sets of addresses, one for title bars and one for drag records, and
 * answers whether an address is in them. A record is registered, encoded into the drag payload and
 * looked up again by decodeRecord at the drop. The sets own nothing.
 */
#include "app/tabdragregistry.h"

#include <QDataStream>
#include <QIODevice>
#include <QSet>

namespace {

QSet<const QObject *> &liveTitleBars()
{
    static QSet<const QObject *> bars;
    return bars;
}

QSet<void *> &liveDragRecords()
{
    static QSet<void *> records;
    return records;
}

} // namespace

namespace TabDragRegistry {

void registerTitleBar(const QObject *titleBar)
{
    liveTitleBars().insert(titleBar);
}

void unregisterTitleBar(const QObject *titleBar)
{
    liveTitleBars().remove(titleBar);
}

bool isLiveTitleBar(const QObject *object)
{
    return object && liveTitleBars().contains(object);
}

void registerDragRecord(void *record)
{
    liveDragRecords().insert(record);
}

// Has to be called before the record's memory is freed; otherwise a new object at the same address
// would pass for the old record.
void unregisterDragRecord(void *record)
{
    liveDragRecords().remove(record);
}

bool isLiveDragRecord(const void *record)
{
    // The cast only matches the element type of the set; the record is not accessed.
    return record && liveDragRecords().contains(const_cast<void *>(record));
}

QByteArray encodeRecord(const void *record)
{
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    // Widened to 64 bits, so that the payload has 8 bytes on 32-bit platforms too, the size
    // decodeRecord insists on.
    stream << quint64(reinterpret_cast<quintptr>(record));
    return payload;
}

void *decodeRecord(const QByteArray &payload)
{
    if (payload.size() != 8)
        return nullptr;
    QDataStream stream(payload);
    quint64 address = 0;
    stream >> address;
    // Compare as a number first: an address that is not a live record is never
    // turned into a pointer that anyone follows.
    for (void *record : liveDragRecords()) {
        // The pointer returned is the one stored in the set, not one made from the payload.
        if (quint64(reinterpret_cast<quintptr>(record)) == address)
            return record;
    }
    return nullptr;
}

} // namespace TabDragRegistry

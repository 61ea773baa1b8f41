#pragma once

#include <QByteArray>

class QObject;

// The tab drag payload names a drag record by its in-process address. Only
// title bars and drag records that are alive in this process are trusted: a
// drop is taken only from one of our own title bars and only for a record that
// still exists.
namespace TabDragRegistry {

void registerTitleBar(const QObject *titleBar);
void unregisterTitleBar(const QObject *titleBar);
bool isLiveTitleBar(const QObject *object);

void registerDragRecord(void *record);
void unregisterDragRecord(void *record);
bool isLiveDragRecord(const void *record);

// The 8 bytes of the record's address, as the drag carries them.
QByteArray encodeRecord(const void *record);

// The record named by the payload when it is a live record, else null.
void *decodeRecord(const QByteArray &payload);

} // namespace TabDragRegistry

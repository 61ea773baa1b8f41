#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The leave types and their sub-types are one piece of the attendance rules:
// a rewrite that stopped between clearing them and writing them back would
// lose every leave type. This replaces both tables of "base" in one task and
// one transaction.
namespace AttendanceLeaveDataStore {

// Waits for the rewrite. False, with both tables as they were, when a
// statement failed or "base" is not open.
bool replaceLeaveData(const QStringList &leaveTypes, const QMap<QString, QStringList> &subTypes);

} // namespace AttendanceLeaveDataStore

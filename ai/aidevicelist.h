#pragma once

#include <QList>
#include <QString>

#include <functional>

class DeviceIteminfo;
class QListWidget;
class QListWidgetItem;

// The device list that the AI tabs of the AI configuration window share: the
// recorders a tab works on, one row each, in ascending device ID, with the
// icon of the device's group and the device ID kept whole in the row.
namespace AiDeviceList {

// The item data role that keeps a row's whole 64-bit device ID (0 for a row
// that names no device).
constexpr int DeviceIdRole = 0x0100 + 1; // Qt::UserRole + 1

// The devices of the device model in ascending device ID. Tests replace the
// source; an empty source restores the device model.
using DeviceSource = std::function<QList<DeviceIteminfo *>()>;
void setDeviceSource(DeviceSource source);
QList<DeviceIteminfo *> devices();
// The device of the source with this ID; null for 0 or an ID the source lacks.
DeviceIteminfo *deviceById(quint64 id);

// Fills the list with a row for every device the predicate takes. With
// markOffline a device that is not logged in gets the offline group icon and
// a row that names no device; without it every row gets the online icon and
// its device.
void fill(QListWidget *list, const std::function<bool(const DeviceIteminfo *)> &qualifies, bool markOffline);
// Makes the first row that reads name the current one. False when no row
// does (the device has left the list).
bool selectNamed(QListWidget *list, const QString &name);
// The device ID a row names (0 for none).
quint64 deviceIdOf(const QListWidgetItem *item);
// The session is logged in and its login status counts as online.
bool isLoggedIn(const DeviceIteminfo *dev);

} // namespace AiDeviceList

#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class SimDevice;

// The occupancy engine of a device with "occupancy" in its configuration,
// on its HTTP side ("/API/AI/Scenario/CC/..."), on its face report channels
// (a report of kind 6 for every counted crossing) and on the control port.
namespace DeviceOccupancy {

// Whether the device answers this path from its engine.
bool servesPath(SimDevice *device, const QByteArray &path);
// false for a path the engine does not serve (or a device without one).
bool answerHttp(SimDevice *device, const QByteArray &path, const QByteArray &body, int &status, QByteArray &reply);
// Lists a request that a scripted answer takes instead of the engine.
void noteRequest(SimDevice *device, const QByteArray &path, const QByteArray &body);

// The control commands occupancy, occupancy_cross, occupancy_history and
// occupancy_config;
// false for another command.
bool controlCommand(SimDevice *device, const QString &name, const QJsonObject &command, QJsonObject &reply);

} // namespace DeviceOccupancy

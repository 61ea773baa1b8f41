#pragma once

#include "simchannelstate.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

struct SimDeviceConfig;

// The binary device messages a simulated device sends, in the records of the
// network library's message header: built from the device's configuration,
// the state of its channels and its clock.

// True when the device information sets GetAlarmChns: such devices send the
// long forms of their channel and alarm records.
bool sendsLongChannelRecords(const SimDeviceConfig &config);

// Message 190: one channel's state, long (616 bytes) or short (36 bytes).
QByteArray channelStateMessage(int channel, const SimChannelState &state, bool longForm, const QDateTime &now);

// Message 610: every channel's and disk's state, 2220 bytes. firmware and
// offered are the installed and the offered firmware versions.
QByteArray allStatusMessage(const SimDeviceConfig &config, const QList<SimChannelState> &channels,
                            const QString &firmware, const QString &offered, const QDateTime &now);

// Message 611: one 312-byte entry per channel, in channel order.
QByteArray channelListMessage(const SimDeviceConfig &config, const QList<SimChannelState> &channels);

// Message 615: the firmware offered, 1056 bytes.
QByteArray upgradeInfoMessage(const QString &oldVersion, const QString &newVersion, const QString &model,
                              const QString &message);

// Message 203: upgrade progress, 4 bytes.
QByteArray upgradeProgressMessage(int progress, int status);

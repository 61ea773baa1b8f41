#pragma once

#include "paramstore.h"

#include <QHash>

struct SimDeviceConfig;

// The factory records of the parameter pages, one function per family of
// pages, each in a file of its own (factoryrecords_<family>.cpp). Each adds
// its pages to `pages` from the device's configuration; ParamStore's
// factoryPages calls them all, and the configuration's "params" is laid
// over the result.
namespace factoryrecords {

using Pages = QHash<int, ParamStore::Page>;

// The number of per-channel records a page of the device holds.
int channelRecordCount(const SimDeviceConfig &config);

// Weekly schedules: alarm (716), snapshot (599) and e-mail (578) schedules.
void addSchedules(const SimDeviceConfig &config, Pages &pages);

// Channels: analogue channels (597), channel information (701) and snapshot
// settings (598), from the device's channel names, states and streams.
void addChannels(const SimDeviceConfig &config, Pages &pages);

} // namespace factoryrecords

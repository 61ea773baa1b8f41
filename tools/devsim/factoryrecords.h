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

// Intelligent analysis: face (706), goods-lost (568), human (705) and
// intrusion (725) detection, snapshot tuning (826); and the face detection's
// named default sets (873, 874), which only a default query reads.
void addAnalysis(const SimDeviceConfig &config, Pages &pages);
void addAnalysisDefaultSets(const SimDeviceConfig &config, Pages &defaults);
// Platform access (709), FTP upload (549), GB/T 28181 (722), HTTP alarm
// (804), 802.1X (819) and sensor names (818).
void addPlatform(const SimDeviceConfig &config, Pages &pages);

} // namespace factoryrecords

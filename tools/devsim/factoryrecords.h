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
// Image pages: fisheye (711), image settings (587, one-record sets placed by
// the channel word), image modes (712) and the record plan (520).
constexpr int kImageSettingsParamId = 587;
void addImage(const SimDeviceConfig &config, Pages &pages);
// Alarm linkage: abnormity alarm (517), alarm PTZ linkage (814), floodlight and siren (838).
void addAlarmLinks(const SimDeviceConfig &config, Pages &pages);
// Automatic upgrade (556), report servers (810) and the restore of defaults
// (521), whose set returns the chosen groups' pages to their factory records.
void addUpkeep(const SimDeviceConfig &config, Pages &pages);
constexpr int kRestoreDefaultsId = 521;
void restoreDefaults(const QByteArray &restoreRecord, const Pages &factory, Pages &current);
// Platform access (709), FTP upload (549), GB/T 28181 (722), HTTP alarm
// (804), 802.1X (819) and sensor names (818).
void addPlatform(const SimDeviceConfig &config, Pages &pages);
// Channels: analogue channels (597), channel information (701) and snapshot
// settings (598), from the device's channel names, states and streams.
void addChannels(const SimDeviceConfig &config, Pages &pages);
// Video: privacy covers (509), rectangles on network channels, the cover grid
// on analogue ones; audio settings (581), the zero channel (601) and the
// video outputs (807).
void addVideo(const SimDeviceConfig &config, Pages &pages);

} // namespace factoryrecords

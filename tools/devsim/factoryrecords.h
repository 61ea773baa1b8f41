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
// Cloud storage (563, 564, 805), push registration (596) and subscriptions
// (728), wireless (717), built-in switch (713) and stream protocols (589).
void addCloud(const SimDeviceConfig &config, Pages &pages);

// IP channels (530, one-record and multi-record sets placed by each record's
// channel selector), the IP devices found on the network (310, from
// "ipc_search") and the network change of a found device (848), whose set
// re-addresses the found device it names.
constexpr int kIpChannelsParamId = 530;
constexpr int kIpcSearchParamId = 310;
constexpr int kIpcNetworkParamId = 848;
void addIpChannels(const SimDeviceConfig &config, Pages &pages);
void applyIpcNetwork(const QByteArray &change, Pages &current);

// Platform access (529), SNMP (825), VPN (872), HTTPS (822, 827) and the
// certificate upload (823).
void addSecurity(const SimDeviceConfig &config, Pages &pages);
// Intelligent views: video tampering (592), meter recognition (724), the
// intelligent display flags (708), red mantle detection (726), brand 150's
// face capture (817), people counting (707), the perimeter line and zone
// rules (566, 703), the PTZ line settings (510; a one-record set is placed by
// its channel selector) and PTZ schedules (868).
constexpr int kPtzParamId = 510;
void addIntelligence(const SimDeviceConfig &config, Pages &pages);
// Recording: the smart recording schedule (585), the recording settings
// (519, a device record and one per channel) and state (702), the FTP upload
// schedule (866) and the sound alarm (861).
void addRecordPlans(const SimDeviceConfig &config, Pages &pages);
// Network: basic network (511) with IPv6 (600), RTSP (548), DDNS (512),
// e-mail servers (514, 813) and address filters (547, 863, 809).
void addNetwork(const SimDeviceConfig &config, Pages &pages);
// System pages: system information (502) and P2P information (803), disks
// (503), serial port (504), maintenance (525) and system id (558). A set of
// 502 renames the device: deviceName is what its device information shows.
constexpr int kSystemInfoParamId = 502;
void addSystem(const SimDeviceConfig &config, Pages &pages);
QString deviceName(const SimDeviceConfig &config, const ParamStore &store);
// Video: privacy covers (509), rectangles on network channels, the cover grid
// on analogue ones; audio settings (581), the zero channel (601) and the
// video outputs (807).
void addVideo(const SimDeviceConfig &config, Pages &pages);

} // namespace factoryrecords

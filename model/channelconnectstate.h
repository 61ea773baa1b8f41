#pragma once

// What a channel's connect status (as its device session reports it per
// channel) means for the channel's node in the tree and in the device view.
namespace ChannelConnectState {

// The device state the channel's preview status follows (0 online, 2 offline,
// 3 asleep): statuses 2 and 3 are connected, 6 asleep, every other offline.
int deviceState(int connectStatus);

// The offline value of the switch alarm status of a tree channel: only an
// offline channel is offline, an asleep one is not.
int switchAlarmOffline(int connectStatus);

// The same for a row of the device view: every status but a connected one is offline.
int deviceViewOffline(int connectStatus);

} // namespace ChannelConnectState

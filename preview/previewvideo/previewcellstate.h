#pragma once

// What a live cell says about its channel while it shows no picture, so that
// an operator tells an outage from a dark scene: the rules, apart from the
// widgets that ask them.
namespace PreviewCellState {

enum class Kind {
    // No channel: an empty cell, nothing to say.
    None,
    // The channel is there but not playing (stopped, or nothing opened).
    Idle,
    // The channel's device is not logged in.
    DeviceOffline,
    // The device is, the channel is not (the camera behind the recorder).
    ChannelOffline,
    // The channel is online and sends no video.
    VideoLoss,
    // A battery camera that sleeps.
    Asleep,
};

// What the cell knows when it asks.
struct Facts
{
    bool hasChannel = false;
    bool deviceOnline = false;
    // The device's word on the channel: 2 online, 3 connecting, 6 asleep,
    // 255 offline; -1 when it gave none.
    int connectStatus = -1;
    bool videoLoss = false;
    // The channel's preview status in the tree (0 offline, 1 online,
    // 2 playing, 3 offline while playing, 6 asleep).
    int previewStatus = 0;
};

Kind kindOf(const Facts &facts);

// The UI text id of the state's word; 0 when the state has none.
int textId(Kind kind);

// How the word is coloured: 0 plain, 1 a warning, 2 a fault.
int tone(Kind kind);

} // namespace PreviewCellState

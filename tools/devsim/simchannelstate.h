#pragma once

#include <QString>
#include <QtGlobal>

// What a simulated device knows of one of its channels: the states that its
// status messages (610, 611, 190) report and the name it keeps.
struct SimChannelState
{
    int connectStatus = 2; // 2 online, 3 connecting, 6 asleep, 255 offline
    bool videoLoss = false;
    bool motion = false;
    bool io = false;
    bool pir = false;
    bool smart = false;
    int record = 0;        // recording state, 0 not recording
    quint32 abilities = 0x3; // bit 0 main stream, 1 sub stream, 2 mobile stream, 26 floodlight
    QString name;

    bool operator==(const SimChannelState &other) const
    {
        return connectStatus == other.connectStatus && videoLoss == other.videoLoss && motion == other.motion
            && io == other.io && pir == other.pir && smart == other.smart && record == other.record
            && abilities == other.abilities && name == other.name;
    }
    bool operator!=(const SimChannelState &other) const { return !(*this == other); }
};

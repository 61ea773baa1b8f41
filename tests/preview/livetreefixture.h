#pragma once

#include "model/treefixture.h"

#include "core/model_servicelocator.h"
#include "model/kttreemodel.h"

// The live page's tree as the tests of its drag sources use it: the devices
// group with a recorder node and its channels, and custom groups beside it.
namespace LiveTreeFixture {

enum : qulonglong {
    RecorderGroup = 10,
    LobbyGroup = 20,  // custom, holds channels
    YardGroup = 21,   // custom, empty
    FloorsGroup = 22, // custom, holds groups
    EastGroup = 23,   // custom, below Floors
    GateChannel = 100,
    HallChannel = 101,
    DoorChannel = 200,
    DeskChannel = 201
};

inline void load(ktTreeModel &model)
{
    TreeFixture::load(model,
                      {{1, QStringLiteral("devices"), 0, 1},
                       {2, QStringLiteral("custom"), 0, 2},
                       {RecorderGroup, QStringLiteral("NVR"), 1, 1},
                       {LobbyGroup, QStringLiteral("Lobby"), 2, 2},
                       {YardGroup, QStringLiteral("Yard"), 2, 2},
                       {FloorsGroup, QStringLiteral("Floors"), 2, 2},
                       {EastGroup, QStringLiteral("East"), FloorsGroup, 2}},
                      {{GateChannel, QStringLiteral("Gate"), RecorderGroup, 1, 0},
                       {HallChannel, QStringLiteral("Hall"), RecorderGroup, 1, 1},
                       {DoorChannel, QStringLiteral("Door"), LobbyGroup, 1, 0},
                       {DeskChannel, QStringLiteral("Desk"), LobbyGroup, 1, 1}});
}

} // namespace LiveTreeFixture

#pragma once

#include <QtGlobal>

// What one cell of a saved view shows: the channel's record id and its stream
// (0 main, 1 sub, 2 mobile).
struct ViewCellChannel
{
    quint64 channelId = 0;
    quint64 streamType = 0;
};

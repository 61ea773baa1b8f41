#pragma once

#include <QtGlobal>

class Widget_Playback;

// The user value of one record search: handed to the device layer when the
// search starts and returned with each of its result events.
struct RecSearchContext
{
    Widget_Playback *receiver = nullptr;
    qint64 windowIndex = -1;
    quint64 channelKey = 0;
};

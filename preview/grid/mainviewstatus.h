#pragma once

#include <QList>
#include <QtGlobal>

// One video cell of a saved live view: the channel it showed and how.
struct StreamStatus
{
    qint64 groupChannelID = 0;
    int videoIndex = 0;
    int isCurSelected = 0;
    int isSoundOn = 0;
};

// The saved state of one live view: its split layout, the page of cells shown
// and the cells that held a channel, in cell order.
struct MainViewStatus
{
    bool isFullScreen = false;
    int screenIndex = 0;
    int screenBeginIndex = 0;
    int isScreenEnlarge = 0;
    int autoSwitchInterval = 0;
    int autoSwitchIndependent = 0;
    int autoSwitchIsOn = 0;
    QList<StreamStatus> stream_status;
};

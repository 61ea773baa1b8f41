#pragma once

#include <QPointer>
#include <QString>

class QSound;
class QTimer;
class alarm_modelitem;
class ktChannelData;

// What a channel's alarm linkage keeps running: its client recording and the
// timers that end the recording and the pop-up.
struct AlarmLinkState
{
    QString recordPath;
    QTimer *recordStopTimer = nullptr;
    void *previewHandle = nullptr;
    QTimer *popupTimer = nullptr;
};

// One picture to take for a channel: 1 waiting, 2 running.
struct AlarmCaptureJob
{
    int state = 1;
    QPointer<alarm_modelitem> row;
};

// One alarm sound waiting or playing; type and channel are kept as values so
// that the entry outlives its row.
struct AlarmSoundEntry
{
    QSound *sound = nullptr;
    int type = 0;
    ktChannelData *channel = nullptr;
    QPointer<alarm_modelitem> row;
};

#pragma once

#include <QObject>

// The alarm linkage settings of every channel (capture, record, pop-up, sound).
class ktChannelAlarm : public QObject
{
    Q_OBJECT
public:
    ktChannelAlarm();
    ~ktChannelAlarm() override;

    // Queues the reading of the channel alarm linkage rows; returns at once.
    void loadConfigs();
};

#pragma once

#include <QWidget>

// The local recording window: schedules and manual recording of channels.
class ktLocalRecordSchedule : public QWidget
{
    Q_OBJECT
public:
    explicit ktLocalRecordSchedule(QWidget *parent = nullptr);

    void toggleRecording();
};

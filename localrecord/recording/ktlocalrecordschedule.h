#pragma once

#include <QWidget>

class QTabWidget;
class QVBoxLayout;
class ktLocalRecManger;
class localrecordscheduleWidget;

// The local recording page: the recording manager (disks, channels, start and
// stop) and the strategy editor as two tabs. The recording hot key reaches it
// through toggleRecording.
class ktLocalRecordSchedule : public QWidget
{
    Q_OBJECT
public:
    explicit ktLocalRecordSchedule(QWidget *parent = nullptr);
    ~ktLocalRecordSchedule() override;

    // The hot key: starts every listed channel, the next press stops them.
    // Without a listed channel it only tells the operator.
    void toggleRecording();

    // The state the hot key set last; false at every opening of the page.
    bool isRecording() const { return recording; }
    ktLocalRecManger *recordManager() const { return m_recordManager; }
    localrecordscheduleWidget *strategyEditor() const { return m_strategyEditor; }
    QTabWidget *tabs() const { return tabWidget; }

private:
    QVBoxLayout *verticalLayout = nullptr;
    QTabWidget *tabWidget = nullptr;
    ktLocalRecManger *m_recordManager = nullptr;
    localrecordscheduleWidget *m_strategyEditor = nullptr;
    bool recording = false;
};

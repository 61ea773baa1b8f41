#pragma once

#include <QObject>

class QTimer;

// Takes device alarms off the device threads and hands them out on the GUI thread;
// a 500 ms timer drains its cache.
class DevMsgDistributor : public QObject
{
    Q_OBJECT
public:
    explicit DevMsgDistributor(QObject *parent = nullptr);
    ~DevMsgDistributor() override;

    // Stops and deletes the drain timer; called first at shutdown.
    void stopTimer();
    void setAlarmPopup(int on);
    // Off also drops every queued alarm sound.
    void setAlarmSoundEnabled(bool on);

    bool isDraining() const;
    int alarmPopup() const { return m_alarmPopup; }
    bool alarmSoundEnabled() const { return m_alarmSound; }

private:
    QTimer *m_drainTimer = nullptr;
    int m_alarmPopup = 0;
    bool m_alarmSound = false;
};

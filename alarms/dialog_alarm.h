#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class Dialog_AlarmBar;
class QGridLayout;

// One urgent alarm as its producer formatted it.
struct UrgentAlarmRecord
{
    QString time;
    QString deviceName;
    QString kind;
    QString details;
};

// The urgent-alarm pop-up of account mode: a small red bar that keeps the
// pending urgent alarms, at most one per device and alarm kind. There is one
// at most; it registers itself as the program-wide one while it lives.
class Dialog_Alarm : public QWidget
{
    Q_OBJECT
public:
    explicit Dialog_Alarm(QString title, QWidget *parent = nullptr);
    ~Dialog_Alarm() override;

    // The program-wide pop-up, null while there is none (device-login mode).
    static Dialog_Alarm *instance();

    // An entry of the same device and kind makes way for the new one, which
    // goes to the end.
    void appendAlarm(const UrgentAlarmRecord &record);
    QList<UrgentAlarmRecord> pendingAlarms() const;
    Dialog_AlarmBar *bar() const { return m_bar; }

public slots:
    // Forgets every pending alarm and hides the pop-up.
    void closeDialog();
    // Shows the pending alarms in a modal list; closing the list by its
    // close button acknowledges those it showed.
    void openAlarmlist();

private:
    QGridLayout *m_layout = nullptr;
    Dialog_AlarmBar *m_bar = nullptr;
    // A pending alarm keeps the serial it got when it came: the list's close
    // acknowledges the alarms it showed by it, not by their place.
    struct PendingAlarm
    {
        quint64 serial = 0;
        UrgentAlarmRecord record;
    };
    QList<PendingAlarm> m_pending;
    quint64 m_nextSerial = 1;
};

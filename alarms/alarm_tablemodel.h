#pragma once

#include <QObject>

class DeviceIteminfo;
class QStandardItemModel;
class ktChannelData;
class ktDiskWorkThreadWrap;

// The one list of received alarms, shown by the alarm dock's table. Made on
// first use and kept until exit.
class alarm_tablemodel : public QObject
{
    Q_OBJECT
public:
    static alarm_tablemodel *instance();
    ~alarm_tablemodel() override;

    QStandardItemModel *itemModel() const { return m_itemModel; }

    // Empties the list (the dock's Clear button) and sets the header again.
    void clearAlarms();
    // Shows the rows' current state again (a row's download or capture ended).
    void refreshRows();
    // Stops the capture worker at quit; false when it was still running after
    // timeoutMs (it is then left running, never destroyed).
    bool stopDiskWorker(int timeoutMs);
    bool diskWorkerRunning() const;
    // Before a channel is deleted: its alarm recording and downloads end and
    // the capture worker finishes its work for it.
    void detachChannel(ktChannelData *channel);
    // The same for every channel of a device (flag passed to the recordings).
    void detachDevice(DeviceIteminfo *device, int flag);

signals:
    void clearAllAlarmForEmap();
    void SetTableColumnWidth();

private:
    alarm_tablemodel();
    void setHeader();

    QStandardItemModel *m_itemModel = nullptr;
    // The capture worker, started with the list.
    ktDiskWorkThreadWrap *m_diskWorker = nullptr;
};

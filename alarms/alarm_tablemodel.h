#pragma once

#include <QObject>

class QStandardItemModel;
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
    // Asks the capture worker to stop at quit; false when it was still
    // running after timeoutMs. Without a worker there is nothing to wait for.
    bool stopDiskWorker(int timeoutMs);

signals:
    void clearAllAlarmForEmap();
    void SetTableColumnWidth();

private:
    alarm_tablemodel();
    void setHeader();

    QStandardItemModel *m_itemModel = nullptr;
    // The capture worker; none until local capture joins the alarm list.
    ktDiskWorkThreadWrap *m_diskWorker = nullptr;
};

#pragma once

#include <QModelIndex>
#include <QWidget>

class QStackedWidget;
class QVBoxLayout;
class Widget_StatusBottom;
class alarm_tableview;

// The alarm panel of the dock: the alarm table and the event table in a
// two-page stack above the row of alarm-kind filters.
class alarm_widget : public QWidget
{
    Q_OBJECT
public:
    explicit alarm_widget(QWidget *parent = nullptr);

    // The alarm table's column widths: 130, 260, then 130 each.
    void resetColumnWidths();

    alarm_tableview *alarmTable() const { return m_alarmTable; }
    alarm_tableview *eventTable() const { return m_eventTable; }
    QStackedWidget *pages() const { return m_stack; }
    Widget_StatusBottom *filterRow() const { return m_filterRow; }

public slots:
    void setCurrentIndex(int index);
    // Hide the filter of alarm inputs, of PIR alarms, for a device that has none.
    void SetHideIoAlarm();
    void SetHidePirAlarm();

private:
    static void setUpTable(alarm_tableview *table);

    alarm_tableview *m_alarmTable = nullptr;
    alarm_tableview *m_eventTable = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QStackedWidget *m_stack = nullptr;
    Widget_StatusBottom *m_filterRow = nullptr;
};

#pragma once

#include <QModelIndex>
#include <QWidget>

class Dialog_Base;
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

    // The alarm table's column widths: the time whole, the device 260 and
    // the others 130, each widened to fit the texts of the rows shown up to
    // a bound (420 for the device and the information, 260 for the others).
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
    // A filter box changed: the list shows the groups of the checked boxes.
    void stateChanged(int state);
    // A click on the picture cell shows the picture, on the video cell plays
    // the recording.
    void clicked(QModelIndex index);

signals:
    // The main window's player opens the alarm recording.
    void openRecordFile(const QString &path);

private:
    static void setUpTable(alarm_tableview *table);
    // Widens the text columns (of those given) to what the rows' texts need,
    // within their bounds.
    void fitColumns(int firstRow, int lastRow, int firstColumn = 1, int lastColumn = 5);
    int neededWidth(const QString &text) const;
    void showPicture(const QString &path);

    alarm_tableview *m_alarmTable = nullptr;
    alarm_tableview *m_eventTable = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QStackedWidget *m_stack = nullptr;
    Widget_StatusBottom *m_filterRow = nullptr;
};

#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QList>

class QGridLayout;
class QStandardItemModel;
class QTableView;
struct UrgentAlarmRecord;

// The list of pending urgent alarms, shown in a modal dialog when the
// urgent-alarm bar is pressed.
class AlarmListDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit AlarmListDialog(QWidget *parent = nullptr);

    void setAlarms(const QList<UrgentAlarmRecord> &alarms);
    QStandardItemModel *model() const { return m_model; }

private:
    QStandardItemModel *m_model = nullptr;
    QGridLayout *m_layout = nullptr;
    QTableView *m_table = nullptr;
};

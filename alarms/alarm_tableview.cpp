#include "alarms/alarm_tableview.h"

alarm_tableview::alarm_tableview(QWidget *parent)
    : QTableView(parent)
{
}

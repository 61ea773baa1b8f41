#include "alarms/alarm_modelitem.h"

#include "alarms/alarm_tablemodel.h"

alarm_modelitem::alarm_modelitem(QObject *parent)
    : QObject(parent)
{
}

void alarm_modelitem::setDownloadResult(QString path, bool ok)
{
    if (ok) {
        recorded = true;
        recordPath = path;
    }
    recordResult = ok;
    alarm_tablemodel::instance()->refreshRows();
}

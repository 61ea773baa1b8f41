#pragma once

#include "storage/devtime.h"

#include <QByteArray>
#include <QMetaType>
#include <QtGlobal>

// One device alarm report as the distributor hands it to the alarm list:
// the program's alarm type (15 a JSON message), the channel number on the
// device, the state (1 starts, 0 ends; for type 17 1 offline, 0 online), the
// device's time of the report and, for type 15 only, the JSON text.
struct AlarmCache
{
    int type = 0;
    quint64 chNo = 0;
    int state = 0;
    DevTime alarmTime;
    QByteArray jsonData;
};
Q_DECLARE_METATYPE(AlarmCache)

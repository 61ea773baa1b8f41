#pragma once

#include <QObject>

// Access object of the channel alarm configuration table in the "Alarm" database.
class KTChannelAlarmConfigTable : public QObject
{
    Q_OBJECT
public:
    KTChannelAlarmConfigTable();
    ~KTChannelAlarmConfigTable() override;
};

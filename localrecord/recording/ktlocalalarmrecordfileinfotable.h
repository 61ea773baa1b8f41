#pragma once

#include <QObject>

// The alarm recordings in progress, stored when they end.
class KTLocalAlarmRecordFileInfoTable : public QObject
{
    Q_OBJECT
public:
    KTLocalAlarmRecordFileInfoTable();
    ~KTLocalAlarmRecordFileInfoTable() override;

    // Stores every alarm recording still in progress and empties the map.
    void flushAll();
};

#pragma once

#include <QObject>

// The manual recordings in progress, stored when they end.
class KTLocalManualRecordFileInfoTable : public QObject
{
    Q_OBJECT
public:
    KTLocalManualRecordFileInfoTable();
    ~KTLocalManualRecordFileInfoTable() override;

    // Stores every manual recording still in progress and empties the map.
    void flushAll();
};

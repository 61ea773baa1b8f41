#pragma once

#include <QList>
#include <QObject>

class KTLocalRecordPlan;

// TAlarmAndManualSchedule of the "Local" database: the channels that have
// alarm or manual recordings. Both calls wait for the database's worker.
class ktAlarmAndManualSchedule : public QObject
{
    Q_OBJECT
public:
    explicit ktAlarmAndManualSchedule(QObject *parent = nullptr);

    // The plan's channel id and two flags; false when the insert failed.
    bool insertPlan(const KTLocalRecordPlan *plan);
    // The same insert posted: the caller goes on at once.
    void postPlan(const KTLocalRecordPlan *plan);
    // Every row as a new plan without parent appended to out; the caller owns them.
    void loadAll(QList<KTLocalRecordPlan *> &out);
};

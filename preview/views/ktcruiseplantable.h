#pragma once

#include <QList>
#include <QObject>

class KTCruisePlan;
class QSqlQuery;

// Reads and writes the tour plans (TCruisePlan) of the "base" database on its
// worker. Create one on the stack per call.
class KTCruisePlanTable : public QObject
{
    Q_OBJECT
public:
    explicit KTCruisePlanTable(QObject *parent = nullptr);

    // Appends a new record without parent for every plan, in ID order.
    void selectPlans(QList<KTCruisePlan *> &plans);
    // Stores a new plan and sets its ID; true when it got one.
    bool insertPlan(KTCruisePlan *plan);
    bool updatePlanName(KTCruisePlan *plan);
    // Queued.
    void deletePlan(qint64 planId);

    // Adds the plan table to a home made before it existed. Runs on the worker
    // inside the start-up upgrade's transaction.
    static void upgradeSchema(QSqlQuery *query);
};

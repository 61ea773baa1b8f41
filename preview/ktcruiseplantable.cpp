#include "preview/ktcruiseplantable.h"

#include "preview/ktcruiseplan.h"

KTCruisePlanTable::KTCruisePlanTable(QObject *parent) : QObject(parent) {}
void KTCruisePlanTable::selectPlans(QList<KTCruisePlan *> &) {}
bool KTCruisePlanTable::insertPlan(KTCruisePlan *) { return false; }
bool KTCruisePlanTable::updatePlanName(KTCruisePlan *) { return false; }
void KTCruisePlanTable::deletePlan(qint64) {}

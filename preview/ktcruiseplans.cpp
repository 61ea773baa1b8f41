/*
 * Refuses every plan: adding and renaming return false, deleting does nothing, and no pointer is
 * kept.
 */
#include "preview/ktcruiseplans.h"

#include "preview/ktcruiseplan.h"

KTCruisePlans::KTCruisePlans(QObject *parent)
    : QObject(parent)
{
}

KTCruisePlans::~KTCruisePlans() = default;

bool KTCruisePlans::addPlan(KTCruisePlan *) { return false; }
bool KTCruisePlans::renamePlan(KTCruisePlan *) { return false; }
void KTCruisePlans::deletePlan(qint64) {}

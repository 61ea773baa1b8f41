#include "preview/views/touringplans.h"

QMap<qint64, bool> touringPlans;

bool isPlanTouring(qint64 planId)
{
    return touringPlans.value(planId, false);
}

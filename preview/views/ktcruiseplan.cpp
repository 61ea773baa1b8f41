#include "preview/views/ktcruiseplan.h"

KTCruisePlan::KTCruisePlan(QObject *parent)
    : QObject(parent)
{
}

/*
 * Constructs a plan whose lifetime follows its QObject parent.
 */
#include "preview/ktcruiseplan.h"

KTCruisePlan::KTCruisePlan(QObject *parent)
    : QObject(parent)
{
}

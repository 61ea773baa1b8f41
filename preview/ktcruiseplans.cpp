#include "preview/ktcruiseplans.h"

KTCruisePlans::KTCruisePlans(QObject *parent)
    : QObject(parent)
{
}

KTCruisePlans::~KTCruisePlans() = default;

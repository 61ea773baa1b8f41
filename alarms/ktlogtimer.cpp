#include "alarms/ktlogtimer.h"

KTLogTimer::KTLogTimer(QObject *parent)
    : QObject(parent)
{
}

KTLogTimer::~KTLogTimer() = default;

#pragma once

#include <QMap>
#include <QtGlobal>

// Which tour plans the live page is touring now: plan ID to running. Entries
// of deleted plans stay. Not saved across runs.
extern QMap<qint64, bool> touringPlans;

// True when the table has an entry for the plan and it is set.
bool isPlanTouring(qint64 planId);

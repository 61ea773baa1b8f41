/*
 * Constructs the record; its fields keep the header's defaults.
 */
#include "model/ktlocalrecordplan.h"

KTLocalRecordPlan::KTLocalRecordPlan(QObject *parent)
    : QObject(parent)
{
}

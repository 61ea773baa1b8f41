/*
 * A QObject without a parent, so its creator must delete it; flushAll changes no state.
 */
#include "localrecord/ktlocalalarmrecordfileinfotable.h"

KTLocalAlarmRecordFileInfoTable::KTLocalAlarmRecordFileInfoTable()
    : QObject(nullptr)
{
}

KTLocalAlarmRecordFileInfoTable::~KTLocalAlarmRecordFileInfoTable() = default;

void KTLocalAlarmRecordFileInfoTable::flushAll()
{
}

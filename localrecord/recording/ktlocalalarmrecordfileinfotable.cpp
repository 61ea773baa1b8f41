#include "localrecord/recording/ktlocalalarmrecordfileinfotable.h"

KTLocalAlarmRecordFileInfoTable::KTLocalAlarmRecordFileInfoTable()
    : QObject(nullptr)
{
}

KTLocalAlarmRecordFileInfoTable::~KTLocalAlarmRecordFileInfoTable() = default;

void KTLocalAlarmRecordFileInfoTable::flushAll()
{
}

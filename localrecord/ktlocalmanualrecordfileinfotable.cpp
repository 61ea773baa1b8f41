/*
 * A parentless QObject that its creator has to delete; calling flushAll has no effect.
 */
#include "localrecord/ktlocalmanualrecordfileinfotable.h"

KTLocalManualRecordFileInfoTable::KTLocalManualRecordFileInfoTable()
    : QObject(nullptr)
{
}

KTLocalManualRecordFileInfoTable::~KTLocalManualRecordFileInfoTable() = default;

void KTLocalManualRecordFileInfoTable::flushAll()
{
}

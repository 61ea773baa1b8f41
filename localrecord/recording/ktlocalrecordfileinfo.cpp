#include "localrecord/recording/ktlocalrecordfileinfo.h"

KTLocalRecordFileInfo::KTLocalRecordFileInfo(QObject *parent)
    : QObject(parent)
{
}

KTLocalRecordFileInfo::~KTLocalRecordFileInfo() = default;

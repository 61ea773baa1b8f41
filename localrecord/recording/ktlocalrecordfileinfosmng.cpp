#include "localrecord/recording/ktlocalrecordfileinfosmng.h"

KTLocalRecordFileInfosMng::KTLocalRecordFileInfosMng(QObject *parent)
    : QObject(parent)
{
}

KTLocalRecordFileInfosMng::~KTLocalRecordFileInfosMng() = default;

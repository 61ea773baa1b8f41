// The exported record search and download functions.
#include "ktrecorddownload.h"
#include "ktrecordsearch.h"

#include <ktnet/ktnet.h>

extern "C" {

KTNetHandle KTNetAsyncQueryRecordFileByDayV1(KTNetHandle login, const RecordSearchDayRecord *request)
{
    return request ? KtRecordSearch::startDay(login, *request) : 0;
}

KTNetHandle KTNetAsyncQueryRecordFileByMonthV1(KTNetHandle login, const RecordSearchMonthRecord *request)
{
    return request ? KtRecordSearch::startMonth(login, *request) : 0;
}

int32_t KTNetAsyncQueryRecordFileStopV1(KTNetHandle login, KTNetHandle search)
{
    return KtRecordSearch::stopSearch(login, search);
}

KTNetHandle KTNetStartDownloadByFile(KTNetHandle login, const DownloadByFileRecord *request)
{
    return request ? KtRecordDownload::startByFile(login, *request) : 0;
}

KTNetHandle KTNetStartDownloadByTime(KTNetHandle login, const DownloadByTimeRecord *request)
{
    return request ? KtRecordDownload::startByTime(login, *request) : 0;
}

int32_t KTNetStopDownloadFile(KTNetHandle *download)
{
    return KtRecordDownload::stopDownload(download);
}

} // extern "C"

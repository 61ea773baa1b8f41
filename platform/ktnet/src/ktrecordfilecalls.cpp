// The exported record search and download functions.
#include <ktnet/ktnet.h>

extern "C" {

KTNetHandle KTNetAsyncQueryRecordFileByDayV1(KTNetHandle login, const RecordSearchDayRecord *request)
{
    (void)login;
    (void)request;
    return 0;
}

KTNetHandle KTNetAsyncQueryRecordFileByMonthV1(KTNetHandle login, const RecordSearchMonthRecord *request)
{
    (void)login;
    (void)request;
    return 0;
}

int32_t KTNetAsyncQueryRecordFileStopV1(KTNetHandle login, KTNetHandle search)
{
    (void)login;
    (void)search;
    return -1;
}

KTNetHandle KTNetStartDownloadByFile(KTNetHandle login, const DownloadByFileRecord *request)
{
    (void)login;
    (void)request;
    return 0;
}

KTNetHandle KTNetStartDownloadByTime(KTNetHandle login, const DownloadByTimeRecord *request)
{
    (void)login;
    (void)request;
    return 0;
}

int32_t KTNetStopDownloadFile(KTNetHandle *download)
{
    if (download)
        *download = 0;
    return -1;
}

} // extern "C"

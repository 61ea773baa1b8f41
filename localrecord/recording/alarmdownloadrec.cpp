#include "localrecord/recording/alarmdownloadrec.h"

alarmDownloadRec *alarmDownloadRec::instance()
{
    static alarmDownloadRec downloader;
    return &downloader;
}

void alarmDownloadRec::stopForDevice(DeviceIteminfo *device)
{
    if (device == nullptr || m_Device != device)
        return;
    m_Device = nullptr;
}

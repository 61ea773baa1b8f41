#include "localrecord/recording/alarmdownloadrec.h"

#include "alarms/alarm_modelitem.h"
#include "comm/deviceiteminfo.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "model/ktchanneldata.h"

alarmDownloadRec *alarmDownloadRec::instance()
{
    static alarmDownloadRec downloader;
    return &downloader;
}

alarmDownloadRec::alarmDownloadRec()
    : m_Clock([] { return QDateTime::currentDateTime(); })
{
    m_Timer.setSingleShot(true);
    connect(&m_Timer, &QTimer::timeout, this, &alarmDownloadRec::onTimeOut);
}

alarmDownloadRec::~alarmDownloadRec() = default;

bool alarmDownloadRec::addDownloadTask(ktChannelData *, QDateTime, QDateTime, alarm_modelitem *)
{
    return false;
}

void alarmDownloadRec::StopAlarmRecordForDelChannel(ktChannelData *) {}
void alarmDownloadRec::StopAlarmRecordForDelDev(DeviceIteminfo *) {}
void alarmDownloadRec::stopForDevice(DeviceIteminfo *) {}

DeviceIteminfo *alarmDownloadRec::runningDevice() const
{
    return m_Handle != nullptr ? m_Device.data() : nullptr;
}

void alarmDownloadRec::setTickInterval(int ms)
{
    m_TickMs = ms;
}

void alarmDownloadRec::setClock(std::function<QDateTime()> clock)
{
    m_Clock = std::move(clock);
}

void alarmDownloadRec::onTimeOut() {}
void alarmDownloadRec::customEvent(QEvent *) {}
bool alarmDownloadRec::startJob(AlarmDownloadJob *) { return false; }
void alarmDownloadRec::finishRunning(bool) {}
void alarmDownloadRec::stop() {}
void alarmDownloadRec::dropJob(int) {}
void alarmDownloadRec::removeJob(int) {}
void alarmDownloadRec::armTick() {}
qint64 alarmDownloadRec::elapsedMs() const { return 0; }
void alarmDownloadRec::afterCancel() {}

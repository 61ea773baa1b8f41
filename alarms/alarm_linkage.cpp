#include "alarms/alarm_tablemodel.h"

#include "alarms/alarm_modelitem.h"
#include "localrecord/recording/alarmdownloadrec.h"

#include <QMutexLocker>

// The alarm linkage of the list: pictures, alarm recordings, the pop-up and
// the alarm sound of the rows whose channel asks for them.

void alarm_tablemodel::setUpLinkage()
{
}

void alarm_tablemodel::tearDownLinkage()
{
    captureBusy(nullptr, true);
    qDeleteAll(linkStates);
    linkStates.clear();
}

AlarmLinkState *alarm_tablemodel::linkState(ktChannelData *channel)
{
    if (channel == nullptr)
        return nullptr;
    AlarmLinkState *&state = linkStates[channel];
    if (state == nullptr)
        state = new AlarmLinkState;
    return state;
}

void alarm_tablemodel::setLinkageIntervals(int recordStopMs, int popupMs, int soundPollMs)
{
    Q_UNUSED(recordStopMs)
    Q_UNUSED(popupMs)
    Q_UNUSED(soundPollMs)
}

void alarm_tablemodel::queueCapture(ktChannelData *channel, AlarmLinkState *state, alarm_modelitem *row)
{
    Q_UNUSED(channel)
    Q_UNUSED(state)
    Q_UNUSED(row)
}

void alarm_tablemodel::processAlarmCapture()
{
}

void alarm_tablemodel::captureChannel(ktChannelData *channel, QPointer<alarm_modelitem> row)
{
    Q_UNUSED(channel)
    Q_UNUSED(row)
}

void alarm_tablemodel::startAlarmRecord(ktChannelData *channel, AlarmLinkState *state, alarm_modelitem *row)
{
    Q_UNUSED(channel)
    Q_UNUSED(state)
    Q_UNUSED(row)
}

void alarm_tablemodel::endAlarmRecord(ktChannelData *channel, alarm_modelitem *row, const QDateTime &alarmStart)
{
    Q_UNUSED(channel)
    Q_UNUSED(row)
    Q_UNUSED(alarmStart)
}

void *alarm_tablemodel::openRecordStream(ktChannelData *channel)
{
    Q_UNUSED(channel)
    return nullptr;
}

QString alarm_tablemodel::beginClientRecord(ktChannelData *channel, void *handle)
{
    Q_UNUSED(channel)
    Q_UNUSED(handle)
    return QString();
}

void alarm_tablemodel::showAlarmPopup(ktChannelData *channel, AlarmLinkState *state, alarm_modelitem *row)
{
    Q_UNUSED(channel)
    Q_UNUSED(state)
    Q_UNUSED(row)
}

void alarm_tablemodel::playAlarmSound(alarm_modelitem *row, bool start)
{
    Q_UNUSED(row)
    Q_UNUSED(start)
}

void alarm_tablemodel::playNextSound()
{
}

void alarm_tablemodel::requestDeviceTime(DeviceIteminfo *session, ktChannelData *channel)
{
    Q_UNUSED(session)
    Q_UNUSED(channel)
}

QDateTime alarm_tablemodel::deviceTimeFromReply(const QJsonObject &data)
{
    Q_UNUSED(data)
    return QDateTime();
}

QDateTime alarm_tablemodel::deviceTimeFromDstSet(const QJsonObject &dstSet)
{
    Q_UNUSED(dstSet)
    return QDateTime();
}

void alarm_tablemodel::stopRecord()
{
}

void alarm_tablemodel::onTimeoutPopup()
{
}

void alarm_tablemodel::OnAllPopupPreviewStop()
{
}

void alarm_tablemodel::OnClosePopupDialog()
{
}

void alarm_tablemodel::SetDevCurTimeForRecord(int index, QJsonObject Timeobj, int res)
{
    Q_UNUSED(index)
    Q_UNUSED(Timeobj)
    Q_UNUSED(res)
}

void alarm_tablemodel::detachChannel(ktChannelData *channel)
{
    delete linkStates.take(channel);
    alarmDownloadRec::instance()->StopAlarmRecordForDelChannel(channel);
}

void alarm_tablemodel::detachDevice(DeviceIteminfo *device, int flag)
{
    Q_UNUSED(flag)
    alarmDownloadRec::instance()->StopAlarmRecordForDelDev(device);
}

bool alarm_tablemodel::captureBusy(DeviceIteminfo *device, bool all)
{
    Q_UNUSED(device)
    Q_UNUSED(all)
    QMutexLocker lock(&captureMutex);
    return false;
}

bool alarm_tablemodel::captureBusyForChannel(ktChannelData *channel)
{
    Q_UNUSED(channel)
    QMutexLocker lock(&captureMutex);
    return false;
}

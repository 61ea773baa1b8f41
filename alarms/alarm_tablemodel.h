#pragma once

#include "alarms/alarmlinkstate.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QWaitCondition>

#include <functional>

class AlarmVideoScreen;
class DeviceIteminfo;
class Dialog_Base;
class QSound;
class QTimer;
class alarm_modelitem;
class devBase;
class QStandardItemModel;
class ktChannelData;
class ktDiskWorkThreadWrap;

// The one list of received alarms, shown by the alarm dock's table. Made on
// first use and kept until exit.
class alarm_tablemodel : public QObject
{
    Q_OBJECT
public:
    static alarm_tablemodel *instance();
    ~alarm_tablemodel() override;

    QStandardItemModel *itemModel() const { return m_itemModel; }

    // Empties the list (the dock's Clear button) and sets the header again.
    void clearAlarms();
    // Shows the rows' current state again (a row's download or capture ended).
    void refreshRows();
    // Stops the capture worker at quit; false when it was still running after
    // timeoutMs (it is then left running, never destroyed).
    bool stopDiskWorker(int timeoutMs);
    bool diskWorkerRunning() const;
    // Before a channel is deleted: its alarm recording and downloads end and
    // the capture worker finishes its work for it.
    void detachChannel(ktChannelData *channel);
    // The same for every channel of a device (flag passed to the recordings).
    void detachDevice(DeviceIteminfo *device, int flag);

    // Linkage of an alarm row (called by addAlarm): client recording, picture,
    // pop-up and sound.
    void startAlarmRecord(ktChannelData *channel, AlarmLinkState *state, alarm_modelitem *row);
    void queueCapture(ktChannelData *channel, AlarmLinkState *state, alarm_modelitem *row);
    void showAlarmPopup(ktChannelData *channel, AlarmLinkState *state, alarm_modelitem *row);
    void playAlarmSound(alarm_modelitem *row, bool start);
    void playNextSound();
    // Disk worker: takes the waiting picture jobs one by one.
    void processAlarmCapture();
    void captureChannel(ktChannelData *channel, QPointer<alarm_modelitem> row);
    void *openRecordStream(ktChannelData *channel, devBase *device);
    QString beginClientRecord(ktChannelData *channel, devBase *device, void *handle);
    // Cancels the waiting picture jobs of the device (all: every job) or the
    // channel; true while one of them runs.
    bool captureBusy(DeviceIteminfo *device, bool all);
    bool captureBusyForChannel(ktChannelData *channel);

public slots:
    void stopRecord();
    void onTimeoutPopup();
    void SetDevCurTimeForRecord(int index, QJsonObject Timeobj, int res);
    void OnAllPopupPreviewStop();
    void OnClosePopupDialog();

signals:
    void clearAllAlarmForEmap();
    void SetTableColumnWidth();

private:
    alarm_tablemodel();
    void setHeader();

    QStandardItemModel *m_itemModel = nullptr;
    // The capture worker, started with the list.
    ktDiskWorkThreadWrap *m_diskWorker = nullptr;

    // --- linkage state ---
public:
    // The channel's linkage state, made on its first use.
    AlarmLinkState *linkState(ktChannelData *channel);
    bool hasLinkState(ktChannelData *channel) const { return linkStates.contains(channel); }
    // In BRAND_200 builds a channel that the device records itself gets the
    // device's recording downloaded at the alarm's end instead of a client
    // recording.
    bool recordsByDownload(ktChannelData *channel) const;
    static void setLinkIntervals(const AlarmLinkIntervals &intervals);
    static AlarmLinkIntervals linkIntervals();
    // What tests look at.
    int queuedSoundCount() const { return soundQueue.size(); }
    const AlarmSoundEntry *currentSoundEntry() const { return currentSound; }
    int captureJobCount() const;
    int timeRequestCount() const { return timeRequests.size(); }
    AlarmVideoScreen *alarmVideoScreen() const { return videoScreen; }
    Dialog_Base *alarmPopupDialog() const { return popupDialog; }

Q_SIGNALS:
    // A picture job has ended (emitted on the disk worker's thread).
    void linkCaptureEnded();

private:
    // Construction: the pop-up window and the sound poll. End: waits for a
    // running picture job and frees every linkage state.
    void makePopupWindow();
    void endLinkage();
    bool ownsOpenRecord(ktChannelData *channel, const AlarmLinkState *state) const;
    void freeLinkState(ktChannelData *channel, AlarmLinkState *state, bool bModify);
    // Waits while busy() holds, in a waiting dialog that each ended picture
    // job checks again, so the window keeps being drawn.
    void waitForCaptures(const std::function<bool()> &busy);
    void requestDeviceTime(DeviceIteminfo *session, ktChannelData *channel, AlarmTimeRequest::Kind kind);
    // The device time (invalid: none came, the local time stands in) of a
    // request, given to the recording's entry; the request is dropped.
    void deviceTimeArrived(int index, QDateTime time);
    void dropTimeRequest(int index);
    // An unfinished alarm recording of the channel is stored as it stands,
    // and the device times it still waits for are no longer awaited.
    void finishChannelRecord(ktChannelData *channel);
    void onSoundTick();
    void clearSounds();

    QHash<ktChannelData *, AlarmLinkState *> linkStates;
    QMap<ktChannelData *, AlarmCaptureJob> captureJobs;
    mutable QMutex captureMutex;
    QWaitCondition captureEnded;
    QList<AlarmSoundEntry> soundQueue;
    AlarmSoundEntry *currentSound = nullptr;
    // Sounds of entries that ended while they played: heard to their end.
    QList<QSound *> endedSounds;
    QTimer *soundTimer = nullptr;
    AlarmVideoScreen *videoScreen = nullptr;
    Dialog_Base *popupDialog = nullptr;
    int nextRequestIndex = 1000;
    QMap<int, AlarmTimeRequest> timeRequests;
    // --- end linkage state ---
};

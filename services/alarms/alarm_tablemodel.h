#pragma once

#include "services/alarms/alarmlinkstate.h"
#include "services/alarms/devmsgdistributor.h"
#include "services/deviceforgetting.h"
#include "storage/sqlstatement.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QVector>

#include <functional>

class AlarmCaptureQueue;
class AlarmVideoScreen;
class DeviceIteminfo;
class Dialog_Base;
class QSound;
class QStandardItemModel;
class QTimer;
class alarm_modelitem;
class ktChannelData;
class ktDiskWorkThreadWrap;

// The one list of received alarms, shown by the alarm dock's table. Makes a
// row per report and channel, drops repeated starts and ends without a start,
// runs the channel's alarm linkage and ends alarms whose end never comes.
// Made on first use and kept until exit; everything but the picture work runs
// on the GUI thread. Ends a device's linkage when the device list changes
// or deletes it (DeviceForgetting::AlarmLinkage).
class alarm_tablemodel : public QObject, public DeviceForgetting
{
    Q_OBJECT
public:
    // Rows kept (shown or not): the oldest goes when a new one comes.
    static const int maxRows = 500;
    static const int defaultEndIntervalMs = 16000;
    // An alarm whose end has not come this long after its start is ended;
    // a video loss (type 2) ends only by the device's report.
    static const int autoEndSeconds = 32;
    static const int videoLossType = 2;

    static alarm_tablemodel *instance();
    ~alarm_tablemodel() override;

    QStandardItemModel *itemModel() const { return m_itemModel; }

    // Channel id, or the channel number in device-login mode.
    static quint64 alarmKey(const ktChannelData *channel);

    // Shows the given groups (plus the device-wide ones, 3, 13, 14 and 15).
    void setShownTypes(QVector<int> groups);
    QVector<int> shownGroups() const { return m_shownGroups; }
    // Every kept row, oldest first.
    const QList<alarm_modelitem *> &rowObjects() const { return m_rows; }
    // Pop-ups stay off until the start-up splash screen has gone.
    bool popupsAllowed() const { return m_popupsAllowed; }
    bool isAlarmActive(quint64 key, int type) const;
    int activeAlarmCount() const { return m_activeAlarms.size(); }

    // Empties the list (the dock's Clear button) and sets the header again.
    // Active alarms and linkage states stay.
    void clearAlarms();
    // Shows the rows' pictures and recordings again and lets the dock reset
    // its column widths.
    void refreshRows();
    // One row whose picture or recording has just come: its two cells change
    // in place (a burst of pictures must not rewrite or measure the whole
    // table for each), and the dock widens their columns if need be.
    void refreshRow(const alarm_modelitem *row);
    // Fills the table again from the kept rows of the shown groups.
    void rebuildRows();

    // The clock of the automatic end and the interval of its timer.
    void setClock(std::function<QDateTime()> clock);
    void setEndTimerInterval(int ms);

    // Stops the capture worker at quit; false when it was still running after
    // timeoutMs (it is then left running, never destroyed).
    bool stopDiskWorker(int timeoutMs);
    bool diskWorkerRunning() const;

    // Linkage actions of an alarm row.
    void queueCapture(ktChannelData *channel, AlarmLinkState *state, alarm_modelitem *row);
    // Takes the waiting pictures one after another; runs on the disk worker.
    void processAlarmCapture();
    // Takes one picture; runs on the disk worker, the row hears of it queued.
    void captureChannel(const AlarmCaptureJob &job);
    void startAlarmRecord(ktChannelData *channel, AlarmLinkState *state, alarm_modelitem *row);
    // The record linkage at an alarm's end (the download of the device's own
    // recording where the build uses it).
    void endAlarmRecord(ktChannelData *channel, alarm_modelitem *row, const QDateTime &alarmStart);
    void *openRecordStream(ktChannelData *channel);
    QString beginClientRecord(ktChannelData *channel, void *handle);
    // The channel's live video in the alarm pop-up, unless a counted dialog is open.
    void showAlarmPopup(ktChannelData *channel, AlarmLinkState *state, alarm_modelitem *row);
    void playAlarmSound(alarm_modelitem *row, bool start);
    void playNextSound();
    // Asks the device for its time to date the channel's alarm recording.
    void requestDeviceTime(DeviceIteminfo *session, ktChannelData *channel);
    // A device's reply to the time request: "data" with "date", "time" and
    // "date_format"; invalid when it does not parse.
    static QDateTime deviceTimeFromReply(const QJsonObject &data);
    // The "DSTSet" object of the parameter road's time reply.
    static QDateTime deviceTimeFromDstSet(const QJsonObject &dstSet);
    // The channel's linkage state, made on first use.
    AlarmLinkState *linkState(ktChannelData *channel);
    // Test hooks: record stop and pop-up times, sound poll.
    void setLinkageIntervals(int recordStopMs, int popupMs, int soundPollMs);

    // Before a channel is deleted: its alarm recording, pop-up and downloads
    // end and its picture work is cancelled or finished.
    void detachChannel(ktChannelData *channel);
    // The same for every channel of a device (flag: the device is changed,
    // not deleted).
    void detachDevice(DeviceIteminfo *device, int flag);
    // Cancels the waiting picture jobs of the device (of all when all) or the
    // channel; true while one of them runs.
    bool captureBusy(DeviceIteminfo *device, bool all);
    bool captureBusyForChannel(ktChannelData *channel);
    // Before the device object of a session goes (logout): its waiting
    // picture jobs are cancelled and a running one is waited for. Does
    // nothing when no alarm list was made.
    static void releaseDeviceCaptures(DeviceIteminfo *device);

public slots:
    // One device report; sql receives the alarm-log statement of the last row
    // that was not dropped (left alone when there is none).
    void addAlarm(DeviceIteminfo *realDev, AlarmCache dataPtr, SqlStatement &sql);
    // One JSON alarm: a row, no linkage.
    void addCurDevJsonAlarm(DeviceIteminfo *dev, AlarmCache dataPtr);
    // Ends the alarms whose start is 32 s old without an end, video loss
    // excepted.
    void checkAlarmTimeout();

    void stopRecord();
    void onTimeoutPopup();
    void OnAllPopupPreviewStop();
    void OnClosePopupDialog();
    void SetDevCurTimeForRecord(int index, QJsonObject Timeobj, int res);

signals:
    void sendAlarmInfoForEmap(alarm_modelitem *row, qulonglong chID);
    void clearAllAlarmForEmap();
    void SetTableColumnWidth();

private:
    // detachDevice, for the device list.
    void forgetDevice(DeviceIteminfo *device, int flag) override;

    struct ActiveAlarm
    {
        QDateTime receivedAt;
        QDateTime startTime;
        QPointer<alarm_modelitem> row;
    };
    using ActiveKey = QPair<quint64, int>;

    alarm_tablemodel();
    void setHeader();
    QDateTime now() const;
    // The channel records a report of the session concerns.
    QList<ktChannelData *> channelsOf(DeviceIteminfo *session, quint64 channelNo) const;
    struct LinkageTriggers
    {
        bool found = false;
        bool capture = false;
        bool record = false;
        bool popup = false;
        bool sound = false;
    };
    // What the channel's linkage record for the alarm type asks for.
    LinkageTriggers linkageTriggers(const ktChannelData *channel, int type) const;
    // Makes room for one row: the oldest kept row and its cells go.
    void dropOldestRow();
    void insertRowCells(alarm_modelitem *row);
    bool isShown(const alarm_modelitem *row) const;
    void updateSplashState();
    // Made with the list and freed with it, by the linkage.
    void setUpLinkage();
    void tearDownLinkage();

    QStandardItemModel *m_itemModel = nullptr;
    QList<alarm_modelitem *> m_rows;
    QVector<int> m_shownGroups;
    QMap<ActiveKey, ActiveAlarm> m_activeAlarms;
    QTimer *m_endTimer = nullptr;
    bool m_popupsAllowed = false;
    std::function<QDateTime()> m_clock;

    // --- linkage state ---
public:
    bool hasLinkState(ktChannelData *channel) const { return linkStates.contains(channel); }
    // In BRAND_200 builds a channel that the device records itself gets the
    // device's recording downloaded at the alarm's end instead of a client
    // recording.
    bool recordsByDownload(ktChannelData *channel) const;
    // How long a device-time request waits before the local time stands in,
    // and the pop-up time of BRAND_080 builds; tests shorten them.
    void setDeviceTimeWaitMs(int ms) { linkIntervals.timeReplyMs = ms; }
    void setLongPopupMs(int ms) { linkIntervals.longPopupMs = ms; }
    // What tests look at.
    int queuedSoundCount() const { return soundQueue.size(); }
    const AlarmSoundEntry *currentSoundEntry() const { return currentSound; }
    int captureJobCount() const;
    int timeRequestCount() const { return timeRequests.size(); }
    AlarmVideoScreen *alarmVideoScreen() const { return videoScreen; }
    Dialog_Base *alarmPopupDialog() const { return popupDialog; }

private:
    bool ownsOpenRecord(ktChannelData *channel, const AlarmLinkState *state) const;
    void freeLinkState(ktChannelData *channel, AlarmLinkState *state, bool bModify);
    // Waits while busy() holds, in a waiting dialog that each ended picture
    // job checks again, so the window keeps being drawn.
    void waitForCaptures(const std::function<bool()> &busy);
    // The device time (invalid: none came, the local time stands in) of a
    // request, given to the recording's entry; the request is dropped.
    void deviceTimeArrived(int index, QDateTime time);
    void dropTimeRequest(int index);
    // An unfinished alarm recording of the channel is stored as it stands,
    // and the device times it still waits for are no longer awaited.
    void finishChannelRecord(ktChannelData *channel);
    void onSoundTick();
    void clearSounds();

    // The list once made and until it goes (only the GUI thread reads it).
    static alarm_tablemodel *liveInstance;
    QHash<ktChannelData *, AlarmLinkState *> linkStates;
    AlarmCaptureQueue *captureQueue = nullptr;
    ktDiskWorkThreadWrap *diskWorker = nullptr;
    QList<AlarmSoundEntry> soundQueue;
    AlarmSoundEntry *currentSound = nullptr;
    // Sounds of entries that ended while they played: heard to their end.
    QList<QSound *> endedSounds;
    QTimer *soundTimer = nullptr;
    AlarmVideoScreen *videoScreen = nullptr;
    Dialog_Base *popupDialog = nullptr;
    int nextRequestIndex = 1000;
    QMap<int, AlarmTimeRequest> timeRequests;
    AlarmLinkIntervals linkIntervals;
    // --- end linkage state ---
};

#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

class DeviceIteminfo;
class KTLocalRecordFileInfo;
class alarm_modelitem;
class ktChannelData;

// One queued alarm download: a channel's recording between begin and end,
// for the alarm row that asked for it. The pointers go null when their
// objects are deleted, so a job never follows a removed channel or row.
struct AlarmDownloadJob
{
    int id = 0;
    QPointer<ktChannelData> channel;
    QString filePath;  // set when the download starts
    QDateTime begin;
    QDateTime end;
    QPointer<alarm_modelitem> row;
    int failedTicks = 0;  // ticks at which the job could not start
};

// Downloads the device recordings that alarm linkages ask for into the
// "Download Record" folder, one job at a time, notes each download as an
// alarm recording of its channel and tells the alarm row how it went.
// Everything runs on the GUI thread; the device layer posts its results.
class alarmDownloadRec : public QObject
{
    Q_OBJECT
public:
    static alarmDownloadRec *instance();
    ~alarmDownloadRec() override;

    // Queues a download of the channel's recording from begin to end. Starts
    // it at once when nothing else waits; false when that start failed (the
    // job then waits for the ticks).
    bool addDownloadTask(ktChannelData *channel, QDateTime begin, QDateTime end, alarm_modelitem *row);
    // Before a channel or device goes: its jobs end without a row or result.
    void StopAlarmRecordForDelChannel(ktChannelData *channel);
    void StopAlarmRecordForDelDev(DeviceIteminfo *device);
    // The device logs out: its running download ends as failed.
    void stopForDevice(DeviceIteminfo *device);
    // The device whose recording is being downloaded, or null.
    DeviceIteminfo *runningDevice() const;

    // Jobs waiting or running, and the id of the running one (0 none).
    int jobCount() const { return int(m_Jobs.size()); }
    int runningJobId() const { return m_RunningId; }

    // Tests: the tick's interval (200 ms) and the local clock.
    void setTickInterval(int ms);
    void setClock(std::function<QDateTime()> clock);

    // A job that could not start on this many ticks is given up.
    static constexpr int MaxFailedTicks = 3;
    // Event type of the download results the device layer posts.
    static constexpr int DownloadEventType = 1010;

signals:
    void downloadFileSig(QString path, bool ok);

public slots:
    void onTimeOut();

protected:
    void customEvent(QEvent *event) override;

private:
    alarmDownloadRec();

    bool startJob(AlarmDownloadJob *job);
    // Ends the running job with the result: its row, its index row, the signal.
    void finishRunning(bool ok);
    // Releases the running download and writes its alarm recording's row.
    void stop();
    static void setEndFromFile(KTLocalRecordFileInfo *record);
    // Gives up a job that never started.
    void dropJob(int id);
    void removeJob(int id);
    void armTick();
    // After jobs were cancelled: the tick runs only while some wait.
    // Stops the running download on its device (when it can still be asked)
    // and forgets it, without a result: its channel or device is going away.
    void dropRunningDownload(DeviceIteminfo *device, const char *caller);
    void afterCancel();
    qint64 elapsedMs() const;

    QTimer m_Timer;
    int m_TickMs = 200;
    std::function<QDateTime()> m_Clock;
    std::map<int, std::unique_ptr<AlarmDownloadJob>> m_Jobs;
    int m_RunningId = 0;
    void *m_Handle = nullptr;
    QPointer<DeviceIteminfo> m_Device;
    QPointer<ktChannelData> m_Channel;
    QPointer<KTLocalRecordFileInfo> m_Record;
    QDateTime m_DownloadStart;
    int m_LastId = 0;
};

#pragma once

#include "model/ktchanneldata.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QWaitCondition>

#include <functional>

class DeviceIteminfo;
class DeviceWatch;
class KTLocalRecordStrategy;
class devBase;
class ktDiskWorkThreadWrap;

// The local recorder: on its own worker thread it walks the channels of the
// operation model every tick, opens the live stream of each switched-on
// channel inside its plan, writes it to a file in the day folder of the
// record root, starts a new file after the strategy's switch time and at
// midnight, closes it when the plan ends, and hands every file's times to the
// record-file index. Each change of a channel's state is reported as a status
// code.
//
// The operation model's mutex guards the recorder's maps, but no device call
// and no database wait is made while it is held: the GUI thread's entry points
// (status slot, channel entry and removal, logout, disk-path change) never
// wait for a tick. What the GUI thread asks of a channel the worker is busy
// with is noted and done by the worker when its call returns.
class KTLocalRecordOperator : public QObject
{
    Q_OBJECT
public:
    static KTLocalRecordOperator *instance();

    // Status codes reported with localRecordStatusChanegeReq.
    enum Status {
        Recording = 0,
        Stopped = 2,
        NotOnline = 3,
        OpenFailed = 4,
        NoDiskLeft = 5,
        NoFileName = 6,
        OutsidePlan = 8,
        RelayMode = 9,
        Waiting = 10,
        CannotRecord = 11,
        SwitchedOn = 12,
    };

    // Makes the worker (parent: owner, the recorder itself when null) unless
    // it exists, connects the disk manager's record-path change and the
    // logouts of the devices already listed, and starts the worker unless it
    // runs; the first tick runs as the thread starts.
    void startWorker(QObject *owner = nullptr);
    // Posts the stop-all to the worker. With the operation model and closing
    // 1 the worker then stops and the model emits recThreadStop(); with 0 the
    // model emits StopRecordComplete().
    void postRecordCommand(QObject *model, int closing);
    ktDiskWorkThreadWrap *worker() const { return m_worker; }
    // A channel the tree gives a recording strategy (state 10): announced to
    // the operation model unless it holds it, and to the status model.
    void addRecordChannel(ktChannelData *channel, int state);
    // The channel stops recording (status 2) and leaves both models.
    void removeChannel(ktChannelData *channel);
    // True when a channel writing a file is online on its device.
    bool hasOnlineRecordingChannel();

    // What the recorder asks "now"; QDateTime::currentDateTime by default.
    void setClock(std::function<QDateTime()> clock);
    // Milliseconds between ticks (10000 by default); set before startWorker.
    void setTickInterval(int ms);
    // Posts one tick to the worker.
    void runTickNow();

    // The file a channel records into at time t under root; empty when no
    // name can be made (no root, the day folder cannot be made, an unknown
    // "file/RecordType").
    static QString makeLocalRecordFilePath(ktChannelData *channel, const QDateTime &t, const QString &root);
    // The same from plain values: vendorType 1 adds "_hik", 2 "_dh";
    // recordType 0 gives ".rf" (".lf" with ownFormatLf), 1 ".avi", 2 ".mp4".
    // Makes the day folder.
    static QString localRecordFilePath(const QString &root, const QDateTime &t, qulonglong channelId,
                                       const QString &channelName, int vendorType, int recordType,
                                       bool ownFormatLf);
    // The plan cell of a moment: row (0 Sunday) * 48 + half hour.
    static int planCell(const QDateTime &t);
    // True when the strategy records normally at t: it exists, its
    // RecordType is 0 and bit 0 of t's plan cell is set.
    static bool isInsidePlan(const KTLocalRecordStrategy *strategy, const QDateTime &t);

signals:
    void localRecordStatusChanegeReq(ktChannelData *channel, int result);
    void InsertChannelInfo(ktChannelData *pChannel);
    void SigMsgDiskFull();

public slots:
    // A device logged out: its channels' recordings stop with status 3.
    void recvDevLogout();
    // The same for a device that went away without logging out (its links
    // closed and it does not come back): the file is closed whole rather
    // than left open without frames, and the tick starts a new one once the
    // device and its channel are back.
    void stopDeviceRecordings(DeviceIteminfo *device);
    // The disk manager chose another record disk (path) or none is left
    // (empty): every recording stops, with 2 or 5, and is switched off.
    void onDiskPathChange(const QString &path);

protected:
    void customEvent(QEvent *event) override;

private:
    KTLocalRecordOperator();
    struct ChannelWork;
    struct PendingStop
    {
        int status = Stopped;
        bool quiet = false;
        bool switchOff = false;
    };

    void connectDevice(DeviceIteminfo *device);
    void connectDiskManager();
    // The disk list's in-use marks follow the record root, under the disk mutex.
    void syncDiskInUse();
    QDateTime now() const;

    // Worker thread.
    void tick();
    void tickChannel(ktChannelData *channel, const QDateTime &t);
    void switchIfDue(ktChannelData *channel, const QDateTime &t);
    void stopAll(QObject *model, int closing);

    // Under the operation model's mutex.
    ChannelWork workOf(ktChannelData *channel, DeviceIteminfo *device) const;
    void claim(ChannelWork &work);
    void report(ktChannelData *channel, int code);
    void markBusy(const ChannelWork &work);
    void clearBusy(const ChannelWork &work);
    bool isBusy(ktChannelData *channel) const;
    // The channels of device that record stop with status 3; those the worker
    // is calling the device for stop when its call returns. deviceGoes: the
    // device object is deleted next, so those calls are waited for.
    void stopRecordingsOf(DeviceIteminfo *device, bool deviceGoes);
    // Runs a stop the GUI thread left for the worker; takes and gives back the lock.
    void runPendingStop(ChannelWork &work);

    // Without the lock.
    void startFile(ChannelWork &work);
    void stopProcedure(const ChannelWork &work, int status, bool quiet, bool batched);
    void finishToIndex(const ChannelWork &work, qint64 startUs, qint64 endUs, bool batched);

    ktDiskWorkThreadWrap *m_worker = nullptr;
    // One watch per device the recorder follows (GUI thread).
    QHash<DeviceIteminfo *, DeviceWatch *> m_watches;
    int m_tickInterval = 10000;
    std::function<QDateTime()> m_clock;
    mutable QMutex m_clockMutex;

    // Guarded by the operation model's mutex.
    QMap<ktChannelData *, void *> streams;
    QMap<ktChannelData *, QPair<QDateTime, QString>> openFiles;
    QMap<ktChannelData *, int> startResults;
    QMap<ktChannelData *, PendingStop> m_pending;
    // The channels and devices the worker is calling the device for: written
    // under the operation model's mutex and m_busyMutex, read under either.
    QList<ktChannelData *> m_busyChannels;
    QList<DeviceIteminfo *> m_busyDevices;
    QMutex m_busyMutex;
    QWaitCondition m_idle;
};

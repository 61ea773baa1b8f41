#pragma once

// What the alarm list keeps while a channel's linkage runs: its client
// recording and pop-up timers, its picture job on the disk worker, the
// queued alarm sounds and the device-time requests that date the recordings.

#include <QByteArray>
#include <QDateTime>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QSound;
class QTimer;
class alarm_modelitem;
class devBase;
class ktChannelData;

// One per channel whose linkage has fired; owned by the list model.
struct AlarmLinkState
{
    // The file of the running client recording; empty when none runs.
    QString recordPath;
    // Single-shot; ends the client recording. Made on first use.
    QTimer *recordStopTimer = nullptr;
    // The live stream the recording reads; null when none is open.
    void *previewHandle = nullptr;
    // Single-shot; ends the channel's pop-up panes. Made on first use.
    QTimer *popupTimer = nullptr;
};

// The picture job of one channel on the disk worker.
struct AlarmCaptureJob
{
    enum State { Waiting = 1, Running = 2 };
    int state = Waiting;
    // The row that receives the picture; null once the row is gone (cleared
    // or pushed out), and then the picture is taken for nobody.
    QPointer<alarm_modelitem> row;
    // What the worker needs, taken on the GUI thread when the job is queued:
    // the worker reads neither the channel nor the device list, which the
    // GUI thread changes meanwhile. The device object stays while the job
    // runs: a logout or detach of the device waits for it.
    devBase *device = nullptr;
    qulonglong deviceId = 0;
    qint64 channelNo = 0;
    QString path;
};

// One queued alarm sound. The row may go before its sound is heard, so the
// entry keeps what it needs as values; the sound itself is made only when
// the entry becomes the one playing.
struct AlarmSoundEntry
{
    int type = 0;
    qulonglong channelId = 0;
    QString file;
    QSound *sound = nullptr;
};

// A device-time request that dates a client alarm recording: its start
// (the first time the recording's entry receives) or its end.
struct AlarmTimeRequest
{
    enum Kind { RecordBegin, RecordEnd };
    QPointer<ktChannelData> channel;
    qulonglong channelId = 0;
    // The session asked: a reply from any other is not this request's.
    qulonglong deviceId = 0;
    Kind kind = RecordBegin;
    // Local time of the request: the begin of a file that must be finished
    // before its device time came.
    QDateTime askedAt;
    // An end time that came before the begin time of its recording.
    QDateTime heldEnd;
    // Ends the wait for a device that never answers.
    QTimer *guard = nullptr;
    // Receiver of a message 524 reply; null on the HTTP road.
    QObject *receiver = nullptr;
};

// The intervals of the linkage timers; tests shorten them.
struct AlarmLinkIntervals
{
    int recordStopMs = 30005;
    int popupMs = 30005;
    // The pop-up time of BRAND_080 builds.
    int longPopupMs = 60000;
    int soundPollMs = 1000;
    // How long a device-time request waits before the local time stands in:
    // beyond the HTTP client's own 20 s, so its time-out reply comes first.
    int timeReplyMs = 25000;
};

// A device-time reply of the request thread (message 524), handed to a
// callback on the GUI thread. One receiver per request, so that a reply can
// be told from another by who receives it.
class AlarmTimeReplyReceiver : public QObject
{
public:
    using Handler = std::function<void(int result, const QByteArray &reply)>;
    explicit AlarmTimeReplyReceiver(Handler handler, QObject *parent = nullptr)
        : QObject(parent), m_handler(std::move(handler)) {}

protected:
    void customEvent(QEvent *event) override;

private:
    Handler m_handler;
};

// The sound file setting of an alarm type (the "sound/" keys).
QString alarmSoundFile(int alarmType);

#pragma once

#include "recordings/recordstream.h"

#include <frame.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QQueue>
#include <QString>

#include <functional>

class MediaSession;
class QTcpSocket;
class QTimer;
class SimDevice;

// One connection to a simulated device's SDK port: the challenge login, then
// the requests of a logged-in client. Anything out of step closes it.
//
// A client cannot make it hoard: before login only frames as large as a login
// pass and the login must come within the device's deadline; afterwards
// pictures are drawn off the serving thread, a few at a time, and while
// replies wait to be sent the connection reads nothing more.
class SdkSession : public QObject
{
    Q_OBJECT
public:
    SdkSession(SimDevice *device, QTcpSocket *socket, QObject *parent = nullptr);
    ~SdkSession() override;

    bool isOpen() const { return m_socket != nullptr; }
    bool isLoggedIn() const { return m_loggedIn; }
    bool isMedia() const { return m_media; }
    // A media link whose stream runs.
    bool isStreaming() const { return m_socket && m_mediaSession; }
    int mediaChannel() const { return m_mediaChannel; }
    // Ends the stream with a status (204) and closes once that has left.
    void endMedia(int status, const QString &reason);

    // What a media link serves besides live video.
    enum RecordKind { NoRecord = 0, RecordPlaySession = 1, DownloadSession = 2 };
    int recordKind() const { return m_recordKind; }
    // Ends the record play or download after frames more frames (0: now) by
    // closing the connection.
    void dropRecord(int frames);
    // Ends an open record play with a status the device reports (bandwidth,
    // disk format, ...) and closes once that has left; false when none runs.
    bool endRecordPlay(int status, const QString &reason);

    void drop(const QString &reason);
    // Closes the connection once everything queued for it has left.
    void closeWhenSent();
    bool sendMalformedFrame();
    // Sends a device message to a logged-in client (not on a media link);
    // false when there is none, or when the client leaves too much unread.
    bool pushMessage(quint16 code, const QByteArray &bytes);
    // Sends the device message count times, each as soon as the client has
    // read enough of the ones before (a flood started anew replaces the one
    // running); false when no client is logged in here.
    bool floodMessage(quint16 code, const QByteArray &bytes, int count);
    // Messages of the flood not sent yet.
    int floodLeft() const { return m_floodLeft; }

private:
    static QByteArray deviceMessageFrame(quint16 code, const QByteArray &bytes);
    void floodOn();
    void readFrames();
    // True while the connection must not take further requests.
    bool backlogged() const;
    void handleFrame(const devsim::Frame &frame);
    // Requests of the device's vendor (simconfig "vendor"); false when none.
    bool handleVendorRequest(const devsim::Frame &frame);
    void handleLogin(const devsim::Frame &frame);
    void handleCapture(const devsim::Frame &frame);
    void handleSimpleCommand(const devsim::Frame &frame);
    void handleMediaOpen(const devsim::Frame &frame);
    void handleRecordSearchDay(const devsim::Frame &frame);
    void handleRecordSearchMonth(const devsim::Frame &frame);
    void handleRecordPlayOpen(const devsim::Frame &frame);
    // Ends the record play of the link without closing it.
    void replaceRecordPlay();
    void handleRecordData(const devsim::Frame &frame);
    void handleDownloadOpen(const devsim::Frame &frame);
    void openDownloadWhenCoded(quint32 requestId);
    // A recording answer, held back by the device's record delay; then runs
    // once it is queued (and the connection still open).
    void answerRecording(quint16 type, quint32 requestId, const QJsonObject &reply,
                         const std::function<void()> &then = {});
    void refuseRecordSession(quint16 type, quint32 requestId, int status, const QString &reason);
    // Refuses a record session of a channel or stream the device lacks, or
    // one no encoder codes; true when it did.
    bool refuseRecordChannel(quint16 type, quint32 requestId, int channel, int stream);
    bool refuseUncodedRecord(quint16 type, quint32 requestId, const MediaSource &source);
    // Takes the record session of the kind that sends these frames; refuses
    // it (false) when there are none.
    bool openRecordSession(quint16 type, quint32 requestId, RecordKind kind, const MediaSource &source,
                           const QVector<RecordStream::Segment> &segments);
    // Starts the record stream once its open answer has left, dropping it
    // after armedDrop frames when that is 0 or more.
    void startRecordStream(int armedDrop);
    // The connection as media streams send on it.
    MediaFrameSender::Link mediaLink();
    void handleParamQuery(const devsim::Frame &frame);
    void handleParamSet(const devsim::Frame &frame);
    void handleParamBackup(const devsim::Frame &frame);
    void handleJsonParam(const devsim::Frame &frame);
    // A "LOG_getlogInfo" query: the device log in parts.
    void answerLogQuery(quint32 requestId, const QByteArray &queryText);

    // PTZ, HTTP client and asynchronous JSON parameters
    void handlePtzControl(const devsim::Frame &frame); // ptzcontrol.cpp

    // Two-way talk
    void handleTalkOpen(const devsim::Frame &frame);
    void handleTalkAudio(const devsim::Frame &frame);
    class DeviceTalk *m_talk = nullptr; // the talk this media link serves

    // Firmware from a file and record file conversion
    // (sdksessionupgrade.cpp) A firmware file arrives on a media link.
    void handleUpgradeOpen(const devsim::Frame &frame);
    void handleUpgradeData(const devsim::Frame &frame);
    void handleUpgradeEnd(const devsim::Frame &frame);
    // The device's hold keeps the upload from taking more now.
    bool firmwareUploadHeld() const;
    class FirmwareFileUpload *m_firmwareUpload = nullptr;

    // Face alarm reports and face parameters
    // (facechannels.h, sdksessionface.cpp)
    friend class FaceChannels;
    void handleFaceChannelOpen(const devsim::Frame &frame);
    void handleFaceParamJson(const devsim::Frame &frame);
    // Sends a face report or parameter answer on this open face channel;
    // false when there is none, or when the client leaves too much unread.
    bool sendFaceMessage(quint16 type, const QByteArray &payload);
    quint16 m_faceChannel = 0; // the open message of the face channel served here; 0 none

    // Remote tests
    // (sdksessionremotetest.cpp)
    void handleRemoteTest(const devsim::Frame &frame);

    // LAN search, network change and tunnels

    void sendError(quint16 type, quint32 requestId, int code, const QString &reason);
    void sendJson(quint16 type, quint32 requestId, const QJsonObject &body, bool error = false);
    void sendBytes(quint16 type, quint32 requestId, const QByteArray &body);
    void queueWrite(const QByteArray &bytes, bool closeAfter = false);
    void flushDue();
    void close(const QString &reason);

    struct PendingWrite
    {
        qint64 dueMs;
        QByteArray bytes;
        bool closeAfter;
    };

    SimDevice *m_device;
    QTcpSocket *m_socket;
    devsim::FrameDecoder m_decoder;
    QByteArray m_challenge;
    QString m_user;
    QString m_webToken; // the HTTP session of this login, closed with it
    bool m_loggedIn = false;
    bool m_media = false;
    MediaSession *m_mediaSession = nullptr;
    int m_mediaChannel = 0;
    int m_recordKind = NoRecord;
    RecordStream *m_recordStream = nullptr; // starts once its open answer has left
    quint64 m_recordPlays = 0;              // record plays opened on the link, the current one's number
    QObject *m_downloadWait = nullptr;      // a download waiting for its GOPs to be coded
    int m_capturesInFlight = 0;
    QTimer *m_idleTimer;
    QTimer *m_loginTimer;
    QTimer *m_writeTimer;
    QElapsedTimer m_clock;
    QQueue<PendingWrite> m_pending;
    qint64 m_pendingBytes = 0;
    bool m_droppingMessages = false; // logged once per run of dropped messages
    QByteArray m_floodFrame;
    int m_floodLeft = 0;
};

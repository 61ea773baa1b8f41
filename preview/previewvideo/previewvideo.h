#pragma once

#include "preview/previewvideo/previewoverlay.h"
#include "widgets/video/fisheyemodeselection.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMultiMap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTime>
#include <QWidget>


class DeviceIteminfo;
class DeviceWatch;
class KTPreview;
class KTVideoScreen;
class PreviewCaptureJobs;
class PreviewVideoFrame;
class QTimer;
class VideoScreen;
class devBase;
class ktChannelData;
class QMouseEvent;

// Number of live cells in channel talk; the device talk of the live page and
// the tree's talk entry wait while it is above 0 (GUI thread only).
extern int channelTalkCount;

// One live video cell: plays the live stream of one channel through the
// channel's device object into its surface, and has the player draw the
// alarm, recording and state pictures over the video. A grid cell frame owns
// one and binds channels to it (attachChannel, registered by channel); the
// alarm panes use it without a frame (bindChannel, openPopStream, closeStream).
//
// Everything runs on the GUI thread except previewDrawCallback, which the
// player calls on its own thread for every frame; it reads only a snapshot
// that the GUI thread publishes whenever the drawn state changes.
class PreviewVideo : public QWidget
{
    Q_OBJECT
public:
    // Event type of the device layer's live stream status texts.
    static constexpr int PreviewStatusEvent = 1003;
    // Talk status texts of startTalk and startTalkAlt.
    static constexpr int TalkStatusEvent = 1013;
    static constexpr int TalkAltStatusEvent = 1014;
    // The request thread's answer to a parameter read.
    static constexpr int ParamReadReplyEvent = 1027;
    // HTTP request indexes of the device time of a tag and of a recording.
    static constexpr int TagTimeRequest = 141;
    static constexpr int RecordTimeRequest = 165;

    explicit PreviewVideo(PreviewVideoFrame *frame, QWidget *parent = nullptr);
    ~PreviewVideo() override;

    // Grid use: binds the channel and registers the cell for it.
    void attachChannel(ktChannelData *channel);
    // Opens the bound channel's stream; nothing without channel, capability
    // wrapper, or while a stream is open.
    void startStream();
    // Switches the open stream to 0 main, 1 sub or 2 mobile.
    void switchStreamType(int type);
    // Closes the stream; without pause the channel is unbound and unregistered.
    void endPreview(bool pause);
    // The live page's pause; the page then sets the suspended mark.
    void suspendStream();

    // Alarm pictures over the video (types 207, 251, 191, 187, 192, 218, 215,
    // 216, 248, 249, 250; any other type is ignored).
    void setAlarmState(int alarmType, bool active);
    void hideAlarmIcons();
    void showAlarmIcons(bool hidden);

    // Alarm pane use: no registration, no main-stream counting, sub stream.
    void bindChannel(ktChannelData *channel);
    void openPopStream();
    void closeStream();

    // Sound of the open stream.
    void openSound();
    void closeSound();
    void toggleSound();
    void setSound(bool on);
    // Forgets the sound-on mark without telling the device.
    void clearSoundFlag();
    void setSoundVolume(int volume);

    // Tools of a playing cell: talk, snapshot, manual recording, tag, digital
    // zoom and display proportion, and the channel settings dialog.
    void openOrCloseTalk();
    void capture();
    void toggleManualRecord();
    void addTag();
    void toggleDigitalZoom();
    void setVideoScale(int proportion);
    void openChannelSettings();

    // The fisheye window of the cell's channel.
    void openFisheye();

    // Lens requests the live page sends through the cell.
    void queryLensState(KTPreview *page);
    void stopLensQuery();
    void setLensParams(const QString &data);
    void setLensModes(KTPreview *page, int focusMode, int powerMode, int tdnaf);
    // Stops the pending lens query and lens-mode set (the page goes).
    void stopLensRequests();

    // What the frame, the grid and the page read.
    ktChannelData *channel() const { return m_pChannel; }
    int channelNo() const { return m_nChannelNo; }
    int vendorType() const { return m_nFactoryType; }
    DeviceIteminfo *session() const;
    bool sessionConnected() const;
    devBase *device() const { return m_pDev; }
    bool isPlaying() const { return m_bPlaying; }
    int streamType() const { return m_nStreamType; }
    void *previewHandle() const { return m_pPreviewHandle; }
    bool isFirstFrameArrived() const { return m_bFirstFrame; }
    bool isSoundOn() const { return m_bSoundOn; }
    bool isAudioActive() const { return m_bAudioActive; }
    bool isTalking() const { return m_bTalking; }
    bool isRecording() const { return m_bRecording; }
    bool isZoomOn() const { return m_bZoomOn; }
    void *talkHandle() const { return m_pTalkHandle; }
    QString recordFilePath() const { return m_recordFilePath; }
    QRect zoomSelection() const { return m_zoomSelection; }
    QRect lastZoom() const { return m_rectLastZoom; }
    QString lastPlayedTimeText() const { return m_lastPlayedTime; }
    VideoScreen *surface() const { return m_pVideoScreen; }
    PreviewVideoFrame *frame() const { return m_pFrame; }
    KTVideoScreen *grid() const { return m_pGrid; }
    void setGrid(KTVideoScreen *grid) { m_pGrid = grid; }
    // Set by the live page when it pauses the cell for its own suspension;
    // cleared when a stream starts.
    bool isSuspended() const { return m_bSuspended; }
    void setSuspended(bool suspended) { m_bSuspended = suspended; }

    // Overlay state (read by the grid and the tests).
    const QList<qint64> &statusPictureIds() const { return m_statusPicIds; }
    const QList<qint64> &motionPictureIds() const { return m_motionPicIds; }
    qint64 currentAlarmPicture() const { return m_curAlarmPic; }
    const QMultiMap<int, int> &activeAlarms() const { return m_activeAlarms; }
    bool isAlarmExpired() const { return m_bAlarmExpired; }
    bool areIconsHidden() const { return m_bIconsHidden; }
    int hddAlarmLevel() const { return m_nHddAlarmLevel; }
    // Where the player drew the alarm picture on the last frame; empty when none.
    QRect alarmIconRect() const;

    // Main streams open in the process now; 8 at most unless the device allows
    // more and a large graphics adapter exists.
    static int mainStreamCount();
    // The status picture index an alarm type shows; -1 for any other type.
    static int alarmPictureIndex(int alarmType);
    // Called by the player on its own thread for every frame it draws, with
    // the cell as user pointer.
    static void previewDrawCallback(void *user);

    // The relay limit (300000 ms) and the alarm display time (60000 ms) of
    // cells created from now on; tests shorten them.
    static void setTimerIntervals(int relayLimitMs, int alarmDisplayMs);

public slots:
    void stopPreview();
    // A device logout: the cell's frame stops it when device and channel match
    // (chNo -1 means every channel).
    void stopStream(qulonglong devID, int chNo);
    void videoLostForVideoScreen(bool bVlost);
    void resetAlarmTimer();
    void drawHddAlarmPic(int level);
    void stopPopStream(qulonglong devID, int chNo);

    // Device time replies of a manual recording and of a tag.
    void SetDevCurTimeForRecord(int index, QJsonObject Timeobj, int res, qlonglong param);
    void ParsePreviewTimeRes(int index, QJsonObject Timeobj, int res, qlonglong param);

signals:
    void videoStatusChanged();
    void ChNStalkStatusChanged();
    void stopAllPreview();
    void SendActivatePreviewSig();
    void SendClearChannelInfoSig();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void customEvent(QEvent *event) override;

private:
    void connectSession(DeviceIteminfo *session, bool gridCell);
    void connectChannel(ktChannelData *channel);
    void disconnectChannel();
    // The stream text for type t under the brand, main-only and budget rules;
    // t is updated to the type actually chosen.
    QString chooseStreamText(int &type);
    void applyBrandRule(int &type) const;
    bool applyMainOnlyRule(int &type, bool setRecord) const;
    void releaseMainStream();
    void statusEvent(const QString &text);
    void stopThroughFrame();
    void writeDiagnostic(const char *format, const char *debugText, int line);
    void onRelayLimit();
    void onAlarmTimeout();
    int previewStatusAfterClose(bool pause) const;
    void uploadOverlayPictures(bool motionToo);
    // Copies what the draw callback reads and hands it to the player's thread.
    void publishOverlay();
    // The surface's caption while it shows no picture: the channel's name,
    // state picture and state word. It is drawn again whenever the bound
    // channel's state is written, its device's login status changes or the
    // device reports a video loss on it; nothing polls.
    void refreshCaption();
    void followChannelState(ktChannelData *channel);
    // The watch on the cell's device: from its loss until its return the
    // cell shows no stream but its channel and that the device is offline
    // (since when); back, it plays again by itself.
    void deviceLost();
    void deviceBack();
    // A pop-up cell's stream ends with its device, the channel stays.
    void pausePopStream();

    // Tools (previewvideotools.cpp).
    void talkStatusEvent(const QString &text);
    void endTalk();
    void stopManualRecord(bool notify);
    void requestDeviceTime(int kind);
    void deviceTimeArrived(qlonglong serial, const QDateTime &deviceTime);
    void paramTimeReplyEvent(QEvent *event);
    void finishRecordEntry(qulonglong channelId, bool completed);
    void endDigitalZoom();
    bool zoomMouseEvent(QMouseEvent *event);
    void setViewArea(double left, double top, double right, double bottom);
    void waitForCaptures();

    VideoScreen *m_pVideoScreen = nullptr;
    PreviewVideoFrame *m_pFrame = nullptr;
    KTVideoScreen *m_pGrid = nullptr;
    ktChannelData *m_pChannel = nullptr;
    QPointer<ktChannelData> m_connectedChannel;
    int m_nChannelNo = 0;
    int m_nFactoryType = 4;
    devBase *m_pDev = nullptr;
    QPointer<DeviceIteminfo> m_pDevInfo;
    DeviceWatch *m_pWatch = nullptr;
    // Bound by bindChannel (an alarm pane's cell), not by attachChannel.
    bool m_bPopUse = false;
    // A pop-up cell whose stream its device's loss ended: it opens again at the return.
    bool m_bPopPaused = false;
    QMetaObject::Connection m_logoutConnection;
    QMetaObject::Connection m_hddConnection;
    QMetaObject::Connection m_channelGoneConnection;
    QMetaObject::Connection m_channelStateConnection;
    QMetaObject::Connection m_captionChannelGoneConnection;
    QMetaObject::Connection m_videoLossConnection;
    int m_nStreamType = 0;
    void *m_pPreviewHandle = nullptr;
    bool m_bMainCounted = false;
    bool m_bPlaying = false;
    bool m_bFirstFrame = false;
    bool m_bSuspended = false;
    bool m_bIconsHidden = false;
    QList<qint64> m_statusPicIds;
    QList<qint64> m_motionPicIds;
    qint64 m_curAlarmPic = 0;
    QMultiMap<int, int> m_activeAlarms;
    bool m_bAlarmExpired = false;
    int m_nHddAlarmLevel = 0;
    QTimer *m_pAlarmTimer = nullptr;
    QTimer *m_pRelayTimer = nullptr;

    bool m_bSoundOn = false;
    bool m_bAudioActive = false;
    bool m_bTalking = false;
    bool m_bRecording = false;
    bool m_bZoomOn = false;
    QRect m_zoomSelection;
    // Handles of the pending asynchronous lens query and lens-mode set of m_pDev.
    int m_lensQueryHandle = 0;
    int m_lensSetHandle = 0;
    QString m_lastPlayedTime;
    void *m_pTalkHandle = nullptr;
    // Snapshots being written; made on the first one.
    PreviewCaptureJobs *m_pCaptures = nullptr;
    QString m_recordFilePath;
    bool m_bDragging = false;
    QPoint m_dragStart;
    QPoint m_dragCurrent;
    QRect m_rectLastZoom;
    QTime m_lastButtonUp;
    // A device time asked for a recording's begin or end or for a tag. The
    // reply names its request by serial number, so a reply for another cell,
    // or for a channel this cell no longer shows, finds nothing here.
    enum TimeKind { RecordBegin, RecordEnd, TagTime };
    struct TimeRequest
    {
        TimeKind kind = RecordBegin;
        qulonglong channelId = 0;
        QPointer<ktChannelData> channel;
        QString recordPath;
        // An end time that came before its recording's begin time.
        QDateTime heldEnd;
    };
    QHash<qlonglong, TimeRequest> m_timeRequests;
    // The parameter road answers in request order, without a serial.
    QList<qlonglong> m_paramTimeSerials;

    // The mount and modes of the last fisheye window, restored at the next.
    FisheyeModeSelection m_fisheyeModes;
    PreviewOverlay m_overlay;
};

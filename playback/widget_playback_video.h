#pragma once

#include "widgets/dialogs/dialog_base.h"
#include "widgets/playback/playbackselectionoverlay.h"

#include <QFrame>
#include <QMetaObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTime>
#include <QTimer>

#include <atomic>

class DeviceWatch;
class KtIndexObject;
class PreviewCaptureJobs;
class QMimeData;
class QLabel;
class Widget_Playback_TimeCtrl;
class Widget_Video;
class QDateTime;
class QMouseEvent;
class devBase;
class ktChannelData;
class ktGroupData;

// One remote playback window: a title bar over the surface the player draws
// one channel's recording on. It opens and closes the device stream, follows
// the played time on its timeline row, skips gaps between record files and
// stops at the end of its span.
class Widget_Playback_Video : public QFrame
{
    Q_OBJECT
public:
    Widget_Playback_Video(QWidget *parent, KtIndexObject *indexObject);
    ~Widget_Playback_Video() override;

    // Speed steps: 1..4 slower, 5 normal, 6..9 faster; 10 marks single-frame stepping.
    static QString speedOperation(int index);
    static QString speedLabel(int index);
    static QString reverseOperation(int index);
    static QString reverseLabel(int index);

    void setWindowIndex(int index);
    int index() const { return windowIndex; }
    void setTimeCtrl(Widget_Playback_TimeCtrl *timeline);
    void bindChannel(ktChannelData *channel);
    ktChannelData *channel() const;
    devBase *deviceObject() const;
    // The current-window slot this window was given: windows that share it
    // belong to the same page.
    KtIndexObject *indexObjectSlot() const { return indexObject; }
    void setKeepChannel(bool keep) { keepChannel = keep; }
    bool keepsChannel() const { return keepChannel; }
    bool isRecording() const { return recording; }
    void releaseChannelUnlessKept();
    void setPlaybackSpan(const QString &begin, const QString &end, const QString &streamType, qint64 recordType);
    QString spanBegin() const { return beginTime; }
    QString spanEnd() const { return endTime; }
    // The stream ("main stream", "sub stream") and record types the span was opened with.
    QString spanStreamType() const { return streamType; }
    qint64 spanRecordType() const { return recordType; }
    static bool streamTypeCode(const QString &streamType, QString *out);
    bool checkPlayable();

    bool play();
    void stopPlay();
    void resumePlay();
    void seekToTime(const QTime &t);
    int normalPlay();
    void setPlayOperation(const QString &op);
    int playFaster();
    int playSlower();
    void setPlaySpeed(uchar index);
    int playSingleFrame();
    int playReverse();
    void openSound();
    void closeSound();
    void setVolume(int volume);
    void setSoundState(bool on, int volume);
    void closeRecordSearches();
    void setSmartMode(bool on);
    void placeSmartOverlay();

    // State the page and the play control read and write.
    bool isPlaying() const { return playing; }
    bool isPaused() const { return paused; }
    int playStateValue() const { return playState; }
    int currentSpeed() const { return speedIndex; }
    bool isSoundOn() const { return soundOn; }
    bool isSyncPlay() const { return syncPlay; }
    void setSyncPlay(bool sync) { syncPlay = sync; }
    void *playbackHandle() const { return handle; }
    bool isSinglePane() const { return singlePane; }
    void setSinglePane(bool single) { singlePane = single; }
    bool isSingleStepping() const { return singleStep; }
    void setResumeWithSound(bool on) { resumeWithSound = on; }
    bool soundSwitch() const { return soundChoice; }
    int soundVolume() const { return volume; }
    bool isZoomMode() const { return zoomMode; }
    bool isRegionMode() const { return regionMode; }
    // Written by the page's play controls: a synchronous group pauses and
    // resumes its members as one, a normal-speed request restarts the speed
    // steps, and a step in speed ends the region tool.
    void setPaused(bool on) { paused = on; }
    void setResumeFromNormal(bool on) { resumeFromNormal = on; }
    void setRegionMode(bool on);
    QString speedText() const;
    QString dateTimeText() const;
    // The relay limit runs on this timer; tests fire it.
    QTimer *relayLimitTimerForTest() { return &relayLimitTimer; }
    // Runs one position tick now (the synchronous group's clock calls it too).
    void positionTick();
    // What a drop onto the window does, by the drag's source object (a drop
    // event names it as source()): true when the drop was taken.
    bool dropFrom(const QObject *source, const QMimeData *mime);
    // Mime format of a window dragged onto another.
    static const char windowDragFormat[];

    // The tools on the played recording: mouse tools on the surface, the
    // snapshot, local recording, the fisheye combination and tags.
    void toggleDigitalZoom();
    void toggleRegionSnapshot();
    void enableFisheyeMouse();
    void setFisheyeCombination(int mode);
    void capturePicture();
    void toggleLocalRecord();
    void addTag(bool quick);
    bool isFisheyeMouse() const { return fisheyeMouse; }
    // The part of the surface shown enlarged (empty: the whole picture), the
    // zoom selection being dragged and the region cut being dragged.
    QRect zoomedArea() const { return zoomArea; }
    QRect zoomSelectionRect() const { return zoomSelection; }
    QRect regionSelection() const { return regionRect; }
    QString recordingFilePath() const { return recordFilePath; }
    // Answers the region cut's and the tag's dialogs in place of the user.
    void setDialogRunner(const DialogRunner &runner) { runDialog = runner; }
    // The region cut is grabbed on this timer, once the player has stopped
    // outlining it; tests fire it.
    QTimer *regionGrabTimerForTest() { return &regionGrabTimer; }
    // What the draw callback outlines.
    const PlaybackSelectionOverlay &selectionOverlay() const { return overlay; }
    // Where the recording mark lies on a surface of that size, as on a live cell.
    static QRect recordMarkRect(int width, int height);
    // The draw callback of the stream: the play library calls it on its own
    // thread for every rendered frame, with the stream's callback context.
    static void drawCallback(void *user);

public slots:
    void setSyncPlaySpeed(QString text);
    void setSelected(bool bSelect = true);
    void stopPlayBackStream(qulonglong devID, int chNo);

signals:
    void otherClientPbNow();
    void updatePbPlayState();
    void updateVideoSound(bool on);
    void updateVideoRecord(bool on);
    void updateVideoSpeed(uint speed);
    void updateFisheyeWidgetSpeed(uchar speed);
    void mouseDoubleClickSignal();
    void searhRequest(ktChannelData *channel, QWidget *target, bool bsingle = true);
    void changeFramPosition(Widget_Playback_Video *from, Widget_Playback_Video *to);
    void curIndexChanged(int index);
    void fisheyeModeFrameChanged();
    void openDragDev(ktGroupData *pgroup);
    void SendChangeSmartRecordPos(QTime tm, int wndIndex);
    void SmartPlaySig(bool on);
    void pauseOrStartPreview(bool bstart);
    void AddTagSig();
    void stopRepeatVistorPlaybackSig();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void customEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    int windowIndex = -1;
    qint64 recordType = 0;
    QString beginTime;
    QString endTime;
    QString streamType;
    int speedIndex = 5;
    int slowIndex = 5;
    int fastIndex = 5;
    int reverseIndex = 1;
    int playState = 0;
    bool pressed = false;
    QPoint pressPos;
    bool syncPlay = false;
    bool playing = false;
    bool paused = false;
    bool recording = false;
    bool zoomMode = false;
    bool regionMode = false;
    // The window played when the region tool paused it.
    bool regionResumes = false;
    bool fisheyeMouse = false;
    bool soundOn = false;
    bool keepChannel = false;
    bool singlePane = false;
    bool singleStep = false;
    bool wasPlaying = false;
    bool resumeFromNormal = false;
    bool resumeWithSound = false;
    QTime resumePosition;
    bool soundChoice = false;
    int volume = 30;
    bool smartMode = false;
    QString frameType = QStringLiteral("normal frame");
    void *handle = nullptr;
    char playedText[64] = {};
    QPointer<ktChannelData> m_channel;
    QPointer<devBase> device;
    QPointer<Widget_Playback_TimeCtrl> timeCtrl;
    KtIndexObject *indexObject = nullptr;
    QTimer positionTimer;
    QTimer relayLimitTimer;
    Widget_Video *surface = nullptr;
    QWidget *titleBar = nullptr;
    QLabel *windowLabel = nullptr;
    QLabel *dateTimeLabel = nullptr;
    QLabel *speedLabelWidget = nullptr;
    QMetaObject::Connection logoutConnection;
    // Follows the bound channel's device: a stream of a device that went is
    // over, in a synchronous group too.
    DeviceWatch *deviceWatch = nullptr;
    // The stream ended because its link to the device closed; a loss of the
    // device that follows tells the operator the real reason.
    bool endedByLink = false;

    // The tools' state.
    bool selecting = false;
    bool regionSelecting = false;
    QPoint zoomStart;
    QPoint zoomEnd;
    QRect zoomSelection;
    QRect zoomArea;
    QPoint regionStart;
    QPoint regionEnd;
    QRect regionRect;
    QRect regionGrabRect;
    QTimer regionGrabTimer;
    QString recordPicturePath;
    QString recordFilePath;
    qulonglong recordChannelId = 0;
    PlaybackSelectionOverlay overlay;
    // The channel state pictures handed to the player of the stream, the
    // recording mark among them, and the mark the player draws now (0 none).
    QList<qint64> markPictureIds;
    std::atomic<qint64> recordMarkPicture{0};
    PreviewCaptureJobs *captures = nullptr;
    DialogRunner runDialog;

    // Sends an operation request; -1 without a stream or device object.
    int sendOperation(const QString &operation);
    bool isCurrentWindow() const;
    void reportSpeed(int speed);
    void applyStatus(const QString &status);
    void endStreamOnStatus();
    // Stops a stream that ended without the page asking, and tells the page.
    void stopOnItsOwn();
    // The device went (offline or logged out) or closed the stream's link:
    // the stream ends whatever mode it plays in, with a failure notice.
    void deviceLost();
    void streamLinkClosed();
    void startDrag();
    void onRelayLimit();
    bool rowHasSpans() const;

    // Tools (widget_playback_videotools.cpp).
    void publishOverlay();
    void sendViewArea(double left, double top, double right, double bottom);
    void endZoom();
    void endRegion();
    bool toolMouseEvent(QEvent *event);
    void zoomMouseEvent(QEvent *event);
    void regionMouseEvent(QEvent *event);
    void fisheyeMouseEvent(QEvent *event);
    void sendFisheyeMouse(const QString &flag, const QPoint &position, int delta, bool wheel);
    void grabRegion();
    void endLocalRecord(bool notify);
    void waitForCaptures();
    QDateTime labelDateTime() const;
    // The recording mark follows the local recording; the pictures go with
    // the stream they were handed to.
    void showRecordMark();
    void dropMarkPictures(void *closing);
    QDateTime playedDateTime() const;
};

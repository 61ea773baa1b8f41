#pragma once

#include "widgets/overridecursorguard.h"
#include "widgets/playback/playbackselectionoverlay.h"

#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QMetaObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTime>
#include <QTimer>

class KTLocalRecordFileInfo;
class QLabel;
class QMimeData;
class QMouseEvent;
class Widget_LocalPlayback_TimeCtrl;
class Widget_LocalPlayback_Video;
class Widget_Video;
class ktChannelData;
class ktGroupData;
class repairRecFile;
struct WrapperDrawColor;

// The selected pane of a local playback page. The page hands this part of
// itself to each of its panes; a pane that is selected stores itself here
// and one that is deselected clears it. Panes that share one slot belong to
// the same page.
class KtLocalIndexObject
{
public:
    Widget_LocalPlayback_Video *currentPane = nullptr;
};

// One pane of local playback: a title bar with the played time and speed
// over the surface the play engine draws into. It plays the day's local
// record files of one channel, draws them as spans on its timeline row after
// having their unfinished entries repaired, and offers speeds, single frame,
// seeking, sound, snapshot, clip recording, digital zoom and fisheye mouse
// control, and drag and drop between panes and from the device tree.
class Widget_LocalPlayback_Video : public QFrame
{
    Q_OBJECT
public:
    Widget_LocalPlayback_Video(QWidget *parent, KtLocalIndexObject *indexObject);
    ~Widget_LocalPlayback_Video() override;

    // Speed indexes: 1..4 slower, 5 normal, 6..9 faster. The label shown for
    // a speed set directly ("1/16" .. "16x", "1x" for any other index), the
    // label of a fast or slow step (">>2x", ">>1/2", empty for 5) and the
    // "operation type" of both ("normal" for any other index).
    static QString speedLabel(int index);
    static QString stepLabel(int index);
    static QString speedOperation(int index);
    // The timeline colour and type bit of a record's AlarmType.
    struct SpanStyle
    {
        int red = 0;
        int green = 0;
        int blue = 0;
        int typeBit = 0;
    };
    static SpanStyle spanStyle(int alarmType);
    // The open request of the records whose complete flag is set, in list
    // order: {"file list": [{"path", "begin time", "end time"}], "sync play"};
    // empty when no record qualifies.
    static QByteArray openRequest(const QList<KTLocalRecordFileInfo *> &records, bool syncPlay);

    void setTimeCtrl(Widget_LocalPlayback_TimeCtrl *timeline);
    Widget_LocalPlayback_TimeCtrl *timeCtrl() const;
    void setWindowIndex(int index);
    int windowIndex() const { return m_windowIndex; }
    void setChannel(ktChannelData *channel);
    ktChannelData *channel() const;
    void setSearchRange(const QDateTime &start, const QDateTime &end);
    QDateTime searchStart() const { return m_searchStart; }
    QDateTime searchEnd() const { return m_searchEnd; }
    // The day's records, filled by the page's searches; owned by the pane
    // (unless it is the fisheye window's pane). Left alone while a repair
    // pass runs.
    QList<KTLocalRecordFileInfo *> &fileList() { return m_files; }

    void openPlayback(bool syncPlay);
    void stopPlayback();
    // The two halves of a stop around the page's own close of a synchronous
    // playback: the first ends sound, clip and zoom; the second forgets the
    // handle without closing it and resets the pane.
    void prepareGroupStop();
    void resetAfterGroupStop();
    void clearFiles();
    void sendPlayOperation(const QString &operation);
    int resumeNormalPlay();
    void setSpeed(quint8 index);
    int playFaster();
    int playSlower();
    void playSingleFrame();
    void seekToTime(const QTime &time);
    void openSound();
    void closeSound();
    void setVolume(int volume);
    void capturePicture();
    void toggleRecord();
    int setFisheyeMode(int mode);
    void suspendForFisheye();
    void resumeAfterFisheye();
    void playFilesInFisheye(const QList<KTLocalRecordFileInfo *> &files);
    void setControlBarState(bool shown, int height);
    // Runs one played-time tick now (the time timer runs it every second).
    void updatePlayedTime();

    // Digital zoom on and off (the hover bar, and every stop).
    void toggleZoom();
    // The draw callback given to the engine: on an engine thread, with the
    // playback's callback context; outlines the zoom selection.
    static void paneDrawCallback(void *context);
    // What the draw callback does, with the pane's overlay and the player's
    // drawing entry given: under the local-playback registry's lock, when
    // context is a registered playback, the overlay of its receiver is drawn
    // through drawRect for that playback. Nothing else is touched, so a
    // stress can run it without panes.
    using OverlayOf = const PlaybackSelectionOverlay *(*)(const QObject *receiver);
    using DrawRect = int (*)(int vendorType, void *session, WrapperDrawColor colour, const void *shape, int value);
    static void drawOutline(void *context, OverlayOf overlayOf, DrawRect drawRect);

    // State the page reads and writes.
    bool isOpen() const { return m_handle != nullptr; }
    void *playHandle() const { return m_handle; }
    int vendorType() const { return m_vendorType; }
    bool isPlaying() const { return m_playing; }
    bool isPaused() const { return m_paused; }
    bool isRecording() const { return m_recording; }
    bool isSoundOn() const { return m_soundOn; }
    bool hasSpans() const { return m_hasSpans; }
    int spanCount() const { return m_spanCount; }
    int speedIndex() const { return m_speedIndex; }
    int fastStep() const { return m_fastStep; }
    int slowStep() const { return m_slowStep; }
    int playState() const { return m_playState; }
    bool isSyncMode() const { return m_syncMode; }
    void setSyncMode(bool on) { m_syncMode = on; }
    void setPageSpeedFlag(bool on) { m_pageSpeedFlag = on; }
    bool isInFisheyeWindow() const { return m_inFisheyeWindow; }
    bool isReopenPending() const { return m_reopenPending; }
    bool isDragSearchPending() const { return m_dragSearchPending; }
    bool isSoundWanted() const { return m_soundWanted; }
    void setSoundWanted(bool on) { m_soundWanted = on; }
    QString savedTime() const { return m_savedTime; }
    void setSavedTime(const QString &time) { m_savedTime = time; }
    QString playedTime() const { return m_playedTime; }
    QString lastSeek() const { return m_lastSeek; }
    QString speedText() const;
    QString dateTimeText() const;
    bool isControlBarShown() const { return m_controlBarShown; }
    int controlBarHeight() const { return m_controlBarHeight; }
    bool isZoomMode() const { return m_zoomMode; }
    bool isFisheyeMouseMode() const { return m_fisheyeMouseMode; }
    void setFisheyeMouseMode(bool on);
    // The fisheye view's request for a mouse event on the surface (empty:
    // the event sends nothing); moves the press and current points.
    QByteArray fisheyeMouseRequest(QEvent *event);
    // The same for any surface of the given size and its press and current
    // points (the record-file player's picture too).
    static QByteArray fisheyeMouseRequest(QEvent *event, QPoint &pressPoint, QPoint &currentPoint,
                                          const QSize &surface);
    // The zoom selection being dragged and the part of the picture shown
    // (empty: the whole picture), in surface pixels.
    QRect zoomSelection() const { return m_selection; }
    QRect zoomArea() const { return m_zoomArea; }
    QString clipRecordPath() const { return m_clipRecordPath; }
    Widget_Video *surface() const { return m_surface; }
    // What the draw callback outlines.
    const PlaybackSelectionOverlay &selectionOverlay() const { return m_overlay; }
    // Whether a repair pass is running.
    bool isRepairing() const { return m_repair != nullptr; }
    // What a drop onto the pane does, by the drag's source (a drop event
    // names it as source()): true when the drop was taken.
    bool dropFrom(const QObject *source, const QMimeData *mime);
    // Mime format of a pane dragged onto another.
    static const char paneDragFormat[];

public slots:
    void resetTimeCtrlBarRespone();
    void repairToUISlot();
    void setSyncPlaySpeed(QString text);
    void stopLocalPlayBackStream(qulonglong deviceId, int channelNo);
    void setSelected(bool select);

signals:
    void curIndexChanged(int index);
    void updateVideoSpeed(quint8 speed);
    void updateVideoSound(bool on);
    void updateVideoRecord(bool on);
    void curWndPlayFileEnd();
    void repairFileFinish();
    void doDragSearchPlay(int index);
    void fisheyeModeFrameChanged();
    void dragSearhRequest(ktChannelData *channel, int index);
    void openDragDev(ktGroupData *group);
    void changeFramPosition(Widget_LocalPlayback_Video *dragged, Widget_LocalPlayback_Video *target);
    void mouseDoubleClickSignal();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void customEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct RepairPass;

    bool isSelectedPane() const;
    // {"operation type": operation} to the engine; -1 when not open.
    int sendOperation(const QString &operation);
    int stepSpeed(bool faster);
    void applyStatus(const QString &status);
    void reopenWithSavedTime();
    void endRepair();
    void finishRepair();
    // Steps of a stop: sound, clip and zoom end; the pane is reset.
    void endTools();
    void resetAfterStop();
    void showSpeedLabel(const QString &text);
    QDateTime labelDateTime() const;
    QDateTime engineDateTime() const;

    // Mouse (widget_localplayback_videomouse.cpp).
    void handleZoomMouse(QEvent *event);
    void sendFisheyeMouse(QEvent *event);
    void sendViewArea();
    void publishOverlay();
    void startDrag();

    // State.
    int m_vendorType = 0;
    void *m_handle = nullptr;
    QList<KTLocalRecordFileInfo *> m_files;
    QPointer<ktChannelData> m_channel;
    QMetaObject::Connection m_logoutConnection;
    int m_windowIndex = -1;
    QPointer<Widget_LocalPlayback_TimeCtrl> m_timeCtrl;
    KtLocalIndexObject *m_indexObject = nullptr;
    QDateTime m_searchStart;
    QDateTime m_searchEnd;
    int m_spanCount = 0;
    bool m_hasSpans = false;
    int m_speedIndex = 5;
    int m_slowStep = 5;
    int m_fastStep = 5;
    bool m_stepRestart = false;
    bool m_pageSpeedFlag = false;
    int m_playState = 0;
    bool m_playing = false;
    bool m_paused = false;
    bool m_recording = false;
    bool m_soundOn = false;
    bool m_soundWanted = false;
    bool m_inFisheyeWindow = false;
    bool m_reopenPending = false;
    bool m_dragSearchPending = false;
    bool m_syncMode = false;
    bool m_controlBarShown = false;
    int m_controlBarHeight = 30;
    QString m_playedTime;
    QString m_savedTime;
    QString m_lastSeek;
    QString m_lastFrameKind;
    QString m_clipRecordPath;
    QString m_clipPicturePath;
    qulonglong m_clipChannelId = 0;
    QTimer m_timeTimer;
    RepairPass *m_repair = nullptr;

    // Form.
    QWidget *m_titleBar = nullptr;
    QLabel *m_windowLabel = nullptr;
    QLabel *m_dateTimeLabel = nullptr;
    QLabel *m_speedLabel = nullptr;
    Widget_Video *m_surface = nullptr;

    // Mouse, zoom and drag.
    bool m_zoomMode = false;
    bool m_zoomDrag = false;
    bool m_fisheyeMouseMode = false;
    QPoint m_pressPoint;
    QPoint m_currentPoint;
    QRect m_selection = QRect(0, 0, 0, 0);
    QRect m_zoomArea = QRect(0, 0, 0, 0);
    QPoint m_dragPressPosition;
    OverrideCursorGuard m_cursor;
    PlaybackSelectionOverlay m_overlay;
};

#pragma once

#include "core/noticekind.h"

#include <QByteArray>
#include <QDateTime>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <memory>

class DeviceIteminfo;
class KTFacePicWidget;
class KtVolumeWidget;
class QFrame;
class QLabel;
class SSToolButton;
class Widget_Video;
class devBase;
class ktChannelData;

// The small player of the face pages: shows the picture of a face or
// attendance event and, on request, plays the device recording of a short
// window around it. Play searches the window's record files on the channel's
// device; when the search found files, a remote playback of the window opens
// into the video surface. Pause, single frame, stop, sound with volume and
// full screen are offered; slow and fast exist but are hidden.
//
// Two variants: the face variant (setPlaybackParam, with the event picture)
// and the attendance variant (setAttendancePlaybackParam with true), which
// plays m_attendanceStart to m_attendanceEnd and handles no sound, log or
// relay limit.
class KTFacePlaybackWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KTFacePlaybackWidget(QWidget *parent = nullptr);
    ~KTFacePlaybackWidget() override;

    void setPlaybackParam(ktChannelData *channel, QDateTime start, QDateTime end, QByteArray picture);
    void setAttendancePlaybackParam(ktChannelData *channel, QDateTime start, QDateTime end, bool attendance);

    // Playback window of the attendance variant; the attendance pages write
    // it directly.
    QDateTime m_attendanceStart;
    QDateTime m_attendanceEnd;

    // The end of a window that starts at start and should end at end, but
    // lasts at least minSeconds.
    static QDateTime windowEnd(const QDateTime &start, const QDateTime &end, int minSeconds);
    // The speed table row of an index: operation and label joined by ':';
    // every index outside 1..9 is the normal row.
    static QString speedRow(int index);
    // Whether playback over this connection is cut after five minutes: relay
    // connections to "KTV" ids of fewer than 20 characters.
    static bool relayLimited(bool relayMode, const QString &p2pId);
    static constexpr int relayLimitMs = 300000;
    static constexpr int minFaceWindowSeconds = 30;
    static constexpr int minAttendanceWindowSeconds = 10;
    // The option texts handed to the device object (jsoncpp's compact writer).
    static QByteArray recordSearchOptions(quint32 channel, const QDateTime &begin, const QDateTime &end,
                                          bool detailInfo);
    static QByteArray playbackOpenOptions(quint32 channel, const QDateTime &begin, const QDateTime &end);
    static QByteArray operationOptions(const QString &operation, bool brand102);

    // State, for the embedding pages and tests.
    ktChannelData *channel() const { return m_channel.data(); }
    devBase *deviceObject() const { return m_device.data(); }
    void *playbackHandle() const { return m_handle; }
    bool isPlaying() const { return m_playing; }
    bool isPaused() const { return m_paused; }
    bool isAttendance() const { return m_attendance; }
    bool singleFrameStepped() const { return m_singleFrame; }
    int speedIndex() const { return m_speedIndex; }
    QDateTime windowStart() const { return m_windowStart; }
    QDateTime windowEndTime() const { return m_windowEnd; }
    const QTimer *relayLimitTimer() const { return &m_relayTimer; }

signals:
    void OnFullScreenReq();
    void openOrCloseSoundSig();

public slots:
    void OnPlayBtnClick();
    void searchRecFile();
    void OnPauseBtnClick();
    void OnStopBtnClick();
    void OnSlowBtnClick();
    void OnFastBtnClick();
    void OnSingleBtnClick();
    void OnSoundBtnClick();
    void setSoundResp(bool open);
    void setVolumeResp(int value);
    void stopPlayBackStream(quint64 devId, qint32 chno);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void customEvent(QEvent *event) override;

private slots:
    void onRelayLimit();
    void onDeviceDeleted(qulonglong deviceId);

private:
    // The user value of one record search: names this widget, kind 1.
    struct SearchTag
    {
        KTFacePlaybackWidget *widget = nullptr;
        int kind = 1;
    };

    void buildForm();
    void setChannel(ktChannelData *channel);
    void forgetChannel();
    void endSearch();
    void openAttendancePlayback();
    void *openPlayback(const QDateTime &begin, const QDateTime &end);
    void sendPlaybackOperation(const QString &operation);
    int setSpeed(int index);
    void stepSpeed(bool faster);
    void setDeviceSound(bool on);
    void setSoundButton(bool on);
    void readSearchResult(const QByteArray &text);
    void readStatus(const QByteArray &text);
    void repaintControls();
    bool hasPlaybackRight() const;
    static void notice(int textId, NoticeKind kind);
    static bool brand102();

    KTFacePicWidget *m_pWidgetPic = nullptr;
    Widget_Video *m_pWidgetVideo = nullptr;
    QFrame *m_pFrameCtrFacePB = nullptr;
    SSToolButton *m_pBtnSlow = nullptr;
    SSToolButton *m_pBtnPlay = nullptr;
    SSToolButton *m_pBtnPause = nullptr;
    SSToolButton *m_pBtnStop = nullptr;
    SSToolButton *m_pBtnFast = nullptr;
    SSToolButton *m_pBtnSingle = nullptr;
    QLabel *m_pLabSpeed = nullptr;
    KtVolumeWidget *m_volWid = nullptr;
    SSToolButton *m_pBtnSound = nullptr;
    SSToolButton *m_pBtnFullScreen = nullptr;

    // The channel record goes with its device: both are held weakly and
    // forgotten when the device is deleted.
    QPointer<ktChannelData> m_channel;
    QPointer<devBase> m_device;
    QMetaObject::Connection m_logoutConnection;
    QMetaObject::Connection m_channelGoneConnection;
    void *m_handle = nullptr;
    bool m_attendance = false;
    bool m_recordsFound = false;
    int m_speedIndex = 5;
    bool m_playing = false;
    bool m_paused = false;
    bool m_singleFrame = false;
    bool m_deviceSound = false;
    QDateTime m_windowStart;
    QDateTime m_windowEnd;
    QTimer m_relayTimer;

    // The open record search: its handle, device and tag, stopped before the
    // next one and when the widget goes. The tag of an ended search is freed
    // only when a retire event posted after its end comes round: results
    // already queued for it pass first, so its address cannot come back for
    // a newer search while a late result still names it.
    void *m_searchHandle = nullptr;
    QPointer<devBase> m_searchDevice;
    std::unique_ptr<SearchTag> m_searchTag;
    std::deque<std::unique_ptr<SearchTag>> m_retiredTags;
    static int retireEventType();
};

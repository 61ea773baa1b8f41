#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class PreviewVideoFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMovie;
class QPushButton;
class QStackedWidget;
class QTimer;
class SSPushButton;
class SSToolButton;
class Widget_Video;
class devBase;
class ktChannelData;
class ktSlider;

// One file the day search found: its times as the device reported them until
// they are clipped to the playback window, then the part inside the window.
struct PlaybackRecordSpan
{
    QDateTime start;
    QDateTime end;
    int recordType = 0;
    int size = 0;
    int inWindow = 0;   // 1 once clipped: the span overlaps the window
    qint64 seconds = 0; // length of the clipped span; valid when inWindow is 1
};

// The controls of the instant playback, built in code.
class Ui_simpPlayback
{
public:
    QGridLayout *gridLayout = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QWidget *page = nullptr;
    QLabel *lab_loading = nullptr;
    Widget_Video *widget = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    SSToolButton *btn_play = nullptr;
    SSPushButton *btn_play_voice = nullptr;
    QPushButton *btn_play_slow = nullptr;
    QPushButton *btn_play_fast = nullptr;
    ktSlider *videoSlider = nullptr;
    SSToolButton *btn_play_return = nullptr;

    void setupUi(QWidget *simpPlayback);
};

// The instant playback of one live cell: the last ten minutes of the cell's
// channel, searched on the device by day and played as one remote playback
// in place of the live picture, with play/pause, sound, a position slider and
// a return button. At most one exists in the process; its cell frame creates
// it, and deleting it stops what it still runs on the device.
class simpPlayback : public QWidget
{
    Q_OBJECT
public:
    // Event types of the device layer's search results and playback statuses.
    static constexpr int SearchEvent = 1004;
    static constexpr int PlaybackEvent = 1006;
    static constexpr int StatePlaying = 0;
    static constexpr int StatePaused = 2;
    static constexpr int StateStopped = 3;

    // The waits of the widget; tests shorten them.
    struct Timing
    {
        int searchTickMs = 3000;     // timer while searching
        int playTickMs = 1000;       // timer while playing
        int quickEndMs = 2000;       // a search ending later than this plays at once
        int noRecordLimitMs = 30000; // without records by then the cell returns to live
    };
    // Applies to widgets created from now on.
    static void setTiming(const Timing &timing);
    static Timing timing();

    explicit simpPlayback(QWidget *parent = nullptr);
    ~simpPlayback() override;

    void startSearch(PreviewVideoFrame *frame, ktChannelData *channel, const QDateTime &begin,
                     const QDateTime &end);
    void stopPlayback();
    void stopSearch();
    // False when a frame is given and it is not the owner frame; else whether
    // a search or playback was started and not stopped since.
    bool isShownOn(PreviewVideoFrame *frame) const;

    // Clips the spans that overlap [begin, end) to it and marks them; returns
    // the sum of their seconds.
    static qint64 clipRecordsToWindow(QList<PlaybackRecordSpan> &records, const QDateTime &begin,
                                      const QDateTime &end);
    // The slider value (1..100) of a played time over the clipped spans; a
    // time in no span counts every span before it in full.
    static int sliderValueAt(const QList<PlaybackRecordSpan> &records, qint64 totalSeconds,
                             const QDateTime &played);
    // The time a release at position (0..100) seeks to; invalid when the
    // position lies beyond the clipped spans.
    static QDateTime seekTimeAt(const QList<PlaybackRecordSpan> &records, qint64 totalSeconds, int position);
    // The played time text from the device's buffer: read up to its first
    // NUL and never past size; only the digits, '-', ':' and blanks of the
    // time pattern are taken.
    static QString playedTimeFromBuffer(const char *buffer, int size);

    // State read by the cell frame and the tests.
    PreviewVideoFrame *ownerFrame() const { return m_ownerFrame; }
    ktChannelData *channel() const { return m_channel; }
    void *searchHandle() const { return m_searchHandle; }
    void *playHandle() const { return m_playHandle; }
    int playState() const { return m_playState; }
    bool isSoundOn() const { return m_soundOn; }
    qint64 totalSeconds() const { return m_totalSeconds; }
    int sliderPosition() const { return m_sliderPosition; }
    QDateTime windowStart() const { return m_windowStart; }
    QDateTime windowEnd() const { return m_windowEnd; }
    const QList<PlaybackRecordSpan> &records() const { return m_records; }
    QTimer *timer() const { return m_timer; }
    const Ui_simpPlayback &form() const { return ui; }

signals:
    void restorePreviewSig();

public slots:
    void playback();
    void OpenSoundOn();
    void OnTimer();
    void Onclicked(int pos);
    void videoSliderReleased();

protected:
    void customEvent(QEvent *event) override;

private:
    void onSliderMoved(int pos);
    void searchEvent(const QByteArray &text);
    void playbackEvent(const QByteArray &text);
    void startPlayback();
    void updateSlider(const QString &playedTime);
    void seekTo(const QDateTime &time);
    void switchToPlaying();
    void showPlayControls(bool shown);
    void setPlayButton(bool playing);
    devBase *device() const;

    Ui_simpPlayback ui;
    QPointer<ktChannelData> m_channel;
    // The device object the handles belong to: they are closed on it even
    // when the channel's session has changed meanwhile.
    QPointer<devBase> m_device;
    void *m_searchHandle = nullptr;
    void *m_playHandle = nullptr;
    QDateTime m_windowStart;
    QDateTime m_windowEnd;
    int m_sliderPosition = 0;
    qint64 m_totalSeconds = 0;
    QTimer *m_timer = nullptr;
    bool m_active = false;
    int m_playState = StatePlaying;
    QMovie *m_loadingMovie = nullptr;
    QList<PlaybackRecordSpan> m_records;
    QElapsedTimer m_searchStart;
    QPointer<PreviewVideoFrame> m_ownerFrame;
    bool m_soundOn = false;
    const Timing m_timing;
};

#pragma once

#include "playback/ktindexobject.h"
#include "widgets/dialogs/widget_dialogbase.h"
#include "widgets/overridecursorguard.h"
#include "widgets/video/fisheyecontrolbar.h"

#include <QColor>
#include <QDateTime>
#include <QPair>
#include <QString>
#include <QTime>
#include <QVector>

class KTFisheyeModeWidget;
class KtVolumeWidget;
class QFrame;
class QLabel;
class QTimer;
class SSToolButton;
class Widget_Playback_TimeCtrl;
class Widget_Playback_Video;
class ktChannelData;
struct RecSearchContext;
struct RecordFileInfo;
struct TimelineRow;

// A remote-playback window for one channel: a video pane over a one-row
// timeline and a control bar, beside a fisheye mode chooser. It searches the
// channel's recordings for a span itself and plays them. Pages of other areas
// embed it (embedded) to show the recording around an event; the playback page
// and the tag dialog hold it unembedded and feed it a running playback.
class Widget_Playback_Fisheye : public Widget_DialogBase
{
    Q_OBJECT
public:
    Widget_Playback_Fisheye(QWidget *parent, bool embedded);
    ~Widget_Playback_Fisheye() override;

    // Searches the channel's recordings of begin..end (at least 30 seconds)
    // and plays them; getRecSuccess tells how it ended, always once.
    void searchRecFile(ktChannelData *channel, int windowIndex, const QDateTime &begin, const QDateTime &end);
    void hidePanel();
    // Moves the playback to a time of the shown day; an invalid time does nothing.
    void seekToTime(const QTime &position);
    void stopPlayback();

    // --- The playback page hands a running playback over with these.
    void attachChannel(ktChannelData *channel, int windowIndex, int soundState);
    void addRecordSpans(const TimelineRow *row);
    void playSpan(const QString &begin, const QString &end, const QString &streamType, qint64 recordType);
    int soundState() const { return attachedSound; }
    // Where the timeline stood when the user left the page's fisheye view.
    QTime lastPosition() const { return lastPos; }

    bool isEmbedded() const { return embedded; }
    int fisheyeCombination() const { return fisheyeMode; }
    QDateTime searchBeginTime() const { return searchBegin; }
    QDateTime searchEndTime() const { return searchEnd; }
    Widget_Playback_Video *pane() const { return videoWidget; }
    Widget_Playback_TimeCtrl *timeline() const { return timeCtrl; }
    KTFisheyeModeWidget *modeChooser() const { return fisheyeWidget; }
    KtVolumeWidget *volumeControl() const { return m_volWid; }
    // The search time-out; tests shorten it.
    void setSearchTimeout(int ms);
    int searchTimeout() const;

    // --- The rules, apart from the widgets.
    // The span searched for begin..end: never shorter than 30 seconds.
    static QDateTime searchEndFor(const QDateTime &begin, const QDateTime &end);
    // The day the timeline shows for a search span: the day of its middle,
    // so a span around midnight shows the event's own day.
    static QDate shownDay(const QDateTime &begin, const QDateTime &end);
    // The part of begin..end that lies on its shown day.
    static QPair<QDateTime, QDateTime> shownSpan(const QDateTime &begin, const QDateTime &end);
    // Keeps a record that overlaps the shown part of the search span, cut to
    // it; false drops it.
    static bool clampToSearchDay(RecordFileInfo &rec, const QDateTime &begin, const QDateTime &end);
    // Colour of a record bar by its exact record type.
    static QColor recordTypeColour(quint32 type);
    // The speed indicator's skin picture of a speed code.
    static QString speedPicture(int speedIndex);

signals:
    void getRecSuccess(bool found);
    void restoreRequest();
    void openOrCloseSoundSig();

public slots:
    void setVolumeResp(int value);
    void setSoundResp(bool bOpen);
    void openFisheye();
    void StartWaitForDialg();
    void StopWaitForDialg();
    void searchTimeOut();
    void playOrPause();
    void showSpeed(int speedIndex);

protected:
    void customEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void applyLook();
    void connectWindow();
    void setPlayState(bool playing);
    void setButtonPicture(SSToolButton *button, const QString &picture);
    void readSearchResult(RecSearchContext *context, const QByteArray &text);
    void finishSearch(bool timedOut);
    // Stops the searches of the current run and keeps their contexts until
    // the events already queued for them have passed.
    void retireSearches();
    void stopSearch(RecSearchContext *context);
    void onStopClicked();
    void onSlowClicked();
    void onFastClicked();
    void onSingleStepClicked();
    void onRecordClicked();
    void onSoundClicked();
    void onFisheyeClicked();
    void onChooserMode(int mode);
    void onOutOfBounds(int window);
    void setRecordPicture(bool recording);
    // The speed code the pane stepped to, read from what it shows.
    int paneSpeedIndex() const;

    bool embedded = false;
    int fisheyeMode = 0;
    int attachedSound = 0;
    bool volumeShown = false;
    QDateTime searchBegin;
    QDateTime searchEnd;
    QVector<RecSearchContext *> pendingSearches;
    QVector<RecSearchContext *> retiredSearches;
    int finishedSearches = 0;
    QTimer *searchTimer = nullptr;
    QTime lastPos;
    // Counts searches: a failure reported from the event loop belongs to one.
    quint64 searchSerial = 0;
    // The cursor over the pane: one override entry at most, given back on leaving.
    OverrideCursorGuard paneCursor;
    KtIndexObject paneSlot;

    QWidget *widget = nullptr;
    KTFisheyeModeWidget *fisheyeWidget = nullptr;
    QWidget *PTZWidget = nullptr;
    Widget_Playback_Video *videoWidget = nullptr;
    Widget_Playback_TimeCtrl *timeCtrl = nullptr;
    KtVolumeWidget *m_volWid = nullptr;
    // The button row under the pane.
    FisheyeControlBar controls;
};

#pragma once

#include "widgets/dialogs/widget_dialogbase.h"
#include "widgets/video/fisheyecontrolbar.h"

#include <QSize>
#include <QString>

class KTFisheyeModeWidget;
class QFrame;
class QLabel;
class QTime;
class SSToolButton;
class Widget_LocalPlayback_TimeCtrl;
class Widget_LocalPlayback_Video;

// Plays the record files of one local playback pane in a larger view with the
// fisheye controls: the mode chooser on the left, a pane of its own whose mouse
// drives the player's fisheye view, a row of playback buttons and a one-row
// timeline. The page shows it in place of the grid after openForPane and takes
// the grid back on restoreRequest(). The window's pane only borrows the source
// pane's file records.
class Widget_LocalPlayback_Fisheye : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_LocalPlayback_Fisheye(QWidget *parent = nullptr);
    ~Widget_LocalPlayback_Fisheye() override;

    // Takes over the playback of source: stops it there and plays its files
    // here from the time it had reached.
    void openForPane(Widget_LocalPlayback_Video *source);

    int fisheyeMode() const { return mode; }
    Widget_LocalPlayback_Video *pane() const { return videoWidget; }
    Widget_LocalPlayback_TimeCtrl *timeline() const { return timeCtrl; }
    KTFisheyeModeWidget *modeChooser() const { return fisheyeWidget; }

    // The speed indicator's skin picture of a speed index (10: single frame).
    static QString speedPicture(int speedIndex);

signals:
    // The played time of the window's pane when the user leaves.
    void setCurTime(QString curTime);
    void restoreRequest();

public slots:
    void playOrPause();

private:
    void buildForm();
    void applyLook();
    void connectWindow();
    void setButtonImage(SSToolButton *button, const QString &image, int type = 6);
    void showPlaying(bool playing);
    void showSpeed(int speedIndex);
    void showSound(bool on);
    void showRecording(bool recording);
    void onStop();
    void onSlow();
    void onFast();
    void onSingleStep();
    void onSound();
    void onRecord();
    void onCapture();
    void onLeave();
    void onSeek(const QTime &time);
    void onChooserMode(int chosen);
    void onFisheyeFrames();

    int mode = 0;
    QSize iconSize{48, 48};

    KTFisheyeModeWidget *fisheyeWidget = nullptr;
    QWidget *PTZWidget = nullptr;
    Widget_LocalPlayback_Video *videoWidget = nullptr;
    Widget_LocalPlayback_TimeCtrl *timeCtrl = nullptr;
    // The button row under the pane.
    FisheyeControlBar controls;
};

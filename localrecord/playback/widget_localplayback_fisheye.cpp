/*
 * Lets one borrowed pane be replayed with fisheye viewing. openForPane suspends the source pane
 * and copies its window index, channel, saved time, sound wish and file list into the window's own
 * pane, which then plays. The buttons, the one-row timeline and the mode chooser all drive that
 * pane, and after most actions the button pictures are set from what the pane reports. The chosen
 * mode is kept in the window, because it has to be sent again whenever the pane is reopened or
 * reports changed frames. onLeave reports the time reached, stops the pane and asks the page to
 * take the grid back.
 */
#include "localrecord/playback/widget_localplayback_fisheye.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "localrecord/playback/widget_localplayback_timectrl.h"
#include "localrecord/playback/widget_localplayback_video.h"
#include "services/ktcuruserright.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/playback/widget_playback_playcontrol.h"
#include "widgets/video/fisheyecontrolbar.h"
#include "widgets/video/ktfisheyemodewidget.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTime>
#include <QVBoxLayout>

namespace localfisheye {

// Play states of the pane: stopped, paused or at a trick speed, normal play.
constexpr int kIdle = 0;
constexpr int kNormalPlay = 2;
// A speed index that speedPicture handles itself; other indexes go on to PlaybackSpeed::imageName.
constexpr int kSingleFrame = 10;
constexpr int kSpriteSlice = 48;
// The speed indicator only shows a picture: it has no pressed look.
constexpr int kIndicatorType = 0;

} // namespace localfisheye

Widget_LocalPlayback_Fisheye::Widget_LocalPlayback_Fisheye(QWidget *parent)
    : Widget_DialogBase(parent)
{
    // The order matters: applyLook and connectWindow both use the pane, the timeline, the chooser
    // and the buttons that buildForm creates.
    buildForm();
    applyLook();
    connectWindow();
}

// videoWidget is a child widget, so it still exists here; Qt deletes the children only after this
// body, in the QWidget destructor.
Widget_LocalPlayback_Fisheye::~Widget_LocalPlayback_Fisheye()
{
    // The pane only borrows the source pane's records: it closes its
    // playback and forgets them.
    videoWidget->stopPlayback();
}

void Widget_LocalPlayback_Fisheye::buildForm()
{
    // A name that is already set is kept, so style rules or lookups that use it go on working.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Widget_LocalPlayback_Fisheye"));
    resize(920, 680);
    setWindowTitle(QCoreApplication::translate("Widget_LocalPlayback_Fisheye", "Form"));

    auto *verticalLayout_3 = new QVBoxLayout(this);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(2);
    verticalLayout_3->setContentsMargins(3, 3, 3, 3);

    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    auto *verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    PTZWidget = new QWidget(this);
    PTZWidget->setObjectName(QStringLiteral("PTZWidget"));
    verticalLayout->addWidget(PTZWidget);
    fisheyeWidget = new KTFisheyeModeWidget(this);
    fisheyeWidget->setObjectName(QStringLiteral("fisheyeWidget"));
    verticalLayout->addWidget(fisheyeWidget);
    // The left column has stretch 1 and the pane 4, so the pane gets about four fifths of the
    // spare width.
    horizontalLayout->addLayout(verticalLayout, 1);

    // The window's pane never reads the page's current-pane slot.
    videoWidget = new Widget_LocalPlayback_Video(this, nullptr);
    videoWidget->setObjectName(QStringLiteral("videoWidget"));
    videoWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    videoWidget->setFrameShape(QFrame::StyledPanel);
    videoWidget->setFrameShadow(QFrame::Raised);
    horizontalLayout->addWidget(videoWidget, 4);
    verticalLayout_3->addLayout(horizontalLayout, 3);

    auto *verticalLayout_2 = new QVBoxLayout;
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    // build creates the whole button row; the members of controls are valid only from here on,
    // which is why the look and the connections come later.
    controls = FisheyeControlBar::build(this, false);
    controls.bar->setFrameShape(QFrame::StyledPanel);
    controls.bar->setFrameShadow(QFrame::Raised);
    verticalLayout_2->addWidget(controls.bar);

    timeCtrl = new Widget_LocalPlayback_TimeCtrl(this);
    timeCtrl->setObjectName(QStringLiteral("timeCtrl"));
    // One row, the source pane's; the row mode's fixed height gives way to the form's range.
    timeCtrl->setRowMode(1);
    timeCtrl->setMinimumHeight(55);
    timeCtrl->setMaximumHeight(65);
    verticalLayout_2->addWidget(timeCtrl);
    verticalLayout_3->addLayout(verticalLayout_2);

    // These four stay hidden but exist: applyLook still gives three of them pictures and
    // connectWindow still connects pauseBtn, so they must not be removed from the bar without
    // changing both.
    for (SSToolButton *hidden : {controls.downloadBtn, controls.clipVideoBtn, controls.pauseBtn, controls.zoomBtn})
        hidden->hide();
}

// type defaults to 6 in the header; only the speed indicator passes kIndicatorType.
void Widget_LocalPlayback_Fisheye::setButtonImage(SSToolButton *button, const QString &image, int type)
{
    button->setStateImage(skinImagePath(image, true, QStringLiteral("svg")), 3, localfisheye::kSpriteSlice, type, 0);
}

void Widget_LocalPlayback_Fisheye::applyLook()
{
    // openForPane repeats these two calls, so the pane has its timeline and mouse mode both before
    // the first opening and after each later one.
    videoWidget->setFisheyeMouseMode(true);
    videoWidget->setTimeCtrl(timeCtrl);

    // The play, sound and record buttons have two looks each, so they start through their show
    // methods, in the off state, instead of with a fixed picture.
    showPlaying(false);
    setButtonImage(controls.stopBtn, QStringLiteral("playback/Stop"));
    controls.stopBtn->setToolTip(LanguageTable::text(269));
    setButtonImage(controls.slowBtn, QStringLiteral("playback/Backward"));
    controls.slowBtn->setToolTip(LanguageTable::text(249));
    setButtonImage(controls.fastBtn, QStringLiteral("playback/Forward"));
    controls.fastBtn->setToolTip(LanguageTable::text(82));
    setButtonImage(controls.single_stepBtn, QStringLiteral("playback/Single"));
    controls.single_stepBtn->setToolTip(LanguageTable::text(247));
    setButtonImage(controls.m_pBtnPlayControl, QStringLiteral("playback/faster_nor"), localfisheye::kIndicatorType);
    setButtonImage(controls.fisheyeBtn, QStringLiteral("fisheye/Fisheye"));
    controls.fisheyeBtn->setToolTip(LanguageTable::text(222));
    showSound(false);
    setButtonImage(controls.captureBtn, QStringLiteral("playback/Snap"));
    controls.captureBtn->setToolTip(LanguageTable::text(30));
    showRecording(false);
    setButtonImage(controls.pauseBtn, QStringLiteral("playback/Pause"));
    controls.pauseBtn->setToolTip(LanguageTable::text(178));
    setButtonImage(controls.zoomBtn, QStringLiteral("playback/Zoom"));
    controls.zoomBtn->setToolTip(LanguageTable::text(318));
}

void Widget_LocalPlayback_Fisheye::connectWindow()
{
    connect(controls.slowBtn, &QAbstractButton::clicked, this, &Widget_LocalPlayback_Fisheye::onSlow);
    connect(controls.playBtn, &QAbstractButton::clicked, this, &Widget_LocalPlayback_Fisheye::playOrPause);
    connect(controls.pauseBtn, &QAbstractButton::clicked, this,
            [this] { videoWidget->sendPlayOperation(QStringLiteral("pause")); });
    connect(controls.stopBtn, &QAbstractButton::clicked, this, &Widget_LocalPlayback_Fisheye::onStop);
    connect(controls.fastBtn, &QAbstractButton::clicked, this, &Widget_LocalPlayback_Fisheye::onFast);
    connect(controls.single_stepBtn, &QAbstractButton::clicked, this, &Widget_LocalPlayback_Fisheye::onSingleStep);
    connect(controls.fisheyeBtn, &QAbstractButton::clicked, this, &Widget_LocalPlayback_Fisheye::onLeave);
    connect(controls.soundBtn, &QAbstractButton::clicked, this, &Widget_LocalPlayback_Fisheye::onSound);
    connect(controls.captureBtn, &QAbstractButton::clicked, this, &Widget_LocalPlayback_Fisheye::onCapture);
    connect(controls.recordBtn, &QAbstractButton::clicked, this, &Widget_LocalPlayback_Fisheye::onRecord);
    // The signal's second argument is dropped: this timeline serves a single pane, so there is no
    // row to look up.
    connect(timeCtrl, &Widget_LocalPlayback_TimeCtrl::SendChangePos, this,
            [this](const QTime &time, int) { onSeek(time); });
    connect(fisheyeWidget, &KTFisheyeModeWidget::setFisheyeModeReq, this,
            [this](FISHEYE_COMB_TYPE_E chosen) { onChooserMode(int(chosen)); });
    // The pane reports new fisheye frames here so that a mode the user picked earlier can be
    // applied to them.
    connect(videoWidget, &Widget_LocalPlayback_Video::fisheyeModeFrameChanged, this,
            &Widget_LocalPlayback_Fisheye::onFisheyeFrames);
}

QString Widget_LocalPlayback_Fisheye::speedPicture(int speedIndex)
{
    if (speedIndex == localfisheye::kSingleFrame)
        return QStringLiteral("playback/Single");
    return PlaybackSpeed::imageName(speedIndex);
}

// The button shows what a click will do, not what is going on: the Pause picture and text 178
// while playing, the Play picture and text 193 otherwise.
void Widget_LocalPlayback_Fisheye::showPlaying(bool playing)
{
    setButtonImage(controls.playBtn, playing ? QStringLiteral("playback/Pause") : QStringLiteral("playback/Play"));
    controls.playBtn->setToolTip(LanguageTable::text(playing ? 178 : 193));
}

void Widget_LocalPlayback_Fisheye::showSpeed(int speedIndex)
{
    setButtonImage(controls.m_pBtnPlayControl, speedPicture(speedIndex), localfisheye::kIndicatorType);
}

void Widget_LocalPlayback_Fisheye::showSound(bool on)
{
    controls.soundBtn->setToolTip(LanguageTable::text(256));
    setButtonImage(controls.soundBtn, on ? QStringLiteral("playback/Volume") : QStringLiteral("playback/Mute"));
}

void Widget_LocalPlayback_Fisheye::showRecording(bool recording)
{
    controls.recordBtn->setToolTip(LanguageTable::text(207));
    setButtonImage(controls.recordBtn, recording ? QStringLiteral("playback/Recording") : QStringLiteral("playback/Record"));
}

// Ignores a null source and the window's own pane, which would otherwise be suspended and then
// asked to play its own files.
void Widget_LocalPlayback_Fisheye::openForPane(Widget_LocalPlayback_Video *source)
{
    if (source == nullptr || source == videoWidget)
        return;
    // Read before the source stops, which closes its sound.
    const bool soundWanted = source->isSoundOn();
    // The source is suspended before its saved time and file list are read below, so both are
    // taken from the pane in its suspended state.
    source->suspendForFisheye();

    videoWidget->setFisheyeMouseMode(true);
    videoWidget->setTimeCtrl(timeCtrl);
    videoWidget->setWindowIndex(source->windowIndex());
    videoWidget->setChannel(source->channel());
    // Channel, time and sound wish are set before playFilesInFisheye, the call that starts the
    // playback using them.
    videoWidget->setSavedTime(source->savedTime());
    videoWidget->setSoundWanted(soundWanted);
    // The single timeline row takes the source's window index, the same index onLeave passes to
    // clearRow.
    timeCtrl->setCurrentRow(source->windowIndex());
    videoWidget->playFilesInFisheye(source->fileList());

    showPlaying(true);
    // Shows whether sound is really on, which may differ from soundWanted.
    showSound(videoWidget->isSoundOn());
    ktChannelData *channel = source->channel();
    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    // Without a channel or a current user's rights both buttons are disabled; otherwise each
    // follows its own right on this channel.
    controls.captureBtn->setEnabled(channel != nullptr && rights != nullptr && rights->canCapture(channel));
    controls.recordBtn->setEnabled(channel != nullptr && rights != nullptr && rights->canRecord(channel));
    showRecording(false);
}

void Widget_LocalPlayback_Fisheye::playOrPause()
{
    // The pane's own state decides, not the button's picture: state 2 pauses, 0 opens again, and
    // anything else, such as a pause or a trick speed, goes back to normal play.
    switch (videoWidget->playState()) {
    case localfisheye::kNormalPlay:
        videoWidget->sendPlayOperation(QStringLiteral("pause"));
        // The button changes only if the pane did pause; after a refusal it keeps offering Pause.
        if (videoWidget->isPaused())
            showPlaying(false);
        break;
    case localfisheye::kIdle:
        videoWidget->openPlayback(false);
        // Opening again starts a new playback, so the remembered mode is sent once more; onStop
        // leaves mode untouched for this reason.
        videoWidget->setFisheyeMode(mode);
        showPlaying(true);
        break;
    default:
        // Only a result of 0 counts as resumed. Index 5 is normal speed, so the indicator leaves
        // the trick speed together with the button.
        if (videoWidget->resumeNormalPlay() == 0) {
            showSpeed(5);
            showPlaying(true);
        }
        break;
    }
}

void Widget_LocalPlayback_Fisheye::onStop()
{
    videoWidget->stopPlayback();
    showSpeed(5);
    showPlaying(false);
}

void Widget_LocalPlayback_Fisheye::onSlow()
{
    videoWidget->playSlower();
    // Whatever the player answered: the pane keeps its step on a refusal.
    showSpeed(videoWidget->slowStep());
    // At a changed speed the button offers Play, since the next click lands in the default branch
    // of playOrPause and returns to normal speed.
    showPlaying(false);
}

void Widget_LocalPlayback_Fisheye::onFast()
{
    videoWidget->playFaster();
    showSpeed(videoWidget->fastStep());
    showPlaying(false);
}

void Widget_LocalPlayback_Fisheye::onSingleStep()
{
    videoWidget->playSingleFrame();
    showSpeed(localfisheye::kSingleFrame);
    showPlaying(false);
}

void Widget_LocalPlayback_Fisheye::onSound()
{
    if (videoWidget->isSoundOn())
        videoWidget->closeSound();
    else
        videoWidget->openSound();
    // The state is read back after the call, so a sound that could not be opened still shows as
    // Mute.
    showSound(videoWidget->isSoundOn());
}

void Widget_LocalPlayback_Fisheye::onRecord()
{
    videoWidget->toggleRecord();
    // Read back as well: the picture follows the pane, not the click.
    showRecording(videoWidget->isRecording());
}

void Widget_LocalPlayback_Fisheye::onCapture()
{
    videoWidget->capturePicture();
}

void Widget_LocalPlayback_Fisheye::onLeave()
{
    // Cleared first, so that from here on onFisheyeFrames sends no old mode to the pane.
    mode = 0;
    // The time has to be read and sent before stopPlayback ends the playback it comes from.
    emit setCurTime(videoWidget->playedTime());
    videoWidget->stopPlayback();
    // Back to the first mount and mode without choosing it: the mode stays 0
    // until the user picks one.
    fisheyeWidget->resetModesSilently();
    timeCtrl->clearRow(videoWidget->windowIndex());
    showSound(false);
    showRecording(false);
    // Sent last, when the pane is stopped and the buttons are reset, so the receiver finds the
    // window ready for the next openForPane.
    emit restoreRequest();
}

void Widget_LocalPlayback_Fisheye::onSeek(const QTime &time)
{
    videoWidget->seekToTime(time);
}

void Widget_LocalPlayback_Fisheye::onChooserMode(int chosen)
{
    // Stored even if nothing is playing, so that a later play from the stopped state starts in
    // this mode.
    mode = chosen;
    videoWidget->setFisheyeMode(chosen);
}

void Widget_LocalPlayback_Fisheye::onFisheyeFrames()
{
    // Mode 0 means that nothing was picked since the window was last left, so the pane keeps the
    // view it has.
    if (mode != 0)
        videoWidget->setFisheyeMode(mode);
}

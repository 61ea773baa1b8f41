#include "playback/widget_playback_videos.h"

#include "accounts/ktcuruserright.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "playback/widget_playback_video.h"
#include "preview/ktwidgetaction.h"
#include "storage/localconfig.h"
#include "widgets/fullscreenswitch.h"

#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>

Widget_Playback_Videos::Widget_Playback_Videos(QWidget *parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    m_contextMenu = new QMenu(this);
    playAction = addMenuAction(827, QStringLiteral("preview/action_play"));
    stopAction = addMenuAction(828, QStringLiteral("preview/action_stop"));
    snapshotAction = addMenuAction(30, QStringLiteral("preview/action_snap"));
    recordAction = addMenuAction(207, QStringLiteral("preview/action_record"));
    fisheyeAction = addMenuAction(88, QStringLiteral("preview/action_fisheye"));
    m_contextMenu->addSeparator();
    fullScreenAction = addMenuAction(99, QStringLiteral("preview/action_fullscreen"));
    LocalConfig *config = LocalConfig::instance();
    fisheyeAction->setVisible(config != nullptr && config->fisheyeEnabled);

    connect(playAction, &QAction::triggered, this, &Widget_Playback_Videos::playActive);
    connect(stopAction, &QAction::triggered, this, &Widget_Playback_Videos::stopActive);
    connect(snapshotAction, &QAction::triggered, this, &Widget_Playback_Videos::snapshotActive);
    connect(recordAction, &QAction::triggered, this, &Widget_Playback_Videos::recordActive);
    connect(fisheyeAction, &QAction::triggered, this, &Widget_Playback_Videos::fisheyeActive);
    connect(fullScreenAction, &QAction::triggered, this, &Widget_Playback_Videos::fullScreenFromMenu);
}

Widget_Playback_Videos::~Widget_Playback_Videos() = default;

KTWidgetAction *Widget_Playback_Videos::addMenuAction(int textId, const QString &icon)
{
    auto *action = new KTWidgetAction(m_contextMenu);
    action->fitToWidget(QSize(240, 40));
    action->setIcon(QIcon(skinSvgPath(icon)));
    action->setText(LanguageTable::text(textId));
    m_contextMenu->addAction(action);
    return action;
}

QGridLayout *Widget_Playback_Videos::gridLayout() const
{
    return qobject_cast<QGridLayout *>(layout());
}

QList<KTWidgetAction *> Widget_Playback_Videos::menuActions() const
{
    return {playAction, stopAction, snapshotAction, recordAction, fisheyeAction, fullScreenAction};
}

void Widget_Playback_Videos::toggleFullScreen()
{
    if (!m_fullScreen) {
        if (homeStack.isNull())
            homeStack = qobject_cast<QStackedWidget *>(parentWidget());
        if (homeStack.isNull())
            return;
        FullScreenSwitch::enter(this, homeStack);
        m_fullScreen = true;
        return;
    }
    if (homeStack.isNull())
        return;
    FullScreenSwitch::leave(this, homeStack);
    m_fullScreen = false;
    if (!m_activeVideo.isNull())
        m_activeVideo->placeSmartOverlay();
    emit exitFullscreen();
}

void Widget_Playback_Videos::updateMenuActions(bool playing, bool notNormal)
{
    playAction->setEnabled(!playing);
    stopAction->setEnabled(playing);
    snapshotAction->setEnabled(playing);
    fisheyeAction->setEnabled(playing && !m_fullScreen);
    recordAction->setEnabled(!notNormal);
}

void Widget_Playback_Videos::showRecordState(bool recording)
{
    recordAction->setText(LanguageTable::text(recording ? 272 : 263));
    recordAction->setIcon(QIcon(skinSvgPath(
        recording ? QStringLiteral("preview/action_record_rec") : QStringLiteral("preview/action_record"))));
}

void Widget_Playback_Videos::prepareContextMenu()
{
    Widget_Playback_Video *video = m_activeVideo;
    ktChannelData *channel = video != nullptr ? video->channel() : nullptr;
    if (channel != nullptr && video->keepsChannel()) {
        const bool playing = video->isPlaying();
        const bool paused = video->isPaused();
        updateMenuActions(playing, paused);
        showRecordState(video->isRecording());
        if (playing) {
            KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
            snapshotAction->setEnabled(rights != nullptr && rights->canCapture(channel));
            recordAction->setEnabled(rights != nullptr && rights->canRecord(channel) && !paused);
        } else {
            snapshotAction->setEnabled(false);
            recordAction->setEnabled(false);
        }
        if (syncMode) {
            playAction->setEnabled(false);
            stopAction->setEnabled(false);
            fisheyeAction->setEnabled(false);
        }
        if (smartSearch) {
            fisheyeAction->setEnabled(false);
            fullScreenAction->setEnabled(false);
        }
    } else {
        for (KTWidgetAction *action : {playAction, stopAction, recordAction, snapshotAction, fisheyeAction})
            action->setEnabled(false);
    }
    fullScreenAction->setText(LanguageTable::text(m_fullScreen ? 205 : 99));
}

void Widget_Playback_Videos::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        prepareContextMenu();
        m_contextMenu->popup(event->globalPos() + QPoint(2, 2));
    }
    QWidget::mouseReleaseEvent(event);
}

void Widget_Playback_Videos::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        toggleFullScreen();
        event->accept();
        return;
    }
    // The page handles every other key.
    QWidget::keyPressEvent(event);
}

void Widget_Playback_Videos::playActive()
{
    m_contextMenu->hide();
    Widget_Playback_Video *video = m_activeVideo;
    if (video == nullptr)
        return;
    video->play();
    updateMenuActions(video->isPlaying(), video->isPaused());
    emit onVideoPlayStateChange(true);
}

void Widget_Playback_Videos::stopActive()
{
    m_contextMenu->hide();
    Widget_Playback_Video *video = m_activeVideo;
    if (video == nullptr)
        return;
    video->stopPlay();
    updateMenuActions(video->isPlaying(), video->isPaused());
    emit onVideoPlayStateChange(false);
}

void Widget_Playback_Videos::snapshotActive()
{
    m_contextMenu->hide();
    if (!m_activeVideo.isNull())
        m_activeVideo->capturePicture();
}

void Widget_Playback_Videos::recordActive()
{
    m_contextMenu->hide();
    if (m_activeVideo.isNull())
        return;
    m_activeVideo->toggleLocalRecord();
    // The window may have gone with a notice's event loop.
    if (!m_activeVideo.isNull())
        showRecordState(m_activeVideo->isRecording());
}

void Widget_Playback_Videos::fisheyeActive()
{
    m_contextMenu->hide();
    if (!m_activeVideo.isNull())
        emit openFisheyeRequest();
}

void Widget_Playback_Videos::fullScreenFromMenu()
{
    m_contextMenu->hide();
    toggleFullScreen();
    emit openFullscreenRequest(m_fullScreen);
}

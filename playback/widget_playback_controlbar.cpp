#include "playback/widget_playback_controlbar.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "playback/playbacklogging.h"
#include "playback/widget_playback_video.h"
#include "playback/widget_playback_videos.h"
#include "services/ktcuruserright.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/video/widget_video_controlbar.h"

#include <QCursor>
#include <QEvent>
#include <QTimer>

namespace playbackcontrolbar {

constexpr int kHideTickMs = 500;
constexpr int kSpriteSlice = 32;
// Sprite style types: plain buttons, and buttons with a checked state.
constexpr int kPlainType = 6;
constexpr int kCheckableType = 7;

} // namespace playbackcontrolbar

Widget_Playback_Controlbar::Widget_Playback_Controlbar(Widget_Playback_Videos *parent)
    : QWidget(parent), videoGrid(parent)
{
    hide();
    snapButton = makeButton(30, QStringLiteral("preview/CtrBar_snap"), false);
    recordButton = makeButton(207, Widget_Video_Controlbar::recordImage(false), false);
    zoomButton = makeButton(318, QStringLiteral("preview/CtrBar_zoom"), true);
    quickTagButton = makeButton(1827, QStringLiteral("playback/DefaultAddTag"), false);
    namedTagButton = makeButton(1828, QStringLiteral("playback/CustomAddTag"), false);
    regionButton = makeButton(1455, QStringLiteral("playback/ShotScreen"), true);

    // The row adopts the buttons; it is a window of its own owned by the grid.
    bar = new Widget_Video_Controlbar(
        parent, {snapButton, recordButton, zoomButton, quickTagButton, namedTagButton, regionButton}, 1);
    bar->setObjectName(QStringLiteral("previewControlBar"));
    bar->hide();

    hideTimer = new QTimer(this);
    hideTimer->setInterval(playbackcontrolbar::kHideTickMs);
    connect(hideTimer, &QTimer::timeout, this, &Widget_Playback_Controlbar::hideTick);
    hideTimer->start();

    connect(bar.data(), &Widget_Video_Controlbar::updateBtnStatus, this,
            &Widget_Playback_Controlbar::updateButtonStatus);

    connect(snapButton, &QAbstractButton::clicked, this, [this] {
        if (Widget_Playback_Video *video = selectHovered())
            video->capturePicture();
    });
    connect(recordButton, &QAbstractButton::clicked, this, [this] {
        Widget_Playback_Video *video = selectHovered();
        if (video == nullptr)
            return;
        video->toggleLocalRecord();
        // The window may be gone once its recording's notices were shown.
        if (!hoverVideo.isNull())
            setRecordIcon(hoverVideo->isRecording());
    });
    connect(zoomButton, &QAbstractButton::clicked, this, [this] {
        Widget_Playback_Video *video = selectHovered();
        if (video == nullptr) {
            zoomButton->setChecked(false);
            return;
        }
        video->toggleDigitalZoom();
        if (!hoverVideo.isNull())
            refreshButtons(hoverVideo);
    });
    connect(regionButton, &QAbstractButton::clicked, this, [this] {
        Widget_Playback_Video *video = selectHovered();
        if (video == nullptr) {
            regionButton->setChecked(false);
            return;
        }
        video->toggleRegionSnapshot();
        if (!hoverVideo.isNull())
            refreshButtons(hoverVideo);
    });
    // Tags are added at the window's play position without selecting it.
    connect(quickTagButton, &QAbstractButton::clicked, this, [this] {
        if (!hoverVideo.isNull())
            hoverVideo->addTag(true);
    });
    connect(namedTagButton, &QAbstractButton::clicked, this, [this] {
        if (!hoverVideo.isNull())
            hoverVideo->addTag(false);
    });
}

Widget_Playback_Controlbar::~Widget_Playback_Controlbar()
{
    if (hideTimer->isActive())
        hideTimer->stop();
    // The cursor guard gives back its entry as a member.
}

Widget_Video_Controlbar *Widget_Playback_Controlbar::controlBar() const
{
    return bar.data();
}

Widget_Playback_Video *Widget_Playback_Controlbar::hoveredVideo() const
{
    return hoverVideo.data();
}

SSToolButton *Widget_Playback_Controlbar::button(Button which) const
{
    switch (which) {
    case Snapshot:
        return snapButton;
    case Record:
        return recordButton;
    case Zoom:
        return zoomButton;
    case QuickTag:
        return quickTagButton;
    case NamedTag:
        return namedTagButton;
    case Region:
        return regionButton;
    }
    return nullptr;
}

SSToolButton *Widget_Playback_Controlbar::makeButton(int tipId, const QString &image, bool checkable)
{
    auto *tool = new SSToolButton;
    tool->setObjectName(QStringLiteral("previewCtrBtn"));
    tool->setIconSize(QSize(24, 24));
    tool->setToolTip(LanguageTable::text(tipId));
    tool->setCheckable(checkable);
    tool->hide();
    setButtonImage(tool, image);
    return tool;
}

void Widget_Playback_Controlbar::setButtonImage(SSToolButton *tool, const QString &image)
{
    const int type = tool->isCheckable() ? playbackcontrolbar::kCheckableType : playbackcontrolbar::kPlainType;
    tool->setStateImage(skinImagePath(image, true, QStringLiteral("svg")), 3, playbackcontrolbar::kSpriteSlice,
                        type, 0);
}

Widget_Playback_Video *Widget_Playback_Controlbar::selectHovered()
{
    if (hoverVideo.isNull())
        return nullptr;
    hoverVideo->setSelected(true);
    return hoverVideo.data();
}

QRect Widget_Playback_Controlbar::videoRect(const Widget_Playback_Video *video) const
{
    return Widget_Video_Controlbar::cellRectIn(videoGrid.data(), video);
}

QPoint Widget_Playback_Controlbar::pointerInGrid() const
{
    return videoGrid.isNull() ? QPoint() : videoGrid->mapFromGlobal(QCursor::pos());
}

bool Widget_Playback_Controlbar::eventFilter(QObject *watched, QEvent *event)
{
    auto *video = qobject_cast<Widget_Playback_Video *>(watched);
    // Only a window that plays the result of a search carries the bar.
    if (video == nullptr || !video->keepsChannel() || !video->isPlaying() || bar.isNull() || videoGrid.isNull())
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        videoEntered(video);
        break;
    case QEvent::Leave:
        videoLeft(video);
        break;
    case QEvent::Resize:
        videoResized();
        break;
    case QEvent::Hide:
        hideRowAndCursor();
        hoverVideo = nullptr;
        break;
    default:
        break;
    }
    return false;
}

void Widget_Playback_Controlbar::videoEntered(Widget_Playback_Video *video)
{
    // Showing the row over the window makes it hear a leave and an enter of
    // its own; those pass untouched.
    if (filtering)
        return;
    filtering = true;
    if (!videoRect(video).contains(pointerInGrid())) {
        filtering = false;
        return;
    }
    if (hoverVideo != video && bar->isVisible())
        bar->hide();
    hoverVideo = video;
    bar->raise();
    bar->hideMenu();

    ktChannelData *channel = video->channel();
    snapButton->setEnabled(currentUserMayCapture(channel));
    recordButton->setEnabled(currentUserMayRecord(channel));
    showTagButtons(channel);

    // The grid mirrors the page's smart-search mode, which its windows follow.
    const bool smartSearch = videoGrid->smartSearch;
    if (placeBar(video) && bar->isHidden() && !smartSearch) {
        bar->show();
        updateZoomButton();
    }
    qCDebug(lcPlayback) << "control bar: enter window" << video->index() << "shown" << bar->isVisible();
    filtering = false;
}

void Widget_Playback_Controlbar::videoLeft(Widget_Playback_Video *video)
{
    if (filtering)
        return;
    filtering = true;
    // The pointer went onto the row, which lies over the window's bottom.
    const QRect inner = videoRect(video).adjusted(1, 0, -2, -1);
    if (inner.contains(pointerInGrid())) {
        hoverVideo = video;
        filtering = false;
        return;
    }
    if (bar->isVisible() && !hoverVideo.isNull())
        hideRowAndCursor();
    // The refresh of an enter may have set the tool's cursor without showing
    // the row (smart-search mode): it goes with the pointer all the same.
    cursor.release();
    filtering = false;
}

void Widget_Playback_Controlbar::videoResized()
{
    bar->raise();
    // A resize of one window moves the others too; the bar comes back only
    // over a window that still plays.
    Widget_Playback_Video *video = hoverVideo.data();
    if (video != nullptr && !video->isPlaying())
        video = nullptr;
    if (placeBar(video)) {
        if (bar->isHidden())
            bar->show();
    } else {
        hideRowAndCursor();
    }
}

void Widget_Playback_Controlbar::hideRowAndCursor()
{
    if (!bar.isNull()) {
        bar->hideMenu();
        bar->hide();
    }
    cursor.release();
}

void Widget_Playback_Controlbar::hideBar()
{
    if (!bar.isNull() && bar->isVisible())
        bar->hide();
    cursor.release();
}

void Widget_Playback_Controlbar::dismissBar()
{
    if (!bar.isNull())
        bar->hide();
    cursor.release();
}

void Widget_Playback_Controlbar::setRecordIcon(bool recording)
{
    setButtonImage(recordButton, Widget_Video_Controlbar::recordImage(recording));
}

bool Widget_Playback_Controlbar::placeBar(Widget_Playback_Video *video)
{
    if (video == nullptr || bar.isNull() || videoGrid.isNull())
        return false;
    if (!bar->placeOverCell(videoGrid.data(), videoRect(video)))
        return false;
    refreshButtons(video);
    return true;
}

void Widget_Playback_Controlbar::refreshButtons(Widget_Playback_Video *video)
{
    if (video == nullptr)
        return;
    const bool zoomOn = video->isZoomMode();
    const bool regionOn = video->isRegionMode();
    zoomButton->setChecked(zoomOn);
    regionButton->setChecked(regionOn);
    // One override entry at most: changed in place while a tool is on, given
    // back when neither is, so the pointer shows the cursor of what lies under it.
    if (zoomOn)
        cursor.set(skinToolCursor(QStringLiteral("preview/zoom_mouse_icon")));
    if (regionOn)
        cursor.set(skinToolCursor(QStringLiteral("preview/Cut_mouse_icon")));
    if (!zoomOn && !regionOn)
        cursor.release();

    setRecordIcon(video->isRecording());
    const bool playing = video->isPlaying();
    zoomButton->setEnabled(playing);
    ktChannelData *channel = video->channel();
    snapButton->setEnabled(currentUserMayCapture(channel) && playing);
    recordButton->setEnabled(currentUserMayRecord(channel) && playing && !video->isPaused());
    showTagButtons(hoverVideo.isNull() ? nullptr : hoverVideo->channel());
}

void Widget_Playback_Controlbar::showTagButtons(ktChannelData *channel)
{
    // Tags live on the device's HTTP interface, outside device-login mode,
    // when the device said it keeps them.
    DeviceIteminfo *session = channel != nullptr ? channel->device() : nullptr;
    const bool offered =
        deviceLoginMode == 0 && session != nullptr && session->m_IsHttps != 2 && session->support_record_tag;
    quickTagButton->setVisible(offered);
    namedTagButton->setVisible(offered);
}

void Widget_Playback_Controlbar::updateZoomButton()
{
    if (hoverVideo.isNull())
        return;
    // Digital zoom needs the play library of the maker's SDK or the ONVIF adapter.
    if (channelUsesOwnSdk(hoverVideo->channel())) {
        zoomButton->show();
        return;
    }
    zoomButton->hide();
    cursor.release();
}

void Widget_Playback_Controlbar::updateButtonStatus()
{
    refreshButtons(hoverVideo);
}

void Widget_Playback_Controlbar::hideTick()
{
    if (bar.isNull() || bar->isHidden() || hoverVideo.isNull())
        return;
    if (bar->pointerKeepsBar(videoGrid.data(), videoRect(hoverVideo)))
        return;
    hideRowAndCursor();
    hoverVideo = nullptr;
}

#include "localrecord/playback/widget_localplayback_controlbar.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "localrecord/playback/widget_localplayback_video.h"
#include "localrecord/playback/widget_localplayback_videos.h"
#include "model/iconhelper.h"
#include "services/ktcuruserright.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/video/widget_video_controlbar.h"

#include <QCursor>
#include <QEvent>
#include <QTimer>

namespace localplaybackbar {

constexpr int kHideTickMs = 500;
constexpr int kSpriteSlice = 32;

} // namespace localplaybackbar

Widget_LocalPlayback_Controlbar::Widget_LocalPlayback_Controlbar(Widget_LocalPlayback_Videos *parent)
    : QWidget(parent)
    , videoGrid(parent)
{
    hide();
    snapButton = makeButton(30, QStringLiteral("preview/CtrBar_snap"));
    recordButton = makeButton(207, Widget_Video_Controlbar::recordImage(false));
    zoomButton = makeButton(318, QStringLiteral("preview/CtrBar_zoom"));

    // The row adopts the buttons; it is a window of its own owned by the grid.
    bar = new Widget_Video_Controlbar(parentWidget(), {snapButton, recordButton, zoomButton}, 1);
    bar->setObjectName(QStringLiteral("previewControlBar"));
    bar->hide();

    // Each new layout of the row shows every button that fits; which of them
    // the pane offers is applied again.
    connect(bar.data(), &Widget_Video_Controlbar::updateBtnStatus, this,
            &Widget_LocalPlayback_Controlbar::updateZoomButton);

    timer = new QTimer(this);
    timer->setInterval(localplaybackbar::kHideTickMs);
    connect(timer, &QTimer::timeout, this, &Widget_LocalPlayback_Controlbar::hideTick);
    timer->start();

    connect(snapButton, &QAbstractButton::clicked, this, [this] {
        if (Widget_LocalPlayback_Video *target = selectCurrent())
            target->capturePicture();
    });
    connect(recordButton, &QAbstractButton::clicked, this, [this] {
        Widget_LocalPlayback_Video *target = selectCurrent();
        if (target == nullptr)
            return;
        target->toggleRecord();
        // The clip's notice may run an event loop in which the pane goes.
        if (!pane.isNull())
            setRecordIcon(pane->isRecording());
    });
    connect(zoomButton, &QAbstractButton::clicked, this, [this] {
        if (Widget_LocalPlayback_Video *target = selectCurrent()) {
            target->toggleZoom();
            // The pointer is on the row over the pane: its cursor follows the mode.
            if (!pane.isNull())
                updateButtons(pane);
        }
    });
}

Widget_LocalPlayback_Controlbar::~Widget_LocalPlayback_Controlbar()
{
    timer->stop();
    // The cursor guard gives its entry back as a member.
}

SSToolButton *Widget_LocalPlayback_Controlbar::button(Button which) const
{
    switch (which) {
    case Snapshot:
        return snapButton;
    case Record:
        return recordButton;
    case Zoom:
        return zoomButton;
    }
    return nullptr;
}

SSToolButton *Widget_LocalPlayback_Controlbar::makeButton(int tipId, const QString &image)
{
    auto *tool = new SSToolButton;
    tool->setObjectName(QStringLiteral("previewCtrBtn"));
    tool->setIconSize(QSize(24, 24));
    tool->setToolTip(LanguageTable::text(tipId));
    tool->setStateImage(skinImagePath(image, true, QStringLiteral("svg")), 3, localplaybackbar::kSpriteSlice, 6, 0);
    return tool;
}

void Widget_LocalPlayback_Controlbar::setRecordIcon(bool recording)
{
    recordButton->setStateImage(skinImagePath(Widget_Video_Controlbar::recordImage(recording), true, QStringLiteral("svg")),
                                3, localplaybackbar::kSpriteSlice, 6, 0);
}

Widget_LocalPlayback_Video *Widget_LocalPlayback_Controlbar::selectCurrent()
{
    if (pane.isNull())
        return nullptr;
    pane->setSelected(true);
    return pane.data();
}

QRect Widget_LocalPlayback_Controlbar::paneRect(const Widget_LocalPlayback_Video *target) const
{
    return Widget_Video_Controlbar::cellRectIn(videoGrid.data(), target);
}

QPoint Widget_LocalPlayback_Controlbar::pointerInGrid() const
{
    return videoGrid.isNull() ? QPoint() : videoGrid->mapFromGlobal(QCursor::pos());
}

void Widget_LocalPlayback_Controlbar::tellPane(Widget_LocalPlayback_Video *target, bool shown)
{
    if (target != nullptr && !bar.isNull())
        target->setControlBarState(shown, bar->height());
}

bool Widget_LocalPlayback_Controlbar::eventFilter(QObject *watched, QEvent *event)
{
    auto *watchedPane = qobject_cast<Widget_LocalPlayback_Video *>(watched);
    // Only a playing pane with something on its row carries the row.
    if (watchedPane == nullptr || !watchedPane->hasSpans() || !watchedPane->isPlaying() || bar.isNull()
        || videoGrid.isNull())
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        paneEntered(watchedPane);
        break;
    case QEvent::Leave:
        paneLeft(watchedPane);
        break;
    case QEvent::Resize:
        paneResized();
        break;
    case QEvent::Hide:
        bar->hideMenu();
        bar->hide();
        cursor.release();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void Widget_LocalPlayback_Controlbar::paneEntered(Widget_LocalPlayback_Video *watched)
{
    // Showing the row over the pane makes it hear a leave and an enter of its
    // own while this one is handled; those pass untouched.
    if (guard)
        return;
    guard = true;
    if (!paneRect(watched).contains(pointerInGrid())) {
        guard = false;
        return;
    }
    if (!pane.isNull() && pane != watched) {
        tellPane(pane, false);
        if (bar->isVisible())
            bar->hide();
    }
    pane = watched;
    bar->raise();
    bar->hideMenu();

    ktChannelData *channel = watched->channel();
    snapButton->setEnabled(currentUserMayCapture(channel));
    recordButton->setEnabled(currentUserMayRecord(channel) && !watched->isPaused());

    if (positionBar(pane) && bar->isHidden()) {
        tellPane(pane, true);
        bar->show();
        updateZoomButton();
    }
    guard = false;
}

void Widget_LocalPlayback_Controlbar::paneLeft(Widget_LocalPlayback_Video *watched)
{
    if (guard)
        return;
    guard = true;
    // The pointer went onto the row, which lies over the pane's bottom.
    const QRect inner = paneRect(watched).adjusted(1, 0, -2, -1);
    if (inner.contains(pointerInGrid())) {
        pane = watched;
        guard = false;
        return;
    }
    if (bar->isVisible() && !pane.isNull()) {
        tellPane(pane, false);
        bar->hide();
    }
    cursor.release();
    guard = false;
}

void Widget_LocalPlayback_Controlbar::paneResized()
{
    bar->raise();
    if (positionBar(pane)) {
        if (bar->isHidden())
            bar->show();
    } else {
        bar->hide();
    }
}

bool Widget_LocalPlayback_Controlbar::positionBar(Widget_LocalPlayback_Video *target)
{
    if (target == nullptr || bar.isNull() || videoGrid.isNull())
        return false;
    if (!bar->placeOverCell(videoGrid.data(), paneRect(target)))
        return false;
    updateButtons(target);
    if (bar->isVisible() && !pane.isNull())
        tellPane(pane, true);
    return true;
}

void Widget_LocalPlayback_Controlbar::updateButtons(Widget_LocalPlayback_Video *target)
{
    if (target == nullptr)
        return;
    // One override entry at most, changed in place; the arrow is what lies
    // under it once it is given back.
    if (target->isZoomMode())
        cursor.set(skinToolCursor(QStringLiteral("preview/zoom_mouse_icon")));
    else
        cursor.release();
    setRecordIcon(target->isRecording());
    const bool playing = target->isPlaying();
    ktChannelData *channel = target->channel();
    zoomButton->setEnabled(playing);
    snapButton->setEnabled(currentUserMayCapture(channel) && playing);
    recordButton->setEnabled(currentUserMayRecord(channel) && playing && !target->isPaused());
}

void Widget_LocalPlayback_Controlbar::updateZoomButton()
{
    if (pane.isNull())
        return;
    // Digital zoom needs the maker's player (the maker's and ONVIF devices).
    if (channelUsesOwnSdk(pane->channel())) {
        zoomButton->show();
        return;
    }
    zoomButton->hide();
    cursor.release();
}

void Widget_LocalPlayback_Controlbar::hideRow()
{
    if (!bar.isNull()) {
        bar->hideMenu();
        bar->hide();
    }
    tellPane(pane, false);
    cursor.release();
    pane = nullptr;
}

void Widget_LocalPlayback_Controlbar::hideTick()
{
    if (bar.isNull() || bar->isHidden() || pane.isNull())
        return;
    if (bar->pointerKeepsBar(videoGrid.data(), paneRect(pane)))
        return;
    hideRow();
}

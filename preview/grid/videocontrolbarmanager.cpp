/*
 * Drives the tool row that floats over a live cell. Watched cells report enter, leave, resize and
 * hide through eventFilter, which picks m_currentFrame and places, shows or hides the bar; a
 * polling timer catches what those events miss. Placing the bar runs updateButtonStatus, which
 * gathers facts about the current cell and lets liveControlBarStates decide the buttons. Clicks
 * act on m_currentFrame, so it has to be set before the bar is placed or shown. It is a guarded
 * pointer that can become null, hence the tests in the handlers.
 */
#include "preview/grid/videocontrolbarmanager.h"

#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/alarmbarhook.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/ktpreview.h"
#include "preview/previewvideo/previewvideo.h"
#include "services/ktcuruserright.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/video/previewlogging.h"
#include "widgets/video/widget_video_controlbar.h"

#include <QCursor>
#include <QDebug>
#include <QEvent>
#include <QMargins>
#include <QTimer>

namespace VideoControlBarLook {

// Sprites of four 32-pixel states side by side; the checkable buttons use the
// third picture for their checked state as well.
constexpr int kSpriteSlice = 32;
constexpr int kPlainType = 6;
constexpr int kCheckableType = 7;
// The poll is the fallback for a missing Leave event, so the bar can linger up to this long after
// the pointer has gone.
constexpr int kHoverCheckMs = 400;
constexpr int kHideMs = 300;

void setSpriteImage(SSToolButton *button, const QString &image, int type)
{
    button->setStateImage(skinImagePath(image, true, QStringLiteral("svg")), 3, kSpriteSlice, type, 0);
}

} // namespace VideoControlBarLook

// The result depends on the facts alone. Every button starts hidden, disabled and unchecked, so a
// branch that is not reached leaves its button off.
LiveControlBarStates liveControlBarStates(const LiveControlBarFacts &facts)
{
    LiveControlBarStates states;
    LiveControlBarButton &snapshot = states.button[LiveBarSnapshot];
    snapshot.visible = facts.canCapture;
    snapshot.enabled = facts.canCapture;
    LiveControlBarButton &record = states.button[LiveBarRecord];
    record.visible = facts.canRecord;
    record.enabled = facts.canRecord;
    record.checked = facts.recording;

    // Without a device session nothing else can act on the cell: the other
    // buttons stay hidden rather than keep what the previous cell showed.
    if (!facts.hasSession)
        return states;

    // With channelTalks at 1, the button is greyed on a cell whose talking is false but stays
    // clickable on the one whose talking is true. Visibility follows talkOffered alone, so a
    // blocked talk is still shown.
    LiveControlBarButton &talk = states.button[LiveBarTalk];
    talk.visible = facts.talkOffered;
    // One talk at a time: another cell's or the page's device talk blocks it,
    // but the cell that talks can always end its own.
    talk.enabled = (facts.channelTalks < 1 && !facts.deviceTalk) || facts.talking;
    talk.checked = facts.talking;

    LiveControlBarButton &fisheye = states.button[LiveBarFisheye];
    fisheye.visible = facts.fishEye;
    fisheye.enabled = facts.fishEye;

    // Enabled is set without a condition here because a hidden button cannot be clicked; visible
    // alone decides whether zoom is offered.
    LiveControlBarButton &zoom = states.button[LiveBarZoom];
    zoom.visible = facts.ownSdk;
    zoom.enabled = true;
    zoom.checked = facts.zoomOn;

    // An instant playback shown in one cell takes the button away from the others as well, which
    // fits the rule that at most one playback exists in the process.
    LiveControlBarButton &playback = states.button[LiveBarPlayback];
    const bool playbackOffered = !facts.deviceLogin && !facts.instantPlaybackShown && facts.canPlayback
                                 && facts.vendorType != 3;
    playback.visible = playbackOffered;
    playback.enabled = playbackOffered;

    LiveControlBarButton &tag = states.button[LiveBarTag];
    tag.visible = !facts.deviceLogin && facts.httpMode != 2 && facts.recordTag;
    tag.enabled = true;
    return states;
}

// The manager itself stays hidden and only owns the logic and the timers. The bar is created as a
// child of parent, not of this object, so the two are destroyed separately.
VideoControlBarManager::VideoControlBarManager(QWidget *parent) : QWidget(parent)
{
    hide();
    m_buttons[LiveBarSnapshot] =
        makeButton(1455, QStringLiteral("preview/CtrBar_snap"), VideoControlBarLook::kPlainType);
    m_buttons[LiveBarRecord] =
        makeButton(207, QStringLiteral("preview/CtrBar_record"), VideoControlBarLook::kPlainType);
    m_buttons[LiveBarZoom] =
        makeButton(318, QStringLiteral("preview/CtrBar_zoom"), VideoControlBarLook::kCheckableType);
    m_buttons[LiveBarTalk] =
        makeButton(280, QStringLiteral("preview/CtrBar_talk"), VideoControlBarLook::kCheckableType);
    m_buttons[LiveBarTag] =
        makeButton(1828, QStringLiteral("playback/CustomAddTag"), VideoControlBarLook::kPlainType);
    m_buttons[LiveBarFisheye] =
        makeButton(88, QStringLiteral("preview/CtrBar_fisheye"), VideoControlBarLook::kPlainType);
    m_buttons[LiveBarPlayback] =
        makeButton(1354, QStringLiteral("preview/fastplayback"), VideoControlBarLook::kPlainType);
    // Must be set before the first status update, which copies the checked state only to checkable
    // buttons. Recording is not checkable and shows its state by swapping its picture instead.
    m_buttons[LiveBarZoom]->setCheckable(true);
    m_buttons[LiveBarTalk]->setCheckable(true);

    connect(m_buttons[LiveBarSnapshot], &QToolButton::clicked, this, &VideoControlBarManager::OnCaptureBtnClick);
    connect(m_buttons[LiveBarRecord], &QToolButton::clicked, this, &VideoControlBarManager::OnRecordBtnClick);
    connect(m_buttons[LiveBarZoom], &QToolButton::clicked, this, &VideoControlBarManager::OnZoomBtnClick);
    connect(m_buttons[LiveBarTalk], &QToolButton::clicked, this, &VideoControlBarManager::OnTalkBtnClick);
    connect(m_buttons[LiveBarTag], &QToolButton::clicked, this, &VideoControlBarManager::onTagBtnClick);
    connect(m_buttons[LiveBarFisheye], &QToolButton::clicked, this, &VideoControlBarManager::OnFisheyeBtnClick);
    connect(m_buttons[LiveBarPlayback], &QToolButton::clicked, this,
            &VideoControlBarManager::OnPlaybackBtnClick);

    // The array is indexed by LiveControlBarButtonId, so walking it hands the buttons over in enum
    // order, whatever order they were created in.
    QList<QWidget *> buttons;
    for (SSToolButton *button : m_buttons)
        buttons << button;
    m_bar = new Widget_Video_Controlbar(parent, buttons, 1);
    m_bar->setObjectName(QStringLiteral("previewControlBar"));
    m_bar->hide();
    // The bar asks for the button states through this signal while it lays out its row, so showing
    // the bar leads back into updateButtonStatus.
    connect(m_bar, &Widget_Video_Controlbar::updateBtnStatus, this, &VideoControlBarManager::onBarLaidOut);

    m_hoverTimer = new QTimer(this);
    m_hoverTimer->setInterval(VideoControlBarLook::kHoverCheckMs);
    connect(m_hoverTimer, &QTimer::timeout, this, &VideoControlBarManager::onHoverTimeout);
    m_hideTimer = new QTimer(this);
    // Not single-shot: once setStayOnTop starts it, it hides the bar again every 300 ms until
    // frameEntered stops it.
    m_hideTimer->setInterval(VideoControlBarLook::kHideMs);
    connect(m_hideTimer, &QTimer::timeout, this, &VideoControlBarManager::onHideTimeout);
    // Runs for the whole life of the manager; a tick with the bar hidden returns at once.
    m_hoverTimer->start();
}

PreviewVideoFrame *VideoControlBarManager::currentFrame() const
{
    return m_currentFrame;
}

Widget_Video_Controlbar *VideoControlBarManager::controlBar() const
{
    return m_bar;
}

SSToolButton *VideoControlBarManager::makeButton(int tipId, const QString &image, int type)
{
    // Created without parent: the bar adopts its buttons.
    auto *button = new SSToolButton;
    button->setObjectName(QStringLiteral("previewCtrBtn"));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(LanguageTable::text(tipId));
    VideoControlBarLook::setSpriteImage(button, image, type);
    return button;
}

// Swaps the picture of the record button only. It is called after a click and on each status
// update with a session, so the picture follows the real recording state.
void VideoControlBarManager::setRecordImage(bool recording)
{
    VideoControlBarLook::setSpriteImage(m_buttons[LiveBarRecord],
                                        recording ? QStringLiteral("playback/Controlbar_recording")
                                                  : QStringLiteral("playback/Controlbar_record"),
                                        VideoControlBarLook::kPlainType);
}

// Compares the global cursor position with the cell's rectangle and ignores what lies on top, so a
// pointer resting on the bar above the cell still counts as within it.
bool VideoControlBarManager::pointerWithin(const PreviewVideoFrame *frame, const QMargins &narrowedBy)
{
    return frame->rect().marginsRemoved(narrowedBy).contains(frame->mapFromGlobal(QCursor::pos()));
}

// The buttons are updated for m_currentFrame, not for the frame passed in, so callers set
// m_currentFrame to that frame first. When the band does not fit, the bar has already been moved
// but the buttons keep their earlier state.
bool VideoControlBarManager::locateControlBar(PreviewVideoFrame *frame)
{
    if (frame == nullptr || m_bar == nullptr)
        return false;
    // The bar is a window of its own, so it is placed in screen coordinates. A 320x240 cell at
    // (100, 50) with a 32-pixel bar gives a width of 318 and the position (101, 257); the bar then
    // ends at row 288, one above the cell's last row 289.
    const QPoint p = frame->mapToGlobal(QPoint(0, 0));
    const int barHeight = m_bar->height();
    // Inside the cell's 1-pixel border, over its bottom band.
    m_bar->setFixedWidth(qMax(0, frame->width() - 2));
    m_bar->move(p.x() + 1, p.y() + frame->height() - barHeight - 1);
    qCDebug(lcPreview) << "VideoControlBarManager::locateControlBar"
                       << "w =" << frame->width() << "h =" << frame->height() << "x =" << p.x()
                       << "y =" << p.y() << m_bar->geometry();

    // The main window keeps the band above its alarm panel free.
    if (!AlarmBarHook::fits(p.y() + frame->height() - barHeight, p.x() + frame->width(), barHeight))
        return false;
    updateButtonStatus();
    return true;
}

// Closes the bar's menu before the row, so the menu is not left open without it.
void VideoControlBarManager::hideBar()
{
    if (m_bar == nullptr)
        return;
    m_bar->hideMenu();
    m_bar->hide();
}

void VideoControlBarManager::setStayOnTop(bool onTop)
{
    if (m_bar != nullptr)
        m_bar->setStayOnTop(onTop);
    // The page just moved into or out of a window of its own: the bar stays
    // away until the pointer enters a cell of the grid in its new place.
    m_hideTimer->start();
}

bool VideoControlBarManager::stayOnTop() const
{
    return m_bar != nullptr && m_bar->stayOnTop();
}

// Only stores the flag. The playback button stays visible during a tour, and the refusal happens
// when it is clicked.
void VideoControlBarManager::setCruiseRunning(bool running)
{
    m_cruiseRunning = running;
}

// Observes without consuming: the base class result is returned on every path, so the cells still
// get their events. While showsInstantPlayback(true) holds for a cell, its events do not touch the
// bar.
bool VideoControlBarManager::eventFilter(QObject *watched, QEvent *event)
{
    auto *frame = qobject_cast<PreviewVideoFrame *>(watched);
    if (frame == nullptr || m_bar == nullptr || frame->showsInstantPlayback(true))
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        // A resize that follows is applied to m_currentFrame rather than to the cell that was
        // resized, so the double-clicked cell has to be remembered here.
        m_currentFrame = frame;
        break;
    case QEvent::Enter:
        frameEntered(frame);
        break;
    case QEvent::Leave:
        frameLeft(frame);
        break;
    case QEvent::Resize:
        frameResized();
        break;
    case QEvent::Hide:
        // Applies to any watched cell that gets hidden, not just the current one.
        hideBar();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void VideoControlBarManager::frameEntered(PreviewVideoFrame *frame)
{
    // Stopped before the busy test, so that even a nested enter event ends the repeated hiding
    // begun by setStayOnTop.
    m_hideTimer->stop();
    if (m_busy)
        return;
    // Showing or hiding a window under the pointer can raise further enter and leave events; the
    // flag makes such nested calls return instead of switching the bar again.
    m_busy = true;
    PreviewVideo *video = frame->video();
    if (video == nullptr || !video->isPlaying()) {
        if (m_bar->isVisible())
            hideBar();
    } else if (pointerWithin(frame)) {
        // Moving straight from one cell to another hides the bar first, so it is shown afresh on
        // the new cell and lays out its row for that cell's buttons.
        if (m_currentFrame != nullptr && m_currentFrame != frame && m_bar->isVisible())
            hideBar();
        // Has to precede locateControlBar, which reads the rights and device state through
        // m_currentFrame.
        m_currentFrame = frame;
        m_bar->hideMenu();
        if (locateControlBar(frame) && !m_bar->isVisible())
            m_bar->show();
    }
    m_busy = false;
}

void VideoControlBarManager::frameLeft(PreviewVideoFrame *frame)
{
    if (m_busy)
        return;
    m_busy = true;
    // Leave also comes when the pointer moves onto the bar, a window of its
    // own over the cell: the bar stays while the pointer is within the cell.
    if (pointerWithin(frame, QMargins(1, 0, 2, 1)))
        m_currentFrame = frame;
    else if (m_bar->isVisible())
        hideBar();
    // The margins count the edge as outside: in a 320x240 cell only x from 1 to 317 and y from 0
    // to 238 keep the bar.
    m_busy = false;
}

void VideoControlBarManager::frameResized()
{
    // Runs before the null test because locateControlBar itself returns false for a null frame.
    // After the hover timer has cleared m_currentFrame, a resize therefore neither moves nor shows
    // the bar.
    const bool placed = locateControlBar(m_currentFrame);
    if (m_currentFrame == nullptr || m_currentFrame->channel() == nullptr)
        return;
    // A cell whose stream stopped gets no bar back, as on entering it.
    const bool shows = m_currentFrame->video() != nullptr && m_currentFrame->video()->isPlaying();
    if (placed && shows) {
        if (m_bar->isHidden())
            m_bar->show();
    } else {
        hideBar();
    }
}

void VideoControlBarManager::onHoverTimeout()
{
    if (m_bar == nullptr || m_bar->isHidden() || m_currentFrame == nullptr)
        return;
    // A cell that stops or pauses under a resting pointer (its device went
    // away) gets no enter event: its tools must not stay offered.
    PreviewVideo *video = m_currentFrame->video();
    const bool plays = video != nullptr && video->isPlaying();
    if (plays && pointerWithin(m_currentFrame))
        return;
    // The cell stays current here, unlike when the pointer has left, so a later resize can bring
    // the bar back once the stream plays again.
    if (!plays) {
        hideBar();
        return;
    }
    if (m_bar->isMenuShown() && m_bar->menuGeometry().contains(QCursor::pos()))
        return;
    hideBar();
    // Forgetting the cell keeps later resizes from showing the bar on a cell the pointer has left.
    m_currentFrame = nullptr;
}

void VideoControlBarManager::onHideTimeout()
{
    if (m_bar != nullptr)
        m_bar->hide();
}

// Gathers the facts for the current cell, applies the decided states and, if needed, makes a
// visible bar lay itself out again. Without a current cell or channel it returns early and the
// buttons keep their last state.
void VideoControlBarManager::updateButtonStatus()
{
    PreviewVideoFrame *frame = m_currentFrame;
    ktChannelData *channel = frame != nullptr ? frame->channel() : nullptr;
    if (channel == nullptr)
        return;

    LiveControlBarFacts facts;
    // Without a rights object the three permissions stay false, so snapshot, recording and
    // playback are hidden.
    if (KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight()) {
        facts.canCapture = rights->canCapture(channel);
        facts.canRecord = rights->canRecord(channel);
        facts.canPlayback = rights->canPlayback(channel);
    }
    PreviewVideo *video = frame->video();
    DeviceIteminfo *session = channel->device();
    facts.hasSession = video != nullptr && session != nullptr;
    if (facts.hasSession) {
        const int channelNo = int(channel->channelNo());
        const bool brand001 = Brands::customer001();
        // Without the parameter wrapper talkOffered and fishEye keep their false defaults, so both
        // buttons are hidden while the others are still decided.
        if (const KTDevParamWrap *wrap = session->m_ParamWrap) {
            facts.talkOffered = wrap->supportTalk(channelNo) && !brand001 && !wrap->isLowTypeSeries()
                                && wrap->supportSound();
            facts.fishEye = wrap->isFishEye(channelNo);
        }
        facts.channelTalks = channelTalkCount;
        facts.deviceTalk = deviceTalkActive;
        facts.talking = video->isTalking();
        facts.recording = video->isRecording();
        facts.ownSdk = channelUsesOwnSdk(channel);
        facts.zoomOn = video->isZoomOn();
        facts.deviceLogin = deviceLoginMode != 0;
        facts.instantPlaybackShown = frame->showsInstantPlayback(false);
        facts.vendorType = session->FactoryType;
        facts.httpMode = session->m_IsHttps;
        facts.recordTag = session->support_record_tag;
    }

    // isHidden reports the button's own flag, while isVisible would be false for every button as
    // long as the bar is hidden, so the comparison below works in both cases.
    bool shownBefore[LiveBarButtonCount];
    for (int id = 0; id < LiveBarButtonCount; ++id)
        shownBefore[id] = !m_buttons[id]->isHidden();

    const LiveControlBarStates states = liveControlBarStates(facts);
    // Without a session only ids 0 and 1, snapshot and record, take their decided state. The rest
    // are just hidden and keep their old enabled and checked values.
    const int decided = facts.hasSession ? int(LiveBarButtonCount) : LiveBarRecord + 1;
    for (int id = 0; id < decided; ++id) {
        SSToolButton *button = m_buttons[id];
        const LiveControlBarButton &state = states.button[id];
        button->setVisible(state.visible);
        button->setEnabled(state.enabled);
        // setChecked does not emit clicked, so copying the state onto a button cannot start a talk
        // or switch the zoom.
        if (button->isCheckable())
            button->setChecked(state.checked);
    }
    if (facts.hasSession)
        setRecordImage(facts.recording);
    else
        for (int id = decided; id < LiveBarButtonCount; ++id)
            m_buttons[id]->setVisible(false);

    // The bar shares its buttons between its row and its menu as it shows: a
    // button that comes or goes while it shows (a talk or playback elsewhere
    // ended) would stay out of both, so the bar lays them out again.
    if (m_barLayingOut || !m_bar->isVisible())
        return;
    for (int id = 0; id < LiveBarButtonCount; ++id) {
        if (shownBefore[id] != !m_buttons[id]->isHidden()) {
            // One hide and show covers any number of changed buttons, so the loop ends at the
            // first difference.
            m_bar->hide();
            m_bar->show();
            return;
        }
    }
}

// The flag stops updateButtonStatus from hiding and showing the bar in the middle of its own
// layout, which would ask for the states again and recurse.
void VideoControlBarManager::onBarLaidOut()
{
    m_barLayingOut = true;
    updateButtonStatus();
    m_barLayingOut = false;
}

void VideoControlBarManager::OnCaptureBtnClick()
{
    // The local pointer keeps the capture and the selection request on the same cell, even if
    // m_currentFrame changes during the call.
    PreviewVideoFrame *frame = m_currentFrame;
    if (frame == nullptr)
        return;
    frame->capture();
    emit setVideoSelRequest(frame);
}

void VideoControlBarManager::OnRecordBtnClick()
{
    PreviewVideoFrame *frame = m_currentFrame;
    if (frame == nullptr)
        return;
    frame->toggleRecord();
    // The state is read back after the toggle, so the picture shows recording only if it really
    // runs.
    if (frame->video() != nullptr)
        setRecordImage(frame->video()->isRecording());
    emit setVideoSelRequest(frame);
}

void VideoControlBarManager::OnZoomBtnClick()
{
    if (m_currentFrame == nullptr || m_currentFrame->channel() == nullptr || m_currentFrame->video() == nullptr)
        return;
    // The click has already flipped the button's checked mark; the next status update sets it
    // again from isZoomOn, so the mark follows the video.
    m_currentFrame->video()->toggleDigitalZoom();
}

void VideoControlBarManager::OnTalkBtnClick()
{
    if (m_currentFrame == nullptr || m_currentFrame->channel() == nullptr || m_currentFrame->video() == nullptr)
        return;
    // The same call starts and ends a talk; the checked mark is brought back in line with
    // isTalking at the next status update.
    m_currentFrame->video()->openOrCloseTalk();
}

void VideoControlBarManager::onTagBtnClick()
{
    // Unlike zoom, talk and fisheye, the channel and video are not tested here before the call.
    if (m_currentFrame != nullptr)
        m_currentFrame->addTag();
}

void VideoControlBarManager::OnFisheyeBtnClick()
{
    if (m_currentFrame == nullptr || m_currentFrame->channel() == nullptr || m_currentFrame->video() == nullptr)
        return;
    m_currentFrame->video()->openFisheye();
}

void VideoControlBarManager::OnPlaybackBtnClick()
{
    if (m_currentFrame == nullptr)
        return;
    // During a tour the click only shows a notice, and the bar stays where it is.
    if (m_cruiseRunning) {
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(LanguageTable::text(1297), NoticeKind::Failure);
        return;
    }
    m_currentFrame->openInstantPlayback();
    // Once the cell shows its playback, eventFilter skips its events, so its Leave would no longer
    // take the bar away.
    hideBar();
}

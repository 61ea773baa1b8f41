// The tools of a playback window on the recording it plays: digital zoom,
// region cut, fisheye mouse control, the outline the player draws, snapshot,
// local recording, the fisheye combination and tags.
#include "playback/widget_playback_video.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devregistry.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "localrecord/recording/ktlocalmanualrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "playback/ktplaybackscreenshotpic.h"
#include "playback/playbacklogging.h"
#include "playback/widget_playback_timectrl.h"
#include "services/filenaming.h"
#include "services/ktcuruserright.h"
#include "services/playbacktagrequests.h"
#include "storage/devtime.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/playback/kttagwidget.h"
#include "widgets/video/overlaypicturesize.h"
#include "widgets/video/previewcapturejobs.h"
#include "widgets/video/previewcelltools.h"
#include "widgets/video/widget_video.h"

#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QWheelEvent>

#include <cstdlib>
#include <cstring>

namespace playbackvideotools {

// The player draws the outline on every frame: the region cut is grabbed once
// a frame without it has been shown.
constexpr int regionGrabDelayMs = 300;
// A region cut narrower or lower than this is taken for a slip.
constexpr int minRegionPixels = 10;
// Applies to the notices that name a file; notice() passes no duration.
constexpr int noticeMs = 3000;

// Takes a language table id, not a text. Without a message helper the notice is dropped silently,
// so callers need no check.
void notice(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

void typedNotice(const QString &path, NoticeContent content, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showTypedMessage(path, content, kind, noticeMs);
}

// The rectangle two corners span: top left at the smaller coordinates, width
// and height the distances between them.
QRect spanned(const QPoint &a, const QPoint &b)
{
    // The drag direction does not matter: corners (120, 90) and (40, 30) give x 40, y 30, width
    // 80, height 60. Corners level on one axis give a size of 0 there, which QRect::isEmpty
    // reports as empty.
    return QRect(qMin(a.x(), b.x()), qMin(a.y(), b.y()), std::abs(a.x() - b.x()), std::abs(a.y() - b.y()));
}

QCursor toolCursor(const QString &icon)
{
    return QCursor(QIcon(skinImagePath(icon, true, QStringLiteral("svg"))).pixmap(32, 32));
}

QDateTime parseDateTime(const QString &text)
{
    // The pattern is 19 characters long, so anything after the seconds is cut off before parsing.
    // Text that does not match gives an invalid QDateTime, which the callers test for.
    return QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Draws the outline through the device object of the stream.
class DevicePainter : public PlaybackSelectionOverlay::Painter
{
public:
    // Runs on the player's thread, within overlay.draw, and therefore uses only the state passed
    // in and no member of the window.
    void drawRect(const PlaybackSelectionOverlay::State &state, const PlaybackSelectionOverlay::Box &box) override
    {
        if (state.device != nullptr)
            state.device->drawRect(state.handle, PlaybackSelectionOverlay::outlineColour(), &box, 1);
    }
};

} // namespace playbackvideotools

// --- the outline -------------------------------------------------------------

void Widget_Playback_Video::publishOverlay()
{
    // The draw callback sees the published copy, not the members, so every change of a tool's mode
    // or rectangle has to be followed by this call or the player keeps drawing the old outline.
    // The surface size goes along because the rectangles are in surface pixels.
    PlaybackSelectionOverlay::State state;
    state.device = device.data();
    state.handle = handle;
    state.zoomOn = zoomMode;
    state.regionOn = regionMode;
    state.zoomSelection = zoomSelection;
    state.regionRect = regionRect;
    state.width = surface->width();
    state.height = surface->height();
    overlay.publish(state);
}

void Widget_Playback_Video::drawCallback(void *user)
{
    // The device layer hands the player the stream's callback context; the
    // window is the context's user.
    const auto *context = static_cast<const DevCallbackContext *>(user);
    // The cast is valid only while the context's user was registered as a Widget_Playback_Video; a
    // null context or user draws nothing.
    const auto *window = context != nullptr ? static_cast<const Widget_Playback_Video *>(context->user) : nullptr;
    if (window == nullptr)
        return;
    playbackvideotools::DevicePainter painter;
    window->overlay.draw(painter);
    // Loaded once, so the test and the drawing below use the same id even if the GUI thread stores
    // another meanwhile.
    const qint64 mark = window->recordMarkPicture.load();
    if (mark == 0)
        return;
    // The shared pointer keeps this state alive for the rest of the call, even when the GUI thread
    // publishes a new one. The size test also guards the divisions below.
    const std::shared_ptr<const PlaybackSelectionOverlay::State> state = window->overlay.current();
    if (state->device == nullptr || state->handle == nullptr || state->width <= 0 || state->height <= 0)
        return;
    const QRect rect = recordMarkRect(state->width, state->height);
    // The box holds edges as fractions of the surface. On an 800 pixel wide surface a mark 40 wide
    // has its left edge at 755 / 800 = 0.94375 and its right edge at 795 / 800 = 0.99375. Left
    // plus width is used because QRect::right() lies one pixel short of that edge.
    const PlaybackSelectionOverlay::Box box{
        float(rect.left()) / state->width, float(rect.top()) / state->height,
        float(rect.left() + rect.width()) / state->width, float(rect.top() + rect.height()) / state->height};
    // The player takes the box's address in place of a second id.
    state->device->drawPicture(state->handle, mark, qint64(reinterpret_cast<intptr_t>(&box)), 1.0);
}

QRect Widget_Playback_Video::recordMarkRect(int width, int height)
{
    // At the top right, of the size live cells give their state pictures.
    const QSize side = overlayPictureSize(width, height);
    // Leaves 5 pixels free at the top and at the right: with a width of 800 and a mark 40 wide, x
    // is 755.
    return QRect(width - 5 - side.width(), 5, side.width(), side.height());
}

void Widget_Playback_Video::showRecordMark()
{
    // The state pictures' fifth is the recording mark.
    constexpr int recordPicture = 4;
    // Uploaded with the first recording of a stream and reused by later ones; the list stays
    // filled until dropMarkPictures clears it.
    if (recording && markPictureIds.isEmpty() && device != nullptr && handle != nullptr)
        markPictureIds = device->uploadPictureFromMemory(handle, getChannelStatusImages());
    // Index 4 needs at least five ids. With fewer, or when the upload gave none, 0 is stored and
    // the recording goes on without a mark.
    recordMarkPicture.store(recording && handle != nullptr && markPictureIds.size() > recordPicture
                                ? markPictureIds.at(recordPicture)
                                : 0);
}

void Widget_Playback_Video::dropMarkPictures(void *closing)
{
    // The draw callback stops drawing the mark before its picture goes.
    recordMarkPicture.store(0);
    // The ids belong to the stream in closing, so they are deleted through that handle and not
    // through the member. Without a device or handle they are only forgotten.
    if (device != nullptr && closing != nullptr) {
        for (qint64 id : qAsConst(markPictureIds))
            device->deletePicture(closing, id);
    }
    // An empty list is what makes showRecordMark upload again for the next stream.
    markPictureIds.clear();
}

// --- digital zoom ------------------------------------------------------------

void Widget_Playback_Video::sendViewArea(double left, double top, double right, double bottom)
{
    // The edges are fractions of the picture, 0, 0, 1, 1 being all of it. Without a stream the
    // call does nothing, so the tools can reset their state at any time.
    if (device == nullptr || handle == nullptr)
        return;
    ViewArea area = ViewArea::betweenEdges(left, top, right, bottom);
    device->setViewArea(handle, &area);
}

// Drops the selection and the enlarged area together. If zoomArea stayed behind, the next zoom
// would be mapped onto an area that is no longer shown.
void Widget_Playback_Video::endZoom()
{
    zoomMode = false;
    selecting = false;
    zoomStart = zoomEnd = QPoint();
    zoomSelection = QRect();
    zoomArea = QRect();
    sendViewArea(0.0, 0.0, 1.0, 1.0);
    surface->unsetCursor();
    publishOverlay();
}

void Widget_Playback_Video::toggleDigitalZoom()
{
    if (!playing || handle == nullptr) {
        playbackvideotools::notice(852, NoticeKind::Failure);
        return;
    }
    if (zoomMode) {
        endZoom();
        return;
    }
    // Zoom and region cut exclude each other. The region tool asked for a pause when it started,
    // so play is asked for before its state is cleared.
    if (regionMode) {
        emit pauseOrStartPreview(true);
        endRegion();
    }
    zoomMode = true;
    fisheyeMouse = false;
    surface->setCursor(playbackvideotools::toolCursor(QStringLiteral("preview/zoom_mouse_icon")));
    publishOverlay();
}

void Widget_Playback_Video::zoomMouseEvent(QEvent *event)
{
    // Wheel events and double clicks reach this function too; they end in the default branch, and
    // the pointer is read only for press and move.
    const auto *mouse = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Both ends start at the same point, so a release without a move in between is recognised
        // as a click.
        zoomStart = zoomEnd = mouse->pos();
        selecting = true;
        return;
    case QEvent::MouseMove:
        if (!selecting)
            return;
        zoomEnd = mouse->pos();
        zoomSelection = playbackvideotools::spanned(zoomStart, zoomEnd);
        publishOverlay();
        return;
    case QEvent::MouseButtonRelease:
        break;
    default:
        return;
    }
    // A release whose press came before the tool was switched on has no selection to finish.
    if (!selecting)
        return;
    selecting = false;
    // The ends are those of the press and the last move; the release position is not read. A drag
    // that returns exactly to its start therefore counts as a click too.
    if (zoomStart == zoomEnd) {
        // A click shows the whole picture again.
        zoomSelection = QRect();
        zoomArea = QRect();
        sendViewArea(0.0, 0.0, 1.0, 1.0);
        publishOverlay();
        return;
    }
    // A selection without width or height shows nothing new; what is shown
    // stays, so the next selection still maps onto it.
    if (zoomSelection.isEmpty()) {
        zoomSelection = QRect();
        publishOverlay();
        return;
    }
    // The selection is in pixels of what the surface shows now, which may already be an enlarged
    // part, so the step needs the previous area as well. lastZoom is kept even for a refused step,
    // but then nothing is sent to the player.
    const PreviewCellTools::ZoomStep step =
        PreviewCellTools::zoomStep(zoomSelection, zoomArea, surface->width(), surface->height());
    zoomArea = step.lastZoom;
    if (!step.refused)
        sendViewArea(step.area.left, step.area.top, step.area.right, step.area.bottom);
    zoomSelection = QRect();
    publishOverlay();
    surface->update();
}

// --- region cut --------------------------------------------------------------

void Widget_Playback_Video::endRegion()
{
    regionMode = false;
    regionSelecting = false;
    regionStart = regionEnd = QPoint();
    regionRect = QRect();
    regionGrabRect = QRect();
    // A cut still waiting for its grab is dropped with the tool; its rectangle was cleared just
    // above.
    regionGrabTimer.stop();
    surface->unsetCursor();
    publishOverlay();
}

void Widget_Playback_Video::setRegionMode(bool on)
{
    // Switching on sets only the mode and the outline. The pause request, the cursor and the end
    // of the other tools belong to toggleRegionSnapshot.
    if (on) {
        regionMode = true;
        publishOverlay();
    } else {
        endRegion();
    }
}

void Widget_Playback_Video::toggleRegionSnapshot()
{
    if (!playing || handle == nullptr) {
        playbackvideotools::notice(852, NoticeKind::Failure);
        return;
    }
    // A second call leaves the tool and asks for play again, without a cut being taken.
    if (regionMode) {
        emit pauseOrStartPreview(true);
        endRegion();
        return;
    }
    // The picture stands still while the operator draws; a window that was
    // playing goes on once the cut has been dealt with.
    regionResumes = !paused;
    // Emitted after regionResumes is set, because a directly connected receiver can change paused
    // during the emit, and the window would then look as if it had been paused before.
    emit pauseOrStartPreview(false);
    if (zoomMode)
        endZoom();
    regionMode = true;
    fisheyeMouse = false;
    surface->setCursor(playbackvideotools::toolCursor(QStringLiteral("preview/Cut_mouse_icon")));
    publishOverlay();
}

void Widget_Playback_Video::regionMouseEvent(QEvent *event)
{
    const auto *mouse = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A cut waiting to be grabbed is not replaced under the user's eyes.
        if (regionGrabTimer.isActive())
            return;
        // The rectangle is not touched until the first move, so a plain click leaves it empty and
        // is rejected by the size test on release.
        regionStart = regionEnd = mouse->pos();
        regionSelecting = true;
        return;
    case QEvent::MouseMove:
        if (!regionSelecting)
            return;
        regionEnd = mouse->pos();
        regionRect = playbackvideotools::spanned(regionStart, regionEnd);
        publishOverlay();
        return;
    case QEvent::MouseButtonRelease:
        break;
    default:
        return;
    }
    if (!regionSelecting)
        return;
    regionSelecting = false;
    // Copied first, because the member is cleared and published next to take the outline off the
    // picture.
    const QRect cut = regionRect;
    regionStart = regionEnd = QPoint();
    regionRect = QRect();
    publishOverlay();
    surface->update();
    // Both sides must reach the minimum: 9 by 200 is dropped, 10 by 10 is taken. The tool stays
    // on, so the operator can draw again.
    if (cut.width() < playbackvideotools::minRegionPixels || cut.height() < playbackvideotools::minRegionPixels)
        return;
    // The outline is gone from the next frame on; the grab follows it
    // without holding the GUI thread.
    regionGrabRect = cut;
    // From here until the timer fires a new press is ignored, so regionGrabRect cannot be replaced
    // while it waits.
    regionGrabTimer.start(playbackvideotools::regionGrabDelayMs);
}

void Widget_Playback_Video::grabRegion()
{
    // Taken and cleared at once, so another firing of the timer finds an empty rectangle and grabs
    // nothing.
    const QRect cut = regionGrabRect;
    regionGrabRect = QRect();
    // The tool or the stream may have ended during the delay; there is then no picture to cut.
    if (cut.isEmpty() || !regionMode || handle == nullptr)
        return;
    // Takes 2 pixels off every side: a cut of 100 by 60 at (50, 40) is grabbed as 96 by 56 at (52,
    // 42). The smallest accepted cut, 10 by 10, still leaves 6 by 6.
    const QPixmap picture = surface->grab(QRect(cut.x() + 2, cut.y() + 2, cut.width() - 4, cut.height() - 4));
    // Named like the whole snapshot: after the moment of the recording cut.
    const QDateTime shown = labelDateTime();
    auto *view = new KtPlayBackScreenShotPic;
    view->setPicture(picture);
    QPointer<Widget_Playback_Video> self(this);
    // The window can be deleted while the dialog is open, so self is tested before any member is
    // used again. Picture and time were taken beforehand and do not change with the recording.
    const int result = runDialogContent(runDialog, view, LanguageTable::text(1455));
    if (self.isNull())
        return;
    // Done before the result is looked at, so a cancelled cut resumes playing as well. Clearing
    // the flag keeps a second cut from asking again, and a tool ended during the dialog is left
    // alone.
    if (regionResumes && regionMode && handle != nullptr) {
        regionResumes = false;
        emit pauseOrStartPreview(true);
    }
    if (result != ResultConfirmed)
        return;
    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    ktChannelData *ch = m_channel.data();
    // A missing channel or right gives an empty path, which ends in the same failure notice as a
    // picture that could not be saved.
    const QString path = ch != nullptr && rights != nullptr && rights->canCapture(ch)
                             ? makeCaptureFilePath(shown, ch, FileOrigin::PlaybackCapture)
                             : QString();
    if (path.isEmpty() || picture.isNull() || !picture.save(path)) {
        playbackvideotools::notice(1461, NoticeKind::Failure);
        return;
    }
    playbackvideotools::typedNotice(path, NoticeContent::PictureFile, NoticeKind::Success);
}

// --- fisheye mouse -----------------------------------------------------------

void Widget_Playback_Video::enableFisheyeMouse()
{
    // toolMouseEvent asks for zoom mode first, so it has to be off for mouse events to reach the
    // fisheye branch.
    zoomMode = false;
    fisheyeMouse = true;
    publishOverlay();
}

void Widget_Playback_Video::setFisheyeCombination(int mode)
{
    if (device == nullptr || handle == nullptr)
        return;
    device->setFishMode(handle, mode);
}

void Widget_Playback_Video::sendFisheyeMouse(const QString &flag, const QPoint &position, int delta, bool wheel)
{
    // Besides the stream, the size is checked because the position is divided by it below.
    if (device == nullptr || handle == nullptr || surface->width() <= 0 || surface->height() <= 0)
        return;
    // Positions go out as fractions of the surface: x 200 on a width of 800 becomes 0.25. A drag
    // that leaves the surface gives values below 0 or above 1, which are not clamped.
    QJsonObject request{{QStringLiteral("mouse flag"), flag},
                        {QStringLiteral("mouse x"), double(position.x()) / surface->width()},
                        {QStringLiteral("mouse y"), double(position.y()) / surface->height()}};
    if (wheel)
        request.insert(QStringLiteral("mouse delta"), delta);
    // Kept in a named variable so that the bytes behind constData() live until the call returns.
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Indented);
    device->fishMouseControl(handle, json.constData());
}

void Widget_Playback_Video::fisheyeMouseEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The fisheye tool shares these points with digital zoom. Here zoomEnd is the last known
        // pointer position, and release, double click and wheel send it instead of their own.
        zoomStart = zoomEnd = static_cast<QMouseEvent *>(event)->pos();
        sendFisheyeMouse(QStringLiteral("mouse lbutton down"), zoomStart, 0, false);
        return;
    case QEvent::MouseMove:
        zoomEnd = static_cast<QMouseEvent *>(event)->pos();
        sendFisheyeMouse(QStringLiteral("mouse move"), zoomEnd, 0, false);
        return;
    case QEvent::MouseButtonRelease:
        sendFisheyeMouse(QStringLiteral("mouse lbutton upe"), zoomEnd, 0, false);
        return;
    case QEvent::MouseButtonDblClick: {
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        QString flag;
        if (button == Qt::LeftButton)
            flag = QStringLiteral("mouse lbutton dbclick");
        else if (button == Qt::RightButton)
            flag = QStringLiteral("mouse rbutton dbclick");
        sendFisheyeMouse(flag, zoomEnd, 0, false);
        return;
    }
    case QEvent::Wheel:
        // Qt gives the angle in eighths of a degree, so a common wheel notch is 120, positive when
        // turned away from the user.
        sendFisheyeMouse(QStringLiteral("mouse wheel"), zoomEnd, static_cast<QWheelEvent *>(event)->angleDelta().y(),
                         true);
        return;
    default:
        return;
    }
}

bool Widget_Playback_Video::toolMouseEvent(QEvent *event)
{
    // Only these event types belong to a tool; for others the result is false and the caller
    // handles them itself.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        break;
    default:
        return false;
    }
    // The order is the precedence when more than one mode is set: zoom, then region, then fisheye.
    if (zoomMode)
        zoomMouseEvent(event);
    else if (regionMode)
        regionMouseEvent(event);
    else if (fisheyeMouse)
        fisheyeMouseEvent(event);
    else
        return false;
    // True means that a tool is active, even if its handler ignored the event, as zoom does with
    // the wheel.
    return true;
}

// --- snapshot ----------------------------------------------------------------

QDateTime Widget_Playback_Video::labelDateTime() const
{
    // Uses the time the operator sees in the title bar. A label without a valid time falls back to
    // the present moment, so a file name can still be built.
    const QDateTime time = playbackvideotools::parseDateTime(dateTimeLabel->text());
    return time.isValid() ? time : QDateTime::currentDateTime();
}

QDateTime Widget_Playback_Video::playedDateTime() const
{
    // Asks the player instead of the label, for record times that should match the stream. Without
    // a stream, on a negative result or with unreadable text, the present moment is used.
    QDateTime time;
    if (device != nullptr && handle != nullptr) {
        char text[64] = {};
        if (device->getPlayedTimeText(handle, text, int(sizeof text)) >= 0) {
            // Ends the text even if the device filled all 64 bytes; fromUtf8 reads up to the first
            // zero.
            text[sizeof text - 1] = '\0';
            time = playbackvideotools::parseDateTime(QString::fromUtf8(text));
        }
    }
    return time.isValid() ? time : QDateTime::currentDateTime();
}

void Widget_Playback_Video::capturePicture()
{
    ktChannelData *ch = m_channel.data();
    if (ch == nullptr || handle == nullptr || device == nullptr)
        return;
    // Without the capture right nothing happens and no notice appears.
    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    if (rights == nullptr || !rights->canCapture(ch))
        return;
    const QString path = makeCaptureFilePath(labelDateTime(), ch, FileOrigin::PlaybackCapture);
    if (path.isEmpty())
        return;
    const QByteArray json =
        QJsonDocument(QJsonObject{{QStringLiteral("picture name"), path}}).toJson(QJsonDocument::Indented);
    // The player encodes the whole picture into the file, longer than the
    // GUI thread may stand still; the stream is closed only after it.
    if (captures == nullptr)
        captures = new PreviewCaptureJobs;
    // The result arrives later, so the callback holds its own copy of the path and touches no
    // member of the window. On failure the file is removed, since an incomplete picture may have
    // been written.
    captures->start(device.data(), handle, json, this, [path](int result) {
        if (result == -1) {
            QFile::remove(path);
            playbackvideotools::notice(851, NoticeKind::Failure);
        } else {
            playbackvideotools::typedNotice(path, NoticeContent::PictureFile, NoticeKind::Success);
        }
    });
}

void Widget_Playback_Video::waitForCaptures()
{
    // Blocks the calling thread until the started captures are done. The jobs object exists only
    // after a first snapshot, so otherwise this returns at once.
    if (captures != nullptr)
        captures->waitForAll();
}

// --- local recording ---------------------------------------------------------

void Widget_Playback_Video::toggleLocalRecord()
{
    ktChannelData *ch = m_channel.data();
    if (ch == nullptr || handle == nullptr || device == nullptr)
        return;
    if (recording) {
        // endLocalRecord clears recording, so the signal that follows reports false.
        endLocalRecord(true);
        emit updateVideoRecord(recording);
        return;
    }
    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    if (rights == nullptr || !rights->canRecord(ch))
        return;
    const QString path = makeRecordFilePath(labelDateTime(), ch, FileOrigin::PlaybackRecord);
    if (path.isEmpty())
        return;
    const QString picture = companionPicturePath(path, false);
    const QJsonObject request{{QStringLiteral("file name"), path},
                              {QStringLiteral("picture name"), picture},
                              {QStringLiteral("max single file size"), getRecordFileMaxSizeMB()}};
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Indented);
    // Read before the recording starts, so the entry does not begin later than the file's first
    // frame.
    const QDateTime begin = playedDateTime();
    if (device->startLocalRecord(handle, json.constData()) == -1) {
        // Nothing records: no entry, or a row would name a file never written.
        recording = false;
        playbackvideotools::notice(264, NoticeKind::Failure);
        emit updateVideoRecord(recording);
        return;
    }
    // Path, picture and channel id are kept for endLocalRecord, which must close this entry even
    // if the channel object has gone by then.
    recording = true;
    recordFilePath = path;
    recordPicturePath = picture;
    recordChannelId = ch->id();
    auto *record = new KTLocalRecordFileInfo;
    record->GroupDevId = ch->deviceId();
    record->ChannelId = recordChannelId;
    record->filePath = path;
    record->StartTime = begin;
    if (DeviceIteminfo *session = ch->device())
        record->Factory = session->FactoryType;
    // The entry is handed to the table; it is deleted here only when there is no table to take it.
    if (KTLocalManualRecordFileInfoTable *table = Model_ServiceLocator::getLocalManualRecordTable())
        table->beginRecord(record);
    else
        delete record;
    // Has to follow recording = true, because the mark is chosen from that flag.
    showRecordMark();
    playbackvideotools::notice(265, NoticeKind::Success);
    emit updateVideoRecord(recording);
}

void Widget_Playback_Video::endLocalRecord(bool notify)
{
    // Makes repeated calls harmless: the entry is finished once per recording, and callers need
    // not check first.
    if (!recording)
        return;
    // Cleared before showRecordMark, which then stores 0 so that the player stops drawing the
    // mark.
    recording = false;
    showRecordMark();
    // The played time can be read only while the stream is open, and it is taken before the stop
    // so that time spent stopping does not count.
    const QDateTime end = playedDateTime();
    // A device or stream that has already gone counts as a failed stop. The clip is still passed
    // on below, so its entry does not stay open.
    const int result = device != nullptr && handle != nullptr ? device->stopLocalRecord(handle) : -1;
    const bool kept = KTLocalManualRecordFileInfoTable::finishClip(
        Model_ServiceLocator::getLocalManualRecordTable(), recordChannelId, end, result != -1, recordFilePath,
        recordPicturePath);
    if (kept) {
        if (ktChannelData *ch = m_channel.data())
            ch->m_recordingMark = 1000;
    }
    if (notify) {
        // The two notices are independent. A failed stop whose file was kept shows both, the
        // second marked as a failure; a good stop with a kept file shows only the success notice.
        if (result == -1)
            playbackvideotools::notice(850, NoticeKind::Failure);
        if (kept)
            playbackvideotools::typedNotice(recordFilePath, NoticeContent::RecordFile,
                                            result != -1 ? NoticeKind::Success : NoticeKind::Failure);
    }
    qCDebug(lcPlayback) << "local recording ended, result" << result << "kept" << kept;
}

// --- tags --------------------------------------------------------------------

void Widget_Playback_Video::addTag(bool quick)
{
    ktChannelData *ch = m_channel.data();
    // Held through a QPointer because the device can go while the tag dialog is open.
    QPointer<DeviceIteminfo> session = ch != nullptr ? ch->device() : nullptr;
    if (session.isNull())
        return;
    // The tag's position joins the day of the span's begin with the time of this window's pointer
    // on the timeline. Without a timeline the time is null, and QDateTime then takes midnight of
    // that day.
    const QTime t = timeCtrl != nullptr ? timeCtrl->pointerTime(windowIndex) : QTime();
    const QDate day = QDate::fromString(beginTime.left(10), QStringLiteral("yyyy-MM-dd"));
    const QDateTime position(day, t);
    // Taken before the dialog, so ch is not needed after it; the channel may be gone by then.
    const QString channelName = session->defaultChannelName(int(ch->channelNo()));

    // A quick tag is posted under this name without asking; otherwise it is the dialog's preset.
    QString name = QStringLiteral("Tag");
    if (!quick) {
        auto *tag = new KTTagWidget;
        // The operator reads the channel's name; the device's text is the request's key.
        tag->setTagInfo(ch->name(), position.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")), name);
        emit AddTagSig();
        QPointer<Widget_Playback_Video> self(this);
        int result = ResultCancelled;
        if (runDialog) {
            result = runDialog(tag, LanguageTable::text(1831));
            // The name has to be read before the widget is deleted. With a runner in place no
            // dialog is created, so the widget is deleted here.
            name = tag->tagName();
            delete tag;
        } else {
            Dialog_Base dialog(tag, LanguageTable::text(1831), nullptr, true, 0);
            dialog.activateWindow();
            dialog.raise();
            result = dialog.exec();
            // Read while the dialog is still in scope, before its destructor runs.
            name = tag->tagName();
        }
        // Any event may have run during the dialog, so window and device are checked again along
        // with the answer; a cancelled tag posts nothing.
        if (self.isNull() || session.isNull() || result != ResultConfirmed)
            return;
    }
    playbacktagrequests::post(session.data(), playbacktagrequests::AddRequest,
                              playbacktagrequests::addBody(channelName, name, position, true));
}

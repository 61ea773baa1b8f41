// The mouse on a local playback pane: click selection and double click,
// digital zoom by dragging a rectangle, fisheye mouse control, dragging a
// pane onto another and dropping channels or groups from the device tree.
#include "localrecord/playback/widget_localplayback_video.h"

#include "comm/devlocalplay.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "sdk/wrapper_api.h"
#include "widgets/tables/dragpayload.h"
#include "widgets/video/previewcelltools.h"
#include "widgets/video/widget_video.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cstdlib>

// startDrag, dragEnterEvent and dropFrom all use this one text, so a drag is recognised only while
// the three agree on it.
const char Widget_LocalPlayback_Video::paneDragFormat[] = "plaback-video-drag";

namespace localplaybackvideomouse {

// The selection follows the pointer only in steps larger than this.
constexpr int selectionStepPixels = 2;

QCursor zoomCursor()
{
    // The hot spot in the centre.
    return QCursor(QIcon(skinImagePath(QStringLiteral("preview/zoom_mouse_icon"), true, QStringLiteral("svg")))
                       .pixmap(32, 32));
}

} // namespace localplaybackvideomouse

// --- the outline -------------------------------------------------------------

void Widget_LocalPlayback_Video::publishOverlay()
{
    // The draw callback reads the published snapshot on the player's threads instead of the pane's
    // own members, so a change to the zoom mode, the selection or the surface size shows in the
    // outline only after this has run again. The handle travels along so that the painter can drop
    // a snapshot that belongs to another playback.
    PlaybackSelectionOverlay::State state;
    state.vendorType = m_vendorType;
    state.handle = m_handle;
    state.zoomOn = m_zoomMode;
    state.zoomSelection = m_selection;
    state.width = m_surface->width();
    state.height = m_surface->height();
    m_overlay.publish(state);
}

void Widget_LocalPlayback_Video::paneDrawCallback(void *context)
{
    // The lambda captures nothing, so it converts to the plain OverlayOf pointer, and being
    // written inside a member function it may reach the private m_overlay. The static_cast does no
    // check: it relies on the receiver registered with the context being a pane of this class.
    drawOutline(
        context,
        [](const QObject *receiver) -> const PlaybackSelectionOverlay * {
            const auto *pane = static_cast<const Widget_LocalPlayback_Video *>(receiver);
            return pane != nullptr ? &pane->m_overlay : nullptr;
        },
        &localPlayDrawRect);
}

// --- digital zoom ------------------------------------------------------------

void Widget_LocalPlayback_Video::sendViewArea()
{
    // The engine gets edges as fractions of the surface, and an empty zoom area or a surface
    // without size sends 0 to 1, the whole picture. QRect::right() is left + width - 1, so on a
    // 400 x 200 surface the area (100, 50, 200 x 100) gives left 0.25, top 0.25, right 299/400 =
    // 0.7475 and bottom 149/200 = 0.745.
    const int w = m_surface->width();
    const int h = m_surface->height();
    double left = 0.0;
    double top = 0.0;
    double right = 1.0;
    double bottom = 1.0;
    if (!m_zoomArea.isEmpty() && w > 0 && h > 0) {
        left = double(m_zoomArea.left()) / w;
        top = double(m_zoomArea.top()) / h;
        right = double(m_zoomArea.right()) / w;
        bottom = double(m_zoomArea.bottom()) / h;
    }
    ViewArea area = ViewArea::betweenEdges(left, top, right, bottom);
    localPlaySetViewArea(m_vendorType, m_handle, &area);
}

void Widget_LocalPlayback_Video::toggleZoom()
{
    if (m_zoomMode) {
        // The area is emptied before sendViewArea, which reads it; in the other order the engine
        // would keep showing the narrowed part after zoom has ended.
        m_zoomMode = false;
        m_zoomDrag = false;
        m_pressPoint = m_currentPoint = QPoint(0, 0);
        m_selection = QRect(0, 0, 0, 0);
        m_zoomArea = QRect(0, 0, 0, 0);
        sendViewArea();
        m_cursor.release();
    } else {
        m_zoomMode = true;
        // Zoom and fisheye control share the press and current points, so turning zoom on ends the
        // fisheye mouse mode. It does not come back by itself when zoom ends.
        m_fisheyeMouseMode = false;
        m_cursor.set(localplaybackvideomouse::zoomCursor());
    }
    publishOverlay();
}

void Widget_LocalPlayback_Video::setFisheyeMouseMode(bool on)
{
    // Zoom mode is left as it is. While it is on, eventFilter still gives the mouse to zoom, and
    // fisheye control starts working once zoom is off.
    m_fisheyeMouseMode = on;
}

void Widget_LocalPlayback_Video::handleZoomMouse(QEvent *event)
{
    // A press sets the anchor, moves stretch the selection and the release applies it. Every other
    // case returns inside the switch, so the code after it runs for a release alone.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_pressPoint = m_currentPoint = static_cast<QMouseEvent *>(event)->pos();
        m_zoomDrag = true;
        return;
    case QEvent::MouseMove: {
        if (!m_zoomDrag)
            return;
        const QPoint position = static_cast<QMouseEvent *>(event)->pos();
        // The step is measured from the last accepted point, not from the press, and a skipped
        // move leaves that point alone, so slow movement adds up until it counts. From (100, 100),
        // a move to (102, 101) is skipped and one to (103, 101) is taken.
        const bool stepped = std::abs(position.x() - m_currentPoint.x()) > localplaybackvideomouse::selectionStepPixels
                             || std::abs(position.y() - m_currentPoint.y()) > localplaybackvideomouse::selectionStepPixels;
        if (!PreviewCellTools::dragMoves(m_pressPoint, position) || !stepped)
            return;
        m_currentPoint = position;
        // Taking the smaller coordinate and the absolute distance keeps the size from going
        // negative whichever way the user drags. A press at (200, 150) dragged to (120, 90) gives
        // the rectangle at (120, 90) of 80 x 60.
        m_selection = QRect(qMin(m_pressPoint.x(), m_currentPoint.x()), qMin(m_pressPoint.y(), m_currentPoint.y()),
                            std::abs(m_currentPoint.x() - m_pressPoint.x()),
                            std::abs(m_currentPoint.y() - m_pressPoint.y()));
        publishOverlay();
        return;
    }
    case QEvent::MouseButtonRelease:
        break;
    case QEvent::Enter:
        m_cursor.set(localplaybackvideomouse::zoomCursor());
        return;
    case QEvent::Leave:
        m_cursor.release();
        return;
    default:
        return;
    }

    m_zoomDrag = false;
    // A straight drag counts as too short as well: from (50, 40) to (120, 40) the selection has
    // height 0, isEmpty() is true and the zoom is reset.
    if (m_currentPoint == m_pressPoint || m_selection.isEmpty()) {
        // A click, or a drag too short to select: the whole picture again.
        m_zoomArea = QRect(0, 0, 0, 0);
    } else {
        // Each selection narrows what is shown (the areas compose); one
        // that would show less than the smallest zoom is refused.
        m_zoomArea = PreviewCellTools::zoomStep(m_selection, m_zoomArea, m_surface->width(), m_surface->height())
                         .lastZoom;
    }
    // Cleared only now because zoomStep above needs it, and before publishOverlay so that the
    // outline disappears with the release.
    m_selection = QRect(0, 0, 0, 0);
    sendViewArea();
    publishOverlay();
}

// --- fisheye mouse -----------------------------------------------------------

QByteArray Widget_LocalPlayback_Video::fisheyeMouseRequest(QEvent *event)
{
    // The pane lends its own press and current points, so positions carry over from one event to
    // the next.
    return fisheyeMouseRequest(event, m_pressPoint, m_currentPoint, m_surface->size());
}

QByteArray Widget_LocalPlayback_Video::fisheyeMouseRequest(QEvent *event, QPoint &pressPoint, QPoint &currentPoint,
                                                           const QSize &surface)
{
    QString flag;
    // Release, double click and wheel do not read their own position; they report the point left
    // by the last press or move.
    QPoint position = currentPoint;
    int delta = 0;
    bool wheel = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        position = static_cast<QMouseEvent *>(event)->pos();
        pressPoint = currentPoint = position;
        flag = QStringLiteral("mouse lbutton down");
        break;
    case QEvent::MouseButtonRelease:
        flag = QStringLiteral("mouse lbutton upe");
        break;
    case QEvent::MouseButtonDblClick: {
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        if (button == Qt::LeftButton)
            flag = QStringLiteral("mouse lbutton dbclick");
        else if (button == Qt::RightButton)
            flag = QStringLiteral("mouse rbutton dbclick");
        break;
    }
    case QEvent::MouseMove:
        position = static_cast<QMouseEvent *>(event)->pos();
        currentPoint = position;
        flag = QStringLiteral("mouse move");
        break;
    case QEvent::Wheel:
        flag = QStringLiteral("mouse wheel");
        // Qt gives the wheel angle in eighths of a degree, so a common notch is 120 or -120. The
        // sign tells the direction, and the value is passed on unscaled.
        delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        wheel = true;
        break;
    default:
        // The filter sees everything the surface receives, such as paint, enter and resize events;
        // the empty result keeps those from reaching the engine.
        return QByteArray();
    }
    const int w = surface.width();
    const int h = surface.height();
    // Guards the divisions below. Positions go out as fractions of the surface: (160, 90) on 640 x
    // 360 becomes 0.25 and 0.25. The caller's points have already moved by now, even if nothing is
    // sent.
    if (w <= 0 || h <= 0)
        return QByteArray();
    QJsonObject request{{QStringLiteral("mouse flag"), flag},
                        {QStringLiteral("mouse x"), double(position.x()) / w},
                        {QStringLiteral("mouse y"), double(position.y()) / h}};
    if (wheel)
        request.insert(QStringLiteral("mouse delta"), delta);
    return QJsonDocument(request).toJson();
}

void Widget_LocalPlayback_Video::sendFisheyeMouse(QEvent *event)
{
    const QByteArray json = fisheyeMouseRequest(event);
    if (!json.isEmpty())
        localPlayFishControl(m_vendorType, m_handle, json.constData());
}

// --- events ------------------------------------------------------------------

bool Widget_LocalPlayback_Video::eventFilter(QObject *watched, QEvent *event)
{
    // The filter watches without consuming: whatever zoom or fisheye does with an event, the base
    // class result is returned. A double click is therefore announced in both modes too.
    if (watched == m_surface) {
        if (event->type() == QEvent::MouseButtonDblClick)
            emit mouseDoubleClickSignal();
        // The snapshot holds the surface size, which would be stale after a resize.
        if (event->type() == QEvent::Resize)
            publishOverlay();
        if (m_zoomMode)
            handleZoomMouse(event);
        else if (m_fisheyeMouseMode)
            sendFisheyeMouse(event);
    }
    return QFrame::eventFilter(watched, event);
}

void Widget_LocalPlayback_Video::mousePressEvent(QMouseEvent *event)
{
    // Any button selects the pane, so a right click also makes it the current one, but only the
    // left button sets the point a drag is measured from.
    setSelected(true);
    if (event->button() == Qt::LeftButton)
        m_dragPressPosition = event->pos();
    QFrame::mousePressEvent(event);
}

void Widget_LocalPlayback_Video::mouseMoveEvent(QMouseEvent *event)
{
    // A pane in zoom or fisheye mouse mode is not dragged.
    if (m_zoomMode || m_fisheyeMouseMode)
        return;
    // A move event carries no button of its own, so the held buttons are tested. The distance is
    // the sum of both axes: with a start distance of 10, a move by (6, 4) begins a drag.
    if ((event->buttons() & Qt::LeftButton)
        && (event->pos() - m_dragPressPosition).manhattanLength() >= QApplication::startDragDistance())
        startDrag();
    QFrame::mouseMoveEvent(event);
}

void Widget_LocalPlayback_Video::startDrag()
{
    DragPayload::startWindowDrag(this, paneDragFormat);
}

void Widget_LocalPlayback_Video::dragEnterEvent(QDragEnterEvent *event)
{
    // Only the format is checked here. Without acceptance Qt would deliver no drop, while dropFrom
    // may still refuse the contents later.
    const QMimeData *mime = event->mimeData();
    if (mime != nullptr
        && (mime->hasFormat(QLatin1String(paneDragFormat)) || mime->hasFormat(QLatin1String(DragPayload::treeFormat)))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    QFrame::dragEnterEvent(event);
}

void Widget_LocalPlayback_Video::dropEvent(QDropEvent *event)
{
    if (dropFrom(event->source(), event->mimeData())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    QFrame::dropEvent(event);
}

bool Widget_LocalPlayback_Video::dropFrom(const QObject *source, const QMimeData *mime)
{
    if (mime == nullptr)
        return false;
    if (mime->hasFormat(QLatin1String(paneDragFormat))) {
        // A bare address: followed only when it names the live pane that runs
        // the drag, and that pane belongs to this page.
        const auto *from = qobject_cast<const Widget_LocalPlayback_Video *>(
            DragPayload::draggedWindow(source, mime, paneDragFormat));
        if (from == nullptr)
            return false;
        // A pane dropped on itself counts as taken, but no exchange is announced.
        if (from == this)
            return true;
        if (m_indexObject == nullptr || from->m_indexObject != m_indexObject)
            return false;
        emit changeFramPosition(const_cast<Widget_LocalPlayback_Video *>(from), this);
        return true;
    }
    if (!mime->hasFormat(QLatin1String(DragPayload::treeFormat)))
        return false;
    // A playing pane keeps what it plays.
    if (m_playing)
        return false;
    int kind = 0;
    ktItemData *node = DragPayload::treeNode(source, mime, &kind);
    if (node == nullptr)
        return false;
    if (kind == 3) {
        auto *dropped = qobject_cast<ktChannelData *>(node);
        if (dropped == nullptr)
            return false;
        // Selection and the pending flag are set before the signal, so a directly connected slot
        // already finds them in place. m_channel is not changed here.
        setSelected(true);
        m_dragSearchPending = true;
        if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel()) {
            // The old channel's mark is cleared before the new one is set. If the same channel is
            // dropped again, it ends with 2 rather than 0.
            if (ktChannelData *previous = m_channel.data())
                tree->setData(tree->indexOf(previous), 0, ktTreeModel::LocalPlaybackCheckRole);
            tree->setData(tree->indexOf(dropped), 2, ktTreeModel::LocalPlaybackCheckRole);
        }
        emit dragSearhRequest(dropped, m_windowIndex);
        return true;
    }
    // A group goes to the page as a whole; this pane's selection and the tree marks stay as they
    // are.
    if (kind == 2) {
        if (auto *group = qobject_cast<ktGroupData *>(node))
            emit openDragDev(group);
        return true;
    }
    return false;
}

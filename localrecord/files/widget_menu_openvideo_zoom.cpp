#include "localrecord/files/widget_menu_openvideo_zoom.h"

#include "sdk/wrapper_api.h"
#include "widgets/video/previewcelltools.h"

#include <cstdlib>

namespace openvideozoom {

// The selection follows the pointer only in steps larger than this.
constexpr int selectionStepPixels = 2;

} // namespace openvideozoom

Widget_Menu_OpenVideo_Zoom::Outcome Widget_Menu_OpenVideo_Zoom::press(const QPoint &position)
{
    m_pressPoint = m_lastPoint = position;
    m_dragging = true;
    return Nothing;
}

Widget_Menu_OpenVideo_Zoom::Outcome Widget_Menu_OpenVideo_Zoom::move(const QPoint &position)
{
    if (!m_dragging || !PreviewCellTools::dragMoves(m_pressPoint, position))
        return Nothing;
    if (std::abs(position.x() - m_lastPoint.x()) <= openvideozoom::selectionStepPixels
        && std::abs(position.y() - m_lastPoint.y()) <= openvideozoom::selectionStepPixels)
        return Nothing;
    m_lastPoint = position;
    m_selection = QRect(qMin(m_pressPoint.x(), m_lastPoint.x()), qMin(m_pressPoint.y(), m_lastPoint.y()),
                        std::abs(m_lastPoint.x() - m_pressPoint.x()), std::abs(m_lastPoint.y() - m_pressPoint.y()));
    return SelectionMoved;
}

Widget_Menu_OpenVideo_Zoom::Outcome Widget_Menu_OpenVideo_Zoom::release(int width, int height)
{
    if (m_lastPoint == m_pressPoint) {
        // A click: the whole picture again. The drag flag stays; the next
        // press starts afresh anyway.
        m_selection = QRect(0, 0, 0, 0);
        m_view = QRect(0, 0, 0, 0);
        return ViewChanged;
    }
    m_dragging = false;
    if (m_selection.isEmpty()) {
        m_view = QRect(0, 0, 0, 0);
    } else {
        // A first selection is shown as it is; one inside a zoomed picture is
        // scaled by the part already shown, and refused (the view stays) when
        // it would show less than the smallest zoom.
        m_view = PreviewCellTools::zoomStep(m_selection, m_view, width, height).lastZoom;
    }
    m_selection = QRect(0, 0, 0, 0);
    return ViewChanged;
}

void Widget_Menu_OpenVideo_Zoom::reset()
{
    m_dragging = false;
    m_pressPoint = m_lastPoint = QPoint(0, 0);
    m_selection = QRect(0, 0, 0, 0);
    m_view = QRect(0, 0, 0, 0);
}

ViewArea Widget_Menu_OpenVideo_Zoom::viewArea(int width, int height) const
{
    if (m_view.isEmpty() || width <= 0 || height <= 0)
        return ViewArea::betweenEdges(0.0, 0.0, 1.0, 1.0);
    return ViewArea::betweenEdges(double(m_view.left()) / width, double(m_view.top()) / height,
                                  double(m_view.right()) / width, double(m_view.bottom()) / height);
}

void Widget_Menu_OpenVideo_Zoom::publish(int vendorType, void *handle, bool zoomOn, int width, int height)
{
    PlaybackSelectionOverlay::State state;
    state.vendorType = vendorType;
    state.handle = handle;
    state.zoomOn = zoomOn;
    state.zoomSelection = m_selection;
    state.width = width;
    state.height = height;
    m_overlay.publish(state);
}

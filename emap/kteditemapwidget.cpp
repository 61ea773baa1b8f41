// The map canvas: loading a map, its layout in the three coordinate spaces,
// zoom, panning and moving icons. Objects, drops, dialogs and alarms are in
// kteditemapwidget_objects.cpp.
#include "emap/kteditemapwidget.h"

#include "core/model_servicelocator.h"
#include "core/outsidepicture.h"
#include "emap/emaplogging.h"
#include "emap/ktemap.h"
#include "emap/ktemapobject.h"
#include "emap/ktemapobjecttable.h"
#include "emap/widget_emap_object.h"
#include "emap/widget_emap_thumbnails_preview.h"
#include "model/kttreemodel.h"
#include "services/alarms/alarm_modelitem.h"
#include "services/alarms/alarm_tablemodel.h"
#include "widgets/maps/emapgeometry.h"
#include "widgets/maps/widget_emap_movepanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QWheelEvent>

#include <cmath>

namespace {

// The bound is absolute and exclusive; each caller passes the epsilon that suits its value.
bool nearZero(double value, double epsilon)
{
    return std::fabs(value) < epsilon;
}

} // namespace

KTEditEmapWidget::KTEditEmapWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("KTEditEmapWidget"));
    m_pMovePanel = new Widget_emap_movePanel(this);
    m_pMovePanel->hide();
    // The overview pane is more than a display: it holds the visible rectangle, the icon list and
    // the selected icon, which the canvas reads through its accessors.
    m_pThumbnails = new widget_emap_thumbnails_preview(this);
    m_pThumbnails->hide();

    connect(m_pMovePanel, &Widget_emap_movePanel::forwordToLeft, this, &KTEditEmapWidget::forwordToLeft);
    connect(m_pMovePanel, &Widget_emap_movePanel::forwordToUp, this, &KTEditEmapWidget::forwordToUp);
    connect(m_pMovePanel, &Widget_emap_movePanel::forwordToDown, this, &KTEditEmapWidget::forwordToDown);
    connect(m_pMovePanel, &Widget_emap_movePanel::forwordToRight, this, &KTEditEmapWidget::forwordToRight);
    connect(m_pMovePanel, &Widget_emap_movePanel::fullScreen, this, &KTEditEmapWidget::fullScreen);
    connect(m_pMovePanel, &Widget_emap_movePanel::larger, this, &KTEditEmapWidget::largerres);
    connect(m_pMovePanel, &Widget_emap_movePanel::smaller, this, &KTEditEmapWidget::smaller);
    connect(m_pMovePanel, &Widget_emap_movePanel::valueChangedReq, this, &KTEditEmapWidget::valueChangedRes);
    // Changes of the visible rectangle are made in the overview pane and come back through this
    // signal, which leads to a new source rectangle, a repaint and moved icons.
    connect(m_pThumbnails, &widget_emap_thumbnails_preview::updateEditEmapRequest, this,
            &KTEditEmapWidget::updateEditEmapRes);

    alarm_tablemodel *alarms = alarm_tablemodel::instance();
    connect(alarms, &alarm_tablemodel::sendAlarmInfoForEmap, this, &KTEditEmapWidget::processArrivedAlarm);
    connect(alarms, &alarm_tablemodel::clearAllAlarmForEmap, this, &KTEditEmapWidget::processClearAllAlarmReq);
    // Without a tree model the canvas simply does not hear about deleted channels.
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel()) {
        connect(tree, &ktTreeModel::deleteItemForhotSpotDeleted, this,
                QOverload<int, int>::of(&KTEditEmapWidget::deleteEmapObject));
    }
    setAcceptDrops(true);
}

KTEditEmapWidget::~KTEditEmapWidget()
{
    // The panes belong to the map view; whatever frees the canvas, they end
    // with it rather than showing a map that is gone.
    for (Dialog_Base *dialog : previewDialogs())
        delete dialog;
}

// In map units, where the whole map is MapWidth by MapHeight, and not in canvas or picture pixels.
QRectF KTEditEmapWidget::visibleRect() const
{
    return m_pThumbnails->m_visibleRect;
}

QList<Widget_emap_Object *> KTEditEmapWidget::icons() const
{
    return m_pThumbnails->m_icons;
}

Widget_emap_Object *KTEditEmapWidget::selectedIcon() const
{
    return m_pThumbnails->m_pSelectedIcon;
}

bool KTEditEmapWidget::loadMap(KTEmap *map, int width, int height)
{
    if (map == nullptr)
        return false;
    m_pEmap = map;
    m_bEditMode = true;
    m_pThumbnails->setEmap(map);

    // Read-only: a picture the user may not write is still shown. One beyond
    // the map pictures' bound is shown as a missing one.
    m_image = QPixmap::fromImage(OutsidePicture::decodeFile(map->Path, OutsidePicture::MapPicture));
    if (m_image.isNull())
        qCDebug(lcEmap) << "map picture unreadable, map" << map->ID;

    // Has to come before both branches: showPanels and a map without a usable zoom fall back on
    // m_fitZoom.
    computeFitZoom(width, height);
    // A stored zoom of 0 counts as no saved view, and the picture is laid out afresh. The object
    // records are read only in the other branch, by restoreMapState.
    if (nearZero(map->ZoomRate, 1e-9)) {
        showPanels(width);
        layoutImage(width, height);
    } else {
        // A negative stored zoom such as -1 is not near zero and lands here, where it is replaced
        // by the fitting zoom.
        m_zoom = map->ZoomRate > 1e-9 ? map->ZoomRate : m_fitZoom;
        // Must run before restoreMapState: setting the slider can come back through
        // valueChangedRes, which lays the picture out anew and would overwrite a view restored
        // earlier.
        showPanels(width);
        restoreMapState(width, height);
    }
    // Without a picture there is nothing to zoom or pan.
    m_pMovePanel->setEnabled(hasImage());
    m_pThumbnails->setEnabled(hasImage());
    m_pThumbnails->raise();
    update();
    return true;
}

// A 0 stands for the canvas's own size, for width and height separately; layoutImage does so only
// when both are 0.
void KTEditEmapWidget::computeFitZoom(int width, int height)
{
    const int w = width == 0 ? this->width() : width;
    const int h = height == 0 ? this->height() : height;
    m_fitZoom = EmapGeometry::fitZoom(m_image.size(), QSizeF(w, h));
}

// Writes m_targetRect, the canvas area the picture covers, and reports whether the picture fits at
// the current zoom.
void KTEditEmapWidget::placeTarget(int width, int height, bool *fits)
{
    const EmapGeometry::Placement placement =
        EmapGeometry::placeTarget(m_image.size(), m_zoom, QSizeF(width, height), QSizeF(size()), &m_targetRect);
    *fits = placement == EmapGeometry::Placement::Fits;
}

bool KTEditEmapWidget::layoutImage(int width, int height)
{
    if (m_pThumbnails == nullptr)
        return false;
    if (width == 0 && height == 0) {
        width = this->width();
        height = this->height();
    }
    bool fits = false;
    placeTarget(width, height, &fits);
    if (fits) {
        m_pThumbnails->adjustVisibleRect(0, 0, 0, 0);
        return true;
    }
    // Only part of the picture fits, so the visible rectangle gets a new size; the shift of 0, 0
    // asks for no panning.
    const QSizeF shown = EmapGeometry::visibleSize(m_image.size(), m_zoom, QSizeF(width, height));
    m_pThumbnails->adjustVisibleRect(shown.width(), shown.height(), 0, 0);
    return true;
}

// Unlike layoutImage it leaves the visible rectangle alone, so restoreMapState can use it without
// losing the saved view.
bool KTEditEmapWidget::relayoutImage(int width, int height)
{
    if (m_pThumbnails == nullptr)
        return false;
    bool fits = false;
    placeTarget(width, height, &fits);
    m_pThumbnails->requestUpdate();
    return true;
}

void KTEditEmapWidget::showPanels(int width)
{
    m_pMovePanel->move(10, 10);
    m_pMovePanel->show();
    if (m_zoom > 1e-12) {
        setSliderValue(EmapGeometry::sliderValue(m_zoom));
    } else {
        setSliderValue(EmapGeometry::sliderValue(m_fitZoom));
        // Set after the slider, whose whole steps would otherwise leave the zoom rounded to
        // hundredths.
        m_zoom = m_fitZoom;
    }
    m_pThumbnails->move(width - m_pThumbnails->width(), height() - m_pThumbnails->height());
    m_pThumbnails->show();
    setObjectName(QStringLiteral("Emap_edit"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

bool KTEditEmapWidget::restoreMapState(int width, int height)
{
    if (m_pEmap == nullptr)
        return false;
    // Sets the stored zoom once more, because the slider set by showPanels may have rounded it on
    // the way.
    m_zoom = m_pEmap->ZoomRate > 0 ? m_pEmap->ZoomRate : m_fitZoom;
    // Icons of an earlier state go with their records.
    const QList<Widget_emap_Object *> earlier = m_pThumbnails->m_icons;
    // The list and the selection are emptied before the icons are deleted, so nothing can reach a
    // deleted icon through them.
    m_pThumbnails->m_icons.clear();
    m_pThumbnails->m_pSelectedIcon = nullptr;
    qDeleteAll(earlier);

    QList<KTEmapObject *> records;
    KTEmapObjectTable().selectByMap(m_pEmap->ID, &records);
    for (KTEmapObject *record : qAsConst(records)) {
        // The icon has to be shown before relayoutImage, because placeIcons skips hidden icons.
        Widget_emap_Object *icon = makeIcon(record);
        icon->show();
        m_pThumbnails->m_icons.append(icon);
    }

    // A view saved with no size would divide by zero: the whole map instead.
    const QRectF saved(m_pEmap->CoordinateX, m_pEmap->CoordinateY, m_pEmap->Width, m_pEmap->Height);
    m_pThumbnails->m_visibleRect =
        EmapGeometry::isUsableView(saved) ? saved : QRectF(0, 0, EmapGeometry::MapWidth, EmapGeometry::MapHeight);
    // Last, because placing the icons needs both the restored rectangle and the full icon list.
    relayoutImage(width, height);
    return true;
}

void KTEditEmapWidget::updateEditEmapRes()
{
    // Translates the visible part from map units into picture pixels; paintEvent stretches that
    // piece over m_targetRect.
    m_sourceRect = EmapGeometry::sourceRect(m_image.size(), visibleRect());
    update();
    placeIcons();
}

QPoint KTEditEmapWidget::iconCorner(double mapX, double mapY) const
{
    return EmapGeometry::iconCorner(m_targetRect, visibleRect(), QPointF(mapX, mapY));
}

QPointF KTEditEmapWidget::toMapPoint(const QPointF &canvasPoint) const
{
    return EmapGeometry::mapPoint(m_targetRect, visibleRect(), canvasPoint);
}

void KTEditEmapWidget::placeIcons()
{
    for (Widget_emap_Object *icon : qAsConst(m_pThumbnails->m_icons)) {
        // Hidden icons and icons without a record keep their old position.
        if (icon->isHidden() || icon->emapObject() == nullptr)
            continue;
        icon->move(iconCorner(icon->emapObject()->CoordinateX, icon->emapObject()->CoordinateY));
    }
}

void KTEditEmapWidget::paintEvent(QPaintEvent *)
{
    if (!hasImage() || m_targetRect.isEmpty())
        return;
    QPainter painter(this);
    painter.drawPixmap(m_targetRect, m_image, m_sourceRect);
}

void KTEditEmapWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only the fitting zoom follows the new size. The current zoom stays, so a larger window shows
    // more of the map instead of enlarging it.
    m_fitZoom = EmapGeometry::fitZoom(m_image.size(), QSizeF(size()));
    layoutImage(0, 0);
    m_pThumbnails->move(width() - m_pThumbnails->width(), height() - m_pThumbnails->height());
}

// The zoom buttons and the wheel change the zoom through the slider: its change arrives in
// valueChangedRes, which sets m_zoom. Setting the value it already has causes no change signal and
// no new layout.
void KTEditEmapWidget::setSliderValue(int value)
{
    m_pMovePanel->verticalSlider->setValue(value);
}

void KTEditEmapWidget::valueChangedRes(int value)
{
    if (!hasImage())
        return;
    // The slider counts in percent: 150 means a zoom of 1.5.
    m_zoom = value / 100.0;
    layoutImage(0, 0);
}

void KTEditEmapWidget::largerres()
{
    if (!hasImage())
        return;
    setSliderValue(EmapGeometry::largerStep(m_zoom));
}

void KTEditEmapWidget::smaller()
{
    if (!hasImage())
        return;
    setSliderValue(EmapGeometry::smallerStep(m_zoom));
}

void KTEditEmapWidget::fullScreen()
{
    if (!hasImage())
        return;
    setSliderValue(EmapGeometry::sliderValue(m_fitZoom));
}

void KTEditEmapWidget::wheelEvent(QWheelEvent *event)
{
    if (!hasImage()) {
        // Ignored so that the parent widget can still use the wheel.
        event->ignore();
        return;
    }
    setSliderValue(EmapGeometry::wheelStep(m_zoom, event->angleDelta().y() > 0));
    event->accept();
}

void KTEditEmapWidget::forwordToLeft()
{
    // Moves the view by 3 map units and keeps its size, so the step on screen grows with the zoom.
    if (hasImage())
        m_pThumbnails->adjustVisibleRect(visibleRect().width(), visibleRect().height(), -3, 0);
}

void KTEditEmapWidget::forwordToUp()
{
    if (hasImage())
        m_pThumbnails->adjustVisibleRect(visibleRect().width(), visibleRect().height(), 0, -3);
}

void KTEditEmapWidget::forwordToDown()
{
    if (hasImage())
        m_pThumbnails->adjustVisibleRect(visibleRect().width(), visibleRect().height(), 0, 3);
}

void KTEditEmapWidget::forwordToRight()
{
    if (hasImage())
        m_pThumbnails->adjustVisibleRect(visibleRect().width(), visibleRect().height(), 3, 0);
}

bool KTEditEmapWidget::inOverviewArea(const QPoint &point) const
{
    const int w = int(EmapGeometry::MapWidth);
    const int h = int(EmapGeometry::MapHeight);
    // The bottom right corner, where the overview pane is placed. A press here must not start
    // panning.
    return QRect(width() - w, height() - h, w, h).contains(point);
}

void KTEditEmapWidget::mousePressEvent(QMouseEvent *event)
{
    clearSelection();
    // The -1 reports that nothing is selected, which makes the bar hide its edit and delete
    // buttons.
    emit showEditEmapObjectButton(m_bEditMode, -1);
    const QPoint point = event->pos();
    if (inOverviewArea(point)) {
        // (-1, -1) means no pan is under way; mouseMoveEvent checks for it.
        m_panAnchor = QPoint(-1, -1);
        event->ignore();
        return;
    }
    if (rect().contains(point)) {
        m_panAnchor = point;
        event->accept();
    }
}

void KTEditEmapWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->pos();
    Widget_emap_Object *selected = selectedIcon();
    if (selected != nullptr) {
        // Only an icon pressed on (its selected flag set) follows the mouse.
        if (!selected->isSelected() || !m_bEditMode) {
            event->ignore();
            return;
        }
        // Outside the picture the icon stays at its last valid place. An empty target contains no
        // point, so the divisions by its width and height below are not reached with 0.
        if (!m_targetRect.contains(point) || selected->emapObject() == nullptr)
            return;
        selected->move(point.x() - EmapGeometry::IconOffset, point.y() - EmapGeometry::IconOffset);
        const QRectF v = visibleRect();
        const QRectF &t = m_targetRect;
        KTEmapObject *record = selected->emapObject();
        // With the target at x 100 and 800 wide, and the view at x 20 and 100 wide, a mouse at x
        // 500 gives 20 + 100 * 400 / 800 = 70. This changes the record in memory;
        // mouseReleaseEvent hands the position on for storing.
        record->CoordinateX = v.x() + v.width() * int(point.x() - t.x()) / t.width();
        record->CoordinateY = v.y() + v.height() * int(point.y() - t.y()) / t.height();
        return;
    }

    if (inOverviewArea(point) || m_panAnchor == QPoint(-1, -1) || nearZero(m_fitZoom, 1e-10) || !hasImage())
        return;
    // A picture smaller than the canvas both ways is already fully visible: 1000 x 500 at zoom 0.5
    // covers 500 x 250 of an 800 x 600 canvas.
    if (m_image.width() * m_zoom < width() && m_image.height() * m_zoom < height())
        return;
    if (!rect().contains(point))
        return;
    const QRectF v = visibleRect();
    // Dragging 80 pixels left on a canvas 800 wide with 50 map units visible moves the view 5
    // units right, so the picture follows the mouse.
    m_pThumbnails->adjustVisibleRect(v.width(), v.height(), v.width() * (m_panAnchor.x() - point.x()) / width(),
                                     v.height() * (m_panAnchor.y() - point.y()) / height());
    // The anchor moves along, so each event adds only the distance since the last one.
    m_panAnchor = point;
}

void KTEditEmapWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The deepest child under the point may be a child of an icon.
    for (QWidget *child = childAt(event->pos()); child != nullptr && child != this; child = child->parentWidget()) {
        auto *icon = qobject_cast<Widget_emap_Object *>(child);
        // Climbs from the child towards the canvas until it meets an icon of this map; widgets on
        // the way that are not such icons are passed over.
        if (icon == nullptr || !m_pThumbnails->m_icons.contains(icon))
            continue;
        if (KTEmapObject *record = icon->emapObject()) {
            const QRectF v = visibleRect();
            // storeIconPosition gets the position relative to the corner of the visible rectangle,
            // while the record holds it relative to the whole map.
            m_pThumbnails->storeIconPosition(record->CoordinateX - v.x(), record->CoordinateY - v.y(), icon);
        }
        break;
    }
}

// The default handler would treat the double click as another press and run mousePressEvent again.
void KTEditEmapWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The background has no double click.
    event->accept();
}

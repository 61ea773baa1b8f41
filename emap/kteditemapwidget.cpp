// The map canvas: loading a map, its layout in the three coordinate spaces,
// zoom, panning and moving icons. Objects, drops, dialogs and alarms are in
// kteditemapwidget_objects.cpp.
#include "emap/kteditemapwidget.h"

#include "alarms/alarm_modelitem.h"
#include "alarms/alarm_tablemodel.h"
#include "core/model_servicelocator.h"
#include "emap/emaplogging.h"
#include "emap/ktemap.h"
#include "emap/ktemapobject.h"
#include "emap/ktemapobjecttable.h"
#include "emap/widget_emap_movepanel.h"
#include "emap/widget_emap_object.h"
#include "emap/widget_emap_thumbnails_preview.h"
#include "model/kttreemodel.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QWheelEvent>

#include <cmath>

namespace {

// The overview's drawing area: the map coordinates.
constexpr double MapWidth = 210;
constexpr double MapHeight = 180;
// An icon's reference point lies this far right of and below its corner.
constexpr int IconOffset = 20;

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
    connect(m_pThumbnails, &widget_emap_thumbnails_preview::updateEditEmapRequest, this,
            &KTEditEmapWidget::updateEditEmapRes);

    alarm_tablemodel *alarms = alarm_tablemodel::instance();
    connect(alarms, &alarm_tablemodel::sendAlarmInfoForEmap, this, &KTEditEmapWidget::processArrivedAlarm);
    connect(alarms, &alarm_tablemodel::clearAllAlarmForEmap, this, &KTEditEmapWidget::processClearAllAlarmReq);
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel()) {
        connect(tree, &ktTreeModel::deleteItemForhotSpotDeleted, this,
                QOverload<int, int>::of(&KTEditEmapWidget::deleteEmapObject));
    }
    setAcceptDrops(true);
}

KTEditEmapWidget::~KTEditEmapWidget() = default;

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

    // Read-only: a picture the user may not write is still shown.
    m_image = QPixmap();
    QFile file(map->Path);
    if (file.open(QIODevice::ReadOnly))
        m_image.loadFromData(file.readAll());
    else
        m_image = QPixmap(map->Path);
    file.close();
    if (m_image.isNull())
        qCDebug(lcEmap) << "map picture unreadable, map" << map->ID;

    computeFitZoom(width, height);
    if (nearZero(map->ZoomRate, 1e-9)) {
        showPanels(width);
        layoutImage(width, height);
    } else {
        m_zoom = map->ZoomRate > 1e-9 ? map->ZoomRate : m_fitZoom;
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

void KTEditEmapWidget::computeFitZoom(int width, int height)
{
    const int w = width == 0 ? this->width() : width;
    const int h = height == 0 ? this->height() : height;
    if (!hasImage()) {
        m_fitZoom = 0;
        return;
    }
    m_fitZoom = qMin(double(w) / m_image.width(), double(h) / m_image.height());
}

void KTEditEmapWidget::placeTarget(int width, int height, bool *fits)
{
    *fits = false;
    if (!hasImage()) {
        m_targetRect = QRectF();
        *fits = true;
        return;
    }
    const double W = width;
    const double H = height;
    const double a = m_image.width() * m_zoom;
    const double d = m_image.height() * m_zoom;
    if (a <= W && d <= H) {
        m_targetRect = QRectF((W - a) / 2, (H - d) / 2, a, d);
        *fits = true;
    } else if (a > W && d > H) {
        m_targetRect = QRectF(0, 0, W, H);
    } else if (a < W) {
        m_targetRect = QRectF((W - a) / 2, 0, a, this->height());
    } else if (d < H) {
        m_targetRect = QRectF(0, (H - d) / 2, this->width(), d);
    }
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
    const double a = m_image.width() * m_zoom;
    const double d = m_image.height() * m_zoom;
    m_pThumbnails->adjustVisibleRect(width * MapWidth / a, MapHeight * height / d, 0, 0);
    return true;
}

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
        setSliderValue(int(m_zoom * 100));
    } else {
        setSliderValue(int(m_fitZoom * 100));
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
    m_zoom = m_pEmap->ZoomRate > 0 ? m_pEmap->ZoomRate : m_fitZoom;
    m_pThumbnails->m_icons.clear();

    QList<KTEmapObject *> records;
    KTEmapObjectTable().selectByMap(m_pEmap->ID, &records);
    for (KTEmapObject *record : qAsConst(records)) {
        Widget_emap_Object *icon = makeIcon(record);
        icon->show();
        m_pThumbnails->m_icons.append(icon);
    }

    // A view saved with no size would divide by zero: the whole map instead.
    const QRectF saved(m_pEmap->CoordinateX, m_pEmap->CoordinateY, m_pEmap->Width, m_pEmap->Height);
    const bool usable = std::isfinite(saved.x()) && std::isfinite(saved.y()) && std::isfinite(saved.width())
        && std::isfinite(saved.height()) && saved.width() > 1e-9 && saved.height() > 1e-9;
    m_pThumbnails->m_visibleRect = usable ? saved : QRectF(0, 0, MapWidth, MapHeight);
    relayoutImage(width, height);
    return true;
}

void KTEditEmapWidget::updateEditEmapRes()
{
    const QRectF v = visibleRect();
    const QRectF whole(0, 0, MapWidth, MapHeight);
    const bool all = qFuzzyCompare(v.x() + 1, whole.x() + 1) && qFuzzyCompare(v.y() + 1, whole.y() + 1)
        && qFuzzyCompare(v.width(), whole.width()) && qFuzzyCompare(v.height(), whole.height());
    if (!hasImage()) {
        m_sourceRect = QRectF();
    } else if (all) {
        m_sourceRect = QRectF(m_image.rect());
    } else {
        const double iw = m_image.width();
        const double ih = m_image.height();
        m_sourceRect = QRectF(iw * v.x() / MapWidth, ih * v.y() / MapHeight, iw * v.width() / MapWidth,
                              ih * v.height() / MapHeight);
    }
    update();
    placeIcons();
}

QPoint KTEditEmapWidget::iconCorner(double mapX, double mapY) const
{
    const QRectF v = visibleRect();
    const QRectF &t = m_targetRect;
    if (v.width() <= 0 || v.height() <= 0)
        return QPoint(-IconOffset, -IconOffset);
    return QPoint(int(t.width() * (mapX - v.x()) / v.width() - IconOffset + t.x()),
                  int(t.y() + t.height() * (mapY - v.y()) / v.height() - IconOffset));
}

QPointF KTEditEmapWidget::toMapPoint(const QPointF &canvasPoint) const
{
    const QRectF v = visibleRect();
    const QRectF &t = m_targetRect;
    if (t.width() <= 0 || t.height() <= 0)
        return v.topLeft();
    return QPointF(v.x() + v.width() * (canvasPoint.x() - t.x()) / t.width(),
                   v.y() + v.height() * (canvasPoint.y() - t.y()) / t.height());
}

void KTEditEmapWidget::placeIcons()
{
    for (Widget_emap_Object *icon : qAsConst(m_pThumbnails->m_icons)) {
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
    if (hasImage())
        m_fitZoom = qMin(double(width()) / m_image.width(), double(height()) / m_image.height());
    layoutImage(0, 0);
    m_pThumbnails->move(width() - m_pThumbnails->width(), height() - m_pThumbnails->height());
}

void KTEditEmapWidget::setSliderValue(int value)
{
    m_pMovePanel->verticalSlider->setValue(value);
}

void KTEditEmapWidget::valueChangedRes(int value)
{
    if (!hasImage())
        return;
    m_zoom = value / 100.0;
    layoutImage(0, 0);
}

void KTEditEmapWidget::largerres()
{
    if (!hasImage())
        return;
    const int a = int(m_zoom * 1.07 * 100);
    const int b = int(m_zoom * 100);
    setSliderValue(a == b ? a + 4 : a);
}

void KTEditEmapWidget::smaller()
{
    if (!hasImage())
        return;
    setSliderValue(int(m_zoom / 1.07 * 100));
}

void KTEditEmapWidget::fullScreen()
{
    if (!hasImage())
        return;
    setSliderValue(int(m_fitZoom * 100));
}

void KTEditEmapWidget::wheelEvent(QWheelEvent *event)
{
    if (!hasImage()) {
        event->ignore();
        return;
    }
    if (event->angleDelta().y() > 0)
        setSliderValue(int(m_zoom * 1.1 * 100));
    else
        setSliderValue(int(m_zoom / 1.1 * 100));
    event->accept();
}

void KTEditEmapWidget::forwordToLeft()
{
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
    return QRect(width() - int(MapWidth), height() - int(MapHeight), int(MapWidth), int(MapHeight)).contains(point);
}

void KTEditEmapWidget::mousePressEvent(QMouseEvent *event)
{
    clearSelection();
    emit showEditEmapObjectButton(m_bEditMode, -1);
    const QPoint point = event->pos();
    if (inOverviewArea(point)) {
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
        if (!m_targetRect.contains(point) || selected->emapObject() == nullptr)
            return;
        selected->move(point.x() - IconOffset, point.y() - IconOffset);
        const QRectF v = visibleRect();
        const QRectF &t = m_targetRect;
        KTEmapObject *record = selected->emapObject();
        record->CoordinateX = v.x() + v.width() * int(point.x() - t.x()) / t.width();
        record->CoordinateY = v.y() + v.height() * int(point.y() - t.y()) / t.height();
        return;
    }

    if (inOverviewArea(point) || m_panAnchor == QPoint(-1, -1) || nearZero(m_fitZoom, 1e-10) || !hasImage())
        return;
    if (m_image.width() * m_zoom < width() && m_image.height() * m_zoom < height())
        return;
    if (!rect().contains(point))
        return;
    const QRectF v = visibleRect();
    m_pThumbnails->adjustVisibleRect(v.width(), v.height(), v.width() * (m_panAnchor.x() - point.x()) / width(),
                                     v.height() * (m_panAnchor.y() - point.y()) / height());
    m_panAnchor = point;
}

void KTEditEmapWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The deepest child under the point may be a part of an icon.
    for (QWidget *child = childAt(event->pos()); child != nullptr && child != this; child = child->parentWidget()) {
        auto *icon = qobject_cast<Widget_emap_Object *>(child);
        if (icon == nullptr || !m_pThumbnails->m_icons.contains(icon))
            continue;
        if (KTEmapObject *record = icon->emapObject()) {
            const QRectF v = visibleRect();
            m_pThumbnails->storeIconPosition(record->CoordinateX - v.x(), record->CoordinateY - v.y(), icon);
        }
        break;
    }
}

void KTEditEmapWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The background has no double click.
    event->accept();
}

/*
 * Edits the map of an occupancy scene: a picture with camera markers on it and a small overview
 * that holds the rectangle of the map in view. That rectangle, in overview pixels, links the
 * parts. The slider leads to applyZoom, which sizes the target and the rectangle; panning shifts
 * the rectangle. Both end in a signal to updateEditEmapRes, which works out the picture part to
 * draw and places the markers. Marker positions are kept in the same overview units, so zooming
 * leaves them unchanged. setEmap loads a map in a fixed order: panels, picture, fit rate, zoom,
 * markers.
 */
#include "ai/occupancy/kteditscenegroupemapwidget.h"

#include "ai/faceidlogging.h"
#include "ai/occupancy/ktscenegroupemap.h"
#include "ai/occupancy/sceneemapgeometry.h"
#include "core/languagetable.h"
#include "core/outsidepicture.h"
#include "core/skinresource.h"
#include "emap/widget_emap_object.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/maps/emapgeometry.h"
#include "widgets/maps/widget_emap_movepanel.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QSlider>
#include <QSpacerItem>
#include <QSvgRenderer>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

namespace {

// A scene's map picture, from the device or a file the operator chose; kept
// whole for zooming, within the map pictures' bound (beyond it: no picture).
QPixmap scenePicture(const QByteArray &bytes)
{
    return QPixmap::fromImage(OutsidePicture::decode(bytes, OutsidePicture::MapPicture));
}

} // namespace

// ---- marker ----

ktEditScene_emap_Object::ktEditScene_emap_Object(ktEditSceneObject *record, QWidget *parent)
    : QWidget(parent)
    , m_record(record)
{
    setObjectName(QStringLiteral("ktEditScene_emap_Object"));
    setFixedSize(60, 76);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_Emapobject = new QWidget(this);
    m_Emapobject->setObjectName(QStringLiteral("m_Emapobject"));
    m_Emapobject->setFixedSize(60, 76);
    // The inner widget has no class of its own; its painting and left presses are handled in this
    // object's eventFilter.
    m_Emapobject->installEventFilter(this);
    layout->addWidget(m_Emapobject);
    // The name is copied once, so a later change to the record's name does not show on this
    // marker.
    if (record)
        m_name = record->name;
    setToolTip(m_name);
}

QString ktEditScene_emap_Object::shownName() const
{
    return Widget_emap_Object::elidedName(m_name);
}

void ktEditScene_emap_Object::select()
{
    m_selected = true;
    m_Emapobject->update();
}

void ktEditScene_emap_Object::deselect()
{
    m_selected = false;
    m_Emapobject->update();
}

bool ktEditScene_emap_Object::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_Emapobject)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Paint) {
        // Returning true keeps the inner widget's own paint handling from running after the marker
        // is drawn.
        paintMarker();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            // The press is accepted and consumed so that it does not travel up to the map view,
            // whose mousePressEvent would clear the selection just made.
            emit eMapObjectPress();
            mouse->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ktEditScene_emap_Object::paintMarker()
{
    if (!m_record)
        return;
    QPainter painter(m_Emapobject);
    painter.setPen(m_textColor);
    // If the skin has no valid image the ball is left out, but the label and the selection marks
    // are still drawn, so the marker can be found and dragged.
    QSvgRenderer ball(skinImagePath(QStringLiteral("emap/emap-hotspot_ball"), true, QStringLiteral("svg")));
    if (ball.isValid())
        ball.render(&painter, QRectF(8, 5, 44, 44));
    const QRect label(0, 55, 60, 20);
    painter.fillRect(label, m_labelBackground);
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, shownName());
    // Selection shows as four 5 x 5 squares at the corners of the ball, above the label that
    // starts at y 55.
    if (m_selected) {
        for (const QPoint &corner : {QPoint(10, 0), QPoint(44, 0), QPoint(10, 51), QPoint(44, 51)})
            painter.drawRect(QRect(corner, QSize(5, 5)));
    }
}

// ---- overview ----

ktEditScene_thumbnails_preview::ktEditScene_thumbnails_preview(QWidget *parent)
    : QWidget(parent)
    , m_viewRect(SceneEmapGeometry::displayArea())
{
    setObjectName(QStringLiteral("ktEditScene_thumbnails_preview"));
    setFixedSize(340, 180);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addItem(new QSpacerItem(27, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    emapHideShowBtn = new QToolButton(this);
    emapHideShowBtn->setObjectName(QStringLiteral("emapHideShowBtn"));
    emapHideShowBtn->setFixedSize(15, 45);
    emapHideShowBtn->setIconSize(QSize(15, 44));
    emapHideShowBtn->setIcon(QIcon(skinImagePath(QStringLiteral("emap/collapse"), true, QStringLiteral("svg"))));
    layout->addWidget(emapHideShowBtn);
    m_Fullwidget = new QWidget(this);
    m_Fullwidget->setObjectName(QStringLiteral("m_Fullwidget"));
    m_Fullwidget->setFixedSize(SceneEmapGeometry::DisplayWidth, SceneEmapGeometry::DisplayHeight);
    m_Fullwidget->installEventFilter(this);
    layout->addWidget(m_Fullwidget);
    connect(emapHideShowBtn, &QToolButton::clicked, this, &ktEditScene_thumbnails_preview::showPanel);
}

void ktEditScene_thumbnails_preview::setEmap(ktSceneSingleEmap *holder)
{
    // The list and the selection are cleared before the markers are deleted, so neither holds a
    // dangling pointer meanwhile. The markers are children of the map view, yet they are deleted
    // here when the map changes.
    const QList<ktEditScene_emap_Object *> old = m_markers;
    m_markers.clear();
    m_selected = nullptr;
    qDeleteAll(old);
    m_holder = holder;
    m_thumbnail = holder ? scenePicture(holder->imageData) : QPixmap();
    m_viewRect = SceneEmapGeometry::displayArea();
    m_Fullwidget->update();
}

void ktEditScene_thumbnails_preview::setImageData(const QByteArray &imageFile)
{
    // With a holder, the new bytes go into the scene's record and are flagged as changed; without
    // one only the thumbnail changes.
    if (m_holder) {
        m_holder->imageData = imageFile;
        m_holder->imageChanged = true;
    }
    m_thumbnail = scenePicture(imageFile);
    m_Fullwidget->update();
}

void ktEditScene_thumbnails_preview::setViewRect(double w, double h, double dx, double dy)
{
    // w and h are the rectangle's new size and dx and dy its shift, all in overview pixels.
    // moveViewport gets the overview's area as well, to work out the new rectangle.
    m_viewRect = SceneEmapGeometry::moveViewport(m_viewRect, m_Fullwidget->rect(), w, h, dx, dy);
    emit updateEditEmapRequest();
    m_Fullwidget->update();
}

void ktEditScene_thumbnails_preview::refreshView()
{
    // Announces the rectangle as it stands, for a caller that has set it directly and needs the
    // source rectangle and the markers to follow.
    emit updateEditEmapRequest();
    m_Fullwidget->update();
}

void ktEditScene_thumbnails_preview::addMarker(ktEditScene_emap_Object *marker)
{
    // A marker listed twice would be deleted twice by setEmap, so repeats are dropped, as is null.
    if (marker && !m_markers.contains(marker))
        m_markers.append(marker);
}

void ktEditScene_thumbnails_preview::showPanel(bool checked)
{
    Q_UNUSED(checked)
    const QString svg = QStringLiteral("svg");
    // The toggle goes by what is on screen, not by the button's checked argument. With the area
    // hidden the layout gives its room to the spacer, so the button moves to the right edge.
    if (m_Fullwidget->isVisible()) {
        m_Fullwidget->hide();
        emapHideShowBtn->setIcon(QIcon(skinImagePath(QStringLiteral("emap/expand"), true, svg)));
    } else {
        m_Fullwidget->show();
        emapHideShowBtn->setIcon(QIcon(skinImagePath(QStringLiteral("emap/collapse"), true, svg)));
    }
}

bool ktEditScene_thumbnails_preview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_Fullwidget)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Paint) {
        paintArea();
        return true;
    }
    if (dragViewRect(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void ktEditScene_thumbnails_preview::paintArea()
{
    QPainter painter(m_Fullwidget);
    const QRect area = m_Fullwidget->rect();
    // The picture is stretched over the whole area whatever its proportions, so horizontal and
    // vertical overview units can stand for different numbers of picture pixels. Without a picture
    // the frame and the rectangle are still drawn.
    if (!m_thumbnail.isNull())
        painter.drawPixmap(area, m_thumbnail);
    QPen pen(Qt::black);
    pen.setWidth(5);
    painter.setPen(pen);
    painter.fillRect(m_viewRect, QColor(137, 52, 242, 76));
    painter.drawRect(m_viewRect);
    painter.drawRect(area);
}

bool ktEditScene_thumbnails_preview::dragViewRect(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const QRectF area(m_Fullwidget->rect());
    // Nothing to pan while the whole map is in view.
    if (m_viewRect.contains(area))
        return true;
    const QPoint point = static_cast<QMouseEvent *>(event)->pos();
    if (type == QEvent::MouseButtonPress) {
        // A drag starts inside the rectangle only. -1 marks that there is none, and the moves that
        // follow a press elsewhere are then consumed without effect.
        if (m_viewRect.contains(point)) {
            m_lastX = point.x();
            m_lastY = point.y();
        } else {
            m_lastX = m_lastY = -1;
        }
        return true;
    }
    if (type == QEvent::MouseButtonRelease) {
        m_lastX = m_lastY = -1;
        return true;
    }
    if (m_lastX < 0)
        return true;
    // The axes are tried one after the other, so a drag that hits one edge still slides along it.
    // From (10, 0), a move by (5, -5) is taken across to x 15 if the right edge stays inside,
    // while y stays 0 because -5 would leave the area.
    QRectF moved = m_viewRect;
    const QRectF acrossX = m_viewRect.translated(point.x() - m_lastX, 0);
    if (area.contains(acrossX))
        moved.moveLeft(acrossX.x());
    const QRectF acrossY = moved.translated(0, point.y() - m_lastY);
    if (area.contains(acrossY))
        moved.moveTop(acrossY.y());
    m_viewRect = moved;
    // The last point moves on even when a shift was refused. After overshooting an edge, the
    // rectangle follows as soon as the pointer turns back, without first making up the overshoot.
    m_lastX = point.x();
    m_lastY = point.y();
    emit updateEditEmapRequest();
    m_Fullwidget->update();
    return true;
}

// ---- map view ----

ktEditSceneGroupEmapWidget::ktEditSceneGroupEmapWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ktEditSceneGroupEmapWidget"));
}

QList<ktEditScene_emap_Object *> ktEditSceneGroupEmapWidget::markers() const
{
    // The panels are made on the first setEmap; before that there are no markers and no selection.
    return m_pThumbnails ? m_pThumbnails->markers() : QList<ktEditScene_emap_Object *>();
}

ktEditScene_emap_Object *ktEditSceneGroupEmapWidget::selectedMarker() const
{
    return m_pThumbnails ? m_pThumbnails->selectedMarker() : nullptr;
}

void ktEditSceneGroupEmapWidget::createPanels()
{
    // Runs once. The panels outlive a change of map, so their signals are not connected a second
    // time.
    if (m_pMovePanel)
        return;
    m_pMovePanel = new Widget_emap_movePanel(this);
    m_pMovePanel->move(0, 0);
    // The slider holds the zoom in percent, so 20 to 200 means 0.2 to 2.0. The range is set before
    // the signals are connected, so adjusting it does not reach valueChangedRes.
    m_pMovePanel->verticalSlider->setMaximum(200);
    m_pMovePanel->verticalSlider->setMinimum(20);
    connect(m_pMovePanel, &Widget_emap_movePanel::forwordToLeft, this, &ktEditSceneGroupEmapWidget::forwordToLeft);
    connect(m_pMovePanel, &Widget_emap_movePanel::forwordToUp, this, &ktEditSceneGroupEmapWidget::forwordToUp);
    connect(m_pMovePanel, &Widget_emap_movePanel::forwordToDown, this, &ktEditSceneGroupEmapWidget::forwordToDown);
    connect(m_pMovePanel, &Widget_emap_movePanel::forwordToRight, this, &ktEditSceneGroupEmapWidget::forwordToRight);
    connect(m_pMovePanel, &Widget_emap_movePanel::fullScreen, this, &ktEditSceneGroupEmapWidget::fullScreen);
    connect(m_pMovePanel, &Widget_emap_movePanel::larger, this, &ktEditSceneGroupEmapWidget::largerres);
    connect(m_pMovePanel, &Widget_emap_movePanel::smaller, this, &ktEditSceneGroupEmapWidget::smaller);
    connect(m_pMovePanel, &Widget_emap_movePanel::valueChangedReq, this,
            &ktEditSceneGroupEmapWidget::valueChangedRes);
    m_pThumbnails = new ktEditScene_thumbnails_preview(this);
    connect(m_pThumbnails, &ktEditScene_thumbnails_preview::updateEditEmapRequest, this,
            &ktEditSceneGroupEmapWidget::updateEditEmapRes);
}

void ktEditSceneGroupEmapWidget::setEmap(ktSceneSingleEmap *holder)
{
    m_holder = holder;
    createPanels();
    // This deletes the previous map's markers, so it must come before loadHotSpots makes the new
    // ones.
    m_pThumbnails->setEmap(holder);
    m_pThumbnails->hide();

    m_pixMap = holder ? scenePicture(holder->imageData) : QPixmap();
    // A map without a picture that decodes has nothing to zoom or pan.
    m_pMovePanel->setVisible(!m_pixMap.isNull());
    m_sourceRect = QRectF(QPointF(0, 0), QSizeF(m_pixMap.size()));
    // The old target belongs to the old picture. While it is empty paintEvent draws nothing;
    // applyZoom fills it again if there is a picture.
    m_targetRect = QRectF();

    // The fit rate comes first because initZoom falls back on it when the scene has no stored
    // zoom.
    caculateComparedRate(width(), height());
    initZoom();
    loadHotSpots();
    update();
}

bool ktEditSceneGroupEmapWidget::AddEmapImage(const QByteArray &imageFile)
{
    if (!m_holder || !m_pThumbnails)
        return false;
    // Decoded into a local first: bytes that give no picture return false and leave the shown
    // picture and the scene's record as they were.
    const QPixmap picture = scenePicture(imageFile);
    if (picture.isNull())
        return false;
    m_pixMap = picture;
    qCDebug(lcFaceId) << "occupancy map: new picture" << m_pixMap.width() << "x" << m_pixMap.height();
    m_sourceRect = QRectF(QPointF(0, 0), QSizeF(m_pixMap.size()));
    caculateComparedRate(width(), height());
    // The file's own bytes: the request encodes them when it sends them.
    m_pThumbnails->setImageData(imageFile);
    initZoom();
    m_pMovePanel->show();
    // Markers loaded while there was no picture are hidden, and placeHotSpots skips hidden ones.
    // They must be shown before updateEditEmapRes, or they would stay unplaced.
    for (ktEditScene_emap_Object *marker : m_pThumbnails->markers())
        marker->show();
    updateEditEmapRes();
    return true;
}

void ktEditSceneGroupEmapWidget::caculateComparedRate(int w, int h)
{
    m_compareRate = EmapGeometry::fitZoom(m_pixMap.size(), QSizeF(w, h));
    qCDebug(lcFaceId) << "occupancy map: picture" << m_pixMap.width() << "x" << m_pixMap.height() << "view" << w
                      << "x" << h;
    // An empty picture has zero width and height, which these rates divide by.
    if (!m_pixMap.isNull()) {
        qCDebug(lcFaceId) << "occupancy map: rates" << double(w) / m_pixMap.width()
                          << double(h) / m_pixMap.height() << "fit" << m_compareRate;
    }
}

void ktEditSceneGroupEmapWidget::setSliderValue(int value)
{
    if (m_pMovePanel)
        m_pMovePanel->verticalSlider->setValue(value);
}

void ktEditSceneGroupEmapWidget::initZoom()
{
    if (!m_pMovePanel)
        return;
    // A zoom stored with the scene wins over the fit rate. Zero, a negative number and NaN all
    // fail the comparison and give the fit rate.
    double zoom = m_holder && m_holder->zoom > 0 ? m_holder->zoom : m_compareRate;
    if (!(zoom > 1e-12))
        zoom = m_compareRate;
    setSliderValue(EmapGeometry::sliderValue(zoom));
    // The zoom is what the slider shows, inside its range, whether or not
    // the value changed (an unchanged slider tells nobody).
    m_zoom = m_pMovePanel->verticalSlider->value() / 100.0;
    // Called here directly because setting the slider to the value it already has triggers
    // nothing, and the target would then not be worked out for a new picture.
    applyZoom(0, 0);
    movePreviewToCorner();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ktEditSceneGroupEmapWidget::loadHotSpots()
{
    if (!m_holder) {
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(LanguageTable::text(1756), NoticeKind::Failure);
        return;
    }
    if (!m_pThumbnails)
        return;
    for (ktEditSceneObject *record : qAsConst(m_holder->hotSpots)) {
        // The marker is a child of the map view, so it can be drawn over the picture, and is
        // listed in the overview, which deletes it on the next setEmap.
        auto *marker = new ktEditScene_emap_Object(record, this);
        // Without a picture there is nowhere to put a camera.
        marker->setVisible(!m_pixMap.isNull());
        m_pThumbnails->addMarker(marker);
        connect(marker, &ktEditScene_emap_Object::eMapObjectPress, this,
                &ktEditSceneGroupEmapWidget::ProcessEmapObjectPress);
    }
    // The pad stays usable above markers placed under it.
    m_pMovePanel->raise();
    // Restores the part of the map stored with the scene. The applyZoom call below then replaces
    // its size with the one that fits the zoom and window.
    m_pThumbnails->setViewRectDirect(
        QRectF(m_holder->viewX, m_holder->viewY, m_holder->displayWidth, m_holder->displayHeight));
    // V follows the zoom at once, so the picture is not drawn whole into a
    // target sized for a part of it.
    applyZoom(0, 0);
    // applyZoom returns early without a picture and then signals nothing, so the refresh is asked
    // for explicitly.
    m_pThumbnails->refreshView();
}

void ktEditSceneGroupEmapWidget::placeTarget(int w, int h, bool *fits)
{
    const EmapGeometry::Placement placement =
        EmapGeometry::placeTarget(m_pixMap.size(), m_zoom, QSizeF(w, h), QSizeF(size()), &m_targetRect);
    *fits = placement == EmapGeometry::Placement::Fits;
}

void ktEditSceneGroupEmapWidget::applyZoom(int w, int h)
{
    if (!m_pThumbnails || m_pixMap.isNull() || !(m_zoom > 0))
        return;
    // 0, 0 stands for the widget's present size; resizeEvent passes the new size itself.
    if (w == 0 && h == 0) {
        w = width();
        h = height();
    }
    bool fits = false;
    // The target must be set before setViewRect: its signal places the markers at once, and they
    // are placed by the target.
    placeTarget(w, h, &fits);
    if (fits) {
        m_pThumbnails->setViewRect(0, 0, 0, 0);
        return;
    }
    // The rectangle covers the same share of the overview as the window does of the zoomed
    // picture. A picture 1000 wide at zoom 2.0 is 2000 wide, so a window 500 wide gives a quarter
    // of the overview's width. The height is worked out in the same way.
    const double sw = m_pixMap.width() * m_zoom;
    const double sh = m_pixMap.height() * m_zoom;
    m_pThumbnails->setViewRect(w * double(SceneEmapGeometry::DisplayWidth) / sw,
                               double(SceneEmapGeometry::DisplayHeight) * h / sh, 0, 0);
}

void ktEditSceneGroupEmapWidget::updateEditEmapRes()
{
    if (!m_pThumbnails)
        return;
    // Turns the rectangle from overview pixels into the part of the picture that paintEvent draws
    // into the target.
    m_sourceRect = SceneEmapGeometry::sourceRect(m_pixMap.size(), m_pThumbnails->viewRect(),
                                                 QSizeF(m_pThumbnails->thumbnailArea()->size()));
    update();
    placeHotSpots();
}

void ktEditSceneGroupEmapWidget::placeHotSpots()
{
    if (!m_pThumbnails)
        return;
    const QRectF view = m_pThumbnails->viewRect();
    for (ktEditScene_emap_Object *marker : m_pThumbnails->markers()) {
        const ktEditSceneObject *record = marker->emapObject();
        // A marker whose record has no finite position stays where it is, and hidden ones are not
        // moved.
        if (!record || marker->isHidden() || !std::isfinite(record->x) || !std::isfinite(record->y))
            continue;
        // A device may place a camera anywhere; far off the map is off the view.
        const QPointF point(qBound(-1e5, record->x, 1e5), qBound(-1e5, record->y, 1e5));
        marker->move(EmapGeometry::iconCorner(m_targetRect, view, point));
    }
}

void ktEditSceneGroupEmapWidget::forwordToLeft()
{
    // A step is 3 overview pixels, with the size passed on unchanged so the zoom stays. If the
    // rectangle is 100 wide and fills a window 1000 wide, the map moves by 30 window pixels, so
    // steps look smaller the further one zooms out.
    if (m_pThumbnails)
        m_pThumbnails->setViewRect(m_pThumbnails->viewRect().width(), m_pThumbnails->viewRect().height(), -3, 0);
}

void ktEditSceneGroupEmapWidget::forwordToUp()
{
    if (m_pThumbnails)
        m_pThumbnails->setViewRect(m_pThumbnails->viewRect().width(), m_pThumbnails->viewRect().height(), 0, -3);
}

void ktEditSceneGroupEmapWidget::forwordToDown()
{
    if (m_pThumbnails)
        m_pThumbnails->setViewRect(m_pThumbnails->viewRect().width(), m_pThumbnails->viewRect().height(), 0, 3);
}

void ktEditSceneGroupEmapWidget::forwordToRight()
{
    if (m_pThumbnails)
        m_pThumbnails->setViewRect(m_pThumbnails->viewRect().width(), m_pThumbnails->viewRect().height(), 3, 0);
}

void ktEditSceneGroupEmapWidget::fullScreen()
{
    // Goes through the slider like the other zoom controls, so its range applies: a picture that
    // would need less than 0.2 to fit is shown at 0.2.
    if (!m_pixMap.isNull())
        setSliderValue(EmapGeometry::sliderValue(m_compareRate));
}

void ktEditSceneGroupEmapWidget::largerres()
{
    if (!m_pixMap.isNull())
        setSliderValue(EmapGeometry::largerStep(m_zoom));
}

void ktEditSceneGroupEmapWidget::smaller()
{
    if (!m_pixMap.isNull())
        setSliderValue(EmapGeometry::smallerStep(m_zoom));
}

void ktEditSceneGroupEmapWidget::valueChangedRes(int value)
{
    // The slider's value is the zoom in percent: 150 becomes 1.5. Buttons and wheel only set the
    // slider, and the zoom follows here.
    m_zoom = value / 100.0;
    applyZoom(width(), height());
}

void ktEditSceneGroupEmapWidget::ProcessEmapObjectPress()
{
    // The marker is known by the signal's sender, and must be among the current map's markers.
    auto *marker = qobject_cast<ktEditScene_emap_Object *>(sender());
    if (!marker || !m_pThumbnails || !m_pThumbnails->markers().contains(marker))
        return;
    // Pressing the selected marker again deselects and then selects it, so the order of these
    // calls leaves it selected.
    if (ktEditScene_emap_Object *previous = m_pThumbnails->selectedMarker())
        previous->deselect();
    m_pThumbnails->setSelectedMarker(marker);
    // The marker comes above its neighbours, then the overview above the marker, so a marker
    // cannot cover the overview.
    marker->raise();
    m_pThumbnails->raise();
    marker->select();
}

void ktEditSceneGroupEmapWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    if (m_pixMap.isNull() || m_targetRect.isEmpty() || m_sourceRect.isEmpty())
        return;
    QPainter painter(this);
    painter.drawPixmap(m_targetRect, m_pixMap, m_sourceRect);
}

void ktEditSceneGroupEmapWidget::movePreviewToCorner()
{
    if (m_pThumbnails)
        m_pThumbnails->move(width() - m_pThumbnails->width(), height() - m_pThumbnails->height());
}

void ktEditSceneGroupEmapWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize size = event->size();
    // The fit rate is renewed for the full-screen control, but the zoom is kept: a larger window
    // shows more of the map, not a larger picture.
    caculateComparedRate(size.width(), size.height());
    applyZoom(size.width(), size.height());
    movePreviewToCorner();
}

bool ktEditSceneGroupEmapWidget::inPreviewCorner(const QPoint &point) const
{
    return QRect(width() - SceneEmapGeometry::DisplayWidth, height() - SceneEmapGeometry::DisplayHeight,
                 SceneEmapGeometry::DisplayWidth, SceneEmapGeometry::DisplayHeight)
        .contains(point);
}

void ktEditSceneGroupEmapWidget::mousePressEvent(QMouseEvent *event)
{
    if (m_pThumbnails) {
        // A press on a marker does not get here, so any press that does is beside the markers and
        // ends the selection.
        if (ktEditScene_emap_Object *selected = m_pThumbnails->selectedMarker())
            selected->deselect();
        m_pThumbnails->setSelectedMarker(nullptr);
    }
    if (inPreviewCorner(event->pos())) {
        // A press in the overview's corner starts no pan, and ignoring it passes it on to the
        // parent.
        m_dragX = m_dragY = -1;
        event->ignore();
        return;
    }
    m_dragX = event->pos().x();
    m_dragY = event->pos().y();
}

void ktEditSceneGroupEmapWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pThumbnails)
        return;
    const QPoint point = event->pos();
    const QRectF view = m_pThumbnails->viewRect();
    // With a marker selected the move belongs to it, and the map does not pan even when the marker
    // may not be moved.
    if (ktEditScene_emap_Object *marker = m_pThumbnails->selectedMarker()) {
        ktEditSceneObject *record = marker->emapObject();
        if (!m_editMode || !record || !m_targetRect.contains(point) || m_targetRect.isEmpty())
            return;
        marker->move(point - QPoint(EmapGeometry::IconOffset, EmapGeometry::IconOffset));
        // Reverses the placing of markers, from window pixels back to overview units. With the
        // rectangle at x 50 and 100 wide, and a target at 0 and 800 wide, a point at 200 gives 50
        // + 100 * 200 / 800 = 75.
        record->x = view.x() + view.width() * int(point.x() - m_targetRect.x()) / m_targetRect.width();
        record->y = view.y() + view.height() * int(point.y() - m_targetRect.y()) / m_targetRect.height();
        return;
    }
    if (m_dragX < 0 || !rect().contains(point) || inPreviewCorner(point) || !(m_compareRate > 1e-10))
        return;
    const double sw = m_pixMap.width() * m_zoom;
    const double sh = m_pixMap.height() * m_zoom;
    // Panning stops only when the picture is smaller than the window both ways; if one side is
    // larger there is still something to move to.
    if (sw < width() && sh < height())
        return;
    // The rectangle moves against the pointer, so the picture follows the hand. With a rectangle
    // 100 wide in a window 800 wide, a drag of 80 pixels to the right shifts it by -10.
    m_pThumbnails->setViewRect(view.width(), view.height(), view.width() * (m_dragX - point.x()) / width(),
                               view.height() * (m_dragY - point.y()) / height());
    // The start moves along with each step, so every event adds just the distance since the one
    // before.
    m_dragX = point.x();
    m_dragY = point.y();
}

void ktEditSceneGroupEmapWidget::mouseReleaseEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
    m_dragX = m_dragY = -1;
}

void ktEditSceneGroupEmapWidget::wheelEvent(QWheelEvent *event)
{
    if (!m_pixMap.isNull())
        setSliderValue(EmapGeometry::wheelStep(m_zoom, event->angleDelta().y() > 0));
    // Accepted even without a picture, so the wheel does not scroll a widget around the map.
    event->accept();
}

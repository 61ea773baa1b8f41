#include "emap/widget_emap_thumbnails_preview.h"

#include "core/outsidepicture.h"
#include "core/skinresource.h"
#include "emap/ktemap.h"
#include "emap/ktemapobject.h"
#include "emap/ktemapobjecttable.h"
#include "emap/widget_emap_object.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSpacerItem>
#include <QToolButton>

#include <cmath>

namespace {

const QRectF drawingRect(0, 0, 210, 180);

QIcon svgIcon(const QString &name)
{
    return QIcon(skinImagePath(name, true, QStringLiteral("svg")));
}

} // namespace

widget_emap_thumbnails_preview::widget_emap_thumbnails_preview(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("widget_emap_thumbnails_preview"));
    setFixedSize(230, 180);

    auto *horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    toolButton = new QToolButton(this);
    toolButton->setObjectName(QStringLiteral("emapHideShowBtn"));
    toolButton->setFixedSize(15, 45);
    toolButton->setIconSize(QSize(15, 44));
    toolButton->setCheckable(true);
    toolButton->setChecked(true);
    toolButton->setText(QString());
    toolButton->setIcon(svgIcon(QStringLiteral("emap/collapse")));
    horizontalLayout->addWidget(toolButton);

    m_Fullwidget = new QWidget(this);
    m_Fullwidget->setObjectName(QStringLiteral("m_Fullwidget"));
    m_Fullwidget->setFixedSize(210, 180);
    m_Fullwidget->installEventFilter(this);
    horizontalLayout->addWidget(m_Fullwidget);

    m_visibleRect = QRectF(rect());
    connect(toolButton, &QToolButton::clicked, this, &widget_emap_thumbnails_preview::showPanel);
}

void widget_emap_thumbnails_preview::setEmap(KTEmap *map)
{
    m_pEmap = map;
    m_pSelectedIcon = nullptr;
    m_visibleRect = QRectF(rect());
    // Scaled once, smoothly: drawn from the full picture at each paint, fine
    // lines of a large plan fell between the sampled pixels and the overview
    // showed one flat colour.
    // Decoded at the overview's size where the format allows; a picture beyond
    // the map pictures' bound shows only the frame.
    const QSize shown = drawingRect.size().toSize();
    const QImage picture = map ? OutsidePicture::decodeFile(map->Path, OutsidePicture::MapPicture, shown) : QImage();
    m_thumbnail = picture.isNull()
        ? QPixmap()
        : QPixmap::fromImage(picture.scaled(shown, Qt::IgnoreAspectRatio,
                                            Qt::SmoothTransformation));
}

void widget_emap_thumbnails_preview::requestUpdate()
{
    emit updateEditEmapRequest();
    m_Fullwidget->update();
}

void widget_emap_thumbnails_preview::adjustVisibleRect(double w, double h, double dx, double dy)
{
    const QRectF f = drawingRect;
    // The bounds are the last pixel column and row; a full width or height is
    // still accepted at x or y 0.
    const double right = f.x() + f.width() - 1;
    const double bottom = f.y() + f.height() - 1;
    QRectF &v = m_visibleRect;

    if (std::fabs(w) < 1e-11 && std::fabs(h) < 1e-11) {
        v = f;
        m_Fullwidget->update();
        emit updateEditEmapRequest();
        return;
    }

    if (w > 1e-11 && h > 1e-11) {
        if (w != v.width()) {
            if (w == f.width()) {
                v.setX(0);
                v.setWidth(w);
            } else if (v.x() + w > right) {
                double x = right - w;
                if (x < 1e-11) {
                    x = 0;
                    w = f.width();
                }
                v = QRectF(x, v.y(), w, v.height());
            } else {
                v.setWidth(w);
            }
        }
        if (h != v.height()) {
            if (h == f.height()) {
                v.setY(0);
                v.setHeight(h);
            } else if (v.y() + h > bottom) {
                double y = bottom - h;
                if (y < 1e-9) {
                    y = 0;
                    h = f.height();
                }
                v = QRectF(v.x(), y, v.width(), h);
            } else {
                v.setHeight(h);
            }
        }

        if (dx > 1e-9) {
            if (v.x() + v.width() + dx <= right)
                v.translate(dx, 0);
            else
                v.moveLeft(right - v.width() < 1e-7 ? 0 : right - v.width());
        } else if (dx < -1e-9) {
            if (v.x() + dx < 1e-8)
                v.moveLeft(0);
            else
                v.translate(dx, 0);
        }

        if (std::fabs(dy) >= 1e-9) {
            if (dy > 1e-8) {
                if (v.y() + v.height() + dy <= bottom)
                    v.translate(0, dy);
                else
                    v.moveTop(bottom - v.height() < 1e-7 ? 0 : bottom - v.height());
            } else if (v.y() + dy < f.y()) {
                v.moveTop(0);
            } else {
                v.translate(0, dy);
            }
        }
    }

    emit updateEditEmapRequest();
    m_Fullwidget->update();
}

void widget_emap_thumbnails_preview::storeIconPosition(double dx, double dy, Widget_emap_Object *icon)
{
    if (!icon || !icon->emapObject())
        return;
    if (std::fabs(dx) < 1e-14 && std::fabs(dy) < 1e-14)
        return;
    if (dx < -1e-14 || dy < -1e-14)
        return;
    KTEmapObject *object = icon->emapObject();
    object->CoordinateX = m_visibleRect.x() + dx;
    object->CoordinateY = m_visibleRect.y() + dy;
    KTEmapObjectTable().update(object);
}

void widget_emap_thumbnails_preview::showPanel(bool)
{
    if (m_Fullwidget->isVisible()) {
        m_Fullwidget->hide();
        toolButton->setIcon(svgIcon(QStringLiteral("emap/expand")));
    } else {
        m_Fullwidget->show();
        m_Fullwidget->update();
        toolButton->setIcon(svgIcon(QStringLiteral("emap/collapse")));
    }
}

bool widget_emap_thumbnails_preview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_Fullwidget)
        return QWidget::eventFilter(watched, event);
    if (!m_Fullwidget->isHidden()) {
        if (event->type() == QEvent::Paint)
            paintDrawingArea();
        else
            dragVisibleRect(event);
    }
    // The drawing area has no behaviour of its own: every event ends here.
    return true;
}

void widget_emap_thumbnails_preview::paintDrawingArea()
{
    QPainter painter(m_Fullwidget);
    const QRectF f = drawingRect;
    QPen pen(Qt::black);
    pen.setWidth(5);
    painter.setPen(pen);
    // Without a picture there is no view to mark: only the frame is drawn.
    if (!m_thumbnail.isNull()) {
        painter.drawPixmap(f, m_thumbnail, QRectF(m_thumbnail.rect()));
        painter.setBrush(QColor(137, 52, 242, 76));
        painter.drawRect(m_visibleRect);
    }
    const QPointF topLeft(f.x(), f.y());
    const QPointF topRight(f.x() + f.width() - 1, f.y());
    const QPointF bottomRight(f.x() + f.width() - 1, f.y() + f.height() - 1);
    const QPointF bottomLeft(f.x(), f.y() + f.height() - 1);
    painter.drawLine(topLeft, topRight);
    painter.drawLine(topRight, bottomRight);
    painter.drawLine(bottomRight, bottomLeft);
    painter.drawLine(bottomLeft, topLeft);
}

bool widget_emap_thumbnails_preview::dragVisibleRect(QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint point = mouse->pos();
    if (!m_visibleRect.contains(point))
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        m_dragAnchor = point;
        event->accept();
        return true;
    }
    double dx = point.x() - m_dragAnchor.x();
    double dy = point.y() - m_dragAnchor.y();
    const QRectF f = drawingRect;
    if ((dx > 0 && m_visibleRect.x() + m_visibleRect.width() + dx > f.width())
        || (dx < 0 && m_visibleRect.x() + dx < 0))
        dx = 0;
    if ((dy > 0 && m_visibleRect.y() + m_visibleRect.height() + dy > f.height())
        || (dy < 0 && m_visibleRect.y() + dy < 0))
        dy = 0;
    m_visibleRect.translate(dx, dy);
    m_Fullwidget->update();
    emit updateEditEmapRequest();
    m_dragAnchor = point;
    event->accept();
    return true;
}

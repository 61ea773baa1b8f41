#include "ai/attendance/kttransformwidget.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTransform>

#include <cmath>

namespace {

// The animation converts its whole-number ends to the property's type; the
// turn keeps to whole degrees all the same.
class TransformWidgetTurn : public QPropertyAnimation
{
public:
    using QPropertyAnimation::QPropertyAnimation;

protected:
    QVariant interpolated(const QVariant &from, const QVariant &to, qreal progress) const override
    {
        return std::round(QPropertyAnimation::interpolated(from, to, progress).toDouble());
    }
};

} // namespace

ktTransformWidget::ktTransformWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(350, 510);
    m_animation = new TransformWidgetTurn(this, "tranformY", this);
    m_animation->setDuration(FlipMs);
    // Whole numbers, so the angle moves in whole degrees.
    m_animation->setStartValue(0);
    m_animation->setEndValue(360);
    m_animation->setEasingCurve(QEasingCurve::InCurve);
    connect(m_animation, &QPropertyAnimation::finished, this, [this] {
        m_animation->setDirection(m_animation->direction() == QAbstractAnimation::Forward
                                      ? QAbstractAnimation::Backward
                                      : QAbstractAnimation::Forward);
    });
}

void ktTransformWidget::setFrontWidget(QWidget *w)
{
    if (w != nullptr)
        m_faces.insert(QStringLiteral("front"), w);
}

void ktTransformWidget::setBackWidget(QWidget *w)
{
    if (w != nullptr)
        m_faces.insert(QStringLiteral("back"), w);
}

void ktTransformWidget::startFlip()
{
    m_animation->start();
}

void ktTransformWidget::setTranformY(double angle)
{
    if (angle != m_tranformY || std::isnan(angle) || std::isnan(m_tranformY))
        emit tranformYChanged();
    else
        return;
    m_tranformY = angle;
    update();
}

QString ktTransformWidget::faceKeyForAngle(double angle)
{
    const bool back = (angle > 90 && angle < 180) || (angle > 270 && angle < 360);
    return back ? QStringLiteral("back") : QStringLiteral("front");
}

QTransform ktTransformWidget::faceTransform(int faceWidth, double angle)
{
    QTransform transform;
    transform.translate(faceWidth >> 1, 0);
    transform.rotate(angle, Qt::YAxis);
    transform.translate((-faceWidth) >> 1, 0);
    return transform;
}

void ktTransformWidget::paintEvent(QPaintEvent *event)
{
    // A face may be this widget's own parent: rendering it paints this
    // widget again, which must then draw nothing.
    if (m_rendering)
        return;
    QWidget *w = m_faces.value(faceKeyForAngle(m_tranformY)).data();
    if (w != nullptr) {
        m_rendering = true;
        QPainter painter(this);
        painter.setWindow(0, 0, 350, 510);
        painter.setTransform(faceTransform(w->width(), m_tranformY));
        w->render(&painter, QPoint(0, 0), QRegion(w->rect()),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
        m_rendering = false;
        painter.end();
    }
    QWidget::paintEvent(event);
}

#include "faceID/rulecanvas.h"

#include <QPainter>
#include <QPixmap>

RuleFrame RuleFrame::of(const QJsonObject &, const QSize &picture)
{
    RuleFrame frame;
    frame.picture = picture;
    return frame;
}

bool RuleFrame::usable() const
{
    return false;
}

bool RuleFrame::holds(QPoint) const
{
    return false;
}

QPoint RuleFrame::toPicture(QPoint) const
{
    return QPoint();
}

QPoint RuleFrame::toDevice(QPoint) const
{
    return QPoint();
}

QPoint RuleFrame::shiftToDevice(QPoint) const
{
    return QPoint();
}

RuleQuad RuleQuad::of(const QJsonObject &)
{
    return RuleQuad();
}

QJsonObject RuleQuad::appliedTo(QJsonObject rule) const
{
    return rule;
}

bool RuleQuad::absent() const
{
    return true;
}

bool RuleQuad::convex() const
{
    return false;
}

QJsonObject RuleQuad::forDevice(const QJsonObject &rule)
{
    return rule;
}

bool RuleCanvas::press(QPoint, RuleQuad &, const RuleFrame &)
{
    return false;
}

bool RuleCanvas::track(QPoint)
{
    return false;
}

bool RuleCanvas::drag(RuleQuad &, const RuleFrame &)
{
    return false;
}

void RuleCanvas::release()
{
}

void RuleCanvas::resetSelection()
{
}

void RuleCanvas::beginPaint(QPainter &, const QPixmap &) const
{
}

void RuleCanvas::paintQuad(QPainter &, const RuleQuad &, const RuleFrame &)
{
}

QRect RuleCanvas::selectBoxAt(QPoint, const QSize &, int *, int *)
{
    return QRect();
}

void RuleCanvas::paintHandle(QPainter &, QPoint)
{
}

void RuleCanvas::paintCheckMark(QPainter &, const QRect &)
{
}

QRect RuleCanvas::handleSquare(QPoint)
{
    return QRect();
}

QJsonObject RuleCanvas::ruleOf(const AiSetupPage::GetMap &, const QString &, const QString &)
{
    return QJsonObject();
}

void RuleCanvas::writeBack(AiSetupPage::GetMap &, const QString &, const QJsonObject &, const QString &)
{
}

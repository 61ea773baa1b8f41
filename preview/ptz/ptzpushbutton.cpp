#include "preview/ptz/ptzpushbutton.h"

#include "widgets/video/previewlogging.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QStyle>
#include <QStyleOption>

#include <cmath>

bool PTZPushButton::s_centreFlag = true;

namespace {

const char *const kDiscStyle = "QWidget{border-image:url(%1) %2;}";

bool isPtzDirection(int zone)
{
    return zone != PtzDiscNone && zone != PtzDiscCentre;
}

} // namespace

int ptzDiscZone(const QPointF &point, const QSizeF &discSize)
{
    const double cx = discSize.width() / 2.0;
    const double cy = discSize.height() / 2.0;
    const double dx = std::fabs(point.x() - cx);
    const double dy = std::fabs(point.y() - cy);
    const double d2 = dx * dx + dy * dy;
    if (d2 < 400.0)
        return PtzDiscCentre;
    if (!((cx - 25.0) * (cy - 25.0) < d2 && d2 < discSize.width() * discSize.height() / 4.0))
        return PtzDiscNone;

    // The sine of the angle from the horizontal axis splits the ring into
    // left/right, the diagonals and up/down.
    const double s = dy / std::sqrt(d2);
    const double a = std::sin(0.375);
    const double b = std::sin(1.125);
    const double x = point.x();
    const double y = point.y();
    const bool diagonal = a < s && s < b;
    if (s < a && x > cx)
        return PtzDiscRight;
    if (diagonal && x > cx && y < cy)
        return PtzDiscUpRight;
    if (s > b && y < cy)
        return PtzDiscUp;
    if (diagonal && x < cx && y < cy)
        return PtzDiscUpLeft;
    if (s < a && x < cx)
        return PtzDiscLeft;
    if (diagonal && x < cx && y > cy)
        return PtzDiscDownLeft;
    if (s > b && y > cy)
        return PtzDiscDown;
    if (diagonal && x > cx && y > cy)
        return PtzDiscDownRight;
    return PtzDiscNone;
}

QString ptzDiscCommand(int zone)
{
    switch (zone) {
    case PtzDiscUp: return QStringLiteral("Ptz_Cmd_Up");
    case PtzDiscUpRight: return QStringLiteral("Ptz_Cmd_UpRight");
    case PtzDiscRight: return QStringLiteral("Ptz_Cmd_Right");
    case PtzDiscDownRight: return QStringLiteral("Ptz_Cmd_DownRight");
    case PtzDiscCentre: return QStringLiteral("Ptz_Cmd_CircleCenter");
    case PtzDiscDown: return QStringLiteral("Ptz_Cmd_Down");
    case PtzDiscDownLeft: return QStringLiteral("Ptz_Cmd_DownLeft");
    case PtzDiscLeft: return QStringLiteral("Ptz_Cmd_Left");
    case PtzDiscUpLeft: return QStringLiteral("Ptz_Cmd_UpLeft");
    default: return QString();
    }
}

QStringList ptzDiscTileSlices(const QSize &spriteSize, int tileSize)
{
    QStringList slices;
    if (tileSize <= 0)
        return slices;
    const int width = spriteSize.width();
    const int height = spriteSize.height();
    const int rows = height / tileSize;
    const int columns = width / tileSize;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            slices << QStringLiteral("%1 %2 %3 %4")
                          .arg(i * tileSize)
                          .arg(width - tileSize * (j + 1))
                          .arg(height - tileSize * (i + 1))
                          .arg(tileSize * j);
        }
    }
    return slices;
}

PTZPushButton::PTZPushButton(QWidget *parent)
    : QWidget(parent)
{
}

void PTZPushButton::setSpriteImage(const QString &path, int tileSize)
{
    const QPixmap sprite(path);
    m_spritePath = path;
    qCDebug(lcPreview) << "height = " << sprite.height() << "width =" << sprite.width();
    m_tileSlices = ptzDiscTileSlices(sprite.size(), tileSize);
    m_shownTile = -1;
    showTile(0);
    if (m_shownTile < 0) {
        // A picture that is missing or smaller than one tile: no look at all.
        m_shownTile = 0;
        setStyleSheet(QString());
    }
}

void PTZPushButton::mousePressEvent(QMouseEvent *event)
{
    // A second mouse button pressed while one is held changes nothing: the
    // zone of the first press stays the one its release stops.
    if (event->buttons() == event->button())
        handleDiscMouse(event->pos(), true);
    QWidget::mousePressEvent(event);
}

void PTZPushButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton)
        handleDiscMouse(event->pos(), false);
    QWidget::mouseReleaseEvent(event);
}

void PTZPushButton::paintEvent(QPaintEvent *event)
{
    // The style draws the widget primitive so that the border image shows.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}

void PTZPushButton::handleDiscMouse(const QPoint &pos, bool pressed)
{
    const int zone = ptzDiscZone(QPointF(pos), QSizeF(size()));
    if (pressed) {
        m_heldZone = zone;
        if (zone == PtzDiscNone)
            return;
        showTile(zone);
        sendDisc(zone, zone == PtzDiscCentre ? s_centreFlag : true);
        return;
    }

    const int held = m_heldZone;
    m_heldZone = PtzDiscNone;
    if (isPtzDirection(held)) {
        // Stop what the press started, even when the pointer left the arrow.
        showTile(0);
        sendDisc(held, false);
        return;
    }
    if (held == PtzDiscCentre)
        showTile(0);
    if (zone == PtzDiscNone)
        return;
    showTile(0);
    if (zone != PtzDiscCentre)
        sendDisc(zone, false);
}

void PTZPushButton::showTile(int tile)
{
    if (tile == m_shownTile || tile < 0 || tile >= m_tileSlices.size())
        return;
    m_shownTile = tile;
    setStyleSheet(QLatin1String(kDiscStyle).arg(m_spritePath, m_tileSlices.at(tile)));
}

void PTZPushButton::sendDisc(int code, bool flag)
{
    emit posPtzCurise(code, flag, ptzDiscCommand(code));
    s_centreFlag = !s_centreFlag;
}

#include "mediapicture.h"

#include "blockstrip.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

namespace {

// The lens of a fisheye channel: a 180-degree equidistant fisheye (r = f * theta)
// whose image circle fills the picture's height, looking straight up at a
// scene of straight vertical lines every 30 degrees of azimuth and horizontal
// rings every 15 degrees of elevation. In the picture the lines are spokes of
// the circle and the rings circles about its centre, so a correct unrolling to
// a cylinder panorama shows them as straight columns and rows.
constexpr int kFisheyeMeridianStep = 30; // degrees of azimuth
constexpr int kFisheyeRingStep = 15;     // degrees of elevation
const QColor kFisheyeSky(200, 200, 200);
const QColor kFisheyeLine(30, 30, 30);
const QColor kFisheyeAzimuthZero(220, 40, 40);
const QColor kFisheyeAzimuthQuarter(40, 170, 40);

// The picture point of a direction: azimuth from the picture's right turning
// towards its bottom, elevation from the horizon (the circle's rim, 0) to the
// zenith (its centre, 90), both in degrees.
QPointF fisheyePoint(const QSize &picture, double azimuth, double elevation)
{
    const double radius = picture.height() / 2.0;
    const double focal = radius / (M_PI / 2);
    const double r = focal * qDegreesToRadians(90.0 - elevation);
    return QPointF(picture.width() / 2.0 + r * std::cos(qDegreesToRadians(azimuth)),
                   picture.height() / 2.0 + r * std::sin(qDegreesToRadians(azimuth)));
}

void paintFisheyeCircle(QImage &image)
{
    const QSize size = image.size();
    const double radius = size.height() / 2.0;
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::black);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kFisheyeSky);
    painter.drawEllipse(centre, radius, radius);
    const double lineWidth = qMax(2.0, size.height() / 90.0);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kFisheyeLine, lineWidth));
    for (int elevation = kFisheyeRingStep; elevation < 90; elevation += kFisheyeRingStep) {
        const double r = QLineF(centre, fisheyePoint(size, 0, elevation)).length();
        painter.drawEllipse(centre, r, r);
    }
    for (int azimuth = 0; azimuth < 360; azimuth += kFisheyeMeridianStep) {
        const QColor colour = azimuth == 0 ? kFisheyeAzimuthZero
            : azimuth == 90               ? kFisheyeAzimuthQuarter
                                          : kFisheyeLine;
        painter.setPen(QPen(colour, lineWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(centre, fisheyePoint(size, azimuth, 0));
    }
}

// The black margins beside the circle, left and right.
QRect fisheyeMargin(const QSize &picture, bool right)
{
    const int margin = qMax(0, (picture.width() - picture.height()) / 2);
    return QRect(right ? picture.width() - margin : 0, 0, margin, picture.height());
}

} // namespace

MediaPicture::MediaPicture(const MediaSource &source)
    : m_source(source)
    , m_background(source.encoding.width, source.encoding.height, QImage::Format_RGB32)
{
    if (source.fisheye) {
        paintFisheyeBackground();
        return;
    }
    const int width = m_background.width();
    const int height = m_background.height();
    QPainter painter(&m_background);
    // Each channel its own hue, so neighbouring cells differ at a glance.
    const QColor base = QColor::fromHsv((source.channel * 47 + source.deviceIndex * 91) % 360, 150, 140);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, base.lighter(140));
    gradient.setColorAt(1, base.darker(200));
    painter.fillRect(m_background.rect(), gradient);
    // A fixed grid gives the coder edges to keep.
    painter.setPen(QPen(QColor(255, 255, 255, 50), qMax(1, height / 360)));
    for (int x = 0; x < width; x += qMax(8, width / 24))
        painter.drawLine(x, 0, x, height);
    for (int y = 0; y < height; y += qMax(8, width / 24))
        painter.drawLine(0, y, width, y);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(qMax(6, height / 12));
    painter.setFont(font);
    painter.drawText(QRect(width / 30, height / 30, width - width / 15, height / 8),
                     Qt::AlignLeft | Qt::AlignVCenter, source.deviceName);
    font.setPixelSize(qMax(6, height / 9));
    painter.setFont(font);
    painter.drawText(QRect(width / 30, height / 6, width - width / 15, height / 6), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("CH%1  %2").arg(source.channel, 2, 10, QLatin1Char('0'))
                         .arg(source.stream == 0 ? QStringLiteral("MAIN") : QStringLiteral("SUB")));
}

void MediaPicture::paintFisheyeBackground()
{
    paintFisheyeCircle(m_background);
    // The names go in the left margin, small enough to fit it.
    const QRect margin = fisheyeMargin(m_background.size(), false).adjusted(4, 0, -4, 0);
    if (margin.width() <= 0)
        return;
    const int height = m_background.height();
    QPainter painter(&m_background);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(qMax(6, height / 24));
    painter.setFont(font);
    painter.drawText(QRect(margin.left(), height / 30, margin.width(), height / 6),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_source.deviceName);
    font.setPixelSize(qMax(6, height / 16));
    painter.setFont(font);
    painter.drawText(QRect(margin.left(), height / 5, margin.width(), height / 8), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("CH%1 %2").arg(m_source.channel, 2, 10, QLatin1Char('0'))
                         .arg(m_source.stream == 0 ? QStringLiteral("MAIN") : QStringLiteral("SUB")));
}

void MediaPicture::paintFisheyeFrame(QPainter &painter, int loopFrame, int second) const
{
    // The lens's picture stays still; the counter and a turning hand move in
    // the right margin.
    const MediaEncoding &encoding = m_source.encoding;
    const QRect margin = fisheyeMargin(m_background.size(), true).adjusted(4, 0, -4, 0);
    if (margin.width() <= 0)
        return;
    const int height = m_background.height();
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(qMax(8, height / 6));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(margin.left(), height / 30, margin.width(), height / 5), Qt::AlignCenter,
                     QStringLiteral("%1").arg(second, 2, 10, QLatin1Char('0')));
    const double turn = 2 * M_PI * (loopFrame % encoding.framesPerSecond) / encoding.framesPerSecond;
    const double length = qMin(margin.width() / 2.5, height * 0.12);
    const QPointF hub(margin.center().x(), height * 0.45);
    painter.setPen(QPen(Qt::white, qMax(2, height / 60), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(hub, hub + QPointF(std::sin(turn), -std::cos(turn)) * length);
}

QImage MediaPicture::frame(int loopFrame) const
{
    const MediaEncoding &encoding = m_source.encoding;
    const int width = m_background.width();
    const int height = m_background.height();
    const int second = (loopFrame / encoding.framesPerSecond) % encoding.loopSeconds;
    const double phase = double(loopFrame % encoding.loopFrames()) / encoding.loopFrames();
    QImage image = m_background.copy();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_source.fisheye) {
        paintFisheyeFrame(painter, loopFrame, second);
        painter.setRenderHint(QPainter::Antialiasing, false);
        BlockStrip::paint(painter, image.size(),
                          BlockStripCode{m_source.deviceIndex, m_source.channel, m_source.stream, second});
        painter.end();
        return image;
    }

    // Moving detail: a disc crossing the picture once per loop and a hand
    // turning once per second.
    const double radius = height / 10.0;
    const QPointF disc(radius + phase * (width - 2 * radius),
                       height * 0.55 + std::sin(phase * 8 * M_PI) * height * 0.1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 210, 40));
    painter.drawEllipse(disc, radius, radius);
    const double turn = 2 * M_PI * (loopFrame % encoding.framesPerSecond) / encoding.framesPerSecond;
    const QPointF hub(width * 0.8, height * 0.35);
    painter.setPen(QPen(Qt::white, qMax(2, height / 60), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(hub, hub + QPointF(std::sin(turn), -std::cos(turn)) * height * 0.15);

    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(qMax(8, height / 4));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(width / 30, height * 35 / 100, width / 2, height * 3 / 10), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("%1").arg(second, 2, 10, QLatin1Char('0')));

    painter.setRenderHint(QPainter::Antialiasing, false);
    BlockStrip::paint(painter, image.size(),
                      BlockStripCode{m_source.deviceIndex, m_source.channel, m_source.stream, second});
    painter.end();
    return image;
}

#include "mediapicture.h"

#include "blockstrip.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

MediaPicture::MediaPicture(const MediaSource &source)
    : m_source(source)
    , m_background(source.encoding.width, source.encoding.height, QImage::Format_RGB32)
{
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

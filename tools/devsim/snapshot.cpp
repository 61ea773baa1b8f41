/*
 * Paints a 640 by 360 picture in memory and returns it encoded as a JPEG at quality 80. The
 * background comes first and the three texts are drawn over it, sharing one font object that has
 * to be set on the painter again after each change, since the painter keeps its own copy.
 */
#include "snapshot.h"

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

QByteArray renderSnapshotJpeg(const QString &deviceName, int channel, const QDateTime &time)
{
    QImage image(640, 360, QImage::Format_RGB32);
    QPainter painter(&image);
    // Each channel gets its own hue, so neighbouring cells differ at a glance.
    const QColor base = QColor::fromHsv((channel * 47) % 360, 140, 150);
    QLinearGradient gradient(0, 0, 0, image.height());
    gradient.setColorAt(0, base.lighter(130));
    gradient.setColorAt(1, base.darker(180));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(34);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(20, 40, 600, 60), Qt::AlignLeft | Qt::AlignVCenter, deviceName);
    font.setPixelSize(56);
    painter.setFont(font);
    // The channel counts from 0 but is shown from 1 with two digits: channel 0 reads CH01, channel
    // 11 reads CH12.
    painter.drawText(QRect(20, 120, 600, 90), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("CH%1").arg(channel + 1, 2, 10, QLatin1Char('0')));
    font.setPixelSize(26);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(20, 260, 600, 60), Qt::AlignLeft | Qt::AlignVCenter,
                     time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

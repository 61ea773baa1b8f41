/*
 * Paints a bar in three layers, ground, filled share and division lines, so the lines stay visible
 * over the fill. A new value schedules a repaint; new limits are only stored and show at the next
 * one.
 */
#include "app/myprogressbar1.h"

#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QLinearGradient>
#include <QPainter>

myProgressBar1::myProgressBar1(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("myProgressBar1"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(70, 8);
}

void myProgressBar1::setValue(double value)
{
    m_value = value;
    update();
}

void myProgressBar1::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    QColor ground(80, 183, 250);
    if (Brands::redStyle())
        ground = QColor(190, 42, 66);
    else if (Brands::greenColours())
        ground = QColor(141, 217, 175);
    else if (Brands::darkStyle())
        ground = QColor(65, 67, 69);
    else if (Brands::orangeStyle())
        ground = QColor(135, 135, 135);
    painter.setPen(Qt::NoPen);
    painter.fillRect(rect(), ground);

    const double span = m_maximum - m_minimum;
    // An empty or reversed range draws no fill, so the division below never sees a zero span. From
    // 0 to 100, the value 50 fills 70 / 100 * 50 = 35 pixels.
    if (span > 0) {
        const QColor fill(255, 210, 55);
        QLinearGradient gradient(0, 0, width(), 0);
        gradient.setColorAt(0, fill);
        gradient.setColorAt(0.5, fill);
        gradient.setColorAt(1, fill);
        painter.fillRect(QRectF(0, 0, width() / span * m_value, height()), gradient);
    }

    QPen pen(Qt::black);
    pen.setCosmetic(true);
    painter.setPen(pen);
    // At least 1, so that x advances and the loop ends even on a bar under 10 pixels wide. Width
    // 70 gives lines at 7, 14 and so on.
    const int step = qMax(1, width() / 10);
    int x = step;
    do {
        painter.drawLine(x, 0, x, height());
        x += step;
    } while (x <= width());
}

#include "widgets/charts/statisticschart.h"

#include <qwt_painter.h>
#include <qwt_text.h>

#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <limits>

// ------------------------------------------------------------ ChartAxisScale

ChartAxisScale chartAxisScale(qint64 largest)
{
    qint64 m = std::max<qint64>(largest, 0);
    qint64 power = 1;
    while (m > 100) {
        m /= 10;
        power *= 10;
    }
    qint64 steps = 1;
    qint64 top = 1;
    if (m >= 1 && m <= 20) {
        steps = m / 2 + 2;
        top = steps * 2 * power;
    } else if (m >= 21 && m <= 50) {
        steps = m / 5 + 2;
        top = steps * 5 * power;
    } else if (m >= 51) {
        steps = m / 10 + 2;
        top = steps * 10 * power;
    }
    ChartAxisScale scale;
    // A count near the int limit would round past it: the axis stops there.
    scale.top = int(std::min<qint64>(top, std::numeric_limits<int>::max()));
    scale.steps = int(steps);
    if (scale.top <= scale.steps)
        scale.top = scale.steps;
    scale.step = scale.top / scale.steps;
    return scale;
}

// ------------------------------------------------------------ DistroScaleDraw

DistroScaleDraw::DistroScaleDraw(const QStringList &labels)
    : m_labels(labels)
{
    setTickLength(QwtScaleDiv::MinorTick, 0);
    setTickLength(QwtScaleDiv::MediumTick, 0);
    setTickLength(QwtScaleDiv::MajorTick, 0);
    enableComponent(QwtAbstractScaleDraw::Backbone, false);
    setLabelRotation(0);
    setLabelAlignment(Qt::AlignVCenter);
}

DistroScaleDraw::~DistroScaleDraw() = default;

int DistroScaleDraw::labelIndex(double value, int labelCount)
{
    // floor(x + 0.5): halves go up on both sides of 0 (-0.5 reads 0).
    const double rounded = std::floor(value + 0.5);
    if (!(rounded >= 0) || rounded >= labelCount)
        return -1;
    return int(rounded);
}

QwtText DistroScaleDraw::label(double value) const
{
    const int index = labelIndex(value, m_labels.size());
    if (index < 0)
        return QwtText();
    return QwtText(m_labels.at(index));
}

// ------------------------------------------------------------ selfColumnSymbol

selfColumnSymbol::selfColumnSymbol(const QColor &color, int value)
    : QwtColumnSymbol(QwtColumnSymbol::NoStyle)
    , m_color(color)
    , m_value(value)
{
    setLineWidth(0);
    setFrameStyle(QwtColumnSymbol::Plain);
    setPalette(QPalette(color));
    setStyle(QwtColumnSymbol::Box);
}

selfColumnSymbol::selfColumnSymbol(int, int value, const QColor &color)
    : selfColumnSymbol(color, value)
{
}

selfColumnSymbol::~selfColumnSymbol() = default;

QRect selfColumnSymbol::textRect(const QRectF &bar)
{
    QRect text(int(bar.left()), int(bar.top() - 13), int(bar.width() + 4), 10);
    if (text.width() < 50) {
        text.moveLeft(text.left() - (25 - text.width() / 2));
        text.setWidth(50);
    }
    return text;
}

void selfColumnSymbol::draw(QPainter *painter, const QwtColumnRect &rect) const
{
    painter->save();
    drawBox(painter, rect);
    const QRect text = textRect(rect.toRect());
    painter->setPen(QColor(0, 0, 0));
    painter->setBrush(QBrush(QColor(0, 0, 0), Qt::SolidPattern));
    if (m_value != 0)
        painter->drawText(text, Qt::AlignHCenter | Qt::AlignBottom, QString::number(m_value));
    painter->restore();
}

// ------------------------------------------------------------ selfMultiBarChart

selfMultiBarChart::selfMultiBarChart(const QString &title)
    : QwtPlotMultiBarChart(title)
{
}

selfMultiBarChart::~selfMultiBarChart() = default;

QwtColumnSymbol *selfMultiBarChart::specialSymbol(int sampleIndex, int valueIndex) const
{
    const QColor color = valueIndex >= 0 && valueIndex < m_colors.size() ? m_colors.at(valueIndex)
                                                                         : QColor(240, 240, 240);
    // The copy is the owner's: a pair it does not hold reads 0 rather than
    // whatever lies past its end.
    int value = 0;
    if (sampleIndex >= 0 && sampleIndex < m_values.size()) {
        const QVector<double> &sample = m_values.at(sampleIndex);
        if (valueIndex >= 0 && valueIndex < sample.size()) {
            const double v = sample.at(valueIndex);
            if (v > -2147483648.0 && v < 2147483648.0)
                value = int(v);
        }
    }
    return new selfColumnSymbol(color, value);
}

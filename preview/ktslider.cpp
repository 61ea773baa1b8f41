#include "preview/ktslider.h"

#include <QMouseEvent>

#include <cmath>

std::optional<int> ktSliderPercent(int x, int width)
{
    if (width <= 0)
        return std::nullopt;
    const int percent = int(std::trunc(float(x * 100.0 / width) + 0.5f));
    return qBound(0, percent, 100);
}

ktSlider::ktSlider(QWidget *parent)
    : QSlider(parent)
{
}

void ktSlider::mouseReleaseEvent(QMouseEvent *event)
{
    // The base release handling is left out on purpose: the page seeks to the
    // reported position and moves the handle itself.
    if (const std::optional<int> percent = ktSliderPercent(event->pos().x(), width()))
        emit sliderClickSig(*percent);
}

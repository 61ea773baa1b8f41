#pragma once

#include <QSlider>

#include <optional>

// The percentage (0 to 100) of a release at x on a slider width pixels wide:
// x * 100 / width rounded half up, clamped to the slider's ends. A slider
// without width has no position to report.
std::optional<int> ktSliderPercent(int x, int width);

// A slider that reports where the mouse was released, as a percentage of its
// width, with sliderClickSig; the instant playback seeks with it.
class ktSlider : public QSlider
{
    Q_OBJECT

public:
    explicit ktSlider(QWidget *parent = nullptr);

signals:
    void sliderClickSig(int percent);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

/*
 * Remembers what the live page sets for the current channel, for the inline getters to read back.
 * The setters only store values: they repaint nothing, emit no signal and touch no child widget.
 */
#include "preview/ptzcontrolwidget.h"

PTZControlWidget::PTZControlWidget(QWidget *parent)
    : QWidget(parent)
{
}

void PTZControlWidget::setControlsVisible(bool visible)
{
    m_controlsVisible = visible;
}

void PTZControlWidget::setUtcProtocolVisible(bool visible)
{
    m_utcProtocolVisible = visible;
}

void PTZControlWidget::setAfModeDisabled(bool disabled)
{
    m_afModeDisabled = disabled;
}

void PTZControlWidget::setPtzEnabled(bool enabled)
{
    m_ptzEnabled = enabled;
}

void PTZControlWidget::setCruiseTimeRange(bool ipc)
{
    m_cruiseTimeMinimum = ipc ? 5 : 1;
    m_cruiseTimeMaximum = ipc ? 240 : 255;
}

void PTZControlWidget::setCruisePointTimes(const QMap<int, int> &times)
{
    m_cruisePointTimes = times;
}

void PTZControlWidget::applyLensSettings(const QJsonObject &settings)
{
    m_lensSettings = settings;
}

void PTZControlWidget::applyPtzCapabilities(const QJsonObject &) {}
void PTZControlWidget::markPresetSet(int) {}
void PTZControlWidget::markPresetCleared(int) {}
void PTZControlWidget::setCruiseRunning(bool) {}
// Writes the same flag as setPtzEnabled, inverted, so the later of the two calls wins: disabled
// true makes ptzEnabled() return false.
void PTZControlWidget::setControlsDisabled(bool disabled)
{
    m_ptzEnabled = !disabled;
}
void PTZControlWidget::hidePresetArea() {}

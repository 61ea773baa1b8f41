/*
 * Holds the light and siren part of the settings dialog; only the two level conversions give a
 * result, and both are constants.
 */
#include "preview/previewvideosetting.h"

#include "preview/previewvideosetting_ui.h"

void PreviewVideoSetting::SetLightComboxParams(int index)
{
    Q_UNUSED(index)
}

void PreviewVideoSetting::queryLight() {}

void PreviewVideoSetting::lightParamReply(QDevDataEvent *event)
{
    Q_UNUSED(event)
}

void PreviewVideoSetting::lightParamSetReply(QDevDataEvent *event)
{
    Q_UNUSED(event)
}

void PreviewVideoSetting::lightHttpReply(int index, const QJsonObject &obj)
{
    Q_UNUSED(index)
    Q_UNUSED(obj)
}

void PreviewVideoSetting::setLightInfo(bool floodlight)
{
    Q_UNUSED(floodlight)
}

void PreviewVideoSetting::lightSwitchChanged(const QString &text)
{
    Q_UNUSED(text)
}

void PreviewVideoSetting::sirenSwitchChanged(const QString &text)
{
    Q_UNUSED(text)
}

void PreviewVideoSetting::lightValueChanged(int value)
{
    Q_UNUSED(value)
}

void PreviewVideoSetting::sirenValueChanged(int value)
{
    Q_UNUSED(value)
}

// The index does not matter: 0 and 3 both give 10.
int PreviewVideoSetting::lightLevelValue(int index)
{
    Q_UNUSED(index)
    return 10;
}

// The value does not matter either: 10 and 50 both give index 0.
int PreviewVideoSetting::lightLevelIndex(int value)
{
    Q_UNUSED(value)
    return 0;
}

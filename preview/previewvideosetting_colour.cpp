/*
 * Holds the colour part of the settings dialog; its handlers accept requests and replies without
 * changing any dialog state.
 */
#include "preview/previewvideosetting.h"

#include "preview/previewvideosetting_ui.h"

void PreviewVideoSetting::SetColor() {}

void PreviewVideoSetting::SetBrightness() {}

void PreviewVideoSetting::SetContrast() {}

void PreviewVideoSetting::SetSaturation() {}

void PreviewVideoSetting::SetDefault() {}

void PreviewVideoSetting::queryColour() {}

void PreviewVideoSetting::colourParamReply(QDevDataEvent *event)
{
    Q_UNUSED(event)
}

void PreviewVideoSetting::colourParamSetReply(QDevDataEvent *event)
{
    Q_UNUSED(event)
}

void PreviewVideoSetting::colourHttpReply(int index, const QJsonObject &obj)
{
    Q_UNUSED(index)
    Q_UNUSED(obj)
}

// Returns false for every object, including an empty one, so a caller is told each time that no
// values were applied.
bool PreviewVideoSetting::applyColourValues(const QJsonObject &channelInfo)
{
    Q_UNUSED(channelInfo)
    return false;
}

void PreviewVideoSetting::colourChanged(int key, QSlider *slider)
{
    Q_UNUSED(key)
    Q_UNUSED(slider)
}

/*
 * Holds the on-screen text part of the settings dialog; its working code is a byte limit for text
 * and a pair of point conversions.
 */
#include "preview/previewvideosetting.h"

#include "preview/previewvideosetting_ui.h"

#include <QPoint>

void PreviewVideoSetting::setLiveInfo() {}

void PreviewVideoSetting::modifyDataFormat(int index)
{
    Q_UNUSED(index)
}

void PreviewVideoSetting::modifyTimeFormat(int index)
{
    Q_UNUSED(index)
}

void PreviewVideoSetting::modifyChannelName(QString Name)
{
    Q_UNUSED(Name)
}

void PreviewVideoSetting::analyzeLiveChannelInfo(QJsonObject obj, int res)
{
    Q_UNUSED(obj)
    Q_UNUSED(res)
}

void PreviewVideoSetting::analyzeLiveRes(QJsonObject obj, int res)
{
    Q_UNUSED(obj)
    Q_UNUSED(res)
}

void PreviewVideoSetting::queryOsd() {}

void PreviewVideoSetting::osdParamReply(QDevDataEvent *event)
{
    Q_UNUSED(event)
}

void PreviewVideoSetting::osdParamSetReply(QDevDataEvent *event)
{
    Q_UNUSED(event)
}

void PreviewVideoSetting::syncNameClicked() {}

void PreviewVideoSetting::localNameClicked() {}

// The limit counts UTF-8 bytes, not characters: "abcdef" with 4 gives "abcd", and a shorter text
// comes back whole.
QByteArray PreviewVideoSetting::utf8Within(const QString &text, int maxBytes)
{
    return text.toUtf8().left(maxBytes);
}

// Currently one to one with toPixel: (12, 30) stays (12, 30) both ways.
QPoint PreviewVideoSetting::toDevice(const QPoint &pixel) const
{
    return pixel;
}

QPoint PreviewVideoSetting::toPixel(const QPoint &device) const
{
    return device;
}

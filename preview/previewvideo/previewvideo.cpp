#include "preview/previewvideo/previewvideo.h"

#include "preview/previewvideo/videoscreen.h"

#include "comm/deviceiteminfo.h"

#include <QEvent>
#include <QTimer>

struct PreviewVideo::OverlaySnapshot
{
};

PreviewVideo::PreviewVideo(PreviewVideoFrame *frame, QWidget *parent)
    : QWidget(parent)
    , m_pVideoScreen(new VideoScreen(this))
    , m_pFrame(frame)
{
}

PreviewVideo::~PreviewVideo() = default;

DeviceIteminfo *PreviewVideo::session() const { return m_pDevInfo.data(); }

void PreviewVideo::attachChannel(ktChannelData *channel) { Q_UNUSED(channel) }
void PreviewVideo::startStream() {}
void PreviewVideo::switchStreamType(int type) { Q_UNUSED(type) }
void PreviewVideo::endPreview(bool pause) { Q_UNUSED(pause) }
void PreviewVideo::suspendStream() {}
void PreviewVideo::setAlarmState(int alarmType, bool active) { Q_UNUSED(alarmType) Q_UNUSED(active) }
void PreviewVideo::hideAlarmIcons() {}
void PreviewVideo::showAlarmIcons(bool hidden) { Q_UNUSED(hidden) }
void PreviewVideo::bindChannel(ktChannelData *channel) { Q_UNUSED(channel) }
void PreviewVideo::openPopStream() {}
void PreviewVideo::closeStream() {}
void PreviewVideo::openSound() {}
void PreviewVideo::closeSound() {}
void PreviewVideo::toggleSound() {}
void PreviewVideo::setSound(bool on) { Q_UNUSED(on) }
void PreviewVideo::clearSoundFlag() {}
void PreviewVideo::setSoundVolume(int volume) { Q_UNUSED(volume) }
QRect PreviewVideo::alarmIconRect() const { return {}; }
int PreviewVideo::mainStreamCount() { return 0; }
int PreviewVideo::alarmPictureIndex(int alarmType) { Q_UNUSED(alarmType) return -1; }
void PreviewVideo::previewDrawCallback(void *user) { Q_UNUSED(user) }
void PreviewVideo::setStreamPictureSource(std::function<QByteArray(bool)> source) { Q_UNUSED(source) }
void PreviewVideo::setTimerIntervals(int relayLimitMs, int alarmDisplayMs) { Q_UNUSED(relayLimitMs) Q_UNUSED(alarmDisplayMs) }
void PreviewVideo::stopPreview() {}
void PreviewVideo::stopStream(qulonglong devID, int chNo) { Q_UNUSED(devID) Q_UNUSED(chNo) }
void PreviewVideo::videoLostForVideoScreen(bool bVlost) { Q_UNUSED(bVlost) }
void PreviewVideo::resetAlarmTimer() {}
void PreviewVideo::drawHddAlarmPic(int level) { Q_UNUSED(level) }
void PreviewVideo::stopPopStream(qulonglong devID, int chNo) { Q_UNUSED(devID) Q_UNUSED(chNo) }
bool PreviewVideo::eventFilter(QObject *watched, QEvent *event) { return QWidget::eventFilter(watched, event); }
void PreviewVideo::customEvent(QEvent *event) { Q_UNUSED(event) }

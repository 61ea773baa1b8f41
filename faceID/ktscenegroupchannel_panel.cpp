#include "faceID/ktscenegroupchannel.h"

#include "comm/deviceiteminfo.h"
#include "faceID/faceoperateobj.h"

#include <QResizeEvent>

void ktSceneGroupChannel::applyDayStatistics(const QJsonObject &) {}
void ktSceneGroupChannel::setAdvertisingImages(const QMap<QString, QByteArray> &) {}
void ktSceneGroupChannel::fillStatisticsTable() {}
void ktSceneGroupChannel::applyCounterPanelStyle() {}
void ktSceneGroupChannel::setnumber(displayNumbar *) {}
void ktSceneGroupChannel::onClickedAdvertising() {}
void ktSceneGroupChannel::ImageConfigChangeSlot(bool, bool, int) {}
bool ktSceneGroupChannel::eventFilter(QObject *watched, QEvent *event) { return QWidget::eventFilter(watched, event); }
void ktSceneGroupChannel::resizeEvent(QResizeEvent *event) { QWidget::resizeEvent(event); }

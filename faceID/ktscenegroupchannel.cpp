#include "faceID/ktscenegroupchannel.h"

#include "comm/deviceiteminfo.h"
#include "faceID/faceoperateobj.h"
#include "preview/ktvideoscreenlayoutmenu.h"

#include <QKeyEvent>

struct ktSceneGroupChannel::Records {
};

ktSceneGroupChannel::ktSceneGroupChannel(QWidget *parent)
    : QWidget(parent), m_records(new Records)
{
    resize(809, 605);
}

ktSceneGroupChannel::~ktSceneGroupChannel() = default;

void ktSceneGroupChannel::setDevice(DeviceIteminfo *device) { m_device = device; }
DeviceIteminfo *ktSceneGroupChannel::device() const { return m_device.data(); }
void ktSceneGroupChannel::deviceDeleted(qulonglong) {}
void ktSceneGroupChannel::setMode(int) {}
int ktSceneGroupChannel::mode() const { return 0; }
void ktSceneGroupChannel::setOverlaysVisible(bool) {}
void ktSceneGroupChannel::setToolsVisible(bool) {}
void ktSceneGroupChannel::applyRealTimeReply(const QJsonObject &, bool) {}
void ktSceneGroupChannel::analyseGroupEmapCCScenario(const QJsonObject &) {}
void ktSceneGroupChannel::showGroup(qint64) {}
void ktSceneGroupChannel::getCCGroupEmap() {}
qint64 ktSceneGroupChannel::currentGroupId() const { return -1; }
void ktSceneGroupChannel::showLayoutMenu() {}
void ktSceneGroupChannel::switchScreenLayout(int) {}
void ktSceneGroupChannel::windowBaseMoveRes() {}
void ktSceneGroupChannel::analyseAppealobj(QJsonObject) {}
void ktSceneGroupChannel::changeCurGroup(int) {}
void ktSceneGroupChannel::SetCCGroupEmap() {}
void ktSceneGroupChannel::onShowInfoClicked() {}
void ktSceneGroupChannel::onClearAllClicked() {}
void ktSceneGroupChannel::onClearOneClicked() {}
void ktSceneGroupChannel::keyReleaseEvent(QKeyEvent *event) { QWidget::keyReleaseEvent(event); }

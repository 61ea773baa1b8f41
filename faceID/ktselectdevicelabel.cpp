#include "faceID/ktselectdevicelabel.h"

#include "comm/deviceiteminfo.h"
#include "widgets/ktpopmenuwidget.h"

ktSelectDeviceLabel::ktSelectDeviceLabel(QWidget *parent)
    : QLabel(parent)
{
    menu = new ktPopMenuWidget(this);
}

ktSelectDeviceLabel::~ktSelectDeviceLabel() = default;

void ktSelectDeviceLabel::selectSavedDevice() {}

bool ktSelectDeviceLabel::isListed(const DeviceIteminfo *device)
{
    return device != nullptr && device->SupportFaceOP && !device->faceGroups.isEmpty() && device->isOnline();
}

DeviceIteminfo *ktSelectDeviceLabel::currentDev() const { return nullptr; }
void ktSelectDeviceLabel::actionTriggered() {}
void ktSelectDeviceLabel::updataDevLogin() {}
void ktSelectDeviceLabel::mousePressEvent(QMouseEvent *) {}
void ktSelectDeviceLabel::enterEvent(QEvent *) {}
void ktSelectDeviceLabel::leaveEvent(QEvent *) {}
void ktSelectDeviceLabel::fillMenu() {}
void ktSelectDeviceLabel::clearMenu() {}
DeviceIteminfo *ktSelectDeviceLabel::deviceOf(const QAction *) const { return nullptr; }

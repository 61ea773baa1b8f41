#include "switch/ktremoteswitchsetting.h"

#include "comm/deviceiteminfo.h"

#include <QLabel>
#include <QVBoxLayout>

ktRemoteSwitchSetting::ktRemoteSwitchSetting(DeviceIteminfo *device, QWidget *parent)
    : Widget_DialogBase(parent)
    , m_device(device)
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    auto *layout = new QVBoxLayout(this);
    m_deviceLabel = new QLabel(this);
    m_deviceLabel->setObjectName(QStringLiteral("m_deviceLabel"));
    if (device != nullptr)
        m_deviceLabel->setText(QStringLiteral("%1 (%2)").arg(device->Name, device->Address));
    layout->addWidget(m_deviceLabel);
    resize(600, 400);
}

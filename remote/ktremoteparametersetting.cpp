#include "remote/ktremoteparametersetting.h"

#include "comm/deviceiteminfo.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

ktRemoteParameterSetting::ktRemoteParameterSetting(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ktRemoteParameterSetting"));
    auto *layout = new QVBoxLayout(this);
    m_deviceLabel = new QLabel(this);
    m_deviceLabel->setObjectName(QStringLiteral("m_deviceLabel"));
    layout->addWidget(m_deviceLabel);
    resize(800, 600);
}

void ktRemoteParameterSetting::setDevice(DeviceIteminfo *device)
{
    m_device = device;
    m_deviceLabel->setText(deviceText());
    setWindowTitle(deviceText());
}

QString ktRemoteParameterSetting::deviceText() const
{
    if (m_device == nullptr)
        return QString();
    return QStringLiteral("%1 (%2:%3)").arg(m_device->Name, m_device->Address).arg(m_device->Port);
}

void ktRemoteParameterSetting::closeEvent(QCloseEvent *event)
{
    emit onvifParamClose();
    QWidget::closeEvent(event);
}

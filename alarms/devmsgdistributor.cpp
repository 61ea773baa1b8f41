#include "alarms/devmsgdistributor.h"

#include <QTimer>

DevMsgDistributor::DevMsgDistributor(QObject *parent)
    : QObject(parent)
{
    m_drainTimer = new QTimer(this);
    m_drainTimer->setInterval(500);
    m_drainTimer->start();
}

DevMsgDistributor::~DevMsgDistributor() = default;

void DevMsgDistributor::stopTimer()
{
    if (!m_drainTimer)
        return;
    m_drainTimer->stop();
    delete m_drainTimer;
    m_drainTimer = nullptr;
}

void DevMsgDistributor::setAlarmPopup(int on)
{
    m_alarmPopup = on;
}

void DevMsgDistributor::setAlarmSoundEnabled(bool on)
{
    m_alarmSound = on;
}

bool DevMsgDistributor::isDraining() const
{
    return m_drainTimer && m_drainTimer->isActive();
}

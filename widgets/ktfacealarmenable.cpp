#include "widgets/ktfacealarmenable.h"

#include "widgets/ktalarmconfigbtn.h"

#include <QHBoxLayout>

ktFaceAlarmEnable::ktFaceAlarmEnable(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    m_switch = new KTAlarmConfigBtn(this);
    layout->addWidget(m_switch);
    connect(m_switch, &KTAlarmConfigBtn::statusChange, this,
            [this](bool on) { emit EnableStatusChanged(on ? 1 : 0); });
}

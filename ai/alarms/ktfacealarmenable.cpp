#include "ai/alarms/ktfacealarmenable.h"

#include "widgets/buttons/ktalarmconfigbtn.h"

#include <QHBoxLayout>

ktFaceAlarmEnable::ktFaceAlarmEnable(QWidget *parent)
    : QWidget(parent)
{
    // A cell editor fills its cell: no margins, the switch in the middle.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_switch = new KTAlarmConfigBtn(this);
    layout->addWidget(m_switch, 0, Qt::AlignCenter);
    connect(m_switch, &KTAlarmConfigBtn::statusChange, this,
            [this](bool on) { emit EnableStatusChanged(on ? 1 : 0); });
}

#include "alarms/dialog_alarm.h"

#include <QGridLayout>
#include <QLabel>

namespace DialogAlarm {

Dialog_Alarm *&current()
{
    static Dialog_Alarm *dialog = nullptr;
    return dialog;
}

} // namespace DialogAlarm

Dialog_Alarm::Dialog_Alarm(QString title, QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Dialog_Alarm"));
    setFixedSize(252, 32);
    auto *layout = new QGridLayout(this);
    layout->setObjectName(QStringLiteral("gridLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("m_pTitleBar"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(QStringLiteral("background: #e43333;color: white;"));
    m_title->setText(title);
    layout->addWidget(m_title, 0, 0);
    DialogAlarm::current() = this;
}

Dialog_Alarm::~Dialog_Alarm()
{
    if (DialogAlarm::current() == this)
        DialogAlarm::current() = nullptr;
}

Dialog_Alarm *Dialog_Alarm::instance()
{
    return DialogAlarm::current();
}

void Dialog_Alarm::appendAlarm(const UrgentAlarmRecord &record)
{
    for (int i = m_pending.size() - 1; i >= 0; --i) {
        const UrgentAlarmRecord &entry = m_pending.at(i);
        if (entry.deviceName == record.deviceName && entry.kind == record.kind)
            m_pending.removeAt(i);
    }
    m_pending.append(record);
}

void Dialog_Alarm::closeDialog()
{
    m_pending.clear();
    hide();
}

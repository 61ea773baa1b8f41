#include "alarms/dialog_alarm.h"

#include "alarms/alarmlistdialog.h"
#include "alarms/dialog_alarmbar.h"
#include "core/languagetable.h"
#include "widgets/dialog_base.h"

#include <QGridLayout>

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
    m_layout = new QGridLayout(this);
    m_layout->setObjectName(QStringLiteral("gridLayout"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_bar = new Dialog_AlarmBar(this);
    m_bar->setObjectName(QStringLiteral("m_pTitleBar"));
    m_layout->addWidget(m_bar, 0, 0);
    connect(m_bar, &Dialog_AlarmBar::closeRequest, this, &Dialog_Alarm::closeDialog);
    connect(m_bar, &Dialog_AlarmBar::ViewAlarm, this, &Dialog_Alarm::openAlarmlist);
    m_bar->setTitle(title);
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

void Dialog_Alarm::openAlarmlist()
{
    hide();
    const QList<UrgentAlarmRecord> shown = m_pending;
    auto *list = new AlarmListDialog(nullptr);
    list->setAlarms(shown);
    Dialog_Base dialog(list, LanguageTable::text(1), nullptr, true, 1);
    dialog.activateWindow();
    dialog.raise();
    // Alarms that came in while the list was open stay pending.
    if (dialog.exec() == ResultCancelled) {
        for (int i = 0; i < shown.size() && !m_pending.isEmpty(); ++i)
            m_pending.removeFirst();
    }
}

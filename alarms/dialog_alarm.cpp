/*
 * Keeps the pending urgent alarms behind a small bar and turns the bar's two signals into
 * forgetting them all or listing them. appendAlarm gives each alarm a rising serial, and
 * openAlarmlist uses the serials to remove exactly the alarms the user was shown.
 */
#include "alarms/dialog_alarm.h"

#include "alarms/alarmlistdialog.h"
#include "alarms/dialog_alarmbar.h"
#include "core/languagetable.h"
#include "widgets/dialogs/dialog_base.h"

#include <QGridLayout>
#include <QSet>

namespace DialogAlarm {

// Returns a reference so that the constructor and destructor can set the pointer themselves.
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
    // If a newer pop-up has registered itself meanwhile, its entry must stay.
    if (DialogAlarm::current() == this)
        DialogAlarm::current() = nullptr;
}

Dialog_Alarm *Dialog_Alarm::instance()
{
    return DialogAlarm::current();
}

QList<UrgentAlarmRecord> Dialog_Alarm::pendingAlarms() const
{
    QList<UrgentAlarmRecord> records;
    records.reserve(m_pending.size());
    for (const PendingAlarm &pending : m_pending)
        records.append(pending.record);
    return records;
}

void Dialog_Alarm::appendAlarm(const UrgentAlarmRecord &record)
{
    // Runs backwards so that a removal does not shift entries still to be checked. With A (serial
    // 1) and B (2) pending, a new A leaves B (2), A (3).
    for (int i = m_pending.size() - 1; i >= 0; --i) {
        const UrgentAlarmRecord &entry = m_pending.at(i).record;
        if (entry.deviceName == record.deviceName && entry.kind == record.kind)
            m_pending.removeAt(i);
    }
    m_pending.append({m_nextSerial++, record});
}

void Dialog_Alarm::closeDialog()
{
    m_pending.clear();
    hide();
}

void Dialog_Alarm::openAlarmlist()
{
    hide();
    // Taken together with the list's contents, before exec starts an event loop in which new
    // alarms can arrive.
    const QList<PendingAlarm> shown = m_pending;
    auto *list = new AlarmListDialog(nullptr);
    list->setAlarms(pendingAlarms());
    Dialog_Base dialog(list, LanguageTable::text(1), nullptr, true, 1);
    dialog.activateWindow();
    dialog.raise();
    // Any other result leaves all alarms pending.
    if (dialog.exec() != ResultCancelled)
        return;
    // An alarm that came while the list was open replaced its older entry
    // and went to the end: only the entries shown are acknowledged, the
    // replacement stays pending even where it took a shown one's device and kind.
    QSet<quint64> shownSerials;
    for (const PendingAlarm &pending : shown)
        shownSerials.insert(pending.serial);
    // If serials 1 and 2 were shown and 3 replaced 1 meanwhile, 2 is removed here and 3 stays.
    for (int i = m_pending.size() - 1; i >= 0; --i) {
        if (shownSerials.contains(m_pending.at(i).serial))
            m_pending.removeAt(i);
    }
}

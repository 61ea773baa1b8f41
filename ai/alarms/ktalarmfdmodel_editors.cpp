/*
 * Builds the dialogs behind the table's icon columns and reads their results back, so that the
 * delegate can work with the base dialog type alone. The delegate creates an editor, connects its
 * save signal and later hands the same pointer back for the result. Each reader checks the
 * concrete type first and answers with an empty value when it does not match.
 */
#include "ai/alarms/ktalarmfdmodel.h"

#include "ai/alarms/ktalarmoutwidget.h"
#include "ai/alarms/ktfdalarmschedulewidget.h"
#include "ai/alarms/ktfdalarmwidget.h"

// The editors the policy table's icon columns open, handed to the delegate.

Widget_DialogBase *ktalarmFDmodel::createLinkageEditor(const QJsonObject &linkage, int channel,
                                                       const QStringList &outputNames)
{
    // Created without a parent, so whoever receives the pointer has to parent or delete it; the
    // same holds for the other two dialogs made here.
    auto *editor = new ktFDAlarmwidget(nullptr);
    editor->setPolicyConfigs(linkage, channel);
    editor->setAlarmOutNames(outputNames);
    return editor;
}

QJsonObject ktalarmFDmodel::linkageResult(Widget_DialogBase *editor)
{
    auto *linkage = qobject_cast<ktFDAlarmwidget *>(editor);
    return linkage != nullptr ? linkage->getPolicyConfigs() : QJsonObject();
}

int ktalarmFDmodel::linkageChannel(Widget_DialogBase *editor)
{
    auto *linkage = qobject_cast<ktFDAlarmwidget *>(editor);
    // Channel 0 is also the answer for an editor of another type, so the number alone does not
    // prove a match.
    return linkage != nullptr ? linkage->currentChannel() : 0;
}

Widget_DialogBase *ktalarmFDmodel::createScheduleEditor(const QJsonObject &linkage, const QString &channel)
{
    auto *editor = new ktFDAlarmSchedulewidget(nullptr);
    editor->setAlarmSchedule(linkage);
    editor->selectChannel(channel);
    return editor;
}

QJsonObject ktalarmFDmodel::scheduleResult(Widget_DialogBase *editor)
{
    auto *schedule = qobject_cast<ktFDAlarmSchedulewidget *>(editor);
    return schedule != nullptr ? schedule->getAlarmSchedule() : QJsonObject();
}

QString ktalarmFDmodel::scheduleChannel(Widget_DialogBase *editor)
{
    auto *schedule = qobject_cast<ktFDAlarmSchedulewidget *>(editor);
    return schedule != nullptr ? schedule->currentChannel() : QString();
}

void ktalarmFDmodel::connectSave(Widget_DialogBase *editor, QObject *context, std::function<void()> onSave)
{
    // The two editors announce a save through different signals, so the type decides which is
    // connected. Passing context ends the connection when that object is destroyed, before onSave
    // could run on it.
    if (auto *linkage = qobject_cast<ktFDAlarmwidget *>(editor))
        connect(linkage, &ktFDAlarmwidget::SendAlarmInfo, context, onSave);
    else if (auto *schedule = qobject_cast<ktFDAlarmSchedulewidget *>(editor))
        connect(schedule, &ktFDAlarmSchedulewidget::saveRequest, context, onSave);
}

Widget_DialogBase *ktalarmFDmodel::createChannelPicker(const QStringList &names, const QStringList &checked)
{
    return new ktAlarmOutWidget(names, checked, false, nullptr);
}

QStringList ktalarmFDmodel::pickedChannels(Widget_DialogBase *picker)
{
    auto *out = qobject_cast<ktAlarmOutWidget *>(picker);
    return out != nullptr ? out->getCheckedAlarmOuts() : QStringList();
}

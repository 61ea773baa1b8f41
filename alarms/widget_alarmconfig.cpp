#include "alarms/widget_alarmconfig.h"

namespace AlarmConfigForm {
struct Form
{
};
} // namespace AlarmConfigForm

Widget_AlarmConfig::Widget_AlarmConfig(QWidget *parent)
    : QFrame(parent)
    , form(new AlarmConfigForm::Form)
{
}

Widget_AlarmConfig::~Widget_AlarmConfig()
{
    delete form;
}

void Widget_AlarmConfig::clearSwitches() {}
bool Widget_AlarmConfig::collectChannelConfig() { return false; }
void Widget_AlarmConfig::applyToCheckedChannels() {}
void Widget_AlarmConfig::sendPushSubscription(DeviceIteminfo *device) { Q_UNUSED(device) }
void Widget_AlarmConfig::startWaitForDialg(const QPoint &centre) { Q_UNUSED(centre) }
void Widget_AlarmConfig::clickTreeItemRes(const QModelIndex &index) { Q_UNUSED(index) }
void Widget_AlarmConfig::SaveAlarmConfig() {}
void Widget_AlarmConfig::CopyChannelConfig() {}
void Widget_AlarmConfig::getAllVVpush() {}
void Widget_AlarmConfig::SelectAll() {}
void Widget_AlarmConfig::checkedSingle() {}
void Widget_AlarmConfig::SearchFilter() {}
void Widget_AlarmConfig::stopWaitForDialg() {}
void Widget_AlarmConfig::setUpWidgets() {}
void Widget_AlarmConfig::setUpTexts() {}
void Widget_AlarmConfig::setUpConnections() {}
void Widget_AlarmConfig::setEditingEnabled(bool enabled) { Q_UNUSED(enabled) }
void Widget_AlarmConfig::showRecords(qulonglong channelId) { Q_UNUSED(channelId) }
void Widget_AlarmConfig::setAllBoxFromSingles() {}
void Widget_AlarmConfig::centreWait() {}
void Widget_AlarmConfig::pushAnswered(DeviceIteminfo *device, const QJsonObject &sent, bool ok)
{
    Q_UNUSED(device) Q_UNUSED(sent) Q_UNUSED(ok)
}

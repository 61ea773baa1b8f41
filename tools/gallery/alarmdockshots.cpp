/*
 * Registers gallery shots of the alarm dock in its collapsed, expanded and tabbed states, and of
 * the urgent alarm bar. Each entry is a lambda that builds a new widget when it is called.
 */
#include "gallery.h"
#include "galleryareas.h"

#include "alarms/alarm_widget.h"
#include "alarms/dialog_alarm.h"
#include "alarms/ktdockwidget.h"
#include "alarms/widget_statusbar.h"
#include "services/alarms/alarm_tablemodel.h"

#include <QStandardItemModel>

namespace alarmDockShots {

// The dock as the main window builds it, at the main window's smallest width.
QWidget *dock(bool collapsed, bool inTab)
{
    auto *statusBar = new Widget_StatusBar(false, collapsed, nullptr);
    auto *frame = new KtDockWidget;
    auto *panel = new alarm_widget(frame);
    frame->setObjectName(QStringLiteral("alarm"));
    frame->setTitleWidget(statusBar);
    frame->setContentWidget(panel);
    // Being in a tab overrides collapsed: dock(true, true) shows the panel and gets the full
    // height of 230, while dock(true, false) hides it and is 30 high.
    panel->setVisible(!collapsed || inTab);
    if (inTab) {
        statusBar->setNormalButtonsVisible(false);
        statusBar->maximised = true;
    }
    frame->setFixedSize(1024, collapsed && !inTab ? 30 : 230);
    return frame;
}

void addRows()
{
    QStandardItemModel *model = alarm_tablemodel::instance()->itemModel();
    // The model is reached through instance() and outlives a single shot, so this check keeps a
    // repeated call from adding the row twice.
    if (model->rowCount() > 0)
        return;
    model->insertRow(0, {new QStandardItem(QStringLiteral("2026-03-02 08:14:55")),
                         new QStandardItem(QStringLiteral("NVR lobby CH3")),
                         new QStandardItem(QStringLiteral("Motion")),
                         new QStandardItem(QStringLiteral("Motion start"))});
}

} // namespace alarmDockShots

void addAlarmDockShots(Gallery &gallery)
{
    gallery.add(QStringLiteral("alarmdock_collapsed"), [] { return alarmDockShots::dock(true, false); });
    gallery.add(QStringLiteral("alarmdock_expanded"), [] {
        // Filled before the dock is built, inside the lambda, so registering the shots leaves the
        // model untouched.
        alarmDockShots::addRows();
        return alarmDockShots::dock(false, false);
    });
    gallery.add(QStringLiteral("alarmdock_in_tab"), [] { return alarmDockShots::dock(true, true); });
    gallery.add(QStringLiteral("urgent_alarm_bar"), [] { return new Dialog_Alarm(QStringLiteral("Urgent alarm")); });
}

#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QString>

class DeviceIteminfo;
class KTEquipmentHeadView;
class QPushButton;
class QTableView;
class ktEventHandlingModel;

// The event page of one switch: its events in the process-wide event model,
// rows checked by their box or all at once from the header, and the checked
// ones removed with "Clear". Shown in a dialog frame from the topology view.
class ktEventHandling : public Widget_DialogBase
{
    Q_OBJECT
public:
    ktEventHandling(DeviceIteminfo *device, QString name, QWidget *parent);

    DeviceIteminfo *device() const { return m_device; }
    QString name() const { return m_name; }

    QTableView *m_pTableViewEvent = nullptr;
    QPushButton *m_pBtnClear = nullptr;
    KTEquipmentHeadView *m_pHeadView = nullptr;

private:
    DeviceIteminfo *m_device = nullptr;
    QString m_name;
    ktEventHandlingModel *m_model = nullptr;
};

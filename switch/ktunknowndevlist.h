#pragma once

#include "switch/topologyrecords.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QList>

class ktUnknownDevModel;

// The "Display device list" dialog's page: the devices an unknown node
// stands for, in a read-only table.
class ktUnknownDevList : public Widget_DialogBase
{
    Q_OBJECT

public:
    explicit ktUnknownDevList(QList<SwitchPeerDevInfo> devices, QWidget *parent = nullptr);
    ~ktUnknownDevList() override;

    ktUnknownDevModel *model() const { return m_Model; }

private:
    ktUnknownDevModel *m_Model = nullptr;
};

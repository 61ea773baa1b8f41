#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QList>

class QComboBox;
class ktRectItem;

// The "ShowPath" dialog's page: one camera node and one switch node, each
// chosen by its address.
class ktShowPath : public Widget_DialogBase
{
    Q_OBJECT

public:
    explicit ktShowPath(QWidget *parent = nullptr);
    ~ktShowPath() override;

    // Offers the switch (kind 1) and camera (kind 4) nodes among items; may
    // be called several times. Both choices start empty.
    void addItems(QList<ktRectItem *> items);

    // The confirmed choice; null until "Ok" was accepted.
    ktRectItem *m_IpcItem = nullptr;
    ktRectItem *m_SwitchItem = nullptr;

public slots:
    void onOkclicked();
    void onCancelclicked();

private:
    QComboBox *m_IpcChoice = nullptr;
    QComboBox *m_SwitchChoice = nullptr;
    // The nodes offered, in the order added; not owned.
    QList<ktRectItem *> m_IpcNodes;
    QList<ktRectItem *> m_SwitchNodes;
};

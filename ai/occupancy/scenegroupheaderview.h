#pragma once

#include "ai/occupancy/scenemenuheaderview.h"

// Header of the occupancy scene's group table (eight columns): section 2
// opens the enable menu (all on or all off), section 6 the object type menu.
class sceneGroupHeaderView : public SceneMenuHeaderView
{
    Q_OBJECT

public:
    sceneGroupHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);

    QMenu *enableMenu() const { return m_enableMenu; }
    QMenu *typeMenu() const { return m_typeMenu; }
    QAction *enableAction() const { return m_enableAction; }
    QAction *disableAction() const { return m_disableAction; }
    QAction *personAction() const { return m_personAction; }
    QAction *vehicleAction() const { return m_vehicleAction; }

signals:
    void changeEnableStateSig(bool enable);
    // "Person" or "Vehicle".
    void changeTypeSig(QString type);

private:
    QMenu *m_enableMenu = nullptr;
    QMenu *m_typeMenu = nullptr;
    QAction *m_enableAction = nullptr;
    QAction *m_disableAction = nullptr;
    QAction *m_personAction = nullptr;
    QAction *m_vehicleAction = nullptr;
};

#pragma once

#include "ai/occupancy/scenemenuheaderview.h"

// Header of the occupancy scene's channel table (five columns): section 1
// opens the enable menu (all on or all off).
class sceneChannelHeaderView : public SceneMenuHeaderView
{
    Q_OBJECT

public:
    sceneChannelHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);

    QMenu *enableMenu() const { return m_enableMenu; }
    QAction *enableAction() const { return m_enableAction; }
    QAction *disableAction() const { return m_disableAction; }

signals:
    void changeEnableStateSig(bool enable);

private:
    QMenu *m_enableMenu = nullptr;
    QAction *m_enableAction = nullptr;
    QAction *m_disableAction = nullptr;
};

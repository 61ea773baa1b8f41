#include "ai/occupancy/scenegroupheaderview.h"

#include "core/languagetable.h"

#include <QAction>
#include <QMenu>

namespace sceneGroupHeaderTexts {

QStringList titles()
{
    QStringList texts;
    for (int id : {1648, 1674, 1670, 1672, 267, 77, 1629, 1673})
        texts << LanguageTable::text(id);
    return texts;
}

} // namespace sceneGroupHeaderTexts

sceneGroupHeaderView::sceneGroupHeaderView(Qt::Orientation orientation, QWidget *parent)
    : SceneMenuHeaderView(orientation, sceneGroupHeaderTexts::titles(), parent)
{
    m_enableMenu = new QMenu(this);
    m_enableAction = m_enableMenu->addAction(LanguageTable::text(1670));
    m_disableAction = m_enableMenu->addAction(LanguageTable::text(1671));
    m_typeMenu = new QMenu(this);
    m_personAction = m_typeMenu->addAction(LanguageTable::text(1661));
    m_vehicleAction = m_typeMenu->addAction(LanguageTable::text(1007));

    pairChoices(m_enableAction, m_disableAction, [this] { emit changeEnableStateSig(true); },
                [this] { emit changeEnableStateSig(false); });
    pairChoices(m_personAction, m_vehicleAction, [this] { emit changeTypeSig(QStringLiteral("Person")); },
                [this] { emit changeTypeSig(QStringLiteral("Vehicle")); });
    setSectionMenu(2, m_enableMenu);
    setSectionMenu(6, m_typeMenu);
}

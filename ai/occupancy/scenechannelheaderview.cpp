#include "ai/occupancy/scenechannelheaderview.h"

#include "core/languagetable.h"

#include <QAction>
#include <QMenu>

namespace sceneChannelHeaderTexts {

QStringList titles()
{
    QStringList texts;
    for (int id : {1668, 1670, 1672, 1646, 1673})
        texts << LanguageTable::text(id);
    return texts;
}

} // namespace sceneChannelHeaderTexts

sceneChannelHeaderView::sceneChannelHeaderView(Qt::Orientation orientation, QWidget *parent)
    : SceneMenuHeaderView(orientation, sceneChannelHeaderTexts::titles(), parent)
{
    m_enableMenu = new QMenu(this);
    m_enableAction = m_enableMenu->addAction(LanguageTable::text(1670));
    m_disableAction = m_enableMenu->addAction(LanguageTable::text(1671));
    pairChoices(m_enableAction, m_disableAction, [this] { emit changeEnableStateSig(true); },
                [this] { emit changeEnableStateSig(false); });
    setSectionMenu(1, m_enableMenu);
}

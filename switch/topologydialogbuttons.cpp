/*
 * Makes the closing button row of a topology dialog; the dialog has to add the returned row to its
 * layout and connect both buttons itself.
 */
#include "switch/topologydialogbuttons.h"

#include "core/languagetable.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>

TopologyDialogButtons topologyDialogButtons(QWidget *page)
{
    TopologyDialogButtons buttons;
    buttons.row = new QHBoxLayout();
    // The expanding spacer takes up the free width, which keeps both buttons at the right end.
    buttons.row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons.ok = new QPushButton(LanguageTable::text(754), page);
    buttons.ok->setObjectName(QStringLiteral("m_pBtnOk"));
    buttons.ok->setMinimumSize(80, 25);
    buttons.row->addWidget(buttons.ok);
    buttons.cancel = new QPushButton(LanguageTable::text(28), page);
    buttons.cancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    buttons.cancel->setMinimumSize(80, 25);
    buttons.row->addWidget(buttons.cancel);
    return buttons;
}

/*
 * Makes the button row of a switch page and hands it back for the page to place and connect.
 */
#include "switch/switchpagebuttons.h"

#include "core/languagetable.h"

#include <QHBoxLayout>
#include <QPushButton>

SwitchPageButtons switchPageButtons(QWidget *page)
{
    SwitchPageButtons buttons;
    // The row has no parent yet: the page must add it to its own layout.
    buttons.row = new QHBoxLayout();
    buttons.row->addStretch();
    buttons.save = new QPushButton(LanguageTable::text(224), page);
    buttons.refresh = new QPushButton(LanguageTable::text(1342), page);
    buttons.row->addWidget(buttons.save);
    buttons.row->addWidget(buttons.refresh);
    buttons.save->setObjectName(QStringLiteral("tablebtn"));
    buttons.refresh->setObjectName(QStringLiteral("tablebtn"));
    return buttons;
}

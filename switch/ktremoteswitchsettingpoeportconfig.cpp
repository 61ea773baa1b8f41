#include "switch/ktremoteswitchsettingpoeportconfig.h"

#include "switch/ktpoeorlongdistanceconfigmodel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableView>

ktRemoteSwitchSettingPOEportConfig::ktRemoteSwitchSettingPOEportConfig(QWidget *parent)
    : ktPortSwitchPage(parent, ktPOEorLongDistanceConfigModel::PoeType, QStringLiteral("poe_switch"),
                       QStringLiteral("m_pTableViewPOE"))
{
    resize(634, 587);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->addWidget(m_Table, 0, 0);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_LabInfo = new QLabel(this);
    m_LabInfo->setObjectName(QStringLiteral("m_LabInfo"));
    horizontalLayout->addWidget(m_pBtnSave);
    horizontalLayout->addWidget(m_pBtnRefresh);
    horizontalLayout->addWidget(m_LabInfo);
    horizontalLayout->addWidget(m_pLabInfo);
    horizontalLayout->addItem(new QSpacerItem(40, 18, QSizePolicy::Expanding, QSizePolicy::Minimum));
    gridLayout->addLayout(horizontalLayout, 1, 0);
    gridLayout->addItem(new QSpacerItem(20, 263, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
    connectButtons();
}

ktRemoteSwitchSettingPOEportConfig::~ktRemoteSwitchSettingPOEportConfig() = default;

#include "switch/ktremoteswitchsettinglongdistance.h"

#include "switch/ktpoeorlongdistanceconfigmodel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableView>
#include <QVBoxLayout>

ktRemoteSwitchSettingLongDistance::ktRemoteSwitchSettingLongDistance(QWidget *parent)
    : ktPortSwitchPage(parent, ktPOEorLongDistanceConfigModel::LongDistanceType, QStringLiteral("far_switch"),
                       QStringLiteral("m_pTableViewLongDist"))
{
    resize(626, 599);
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->addWidget(m_Table);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addWidget(m_pBtnSave);
    horizontalLayout->addWidget(m_pBtnRefresh);
    horizontalLayout->addWidget(m_pLabInfo);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout);
    verticalLayout->addItem(new QSpacerItem(20, 268, QSizePolicy::Minimum, QSizePolicy::Expanding));
    connectButtons();
}

ktRemoteSwitchSettingLongDistance::~ktRemoteSwitchSettingLongDistance() = default;

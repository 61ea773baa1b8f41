#include "switch/ktremoteswitchsettingattriconfig.h"

#include "core/languagetable.h"
#include "switch/ktpropertyconfigdelegate.h"
#include "switch/ktpropertyconfigmodel.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableView>

namespace {
constexpr int AttriNameColumnWidth = 100;
constexpr int AttriChoiceColumnWidth = 150;

// The width a rate or duplex editor needs to show its longest choice whole in
// the table's style and font; never below the usual column width.
int choiceColumnWidth(QTableView *table)
{
    QComboBox probe(table);
    probe.setFixedHeight(20);
    probe.addItems({QStringLiteral("Self-negotiation"), QStringLiteral("Half duplex"), QStringLiteral("Full duplex")});
    probe.ensurePolished();
    return qMax(AttriChoiceColumnWidth, probe.sizeHint().width());
}
} // namespace

void applySwitchPortTableLook(QTableView *table)
{
    table->verticalHeader()->setVisible(false);
    auto *header = new QHeaderView(Qt::Horizontal, table);
    table->setHorizontalHeader(header);
    header->setStretchLastSection(true);
    table->setFocusPolicy(Qt::NoFocus);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    table->setShowGrid(false);
    table->setMouseTracking(true);
    header->setMouseTracking(true);
}

ktRemoteSwitchSettingAttriConfig::ktRemoteSwitchSettingAttriConfig(QWidget *parent)
    : QWidget(parent)
{
    resize(684, 643);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_pTableViewAttri = new QTableView(this);
    m_pTableViewAttri->setObjectName(QStringLiteral("m_pTableViewAttri"));
    gridLayout->addWidget(m_pTableViewAttri, 0, 0);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pBtnSave = new QPushButton(LanguageTable::text(224), this);
    m_pBtnSave->setMinimumSize(80, 25);
    m_pBtnRefresh = new QPushButton(LanguageTable::text(1342), this);
    m_pBtnRefresh->setMinimumSize(80, 25);
    m_pLabInfo = new QLabel(this);
    m_pLabInfo->setObjectName(QStringLiteral("m_pLabInfo"));
    horizontalLayout->addWidget(m_pBtnSave);
    horizontalLayout->addWidget(m_pBtnRefresh);
    horizontalLayout->addWidget(m_pLabInfo);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    gridLayout->addLayout(horizontalLayout, 1, 0);
    gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
    // The style sheet styles the page buttons by this name.
    m_pBtnSave->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnRefresh->setObjectName(QStringLiteral("tablebtn"));

    m_Model = new ktPropertyConfigModel(this);
    m_Delegate = new ktPropertyConfigDelegate(this);
    m_pTableViewAttri->setModel(m_Model);
    applySwitchPortTableLook(m_pTableViewAttri);
    m_pTableViewAttri->setItemDelegate(m_Delegate);

    connect(m_pBtnSave, &QPushButton::clicked, this, &ktRemoteSwitchSettingAttriConfig::SaveAttriConfigInfo);
    connect(m_pBtnRefresh, &QPushButton::clicked, this, &ktRemoteSwitchSettingAttriConfig::onRefreshClicked);
}

ktRemoteSwitchSettingAttriConfig::~ktRemoteSwitchSettingAttriConfig() = default;

void ktRemoteSwitchSettingAttriConfig::onRefreshClicked()
{
    m_Refreshing = true;
    emit refreshAttriConfig();
}

void ktRemoteSwitchSettingAttriConfig::setPortInfo(const QJsonObject &reply)
{
    if (m_Refreshing) {
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(LanguageTable::text(1987), NoticeKind::Success);
        m_Refreshing = false;
    }
    m_Model->setPortList(ktPropertyConfigModel::portsFromReply(reply));
    for (int row = 0; row < m_Model->rowCount(); ++row) {
        for (int column = 1; column <= 4; ++column)
            m_pTableViewAttri->openPersistentEditor(m_Model->index(row, column));
    }
}

QJsonObject ktRemoteSwitchSettingAttriConfig::portConfigBody() const
{
    return ktPropertyConfigModel::portConfigBody(m_Model->portList());
}

void ktRemoteSwitchSettingAttriConfig::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int width = m_pTableViewAttri->width();
    const int sections = m_pTableViewAttri->horizontalHeader()->count();
    if (sections <= 0)
        return;
    const int choiceWidth = choiceColumnWidth(m_pTableViewAttri);
    for (int column = 0; column < sections; ++column) {
        int columnWidth = (width - AttriNameColumnWidth) / sections;
        if (column == 0)
            columnWidth = AttriNameColumnWidth;
        else if (column == 1 || column == 2)
            columnWidth = choiceWidth;
        m_pTableViewAttri->setColumnWidth(column, columnWidth);
    }
}

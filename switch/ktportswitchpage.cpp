/*
 * Ties a port table's view, model and delegate to Save and Refresh for a subclass that supplies
 * the two actions. A reply enters through setPortInfo, which turns it into rows under the page's
 * key, and portConfigBody turns the edited rows back into JSON. Refresh raises a flag that the
 * next reply clears, so a reply the user asked for shows a notice and other replies are taken in
 * silently.
 */
#include "switch/ktportswitchpage.h"

#include "core/languagetable.h"
#include "switch/ktpoeorlongconfigdelegate.h"
#include "switch/ktpoeorlongdistanceconfigmodel.h"
#include "switch/ktremoteswitchsettingattriconfig.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

ktPortSwitchPage::ktPortSwitchPage(QWidget *parent, int type, const QString &key, const QString &tableName)
    : QWidget(parent)
    , m_Key(key)
{
    m_Table = new QTableView(this);
    m_Table->setObjectName(tableName);
    m_pBtnSave = new QPushButton(LanguageTable::text(224), this);
    m_pBtnSave->setMinimumSize(80, 25);
    m_pBtnRefresh = new QPushButton(LanguageTable::text(1342), this);
    m_pBtnRefresh->setMinimumSize(80, 25);
    m_pLabInfo = new QLabel(this);
    m_pLabInfo->setObjectName(QStringLiteral("m_pLabInfo"));
    // The style sheet styles the page buttons by this name.
    m_pBtnSave->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnRefresh->setObjectName(QStringLiteral("tablebtn"));

    m_Model = new ktPOEorLongDistanceConfigModel(this, type);
    m_Delegate = new ktPOEorLongConfigDelegate(this);
    m_Table->setModel(m_Model);
    applySwitchPortTableLook(m_Table);
    m_Table->setItemDelegate(m_Delegate);
}

ktPortSwitchPage::~ktPortSwitchPage() = default;

void ktPortSwitchPage::connectButtons()
{
    connect(m_pBtnSave, &QPushButton::clicked, this, [this] { saved(); });
    connect(m_pBtnRefresh, &QPushButton::clicked, this, [this] {
        // Set before refreshed() runs, so that even a reply handed over during that call counts as
        // requested.
        m_Refreshing = true;
        refreshed();
    });
}

void ktPortSwitchPage::setPortInfo(const QJsonObject &reply)
{
    if (m_Refreshing) {
        m_Refreshing = false;
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(LanguageTable::text(1987), NoticeKind::Success);
    }
    // The rows must be in the model first: an editor opens on an existing index, and column 1 is
    // the on/off column.
    m_Model->setPortList(ktPOEorLongDistanceConfigModel::portsFromReply(reply, m_Key));
    for (int row = 0; row < m_Model->rowCount(); ++row)
        m_Table->openPersistentEditor(m_Model->index(row, 1));
}

QJsonObject ktPortSwitchPage::portConfigBody() const
{
    return ktPOEorLongDistanceConfigModel::portConfigBody(m_Model->portList(), m_Key);
}

#include "remote/ktremoteparametersettingnetwork.h"

#include "core/languagetable.h"
#include "remote/onvifparamsections.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QLabel *rowLabel(QWidget *parent, const char *name, int textId)
{
    auto *label = new QLabel(LanguageTable::text(textId), parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumSize(180, 24);
    return label;
}

// The page only shows what the device reports (nothing on it is sent
// back), so its fields take no typing.
QLineEdit *rowEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumSize(200, 24);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

ktRemoteParameterSettingNetWork::ktRemoteParameterSettingNetWork(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ktRemoteParameterSettingNetWork"));
    resize(673, 527);

    m_pLabType = rowLabel(this, "m_pLabType", 492);
    m_pComType = new KTXPComboBox(this);
    m_pComType->setObjectName(QStringLiteral("m_pComType"));
    m_pComType->setMinimumSize(200, 24);
    m_pComType->addItem(LanguageTable::text(772));
    m_pComType->addItem(LanguageTable::text(1822));
    // Shows the device's address type; the operator cannot choose one here.
    m_pComType->setEnabled(false);
    m_pLabRTSPPort = rowLabel(this, "m_pLabRTSPPort", 1819);
    m_pLineRTSPPort = rowEdit(this, "m_pLineRTSPPort");
    m_pLabIPAddress = rowLabel(this, "m_pLabIPAddress", 776);
    m_pLineIPAddress = rowEdit(this, "m_pLineIPAddress");
    m_pLabSubnetMask = rowLabel(this, "m_pLabSubnetMask", 779);
    m_pLineSubnetMask = rowEdit(this, "m_pLineSubnetMask");
    m_pLabGateway = rowLabel(this, "m_pLabGateway", 1820);
    m_pLineGateway = rowEdit(this, "m_pLineGateway");
    m_pLabDNS1 = rowLabel(this, "m_pLabDNS1", 1821);
    m_pLineDNS1 = rowEdit(this, "m_pLineDNS1");

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    const QList<QPair<QWidget *, QWidget *>> rows = {
        {m_pLabType, m_pComType},           {m_pLabRTSPPort, m_pLineRTSPPort},
        {m_pLabIPAddress, m_pLineIPAddress}, {m_pLabSubnetMask, m_pLineSubnetMask},
        {m_pLabGateway, m_pLineGateway},     {m_pLabDNS1, m_pLineDNS1},
    };
    for (int row = 0; row < rows.size(); ++row) {
        grid->addWidget(rows.at(row).first, row, 0);
        grid->addWidget(rows.at(row).second, row, 1);
    }
    grid->setColumnStretch(2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 30, 30, 30);
    layout->addLayout(grid);
    layout->addStretch(1);

    connect(m_pComType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ktRemoteParameterSettingNetWork::curTypeChange);
    curTypeChange(m_pComType->currentIndex());
}

ktRemoteParameterSettingNetWork::~ktRemoteParameterSettingNetWork() = default;

void ktRemoteParameterSettingNetWork::setNetworkParam(OnvifNetworkParam *record)
{
    if (record == nullptr)
        return;
    m_networkParam.reset(record);
    // The device layer writes 2 for a static address where this page has
    // 1: whatever is not automatic shows as static.
    m_pComType->setCurrentIndex(record->networkMode == 0 ? 0 : 1);
    // The rule follows the index shown even when it did not change.
    curTypeChange(m_pComType->currentIndex());
    m_pLineRTSPPort->setText(QString::number(record->port));
    m_pLineIPAddress->setText(record->ipAddr);
    m_pLineSubnetMask->setText(record->netMask);
    m_pLineGateway->setText(record->gateway);
    m_pLineDNS1->setText(record->dns1);
}

void ktRemoteParameterSettingNetWork::curTypeChange(int index)
{
    // An automatic address comes from the network: its fields are greyed.
    // A static one is shown plainly, still read-only: this page sends nothing.
    const bool editable = index != 0;
    for (QLineEdit *edit : {m_pLineIPAddress, m_pLineSubnetMask, m_pLineGateway, m_pLineDNS1})
        edit->setEnabled(editable);
    qCDebug(lcOnvifDialog) << "network page: address type" << index << "fields editable" << editable;
}

#include "switch/ktremoteswitchsettingnetwork.h"

#include "core/languagetable.h"
#include "switch/switchpagebuttons.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString NetWanKey = QStringLiteral("wan");
const QString NetPortKey = QStringLiteral("port");
const QString NetPrefixKey = QStringLiteral("ipv6_prefixlen");

} // namespace

ktRemoteSwitchSettingNetWork::ktRemoteSwitchSettingNetWork(QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout();
    auto addRow = [&](int row, const char *caption, const char *labelName, const char *fieldName,
                      bool shown) {
        auto *label = new QLabel(QString::fromLatin1(caption), this);
        label->setObjectName(QString::fromLatin1(labelName));
        auto *field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(fieldName));
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        label->setVisible(shown);
        field->setVisible(shown);
        return field;
    };
    m_pLineIPv4Address = addRow(0, "IPv4 Address", "m_pLabIPv4Address", "m_pLineIPv4Address", true);
    m_pLineMaskAddress = addRow(1, "Mask Address", "m_pLabMaskAddress", "m_pLineMaskAddress", true);
    m_pLineGateway = addRow(3, "Gateway", "m_pLabGateway", "m_pLineGateway", true);
    m_pLineDns1 = addRow(4, "DNS1", "m_pLabDns1", "m_pLineDns1", true);
    m_pLineDns2 = addRow(5, "DNS2", "m_pLabDns2", "m_pLineDns2", true);
    m_pLinePort = addRow(6, "Port", "m_pLabPort", "m_pLinePort", true);
    m_pLinePort->setReadOnly(true);
    // The IPv6 settings are not shown, but every read fills them and every
    // save sends them back, so a save never clears them on the switch.
    m_pLineIpv6Address = addRow(7, "IPv6Address", "m_pLabIpv6Address", "m_pLineIpv6Address", false);
    m_pLineIpv6Prefix = addRow(8, "IPv6Prefix", "m_pLabIpv6Prefix", "m_pLineIpv6Prefix", false);
    m_pLineIpv6Gateway = addRow(9, "IPv6Gateway", "m_pLabIpv6Gateway", "m_pLineIpv6Gateway", false);
    outer->addLayout(grid);
    outer->addStretch();

    const SwitchPageButtons buttons = switchPageButtons(this);
    m_pBtnSave = buttons.save;
    m_pBtnRefresh = buttons.refresh;
    outer->addLayout(buttons.row);

    connect(m_pBtnSave, &QPushButton::clicked, this, &ktRemoteSwitchSettingNetWork::onSaveClicked);
    connect(m_pBtnRefresh, &QPushButton::clicked, this, [this] {
        m_refreshPending = true;
        emit refreshNetwork();
    });
}

void ktRemoteSwitchSettingNetWork::setNetworkInfo(const QJsonObject &reply)
{
    if (reply.isEmpty())
        return;
    if (m_refreshPending) {
        m_refreshPending = false;
        if (Model_MsgHelper *helper = Model_MsgHelper::instance())
            helper->showMessage(LanguageTable::text(1987), NoticeKind::Success);
    }
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    const QJsonObject wan = data.value(NetWanKey).toObject();
    m_ports = data.value(NetPortKey).toArray();

    m_pLineIPv4Address->setText(wan.value(QStringLiteral("ip_address")).toString());
    m_pLineMaskAddress->setText(wan.value(QStringLiteral("subnet_mask")).toString());
    m_pLineGateway->setText(wan.value(QStringLiteral("gateway")).toString());
    m_pLineDns1->setText(wan.value(QStringLiteral("dns1")).toString());
    m_pLineDns2->setText(wan.value(QStringLiteral("dns2")).toString());
    m_pLineIpv6Address->setText(wan.value(QStringLiteral("ipv6_address")).toString());
    m_pLineIpv6Prefix->setText(QString::number(wan.value(NetPrefixKey).toInt()));
    m_pLineIpv6Gateway->setText(wan.value(QStringLiteral("ipv6_gateway")).toString());

    // The internal port of the last element is the one shown.
    int internalPort = 0;
    for (const QJsonValue &port : qAsConst(m_ports))
        internalPort = port.toObject().value(QStringLiteral("internal_port")).toInt();
    m_pLinePort->setText(QString::number(internalPort));
}

void ktRemoteSwitchSettingNetWork::onSaveClicked()
{
    QJsonObject wan;
    wan.insert(QStringLiteral("ip_address"), m_pLineIPv4Address->text());
    wan.insert(QStringLiteral("subnet_mask"), m_pLineMaskAddress->text());
    wan.insert(QStringLiteral("gateway"), m_pLineGateway->text());
    wan.insert(QStringLiteral("dns1"), m_pLineDns1->text());
    wan.insert(QStringLiteral("dns2"), m_pLineDns2->text());
    wan.insert(QStringLiteral("ipv6_address"), m_pLineIpv6Address->text());
    wan.insert(NetPrefixKey, m_pLineIpv6Prefix->text().toInt());
    wan.insert(QStringLiteral("ipv6_gateway"), m_pLineIpv6Gateway->text());
    m_lastSent = wan;

    QJsonObject data;
    data.insert(NetWanKey, wan);
    data.insert(NetPortKey, m_ports);
    emit SaveNetworkInfo(QJsonObject{{QStringLiteral("data"), data}});
}
